// The table search: words and conditions over a small table, then the window
// over a registry's grid, searching on both of its pages as a user does.
#include "services/RicercaInTabella.h"
#include "services/ui/FormRicercaInTabella.h"

#include "Support/ScriptedDialogs.h"
#include "components/TEventDBGrid.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "tests/helpers/QtApp.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace services;

namespace {

// An in-memory table of four active customers; two of them are in Milano and two names contain
// "Rossi", which the searches below rely on.
struct Clienti : memtable::TnuvMemTable {
    Clienti()
    {
        FieldDefs().Add("Denominazione", db::ftString, 64);
        FieldDefs().Add("Citta", db::ftString, 32);
        FieldDefs().Add("Fido", db::ftFloat);
        FieldDefs().Add("Attivo", db::ftBoolean);
        CreateTable();
        Open();
        // The record order is 0 Rossi Mario, 1 Bianchi Srl, 2 Verdi Giuseppe, 3 Tipografia Rossi;
        // the grid row checks count in this order.
        for (auto [nome, citta, fido] : {std::tuple{"Rossi Mario", "Torino", 100.0}, {"Bianchi Srl", "Milano", 0.0},
                                         {"Verdi Giuseppe", "Busseto", 50.5}, {"Tipografia Rossi", "Milano", 0.0}}) {
            Append();
            FieldByName("Denominazione")->SetAsString(nome);
            FieldByName("Citta")->SetAsString(citta);
            FieldByName("Fido")->SetAsFloat(fido);
            FieldByName("Attivo")->SetAsBoolean(true);
            Post();
        }
    }
    // The name of the current record, used to see where a search left the cursor.
    std::string Nome() { return FieldByName("Denominazione")->AsString(); }
};

} // namespace

TEST(RicercaInTabella, WordsAndMatching)
{
    // Runs of spaces split the words; leading and trailing spaces produce no empty words.
    EXPECT_EQ(ParoleRicerca("  rossi   mario "), (std::vector<std::string>{"rossi", "mario"}));
    EXPECT_TRUE(ParoleRicerca("   ").empty());
    EXPECT_TRUE(ParolaInTesto("Società Rossi", "SOCIETÀ", false)) << "accented letters change case too";
    // The third argument makes the match case-sensitive, so a different case no longer matches.
    EXPECT_FALSE(ParolaInTesto("Rossi", "rossi", true));
    const CondizioneRicerca c{"Citta", "mil tor", false, true};
    // The text is field=keys followed by one letter per flag: F for all-words false and T for
    // case-sensitive true. LeggiCondizione reads this text back into the same values.
    EXPECT_EQ(TestoCondizione(c), "Citta=mil torFT");
    const CondizioneRicerca letta = LeggiCondizione("Citta=mil torFT");
    EXPECT_EQ(letta.campo, "Citta");
    EXPECT_EQ(letta.chiavi, "mil tor");
    EXPECT_FALSE(letta.tutteLeParole);
    EXPECT_TRUE(letta.maiuscoleMinuscole);
}

