// Atomic saves and all-or-nothing loads of a table through a stream format.
#include "memtable/formats/TnuvTableFile.h"

#include "memtable/formats/TnuvCustomStreamFormat.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Streams.h"

namespace memtable {

void SaveTableToFile(TnuvFormatTable& table, TnuvCustomStreamFormat& format, const std::string& fileName)
{
    rtl::AtomicSave(fileName, [&](rtl::TStream& stream) { format.SaveTo(table, stream); });
}

void LoadTableFromStream(TnuvFormatTable& table, TnuvCustomStreamFormat& format, rtl::TStream& stream)
{
    const std::int64_t start = stream.Position();
    {
        const std::unique_ptr<TnuvFormatTable> scratch = table.NewScratchTable();
        db::TDataSet& target = scratch->DataSet();
        // A load that keeps the table's own fields reads the rows into them.
        target.FieldDefs().Assign(table.DataSet().FieldDefs());
        target.IndexDefs().Assign(table.DataSet().IndexDefs());
        if (target.FieldDefs().Count() > 0)
            target.Open();
        format.LoadFrom(*scratch, stream);
    }
    stream.SetPosition(start);
    format.LoadFrom(table, stream);
}

void LoadTableFromFile(TnuvFormatTable& table, TnuvCustomStreamFormat& format, const std::string& fileName)
{
    rtl::TMemoryStream bytes;
    bytes.LoadFromFile(fileName);
    LoadTableFromStream(table, format, bytes);
}

} // namespace memtable
