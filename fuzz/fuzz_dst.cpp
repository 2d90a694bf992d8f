// A ".dst" data-set file read into a memory table.
#include "memtable/TnuvMemTable.h"
#include "printing/XMLDataset.h"
#include "platform/rtl/Exceptions.h"

#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    memtable::TnuvMemTable table;
    printing::TXMLDataset reader;
    reader.SetDataSet(&table);
    try {
        reader.SetText(fuzzinput::Text(data, size));
    } catch (const rtl::Exception&) {
    }
    return 0;
}