TEST(RicercaInTabella, StandardSearchWalksFromTheCurrentRecord)
{
    Clienti t;
    TRicercaTabella r;
    r.Imposta(&t);
    // With the cursor on the last record, staying on Tipografia Rossi after the empty search shows
    // that nothing moved.
    t.Last();
    EXPECT_TRUE(r.CercaInTabella("", true, false, {})) << "no words: found, nothing moves";
    EXPECT_EQ(t.Nome(), "Tipografia Rossi");

    // The first search starts at the first record, the next from the one after.
    EXPECT_TRUE(r.CercaInTabella("rossi", true, false, {}));
    EXPECT_EQ(t.Nome(), "Rossi Mario");
    EXPECT_TRUE(r.CercaInTabella("rossi", true, false, {}));
    EXPECT_EQ(t.Nome(), "Tipografia Rossi");
    // After the last match the search answers false and does not wrap around; Riparti is needed to
    // start again from the first record.
    EXPECT_FALSE(r.CercaInTabella("rossi", true, false, {}));
    r.Riparti();
    EXPECT_TRUE(r.CercaInTabella("rossi", true, false, {}));
    EXPECT_EQ(t.Nome(), "Rossi Mario");

    // Only the second word occurs (in another case): enough with "at least one word".
    r.Riparti();
    // With all-words off, "Napoli" is found nowhere but "BUSSETO" matches Busseto regardless of
    // case; with all-words on, the missing "Napoli" makes the search fail.
    EXPECT_TRUE(r.CercaInTabella("Napoli BUSSETO", false, false, {}));
    EXPECT_EQ(t.Nome(), "Verdi Giuseppe");
    r.Riparti();
    EXPECT_FALSE(r.CercaInTabella("Napoli BUSSETO", true, false, {}));
    r.Riparti();
    EXPECT_FALSE(r.CercaInTabella("busseto", true, true, {})) << "case-sensitive";

    // A limited field list searches only those fields; booleans are never compared.
    r.Riparti();
    // Milano appears only in Citta, so a search limited to Denominazione finds nothing.
    EXPECT_FALSE(r.CercaInTabella("Milano", true, false, {"Denominazione"}));
    r.Riparti();
    EXPECT_FALSE(r.CercaInTabella("true", true, false, {}));
    r.Riparti();
    // Fido is compared as text: 50.5 contains "50", while 100 and 0 do not.
    EXPECT_TRUE(r.CercaInTabella("50", true, false, {}));
    EXPECT_EQ(t.Nome(), "Verdi Giuseppe");
}

TEST(RicercaInTabella, MultipleSearchNeedsEveryCondition)
{
    Clienti t;
    TRicercaTabella r;
    r.Imposta(&t);
    // Both conditions must hold on the same record, and only Tipografia Rossi is both in Milano
    // and named Rossi, so the second call finds nothing after it.
    const std::vector<CondizioneRicerca> condizioni{{"Citta", "milano", true, false}, {"Denominazione", "rossi", true, false}};
    EXPECT_TRUE(r.CercaInTabella(condizioni));
    EXPECT_EQ(t.Nome(), "Tipografia Rossi");
    EXPECT_FALSE(r.CercaInTabella(condizioni));
    r.Riparti();
    // An empty key on Citta holds for every record, so "verdi" alone decides.
    EXPECT_TRUE(r.CercaInTabella({{"Citta", "", true, false}, {"Denominazione", "verdi", true, false}}))
        << "an empty key always holds";
    EXPECT_EQ(t.Nome(), "Verdi Giuseppe");
}

