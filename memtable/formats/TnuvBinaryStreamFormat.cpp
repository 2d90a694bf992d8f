// Writing and reading the table file. Values go through the table's fields with
// the row being written or read as the table's forced active record; text and
// bytes move in their stored form (Windows-1252), so a file saved, loaded and
// saved again is the same bytes.
#include "memtable/formats/TnuvBinaryStreamFormat.h"

#include "memtable/formats/TnuvFieldBytes.h"
#include "memtable/formats/TnuvFileDefinitions.h"
#include "memtable/formats/TnuvTableFileRows.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvIndex.h"
#include "memtable/TnuvPagesAtHand.h"
#include "memtable/TnuvTableCore.h"

#include "platform/db/BooleanField.h"
#include "platform/db/DataSet.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <typeinfo>
#include <utility>
#include <vector>

namespace memtable {

namespace {

constexpr const char* kKindNames[] = {"Data", "Calculated", "Lookup", "InternalCalc", "Aggregate"};

// The rows a save walks: the current index's references or the store's slots.
TnuvRowSequence RowsToSave(TnuvFormatTable& table, bool usingIndex)
{
    if (usingIndex && table.Core().CurrentIndex())
        return table.Core().CurrentIndex()->References();
    return table.Core().Common().Records();
}

// A definition text (field name, label, edit mask, index name or field list)
// in the file's Windows-1252; one that the code page cannot hold is refused.
std::string DefinitionBytes(const std::string& text)
{
    rtl::Cp1252Result result = rtl::TryUtf8ToCp1252(text);
    if (!result.Ok)
        throw rtl::EMemTableError("La definizione \"" + text + "\" non può essere salvata. " +
                                  rtl::Cp1252ErrorMessage(result));
    return std::move(result.Text);
}

void FreeRowWithVersions(TnuvCommon& store, TnuvRecord* row)
{
    while (row) {
        TnuvRecord* older = row->OlderVersion;
        store._InternalFreeRecord(row, true, false);
        row = older;
    }
}

} // namespace

db::TFieldType FieldTypeFromName(const std::string& name)
{
    for (int t = int(db::ftString); t <= int(db::ftTypedBinary); ++t)
        if (name == db::FieldTypeName(db::TFieldType(t)))
            return db::TFieldType(t);
    return db::ftUnknown;
}

db::TFieldKind FieldKindFromName(const std::string& name)
{
    for (int k = 0; k < 4; ++k)
        if (name == kKindNames[k])
            return db::TFieldKind(k);
    // "Aggregate" has no kind of its own here: such a field is kept as data.
    return db::fkData;
}

const char* FieldKindName(db::TFieldKind kind)
{
    const int k = int(kind);
    return k >= 0 && k < 5 ? kKindNames[k] : kKindNames[0];
}

TnuvCustomBinaryStreamFormat::TnuvCustomBinaryStreamFormat() = default;
TnuvCustomBinaryStreamFormat::~TnuvCustomBinaryStreamFormat() = default;

void TnuvCustomBinaryStreamFormat::SetBuffSize(int size) { bufferSize_ = size < 16384 ? 16384 : size; }

// ---- Save ----

void TnuvCustomBinaryStreamFormat::BeforeSave(TnuvFormatTable& table)
{
    TnuvCustomStreamFormat::BeforeSave(table);
    writer_ = std::make_unique<rtl::TWriter>(WorkStream(), bufferSize_);
    if (onlyRows_ && !onlyRowsHead_)
        return;
    ConvertDefinitionTexts(table);
    writer_->WriteSignature();
    writer_->WriteInteger(NuvBinaryFileVersion);
}

// Every text of the definitions is converted before the first byte goes out.
void TnuvCustomBinaryStreamFormat::ConvertDefinitionTexts(TnuvFormatTable& table)
{
    db::TDataSet& ds = table.DataSet();
    fieldTexts_.clear();
    indexTexts_.clear();
    if (sfDef.Contains(sfSaveDef)) {
        for (int i = 0; i < ds.Fields().Count(); ++i) {
            if (SavePosition(i) < 0)
                continue;
            const db::TField& f = *ds.Fields()[i];
            fieldTexts_.push_back(
                {&f, DefinitionBytes(f.FieldName()), DefinitionBytes(f.DisplayName()), DefinitionBytes(f.EditMask())});
        }
    }
    if (sfIndexDef.Contains(sfSaveIndexDef)) {
        const db::TIndexDefs& defs = ds.IndexDefs();
        for (int i = 0; i < defs.Count(); ++i)
            indexTexts_.push_back({&defs[i], DefinitionBytes(defs[i].Name), DefinitionBytes(defs[i].Fields)});
    }
}

void TnuvCustomBinaryStreamFormat::SaveDef(TnuvFormatTable&)
{
    if (onlyRows_ && !onlyRowsHead_)
        return;
    rtl::TWriter& w = *writer_;
    w.WriteListBegin();
    for (const FieldTexts& t : fieldTexts_) {
        const db::TField& f = *t.field;
        w.WriteString(t.name);
        w.WriteString(db::FieldTypeName(f.DataType()));
        w.WriteInteger(f.Size());
        w.WriteString(t.label);
        w.WriteString(t.editMask);
        w.WriteInteger(f.DisplayWidth());
        w.WriteBoolean(f.Required());
        w.WriteBoolean(f.ReadOnly());
        w.WriteString(sfFieldKind.Contains(sfSaveFieldKind) ? FieldKindName(f.FieldKind()) : "Data");
        w.WriteString("");
    }
    w.WriteListEnd();
    w.WriteListBegin();
    for (const IndexTexts& t : indexTexts_) {
        const db::TIndexDef& def = *t.def;
        w.WriteString(t.name);
        w.WriteString(t.fields);
        w.WriteString(t.name);
        w.WriteBoolean(def.Options.Contains(db::ixDescending));
        w.WriteBoolean(def.Options.Contains(db::ixCaseInsensitive));
        w.WriteBoolean(false);
        w.WriteBoolean(def.Options.Contains(db::ixUnique));
    }
    w.WriteListEnd();
}

void TnuvCustomBinaryStreamFormat::SaveData(TnuvFormatTable& table)
{
    TnuvTableCore& core = table.Core();
    // Places are offsets in the file: a compressed file has none.
    TnuvRowPlaces* places = OnCompress ? nullptr : rowPlaces_;
    if (places)
        places->Clear();
    if (!onlyRows_)
        writer_->WriteListBegin();
    SaveRows(table, onlyRows_ ? *onlyRows_ : RowsToSave(table, sfUsingIndex.Contains(sfSaveUsingIndex)),
             [&](TnuvRecord* row) {
        if (!sfData.Contains(sfSaveData) && row->UpdateStatus == db::usUnmodified)
            return false;
        if (!sfDontFilterDeltas.Contains(sfSaveDontFilterDeltas) && row->UpdateStatus == db::usDeleted) {
            // A row inserted and deleted since the last check point never existed
            // for the reader. A deleted row without older versions is written.
            const TnuvRecord* oldest = row;
            while (oldest->OlderVersion)
                oldest = oldest->OlderVersion;
            if (oldest != row && oldest->UpdateStatus == db::usInserted)
                return false;
        }
        if (places)
            places->Add(*row, writer_->Position());
        writer_->WriteListBegin();
        WriteVersion(table, row, true);
        if (sfDeltas.Contains(sfSaveDeltas)) {
            for (TnuvRecord* older = row->OlderVersion; older; older = older->OlderVersion) {
                core.SetForcedActiveRecord(older);
                WriteVersion(table, older, false);
            }
        }
        writer_->WriteListEnd();
        return true;
    });
    if (places)
        places->SetEnd(writer_->Position());
    if (!onlyRows_)
        writer_->WriteListEnd();
}

void TnuvCustomBinaryStreamFormat::WriteVersion(TnuvFormatTable& table, TnuvRecord* record, bool newest)
{
    writer_->WriteValue(rtl::TValueType::vaInt8);
    const auto status = std::uint8_t(record->UpdateStatus);
    writer_->Write(&status, 1);
    const db::TFields& fields = table.DataSet().Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        if (SavePosition(i) < 0)
            continue;
        db::TField& f = *fields[i];
        if (newest)
            table.DoSaveField(i, f);
        const bool isNull = f.IsNull();
        writer_->WriteBoolean(isNull);
        if (!isNull)
            WriteValue(f);
    }
}

