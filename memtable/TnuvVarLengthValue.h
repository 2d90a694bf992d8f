// Reading a variable-length value of a record without copying it: the bytes
// stay in the value block unless the table unpacks values with its own handler.
#pragma once

#include "memtable/NuvTypes.h"
#include "memtable/TnuvRecord.h"

#include <cstdint>
#include <vector>

namespace memtable {

class TnuvCommon;

// The unpacked bytes of a variable-length field and their count (no
// terminating zero added), or null when the field is null. A value not held by
// the record comes from the stored row with the record's identifier.
// Whether the field's values are unpacked by the table's own handler (into the
// scratch copy) rather than read in place.
bool UnpacksWithHandler(TnuvCommon& store, int index);

const std::uint8_t* VarLengthValue(TnuvCommon& store, TnuvRecord* record, const TnuvFieldSlot& slot,
                                   std::vector<std::uint8_t>& scratch, int& size);

} // namespace memtable
