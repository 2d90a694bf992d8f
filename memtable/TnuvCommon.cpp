// The record store: row layout, row life (allocation, copies, slots), versions
// and transactions, per-field modified flags, locale numbers and the list of
// tables attached to the store.
#include "memtable/TnuvCommon.h"
#include "memtable/TnuvPagesAtHand.h"
#include "memtable/TnuvReadyRoom.h"

#include "memtable/TnuvTableCore.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <random>
#include <utility>

namespace memtable {

namespace {
// Keeps the rows of a memory table store and everything about their shape. LayoutRecord fixes each
// field's offset once. After that, a row's fixed places take one of three forms: in place, packed
// behind a presence mask, or moved apart to a block of their own; ReadPlaces, WritePlaces and
// RecordLayoutData hide the form from callers. Rows live in records_ by slot, freed slots are
// reused and unique identifiers count up; older versions hang from each row through OlderVersion,
// and Commit and RollBack trim them by transaction level. Rows and apart blocks come from
// valuepool and go back through ReleaseRun batches. Most public methods take the store's Guard,
// while _Internal variants such as _InternalAppendRecord take no lock; the attached tables hear of
// closes, refreshes and index work through the attach list.
std::int32_t RandomDataID()
{
    // One generator per thread, seeded from random_device, so drawing needs no lock.
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    std::uniform_int_distribution<std::int64_t> d(0, 2147483648LL);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(d(gen)));
}
} // namespace

TnuvCommon::TnuvCommon(TnuvTableCore* owner) : owner_(owner)
{
    // dataID_ identifies the store's current content; _InternalEmpty replaces it with a different
    // value.
    dataID_ = GetUniqueDataID();
    // SetLocaleID splits the number into its sort, language and sublanguage parts.
    SetLocaleID(1024);
    // A store's loads and reloads fill megabytes of working lists: freed,
    // they serve the next ones.
    KeepFreedBlocksAtHand();
}

TnuvCommon::~TnuvCommon()
{
    // The loop runs over a copy, so changes that Close or ForgetStore make to attached_ leave it
    // intact.
    for (TnuvTableCore* t : std::vector<TnuvTableCore*>(attached_)) {
        if (!t)
            continue;
        t->Close();
        t->ForgetStore(this);
    }
    // The rows are freed only after every attached table is closed and told to forget the store.
    _InternalEmpty();
}

TnuvCollation& TnuvCommon::Collation()
{
    // Made on first use, so a store that never compares text opens no ICU collator.
    if (!collation_)
        collation_ = std::make_unique<TnuvCollation>();
    return *collation_;
}

// ---- layout ----------------------------------------------------------------

int TnuvCommon::GetFieldSize(db::TFieldType dataType, int size) { return db::FieldDataSize(dataType, size); }

bool TnuvCommon::GetFieldIsVarLength(db::TFieldType dataType, int size) const
{
    if (db::IsBlobType(dataType))
        return true;
    // For example, an ftString of size 20 is variable-length under mtpfBalanced or mtpfSmall,
    // while one of size 12 stays fixed; under mtpfFast only blob types are variable-length.
    bool nonBlobVar = dataType == db::ftString || dataType == db::ftBytes || dataType == db::ftVarBytes;
    return nonBlobVar && size > 12 && performance_ != TnuvPerformance::mtpfFast;
}

bool TnuvCommon::IsSupportedType(db::TFieldType dataType)
{
    int n = static_cast<int>(dataType);
    // Relies on the order of the db::TFieldType enumeration: every type from ftString through
    // ftTypedBinary is accepted.
    return n >= static_cast<int>(db::ftString) && n <= static_cast<int>(db::ftTypedBinary);
}

void TnuvCommon::LayoutRecord()
{
    int calcSize = 0;
    // The owner supplies the field definitions and the size of the calculated area.
    std::vector<TnuvFieldLayoutInput> defs = owner_->LayoutInputs(calcSize);
    LayoutRecord(defs, calcSize);
}

void TnuvCommon::LayoutRecord(const std::vector<TnuvFieldLayoutInput>& defs, int calcFieldsSize)
{
    Guard g(*this);
    if (defs.empty())
        throw rtl::EMemTableError("There must be at least one field");
    if (defs.size() > NUV_MAX_FIELDS)
        throw rtl::Exception("Too many fielddefs. Please raise NUV_MAX_FIELDS value.");
    // The bookmark area holds one slot per table the attach list can hold, so a larger attach
    // count makes a longer record at the next layout.
    bookmarkAreaSize_ = attachMaxCount_ * BookmarkSlotSize;
    // Every row costs its fixed places whatever it holds: a layout beyond the
    // bound is refused before any row is made.
    std::int64_t fixedBytes = std::int64_t(calcFieldsSize) + bookmarkAreaSize_;
    for (const TnuvFieldLayoutInput& d : defs) {
        if (d.Size > db::MaxFieldSize)
            throw rtl::EMemTableError("Il campo " + d.Name + " dichiara una dimensione di " + std::to_string(d.Size) +
                                      ": il massimo è " + std::to_string(db::MaxFieldSize) + ".");
        // A data field held as a variable-length value costs only its slot in the row; any other
        // field costs its size plus one null-flag byte.
        fixedBytes += d.IsDataField && GetFieldIsVarLength(d.DataType, d.Size) ? VarSlotSize
                                                                               : GetFieldSize(d.DataType, d.Size) + 1;
    }
    if (fixedBytes > MaxRecordDataSize)
        throw rtl::EMemTableError("Le righe della tabella richiederebbero " + std::to_string(fixedBytes) +
                                  " byte ciascuna: il massimo è " + std::to_string(MaxRecordDataSize) + ".");
    // A record holds, in this order: the slots of the variable-length values,
    // the calculated area, the fixed places, the bookmark slots. The first
    // two lie at the same place in every row, whatever form its places take.
    fieldCount_ = 0;
    // In fieldFlags_, bit 1 marks a variable-length field, bit 2 is added under mtpfSmall, and bit
    // 4 is the modified flag; all are reset for the new layout.
    fieldFlags_.fill(0);
    varCount_ = 0;
    for (const TnuvFieldLayoutInput& d : defs) {
        int i = fieldCount_;
        if (!IsSupportedType(d.DataType))
            throw rtl::EMemTableError("Fielddef " + d.Name + " Datatype " +
                                      std::to_string(static_cast<int>(d.DataType)) + " not supported.");
        // The size is recorded for every field, even a variable-length one, whose bytes then live
        // in a value block.
        fieldSizes_[i] = GetFieldSize(d.DataType, d.Size);
        if (d.IsDataField && GetFieldIsVarLength(d.DataType, d.Size)) {
            fieldFlags_[i] |= 1;
            // Only non-blob variable-length fields are handed to the owner's DoSetupField,
            // together with the field's flag byte.
            if (owner_ && !db::IsBlobType(d.DataType))
                owner_->DoSetupField(i, fieldFlags_[i]);
        }
        // Bit 1 is tested again, not the condition above, so the slot is granted from the flags as
        // they stand after DoSetupField.
        if (fieldFlags_[i] & 1) {
            if (performance_ == TnuvPerformance::mtpfSmall)
                fieldFlags_[i] |= 2;
            // The k-th variable-length field's offset is its slot in the variable area, at
            // VarSlotSize times k.
            fieldOffsets_[i] = VarSlotSize * varCount_;
            ++varCount_;
        }
        ++fieldCount_;
    }
    varAreaOffset_ = 0;
    varAreaSize_ = VarSlotSize * varCount_;
    calcAreaOffset_ = varAreaSize_;
    calcAreaSize_ = calcFieldsSize;
    fixedAreaOffset_ = calcAreaOffset_ + calcAreaSize_;
    int offset = fixedAreaOffset_;
    // The fixed fields take consecutive places in definition order, each a flag byte plus the
    // data. For example, sizes 4 and 8 with fixedAreaOffset_ 0 give offsets 0 and 5 and a
    // fixedAreaSize_ of 14.
    for (int i = 0; i < fieldCount_; ++i) {
        if (fieldFlags_[i] & 1)
            continue;
        fieldOffsets_[i] = offset;
        offset += fieldSizes_[i] + 1;
    }
    fixedAreaSize_ = offset - fixedAreaOffset_;
    // One mask bit per field number, variable-length fields included, so a field's bit index
    // equals its index: 10 fields need 2 mask bytes.
    placeMaskBytes_ = (fieldCount_ + 7) / 8;
    fixedPlaces_.clear();
    // placeSums_ gives, for each mask byte and each of its 256 values, the bytes of the places
    // whose bits are set. With field 0 of place size 5 and field 1 of place size 9, entry 3 is 14
    // and entry 2 is 9.
    placeSums_.assign(std::size_t(placeMaskBytes_) * 256, 0);
    for (int i = 0; i < fieldCount_; ++i) {
        if (fieldFlags_[i] & 1)
            continue;
        const int size = fieldSizes_[i] + 1;
        // Offsets here are relative to the fixed area. PackPlaces and ReadPlaces walk this list in
        // field order, so packed bytes follow field order.
        fixedPlaces_.push_back({i, fieldOffsets_[i] - fixedAreaOffset_, size});
        const unsigned bit = 1u << (i & 7);
        for (unsigned m = 0; m < 256; ++m)
            if (m & bit)
                placeSums_[std::size_t(i >> 3) * 256 + m] += size;
    }
    // The bookmark slots come last: only a table's record buffers use them,
    // and a stored row is made without them.
    bookmarkAreaOffset_ = offset;
    dataSize_ = bookmarkAreaOffset_ + bookmarkAreaSize_;
    // The packing bound depends on the final sizes, so it is computed only once the layout is
    // complete.
    mostPackedBytes_ = MostPackedBytesOfLayout();
    // maskBits_ covers the mask's bits up to 64: 2 mask bytes give 0xFFFF, and 8 or more give all
    // ones.
    maskBits_ = placeMaskBytes_ >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * placeMaskBytes_)) - 1;
    isDataModified_ = false;
    ClearModifiedFlags();
}

