// Comparison of two stored field values (the forms the record store keeps
// after a field's marker byte) with the compare options of a field list:
// texts through the store's Italian collation or byte order, numbers, dates
// and times by value; the other types always compare equal.
#pragma once

#include "memtable/NuvTypes.h"
#include "platform/db/FieldType.h"

#include <cstdint>

namespace memtable {

class TnuvCollation;

// Negative when the key value sorts before the other, 0 equal, positive after.
// fullCompare becomes false when a partial text comparison cut the other text.
int CompareFields(const std::uint8_t* key, const std::uint8_t* other, db::TFieldType type,
                  TnuvCollation& collation, TnuvMemTableCompareOptions options, bool& fullCompare);

} // namespace memtable
