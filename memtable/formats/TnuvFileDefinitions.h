// The definitions a table file holds before its rows, as the binary format
// writes them: each field's (its name, type, size and display settings),
// then from version 200 each index's.
#pragma once

#include "platform/db/FieldType.h"

#include <string>

namespace rtl {
class TReader;
}

namespace memtable {

struct TnuvFileFieldDef {
    std::string name, label, editMask;
    db::TFieldType type = db::ftUnknown;
    int size = 0;
    int displayWidth = 0;
    bool required = false, readOnly = false;
    std::string kind; // the field kind's name ("Data" before version 250)
};

struct TnuvFileIndexDef {
    std::string name, fields;
    bool descending = false, caseInsensitive = false, unique = false;
};

// The next field definition of a file of that version; raises
// EMemTableError on a type the format does not know.
TnuvFileFieldDef ReadFileFieldDef(rtl::TReader& r, int version);
TnuvFileIndexDef ReadFileIndexDef(rtl::TReader& r);

} // namespace memtable