const std::uint8_t* TnuvCommon::GetFieldPointer(const TnuvRecord* record, int fieldNo, int calcOffset) const
{
    // The const overload reuses the writing one and hands back a read-only pointer.
    return GetFieldPointer(const_cast<TnuvRecord*>(record), fieldNo, calcOffset);
}

std::uint8_t* TnuvCommon::FixedFieldPointer(TnuvRecord* record, const db::TField& field) const
{
    const int fieldNo = field.FieldNo();
    // Null for a non-data field, a number outside 1..fieldCount_, or a variable-length field: only
    // a fixed place can be written at a known address. A field numbered 0, for example, yields
    // null.
    if (field.FieldKind() != db::fkData || fieldNo <= 0 || fieldNo > fieldCount_ || IsVarLength(fieldNo - 1))
        return nullptr;
    return GetFieldPointer(record, fieldNo);
}

namespace {
// Where a row's places are unpacked to for a copy.
std::vector<std::uint8_t>& PlacesScratch()
{
    // One buffer per thread, grown as needed and never shrunk; a caller must be done with it
    // before the next call that unpacks into it.
    static thread_local std::vector<std::uint8_t> scratch;
    return scratch;
}
// A place's bytes: the common sizes (a flag, a number, a float or a date,
// each with its marker) copied without a call.
inline void CopyPlace(std::uint8_t* to, const std::uint8_t* from, int size)
{
    switch (size) {
    case 3: std::memcpy(to, from, 3); break;
    case 5: std::memcpy(to, from, 5); break;
    case 9: std::memcpy(to, from, 9); break;
    default: std::memcpy(to, from, std::size_t(size)); break;
    }
}
// The block of a row's places held apart, named where its places begin.
std::uint8_t* ApartBlock(const std::uint8_t* area)
{
    TnuvValueHandle h;
    // The block's handle sits in the first bytes of the fixed area; memcpy reads it without
    // assuming any alignment there.
    std::memcpy(&h, area, sizeof h);
    return valuepool::BlockOf(h);
}
} // namespace

// A shared zero-filled area sized for the largest place. A pointer to it stands for a place the
// row does not hold, and its zero flag byte reads as null.
alignas(8) const std::uint8_t TnuvCommon::noPlace_[db::MaxFieldSize + 1] = {};

// Recognised by address, not by content.
bool TnuvCommon::IsNoPlace(const std::uint8_t* place) { return place == noPlace_; }

std::uint8_t* TnuvCommon::PlaceApart(TnuvRecord* record, int index) const
{
    // The apart block mirrors the whole fixed area, so a place keeps its offset from the area's
    // start.
    return ApartBlock(record->Data() + fixedAreaOffset_) + (fieldOffsets_[index] - fixedAreaOffset_);
}

int TnuvCommon::PackedPlacesSize(const std::uint8_t* places) const
{
    // The mask plus every present place. With a 1-byte mask and places of 5 and 9 bytes of which
    // only the second is set, the result is 10, raised to LeastPackedBytes if that is larger.
    int size = placeMaskBytes_;
    for (const FixedPlace& f : fixedPlaces_)
        size += places[f.Offset] != 0 ? f.Size : 0;
    return std::max(size, LeastPackedBytes);
}

void TnuvCommon::PackPlaces(const std::uint8_t* places, std::uint8_t* area) const
{
    // The mask is zeroed first and only present places set bits. With places 0 and 2 present, mask
    // byte 0 is 0b101 and place 0's bytes are followed directly by place 2's.
    std::memset(area, 0, std::size_t(placeMaskBytes_));
    std::uint8_t* to = area + placeMaskBytes_;
    for (const FixedPlace& f : fixedPlaces_) {
        const std::uint8_t* place = places + f.Offset;
        if (place[0] == 0)
            continue;
        area[f.Index >> 3] |= std::uint8_t(1u << (f.Index & 7));
        CopyPlace(to, place, f.Size);
        to += f.Size;
    }
}

void TnuvCommon::ReadPlaces(const TnuvRecord* row, std::uint8_t* places) const
{
    const std::uint8_t* area = row->Data() + fixedAreaOffset_;
    // Without RecordPlacesElsewhere the places lie in the row itself; with RecordPlacesApart they
    // lie in the block named by the handle; otherwise they are packed behind the mask.
    if (!(row->Flags & RecordPlacesElsewhere)) {
        std::memcpy(places, area, std::size_t(fixedAreaSize_));
        return;
    }
    if (row->Flags & RecordPlacesApart) {
        std::memcpy(places, ApartBlock(area), std::size_t(fixedAreaSize_));
        return;
    }
    // Places missing from the mask stay zero, so their flag byte reads as null.
    std::memset(places, 0, std::size_t(fixedAreaSize_));
    const std::uint8_t* from = area + placeMaskBytes_;
    for (const FixedPlace& f : fixedPlaces_) {
        if (!(area[f.Index >> 3] & (1u << (f.Index & 7))))
            continue;
        CopyPlace(places + f.Offset, from, f.Size);
        from += f.Size;
    }
}

