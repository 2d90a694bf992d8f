// Reading a table file of the binary format row by row without a table: the
// values of a few fields of each row, in the file's order, as a table loaded
// whole from the file would give them through those fields. Only the
// fields asked for are kept; the others are passed over as they come, so
// that a question about a few fields of a large file reads it once and
// builds no row, text block or index.
#pragma once

#include "platform/db/FieldType.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace memtable {

class TnuvTableFileScan {
public:
    // Opens the file and reads its definitions. Raises EFOpenError when it
    // cannot be opened, EReadError when it is not a table file or is cut
    // short, EMemTableError on a field type it does not know, and
    // EDatabaseError "Field 'X' not found" for a field asked for that its
    // rows lack; unless missing is given, which then gets those fields
    // (their values read as null).
    TnuvTableFileScan(const std::string& file, const std::vector<std::string>& fields,
                      std::vector<std::string>* missing = nullptr);

    // Goes to the next row (its newest version) that a table loaded from the
    // file shows without a status filter, passing over the deleted ones;
    // false after the last one. Raises EReadError on a damaged row.
    bool Next();

    // The value of the n-th field asked for in the row at hand, as AsFloat,
    // AsDateTime, AsInteger, AsBoolean and AsStringView of the loaded field
    // give it; a null reads as 0, false or "".
    double Float(int n) const { return values_[std::size_t(n)].number; }
    double DateTime(int n) const { return values_[std::size_t(n)].number; }
    std::int32_t Integer(int n) const { return values_[std::size_t(n)].integer; }
    bool Boolean(int n) const { return values_[std::size_t(n)].integer != 0; }
    std::string_view Text(int n, std::string& scratch) const;

private:
    struct FileField {
        db::TFieldType type = db::ftUnknown;
        int size = 0;
        int asked = -1; // which of the fields asked for, -1 for none
    };
    struct Value {
        double number = 0;
        std::int32_t integer = 0;
        std::string text; // the bytes a text field holds, as stored
    };
    // Reads a version of a row, its values into the fields asked for when
    // keep; whether it is a deleted one.
    bool ReadVersion(bool keep);
    void ReadValue(const FileField& field, Value* value);

    rtl::TFileStream stream_;
    rtl::TReader reader_;
    int version_ = 0;
    std::vector<FileField> fields_;
    std::vector<Value> values_;
    std::string scratch_;
};

} // namespace memtable
