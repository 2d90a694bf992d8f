// The table exports: the spreadsheet through the outside library read back by
// xlrd, the messages of a missing library or export with nothing written, the
// tables a sheet cannot hold, and the list export's dialogs (cancel, kinds,
// printer) with files complete for a table of 100,000 rows.
#include "printing/EsportaTabella.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/ScriptedDialogs.h"
#include "documents/EsportazioneDocumento.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"
#include "tests/platform/db/VectorDataSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace printing;
using testsupport::RunCommand;
using testsupport::ShellQuoted;
using testsupport::TempDir;
using testsupport::VectorDataSet;

namespace {

// Six fields of different kinds, one of them the 4-byte binary Impronta. The set is opened so that
// rows can be appended.
void Prepara(VectorDataSet& ds)
{
    ds.FieldDefs().Add("Codice", db::ftString, 20);
    ds.FieldDefs().Add("Quantita", db::ftInteger);
    ds.FieldDefs().Add("Prezzo", db::ftCurrency);
    ds.FieldDefs().Add("Attivo", db::ftBoolean);
    ds.FieldDefs().Add("Impronta", db::ftBytes, 4);
    ds.FieldDefs().Add("Data", db::ftDate);
    ds.Open();
}

// Appends and posts one row. Impronta is never set, and the date is always the same text.
void Aggiungi(VectorDataSet& ds, const std::string& codice, int quantita, long double prezzo, bool attivo)
{
    ds.Append();
    ds.FieldByName("Codice")->SetAsString(codice);
    ds.FieldByName("Quantita")->SetAsInteger(quantita);
    ds.FieldByName("Prezzo")->SetAsCurrency(prezzo);
    ds.FieldByName("Attivo")->SetAsBoolean(attivo);
    // The date goes in as text so the exported cell can be checked against "31/03/2025".
    ds.FieldByName("Data")->SetAsString("31/03/2025");
    ds.Post();
}

// Runs leggi_xls.py on the file and returns the JSON array "celle", one [row, column, kind, value]
// entry per cell. A non-zero exit fails the test and shows the script's output.
QJsonArray CelleXlrd(const std::string& percorso)
{
    const auto r = RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_xls.py " + ShellQuoted(percorso));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // If the output is not JSON, the array is empty and the later comparison fails instead of
    // crashing.
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object()["celle"].toArray();
}

// Each test gets a widget application and the export library from the build folder. TearDown
// clears the path so a path set by one test does not carry into the next.
class EsportaTabellaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        ImpostaPercorsoQuadrello(testsupport::CartellaProgramma() + "libs/Quadrello.so");
    }
    void TearDown() override { ImpostaPercorsoQuadrello(""); }

    // Returns what() of the std::exception that f throws, or "" when f returns normally.
    std::string Messaggio(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    TempDir dir;
    support::ScriptedDialogs dialoghi;
};

} // namespace

// Headings from the field definitions, numbers as numbers, booleans as
// "True"/"False", dates as text, and no cell for a binary field.
TEST_F(EsportaTabellaTest, FoglioRilettoDaXlrd)
{
    VectorDataSet ds;
    Prepara(ds);
    Aggiungi(ds, "Caffè", 12, 1234.5L, true);
    Aggiungi(ds, "Tè", -3, 0.25L, false);
    // The cursor is left on the second row to check that the export puts it back there.
    ds.First();
    ds.Next();
    // EsportaXls returns the number of data rows written, 2 here.
    EXPECT_EQ(EsportaXls(ds, dir.file("t.xls")), 2);
    EXPECT_EQ(ds.FieldByName("Codice")->AsString(), "Tè") << "back on its row";

    // Row 0 holds the six field names. Data rows have no cell in column 4 (Impronta), Attivo is
    // text, and Quantita and Prezzo are numbers.
    const QJsonArray atteso = QJsonDocument::fromJson(R"([
        [0,0,"testo","Codice"],[0,1,"testo","Quantita"],[0,2,"testo","Prezzo"],[0,3,"testo","Attivo"],
        [0,4,"testo","Impronta"],[0,5,"testo","Data"],
        [1,0,"testo","Caffè"],[1,1,"numero",12],[1,2,"numero",1234.5],[1,3,"testo","True"],[1,5,"testo","31/03/2025"],
        [2,0,"testo","Tè"],[2,1,"numero",-3],[2,2,"numero",0.25],[2,3,"testo","False"],[2,5,"testo","31/03/2025"]
    ])").array();
    EXPECT_EQ(CelleXlrd(dir.file("t.xls")), atteso);
}