void TnuvCommon::WritePlaces(TnuvRecord* row, const std::uint8_t* places)
{
    std::uint8_t* area = row->Data() + fixedAreaOffset_;
    if (!(row->Flags & RecordPlacesElsewhere)) {
        // memmove, because the places given may be this row's own bytes.
        std::memmove(area, places, std::size_t(fixedAreaSize_));
        return;
    }
    if (row->Flags & RecordPlacesApart) {
        std::memmove(ApartBlock(area), places, std::size_t(fixedAreaSize_));
        return;
    }
    // The bytes the row's pool block has past its header and the areas before the places; this is
    // the room a packed rewrite may use.
    const std::size_t room = std::size_t(row->PoolUnits) * 8 - sizeof(TnuvRecord) - std::size_t(fixedAreaOffset_);
    // If the new content still packs into the row's block it is repacked there; otherwise the
    // places move apart.
    if (std::size_t(PackedPlacesSize(places)) <= room) {
        PackPlaces(places, area);
        return;
    }
    MovePlacesApart(row, places);
}

void TnuvCommon::MovePlacesApart(TnuvRecord* row, const std::uint8_t* places)
{
    // A field set where the row held no place: the row stays where indexes,
    // the row list and the cursors know it, its places move to a block of
    // their own.
    std::uint8_t* area = row->Data() + fixedAreaOffset_;
    // The apart block has room for every place, so later writes to this row never need another
    // move.
    std::uint8_t* block = valuepool::Allocate(std::size_t(fixedAreaSize_));
    std::memcpy(block, places, std::size_t(fixedAreaSize_));
    const TnuvValueHandle handle = valuepool::HandleOf(block);
    std::memcpy(area, &handle, sizeof handle);
    // The packed form is dropped and the apart form taken; the row's own address is unchanged.
    row->Flags = std::uint8_t((row->Flags & ~RecordPlacesPacked) | RecordPlacesApart);
}

std::uint8_t* TnuvCommon::PlaceToWrite(TnuvRecord* record, int fieldNo, int calcOffset)
{
    std::uint8_t* place = GetFieldPointer(record, fieldNo, calcOffset);
    if (!IsNoPlace(place))
        return place;
    // noPlace_ is a shared const area and cannot take a value: the row's places first move apart,
    // after which the field has a place of its own.
    std::vector<std::uint8_t>& places = PlacesScratch();
    places.resize(std::size_t(fixedAreaSize_));
    ReadPlaces(record, places.data());
    MovePlacesApart(record, places.data());
    // Field numbers start at 1, while place indexes start at 0.
    return PlaceApart(record, fieldNo - 1);
}

const std::uint8_t* TnuvCommon::RecordLayoutData(const TnuvRecord* row, std::vector<std::uint8_t>& scratch) const
{
    // A row with its places in place is already in layout form and is returned as it is.
    if (!(row->Flags & RecordPlacesElsewhere))
        return row->Data();
    scratch.resize(std::size_t(StoredRowDataSize()));
    // The variable slots and the calculated area are copied as they are; only the places are
    // unpacked. The result stays valid until the scratch is reused.
    std::memcpy(scratch.data(), row->Data(), std::size_t(fixedAreaOffset_));
    ReadPlaces(row, scratch.data() + fixedAreaOffset_);
    return scratch.data();
}

int TnuvCommon::MostPackedBytesOfLayout() const
{
    // The row's size in 8-byte units when fully laid out.
    const std::size_t full = (sizeof(TnuvRecord) + std::size_t(StoredRowDataSize()) + 7) / 8;
    // -1 means no row packs: either the full row exceeds the header's unit count, or there are no
    // fixed places.
    if (full > 0xFFFF || fixedPlaces_.empty())
        return -1;
    // A row packs where that spares half its block or more: a row with a few
    // empty places keeps them, read and loaded without a look at a mask.
    return int(full / 2 * 8 - sizeof(TnuvRecord)) - fixedAreaOffset_;
}

std::size_t TnuvCommon::PackedRowUnits(const std::uint8_t* places) const
{
    // The count stops at the first place past the bound.
    const int most = MostPackedBytes();
    // Mask bytes plus present places, as in PackedPlacesSize, except that the count stops as soon
    // as it passes the bound.
    int size = placeMaskBytes_;
    for (const FixedPlace& f : fixedPlaces_) {
        size += places[f.Offset] != 0 ? f.Size : 0;
        if (size > most)
            return 0;
    }
    return PackedUnitsFor(size);
}

TnuvRecord* TnuvCommon::AllocStoredRowFor(const std::uint8_t* places)
{
    // Zero units means the places do not pack, so a full-size stored row is made.
    const std::size_t units = PackedRowUnits(places);
    if (!units)
        return AllocRecord(false, true);
    // The pool block is not zeroed; callers write the slots and places before use.
    auto* r = new (valuepool::Allocate(units * 8)) TnuvRecord;
    r->PoolUnits = std::uint16_t(units);
    r->Flags = RecordPlacesPacked;
    return r;
}

TnuvRecord* TnuvCommon::_InternalPackedCopy(TnuvRecord* row)
{
    // Null when the row already has another form or its places do not pack: the caller keeps the
    // row.
    if (row->Flags & RecordPlacesElsewhere)
        return nullptr;
    const std::uint8_t* places = row->Data() + fixedAreaOffset_;
    const std::size_t units = PackedRowUnits(places);
    if (!units)
        return nullptr;
    auto* packed = reinterpret_cast<TnuvRecord*>(valuepool::Allocate(units * 8));
    // The header is copied whole, then the unit count and packed flag are set for the new block.
    std::memcpy(static_cast<void*>(packed), row, sizeof(TnuvRecord));
    packed->PoolUnits = std::uint16_t(units);
    packed->Flags |= RecordPlacesPacked;
    std::memcpy(packed->Data(), row->Data(), std::size_t(fixedAreaOffset_));
    PackPlaces(places, packed->Data() + fixedAreaOffset_);
    // The values and older versions are the copy's now.
    std::memset(row->Data() + varAreaOffset_, 0, std::size_t(varAreaSize_));
    row->OlderVersion = nullptr;
    return packed;
}

TnuvRecord* TnuvCommon::FitStoredRow(TnuvRecord* row)
{
    // A row that stays full is returned as it was.
    TnuvRecord* packed = _InternalPackedCopy(row);
    if (!packed)
        return row;
    // Only the original row's memory is freed; its values and versions now belong to the packed
    // copy.
    valuepool::ReleaseRun run;
    FreeRowMemory(row, run);
    return packed;
}

std::size_t TnuvCommon::ReadingRowSize() const
{
    // Room for every place behind the mask, whatever the row holds.
    return sizeof(TnuvRecord) + std::size_t(fixedAreaOffset_ + std::max(placeMaskBytes_ + fixedAreaSize_, LeastPackedBytes));
}

