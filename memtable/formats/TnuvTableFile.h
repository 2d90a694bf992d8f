// Saving and loading a table through a format without risking the user's data:
// a save writes a temporary file beside the target and renames it over the
// target only when the whole table was written; a load first reads the stream
// into a scratch table of the same kind (holding a copy of the table's rows when
// a unique index must also hold against them), and only when that succeeded
// (structure, every row, unique indexes) loads the table itself, so a damaged
// file leaves the table as it was. A table file's rows read by that first pass
// go over to the table when it lays rows out alike and nothing watches each row.
#pragma once

#include <string>

namespace rtl {
class TStream;
}

namespace memtable {

class TnuvCustomStreamFormat;
class TnuvFormatTable;

void SaveTableToFile(TnuvFormatTable& table, TnuvCustomStreamFormat& format, const std::string& fileName);
void LoadTableFromFile(TnuvFormatTable& table, TnuvCustomStreamFormat& format, const std::string& fileName);
// The stream is read from its position (or its start, as the format's flags say).
void LoadTableFromStream(TnuvFormatTable& table, TnuvCustomStreamFormat& format, rtl::TStream& stream);

} // namespace memtable
