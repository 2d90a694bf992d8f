// The small shared services: version ordering, the CSV interface check, file
// names, the placeholder help page, F1 with and without a page, and the
// one-line help of "Helper.ini".
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "Support/Supporto.h"

#include "tests/helpers/CartellaProgramma.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace support;
namespace fs = std::filesystem;

// Width 3 pads each part to three digits: "3.4.13" gives 3 004 013. A letter adds its distance
// from "a" as digits within its part: "3.3.2b" reads the third part as 2 then 1, giving 21, so
// 3003021. Likewise "v 2.1" reads 21 and 2 as 212, then 1, giving 212001. Empty or sign-only
// texts, and texts too long for the number, give -1.
TEST(Supporto, VersioneNumerica)
{
    struct Caso {
        const char* versione;
        int larghezza;
        std::int64_t atteso;
    } casi[] = {
        {"3.4.13", 3, 3004013}, {"3.3.2", 3, 3003002}, {"3.10", 3, 3010}, {"1.0.0", 3, 1000000},
        {"3.3.2b", 3, 3003021},  // a letter adds its distance from "a"
        {"3.3.k", 3, 3003010},   {"v 2.1", 3, 212001}, // "v" counts 21, the blank is skipped
        {"", 3, -1},             {"  ", 3, -1},      {"-.-", 3, -1},
        {"1.2.3.4.5.6.7", 3, -1}, // too long for a number
    };
    for (const Caso& c : casi)
        EXPECT_EQ(VersioneNumerica(c.versione, c.larghezza), c.atteso) << c.versione;
    // Parts are compared as padded numbers, so 3.10.0 ranks above 3.9.9, unlike a text comparison.
    EXPECT_GT(VersioneNumerica("3.3.3", 3), VersioneNumerica("3.3.2", 3));
    EXPECT_GT(VersioneNumerica("3.10.0", 3), VersioneNumerica("3.9.9", 3));
}

TEST(Supporto, FileNamesAndTheCsvInterface)
{
    ScriptedDialogs dialoghi;
    // Forbidden characters are removed, and one error box is shown per name that had any: "Fattura
    // 1/2011" becomes "Fattura 12011".
    EXPECT_EQ(RimuoviCaratteriNonValidi("Fattura 1/2011"), "Fattura 12011");
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text, "I caratteri \\/:*?\"<>| non sono ammessi.");
    EXPECT_EQ(dialoghi.calls[0].caption, "Carattere non valido");
    EXPECT_EQ(dialoghi.calls[0].flags & MB_ICONERROR, MB_ICONERROR);
    EXPECT_EQ(RimuoviCaratteriNonValidi("Rossi | Bianchi"), "Rossi  Bianchi");
    EXPECT_EQ(RimuoviCaratteriNonValidi("Fattura 12"), "Fattura 12");
    EXPECT_EQ(dialoghi.calls.size(), 2u) << "a clean name shows nothing";

    testsupport::TempDir tmp;
    // A missing interface file gives false and one explanatory box. A file holding a [CSV] section
    // gives true and shows nothing.
    EXPECT_FALSE(ControllaInterfacciaCSV(tmp.file("Interfaccia.csi")));
    ASSERT_EQ(dialoghi.calls.size(), 3u);
    EXPECT_EQ(dialoghi.calls[2].text, "Nessuna interfaccia per CSV definita. Prima di procedere all'importazione è "
                                      "necessario impostare l'interfaccia CSV.");
    EXPECT_TRUE(ControllaInterfacciaCSV(tmp.write("Interfaccia.csi", "[CSV]\n")));
    EXPECT_EQ(dialoghi.calls.size(), 3u);
    // The test expects -2.345 to round to -2.35, just as 2.345 rounds to 2.35.
    EXPECT_EQ(ArrotondaNormale(2.345L, 2), 2.35L);
    EXPECT_EQ(ArrotondaNormale(-2.345L, 2), -2.35L);
}

TEST(Supporto, PlaceholderPageLines)
{
    const std::string testo = TestoPaginaHelp("Dati clienti");
    std::vector<std::string> righe;
    for (std::size_t inizio = 0, fine; (fine = testo.find("\r\n", inizio)) != std::string::npos; inizio = fine + 2)
        righe.push_back(testo.substr(inizio, fine - inizio));
    ASSERT_EQ(righe.size(), 36u);
    EXPECT_EQ(testo.substr(testo.size() - 9), "</html>\r\n");
    EXPECT_EQ(righe[2], "<title>Dati clienti </title>");
    EXPECT_EQ(righe[5], "<table bgcolor=#73731E cellpadding=0 cellspacing=1 width=\"100%\">");
    EXPECT_EQ(righe[8], "\t\t<table bgcolor=#FFFFAA cellpadding=0 cellspacing=1  width=\"100%\">");
    EXPECT_EQ(righe[11], "\t\t\t\t<b><font size=+1> &nbsp Dati clienti </font></b>");
    EXPECT_EQ(righe[19], "Help In Costruzione.");
    for (int i = 5; i <= 9; ++i) EXPECT_EQ(righe[i + 16], righe[i]) << i;
    EXPECT_EQ(righe[26], "\t\t\t\t<td align=right>");
    EXPECT_EQ(righe[27], "\t\t\t\t<font size=-1> Dati clienti </font>");
    for (int i = 12; i <= 17; ++i) EXPECT_EQ(righe[i + 16], righe[i]) << i;
    EXPECT_EQ(righe[34], "</body>");
}