TnuvRecord* TnuvCommon::_InternalStartReadingRow(void* room) const
{
    // Zeroed whole, so the mask reads empty and no slot names a block.
    std::memset(room, 0, ReadingRowSize());
    auto* r = new (room) TnuvRecord;
    r->Flags = RecordPlacesPacked;
    return r;
}

void TnuvCommon::_InternalEmptyReadingRow(TnuvRecord* reading)
{
    {
        valuepool::ReleaseRun run;
        // Values and older versions still held by the reading row are given back before it is
        // reset.
        ReleaseVarLengths(reading, run);
        FreeVersionChain(reading, true, run);
    }
    *reading = TnuvRecord{};
    reading->Flags = RecordPlacesPacked;
    // Only the mask is zeroed: the next read writes the places behind the bits it sets.
    std::memset(reading->Data() + fixedAreaOffset_, 0, std::size_t(placeMaskBytes_));
}

TnuvRecord* TnuvCommon::_InternalTakeReadRow(TnuvRecord* reading, int placesBytes)
{
    TnuvRecord* row = nullptr;
    // The read row packs when PackedUnitsFor gives a nonzero unit count for its place bytes.
    if (const std::size_t units = PackedUnitsFor(placesBytes)) {
        auto* block = valuepool::Allocate(units * 8);
        const std::size_t used = sizeof(TnuvRecord) + std::size_t(fixedAreaOffset_ + placesBytes);
        std::memcpy(block, static_cast<const void*>(reading), used);
        // The rest of the block is zeroed so nothing past the packed places holds stale bytes.
        std::memset(block + used, 0, units * 8 - used);
        row = reinterpret_cast<TnuvRecord*>(block);
        row->PoolUnits = std::uint16_t(units);
    } else {
        // Otherwise a zeroed full-size row is made; its own unit count is kept over the copied
        // header, and the places are unpacked into it.
        row = AllocRecord(true, true);
        const std::uint16_t rowUnits = row->PoolUnits;
        std::memcpy(static_cast<void*>(row), reading, sizeof(TnuvRecord) + std::size_t(fixedAreaOffset_));
        row->PoolUnits = rowUnits;
        // The row takes the reading row's flags without the packed form.
        row->Flags = std::uint8_t(reading->Flags & ~RecordPlacesPacked);
        ReadPlaces(reading, row->Data() + fixedAreaOffset_);
    }
    // The values and older versions are the row's now; the reading row
    // reads the next one (its mask written whole by the read).
    *reading = TnuvRecord{};
    reading->Flags = RecordPlacesPacked;
    // The reading row's variable area is zeroed so it no longer names blocks the taken row now
    // owns.
    std::memset(reading->Data() + varAreaOffset_, 0, std::size_t(varAreaSize_));
    return row;
}

const std::uint8_t* TnuvCommon::CompressFieldBuffer(db::TFieldType dataType, const std::uint8_t* buffer, int& size)
{
    if (dataType == db::ftString) {
        int n = 0;
        // A string keeps its bytes up to and including the first zero: a 10-byte buffer holding
        // "abc" followed by a zero gives a size of 4. Without a zero the size is left as it was.
        while (n < size && buffer[n] != 0)
            ++n;
        size = n < size ? n + 1 : size;
    }
    return buffer;
}

const std::uint8_t* TnuvCommon::DecompressFieldBuffer(db::TFieldType, const std::uint8_t* buffer, int&)
{
    // Buffers are returned unchanged, with the size untouched.
    return buffer;
}

// ---- records ---------------------------------------------------------------

TnuvRecord* TnuvCommon::AllocRecord(bool zeroed, bool storedRow)
{
    // Every row is a block of the pool (an index names its rows by their
    // blocks' handles), at its size rounded to 8 and without a heap chunk's
    // header. A row too large for the header's count of units (above 512 KB)
    // keeps its size in the 8 bytes before it.
    const int dataSize = storedRow ? StoredRowDataSize() : dataSize_;
    // For example, a header and data of 100 bytes take 13 units, which is 104 bytes.
    const std::size_t units = (sizeof(TnuvRecord) + std::size_t(dataSize) + 7) / 8;
    const bool counted = units <= 0xFFFF;
    // Beyond 0xFFFF units, which is 524,280 bytes, the size cannot fit in PoolUnits, so 8 more
    // bytes before the row hold it.
    const std::size_t bytes = units * 8 + (counted ? 0 : 8);
    std::uint8_t* mem = zeroed ? valuepool::AllocateZeroed(bytes) : valuepool::Allocate(bytes);
    if (!counted) {
        // The stored size includes the 8-byte prefix, so FreeRowMemory gives back the whole
        // allocation.
        std::memcpy(mem, &bytes, sizeof bytes);
        mem += 8;
    }
    auto* r = new (mem) TnuvRecord;
    // PoolUnits of 0 tells FreeRowMemory to read the size from the prefix.
    r->PoolUnits = counted ? std::uint16_t(units) : 0;
    return r;
}

void TnuvCommon::FreeRowMemory(TnuvRecord* record, valuepool::ReleaseRun& run) const
{
    // An apart block goes back with its row.
    if (record->Flags & RecordPlacesApart)
        run.Add(ApartBlock(record->Data() + fixedAreaOffset_), std::size_t(fixedAreaSize_));
    auto* block = reinterpret_cast<std::uint8_t*>(record);
    if (record->PoolUnits) {
        run.Add(block, std::size_t(record->PoolUnits) * 8);
        return;
    }
    std::size_t bytes = 0;
    // A row of uncounted size keeps its byte count in the 8 bytes before it, and the release
    // starts there.
    std::memcpy(&bytes, block - 8, sizeof bytes);
    run.Add(block - 8, bytes);
}

TnuvRecord* TnuvCommon::_InternalAllocRecord()
{
    return AllocRecord(true, false);
}

TnuvRecord* TnuvCommon::_InternalAllocStoredRow()
{
    return AllocRecord(true, true);
}

void TnuvCommon::_InternalClearRecord(TnuvRecord* record)
{
    // The unit count is kept, so the block is still freed at its true size.
    const std::uint16_t units = record->PoolUnits;
    *record = TnuvRecord{};
    record->PoolUnits = units;
    std::memset(record->Data(), 0, std::size_t(dataSize_));
}

// Rows and values go back to the pool in runs, each row's values from the
// last slot and the row after them: blocks freed in the reverse of the order
// they were made come back to the pool from the highest address down.
void TnuvCommon::ReleaseVarLengths(TnuvRecord* record, valuepool::ReleaseRun& run)
{
    // The slots are walked from the last to the first, matching the reverse order of release.
    for (int v = varCount_ - 1; v >= 0; --v) {
        std::uint8_t* slot = record->Data() + varAreaOffset_ + VarSlotSize * v;
        if (TnuvValueBlock* block = VarSlotBlock(slot)) {
            run.Add(block, ValueBlockSize(block));
            SetVarSlotBlock(slot, nullptr);
        }
        // The marker is cleared even when there was no block, so the slot reads as null.
        slot[0] = 0;
    }
}

void TnuvCommon::_InternalFreeRecordVarLengths(TnuvRecord* record)
{
    // Nothing to do for a null record or a layout without variable-length fields.
    if (!record || varCount_ == 0)
        return;
    valuepool::ReleaseRun run;
    ReleaseVarLengths(record, run);
}

