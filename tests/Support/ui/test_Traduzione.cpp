// Window translation from a language file and the dump of a window's texts.
#include "Support/ui/Traduzione.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Lingua.h"
#include "Support/ScriptedDialogs.h"
#include "tests/Support/ui/FinestraProva.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace support;

namespace {

// Each test gets a fresh temporary folder whose Langs folder holds a copy of the German fixture,
// with the language folder pointed there. TearDown frees the loaded language and clears the
// folder, so no test inherits another's language.
struct Traduzione : ::testing::Test {
    testsupport::TempDir dir;
    // Collects the message boxes the code under test shows; the tests read them through calls.
    ScriptedDialogs dialogs;
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        ImpostaCartellaLingue(dir.path() + "Langs");
        std::filesystem::create_directories(dir.file("Langs"));
        std::filesystem::copy_file(testsupport::CartellaFixture() + "ui/Deutsch.lng", dir.file("Langs/Deutsch.lng"));
    }
    void TearDown() override
    {
        LiberaLingua();
        ImpostaCartellaLingue("");
    }
    // Item texts in combo order, for comparing whole lists.
    static QStringList Voci(const QComboBox* c)
    {
        QStringList v;
        for (int i = 0; i < c->count(); ++i) v << c->itemText(i);
        return v;
    }
};

} // namespace

TEST_F(Traduzione, ALanguageFileTranslatesTheWindowAndTheMessages)
{
    testsupport::FinestraProva f;
    // Loading the language also translates the given window, and a file that is found shows no
    // box.
    ImpostaLingua(&f, "Deutsch");
    EXPECT_EQ(LinguaCorrente(), "Deutsch");
    EXPECT_EQ(TraduciMessaggio("MsgErr.InUse", ""), "Programm läuft bereits");
    EXPECT_TRUE(dialogs.calls.empty());

    EXPECT_EQ(f.windowTitle(), "Probefenster");
    EXPECT_EQ(f.toolTip(), "Fensterhinweis");
    // In the language file a section sign separates the lines of a caption, as the dump below
    // shows.
    EXPECT_EQ(f.LblNome->text(), "Erste Zeile\nZweite Zeile") << "a trailing section sign adds no line";
    EXPECT_EQ(f.LblNome->toolTip(), "Der Name");
    EXPECT_EQ(f.BtnConferma->text(), "Bestätigen");
    EXPECT_EQ(f.BtnConferma->toolTip(), "Speichert");
    EXPECT_EQ(f.EditS_Nome->text(), "Mustermann");
    EXPECT_EQ(Voci(f.EditKS_Tipo), QStringList({"A - Alpha", "B - Beta"}));
    EXPECT_EQ(Voci(f.EditI_Lista), QStringList({"Eins", "Zwei"})) << "the last item needs no section sign";
    EXPECT_EQ(f.GrpDati->title(), "Daten");
    EXPECT_EQ(f.PnlStato->Caption(), "Bereit");
    EXPECT_EQ(f.ChkAttivo->text(), "Aktiv");
    EXPECT_EQ(f.MnuEsci->text(), "Beenden");
    EXPECT_EQ(f.ListaRighe->headerItem()->text(0), "Code");
    EXPECT_EQ(f.ListaRighe->headerItem()->text(1), "Descrizione") << "a missing column keeps its caption";
    EXPECT_EQ(f.ListaRighe->headerItem()->text(2), "Preis");
    // The masked edit is not one of the translated kinds, so it keeps its empty text.
    EXPECT_EQ(f.EditFlat->text(), "") << "a masked edit is no TEdit";
}

TEST_F(Traduzione, AMissingLanguageUsesEnglishMessagesAndKeepsTheWindow)
{
    // The only English text is this one message, in a file with CRLF line ends.
    dir.write("Langs/English.lng", "*MsgErr.InUse=Already running\r\n");
    testsupport::FinestraProva f;
    // With the requested file missing, one box captioned "Error!" appears, messages come from
    // English and the window keeps its Italian texts.
    ImpostaLingua(&f, "Klingon");
    EXPECT_EQ(TraduciMessaggio("MsgErr.InUse", ""), "Already running");
    EXPECT_EQ(f.windowTitle(), "Finestra di prova");
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].caption, "Error!");

    std::filesystem::remove(dir.file("Langs/English.lng"));
    ImpostaLingua(&f, "Klingon");
    // Three in all: the one from before plus one box for each missing file.
    EXPECT_EQ(dialogs.calls.size(), 3u) << "both files missing: two boxes";
}

TEST_F(Traduzione, TranslatingAgainOverwritesOnlyWhatTheNewFileNames)
{
    testsupport::FinestraProva f;
    ImpostaLingua(&f, "Deutsch");
    rtl::TStringList righe;
    // Only this key is given, so every other text keeps the German from the first translation.
    righe.Add("FormProva.BtnConferma.Caption=Confirm");
    ApplicaTraduzione(&f, righe);
    EXPECT_EQ(f.BtnConferma->text(), "Confirm");
    EXPECT_EQ(f.GrpDati->title(), "Daten");
}

TEST_F(Traduzione, TheDumpReadsBackIntoTheSameTexts)
{
    testsupport::FinestraProva originale;
    ImpostaLingua(&originale, "Deutsch");
    rtl::TStringList righe;
    EstraiTestiComponenti(&originale, righe);
    // If the key is absent, v keeps its starting value, so "<missing>" marks keys the dump did not
    // write.
    const auto Valore = [&](const std::string& chiave) {
        std::string v = "<missing>";
        CercaValoreChiave(righe, chiave, v);
        return v;
    };
    // The dump writes each line followed by a section sign, the reverse of how the caption was
    // read.
    EXPECT_EQ(Valore("FormProva.LblNome.Caption"), "Erste Zeile\u00A7Zweite Zeile\u00A7");
    EXPECT_EQ(Valore("FormProva.EditKS_Tipo.Items"), "A - Alpha\u00A7B - Beta\u00A7");
    EXPECT_EQ(Valore("FormProva.EditKS_Tipo.Text"), "X - Vecchio");
    EXPECT_EQ(Valore("FormProva.ListaRighe.Col_1.Caption"), "Descrizione");
    // The window's own texts are keyed by its name twice, as form and as component.
    EXPECT_EQ(Valore("FormProva.FormProva.Caption"), "Probefenster");
    EXPECT_EQ(Valore("FormProva.EditFlat.Caption"), "<missing>");
    EXPECT_EQ(Valore("FormProva.PnlStato.Hint"), "<missing>") << "empty values are not written";

    // The Dump/Nuova folders do not exist yet, so saving must create them.
    const std::string file = dir.file("Dump/Nuova/Prova.lng");
    SalvaTestiComponenti(&originale, file);
    // The saved file uses CRLF line ends, like the language files.
    EXPECT_NE(testsupport::TempDir::read(file).find("\r\n"), std::string::npos);
    testsupport::FinestraProva copia;
    // A fresh window translated from the dump must end up with the same texts as the original.
    EXPECT_TRUE(TraduciComponenti(&copia, file));
    EXPECT_EQ(copia.LblNome->text(), originale.LblNome->text());
    EXPECT_EQ(copia.windowTitle(), originale.windowTitle());
    EXPECT_EQ(Voci(copia.EditI_Lista), Voci(originale.EditI_Lista));
}
