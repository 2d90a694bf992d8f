// A sample window from start to end: translated from a language file, bound to
// a row of a memory table, written back, saved by key, and placed again where
// it was after a restart.
#include "data/ui/CampiControlli.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Configurazione.h"
#include "Support/Lingua.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/PosizioneForm.h"
#include "Support/ui/Traduzione.h"
#include "memtable/TnuvMemTable.h"
#include "tests/Support/ui/FinestraProva.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace support;

namespace {

// Two rows, each giving a name, a type code and a list index.
struct Tipi : memtable::TnuvMemTable {
    Tipi()
    {
        FieldDefs().Add("Nome", db::ftString, 30);
        FieldDefs().Add("Tipo", db::ftString, 2);
        FieldDefs().Add("Lista", db::ftSmallint);
        CreateTable();
        Open();
        for (auto [nome, tipo, lista] : {std::tuple{"Primo", "A", 0}, std::tuple{"Secondo", "B", 1}}) {
            Append();
            FieldByName("Nome")->SetAsString(nome);
            FieldByName("Tipo")->SetAsString(tipo);
            FieldByName("Lista")->SetAsInteger(lista);
            Post();
        }
    }
    std::string Testo(const char* campo) { return FieldByName(campo)->AsString(); }
};

} // namespace

TEST(FinestraCampione, TranslatedBoundWrittenBackAndPlacedAgain)
{
    testsupport::EnsureWidgetApp();
    testsupport::TempDir dir;
    ScriptedDialogs dialogs;
    // ImpostaLingua later reads the language file from this folder.
    ImpostaCartellaLingue(dir.path() + "Langs");
    std::filesystem::create_directories(dir.file("Langs"));
    std::filesystem::copy_file(testsupport::CartellaFixture() + "ui/Deutsch.lng", dir.file("Langs/Deutsch.lng"));
    // The configuration is in INI mode under the temporary folder and outlives both windows, so
    // the position saved for the first window is found by the second.
    TConfigurazione utente(dir.path() + "Utente/", "Pennaverde3", TConfigurazione::ModalitaIni, dir.path());
    Tipi tabella;
    const QRect posto(60, 40, 500, 640);
    {
        // The first window is destroyed at the end of this scope, before the second one is built.
        testsupport::FinestraProva f;
        TFormPlacement placement(&f);
        // The placement is tied to the user configuration before the window is shown, so the
        // geometry set below is the one restored after reopening.
        ImpostaPosizioneForm(utente, placement, &f);
        // Translation fills the items of the Tipo combo from the language file.
        ImpostaLingua(&f, "Deutsch");
        ASSERT_EQ(f.EditKS_Tipo->count(), 2) << "the items come from the language file";

        // The last row is Secondo with type B and list 1, which the translated list shows as Zwei.
        tabella.Last();
        data::CampiInControlli(tabella, &f);
        EXPECT_EQ(f.EditS_Nome->text(), "Secondo");
        EXPECT_EQ(f.EditKS_Tipo->currentText(), "B - Beta");
        EXPECT_EQ(f.EditI_Lista->currentText(), "Zwei");

        f.EditS_Nome->setText("Secondo rivisto");
        f.EditKS_Tipo->setCurrentIndex(0);
        EXPECT_TRUE(data::ModificaDaControlli(tabella, &f, f.LblNome));
        EXPECT_EQ(tabella.Testo("Nome"), "Secondo rivisto");
        EXPECT_EQ(tabella.Testo("Tipo"), "A");

        // Saved by key: an existing name edits its row, a new one appends.
        f.EditS_Nome->setText("Primo");
        f.EditI_Lista->setCurrentIndex(1);
        // Primo already exists under the Nome key, so that row is edited: the count stays 2 and
        // Lista becomes 1.
        EXPECT_TRUE(data::SalvaDaControlli(tabella, &f, f.LblNome, "Nome", "Primo"));
        EXPECT_EQ(tabella.RecordCount(), 2);
        EXPECT_EQ(tabella.FieldByName("Lista")->AsInteger(), 1);
        f.EditS_Nome->setText("Terzo");
        // No row is named Terzo, so a row is appended and the count becomes 3.
        EXPECT_TRUE(data::SalvaDaControlli(tabella, &f, f.LblNome, "Nome", "Terzo"));
        EXPECT_EQ(tabella.RecordCount(), 3);

        f.show();
        f.setGeometry(posto);
        f.close();
    }
    testsupport::FinestraProva riaperta;
    TFormPlacement placement(&riaperta);
    ImpostaPosizioneForm(utente, placement, &riaperta);
    riaperta.show();
    EXPECT_EQ(riaperta.geometry(), posto);
    // Nothing in the whole flow opened a dialog.
    EXPECT_TRUE(dialogs.calls.empty());
    // The language and the folder are reset so that later tests do not inherit them.
    LiberaLingua();
    ImpostaCartellaLingue("");
}