void TnuvCustomBinaryStreamFormat::WriteValue(db::TField& f)
{
    using enum db::TFieldType;
    switch (f.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
        writer_->WriteInteger(f.AsInteger());
        break;
    case ftBoolean:
        writer_->WriteBoolean(f.AsBoolean());
        break;
    case ftFloat: case ftDate: case ftTime: case ftDateTime:
        writer_->WriteFloat(f.AsFloat());
        break;
    case ftCurrency: case ftBCD:
        writer_->WriteFloat(double(f.AsCurrency()));
        break;
    default:
        writer_->WriteString(FieldBytes(f));
        break;
    }
}

void TnuvCustomBinaryStreamFormat::AfterSave(TnuvFormatTable& table)
{
    std::exception_ptr failure;
    try {
        if (writer_)
            writer_->FlushBuffer();
    } catch (...) {
        failure = std::current_exception();
    }
    writer_.reset();
    fieldTexts_.clear();
    indexTexts_.clear();
    table.Core().SetForcedActiveRecord(nullptr);
    TnuvCustomStreamFormat::AfterSave(table);
    if (failure)
        std::rethrow_exception(failure);
}

// ---- Load ----

// The definitions read (the row load plan) say which field each entry is:
// there are no names to match, only the table's fields to count.
void TnuvCustomBinaryStreamFormat::DetermineLoadFields(TnuvFormatTable& table, TnuvDetermineLoadFieldsSituation)
{
    SetUnmatchedLoadFields(table.DataSet().Fields().Count());
}

