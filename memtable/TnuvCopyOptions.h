// Options of copying between a memory table and other data sets.
#pragma once

#include "platform/db/FieldType.h"

namespace memtable {

enum class TnuvMemTableCopyTableOption : int {
    mtcpoStructure, mtcpoOnlyActiveFields, mtcpoProperties, mtcpoLookup, mtcpoCalculated, mtcpoAppend,
    mtcpoFieldIndex,
};
using enum TnuvMemTableCopyTableOption;
using TnuvMemTableCopyTableOptions = db::TSet<TnuvMemTableCopyTableOption>;

enum class TnuvMemTableUpdateFlag : int { mtufEdit, mtufAppend };
using enum TnuvMemTableUpdateFlag;
using TnuvMemTableUpdateFlags = db::TSet<TnuvMemTableUpdateFlag>;

} // namespace memtable
