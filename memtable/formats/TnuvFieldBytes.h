// The stored bytes of a text, byte or blob field, as the stream formats move
// them: a String field's Windows-1252 text (up to its terminating zero), a
// Bytes field's Size bytes, a VarBytes field's counted bytes, a blob's value.
// Setting cuts what does not fit the field.
#pragma once

#include <string>

namespace db {
class TField;
}

namespace memtable {

std::string FieldBytes(db::TField& field);
void SetFieldBytes(db::TField& field, const std::string& bytes);

} // namespace memtable
