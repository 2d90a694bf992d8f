// The per-load plan of a table file's fields and the loop that reads a row's
// version by it: the values the plan writes in place are put where the field's
// own write would put them, with the same marker byte and modified flag.
#include "memtable/formats/TnuvRowLoadPlan.h"

#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvFormatTable.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvTableCore.h"

#include "platform/db/BooleanField.h"
#include "platform/db/DataSet.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

namespace memtable {

namespace {

// Whole days up to this many either way of the epoch (some 27,000 years) are
// stamped by the load itself; the stamp's conversion takes the others.
constexpr double WholeDaysInPlace = 1e7;

bool IsIntegerClass(const db::TField& f)
{
    const std::type_info& t = typeid(f);
    return t == typeid(db::TIntegerField) || t == typeid(db::TSmallintField) || t == typeid(db::TWordField) ||
           t == typeid(db::TAutoIncField);
}

bool IsDateTimeClass(const db::TField& f)
{
    const std::type_info& t = typeid(f);
    return t == typeid(db::TDateField) || t == typeid(db::TTimeField) || t == typeid(db::TDateTimeField);
}

// A data field of the store that no check watches, of a table that is open.
bool PlainDataField(TnuvFormatTable& table, const db::TField& f)
{
    const int index = f.FieldNo() - 1;
    return !f.OnValidate && table.DataSet().Active() && f.FieldKind() == db::fkData && index >= 0 &&
           index < table.Core().Common().FieldCount();
}

// The integers a write through the field takes without refusing them.
void IntegerRange(const db::TIntegerField& f, std::int32_t& lowest, std::int32_t& highest)
{
    if (f.MinValue() != 0 || f.MaxValue() != 0) {
        lowest = f.MinValue();
        highest = f.MaxValue();
    } else if (f.DataType() == db::ftSmallint) {
        lowest = -32768;
        highest = 32767;
    } else if (f.DataType() == db::ftWord) {
        lowest = 0;
        highest = 65535;
    } else {
        lowest = std::numeric_limits<std::int32_t>::min();
        highest = std::numeric_limits<std::int32_t>::max();
    }
}

TnuvFieldLoadStep StepOf(TnuvFormatTable& table, db::TField& f)
{
    using enum db::TFieldType;
    TnuvCommon& store = table.Core().Common();
    TnuvFieldLoadStep s;
    s.Field = &f;
    s.Type = std::uint8_t(f.DataType());
    s.Index = f.FieldNo() - 1;
    const bool plain = PlainDataField(table, f);
    if (plain) {
        s.VarLength = store.IsVarLength(s.Index);
        s.Compressed = store.IsCompressed(s.Index);
        s.Offset = store.FieldOffset(s.Index);
        s.Null = s.VarLength ? TnuvNullStep::VarSlot : TnuvNullStep::Marker;
    }
    s.Size = f.DataSize();
    const bool inPlace = plain && !s.VarLength;
    switch (f.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
        s.AutoInc = f.DataType() == ftAutoInc;
        if (inPlace && IsIntegerClass(f)) {
            s.Step = TnuvLoadStep::Integer;
            IntegerRange(static_cast<const db::TIntegerField&>(f), s.Lowest, s.Highest);
        }
        break;
    case ftBoolean:
        if (inPlace && typeid(f) == typeid(db::TBooleanField))
            s.Step = TnuvLoadStep::Boolean;
        break;
    case ftFloat:
        if (inPlace && typeid(f) == typeid(db::TFloatField)) {
            const auto& number = static_cast<const db::TFloatField&>(f);
            if (number.MinValue() == 0 && number.MaxValue() == 0)
                s.Step = TnuvLoadStep::Float;
        }
        break;
    case ftDate: case ftTime: case ftDateTime:
        if (inPlace && IsDateTimeClass(f))
            s.Step = TnuvLoadStep::DateTime;
        break;
    case ftString:
        if (FieldTakesTextInPlace(table, f)) {
            s.Step = TnuvLoadStep::Text;
            s.VarLength = store.IsVarLength(s.Index);
            s.Compressed = store.IsCompressed(s.Index);
            s.Offset = store.FieldOffset(s.Index);
        }
        break;
    default:
        break;
    }
    if (s.Step != TnuvLoadStep::General && !s.VarLength) {
        s.PlaceSize = store.FieldStorageSize(s.Index) + 1;
        s.MaskBit = s.Index < 64 ? std::uint64_t(1) << s.Index : 0;
    }
    return s;
}

} // namespace

bool FieldTakesValueInPlace(TnuvFormatTable& table, const db::TField& field)
{
    return PlainDataField(table, field) && !table.Core().Common().IsVarLength(field.FieldNo() - 1);
}

bool FieldTakesTextInPlace(TnuvFormatTable& table, const db::TField& f)
{
    TnuvTableCore& core = table.Core();
    const TnuvCommon& store = core.Common();
    const int index = f.FieldNo() - 1;
    return f.DataType() == db::ftString && !f.OnValidate && f.FieldKind() == db::fkData && index >= 0 &&
           index < store.FieldCount() && !(store.IsVarLength(index) && core.OnCompressField);
}

void PutTextInPlace(TnuvCommon& store, std::uint8_t* place, int index, std::size_t room, std::string_view text)
{
    const std::size_t n = std::min(text.size(), room - 1);
    if (store.IsVarLength(index)) {
        ClearVarSlot(place);
        TnuvValueBlock* block = nullptr;
        if (store.IsCompressed(index)) {
            const void* zero = std::memchr(text.data(), 0, n);
            const std::size_t kept = zero ? std::size_t(static_cast<const char*>(zero) - text.data()) : n;
            block = AllocValueBlock(std::uint32_t(kept + 1));
            std::memcpy(ValueBlockBytes(block), text.data(), kept);
            ValueBlockBytes(block)[kept] = 0;
        } else {
            block = AllocValueBlock(std::uint32_t(room));
            std::memcpy(ValueBlockBytes(block), text.data(), n);
            std::memset(ValueBlockBytes(block) + n, 0, room - n);
        }
        SetVarSlotBlock(place, block);
    } else {
        std::memcpy(place + 1, text.data(), n);
        std::memset(place + 1 + n, 0, room - n);
    }
    place[0] = FieldHasValue;
}

void TnuvRowLoadPlan::Build(TnuvFormatTable& table)
{
    store_ = &table.Core().Common();
    const db::TFields& fields = table.DataSet().Fields();
    steps_.clear();
    steps_.reserve(std::size_t(fields.Count()));
    for (int i = 0; i < fields.Count(); ++i)
        steps_.push_back(StepOf(table, *fields[i]));
    writesPacked_ = store_->MostPackedBytes() >= 0 && store_->PlaceMaskBytes() <= 8;
    int places = 0, lastIndex = -1;
    for (const TnuvFieldLoadStep& s : steps_) {
        if (s.Step == TnuvLoadStep::General || (s.PlaceSize > 0 && s.Index <= lastIndex))
            writesPacked_ = false;
        if (s.PlaceSize > 0) {
            lastIndex = s.Index;
            ++places;
        }
    }
    writesPacked_ = writesPacked_ && places == store_->FixedPlaceCount();
}

// One version of a row read by the plan: what ReadVersion does for a table
// without load events, field by field the same writes. A row read packed
// takes its fixed places one after the other behind the mask, the places of
// null fields left out. The bytes the mask and places of the fields holding
// a value take, whichever way the row holds them.
int TnuvCustomBinaryStreamFormat::ReadPlannedVersion(TnuvFormatTable& table, TnuvRecord* record, bool packed)
{
    return packed ? ReadPlannedVersionAs<true>(table, record) : ReadPlannedVersionAs<false>(table, record);
}

template <bool Packed>
int TnuvCustomBinaryStreamFormat::ReadPlannedVersionAs(TnuvFormatTable& table, TnuvRecord* record)
{
    using enum db::TFieldType;
    rtl::TReader& r = *reader_;
    ReadStatus(record);
    TnuvCommon& store = plan_.Store();
    std::uint8_t* data = record->Data();
    std::uint8_t* const mask = data + store.FixedAreaOffset();
    std::uint8_t* next = mask + store.PlaceMaskBytes();
    std::uint64_t held = 0; // the mask of a row read packed
    const bool nullFlags = fileVersion_ >= 249;
    // A field's modified flag is set by its first write and stays set for the
    // load: only the first version read sets them.
    const bool flags = !flagsSet_;
    int placesBytes = store.PlaceMaskBytes();
    for (const TnuvFieldLoadStep& s : plan_.Steps()) {
        db::TField& f = *s.Field;
        std::uint8_t* place = Packed && s.PlaceSize > 0 ? next : data + s.Offset;
        if (nullFlags && r.ReadBoolean()) {
            switch (s.Null) {
            case TnuvNullStep::Marker:
                // A row read packed holds no place for a null.
                if (!Packed || s.PlaceSize == 0)
                    place[0] = 0;
                break;
            case TnuvNullStep::VarSlot:
                ClearVarSlot(place);
                break;
            case TnuvNullStep::Clear:
                f.Clear();
                continue;
            }
            if (flags)
                store.SetModifiedFlag(s.Index, true);
            continue;
        }
        switch (s.Step) {
        case TnuvLoadStep::General:
            ReadValue(table, f);
            continue;
        case TnuvLoadStep::Integer: {
            const std::int32_t value = r.ReadInteger();
            if (value < s.Lowest || value > s.Highest)
                f.SetAsInteger(value); // refuses it as the field does
            if (s.Size == 2) {
                const auto v = std::uint16_t(value);
                std::memcpy(place + 1, &v, 2);
            } else {
                std::memcpy(place + 1, &value, 4);
            }
            if (s.AutoInc && value > store.GetAutoIncMax())
                store.SetAutoIncMax(value);
            break;
        }
        case TnuvLoadStep::Boolean: {
            // The class library's true is all bits set.
            const std::int16_t value = r.ReadBoolean() ? -1 : 0;
            std::memcpy(place + 1, &value, 2);
            break;
        }
        case TnuvLoadStep::Float: {
            const double value = r.ReadFloat();
            std::memcpy(place + 1, &value, 8);
            break;
        }
        case TnuvLoadStep::DateTime: {
            // As ReadValue: a date of 0 (and in older files a time of 0) is empty.
            const double value = r.ReadFloat();
            if (value == 0 && (fileVersion_ < 249 || s.Type != std::uint8_t(ftTime))) {
                if (!Packed || s.PlaceSize == 0)
                    place[0] = 0;
                if (flags)
                    store.SetModifiedFlag(s.Index, true);
                continue;
            }
            if (s.Type == std::uint8_t(ftDate) && value == std::trunc(value) && std::fabs(value) <= WholeDaysInPlace) {
                // A whole day is its stamp's day number, as the conversion gives it.
                const std::int32_t day = rtl::DateDelta + std::int32_t(value);
                std::memcpy(place + 1, &day, sizeof day);
                break;
            }
            unsigned char native[8];
            db::TDateTimeField::ToNative(db::TFieldType(s.Type), value, native);
            std::memcpy(place + 1, native, std::size_t(s.Size));
            break;
        }
        case TnuvLoadStep::Text:
            PutTextInPlace(store, place, s.Index, std::size_t(s.Size), r.ReadStringView(text_));
            break;
        }
        place[0] = FieldHasValue;
        if (flags)
            store.SetModifiedFlag(s.Index, true);
        if constexpr (Packed) {
            held |= s.MaskBit;
            next += s.PlaceSize;
        } else {
            placesBytes += s.PlaceSize;
        }
    }
    flagsSet_ = true;
    if constexpr (Packed) {
        for (int b = 0; b < store.PlaceMaskBytes(); ++b)
            mask[b] = std::uint8_t(held >> (8 * b));
        return int(next - mask);
    }
    return placesBytes;
}

} // namespace memtable