void TnuvCommon::FreeVersionChain(TnuvRecord* record, bool freeValues, valuepool::ReleaseRun& run)
{
    TnuvRecord* v = record->OlderVersion;
    // The chain is detached before it is walked, so the row never names freed versions.
    record->OlderVersion = nullptr;
    while (v) {
        TnuvRecord* next = v->OlderVersion;
        if (freeValues)
            ReleaseVarLengths(v, run);
        FreeRowMemory(v, run);
        v = next;
    }
}

void TnuvCommon::ReleaseRecord(TnuvRecord* record, bool freeValues, bool freeVersions, valuepool::ReleaseRun& run)
{
    if (!record)
        return;
    // A row read packed was carved after its values: it goes back first, so
    // that a table emptied from its last row gives its blocks back in the
    // reverse of their making, and the pool's top comes down. Its slots are
    // read while its block, added to the run, is not yet given back.
    if ((record->Flags & RecordPlacesPacked) && freeValues && !record->OlderVersion && run.MakeRoom(1 + varCount_)) {
        FreeRowMemory(record, run);
        ReleaseVarLengths(record, run);
        return;
    }
    if (freeValues)
        ReleaseVarLengths(record, run);
    // Only a stored row's chain is freed with it.
    if (freeVersions && record->IsStoredRow())
        FreeVersionChain(record, freeValues, run);
    FreeRowMemory(record, run);
}

void TnuvCommon::_InternalFreeRecord(TnuvRecord* record, bool freeValues, bool freeVersions)
{
    valuepool::ReleaseRun run;
    ReleaseRecord(record, freeValues, freeVersions, run);
}

void TnuvCommon::_InternalMoveRecord(const TnuvRecord* source, TnuvRecord* destination)
{
    // Flags and PoolUnits are not copied, so the destination keeps its own block form and size.
    destination->RecordNo = source->RecordNo;
    destination->RecordID = source->RecordID;
    destination->UniqueRecordID = source->UniqueRecordID;
    destination->UpdateStatus = source->UpdateStatus;
    destination->OlderVersion = source->OlderVersion;
    destination->TransactionLevel = source->TransactionLevel;
    destination->Tag = source->Tag;
    std::memcpy(destination->Data() + calcAreaOffset_, source->Data() + calcAreaOffset_, std::size_t(calcAreaSize_));
    // Only each slot's marker byte moves; the destination's block pointers are left alone.
    for (int v = 0; v < varCount_; ++v) {
        int off = varAreaOffset_ + VarSlotSize * v;
        destination->Data()[off] = source->Data()[off];
    }
    if (!(source->Flags & RecordPlacesElsewhere)) {
        // WritePlaces adapts to the destination's form, so a packed destination may move its
        // places apart.
        WritePlaces(destination, source->Data() + fixedAreaOffset_);
        return;
    }
    std::vector<std::uint8_t>& places = PlacesScratch();
    places.resize(std::size_t(fixedAreaSize_));
    ReadPlaces(source, places.data());
    WritePlaces(destination, places.data());
}

void TnuvCommon::_InternalCopyVarLength(const TnuvRecord* source, TnuvRecord* destination, int fieldIndex)
{
    int off = fieldOffsets_[fieldIndex];
    std::uint8_t* dslot = destination->Data() + off;
    // The destination's own value is released first; a source without a block leaves the slot
    // cleared.
    ClearVarSlot(dslot);
    if (TnuvValueBlock* b = VarSlotBlock(source->Data() + off)) {
        SetVarSlotBlock(dslot, CopyValueBlock(b));
        dslot[0] = FieldHasValue;
    }
}

void TnuvCommon::_InternalCopyVarLengths(const TnuvRecord* source, TnuvRecord* destination)
{
    for (int i = 0; i < fieldCount_; ++i)
        if (IsVarLength(i))
            _InternalCopyVarLength(source, destination, i);
}

TnuvRecord* TnuvCommon::_InternalCopyRecord(const TnuvRecord* record, bool withValues)
{
    // A row with empty places takes room for the others only. The move
    // writes the places and the calculated area: only the slots of the
    // variable-length values need clearing first.
    TnuvRecord* r = nullptr;
    // The copy is sized by the places the source actually holds, so a row with many empty places
    // may come out packed.
    if (record->Flags & RecordPlacesElsewhere) {
        std::vector<std::uint8_t>& places = PlacesScratch();
        places.resize(std::size_t(fixedAreaSize_));
        ReadPlaces(record, places.data());
        r = AllocStoredRowFor(places.data());
    } else {
        r = AllocStoredRowFor(record->Data() + fixedAreaOffset_);
    }
    // Zeroed so the new row names no blocks before the move copies the markers over.
    std::memset(r->Data() + varAreaOffset_, 0, std::size_t(varAreaSize_));
    _InternalMoveRecord(record, r);
    // Without values the copy has the source's markers but no blocks of its own.
    if (withValues)
        _InternalCopyVarLengths(record, r);
    return r;
}

void TnuvCommon::_InternalTransferRecord(TnuvRecord* source, TnuvRecord* destination)
{
    for (int i = 0; i < fieldCount_; ++i) {
        if (!IsVarLength(i))
            continue;
        std::uint8_t* sslot = source->Data() + fieldOffsets_[i];
        std::uint8_t* dslot = destination->Data() + fieldOffsets_[i];
        if (TnuvValueBlock* b = VarSlotBlock(sslot)) {
            // The destination's old block is released before it takes the source's, and the source
            // no longer names it.
            FreeValueBlock(VarSlotBlock(dslot));
            SetVarSlotBlock(dslot, b);
            SetVarSlotBlock(sslot, nullptr);
        } else if (sslot[0] == 0) {
            ClearVarSlot(dslot);
        }
    }
    // The destination keeps its own blocks: only the markers move with the data.
    std::vector<TnuvValueBlock*> kept(std::size_t(varCount_), nullptr);
    for (int v = 0; v < varCount_; ++v)
        kept[v] = VarSlotBlock(destination->Data() + varAreaOffset_ + VarSlotSize * v);
    _InternalMoveRecord(source, destination);
    for (int v = 0; v < varCount_; ++v)
        SetVarSlotBlock(destination->Data() + varAreaOffset_ + VarSlotSize * v, kept[v]);
}

void TnuvCommon::AppendRecord(TnuvRecord* record)
{
    Guard g(*this);
    _InternalAppendRecord(record);
}

void TnuvCommon::_InternalAppendRecord(TnuvRecord* record)
{
    // Unique identifiers only count up, unlike slots, which are reused.
    record->UniqueRecordID = nextUniqueID_++;
    // RollBack sets the same bit on an older version it brings back into a slot.
    record->Flags |= 1;
    // Under versioning a new row is marked inserted, which is what lets RollBack drop it.
    if (enableVersioning_)
        record->UpdateStatus = db::usInserted;
    // The most recently freed slot is reused first: with free slots {3, 7}, the row gets slot 7.
    if (!freeSlots_.empty()) {
        int slot = freeSlots_.back();
        freeSlots_.pop_back();
        record->RecordID = slot;
        records_[slot] = record;
        return;
    }
    record->RecordID = nextRecordID_++;
    records_.push_back(record);
    // The bound leaves headroom below the int32 maximum; reaching it throws after the row is
    // placed.
    if (nextUniqueID_ > 2147483599)
        throw rtl::EMemTableError("Bookmark counter is out of range. Please close and reopen table.");
}

