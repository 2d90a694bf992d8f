// Colleagues' programs, real child processes on the same data folder, add,
// rename and delete companies while this program's main window is open on
// the sample company "Esempio". The company menu and "Elenco Aziende" list
// the companies as the table's file holds them when they open; the user is
// followed into the renamed company and told so, never moved into another
// company without a word; the wizard's "Fatto" refused in the renamed
// company stores the document there after the user's yes; leaving the
// program with nothing to save shows no error.
#include "data/DataModule.h"
#include "data/RinominaDitta.h"
#include "data/SupportDB.h"
#include "platform/db/Field.h"
#include "platform/widgets/Controls.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"

#include "Support/GestioneEccezioni.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

using documentstest::Pilota;

namespace {

const int Si = 6, No = 7;
const std::string Rinominata = "La ditta \"Esempio\" è stata rinominata \"Esempio Srl\" da un altro programma: ora è "
                               "aperta la ditta \"Esempio Srl\".";

// Runs the work in another program, to its end.
void Collega(const std::function<bool()>& lavoro)
{
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        const bool riuscito = lavoro();
        fermati();
        return riuscito;
    });
    ASSERT_TRUE(altro.Fermo());
    ASSERT_TRUE(altro.Prosegui());
}

// The company table of the other program as its file holds it, the cursor on
// the company of that name.
bool SuDitta(data::TDC& dc, const std::string& nome)
{
    dc.RicaricaTabella(dc.TabellaDitta, "Data", "Ditta");
    return data::LocalizzaRecord(dc.TabellaDitta, "DenominazioneBreve", nome);
}

// A colleague renames the company as the company window does: the rename
// prepared under the company's lock, the table saved, the rename concluded.
bool Rinomina(data::TDC& dc, const std::string& vecchio, const std::string& nuovo)
{
    data::RinominaDitta rinomina(dc.CartellaDatiDitta(false, "Data", vecchio), std::chrono::seconds(5));
    const std::string nuova = dc.CartellaDatiDitta(false, "Data", nuovo);
    if (!rinomina.Preso() || !rinomina.Prepara(nuova, nuovo).empty() || !SuDitta(dc, vecchio))
        return false;
    dc.TabellaDitta.Edit();
    dc.TabellaDitta.FieldByName("DenominazioneBreve")->SetAsString(nuovo);
    dc.TabellaDitta.Post();
    dc.SalvaTabella(dc.TabellaDitta, "Data", "Ditta", 1);
    rinomina.Concludi();
    return true;
}

bool Aggiungi(datatest::DataTree& t, const std::string& nome)
{
    SuDitta(*t.dc, nome);
    t.AggiungiDitta(nome);
    t.dc->SalvaTabella(t.dc->TabellaDitta, "Data", "Ditta", 1);
    return true;
}

bool Elimina(data::TDC& dc, const std::string& nome)
{
    if (!SuDitta(dc, nome))
        return false;
    dc.TabellaDitta.Delete();
    dc.SalvaTabella(dc.TabellaDitta, "Data", "Ditta", 1);
    return true;
}

std::vector<std::string> Righe(QWidget* elenco)
{
    std::vector<std::string> righe;
    const QAbstractItemModel* m = elenco->findChild<QAbstractItemView*>("Grid")->model();
    for (int r = 0; r < m->rowCount(); ++r)
        righe.push_back(m->index(r, 0).data().toString().toStdString());
    return righe;
}

// What the user read, but the question every company opened without print
// layouts of its own asks (the test's companies have none).
std::vector<std::string> Messaggi(const support::ScriptedDialogs& d)
{
    std::vector<std::string> testi;
    for (const auto& c : d.calls)
        if (c.text.rfind("Non sono stati trovati formati di stampa.", 0) != 0)
            testi.push_back(c.text);
    return testi;
}

struct TreColleghi : testsupport::FinestraPrincipaleAperta {
    std::vector<support::DatiEccezione> errori;

    TreColleghi()
    {
        support::ImpostaMostraEccezione(
            [this](const support::DatiEccezione& d, support::IExceptSender*) { errori.push_back(d); });
        dialoghi.calls.clear();
    }
    ~TreColleghi() { support::ImpostaMostraEccezione(nullptr); }

    std::string Azienda() const { return f->LblAzienda->text().toStdString(); }

    // "Ditta" on the tool bar, the script given for "Elenco Aziende".
    ::testing::AssertionResult ElencoAziende(const Pilota::Azione& azione)
    {
        Pilota pilota;
        pilota.Quando("FormDatiDitta", azione);
        QTest::mouseClick(f->BtnDitta, Qt::LeftButton);
        if (pilota.Finito())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << pilota.Mancante().toStdString();
    }

    // The company menu as the company panel opens it.
    std::vector<std::string> MenuAziende()
    {
        QTest::mouseClick(f->LblAzienda, Qt::LeftButton);
        std::vector<std::string> voci;
        for (const QAction* a : f->PopMenuAziende->actions())
            voci.push_back(a->text().toStdString());
        f->PopMenuAziende->hide();
        return voci;
    }
};

} // namespace