void TnuvCustomBinaryStreamFormat::BeforeLoad(TnuvFormatTable& table)
{
    TnuvCustomStreamFormat::BeforeLoad(table);
    streamSize_ = WorkStream().Size();
    rowCounter_ = 0;
    // A load reads in blocks of at least 64 KB (fewer calls to the system),
    // but no larger than the stream.
    const std::int64_t block = std::min<std::int64_t>(std::max(bufferSize_, 65536), streamSize_);
    reader_ = std::make_unique<rtl::TReader>(WorkStream(), int(block), streamSize_);
    reader_->ReadSignature();
    indexDefsRead_ = false;
    fileVersion_ = reader_->NextValue() == rtl::TValueType::vaList ? 100 : reader_->ReadInteger();
}

void TnuvCustomBinaryStreamFormat::LoadDef(TnuvFormatTable& table)
{
    db::TDataSet& ds = table.DataSet();
    rtl::TReader& r = *reader_;
    const bool applying = sfDef.Contains(sfLoadDef);
    if (knownRowsStart_ >= 0 && !applying && !sfIndexDef.Contains(sfLoadIndexDef) && ds.Active()) {
        r.SkipTo(knownRowsStart_);
        return;
    }
    int read = 0;
    // On a failed read the table is opened again on what was defined; the
    // read's own error is the one the caller sees.
    struct Finish {
        TnuvCustomBinaryStreamFormat& f;
        db::TDataSet& ds;
        const int& read;
        bool applying;
        bool done = false;
        ~Finish()
        {
            try {
                if (!done && read > 0 && !ds.Active())
                    ds.Open();
            } catch (...) {
            }
            if (!applying)
                f.indexDefsRead_ = false;
        }
    } finish{*this, ds, read, applying};

    r.ReadListBegin();
    while (!r.EndOfList()) {
        if (read == 0 && applying)
            table.DeleteTable();
        const TnuvFileFieldDef stored = ReadFileFieldDef(r, fileVersion_);
        if (++read > NUV_MAX_FIELDS)
            throw rtl::EMemTableError("Too many fielddefs. Please raise NUV_MAX_FIELDS value.");
        if (applying) {
            db::TFieldDef& def = ds.FieldDefs().Add(stored.name, stored.type, stored.size, stored.required);
            db::TField* field = def.CreateField(ds);
            field->SetFieldKind(FieldKindFromName(stored.kind));
            field->SetDisplayLabel(stored.label);
            field->SetEditMask(stored.editMask);
            field->SetReadOnly(stored.readOnly);
            field->SetDisplayWidth(stored.displayWidth);
        }
    }
    r.ReadListEnd();

    if (fileVersion_ >= 200) {
        r.ReadListBegin();
        bool first = true;
        while (!r.EndOfList()) {
            if (first && applying) {
                table.DestroyIndexes();
                ds.IndexDefs().Clear();
                indexDefsRead_ = true;
            }
            first = false;
            const TnuvFileIndexDef index = ReadFileIndexDef(r);
            if (applying) {
                db::TIndexOptions options;
                if (index.descending)
                    options.Include(db::ixDescending);
                if (index.caseInsensitive)
                    options.Include(db::ixCaseInsensitive);
                if (index.unique)
                    options.Include(db::ixUnique);
                ds.IndexDefs().Add(index.name, index.fields, options);
            }
        }
        r.ReadListEnd();
    }
    // Opening on the new definitions may fail (an index of the table naming a
    // field the file lacks): that error is the load's.
    finish.done = true;
    if (read > 0 && !ds.Active())
        ds.Open();
}

