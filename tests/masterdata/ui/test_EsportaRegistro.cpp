// A registry table through the export and print commands of its window, each
// file read back by an independent reader (xlrd, xmllint, python's csv, unrtf)
// with the table's values; the printer list in a PDF; the spreadsheet
// library missing: its message and no file.
#include "tests/masterdata/ui/RegistroProva.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Configurazioni.h"
#include "masterdata/ui/FormAliquoteIva.h"
#include "printing/EsportaTabella.h"
#include "printing/ui/StampaElenchi.h"
#include "platform/widgets/Controls.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPdfWriter>
#include <QPointer>

#include <filesystem>
#include <fstream>

using namespace registriprova;
using namespace masterdata;
using testsupport::RunCommand;
using testsupport::ShellQuoted;
using testsupport::TempDir;

namespace {

// The wordings contain quotes, an ampersand, angle brackets and an accented letter, so each
// export's escaping and text encoding are tested.
struct Aliquota {
    const char* codice;
    double iva;
    const char* dicitura;
};
// The tests index this array directly and expect the table to return the rows in this same order.
const Aliquota kAliquote[] = {
    {"22", 22, "Aliquota ordinaria"},
    {"10", 10, "Ridotta, \"alimenti\" & <servizi>"},
    {"N4", 0, "Esente art. 10 - città"},
};

struct Prova : ::testing::Test {
    void SetUp() override
    {
        // The rows are posted before the window is created, so it opens over a filled table.
        for (const Aliquota& a : kAliquote) {
            auto& t = ambiente.DC().TabellaAliquoteIva;
            t.Append();
            t.FieldByName("CodiceIva")->SetAsString(a.codice);
            t.FieldByName("IVA")->SetAsFloat(a.iva);
            t.FieldByName("DicituraIva")->SetAsString(a.dicitura);
            t.Post();
        }
        // This points the spreadsheet export at the library in the program folder. The
        // missing-library test replaces this path with its own.
        printing::ImpostaPercorsoQuadrello(testsupport::CartellaProgramma() + "libs/Quadrello.so");
        finestra = TFormAliquoteIva::Create();
        Mostra(finestra);
    }
    void TearDown() override
    {
        // The library path and the printer chooser are reset, so one test's settings do not carry
        // into the next.
        printing::ImpostaPercorsoQuadrello("");
        printing::ImpostaSceltaStampanteElenchi({});
        if (finestra) finestra->close();
    }
    // The file the user names in the save dialog, then the command.
    void Esegui(QAction* comando, const std::string& file)
    {
        // The answer is queued before the trigger, because the command asks for its file name
        // through the scripted dialogs while it runs.
        ambiente.dialoghi.Answer(file);
        // A disabled action does nothing when triggered, so this makes the test fail here instead
        // of later on a missing file.
        ASSERT_TRUE(comando->isEnabled()) << comando->objectName().toStdString();
        comando->trigger();
    }
    // A reader's output without the line end it adds.
    std::string Comando(const std::string& riga)
    {
        std::string uscita = RunCommand(riga, false).output;
        // Only one line end is removed: "Totale\n" becomes "Totale".
        if (!uscita.empty() && uscita.back() == '\n') uscita.pop_back();
        return uscita;
    }

    Ambiente ambiente;
    TempDir dir;
    QPointer<TFormAliquoteIva> finestra;
};

} // namespace

TEST_F(Prova, EsportaInFoglioDiCalcolo)
{
    // The name is given without an extension, and the export adds ".xls", as the reader's path
    // shows.
    Esegui(finestra->PopEsportaXLS, dir.file("aliquote"));
    const auto r = RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_xls.py " +
                              ShellQuoted(dir.file("aliquote.xls")));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const QJsonArray celle = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object()["celle"].toArray();
    // The 12 cells are three header cells plus three cells for each of the three rows. Each cell's
    // value is at index 3 of its JSON entry.
    ASSERT_EQ(celle.size(), 12);
    EXPECT_EQ(celle[0].toArray()[3].toString(), "CodiceIva");
    // The rows in the table's order, values as stored.
    auto& t = ambiente.DC().TabellaAliquoteIva;
    // i starts after the three header cells and steps by three, one cell per column.
    int i = 3;
    for (t.First(); !t.Eof(); t.Next(), i += 3) {
        EXPECT_EQ(celle[i].toArray()[3].toString().toStdString(), t.FieldByName("CodiceIva")->AsString());
        EXPECT_EQ(celle[i + 1].toArray()[3].toDouble(), t.FieldByName("IVA")->AsFloat());
        EXPECT_EQ(celle[i + 2].toArray()[3].toString().toStdString(), t.FieldByName("DicituraIva")->AsString());
    }
}

TEST_F(Prova, LibreriaMancanteMostraIlMessaggio)
{
    // The library path points into the empty temp folder, so loading the library fails.
    printing::ImpostaPercorsoQuadrello(dir.file("libs/Quadrello.so"));
    Esegui(finestra->PopEsportaXLS, dir.file("aliquote"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("aliquote.xls")));
    ASSERT_FALSE(ambiente.dialoghi.calls.empty());
    const auto& ultimo = ambiente.dialoghi.calls.back();
    EXPECT_EQ(ultimo.kind, "message");
    EXPECT_NE(ultimo.text.find("Libreria 'Quadrello.dll' non trovata"), std::string::npos) << ultimo.text;
}