void TnuvCommon::DeleteRecord(TnuvRecord* record)
{
    Guard g(*this);
    int slot = record->RecordID;
    // The slot is freed only while it still holds this very record; the row's memory is not
    // touched here.
    if (slot >= 0 && slot < int(records_.size()) && records_[slot] == record) {
        freeSlots_.push_back(slot);
        records_[slot] = nullptr;
    }
}

void TnuvCommon::_InternalDeleteRecord(TnuvRecord* record)
{
    if (!record)
        return;
    // The slot is released first, then the memory with its values and versions.
    DeleteRecord(record);
    _InternalFreeRecord(record, true, true);
}

void TnuvCommon::PackRecords()
{
    Guard g(*this);
    _InternalPackRecords();
}

void TnuvCommon::_InternalPackRecords()
{
    // The rows before the first empty slot hold their slots already: only
    // the ones after it are visited.
    std::size_t n = std::size_t(std::find(records_.begin(), records_.end(), nullptr) - records_.begin());
    for (std::size_t slot = n; slot < records_.size(); ++slot) {
        TnuvRecord* r = records_[slot];
        if (!r)
            continue;
        r->RecordID = static_cast<std::int32_t>(n);
        records_[n++] = r;
    }
    records_.resize(n);
    nextRecordID_ = static_cast<std::int32_t>(n);
    freeSlots_.clear();
}

void TnuvCommon::_InternalDropSlotsFrom(int slot)
{
    {
        valuepool::ReleaseRun run;
        // Freed from the last slot back to the given one, matching the pool's reverse-order
        // release.
        for (int i = int(records_.size()) - 1; i >= slot; --i)
            if (records_[std::size_t(i)])
                ReleaseRecord(records_[std::size_t(i)], true, true, run);
    }
    records_.resize(std::size_t(slot));
    nextRecordID_ = slot;
    // Free slots at or past the cut would name slots that no longer exist.
    freeSlots_.erase(std::remove_if(freeSlots_.begin(), freeSlots_.end(), [&](int s) { return s >= slot; }),
                     freeSlots_.end());
}

void TnuvCommon::_InternalPlaceInOrder(const std::vector<TnuvRecord*>& rows)
{
    // The rows given must be exactly the store's non-empty slots, each named once; anything else
    // throws before the store changes.
    const auto held = std::size_t(std::count_if(records_.begin(), records_.end(), [](TnuvRecord* r) { return r; }));
    const auto notTheStore = [] { return rtl::EMemTableError("The rows to order are not the store's rows."); };
    if (held != rows.size())
        throw notTheStore();
    std::vector<bool> named(records_.size());
    for (TnuvRecord* r : rows) {
        if (!r || RecordAt(r->RecordID) != r || named[std::size_t(r->RecordID)])
            throw notTheStore();
        named[std::size_t(r->RecordID)] = true;
    }
    // The identifier bound is checked before records_ is replaced.
    CheckNewIdentifiers(rows.size());
    records_.assign(rows.begin(), rows.end());
    // Every row takes its position as slot and a new unique identifier, and empty slots disappear.
    TakeNewIdentifiersFrom(0);
    nextRecordID_ = static_cast<std::int32_t>(records_.size());
    freeSlots_.clear();
}

void TnuvCommon::_InternalPlaceInOrderFrom(std::size_t first, const std::vector<std::size_t>& slots,
                                           const std::vector<std::int32_t>* held)
{
    const auto notTheStore = [] { return rtl::EMemTableError("The rows to order are not the store's rows."); };
    // slots names, for each new position first + at, the old slot of the row to put there;
    // together they must cover each slot from first to the end exactly once.
    if (first + slots.size() != records_.size())
        throw notTheStore();
    // Checked by their slots, without a visit to every row.
    std::vector<bool> named(slots.size());
    for (const std::size_t slot : slots) {
        if (slot < first || slot >= records_.size() || !records_[slot] || named[slot - first])
            throw notTheStore();
        named[slot - first] = true;
    }
    CheckNewIdentifiers(slots.size());
    // held, when given, lists each new position's expected former unique identifier.
    if (held && held->size() != slots.size())
        throw notTheStore();
    // Gathered in the new order, then put back: each slot is read on its
    // own, not after the one before it as following the cycles of the order
    // would. The room serves the next reordering.
    static thread_local std::vector<TnuvRecord*> placed;
    // The buffer is kept per thread and reused at its grown size.
    ReserveReady(placed, slots.size());
    placed.resize(slots.size());
    for (std::size_t at = 0; at < slots.size(); ++at)
        placed[at] = records_[slots[at]];
    std::copy(placed.begin(), placed.end(), records_.begin() + std::ptrdiff_t(first));
    // The held identifiers are compared while the new ones are handed out, so a mismatch throws
    // after the new order is already in place.
    if (!TakeNewIdentifiersFrom(first, held ? held->data() : nullptr))
        throw rtl::EMemTableError("The rows to order are not the ones named.");
}

bool TnuvCommon::_InternalTakeAllRows(TnuvCommon& from)
{
    // The locks are taken in the order this store, then the source.
    Guard g(*this);
    Guard h(from);
    const auto rows = std::int32_t(from.records_.size());
    // With no slot freed, and as many identifiers given as rows, each row
    // holds the slot and the unique identifier of its place in the list.
    if (!records_.empty() || !freeSlots_.empty() || nextRecordID_ != 0 || nextUniqueID_ != 0 ||
        deletedCount_ != 0 || !from.freeSlots_.empty() || from.nextRecordID_ != rows || from.nextUniqueID_ != rows)
        return false;
    // This store's empty list goes to the source and is cleared there, so the source ends empty
    // with zero counters.
    records_.swap(from.records_);
    nextRecordID_ = std::exchange(from.nextRecordID_, 0);
    nextUniqueID_ = std::exchange(from.nextUniqueID_, 0);
    deletedCount_ = std::exchange(from.deletedCount_, 0);
    from.records_.clear();
    return true;
}

void TnuvCommon::CheckNewIdentifiers(std::size_t count) const
{
    // For example, a nextUniqueID_ of 2147483500 with 200 rows to renumber exceeds the bound and
    // throws.
    if (std::int64_t(nextUniqueID_) + std::int64_t(count) > 2147483599)
        throw rtl::EMemTableError("Bookmark counter is out of range. Please close and reopen table.");
}

bool TnuvCommon::TakeNewIdentifiersFrom(std::size_t first, const std::int32_t* held)
{
    // Rows put in another order lie anywhere in memory: the ones a few
    // slots on are fetched while this one is written.
    bool asHeld = true;
    for (std::size_t i = first; i < records_.size(); ++i) {
        // Fetches the row PrefetchAhead slots on while this one is written.
        if (i + PrefetchAhead < records_.size())
            PrefetchRow(records_[i + PrefetchAhead]);
        TnuvRecord* row = records_[i];
        const std::int32_t was = row->UniqueRecordID;
        // A negative held entry is not checked.
        if (held && held[i - first] >= 0 && held[i - first] != was)
            asHeld = false;
        const std::int32_t id = nextUniqueID_++;
        // Older versions sharing the row's old identifier take the new one too. For example, with
        // nextUniqueID_ at 40, a row and its versions holding 12 all become 40.
        for (TnuvRecord* version = row; version; version = version->OlderVersion)
            if (version->UniqueRecordID == was)
                version->UniqueRecordID = id;
        row->RecordID = static_cast<std::int32_t>(i);
    }
    return asHeld;
}