void TnuvCustomBinaryStreamFormat::LoadData(TnuvFormatTable& table)
{
    TnuvTableCore& core = table.Core();
    TnuvCommon& store = core.Common();
    rtl::TReader& r = *reader_;
    struct Finish {
        TnuvFormatTable& table;
        ~Finish()
        {
            table.SetLoadingRecords(false);
            table.Core().SetForcedActiveRecord(nullptr);
        }
    } finish{table};
    table.SetLoadingRecords(true);
    table.ResetAutoInc();

    const std::int64_t rowsStart = r.Position();
    if (offeredRows_ && rowsStart == rowsStart_ && rowsEnd_ > rowsStart && TakeOverOfferedRows(table)) {
        r.SkipTo(rowsEnd_);
        return;
    }
    // Room for the rows the rest of the stream holds, so that the row list
    // does not grow (and copy itself into fresh pages) while they come in: as
    // many as rows of the table's own size, twice over (a file's row is
    // smaller than its room in memory), and never more than the stream can
    // hold. A room many times the rows would not come from memory the process
    // has at hand but fresh from the system, its pages dear on first touch.
    const std::int64_t mostRows = MostRows(table, rowsStart);
    std::int64_t likelyRows = mostRows;
    if (store.DataSize() > 0) {
        likelyRows = std::min((streamSize_ - rowsStart) / store.DataSize() * 2 + 64, mostRows);
        const std::int64_t capacity = store.RecordCount() + likelyRows;
        if (capacity > store.RecordCount() && capacity < (std::int64_t(1) << 31))
            store.SetCapacity(int(capacity));
    }
    rowsStart_ = rowsStart;
    rowsEnd_ = -1;
    TnuvRowPlaces* places = StartNotingReadPlaces(rowsStart, mostRows, likelyRows);

    // The rows and their values are carved from the pool's top many at a time.
    const valuepool::TakeRun carved;
    int loadCount = 0;
    table.SetLoadCount(0);
    table.SetLoadedCompletely(true);
    // Where nothing watches the rows one by one, the fields are read by a plan
    // made once (and again after anything that might change them has run).
    const bool planned = !table.HasLoadEvents();
    auto makePlan = [&] {
        plan_.Build(table);
        flagsSet_ = false;
    };
    if (planned)
        makePlan();
    // Where the plan writes every fixed place, a row is read with its places
    // packed into a row kept for reading, then takes a block of its own size
    // (packed, or laid out whole where packing spares too little). A row that
    // does not pack is read straight into a block laid out whole, and so is
    // the next one, until a row packs again: the rows of a file are alike.
    struct ReadingRow {
        TnuvCommon& store;
        TnuvRecord* row = nullptr;
        ~ReadingRow()
        {
            if (row)
                store._InternalEmptyReadingRow(row);
        }
    } reading{store};
    bool readPacked = true;
    r.ReadListBegin();
    bool stoppedAtLimit = false;
    while (!r.EndOfList()) {
        rowCounter_ = (rowCounter_ + 1) % 100;
        if (rowCounter_ == 0 && streamSize_ > 0) {
            core.Progress(int(double(r.Position()) / double(streamSize_) * 100), TnuvProgressCode::mtpcLoad);
            if (planned && core.OnProgress)
                makePlan();
        }
        if (table.LoadLimit() > 0 && loadCount >= table.LoadLimit()) {
            table.SetLoadedCompletely(false);
            stoppedAtLimit = true;
            break;
        }
        const bool packing = planned && readPacked && plan_.WritesPacked();
        if (packing && !reading.row) {
            readingRoom_.resize((store.ReadingRowSize() + 7) / 8);
            reading.row = store._InternalStartReadingRow(readingRoom_.data());
        }
        // The row and its older versions belong to this step until the store takes them.
        struct RowHolder {
            TnuvCommon& store;
            TnuvRecord* row;
            ~RowHolder() { FreeRowWithVersions(store, row); }
        } holder{store, packing ? nullptr : store._InternalAllocStoredRow()};
        const std::int64_t rowStart = places ? r.Position() : 0;
        TnuvRecord* newest = packing ? reading.row : holder.row;
        core.SetForcedActiveRecord(newest);
        if (fileVersion_ >= 230)
            r.ReadListBegin();
        int placesBytes = 0;
        if (planned)
            placesBytes = ReadPlannedVersion(table, newest, packing);
        else
            ReadVersion(table, newest, true);
        if (fileVersion_ >= 230) {
            TnuvRecord* last = newest;
            while (!r.EndOfList()) {
                TnuvRecord* older = store._InternalAllocStoredRow();
                last->OlderVersion = older;
                last = older;
                core.SetForcedActiveRecord(older);
                if (planned)
                    ReadPlannedVersion(table, older, false);
                else
                    ReadVersion(table, older, false);
            }
            r.ReadListEnd();
        }
        core.SetForcedActiveRecord(newest);
        if (!table.DoLoadRecord()) {
            if (packing)
                store._InternalEmptyReadingRow(newest);
            // A row left out of the table would be lost by a change in place.
            if (places)
                places->Clear();
            places = nullptr;
            continue;
        }
        if (packing) {
            newest = store._InternalTakeReadRow(newest, placesBytes);
            readPacked = (newest->Flags & RecordPlacesPacked) != 0;
            core.SetForcedActiveRecord(newest);
        } else if (!planned || !plan_.WritesPacked() || store.PackedUnitsFor(placesBytes) != 0) {
            // A row read whole that packs is kept packed.
            newest = holder.row = store.FitStoredRow(newest);
            readPacked = (newest->Flags & RecordPlacesPacked) != 0;
            core.SetForcedActiveRecord(newest);
        }
        const db::TUpdateStatus status = newest->UpdateStatus;
        holder.row = nullptr;
        store._InternalAppendRecord(newest);
        newest->UpdateStatus = status;
        if (status == db::usDeleted)
            store.SetDeletedRecordsCount(store.GetDeletedRecordsCount() + 1);
        if (places)
            places->Add(*newest, rowStart);
        table.SetLoadCount(++loadCount);
    }
    if (stoppedAtLimit) {
        if (places)
            places->Clear();
        return;
    }
    if (places) {
        places->SetEnd(r.Position());
        places->FitRowsRoom();
    }
    r.ReadListEnd();
    rowsEnd_ = r.Position();
}