// The table's own interface: its separator and delimiter; python's csv module
// reads back the table's values.
TEST_F(Prova, EsportaInCsvConLInterfacciaDellaTabella)
{
    const std::string cartella = support::SottocartellaCondivisa("Interfacce");
    std::filesystem::create_directories(cartella);
    // The interface file sets ";" as the separator and '"' as the delimiter, with no header rows
    // and the three fields mapped in order. It is written before the command so the export can
    // read it.
    std::ofstream(cartella + "AliquoteIva.hdr", std::ios::binary)
        << "Separator=;\r\nDelimiter=\"\r\nDateFormat=DD/MM/YYYY\r\nHeaderRows=0\r\nTrueString=Si\r\n"
           "FalseString=No\r\nIgnoreEmptyRows=True\r\nFieldMapping=$CodiceIva;$IVA;$DicituraIva\r\n";
    Esegui(finestra->PopEsportaCSV, dir.file("aliquote"));
    const std::string csv = Comando("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_csv.py " +
                                    ShellQuoted(dir.file("aliquote.csv")) + " ';'");
    const QJsonArray righe = QJsonDocument::fromJson(QByteArray::fromStdString(csv)).array();
    ASSERT_EQ(righe.size(), 3) << csv;
    auto& t = ambiente.DC().TabellaAliquoteIva;
    int r = 0;
    // Columns 0 and 2 hold the code and the wording, following the field mapping. The rate in
    // column 1 is not compared.
    for (t.First(); !t.Eof(); t.Next(), ++r) {
        EXPECT_EQ(righe[r].toArray()[0].toString().toStdString(), t.FieldByName("CodiceIva")->AsString());
        EXPECT_EQ(righe[r].toArray()[2].toString().toStdString(), t.FieldByName("DicituraIva")->AsString());
    }
}

TEST_F(Prova, EsportaInHtml)
{
    Esegui(finestra->PopEsportaHTML, dir.file("aliquote"));
    const std::string f = ShellQuoted(dir.file("aliquote.html"));
    // xmllint prints nothing when the HTML parses without errors.
    EXPECT_EQ(RunCommand("xmllint --html --noout " + f).output, "");
    // XPath counts from 1 and tr[1] is the header, so row r is tr[r+2]. The expected text is the
    // wording followed by one space.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Comando("xmllint --html --xpath 'string(//tr[" + std::to_string(r + 2) + "]/td[3])' " + f),
                  std::string(kAliquote[r].dicitura) + " ");
}

// The four list files: the grid's rows as the window shows them.
TEST_F(Prova, StampaSuFile)
{
    Esegui(finestra->PopStampaCSV, dir.file("elenco.csv"));
    const std::string csv = Comando("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_csv.py " +
                                    ShellQuoted(dir.file("elenco.csv")));
    const QJsonArray righe = QJsonDocument::fromJson(QByteArray::fromStdString(csv)).array();
    // Nine rows come back: six rows before the data, then the three data rows at indexes 6 to 8.
    ASSERT_EQ(righe.size(), 9) << csv;
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(righe[6 + r].toArray()[0].toString().toStdString(), kAliquote[r].codice);
        EXPECT_EQ(righe[6 + r].toArray().last().toString().toStdString(), kAliquote[r].dicitura);
    }

    Esegui(finestra->PopStampaHTML, dir.file("elenco.html"));
    const std::string html = ShellQuoted(dir.file("elenco.html"));
    EXPECT_EQ(RunCommand("xmllint --html --noout " + html).output, "");
    // tr[3] holds the second seeded row, whose wording sits in a samp element in the last cell.
    EXPECT_EQ(Comando("xmllint --html --xpath 'string(//tr[3]/td[last()]/samp)' " + html), kAliquote[1].dicitura);

    Esegui(finestra->PopStampaRTF, dir.file("elenco.rtf"));
    // unrtf writes the Windows-1252 characters as Latin-1 bytes.
    const std::string rtf = Comando("unrtf --text " + ShellQuoted(dir.file("elenco.rtf")) + " | iconv -f latin1 -t utf-8");
    // After the conversion through iconv, the accented wording can be found as UTF-8 text.
    for (const Aliquota& a : kAliquote) EXPECT_NE(rtf.find(a.dicitura), std::string::npos) << a.dicitura << rtf;

    Esegui(finestra->PopStampaTXT, dir.file("elenco"));
    const std::string testo = TempDir::read(dir.file("elenco.txt"));
    // rfind from position 0 returns 0 only when the text starts with the list title followed by "
    // - ".
    EXPECT_EQ(testo.rfind(finestra->TitoloElenco() + " - ", 0), 0u);
    for (const Aliquota& a : kAliquote) EXPECT_NE(testo.find(a.dicitura), std::string::npos);
}

TEST_F(Prova, InviaAStampante)
{
    const std::string pdf = dir.file("elenco.pdf");
    // The printer chooser is replaced with one that returns a PDF writer on the temp file, so
    // pdftotext can read back what was printed.
    printing::ImpostaSceltaStampanteElenchi([&](const std::string&) -> std::unique_ptr<QPagedPaintDevice> {
        return std::make_unique<QPdfWriter>(QString::fromStdString(pdf));
    });
    finestra->PopInviaStampante->trigger();
    const std::string testo = Comando("pdftotext " + ShellQuoted(pdf) + " -");
    EXPECT_NE(testo.find(finestra->TitoloElenco()), std::string::npos) << testo;
    for (const Aliquota& a : kAliquote) EXPECT_NE(testo.find(a.codice), std::string::npos) << a.codice;
}