void TnuvCommon::_InternalEmpty()
{
    Guard g(*this);
    {
        valuepool::ReleaseRun run;
        for (auto r = records_.rbegin(); r != records_.rend(); ++r) {
            // Walking backwards, the prefetch reaches PrefetchAhead rows further toward the front.
            if (records_.rend() - r > std::ptrdiff_t(PrefetchAhead) && r[PrefetchAhead])
                PrefetchRow(r[PrefetchAhead]);
            ReleaseRecord(*r, true, true, run);
        }
    }
    records_.clear();
    freeSlots_.clear();
    nextRecordID_ = 0;
    nextUniqueID_ = 0;
    deletedCount_ = 0;
    // GetUniqueDataID never returns the current value, so content seen before the emptying is told
    // apart.
    dataID_ = GetUniqueDataID();
}

int TnuvCommon::RecordCount()
{
    Guard g(*this);
    // Counts slots, empty ones included.
    return int(records_.size());
}

int TnuvCommon::DeletedRecordCount()
{
    Guard g(*this);
    // The number of freed slots waiting for reuse.
    return int(freeSlots_.size());
}

std::int32_t TnuvCommon::GetUniqueDataID()
{
    std::int32_t id;
    // Drawn again until the value differs from the current identifier.
    do
        id = RandomDataID();
    while (id == dataID_);
    return id;
}

// ---- versions and transactions ---------------------------------------------

int TnuvCommon::GetTransactionLevel()
{
    Guard g(*this);
    return transactionLevel_;
}

void TnuvCommon::IncTransactionLevel()
{
    Guard g(*this);
    ++transactionLevel_;
}

void TnuvCommon::DecTransactionLevel()
{
    Guard g(*this);
    // The level never goes below zero.
    if (transactionLevel_ > 0)
        --transactionLevel_;
}

void TnuvCommon::Commit()
{
    Guard g(*this);
    valuepool::ReleaseRun run;
    for (TnuvRecord* r : records_) {
        if (!r)
            continue;
        TnuvRecord* v = r->OlderVersion;
        // Versions made at the current level are dropped from the top of the chain. At level 2, a
        // chain r(2) → v(2) → w(1) frees v and leaves r → w, with r lowered to level 1.
        while (v && v->TransactionLevel == transactionLevel_) {
            TnuvRecord* next = v->OlderVersion;
            ReleaseVarLengths(v, run);
            FreeRowMemory(v, run);
            v = next;
        }
        r->OlderVersion = v;
        if (r->TransactionLevel == transactionLevel_)
            r->TransactionLevel = transactionLevel_ > 0 ? transactionLevel_ - 1 : 0;
    }
}

void TnuvCommon::RollBack()
{
    Guard g(*this);
    // The flag is cleared first and then set again by any row still left modified.
    isDataModified_ = false;
    for (std::size_t slot = 0; slot < records_.size(); ++slot) {
        TnuvRecord* r = records_[slot];
        // Undoes versions at the current level from the top down, stopping at an unmodified one;
        // the transaction level itself is not changed here.
        while (r && r->TransactionLevel == transactionLevel_) {
            if (r->UpdateStatus == db::usUnmodified)
                break;
            // A row inserted at this level is freed with its versions, and its slot becomes free.
            if (r->UpdateStatus == db::usInserted) {
                _InternalFreeRecord(r, true, true);
                records_[slot] = nullptr;
                // The emptied slot is reused like the slot of a deleted row.
                freeSlots_.push_back(int(slot));
                r = nullptr;
                break;
            }
            TnuvRecord* older = r->OlderVersion;
            // Undoing a deletion lowers the count of deleted rows.
            if (r->UpdateStatus == db::usDeleted && deletedCount_ > 0)
                --deletedCount_;
            // The older version takes the slot back, with its number and the bit that
            // _InternalAppendRecord sets.
            if (older) {
                older->Flags |= 1;
                older->RecordID = r->RecordID;
            }
            records_[slot] = older;
            // The undone version is freed with its values but not its chain, which now hangs from
            // the version in the slot.
            _InternalFreeRecord(r, true, false);
            r = older;
            if (!r) {
                // A slot with no older version left becomes free.
                freeSlots_.push_back(int(slot));
            }
        }
        if (r && r->UpdateStatus != db::usUnmodified)
            isDataModified_ = true;
    }
}

// ---- modified flags --------------------------------------------------------

void TnuvCommon::ClearModifiedFlags()
{
    Guard g(*this);
    for (int i = 0; i < fieldCount_; ++i)
        fieldFlags_[i] &= ~std::uint8_t(4);
}

bool TnuvCommon::GetModifiedFlag(int fieldIndex)
{
    Guard g(*this);
    // Out-of-range field indexes throw instead of touching flags.
    if (fieldIndex < 0 || fieldIndex >= fieldCount_)
        throw rtl::ERangeError("Out of range (" + std::to_string(fieldIndex) + ")");
    return (fieldFlags_[fieldIndex] & 4) != 0;
}

void TnuvCommon::SetModifiedFlag(int fieldIndex, bool on)
{
    Guard g(*this);
    if (fieldIndex < 0 || fieldIndex >= fieldCount_)
        throw rtl::ERangeError("Out of range (" + std::to_string(fieldIndex) + ")");
    if (on)
        fieldFlags_[fieldIndex] |= 4;
    else
        fieldFlags_[fieldIndex] &= ~std::uint8_t(4);
}

// ---- locale ----------------------------------------------------------------

void TnuvCommon::SetLocaleID(int id)
{
    Guard g(*this);
    localeID_ = id;
    // The number holds sort in bits 16 to 19, language in the low byte and sublanguage in bits 10
    // to 15. For example, 0x30C05 gives sort 3, language 5 and sublanguage 3.
    sortID_ = (id >> 16) & 0xF;
    languageID_ = id & 0xFF;
    subLanguageID_ = ((id & 0xFFFF) >> 10) & 0x3F;
}

namespace {
int ComposeLocale(int language, int subLanguage, int sort)
{
    // The inverse of SetLocaleID's split: language 5, sublanguage 3 and sort 3 give 0x0C05 plus
    // 0x30000, which is 0x30C05.
    return ((subLanguage * 1024 | language) & 0xFFFF) + sort * 65536;
}
} // namespace

void TnuvCommon::SetLanguageID(int id)
{
    Guard g(*this);
    languageID_ = id;
    localeID_ = ComposeLocale(languageID_, subLanguageID_, sortID_);
}

void TnuvCommon::SetSubLanguageID(int id)
{
    Guard g(*this);
    subLanguageID_ = id;
    localeID_ = ComposeLocale(languageID_, subLanguageID_, sortID_);
}

void TnuvCommon::SetSortID(int id)
{
    Guard g(*this);
    sortID_ = id;
    localeID_ = ComposeLocale(languageID_, subLanguageID_, sortID_);
}

// ---- settings --------------------------------------------------------------

