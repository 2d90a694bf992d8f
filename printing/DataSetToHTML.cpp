// The HTML table writer. The currency text of money fields is built here from
// the data set's settings: currency sign, a blank, thousands grouping and two
// decimals, with the minus sign first.
#include "printing/DataSetToHTML.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "printing/XMLDatasetUtils.h"

#include <cmath>

namespace printing {

namespace {

// Example: -1234.5 with CurrencyString "€", "." for thousands and "," for decimals gives "-€
// 1.234,50". The minus is added only when the digits hold something besides 0 . and , so -0.001,
// which prints as "0,00", gets none.
std::string TestoValuta(long double valore, const rtl::FormatSettings& fs)
{
    const std::string cifre = rtl::FormatFloat("#,##0.00", std::fabs(valore), fs);
    return (valore < 0 && cifre.find_first_not_of("0.,") != std::string::npos ? "-" : "") +
           fs.CurrencyString + " " + cifre;
}

} // namespace

void TDataSetToHTML::SaveToFile(const std::string& percorso)
{
    // Checked before the dereference below, since the reference clears itself when the data set is
    // destroyed.
    if (!DataSet()) throw rtl::EDatabaseError("Nessun archivio di dati da esportare in HTML.");
    db::TDataSet& ds = *DataSet();
    ds.CheckActive();

    std::vector<std::string> righe;
    // A custom header replaces all three default opening lines, including the charset meta.
    if (header_.empty()) {
        righe = {"<html>", "<head> <meta charset=\"utf-8\"> <title> DataSet </title> </head>", "<body>"};
    } else {
        righe = header_;
    }
    // The rows attribute is the record count taken before the walk.
    righe.push_back("<table border = \"1\" rows = \"" + std::to_string(ds.RecordCount()) +
                    "\" bordercolor=\"#000000\" cellspacing=\"0\" cellpadding=\"2\">");

    // Only visible fields, in field order. The column numbers given to OnFormatCell count these
    // fields, not all fields.
    std::vector<db::TField*> visibili;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields()[i]->Visible()) visibili.push_back(ds.Fields()[i]);

    righe.push_back("<tr>");
    for (std::size_t c = 0; c < visibili.size(); ++c) {
        std::string attributi;
        // The label is escaped before the handler runs, so markup the handler adds is kept as is.
        std::string dato = EscapeXml(visibili[c]->DisplayName());
        if (OnFormatCell)
            OnFormatCell(*this, 1, static_cast<int>(c) + 1, visibili[c]->FieldName(), attributi, dato);
        righe.push_back("<th " + attributi + " >" + dato + " </th>");
    }
    righe.push_back("</tr>");

    ds.First();
    // Data rows start at 2 because row 1 is the heading row.
    for (int riga = 2; !ds.Eof(); ++riga) {
        righe.push_back("<tr>");
        for (std::size_t c = 0; c < visibili.size(); ++c) {
            db::TField* campo = visibili[c];
            std::string dato;
            // A null currency field falls to DisplayText like any other field.
            if (campo->DataType() == db::ftCurrency && !campo->IsNull())
                dato = TestoValuta(campo->AsCurrency(), campo->Settings());
            else
                dato = campo->DisplayText();
            // An empty value becomes a literal non-breaking space, which is not escaped, so the
            // cell still shows a border.
            dato = dato.empty() ? "&nbsp;" : EscapeXml(dato);
            std::string attributi;
            if (OnFormatCell) OnFormatCell(*this, riga, static_cast<int>(c) + 1, campo->FieldName(), attributi, dato);
            righe.push_back("<td nowrap " + attributi + " >" + dato + " </td>");
        }
        righe.push_back("</tr>");
        ds.Next();
    }

    righe.push_back("</table>");
    if (footer_.empty()) {
        righe.push_back("</body>");
        righe.push_back("</html>");
    } else {
        righe.insert(righe.end(), footer_.begin(), footer_.end());
    }

    std::string testo;
    for (const auto& r : righe) {
        testo += r;
        testo += "\r\n";
    }
    // The whole text is built first and saved in one call.
    rtl::AtomicSave(percorso, testo);
}

} // namespace printing