std::int64_t TnuvCustomBinaryStreamFormat::MostRows(TnuvFormatTable& table, std::int64_t rowsStart) const
{
    // Each field of a row takes a byte at least (its null flag or its value's
    // tag), and from version 230 the row's list tags and status take four.
    const std::int64_t least = table.DataSet().Fields().Count() + (fileVersion_ >= 230 ? 4 : 0);
    return least > 0 && streamSize_ > rowsStart ? (streamSize_ - rowsStart) / least : 0;
}

TnuvRowPlaces* TnuvCustomBinaryStreamFormat::StartNotingReadPlaces(std::int64_t rowsStart, std::int64_t mostRows,
                                                                   std::int64_t likelyRows)
{
    if (!rowPlaces_)
        return nullptr;
    rowPlaces_->Clear();
    // Offsets of a decompressed stream are none in the file.
    if (OnDeCompress || rowsStart <= 0 || streamSize_ < rowsStart)
        return nullptr;
    // The stream's bytes, read behind the reader's back (it finds the stream
    // where it left it): the ones before the rows, and, when they are kept,
    // all of them, to tell later what another writer changed.
    rtl::TStream& stream = WorkStream();
    const std::int64_t resume = stream.Position();
    char* bytes = nullptr;
    const std::int64_t count = keepReadBytes_ ? streamSize_ : rowsStart;
    if (keepReadBytes_) {
        rowPlaces_->ReserveBytes(std::size_t(count));
        rowPlaces_->bytes.resize_for_overwrite(std::size_t(count));
        bytes = rowPlaces_->bytes.data();
    } else {
        rowPlaces_->head.resize(std::size_t(count));
        bytes = rowPlaces_->head.data();
    }
    stream.SetPosition(0);
    const bool read = stream.Read(bytes, count) == count;
    stream.SetPosition(resume);
    if (!read) {
        rowPlaces_->Clear();
        return nullptr;
    }
    if (keepReadBytes_)
        rowPlaces_->head.assign(bytes, std::size_t(rowsStart));
    // Room for every row the rest of the stream can hold: the places never
    // move while the rows are read (the pages of the room never reached cost
    // nothing). The pages the likely rows take are made ready at once. Room
    // the places hold already for half the likely rows or more (the last
    // load's of the same file, handed on) serves as it is: its pages are the
    // process's, and it grows at most once for a file that grew.
    std::vector<TnuvRowPlace>& rows = rowPlaces_->rows;
    if (rows.capacity() < std::size_t(likelyRows / 2)) {
        rows.reserve(std::size_t(mostRows));
        PrepareForWriting(rows.data() + rows.size(),
                          std::size_t(std::min(likelyRows, mostRows)) * sizeof(TnuvRowPlace));
    }
    return rowPlaces_;
}

