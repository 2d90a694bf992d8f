// The export of the shown document: the sample invoice shown through its
// default layout is written in each filter's format and read back by an
// independent reader (qpdf and pdftotext, xmllint, xlrd), and the names and
// folders the save dialog is given.
#include "documents/ArrotondamentoImporti.h"
#include "documents/EsportazioneDocumento.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Arrotondamento.h"
#include "Support/EstensioneNome.h"
#include "Support/FileHelpers.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SpecialFolders.h"
#include "printing/ReportXlsExport.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/DocumentiDiProva.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace documents;
using support::NomeConEstensione;
using support::NomeSenzaEstensione;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

TEST(EsportazioneDocumento, EachFilterWritesTheShownInvoice)
{
    testsupport::EnsureWidgetApp();
    printing::RegisterReportXlsExport();
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    testsupport::TempDir dir;
    testsupport::ArchivioDiProva archivio;
    std::filesystem::create_directories(dir.path() + "prog/Config");
    data::TDC dc(dir.path() + "prog/");
    ImpostaDecimali(2, 2, 2, 2);
    support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", CartellaFormatiPredefiniti(), false);
    testsupport::CompilaDitta(dc);
    TVistaDocumento vista;
    testsupport::CompilaDocumento(dc, "FT", 3);
    vista.MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    ASSERT_TRUE(vista.DocumentoMostrato());

    for (const VoceEsportazione& voce : VociEsportazione()) {
        const std::string file =
            NomeConEstensione(dir.file(std::string("Fattura 27 ") + voce.Nome), voce.Estensione, voce.Filtro);
        EsportaDocumento(vista.Report, voce.ClasseFiltro, file);
        ASSERT_TRUE(std::filesystem::exists(file)) << voce.Nome;
        const std::string byte = testsupport::TempDir::read(file);
        const std::string estensione = rtl::ExtractFileExt(file);
        std::string testo;
        if (estensione == ".pdf") {
            EXPECT_EQ(RunCommand("qpdf --check " + ShellQuoted(file)).exitCode, 0);
            testo = RunCommand("pdftotext -layout " + ShellQuoted(file) + " -").output;
        } else if (estensione == ".html") {
            EXPECT_EQ(RunCommand("xmllint --html --noout " + ShellQuoted(file)).exitCode, 0) << voce.Nome;
            testo = byte;
        } else if (estensione == ".xls") {
            const auto r = RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_xls.py " +
                                      ShellQuoted(file));
            ASSERT_EQ(r.exitCode, 0) << r.output;
            testo = r.output;
        } else if (estensione == ".rtf") {
            EXPECT_EQ(byte.rfind("{\\rtf", 0), 0u) << voce.Nome;
            testo = byte;
        } else {
            testo = byte;
        }
        EXPECT_NE(testo.find("Rossi Impianti"), std::string::npos) << voce.Nome;
    }
    // An unknown filter is an error, and nothing is written.
    EXPECT_ANY_THROW(EsportaDocumento(vista.Report, "TrpNessunFiltro", dir.file("x.pdf")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.pdf")));
    ImpostaDecimali(0, 0, 0, 0);
}

TEST(EsportazioneDocumento, NamesAndFolders)
{
    // A name keeps what was typed and gets the default extension unless it ends
    // with it or with one the filter names, whatever full stops it holds.
    struct Caso {
        const char *nome, *estensione, *filtro, *atteso;
    };
    const Caso casi[] = {
        {"/d/Fattura 3.A - Rossi S.r.l. (1-3-2026)", ".pdf", "File PDF (*.pdf)|*.PDF",
         "/d/Fattura 3.A - Rossi S.r.l. (1-3-2026).pdf"},
        {"/d/Mia.PDF", ".pdf", "", "/d/Mia.PDF"},
        {"/d/Fattura 4 - Bianchi S.p.A", ".pdf", "", "/d/Fattura 4 - Bianchi S.p.A.pdf"},
        {"/d/Fioreria 15.12", ".pdf", "File PDF (*.pdf)|*.PDF", "/d/Fioreria 15.12.pdf"},
        {"/d/backup 15.12", ".bkp", "File di backup (*.bkp *.BKP);;Tutti i file (*)", "/d/backup 15.12.bkp"},
        {"/d/elenco.HTM", "HTML", "File HTML (*.html)|*.HTML;*.HTM;|Tutti i file (*.*)|*.*", "/d/elenco.HTM"},
        {"/d/elenco.txt", "HTML", "File HTML (*.html)|*.HTML;*.HTM;|Tutti i file (*.*)|*.*", "/d/elenco.txt.html"},
        {"/d/Mia", "*.rtf", "", "/d/Mia.rtf"},
        {"/d.x/Mia", ".HTML", "", "/d.x/Mia.html"},
        {"/d/tracciato", "TXT", "", "/d/tracciato.txt"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(NomeConEstensione(c.nome, c.estensione, c.filtro), c.atteso);
    EXPECT_EQ(support::EstensioniFiltro("File HTML (*.html)|*.HTML;*.HTM;|Tutti i file (*.*)|*.*"),
              (std::vector<std::string>{".html", ".htm"}));
    // The base name of the picture files: the format's extension goes, a document's full stops stay.
    const std::pair<const char*, const char*> basi[] = {
        {"/tmp/Fattura.png", "/tmp/Fattura"},
        {"/tmp/Fattura 3.A - Rossi S.r.l. (1-3-2026)", "/tmp/Fattura 3.A - Rossi S.r.l. (1-3-2026)"},
        {"/tmp/Fattura 3.A - Rossi S.r.l. (1-3-2026).PNG", "/tmp/Fattura 3.A - Rossi S.r.l. (1-3-2026)"},
        {"/tmp/Fioreria 15.12", "/tmp/Fioreria 15.12"},
        {"/tmp/cartella.v2/Pagina", "/tmp/cartella.v2/Pagina"}};
    for (const auto& [nome, base] : basi)
        EXPECT_EQ(NomeSenzaEstensione(nome, {".png"}), base);
    // Only the plain RTF item passes "*.rtf"; every other a full stop and the extension.
    for (const VoceEsportazione& v : VociEsportazione())
        EXPECT_EQ(std::string(v.Estensione).front(), std::string(v.Nome) == "PopupRTFTesto" ? '*' : '.');

    // The first folder: the user's documents, or the home folder without them.
    TCartellaEsportazione cartella;
    EXPECT_EQ(cartella.Cartella(), rtl::HomeFolder());
    const std::string documenti = rtl::SpecialFolderPath(rtl::SpecialFolder::Documents);
    std::filesystem::create_directories(documenti);
    EXPECT_EQ(cartella.Cartella(), documenti);
    EXPECT_NE(documenti, rtl::HomeFolder());
    cartella.Ricorda("/home/utente/Esportati/Fattura.pdf");
    EXPECT_EQ(cartella.Cartella(), "/home/utente/Esportati/");
}
