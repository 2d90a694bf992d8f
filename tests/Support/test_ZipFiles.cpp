// Packing and unpacking file lists: a round trip gives every file back, failures
// come back as false (with the keyed box only on request), sources survive a
// failed packing, and an unpacking never leaves a stale listed file behind it.
#include "Support/GestioneEccezioni.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ZipFiles.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/ListaRighe.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using support::ComprimiFiles;
using support::EstraiFiles;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCantZip = "Errore compressione: impossibile comprimere il file.";
constexpr const char* kCantUnzip = "Errore estrazione: impossibile estrarre il file.";

using testsupport::Lista;

std::string Tabella(char fill, std::size_t size)
{
    std::string s;
    for (std::size_t i = 0; i < size; ++i)
        s += static_cast<char>(i % 7 == 0 ? fill : 'a' + i % 13);
    return s;
}

} // namespace

TEST(ZipFiles, RoundTripGivesEveryFileBackAndDeletesTheSources)
{
    TempDir dir;
    const std::string articoli = Tabella('A', 40000);
    const std::string cliente = Tabella('C', 900);
    const auto files = Lista({dir.write("lavoro/Articoli.aft", articoli), dir.write("lavoro/Cliente.cft", cliente)});
    support::ScriptedDialogs dialogs;

    ASSERT_TRUE(ComprimiFiles(dir.file("Doc1 - Rossi Srl (3-2-2011).pnt"), files, "", true, true));
    EXPECT_FALSE(fs::exists(files[0]));
    EXPECT_FALSE(fs::exists(files[1]));

    ASSERT_TRUE(EstraiFiles(dir.file("Doc1 - Rossi Srl (3-2-2011).pnt"), files, dir.file("lavoro"), true));
    EXPECT_EQ(TempDir::read(files[0]), articoli);
    EXPECT_EQ(TempDir::read(files[1]), cliente);
    EXPECT_TRUE(dialogs.calls.empty());

    if (testsupport::RunCommand("unzip -v").exitCode == 0) {
        const auto test = testsupport::RunCommand("unzip -tqq " + testsupport::ShellQuoted(dir.file("Doc1 - Rossi Srl (3-2-2011).pnt")));
        EXPECT_EQ(test.exitCode, 0) << test.output;
    }
}

TEST(ZipFiles, FailedPackingKeepsTheSourcesAndShowsTheBoxOnlyWhenAsked)
{
    TempDir dir;
    const auto files = Lista({dir.write("Articoli.aft", "righe"), dir.write("Cliente.cft", "testata")});
    dir.write("file", "non una cartella");
    for (const bool mostra : {false, true}) {
        SCOPED_TRACE(mostra);
        support::ScriptedDialogs dialogs;
        EXPECT_FALSE(ComprimiFiles(dir.file("file/Doc.pnt"), files, "", true, mostra));
        EXPECT_EQ(TempDir::read(files[0]), "righe");
        EXPECT_EQ(TempDir::read(files[1]), "testata");
        ASSERT_EQ(dialogs.calls.size(), mostra ? 1u : 0u);
        if (mostra) {
            EXPECT_EQ(dialogs.calls[0].text, kCantZip);
        }
    }
    // A missing source fails the packing too, and no archive is left; the
    // failure reaches the error entry at level 1 with no text.
    support::ScriptedDialogs dialogs;
    std::vector<support::DatiEccezione> segnalati;
    support::ImpostaMostraEccezione([&](const support::DatiEccezione& d, support::IExceptSender*) { segnalati.push_back(d); });
    EXPECT_FALSE(ComprimiFiles(dir.file("Doc.pnt"), Lista({files[0], dir.file("Manca.cft")}), "", true, false));
    EXPECT_FALSE(EstraiFiles(dir.file("Manca.zip"), Lista({}), dir.path(), false));
    support::ImpostaMostraEccezione(nullptr);
    ASSERT_EQ(segnalati.size(), 2u);
    EXPECT_EQ(segnalati[0].funzione, "ComprimiFiles");
    EXPECT_EQ(segnalati[1].funzione, "EstraiFiles");
    for (const auto& d : segnalati) {
        EXPECT_EQ(d.livello, 1);
        EXPECT_EQ(d.testo, "");
        EXPECT_FALSE(d.messaggio.empty());
    }
    EXPECT_NE(segnalati[0].messaggio.find("Manca.cft"), std::string::npos) << segnalati[0].messaggio;
    EXPECT_TRUE(fs::exists(files[0]));
    EXPECT_FALSE(fs::exists(dir.file("Doc.pnt")));
}

// A failed unpacking leaves the listed files as they were (a file is replaced
// only by an entry extracted whole); a successful one removes a listed file
// that the archive did not hold.
TEST(ZipFiles, UnpackingReplacesOnlyWholeEntriesAndLeavesNoStaleFile)
{
    TempDir dir;
    const auto lavoro = Lista({dir.file("lavoro/Articoli.aft"), dir.file("lavoro/Cliente.cft")});
    ASSERT_TRUE(ComprimiFiles(dir.file("SoloCliente.pnt"), Lista({dir.write("src/Cliente.cft", "nuova testata")}),
                              "", false, false));

    dir.write("lavoro/Articoli.aft", "righe di prima");
    dir.write("lavoro/Cliente.cft", "testata di prima");
    {
        support::ScriptedDialogs dialogs;
        EXPECT_FALSE(EstraiFiles(dir.file("Manca.pnt"), lavoro, dir.file("lavoro"), true));
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, kCantUnzip);
        EXPECT_EQ(TempDir::read(lavoro[0]), "righe di prima");
        EXPECT_EQ(TempDir::read(lavoro[1]), "testata di prima");
    }
    {
        support::ScriptedDialogs dialogs;
        ASSERT_TRUE(EstraiFiles(dir.file("SoloCliente.pnt"), lavoro, dir.file("lavoro"), true));
        EXPECT_FALSE(fs::exists(lavoro[0]));
        EXPECT_EQ(TempDir::read(lavoro[1]), "nuova testata");
        EXPECT_TRUE(dialogs.calls.empty());
    }
}

// Names that differ only in case are one file: the entry "Cliente.cft"
// replaces the listed "CLIENTE.CFT", which is never deleted afterwards.
TEST(ZipFiles, UnpackingFindsListedFilesWhateverTheirCase)
{
    TempDir dir;
    ASSERT_TRUE(ComprimiFiles(dir.file("Doc.pnt"), Lista({dir.write("src/Cliente.cft", "nuova testata")}), "",
                              false, false));
    const std::string listed = dir.write("lavoro/CLIENTE.CFT", "testata di prima");
    dir.write("lavoro/articoli.aft", "righe di prima");
    ASSERT_TRUE(EstraiFiles(dir.file("Doc.pnt"), Lista({listed, dir.file("lavoro/Articoli.aft")}),
                            dir.file("lavoro"), false));
    EXPECT_EQ(TempDir::read(listed), "nuova testata");
    EXPECT_FALSE(fs::exists(dir.file("lavoro/Cliente.cft")));
    EXPECT_FALSE(fs::exists(dir.file("lavoro/articoli.aft")));
}