bool RowsLaidOutAlike(TnuvFormatTable& table, TnuvFormatTable& other)
{
    const TnuvCommon& a = table.Core().Common();
    const TnuvCommon& b = other.Core().Common();
    if (a.DataSize() != b.DataSize() || a.FieldCount() != b.FieldCount() || a.CalcAreaOffset() != b.CalcAreaOffset() ||
        a.CalcAreaSize() != b.CalcAreaSize() || a.BookmarkAreaOffset() != b.BookmarkAreaOffset() ||
        a.BookmarkAreaSize() != b.BookmarkAreaSize() || a.VarLengthAreaOffset() != b.VarLengthAreaOffset())
        return false;
    for (int i = 0; i < a.FieldCount(); ++i)
        if (a.FieldOffset(i) != b.FieldOffset(i) || a.FieldStorageSize(i) != b.FieldStorageSize(i) ||
            a.IsVarLength(i) != b.IsVarLength(i) || a.IsCompressed(i) != b.IsCompressed(i))
            return false;
    const db::TFields& fa = table.DataSet().Fields();
    const db::TFields& fb = other.DataSet().Fields();
    if (fa.Count() != fb.Count())
        return false;
    for (int i = 0; i < fa.Count(); ++i)
        if (fa[i]->FieldNo() != fb[i]->FieldNo() || fa[i]->DataType() != fb[i]->DataType() ||
            fa[i]->DataSize() != fb[i]->DataSize() || fa[i]->FieldKind() != fb[i]->FieldKind() ||
            bool(fa[i]->OnValidate) || bool(fb[i]->OnValidate))
            return false;
    return true;
}

