// A table file's rows read field by field as the binary format's load reads
// them, the values kept only for the fields asked for.
#include "memtable/formats/TnuvTableFileScan.h"

#include "memtable/NuvTypes.h"
#include "memtable/formats/TnuvFileDefinitions.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/DateTimeFields.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"

#include <cmath>
#include <cstring>

namespace memtable {

namespace {

// Buffer size in bytes handed to the reader, so the file is read in blocks of 65536 bytes rather
// than value by value.
constexpr int ReadBlock = 65536;

} // namespace

// values_ gets one slot per field asked for, in the order asked, so the n of the accessors is an
// index into fields; the constructor leaves the reader inside the rows' list for Next.
TnuvTableFileScan::TnuvTableFileScan(const std::string& file, const std::vector<std::string>& fields,
                                     std::vector<std::string>* missing)
    : stream_(file, rtl::fmOpenRead | rtl::fmShareDenyWrite), reader_(stream_, ReadBlock), values_(fields.size())
{
    rtl::TReader& r = reader_;
    r.ReadSignature();
    // A file whose first value is already the field list carries no version number and is taken as
    // version 100, so it has no index list, no row status and no null flags; otherwise the integer
    // read is the version that the later checks at 200, 230 and 249 compare against.
    version_ = r.NextValue() == rtl::TValueType::vaList ? 100 : r.ReadInteger();
    std::vector<bool> found(fields.size(), false);
    r.ReadListBegin();
    while (!r.EndOfList()) {
        const TnuvFileFieldDef def = ReadFileFieldDef(r, version_);
        FileField field;
        field.size = def.size;
        field.type = def.type;
        // Checked before the append, so at most NUV_MAX_FIELDS definitions are accepted.
        if (fields_.size() >= std::size_t(NUV_MAX_FIELDS))
            throw rtl::EMemTableError("Too many fielddefs. Please raise NUV_MAX_FIELDS value.");
        // Names match case-insensitively; found keeps an asked name from being claimed by a second
        // definition of the same name, and the break gives each definition at most one asked slot,
        // so definitions not asked for keep asked at -1 and their values are read but dropped.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!found[i] && rtl::SameText(fields[i], def.name)) {
                found[i] = true;
                field.asked = int(i);
                break;
            }
        fields_.push_back(field);
    }
    r.ReadListEnd();
    // An asked field with no definition keeps its zero value slot, so its accessors give 0, false
    // or empty text on every row.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!found[i] && missing)
            missing->push_back(fields[i]);
        else if (!found[i])
            db::DatabaseError("Field '" + fields[i] + "' not found");
    if (version_ >= 200) {
        // The index definitions: the rows are read in the file's order.
        r.ReadListBegin();
        while (!r.EndOfList())
            (void)ReadFileIndexDef(r);
        r.ReadListEnd();
    }
    // Opens the list of rows; each Next reads from inside it until its end tag.
    r.ReadListBegin();
}

bool TnuvTableFileScan::Next()
{
    rtl::TReader& r = reader_;
    for (;;) {
        if (r.EndOfList())
            return false;
        // Before version 230 a row is written once and has no status, so every row is returned.
        if (version_ < 230) {
            ReadVersion(true);
            return true;
        }
        r.ReadListBegin();
        // From version 230 a row is a list of versions: only the first is kept, the rest are read
        // just to move past them, and a row whose first version is marked deleted is passed over
        // by going round the loop again.
        const bool deleted = ReadVersion(true);
        while (!r.EndOfList())
            ReadVersion(false);
        r.ReadListEnd();
        if (!deleted)
            return true;
    }
}

bool TnuvTableFileScan::ReadVersion(bool keep)
{
    rtl::TReader& r = reader_;
    int status = int(db::usUnmodified);
    if (version_ >= 230) {
        status = r.ReadInteger();
        // A status outside usUnmodified to usDeleted means the bytes are not a row.
        if (status < 0 || status > int(db::usDeleted))
            throw rtl::EReadError("Invalid property value");
    }
    for (const FileField& field : fields_) {
        // With a null target the value is still read, so the reader moves past it.
        Value* value = keep && field.asked >= 0 ? &values_[std::size_t(field.asked)] : nullptr;
        // From version 249 a null flag comes before each value; a null resets the kept value to 0,
        // 0 and empty text, which is what the accessors return for a null.
        if (version_ >= 249 && r.ReadBoolean()) {
            if (value)
                *value = {0, 0, {}};
            continue;
        }
        ReadValue(field, value);
    }
    return status == int(db::usDeleted);
}

void TnuvTableFileScan::ReadValue(const FileField& field, Value* value)
{
    using enum db::TFieldType;
    rtl::TReader& r = reader_;
    switch (field.type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
        const std::int32_t n = r.ReadInteger();
        if (value) {
            // Integers fill number too, so Float on an integer field gives its value.
            value->integer = n;
            value->number = n;
        }
        return;
    }
    case ftBoolean: {
        const bool b = r.ReadBoolean();
        if (value)
            value->integer = b ? 1 : 0;
        return;
    }
    case ftFloat: {
        const double x = r.ReadFloat();
        if (value)
            value->number = x;
        return;
    }
    case ftCurrency: case ftBCD: {
        // Stored at four decimals, as the load stores it.
        const double x = r.ReadFloat();
        if (value)
            value->number = double(std::nearbyint(static_cast<long double>(x) * 10000) / 10000);
        return;
    }
    case ftDate: case ftTime: case ftDateTime: {
        // Older files write 0 for an empty date or time; from version 249 a
        // time of 0 is midnight, a date of 0 still empty.
        const double x = r.ReadFloat();
        if (!value)
            return;
        if (x == 0 && (version_ < 249 || field.type != ftTime)) {
            value->number = 0;
            return;
        }
        unsigned char native[8];
        // The value goes through the field's native form and back, so it carries the same rounding
        // as the loaded field's AsDateTime.
        db::TDateTimeField::ToNative(field.type, x, native);
        value->number = db::TDateTimeField::FromNative(field.type, native);
        return;
    }
    default: {
        const std::string_view bytes = r.ReadStringView(scratch_);
        if (!value)
            return;
        // A text field holds at most its size in bytes, up to the first zero.
        std::string_view kept = bytes;
        if (field.type == ftString) {
            // For example, size 10 and bytes "ab\0cd" keep "ab"; the other types read here keep
            // all their bytes.
            kept = kept.substr(0, std::size_t(field.size));
            if (const std::size_t zero = kept.find('\0'); zero != std::string_view::npos)
                kept = kept.substr(0, zero);
        }
        value->text.assign(kept);
        return;
    }
    }
}

std::string_view TnuvTableFileScan::Text(int n, std::string& scratch) const
{
    const std::string& bytes = values_[std::size_t(n)].text;
    // ASCII text is the same in CP1252 and UTF-8 and is returned without copying; other text is
    // converted into the caller's scratch, so the view lasts only while scratch is left unchanged.
    if (rtl::IsAscii(bytes))
        return bytes;
    scratch = rtl::Cp1252ToUtf8(bytes);
    return scratch;
}

} // namespace memtable
