// A CSV file loaded into a memory table with its own definitions (first byte
// even) or into a table of fixed fields, quoted or in the program's ";" form.
#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvCSVStreamFormat.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    memtable::TnuvMemTable table;
    memtable::TnuvCSVStreamFormat format;
    try {
        if (mode & 1) {
            table.FieldDefs().Add("Codice", db::ftString, 10);
            table.FieldDefs().Add("N", db::ftInteger);
            table.FieldDefs().Add("Data", db::ftDate);
            table.FieldDefs().Add("Note", db::ftMemo);
            table.IndexDefs().Add("PerCodice", "Codice", {db::ixUnique});
            table.CreateTable();
            table.Open();
            table.Append();
            table.FieldByName("Codice")->SetAsString("A1");
            table.Post();
        }
        if (mode & 2) {
            format.CSVQuote = '\0';
            format.SetCSVFieldDelimiter(';');
            format.CSVRecordDelimiter = ';';
        }
        rtl::TStringStream stream(fuzzinput::Text(data + 1, size - 1));
        table.LoadFromStreamViaFormat(stream, &format);
        rtl::TMemoryStream again;
        table.SaveToStreamViaFormat(again, &format);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