int TakeOverRows(TnuvFormatTable& table, TnuvFormatTable& from, TnuvRowPlaces* places)
{
    if (!RowsLaidOutAlike(table, from))
        return -1;
    TnuvCommon& store = table.Core().Common();
    TnuvCommon& source = from.Core().Common();
    // Into an empty table the rows go over whole, as they were read (the
    // places noted name them by the slots and identifiers they keep).
    const std::size_t count = source.Records().size();
    if (store._InternalTakeAllRows(source)) {
        if (places && places->rows.size() != count)
            places->Clear();
        if (source.GetAutoIncMax() > store.GetAutoIncMax())
            store.SetAutoIncMax(source.GetAutoIncMax());
        return int(count);
    }
    // Room, when short, for the rows coming and the ones a session adds.
    const std::size_t needed = store.Records().size() + count;
    if (store.Records().capacity() < needed)
        store.SetCapacity(int(TnuvCommon::RoomForRows(needed)));
    std::size_t placed = 0;
    int moved = 0;
    for (int slot = 0; slot < int(source.Records().size()); ++slot) {
        TnuvRecord* row = source.RecordAt(slot);
        if (!row)
            continue;
        source.SetRecordAt(slot, nullptr);
        const db::TUpdateStatus status = row->UpdateStatus;
        row->RecordNo = -1;
        TnuvRowPlace* place = places && placed < places->rows.size() ? &places->rows[placed++] : nullptr;
        if (places && (!place || place->row.recordID != row->RecordID || place->row.uniqueID != row->UniqueRecordID)) {
            places->Clear();
            places = nullptr;
        }
        store._InternalAppendRecord(row);
        if (place && places)
            place->row = {row->RecordID, row->UniqueRecordID};
        row->UpdateStatus = status;
        if (status == db::usDeleted)
            store.SetDeletedRecordsCount(store.GetDeletedRecordsCount() + 1);
        ++moved;
    }
    if (source.GetAutoIncMax() > store.GetAutoIncMax())
        store.SetAutoIncMax(source.GetAutoIncMax());
    if (places && placed != places->rows.size())
        places->Clear();
    return moved;
}

bool TnuvCustomBinaryStreamFormat::TakeOverOfferedRows(TnuvFormatTable& table)
{
    if (table.HasLoadEvents() || table.Core().OnProgress || table.LoadLimit() > 0 || OnDeCompress)
        return false;
    // The places the reading pass noted name its rows; they follow them here.
    const int moved = TakeOverRows(table, *offeredRows_, rowPlaces_ && rowPlaces_->Known() ? rowPlaces_ : nullptr);
    if (moved < 0)
        return false;
    table.SetLoadCount(moved);
    table.SetLoadedCompletely(true);
    return true;
}

void TnuvCustomBinaryStreamFormat::ReadStatus(TnuvRecord* record)
{
    if (fileVersion_ >= 230) {
        const int status = reader_->ReadInteger();
        if (status < 0 || status > int(db::usDeleted))
            throw rtl::EReadError("Invalid property value");
        record->UpdateStatus = db::TUpdateStatus(status);
    } else {
        record->UpdateStatus = db::usUnmodified;
    }
}

void TnuvCustomBinaryStreamFormat::ReadVersion(TnuvFormatTable& table, TnuvRecord* record, bool newest)
{
    rtl::TReader& r = *reader_;
    ReadStatus(record);
    const db::TFields& fields = table.DataSet().Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        db::TField& f = *fields[i];
        const bool isNull = fileVersion_ >= 249 && r.ReadBoolean();
        if (isNull) {
            if (std::uint8_t* place = PlaceInRow(table, f)) {
                place[0] = 0;
                table.Core().Common().SetModifiedFlag(f.FieldNo() - 1, true);
            } else {
                f.Clear();
            }
        } else
            ReadValue(table, f);
        if (newest)
            table.DoLoadField(i, f);
    }
}