// A colleague adds "Carla": "Elenco Aziende" lists it when it opens, and the
// user stays in their company. Another renames "Esempio": opening the
// company menu tells the user and opens the renamed company, and the menu
// lists both companies under their names now. Leaving the program after
// one more rename, with no mailing date to save, shows no error.
TEST(AziendeDeiColleghi, IlMenuELElencoSeguonoLeAziendeDeiColleghi)
{
    TreColleghi a;
    ASSERT_EQ(a.Azienda(), "Esempio");
    Collega([&] { return Aggiungi(a.t, "Carla"); });

    std::vector<std::string> elencate;
    ASSERT_TRUE(a.ElencoAziende([&](QWidget* elenco) {
        elencate = Righe(elenco);
        QTest::keyClick(elenco, Qt::Key_Escape);
    }));
    EXPECT_EQ(elencate, (std::vector<std::string>{"Esempio", "Carla"}));
    EXPECT_EQ(a.Azienda(), "Esempio");
    EXPECT_EQ(Messaggi(a.dialoghi), std::vector<std::string>{});

    Collega([&] { return Rinomina(*a.t.dc, "Esempio", "Esempio Srl"); });
    EXPECT_EQ(a.MenuAziende(), (std::vector<std::string>{"Esempio Srl", "Carla"}));
    EXPECT_EQ(Messaggi(a.dialoghi), std::vector<std::string>{Rinominata});
    EXPECT_EQ(a.Azienda(), "Esempio Srl");

    // The menu opened again says nothing more.
    a.dialoghi.calls.clear();
    EXPECT_EQ(a.MenuAziende(), (std::vector<std::string>{"Esempio Srl", "Carla"}));
    EXPECT_EQ(Messaggi(a.dialoghi), std::vector<std::string>{});

    // Leaving in the old folder's company (the menu not opened since).
    Collega([&] { return Rinomina(*a.t.dc, "Esempio Srl", "Esempio Nuova"); });
    a.dialoghi.calls.clear();
    a.Chiudi();
    EXPECT_EQ(Messaggi(a.dialoghi), std::vector<std::string>{"Sicuri di voler uscire dal programma?"});
    for (const support::DatiEccezione& e : a.errori)
        ADD_FAILURE() << e.testo << " / " << e.messaggio;
}

