// The table exports of the registry windows and the archive manager: the rows
// of a grid through the list engine (printer, text, RTF, CSV, HTML), a data set
// as an HTML table, as a spreadsheet through the outside library Quadrello and
// as CSV under an import interface. Each asks for the file (or the printer) and writes it whole; a
// cancelled dialog writes nothing, and every failure reaches the caller as an
// exception, never as a file reported written.
#pragma once

#include "printing/NativeXls.h"
#include "printing/PrintGridData.h"

#include <functional>
#include <memory>
#include <string>

class QPagedPaintDevice;

namespace db {
class TDataSet;
}

namespace printing {

// The printer a list goes to, chosen by the user for a job of that title; null
// when the choice was cancelled.
using SceltaStampante = std::function<std::unique_ptr<QPagedPaintDevice>(const std::string& titolo)>;

// tipo: "PRINTER", "TXT", "RTF", "CSV" or "HTML" (any case). Returns "" when
// cancelled, "PRINTER" when printed, else the file name chosen (another kind
// asks for the file and writes nothing).
std::string EsportaDataset(const TGrigliaStampa& griglia, const std::string& titolo, const std::string& tipo,
                           const SceltaStampante& sceltaStampante);
// The chosen file name, "" when cancelled.
std::string SalvaComeHtml(db::TDataSet& dataSet);
std::string SalvaComeXls(db::TDataSet& dataSet);
// The CSV file under the table's import interface (the default one, comma
// separated with every field quoted, when the path is empty or the file missing).
std::string SalvaComeCsvConInterfaccia(db::TDataSet& dataSet, const std::string& fileInterfaccia);
std::string SalvaComeCsv(db::TDataSet& dataSet);

// The spreadsheet file: headings in row 1, one row per data row from row 2, a
// column per field definition. Returns the number of data rows. Raises
// rtl::Exception with the two-line message of a missing library or export,
// rtl::ERangeError for a table or a text the sheet cannot hold, rtl::EWriteError
// when the library refuses a cell or the file; the file is then left untouched.
int EsportaXls(db::TDataSet& dataSet, const std::string& percorso);

// "Arial,10,Bold,": face, size, then Bold, Italic, Underline as set.
std::string DescrizioneFontXls(const TXlsFont& font);

// The spreadsheet library: the program folder's "libs/Quadrello.so" unless set
// (tests point it elsewhere; "" returns to the default).
std::string PercorsoQuadrello();
void ImpostaPercorsoQuadrello(const std::string& percorso);

} // namespace printing