TEST(FormRicercaInTabella, FindsRowsOnBothPagesAndTellsTheGrid)
{
    testsupport::EnsureWidgetApp();
    support::ScriptedDialogs dialoghi;
    Clienti t;
    db::TDataSource sorgente(&t);
    components::TEventDBGrid griglia;
    griglia.SetDataSource(&sorgente);
    griglia.show();

    // Istanza returns the window that is also kept in the global FormRicercaInTabella; deleting
    // the window resets that global to null.
    TFormRicercaInTabella* f = TFormRicercaInTabella::Istanza();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f, FormRicercaInTabella);
    std::vector<QAbstractItemView*> avvisi;
    // RigaTrovata carries the grid the match was found for; avvisi collects each emission.
    QObject::connect(f, &TFormRicercaInTabella::RigaTrovata, [&](QAbstractItemView* g) { avvisi.push_back(g); });
    f->RicercaInGriglia(&griglia);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Ricerca");
    // One entry for each of the table's four fields.
    ASSERT_EQ(f->ListaCampi->count(), 4);
    EXPECT_EQ(f->ListaCampi->item(1)->text(), QString("Citta"));

    // Standard page: the search limited to "Citta".
    f->ListaCampi->setCurrentRow(1);
    // Adding moves Citta from the available list to the search list, which leaves three fields
    // available.
    f->BtnAggiungiCampo->click();
    ASSERT_EQ(f->ListaCampiRicerca->count(), 1);
    EXPECT_EQ(f->ListaCampi->count(), 3);
    QTest::keyClicks(f->EditChiaviRicerca, "milano");
    f->BtnCercaProssimo->click();
    // The search starts at record 0, and the first record in Milano is Bianchi Srl, at row 1.
    EXPECT_EQ(t.Nome(), "Bianchi Srl");
    ASSERT_EQ(avvisi.size(), 1u);
    EXPECT_EQ(avvisi[0], &griglia);
    EXPECT_EQ(griglia.currentIndex().row(), 1) << "the grid follows the data set";
    f->BtnCercaProssimo->click();
    EXPECT_EQ(t.Nome(), "Tipografia Rossi");

    // After the last match: the restart question; Yes starts again at the first record.
    dialoghi.Answer(support::IDYES);
    // No Milano record follows Tipografia Rossi, so the restart question appears; the scripted Yes
    // only resets the start, and the next click finds Bianchi Srl again.
    f->BtnCercaProssimo->click();
    ASSERT_FALSE(dialoghi.calls.empty());
    EXPECT_EQ(dialoghi.calls.back().text,
              "Nessuna altro record risponde ai criteri specificati. Riprendere la ricerca dall'inizio?");
    f->BtnCercaProssimo->click();
    EXPECT_EQ(t.Nome(), "Bianchi Srl");

    // "Almeno una parola" unticks "Tutte le parole".
    f->CheckAlmenoUnaParola->click();
    EXPECT_FALSE(f->CheckTutteLeParole->isChecked());

    // Multiple page: panel 2 enabled without a field stops the search with the message.
    f->Pagine->setCurrentIndex(1);
    // Panel 1 starts enabled and panel 2 disabled.
    auto& p1 = f->Pannelli[0];
    auto& p2 = f->Pannelli[1];
    EXPECT_TRUE(p1.EditCampo->isEnabled());
    EXPECT_FALSE(p2.EditCampo->isEnabled());
    p2.BtnAbilitaRicerca->click();
    EXPECT_EQ(p2.BtnAbilitaRicerca->text(), "Abilitata");
    EXPECT_TRUE(p2.EditCampo->isEnabled());
    p1.EditCampo->setCurrentIndex(p1.EditCampo->findText("Citta"));
    EXPECT_TRUE(p1.EditChiaveStr->isVisibleTo(f));
    p1.EditChiaveStr->setText("milano");
    f->BtnCercaProssimo->click();
    EXPECT_EQ(f->LabelInfo->text(), "Selezionare un campo o disabilitare il pannello di ricerca.");
    EXPECT_EQ(t.Nome(), "Bianchi Srl") << "nothing moved";

    p2.EditCampo->setCurrentIndex(p2.EditCampo->findText("Denominazione"));
    p2.EditChiaveStr->setText("rossi");
    // Panel 2 now names a field, so both conditions apply and the search goes on from Bianchi Srl
    // to Tipografia Rossi.
    f->BtnCercaProssimo->click();
    EXPECT_EQ(t.Nome(), "Tipografia Rossi");

    // A float field takes the calculator editor.
    p2.EditCampo->setCurrentIndex(p2.EditCampo->findText("Fido"));
    // The key editor shown follows the type of the chosen field: text, float or boolean.
    EXPECT_TRUE(p2.EditChiaveFloat->isVisibleTo(f));
    EXPECT_FALSE(p2.EditChiaveStr->isVisibleTo(f));
    p2.EditCampo->setCurrentIndex(p2.EditCampo->findText("Attivo"));
    EXPECT_TRUE(p2.EditChiaveBool->isVisibleTo(f));

    f->BtnConferma->click();
    EXPECT_FALSE(f->isVisible());
    // Deleting the window is also what clears the global pointer checked below.
    delete f;
    EXPECT_EQ(FormRicercaInTabella, nullptr);
}
