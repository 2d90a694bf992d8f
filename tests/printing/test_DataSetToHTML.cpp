// The HTML table of a data set: its lines, the visible columns, the cell
// handler, values with markup, and the page read by xmllint's HTML parser.
#include "printing/DataSetToHTML.h"

#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/db/VectorDataSet.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using printing::TDataSetToHTML;
using testsupport::TempDir;
using testsupport::VectorDataSet;

namespace {

void Prepara(VectorDataSet& ds)
{
    ds.FieldDefs().Add("Codice", db::ftString, 10);
    ds.FieldDefs().Add("Interno", db::ftInteger);
    ds.FieldDefs().Add("Descrizione", db::ftString, 60);
    ds.FieldDefs().Add("Prezzo", db::ftCurrency);
    ds.Open();
    ds.FieldByName("Interno")->SetVisible(false);
    ds.FieldByName("Descrizione")->SetDisplayLabel("Descrizione <articolo>");
}

void Aggiungi(VectorDataSet& ds, const char* codice, const std::string& descrizione, long double prezzo)
{
    ds.Append();
    ds.FieldByName("Codice")->SetAsString(codice);
    ds.FieldByName("Interno")->SetAsInteger(99);
    if (!descrizione.empty()) ds.FieldByName("Descrizione")->SetAsString(descrizione);
    ds.FieldByName("Prezzo")->SetAsCurrency(prezzo);
    ds.Post();
}

const std::string kTesta = "<html>\r\n<head> <meta charset=\"utf-8\"> <title> DataSet </title> </head>\r\n<body>\r\n";
const std::string kIntestazioni = "<tr>\r\n<th  >Codice </th>\r\n<th  >Descrizione &lt;articolo&gt; </th>\r\n"
                                  "<th  >Prezzo </th>\r\n</tr>\r\n";

} // namespace

// Two rows: hidden fields are left out, values with markup, quotes and line
// breaks are escaped, an empty value is a non-breaking blank, money is shown
// with its sign, grouping and two decimals.
TEST(DataSetToHTML, TabellaCompleta)
{
    TempDir dir;
    VectorDataSet ds;
    Prepara(ds);
    Aggiungi(ds, "A&B", "Caffè \"arabica\" <b>forte</b>\r\nsecondo rigo", 1234.5L);
    Aggiungi(ds, "C", "", -0.125L);

    TDataSetToHTML html;
    html.SetDataSet(&ds);
    html.SaveToFile(dir.file("t.html"));
    EXPECT_TRUE(ds.Eof()); // left at its end

    const std::string atteso =
        kTesta +
        "<table border = \"1\" rows = \"2\" bordercolor=\"#000000\" cellspacing=\"0\" cellpadding=\"2\">\r\n" +
        kIntestazioni +
        "<tr>\r\n<td nowrap  >A&amp;B </td>\r\n"
        "<td nowrap  >Caffè &quot;arabica&quot; &lt;b&gt;forte&lt;/b&gt;\r\nsecondo rigo </td>\r\n"
        "<td nowrap  >€ 1.234,50 </td>\r\n</tr>\r\n"
        "<tr>\r\n<td nowrap  >C </td>\r\n<td nowrap  >&nbsp; </td>\r\n<td nowrap  >-€ 0,13 </td>\r\n</tr>\r\n"
        "</table>\r\n</body>\r\n</html>\r\n";
    EXPECT_EQ(TempDir::read(dir.file("t.html")), atteso);

    const auto lint = testsupport::RunCommand("xmllint --html --noout " + testsupport::ShellQuoted(dir.file("t.html")));
    EXPECT_EQ(lint.exitCode, 0) << lint.output;
    EXPECT_EQ(lint.output, "");
    // The parsed page gives back the values as they were.
    const auto testo = testsupport::RunCommand("xmllint --html --xpath 'string(//tr[2]/td[2])' " +
                                            testsupport::ShellQuoted(dir.file("t.html")));
    EXPECT_EQ(testo.output, "Caffè \"arabica\" <b>forte</b>\r\nsecondo rigo \n"); // xmllint adds the line break
}