void TnuvCustomBinaryStreamFormat::ReadValue(TnuvFormatTable& table, db::TField& f)
{
    using enum db::TFieldType;
    rtl::TReader& r = *reader_;
    switch (f.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
        const int value = r.ReadInteger();
        f.SetAsInteger(value);
        if (f.DataType() == ftAutoInc && value > table.Core().Common().GetAutoIncMax())
            table.Core().Common().SetAutoIncMax(value);
        break;
    }
    case ftBoolean: {
        // The class library's true is all bits set.
        const std::int16_t value = r.ReadBoolean() ? -1 : 0;
        if (typeid(f) != typeid(db::TBooleanField) || !WriteInPlace(table, f, &value))
            f.SetAsBoolean(value != 0);
        break;
    }
    case ftFloat: {
        const double value = r.ReadFloat();
        const auto* number = typeid(f) == typeid(db::TFloatField) ? static_cast<const db::TFloatField*>(&f) : nullptr;
        if (!number || number->MinValue() != 0 || number->MaxValue() != 0 || !WriteInPlace(table, f, &value))
            f.SetAsFloat(value);
        break;
    }
    case ftCurrency: case ftBCD:
        f.SetAsCurrency(std::nearbyint(static_cast<long double>(r.ReadFloat()) * 10000) / 10000);
        break;
    case ftDate: case ftTime: case ftDateTime: {
        // Older files have no null flags and write 0 for an empty date or time.
        // From version 249 a time of 0 is a value (midnight), while a date of 0
        // is still empty: the earlier program stored empty dates so.
        const double value = r.ReadFloat();
        if (value == 0 && (fileVersion_ < 249 || f.DataType() != ftTime)) {
            f.Clear();
            break;
        }
        unsigned char native[8];
        const bool plain = typeid(f) == typeid(db::TDateField) || typeid(f) == typeid(db::TTimeField) ||
                           typeid(f) == typeid(db::TDateTimeField);
        if (plain)
            db::TDateTimeField::ToNative(f.DataType(), value, native);
        if (!plain || !WriteInPlace(table, f, native))
            f.SetAsFloat(value);
        break;
    }
    default:
        r.ReadString(text_);
        if (!WriteTextInPlace(table, f))
            SetFieldBytes(f, text_);
        break;
    }
}

std::uint8_t* TnuvCustomBinaryStreamFormat::PlaceInRow(TnuvFormatTable& table, const db::TField& f)
{
    TnuvTableCore& core = table.Core();
    TnuvRecord* record = core.ForcedActiveRecord();
    if (!record || !FieldTakesValueInPlace(table, f))
        return nullptr;
    return core.Common().GetFieldPointer(record, f.FieldNo());
}

bool TnuvCustomBinaryStreamFormat::WriteInPlace(TnuvFormatTable& table, db::TField& f, const void* native)
{
    std::uint8_t* place = PlaceInRow(table, f);
    if (!place)
        return false;
    std::memcpy(place + 1, native, std::size_t(f.DataSize()));
    place[0] = FieldHasValue;
    table.Core().Common().SetModifiedFlag(f.FieldNo() - 1, true);
    return true;
}

bool TnuvCustomBinaryStreamFormat::WriteTextInPlace(TnuvFormatTable& table, db::TField& f)
{
    TnuvTableCore& core = table.Core();
    TnuvRecord* record = core.ForcedActiveRecord();
    if (!record || !FieldTakesTextInPlace(table, f))
        return false;
    TnuvCommon& store = core.Common();
    const int index = f.FieldNo() - 1;
    PutTextInPlace(store, store.GetFieldPointer(record, f.FieldNo()), index, std::size_t(f.DataSize()), text_);
    store.SetModifiedFlag(index, true);
    return true;
}

void TnuvCustomBinaryStreamFormat::AfterLoad(TnuvFormatTable& table)
{
    reader_.reset();
    std::exception_ptr failure;
    try {
        if (indexDefsRead_ && sfDef.Contains(sfLoadDef))
            table.CreateIndexes();
    } catch (...) {
        failure = std::current_exception();
    }
    table.Core().SetForcedActiveRecord(nullptr);
    TnuvCustomStreamFormat::AfterLoad(table);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace memtable
