// The memory table the program places in its data modules and windows: all the
// behaviour is TnuvCustomMemTable's.
#pragma once

#include "memtable/TnuvCustomMemTable.h"

namespace memtable {

class TnuvMemTable : public TnuvCustomMemTable {
public:
    TnuvMemTable() = default;
};

} // namespace memtable