// An empty table still has its heading row; given header and footer lines
// replace the plain page around the table.
TEST(DataSetToHTML, TabellaVuotaConTestaEPiede)
{
    TempDir dir;
    VectorDataSet ds;
    Prepara(ds);
    TDataSetToHTML html;
    html.SetDataSet(&ds);
    html.SaveToFile(dir.file("vuota.html"));
    EXPECT_EQ(TempDir::read(dir.file("vuota.html")),
              kTesta +
                  "<table border = \"1\" rows = \"0\" bordercolor=\"#000000\" cellspacing=\"0\" cellpadding=\"2\">\r\n" +
                  kIntestazioni + "</table>\r\n</body>\r\n</html>\r\n");
    EXPECT_EQ(testsupport::RunCommand("xmllint --html --noout " + testsupport::ShellQuoted(dir.file("vuota.html"))).output, "");

    html.SetHeader({"<html><body>", "<h1>Listino</h1>"});
    html.SetFooter({"<p>fine</p>", "</body></html>"});
    html.SaveToFile(dir.file("vuota.html"));
    const std::string file = TempDir::read(dir.file("vuota.html"));
    EXPECT_EQ(file.substr(0, 32), "<html><body>\r\n<h1>Listino</h1>\r\n");
    EXPECT_EQ(file.substr(file.size() - 39), "</table>\r\n<p>fine</p>\r\n</body></html>\r\n");
}

// The handler sees every visible cell with its row and column (hidden fields
// skipped) and may add attributes and markup of its own.
TEST(DataSetToHTML, CelleDecorate)
{
    TempDir dir;
    VectorDataSet ds;
    Prepara(ds);
    Aggiungi(ds, "X1", "uno", 1);
    Aggiungi(ds, "X2", "due", 2);

    TDataSetToHTML html;
    html.SetDataSet(&ds);
    std::vector<std::string> visti;
    html.OnFormatCell = [&](TDataSetToHTML& mittente, int riga, int colonna, const std::string& campo,
                            std::string& attributi, std::string& dato) {
        EXPECT_EQ(&mittente, &html);
        visti.push_back(std::to_string(riga) + "," + std::to_string(colonna) + " " + campo + " " + dato);
        if (campo == "Prezzo") attributi = "align=\"right\"";
        if (riga == 3 && colonna == 1) dato = "<b>" + dato + "</b>";
    };
    html.SaveToFile(dir.file("c.html"));
    EXPECT_EQ(visti, (std::vector<std::string>{
                         "1,1 Codice Codice", "1,2 Descrizione Descrizione &lt;articolo&gt;", "1,3 Prezzo Prezzo",
                         "2,1 Codice X1", "2,2 Descrizione uno", "2,3 Prezzo € 1,00",
                         "3,1 Codice X2", "3,2 Descrizione due", "3,3 Prezzo € 2,00"}));
    const std::string file = TempDir::read(dir.file("c.html"));
    EXPECT_NE(file.find("<th align=\"right\" >Prezzo </th>"), std::string::npos);
    EXPECT_NE(file.find("<td nowrap  ><b>X2</b> </td>\r\n<td nowrap  >due </td>\r\n"
                        "<td nowrap align=\"right\" >€ 2,00 </td>"),
              std::string::npos);
    EXPECT_EQ(testsupport::RunCommand("xmllint --html --noout " + testsupport::ShellQuoted(dir.file("c.html"))).output, "");
}

// No data set, a closed one, a folder that is not there: an error, and no file.
TEST(DataSetToHTML, Errori)
{
    TempDir dir;
    TDataSetToHTML html;
    EXPECT_THROW(html.SaveToFile(dir.file("a.html")), rtl::EDatabaseError);
    {
        VectorDataSet chiuso;
        chiuso.FieldDefs().Add("A", db::ftInteger);
        html.SetDataSet(&chiuso);
        EXPECT_THROW(html.SaveToFile(dir.file("a.html")), rtl::EDatabaseError);
        chiuso.Open();
        EXPECT_THROW(html.SaveToFile(dir.file("manca/a.html")), rtl::EStreamError);
    }
    EXPECT_EQ(html.DataSet(), nullptr); // cleared when the data set went away
    EXPECT_THROW(html.SaveToFile(dir.file("a.html")), rtl::EDatabaseError);
    EXPECT_FALSE(std::ifstream(dir.file("a.html")).good());
}