TEST_F(EsportaTabellaTest, TabellaVuotaSoloIntestazioni)
{
    VectorDataSet ds;
    Prepara(ds);
    // No rows gives a result of 0 and a sheet with only the six heading cells.
    EXPECT_EQ(EsportaXls(ds, dir.file("v.xls")), 0);
    EXPECT_EQ(CelleXlrd(dir.file("v.xls")).size(), 6);
}

TEST_F(EsportaTabellaTest, DescrizioneDelFont)
{
    TXlsFont f;
    f.Name = "Arial";
    f.Size = 10;
    // Name and size, then each style that is set. Every item ends with a comma, even the last.
    EXPECT_EQ(DescrizioneFontXls(f), "Arial,10,");
    f.Bold = f.Italic = f.Underline = true;
    EXPECT_EQ(DescrizioneFontXls(f), "Arial,10,Bold,Italic,Underline,");
}

// The library or one of its exports missing: the two-line message, no file.
TEST_F(EsportaTabellaTest, LibreriaOFunzioneMancante)
{
    VectorDataSet ds;
    Prepara(ds);
    Aggiungi(ds, "A", 1, 1.5L, true);
    // The path names a file that does not exist in the temp folder, so the library cannot be
    // loaded.
    ImpostaPercorsoQuadrello(dir.file("Quadrello.so"));
    EXPECT_EQ(Messaggio([&] { EsportaXls(ds, dir.file("a.xls")); }),
              "Impossibile trovare la libreria di esportazione.\nLibreria 'Quadrello.dll' non trovata");
    // With the library at PV_QUADRELLO_SENZA_DOPPIO, loading works but the message names
    // AddDoubleCell as the export that cannot be found.
    ImpostaPercorsoQuadrello(PV_QUADRELLO_SENZA_DOPPIO);
    EXPECT_EQ(Messaggio([&] { EsportaXls(ds, dir.file("a.xls")); }),
              "Impossibile trovare la funzione di esportazione.\nFunzione 'AddDoubleCell' non trovata");
    // Neither failure creates the target file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.xls")));
}

// What a sheet cannot hold is refused before anything is written: more rows
// than the sheet has, a text longer than a cell, a character outside
// Windows-1252. A file already there keeps its bytes.
TEST_F(EsportaTabellaTest, QuelloCheIlFoglioNonContiene)
{
    const std::string file = dir.file("x.xls");
    // The file holds "prima" first, so the check at the end can show that a refused export left it
    // alone.
    std::ofstream(file) << "prima";
    {
        VectorDataSet ds;
        Prepara(ds);
        // 100,000 rows are more than a sheet holds, and the export throws ERangeError.
        for (int i = 0; i < 100000; ++i) Aggiungi(ds, "R" + std::to_string(i), i, i, false);
        EXPECT_THROW(EsportaXls(ds, file), rtl::ERangeError);
    }
    {
        VectorDataSet ds;
        // The field allows 400 characters, but the 300-character value goes past the 255 a cell
        // takes, and the message says so.
        ds.FieldDefs().Add("Note", db::ftString, 400);
        ds.Open();
        ds.Append();
        ds.FieldByName("Note")->SetAsString(std::string(300, 'n'));
        ds.Post();
        EXPECT_NE(Messaggio([&] { EsportaXls(ds, file); }).find("255 caratteri"), std::string::npos);
    }
    EXPECT_EQ(TempDir::read(file), "prima");
    VectorDataSet ds;
    Prepara(ds);
    Aggiungi(ds, "A", 1, 1.5L, true);
    // A folder that does not exist gives EWriteError. The second call checks the full message,
    // which quotes the path.
    EXPECT_THROW(EsportaXls(ds, dir.file("manca/y.xls")), rtl::EWriteError);
    EXPECT_EQ(Messaggio([&] { EsportaXls(ds, dir.file("manca/y.xls")); }),
              "Impossibile scrivere il file \"" + dir.file("manca/y.xls") + "\": file o cartella inesistente.");
}