void TnuvCommon::SetAutoIncMin(int v)
{
    Guard g(*this);
    autoIncMin_ = v;
    // A maximum below the new minimum becomes minimum minus 1: minimum 10 with maximum 5 sets the
    // maximum to 9.
    if (autoIncMax_ < v)
        autoIncMax_ = v - 1;
}

void TnuvCommon::SetAutoIncMax(int v)
{
    Guard g(*this);
    autoIncMax_ = v;
}

void TnuvCommon::SetPerformance(TnuvPerformance p)
{
    Guard g(*this);
    performance_ = p;
}

void TnuvCommon::SetVersioningMode(TnuvVersioningMode m)
{
    Guard g(*this);
    versioningMode_ = m;
}

void TnuvCommon::SetEnableVersioning(bool on)
{
    Guard g(*this);
    enableVersioning_ = on;
}

void TnuvCommon::SetCapacity(int n)
{
    Guard g(*this);
    // Capacity only grows here; a request at or below the row count does nothing.
    if (n <= int(records_.size()))
        return;
    records_.reserve(std::size_t(n));
    // A fresh process's list would otherwise fault on each of its pages.
    PrepareForWriting(records_.data() + records_.size(), (records_.capacity() - records_.size()) * sizeof(TnuvRecord*));
}

void TnuvCommon::FitRoomToRows() noexcept
{
    Guard g(*this);
    const std::size_t room = RoomForRows(records_.size());
    // Refitted only when capacity exceeds the needed room by more than an eighth: with room for
    // 800, a capacity of 900 stays and 901 is refitted.
    if (records_.capacity() <= room + room / 8)
        return;
    try {
        std::vector<TnuvRecord*> fitted;
        fitted.reserve(room);
        // Built apart and swapped in, so a failed allocation leaves the old list untouched.
        fitted.assign(records_.begin(), records_.end());
        records_.swap(fitted);
    } catch (const std::bad_alloc&) {
        // No memory for the fitted list: the list keeps its room.
    }
}

int TnuvCommon::GetCapacity()
{
    Guard g(*this);
    return int(records_.capacity());
}

void TnuvCommon::SetIsDataModified(bool on)
{
    Guard g(*this);
    isDataModified_ = on;
}

bool TnuvCommon::GetIsDataModified()
{
    Guard g(*this);
    return isDataModified_;
}

void TnuvCommon::SetStandalone(bool on)
{
    {
        Guard g(*this);
        // attached_.size() counts every entry, empty ones included.
        if (attached_.size() > 1)
            throw rtl::EMemTableError("Children are attached to this table.");
    }
    standalone_ = on;
}

// ---- attached tables -------------------------------------------------------

void TnuvCommon::AttachTable(TnuvTableCore* table)
{
    Guard g(*this);
    // An empty entry is reused without changing the list size or the row layout.
    for (std::size_t i = 0; i < attached_.size(); ++i) {
        if (!attached_[i]) {
            attached_[i] = table;
            table->SetAttachSlot(int(i));
            return;
        }
    }
    // Growing the list changes attachMaxCount_ and, at the next layout, the bookmark area, so no
    // table may be open.
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            throw rtl::EMemTableError("Table must be closed for this operation.");
    attached_.push_back(table);
    table->SetAttachSlot(int(attached_.size()) - 1);
    attachMaxCount_ = int(attached_.size());
}

void TnuvCommon::DeAttachTable(TnuvTableCore* table)
{
    Guard g(*this);
    // The entry is emptied rather than removed, so the other tables keep their slot numbers.
    for (auto& t : attached_)
        if (t == table)
            t = nullptr;
}

int TnuvCommon::GetAttachMaxCount()
{
    Guard g(*this);
    return attachMaxCount_;
}

int TnuvCommon::GetAttachCount()
{
    Guard g(*this);
    int n = 0;
    for (TnuvTableCore* t : attached_)
        n += t ? 1 : 0;
    return n;
}

void TnuvCommon::SetAttachMaxCount(int n)
{
    // An unchanged count is accepted without any checks.
    if (n == attachMaxCount_)
        return;
    if (n <= 0)
        throw rtl::EMemTableError("Invalid argument.");
    if (IsAnyTableActive())
        throw rtl::EMemTableError("Table must be closed for this operation.");
    Guard g(*this);
    // Growing adds empty entries; shrinking drops the entries past n.
    attached_.resize(std::size_t(n), nullptr);
    attachMaxCount_ = n;
}

bool TnuvCommon::IsAnyTableActive()
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            return true;
    return false;
}

void TnuvCommon::CloseTables(TnuvTableCore* except)
{
    Guard g(*this);
    // Tables are closed from the last entry to the first.
    for (std::size_t i = attached_.size(); i-- > 0;)
        if (attached_[i] && attached_[i] != except)
            attached_[i]->Close();
}

void TnuvCommon::RefreshTables(TnuvTableCore* except)
{
    Guard g(*this);
    // A copy of the list is walked, and only browsing tables refresh, so a table in edit or insert
    // state keeps its buffer.
    for (TnuvTableCore* t : std::vector<TnuvTableCore*>(attached_))
        if (t && t != except && t->Active() && t->State() == db::dsBrowse)
            t->Refresh();
}

void TnuvCommon::ResyncTables()
{
    Guard g(*this);
    for (TnuvTableCore* t : std::vector<TnuvTableCore*>(attached_))
        if (t && t->Active())
            t->ResyncRows();
}

void TnuvCommon::EmptyTables()
{
    Guard g(*this);
    for (TnuvTableCore* t : std::vector<TnuvTableCore*>(attached_))
        if (t && t->Active())
            t->EmptyOwnState();
    _InternalEmpty();
}

void TnuvCommon::RebuildIndexes()
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            t->GetIndexes().ReBuildAll();
}

void TnuvCommon::RebuildOutdatedIndexes()
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            t->GetIndexes().ReBuildOutdated();
}

void TnuvCommon::MarkIndexesDirty()
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            t->GetIndexes().MarkAllDirty();
}

void TnuvCommon::ClearIndexes()
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            t->GetIndexes().EmptyAll();
}

void TnuvCommon::UpdateIndexes()
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            t->UpdateIndexes();
}

void TnuvCommon::ReflectToIndexes(TnuvTableCore* table, TnuvIndexUpdateHow how, TnuvRecord* record,
                                  TnuvRecord* other, int position)
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            t->GetIndexes().ReflectToIndexes(how, record, other, t == table ? position : -1, t == table);
}

void TnuvCommon::TakeOutOfIndexes(const std::vector<TnuvRecord*>& rows)
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            t->GetIndexes().TakeOut(rows);
}

void TnuvCommon::TakeNewInIndexes(const std::vector<TnuvRecord*>& rows)
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            t->GetIndexes().TakeNew(rows);
}

void TnuvCommon::PlaceAmongEqualsInIndexes(const std::vector<TnuvRecord*>& rows)
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            t->GetIndexes().PlaceAmongEquals(rows);
}

void TnuvCommon::PlaceMovedAmongEqualsInIndexes(const std::vector<TnuvRecord*>& moved,
                                                const std::vector<TnuvRecord*>& added)
{
    Guard g(*this);
    for (TnuvTableCore* t : attached_)
        if (t && t->Active())
            t->GetIndexes().PlaceMovedAmongEquals(moved, added);
}

} // namespace memtable