// "Elenco Aziende" open while a colleague renames or deletes the company
// shown: the user's "Modifica" of it is refused, and closing the window
// never leaves the user in "Carla" without a word: the renamed company is
// opened and the user told; for a deleted one the user is asked.
TEST(AziendeDeiColleghi, ChiusoLElencoDopoUnaModificaRifiutataLUtenteSaDoveE)
{
    struct Caso {
        const char* nome;
        std::function<bool(data::TDC&)> collega;
        int risposta;
        std::vector<std::string> messaggi;
        std::string azienda;
    };
    const std::string eliminata = "La ditta \"Esempio\" è stata eliminata. Aprire la ditta \"Carla\"?\n\nCon \"No\" "
                                  "nessuna ditta resta aperta: sceglierne una dal menu delle aziende.";
    const Caso casi[] = {
        {"rinominata", [](data::TDC& dc) { return Rinomina(dc, "Esempio", "Esempio Srl"); }, 0, {Rinominata},
         "Esempio Srl"},
        {"eliminata, Sì", [](data::TDC& dc) { return Elimina(dc, "Esempio"); }, Si, {eliminata}, "Carla"},
        {"eliminata, No", [](data::TDC& dc) { return Elimina(dc, "Esempio"); }, No, {eliminata}, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        TreColleghi a;
        a.t.AggiungiDitta("Carla");
        a.t.dc->SalvaTabella(a.t.dc->TabellaDitta, "Data", "Ditta", 1);
        ASSERT_TRUE(data::LocalizzaRecord(a.t.dc->TabellaDitta, "DenominazioneBreve", "Esempio"));

        std::string rifiuto;
        ASSERT_TRUE(a.ElencoAziende([&](QWidget* elenco) {
            Collega([&] { return c.collega(*a.t.dc); });
            auto* denominazione = elenco->findChild<QLineEdit*>("EditS_Denominazione");
            ASSERT_EQ(elenco->findChild<QLineEdit*>("EditS_DenominazioneBreve")->text(), "Esempio");
            denominazione->setFocus();
            denominazione->selectAll();
            QTest::keyClicks(denominazione, "Esempio e figli");
            QTest::mouseClick(elenco->findChild<QPushButton*>("BtnAggiorna"), Qt::LeftButton);
            rifiuto = elenco->findChild<QLabel*>("LabelInfo")->text().toStdString();
            for (const std::string& m : Messaggi(a.dialoghi))
                rifiuto += m;
            a.dialoghi.calls.clear();
            if (c.risposta)
                a.dialoghi.Answer(c.risposta);
            QTest::keyClick(elenco, Qt::Key_Escape);
        }));
        EXPECT_NE(rifiuto, "") << "the Modifica is refused";
        EXPECT_EQ(Messaggi(a.dialoghi), c.messaggi);
        EXPECT_EQ(a.Azienda(), c.azienda);
        EXPECT_FALSE(data::LocalizzaRecord(a.t.dc->TabellaDitta, "DenominazioneBreve", "Esempio"));
    }
}

// A new invoice typed up to its lines; a colleague renames the company; "Fatto"
// tells the user and offers the renamed company: "No" keeps the lines open
// and "Chiudi e salva come modello" keeps them as a template, as the message
// says; "Sì" opens "Esempio Srl" and stores the invoice there, nothing in the
// old folder.
TEST(AziendeDeiColleghi, IlFattoRifiutatoSalvaNellaDittaRinominata)
{
    TreColleghi a;
    const std::string vecchia = a.t.Dati() + "Esempio/FT/", nuova = a.t.Dati() + "Esempio Srl/FT/";
    const auto documenti = [](const std::string& cartella) {
        std::vector<std::string> nomi;
        for (const auto& e : std::filesystem::directory_iterator(cartella))
            if (e.path().extension() == ".pnt")
                nomi.push_back(e.path().filename().string());
        std::sort(nomi.begin(), nomi.end());
        return nomi;
    };
    const std::vector<std::string> prima = documenti(vecchia);

    std::vector<std::string> conNo, modello, conSi;
    bool apertoDopoIlNo = false;
    Pilota pilota;
    pilota.Quando("FormInserimentoCliente", [](QWidget* p) {
        QTest::keyClicks(p->findChild<QComboBox*>("EditS_Denominazione")->lineEdit(), "Alfa Costruzioni S.p.A.");
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* p) {
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
    });
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* p) {
        QTest::keyClicks(p->findChild<QComboBox*>("EditS_Nome")->lineEdit(), "BV100");
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
        Collega([&] { return Rinomina(*a.t.dc, "Esempio", "Esempio Srl"); });
        a.dialoghi.calls.clear();
        a.dialoghi.Answer(No);
        QTest::mouseClick(p->findChild<QPushButton*>("BtnFatto"), Qt::LeftButton);
        conNo = Messaggi(a.dialoghi);
        apertoDopoIlNo = p->isVisible();
        // What the message says: kept as a template, the composition still open.
        a.dialoghi.calls.clear();
        a.dialoghi.Answer(No);
        p->findChild<QAction*>("PopupChiudiModello")->trigger();
        modello = Messaggi(a.dialoghi);
        a.dialoghi.calls.clear();
        a.dialoghi.Answer(Si);
        QTest::mouseClick(p->findChild<QPushButton*>("BtnFatto"), Qt::LeftButton);
        conSi = Messaggi(a.dialoghi);
    });
    pilota.Quando("FormNuovoModello", [](QWidget* m) {
        QTest::keyClicks(m->findChild<QLineEdit*>("EditNome"), "Da Esempio");
        QTest::mouseClick(m->findChild<QPushButton*>("BtnConferma"), Qt::LeftButton);
    });
    a.f->findChild<QAction*>("PopupNuovaFattura")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    const std::string domanda =
        "La ditta \"Esempio\" è stata rinominata \"Esempio Srl\" da un altro programma: il documento non è stato "
        "salvato, e quanto scritto è ancora nella composizione.\n\nAprire la ditta \"Esempio Srl\" e salvarvi il "
        "documento come nuovo documento?\n\nCon \"No\" la composizione resta aperta: \"Chiudi e salva come "
        "modello\" conserva quanto scritto come modello.";
    EXPECT_EQ(conNo, std::vector<std::string>{domanda});
    EXPECT_TRUE(apertoDopoIlNo);
    EXPECT_EQ(modello, std::vector<std::string>{domanda});
    EXPECT_TRUE(std::filesystem::exists(a.t.comune + "Templates/Da Esempio.pnt"));
    ASSERT_EQ(conSi.size(), 2u);
    EXPECT_EQ(conSi[0], domanda);
    const auto& testata = a.t.dc->TabellaClienteInFattura;
    const std::string numero = std::to_string(testata.FieldByName("Numero")->AsInteger());
    EXPECT_EQ(conSi[1], "Il documento è stato salvato nella ditta \"Esempio Srl\" con il numero " + numero + ".");
    EXPECT_EQ(a.Azienda(), "Esempio Srl");
    EXPECT_EQ(documenti(vecchia), prima) << "nothing stored where nobody looks";
    std::vector<std::string> aggiunti;
    const std::vector<std::string> nuovi = documenti(nuova);
    std::set_difference(nuovi.begin(), nuovi.end(), prima.begin(), prima.end(), std::back_inserter(aggiunti));
    ASSERT_EQ(aggiunti.size(), 1u);
    EXPECT_EQ(aggiunti[0].rfind("Doc" + numero + " - Alfa Costruzioni S.p.A.", 0), 0u) << aggiunti[0];
    for (const support::DatiEccezione& e : a.errori)
        ADD_FAILURE() << e.testo << " / " << e.messaggio;
}