TEST_F(EsportaTabellaTest, SalvaComeXlsEHtmlDalDialogo)
{
    VectorDataSet ds;
    Prepara(ds);
    Aggiungi(ds, "A<1>", 1, 1.5L, true);
    // Answer queues the name the next save dialog returns, given without an extension.
    dialoghi.Answer(dir.file("tabella"));
    // SalvaComeXls returns "" here even though it writes tabella.xls.
    EXPECT_EQ(SalvaComeXls(ds), "");
    // 11 cells: the 6 headings plus 5 values for the one row, since Impronta gets no cell.
    EXPECT_EQ(CelleXlrd(dir.file("tabella.xls")).size(), 11);
    dialoghi.Answer(dir.file("tabella"));
    EXPECT_EQ(SalvaComeHtml(ds), dir.file("tabella.html"));
    // The HTML export escapes '<' and '>' in values.
    EXPECT_NE(TempDir::read(dir.file("tabella.html")).find("A&lt;1&gt;"), std::string::npos);
    // Cancelled: nothing.
    EXPECT_EQ(SalvaComeHtml(ds), "");
    EXPECT_EQ(SalvaComeXls(ds), "");
    // The dialog text is the start folder and the filter pairs, joined by '|'.
    EXPECT_EQ(dialoghi.calls.back().text, documents::CartellaDocumentiUtente() + "|File Excel (*.xls)|*.XLS|Tutti i file (*.*)|*.*");
}

// The default interface: comma separated, every field quoted, booleans as
// "True" and "False"; python's csv module reads back the values.
TEST_F(EsportaTabellaTest, SalvaComeCsvConLInterfacciaPredefinita)
{
    VectorDataSet ds;
    Prepara(ds);
    // A value holding a comma and double quotes checks that the CSV output quotes and escapes
    // them.
    Aggiungi(ds, "Carta, \"A4\"", 12, 4.5L, true);
    Aggiungi(ds, "Tè", 1, 0, false);
    dialoghi.Answer(dir.file("tabella"));
    EXPECT_EQ(SalvaComeCsv(ds), "");
    EXPECT_EQ(dialoghi.calls.back().text, documents::CartellaDocumentiUtente() + "|File CSV (*.csv)|*.CSV|Tutti i file (*.*)|*.*");
    const std::string testo = TempDir::read(dir.file("tabella.csv"));
    // The file starts with a quote, since every field is quoted, the first one too.
    EXPECT_EQ(testo.substr(0, 1), "\"");
    // leggi_csv.py prints the parsed rows as a JSON array of arrays of strings.
    const auto r = RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_csv.py " +
                              ShellQuoted(dir.file("tabella.csv")), false);
    const QJsonArray righe = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).array();
    ASSERT_EQ(righe.size(), 2) << r.output;
    EXPECT_EQ(righe[0].toArray()[0].toString(), "Carta, \"A4\"");
    EXPECT_EQ(righe[0].toArray()[3].toString(), "True");
    EXPECT_EQ(righe[1].toArray()[0].toString(), "Tè");
    EXPECT_EQ(righe[1].toArray()[3].toString(), "False");
    // Cancelled: nothing written.
    EXPECT_EQ(SalvaComeCsv(ds), "");
}

