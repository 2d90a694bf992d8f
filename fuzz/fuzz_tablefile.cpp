// A table file loaded into a memory table, then saved again.
#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    memtable::TnuvMemTable table;
    memtable::TnuvBinaryStreamFormat format;
    // The stream is built outside the try, while loading and saving are inside it.
    rtl::TStringStream stream(fuzzinput::Text(data, size));
    try {
        table.LoadFromStreamViaFormat(stream, &format);
        rtl::TMemoryStream again;
        // Saving goes to a memory stream, so every table that loads is also written.
        table.SaveToStreamViaFormat(again, &format);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