TEST(Supporto, HelpPagesStayInTheirFolder)
{
    // Names that are empty, are "." or "..", or hold "/" or "\" give no page, so a page can only
    // be a plain name inside the help folder.
    for (const char* nome : {"", ".", "..", "../Config/Settings", "a/b", "a\\b"})
        EXPECT_EQ(PaginaHelp(nome), "") << nome;
    EXPECT_EQ(PaginaHelp("FormDatiClienti"), CartellaHelp() + "FormDatiClienti.htm");
    testsupport::TempDir tmp;
    // GeneraPaginaHelp refuses ".." and otherwise writes TestoPaginaHelp's text to the folder as
    // the name plus ".htm".
    EXPECT_FALSE(GeneraPaginaHelp("..", "Fuori", tmp.path()));
    EXPECT_TRUE(GeneraPaginaHelp("FormProva", "Prova", tmp.path()));
    EXPECT_EQ(testsupport::TempDir::read(tmp.file("FormProva.htm")), TestoPaginaHelp("Prova"));
}

TEST(Supporto, F1StartsTheViewerWithThePageWrittenWhenMissing)
{
    testsupport::TempDir cartella;
    const testsupport::CartellaProgrammaDiProva programma(cartella.path() + "prog/");
    ScriptedDialogs dialoghi;
    const std::string help = CartellaHelp();
    const std::string registro = help + "avvii.txt";
    const std::string pagina = help + "FormSenzaGuida.htm";
    // Removing leftovers from an earlier run makes sure the page is missing and the viewer's
    // record is new.
    fs::remove(registro);
    fs::remove(pagina);
    {
        // The fake viewer writes its arguments to a ".tmp" file and then renames it. The record
        // therefore appears whole, and the waiting loop below never reads half a file.
        std::ofstream viewer(ProgrammaHelp());
        viewer << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/avvii.txt.tmp\"\n"
                  "mv \"$(dirname \"$0\")/avvii.txt.tmp\" \"$(dirname \"$0\")/avvii.txt\"\n";
    }
    fs::permissions(ProgrammaHelp(), fs::perms::owner_all);

    // A positive result means the viewer was started. The missing page is written before the
    // viewer starts.
    EXPECT_GT(MostraHelp("FormSenzaGuida", "Finestra senza guida"), 0);
    EXPECT_EQ(testsupport::TempDir::read(pagina), TestoPaginaHelp("Finestra senza guida"))
        << "the placeholder is written and shown at once";
    // The viewer runs on its own, so the test waits up to 20 seconds for its record to appear.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(registro) && std::chrono::steady_clock::now() < limite)
        std::this_thread::yield();
    EXPECT_EQ(testsupport::TempDir::read(registro), pagina + "\n") << "the page is the viewer's one argument";
    EXPECT_TRUE(dialoghi.calls.empty());

    // A page that exists is shown as it is.
    std::ofstream(pagina) << "<html>mia</html>";
    // An existing page is not rewritten, even with a different title.
    EXPECT_GT(MostraHelp("FormSenzaGuida", "Altro titolo"), 0);
    EXPECT_EQ(testsupport::TempDir::read(pagina), "<html>mia</html>");

    // Without the viewer the start fails with the system's reason.
    fs::remove(ProgrammaHelp());
    // With the viewer gone, the start returns 0 and shows one box captioned "Error executing
    // command".
    EXPECT_EQ(MostraHelp("FormSenzaGuida", "Altro titolo"), 0);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].caption, "Error executing command");
    // A name that PaginaHelp refuses also returns 0.
    EXPECT_EQ(MostraHelp("..", "Fuori"), 0) << "a refused name starts nothing";
    fs::remove(pagina);
    fs::remove(registro);
}

TEST(Supporto, ControlHintsFromHelperIni)
{
    testsupport::TempDir cartella;
    const testsupport::CartellaProgrammaDiProva programma(cartella.path() + "prog/");
    // Helper.ini lives in the application's "Helper" folder. It is removed so the first look-up
    // finds no file and returns "".
    const std::string file = CartellaApplicazione("Helper") + "Helper.ini";
    fs::remove(file);
    EXPECT_EQ(InfoControllo("FormDatiClienti", "EditS_Nome"), "");
    std::ofstream(file) << "[FormDatiClienti]\r\nEditS_Nome=Nome o ragione sociale del cliente\r\n";
    // The section name matches without regard to case. An unknown control or section gives "".
    EXPECT_EQ(InfoControllo("formdaticlienti", "EditS_Nome"), "Nome o ragione sociale del cliente");
    EXPECT_EQ(InfoControllo("FormDatiClienti", "EditS_Citta"), "");
    EXPECT_EQ(InfoControllo("FormDatiArticoli", "EditS_Nome"), "");
    fs::remove(file);
}