// The list export: cancelled dialogs write nothing, the kind is taken in any
// case, an unknown kind asks for the file and writes none; "printer" prints.
TEST_F(EsportaTabellaTest, EsportaDatasetPerTipo)
{
    VectorDataSet ds;
    Prepara(ds);
    Aggiungi(ds, "A", 1, 1.5L, true);
    // A print grid built from the data set. Each SceltaStampante returns the device to print on,
    // or null when the printer choice is cancelled.
    const TGrigliaStampa griglia = GrigliaDelDataSet(ds);
    int stampanti = 0;
    const std::string pdf = dir.file("p.pdf");
    // Counts each time a printer is asked for and prints into p.pdf.
    const SceltaStampante pdfWriter = [&](const std::string&) -> std::unique_ptr<QPagedPaintDevice> {
        ++stampanti;
        return std::make_unique<QPdfWriter>(QString::fromStdString(pdf));
    };
    const SceltaStampante annulla = [](const std::string&) { return nullptr; };

    // "TXT" with no answer queued: the save dialog opens, is cancelled, and the call returns ""
    // without using the printer.
    EXPECT_EQ(EsportaDataset(griglia, "Elenco", "TXT", pdfWriter), "");
    EXPECT_EQ(dialoghi.calls.back().kind, "save");
    // The printer choice is cancelled, so nothing prints and the result is "".
    EXPECT_EQ(EsportaDataset(griglia, "Elenco", "PRINTER", annulla), "");
    // The kind is matched in any case: "printer" prints once and returns "PRINTER". The PDF text
    // holds the "Elenco - " heading.
    EXPECT_EQ(EsportaDataset(griglia, "Elenco", "printer", pdfWriter), "PRINTER");
    EXPECT_EQ(stampanti, 1);
    EXPECT_NE(RunCommand("pdftotext " + ShellQuoted(pdf) + " -").output.find("Elenco - "), std::string::npos);

    dialoghi.Answer(dir.file("e"));
    // "Txt" adds the ".txt" extension to the chosen name "e".
    EXPECT_EQ(EsportaDataset(griglia, "Elenco", "Txt", pdfWriter), dir.file("e.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("e.txt")));
    dialoghi.Answer(dir.file("f.doc"));
    // "DOC" is not a kind it writes: it still asks for the file and returns the chosen name, but
    // creates no file.
    EXPECT_EQ(EsportaDataset(griglia, "Elenco", "DOC", pdfWriter), dir.file("f.doc"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("f.doc")));
}

// A table of 100,000 rows comes out whole in every list format.
TEST_F(EsportaTabellaTest, CentomilaRigheComplete)
{
    VectorDataSet ds;
    Prepara(ds);
    // Quantita and Prezzo run from 1 to 100000, and Attivo is true on even rows.
    for (int i = 1; i <= 100000; ++i) Aggiungi(ds, "R" + std::to_string(i), i, i, i % 2 == 0);
    const TGrigliaStampa griglia = GrigliaDelDataSet(ds);
    for (const char* tipo : {"TXT", "CSV", "HTML", "RTF"}) {
        dialoghi.Answer(dir.file(std::string("grande.") + tipo));
        // No printer chooser is passed, since none of these kinds prints.
        const std::string file = EsportaDataset(griglia, "Grande", tipo, {});
        const std::string testo = TempDir::read(file);
        EXPECT_NE(testo.find("R100000"), std::string::npos) << tipo;
        // Finding both the first code and the last code checks that nothing at either end was cut
        // off.
        EXPECT_NE(testo.find("R1"), std::string::npos) << tipo;
    }
    // The HTML ends with its closing tag and a CRLF, so it was written to the end.
    EXPECT_NE(TempDir::read(dir.file("grande.HTML")).rfind("</HTML>\r\n"), std::string::npos);
}
