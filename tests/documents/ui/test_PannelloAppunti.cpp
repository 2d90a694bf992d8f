// The notes panel of the main window offscreen, driven with keys and clicks:
// shown and hidden from the menu and its close button, a note typed, added,
// changed and deleted and read back from its file, a text outside
// Windows-1252 refused, the reminder pop-up of a double click and of an alarm
// (once, and only with the alarm notice on), sorting and deleting notes.
// "Modifica" and "-" act on the note the boxes show after adds, sorts, saves
// and refusals. With a colleague's program at work on the same notes, a
// refused save never lets "Modifica" or "-" act on another note, and a note
// the colleague renamed is refused with its new title.
#include "documents/ui/AnteprimaFattura.h"
#include "documents/ui/PannelloAppunti.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "components/TAHListBox.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "data/DittaInUso.h"
#include "documents/FormatiStampa.h"
#include "services/AziendaEsempio.h"
#include "services/ui/FormPromemoria.h"
#include "tests/data/DataTree.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/QtApp.h"

#include "Support/Configurazioni.h"
#include "Support/Configurazione.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <map>

using documents::TFormAnteprimaFattura;
using documents::TPannelloAppunti;

namespace {

const int Si = 6;

struct Avvio {
    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;

    Avvio()
    {
        testsupport::EnsureWidgetApp();
        support::ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", documents::CartellaFormatiPredefiniti(), false);
        services::InstallaAziendaEsempio(*t.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        t.dc->TabellaDitta.First();
    }
    ~Avvio() { support::ImpostaCartellaImmagini(""); }

    static void Mostra(TFormAnteprimaFattura& f)
    {
        f.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The titles stored in the notes file, in file order.
    std::vector<std::string> SuDisco()
    {
        auto& tabella = t.dc->TabellaAppunti;
        t.dc->RicaricaTabella(tabella, "Data", "Appunti");
        std::vector<std::string> titoli;
        for (tabella.First(); !tabella.Eof(); tabella.Next())
            titoli.push_back(tabella.FieldByName("Appunto")->AsString());
        return titoli;
    }

    bool Detto(const std::string& testo) const
    {
        for (const auto& c : dialoghi.calls)
            if (c.text.find(testo) != std::string::npos)
                return true;
        return false;
    }
};

std::vector<std::string> Righe(const TPannelloAppunti& p)
{
    std::vector<std::string> righe;
    for (int i = 0; i < p.ElencoAppunti->count(); ++i)
        righe.push_back(p.ElencoAppunti->item(i)->text().toStdString());
    return righe;
}

void ClicRiga(TPannelloAppunti& p, const std::string& titolo, bool doppio = false)
{
    const auto trovate = p.ElencoAppunti->findItems(QString::fromStdString(titolo), Qt::MatchExactly);
    ASSERT_FALSE(trovate.isEmpty()) << titolo;
    const QPoint centro = p.ElencoAppunti->visualItemRect(trovate.front()).center();
    QTest::mouseClick(p.ElencoAppunti->viewport(), Qt::LeftButton, {}, centro);
    if (doppio)
        QTest::mouseDClick(p.ElencoAppunti->viewport(), Qt::LeftButton, {}, centro);
}

// Types a text of any characters, one key event each (QTest's key names are ASCII).
void Digita(QWidget* campo, const QString& testo)
{
    for (const QChar c : testo) {
        QKeyEvent premuto(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(campo, &premuto);
        QKeyEvent rilasciato(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(campo, &rilasciato);
    }
}

void Scrivi(QLineEdit* campo, const QString& testo)
{
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    campo->setCursorPosition(0);
    QTest::keyClicks(campo, testo);
}

} // namespace

TEST(PannelloAppunti, NoteTypedAddedChangedDeletedAndSaved)
{
    Avvio a;
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    TPannelloAppunti& p = *f.PannelloAppunti;
    ASSERT_TRUE(p.isVisible());
    EXPECT_EQ(p.TitoloAppunti->text(), " Appunti e note");
    EXPECT_EQ(Righe(p).size(), 3u) << "the sample company's notes";
    EXPECT_EQ(p.EditI_Priorita->currentIndex(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{p.EditS_DataScadenza, p.EditS_OraScadenza, p.EditS_Preavviso,
                                                      p.BtnScegliData})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // "Appunti e note" and the close button hide and show the panel.
    QAction* menu = f.findChild<QAction*>("PopAppuntiNote");
    ASSERT_TRUE(menu && menu->isEnabled());
    menu->trigger();
    EXPECT_TRUE(p.isHidden());
    menu->trigger();
    EXPECT_TRUE(p.isVisible());
    QTest::mouseClick(p.BtnChiudiNote, Qt::LeftButton);
    EXPECT_TRUE(p.isHidden());
    menu->trigger();
    ASSERT_TRUE(p.isVisible());

    // An empty title adds nothing.
    QTest::mouseClick(p.BtnAggiungiAppunto, Qt::LeftButton);
    EXPECT_EQ(Righe(p).size(), 3u);

    // A title with a character the file cannot hold: it is refused as typed.
    Digita(p.EditS_Appunto, QString::fromUtf8("Ritirare bozze \xe2\x9c\x93"));
    EXPECT_EQ(p.EditS_Appunto->text(), "Ritirare bozze ");
    Scrivi(p.EditS_Appunto, "Ritirare bozze");
    QTest::keyClicks(p.EditS_MemoAppunto, "Dalla legatoria");
    QTest::keyClick(p.EditI_Priorita, Qt::Key_Down);
    QTest::keyClick(p.EditI_Priorita, Qt::Key_Down);
    EXPECT_EQ(p.EditI_Priorita->currentIndex(), 2);
    QTest::keyClick(p.EditB_Allarme, Qt::Key_Space);
    EXPECT_TRUE(p.EditS_DataScadenza->isEnabled());
    EXPECT_TRUE(p.BtnScegliData->isEnabled());
    // The date from the date picker.
    documentstest::Pilota pilota;
    pilota.Quando("FormSelezioneData", [](QWidget* w) {
        w->findChild<QCalendarWidget*>("GrigliaCalendario")->setSelectedDate(QDate(2030, 5, 20));
        QTest::mouseClick(w->findChild<QPushButton*>("BtnConferma"), Qt::LeftButton);
    });
    QTest::mouseClick(p.BtnScegliData, Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(p.EditS_DataScadenza->text(), "20/05/2030");
    p.EditS_OraScadenza->setFocus();
    p.EditS_OraScadenza->setCursorPosition(0);
    QTest::keyClicks(p.EditS_OraScadenza, "1130");
    p.EditS_Preavviso->setCursorPosition(0);
    QTest::keyClicks(p.EditS_Preavviso, "0115");
    EXPECT_EQ(p.EditS_OraScadenza->text(), "11:30");
    QTest::mouseClick(p.BtnAggiungiAppunto, Qt::LeftButton);
    ASSERT_EQ(Righe(p).size(), 4u);
    EXPECT_EQ(Righe(p).back(), "Ritirare bozze");
    std::vector<std::string> disco = a.SuDisco();
    ASSERT_EQ(disco.size(), 4u);
    auto& tabella = a.t.dc->TabellaAppunti;
    ASSERT_TRUE(tabella.Locate("Appunto", db::Variant(std::string("Ritirare bozze")), {}));
    EXPECT_EQ(tabella.FieldByName("MemoAppunto")->AsString(), "Dalla legatoria");
    EXPECT_EQ(tabella.FieldByName("Priorita")->AsInteger(), 2);
    EXPECT_EQ(tabella.FieldByName("DataScadenza")->AsString(), "20/05/2030");
    EXPECT_EQ(tabella.FieldByName("OraScadenza")->AsString(), "11:30:00");
    EXPECT_EQ(tabella.FieldByName("OrePreavviso")->AsInteger(), 1);
    EXPECT_EQ(tabella.FieldByName("MinutiPreavviso")->AsInteger(), 15);
    EXPECT_TRUE(tabella.FieldByName("Allarme")->AsBoolean());
    f.AggiornaElencoAppunti();

    // A text the file cannot hold is refused with its reason; nothing is stored
    // and the boxes keep what was typed.
    ClicRiga(p, "Ordinare carta patinata 350 g");
    EXPECT_EQ(p.EditS_Appunto->text(), "Ordinare carta patinata 350 g");
    EXPECT_EQ(p.EditS_MemoAppunto->toPlainText(), "Scorte sotto le 20 risme.");
    EXPECT_EQ(p.EditI_Priorita->currentIndex(), 1);
    EXPECT_EQ(p.EditS_DataScadenza->text(), "20/06/2025");
    EXPECT_FALSE(p.EditB_Allarme->isChecked());
    p.EditS_MemoAppunto->setPlainText(QString::fromUtf8("Carta \xe6\x97\xa5\xe6\x9c\xac"));
    QTest::mouseClick(p.BtnModificaAppunto, Qt::LeftButton);
    EXPECT_TRUE(a.Detto("Windows-1252"));
    EXPECT_TRUE(a.Detto("MemoAppunto"));
    EXPECT_EQ(p.EditS_MemoAppunto->toPlainText(), QString::fromUtf8("Carta \xe6\x97\xa5\xe6\x9c\xac"));
    EXPECT_EQ(a.SuDisco(), disco);
    f.AggiornaElencoAppunti();

    // Changing the note selected.
    ClicRiga(p, "Ordinare carta patinata 350 g");
    Scrivi(p.EditS_Appunto, "Ordinare carta patinata 300 g");
    p.EditS_MemoAppunto->setPlainText("Scorte finite.");
    QTest::mouseClick(p.BtnModificaAppunto, Qt::LeftButton);
    disco = a.SuDisco();
    EXPECT_EQ(std::count(disco.begin(), disco.end(), "Ordinare carta patinata 300 g"), 1);
    EXPECT_EQ(std::count(disco.begin(), disco.end(), "Ordinare carta patinata 350 g"), 0);
    EXPECT_EQ(disco.size(), 4u);
    f.AggiornaElencoAppunti();
    EXPECT_EQ(Righe(p).size(), 4u);

    // Deleting the note selected.
    ClicRiga(p, "Ritirare bozze");
    QTest::mouseClick(p.BtnEliminaAppunto, Qt::LeftButton);
    disco = a.SuDisco();
    EXPECT_EQ(disco.size(), 3u);
    EXPECT_EQ(std::count(disco.begin(), disco.end(), "Ritirare bozze"), 0);
    f.AggiornaElencoAppunti();
    EXPECT_EQ(Righe(p).size(), 3u);

    // The sort menu: by title.
    p.PopupOrdinaAppunti->findChild<QAction*>("PopDescrizione")->trigger();
    EXPECT_EQ(Righe(p).front(), "Ordinare carta patinata 300 g");
    p.PopupOrdinaAppunti->findChild<QAction*>("PopImportanza")->trigger();
    EXPECT_EQ(Righe(p).front(), "Preventivo catalogo Libreria Ferrari");

    // Deleting the notes older than a day chosen in the date picker, then all.
    pilota.Quando("FormSelezioneData", [](QWidget* w) {
        w->findChild<QCalendarWidget*>("GrigliaCalendario")->setSelectedDate(QDate(2025, 6, 25));
        QTest::mouseClick(w->findChild<QPushButton*>("BtnConferma"), Qt::LeftButton);
    });
    a.dialoghi.Answer(Si);
    p.PopupSvuotaAppunti->findChild<QAction*>("PopEliminaVecchi")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_TRUE(a.Detto("Sicuri di voler eliminare tutti gli appunti precedenti il 25/06/2025?"));
    // The note changed without an alarm is due today, and stays.
    const std::vector<std::string> restanti = {"Preventivo catalogo Libreria Ferrari", "Ordinare carta patinata 300 g"};
    EXPECT_EQ(Righe(p), restanti);
    EXPECT_EQ(a.SuDisco(), restanti);
    a.dialoghi.Answer(Si);
    p.PopupSvuotaAppunti->findChild<QAction*>("PopEliminaTutti")->trigger();
    EXPECT_TRUE(Righe(p).empty());
    EXPECT_TRUE(a.SuDisco().empty());
    a.dialoghi.Answer(Si);
    f.close();
}

TEST(PannelloAppunti, ReminderOfDoubleClickAndOfAlarm)
{
    Avvio a;
    const rtl::TDateTime adesso = rtl::Now();
    if (rtl::TimeOf(adesso) > rtl::EncodeTime(23, 58, 0, 0))
        GTEST_SKIP() << "a note due today needs a minute still to come";
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    TPannelloAppunti& p = *f.PannelloAppunti;

    // A double click shows the note in the reminder pop-up.
    documentstest::Pilota pilota;
    QString titolo, testo, giorno;
    pilota.Quando("FormPromemoria", [&](QWidget* w) {
        auto* finestra = static_cast<services::TFormPromemoria*>(w);
        titolo = finestra->LabelTitolo->text();
        testo = finestra->Testo->toPlainText();
        giorno = finestra->LabelGiorno->text();
        EXPECT_TRUE(finestra->ImmagineRosso->isVisibleTo(finestra));
        EXPECT_FALSE(finestra->ImmagineVerde->isVisibleTo(finestra));
        QTest::mouseClick(finestra->BtnOk, Qt::LeftButton);
    });
    ClicRiga(p, "Sollecitare pagamento Alfa Costruzioni", true);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(titolo, "Sollecitare pagamento Alfa Costruzioni");
    EXPECT_EQ(testo, "Fattura di marzo ancora aperta: telefonare all'amministrazione.");
    EXPECT_EQ(giorno, "15/06/2025");

    // A note due today at 23:59 with a warning of 23 hours 59 minutes: the
    // warning's time is past, so it fires at the alarm's next step, once.
    const std::string oggi = rtl::DateToStr(adesso, rtl::FormatSettings::Italian());
    Scrivi(p.EditS_Appunto, "Chiusura cassa");
    p.EditS_MemoAppunto->setPlainText("Versare gli incassi");
    QTest::keyClick(p.EditB_Allarme, Qt::Key_Space);
    p.EditS_DataScadenza->setText(QString::fromStdString(oggi));
    p.EditS_OraScadenza->setText("23:59");
    p.EditS_Preavviso->setText("23:59");
    QTest::mouseClick(p.BtnAggiungiAppunto, Qt::LeftButton);
    const auto& allarmi = p.Appunti().Allarmi();
    ASSERT_EQ(allarmi.size(), 2u);
    const auto passo = [&] {
        for (const auto& allarme : allarmi)
            allarme->Allarme->Passo();
    };

    // With the alarm notice off the alarm shows nothing.
    passo();
    EXPECT_TRUE(pilota.Finito());
    EXPECT_FALSE(allarmi[1]->Allarme->Active());

    // With it on, a note whose warning is past pops up once.
    support::ConfigurazioneUtente()->WriteBool("Interfaccia", "AvvisoAllarmi", true);
    f.LeggiImpostazioni();
    Scrivi(p.EditS_Appunto, "Chiusura magazzino");
    QTest::mouseClick(p.BtnAggiungiAppunto, Qt::LeftButton);
    ASSERT_EQ(allarmi.size(), 4u);
    int volte = 0;
    pilota.Quando("FormPromemoria", [&](QWidget* w) {
        ++volte;
        testo = static_cast<services::TFormPromemoria*>(w)->Testo->toPlainText();
        QTest::mouseClick(static_cast<services::TFormPromemoria*>(w)->BtnOk, Qt::LeftButton);
    });
    passo();
    passo();
    f.AggiornaElencoAppunti();
    passo();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(volte, 1);
    EXPECT_EQ(testo, "Chiusura magazzino - Versare gli incassi");
    a.dialoghi.Answer(Si);
    f.close();
}

// After another program restored a backup over the data, every change of the
// notes is refused with the reason the registries give, the note typed stays
// in the boxes and nothing is written; "Esci" says why a mailing date
// recorded meanwhile was not saved.
TEST(PannelloAppunti, DopoUnRipristinoAltruiIlRifiutoDiceIlMotivo)
{
    Avvio a;
    std::vector<support::DatiEccezione> rapporti;
    support::ImpostaMostraEccezione(
        [&](const support::DatiEccezione& d, support::IExceptSender*) { rapporti.push_back(d); });
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    TPannelloAppunti& p = *f.PannelloAppunti;
    const std::vector<std::string> prima = Righe(p);
    // The restore gives each folder it replaced a new identity in its lock file.
    for (const bool condivisa : {false, true})
        std::ofstream(a.t.dc->CartellaTabelle(condivisa, "Data") + os::BloccoCartella::NomeFile,
                      std::ios::binary | std::ios::trunc)
            << "0123456789abcdef0123456789abcdef";
    const std::string sostituita =
        data::TestoDittaSostituita(a.t.dc->TabellaDitta.FieldByName("DenominazioneBreve")->AsString());

    const std::string nonSalvato = "L'appunto non è stato salvato: quanto scritto è ancora nei campi.";
    struct Caso {
        QWidget* pulsante;
        bool selezionato; // the first note clicked first
        const char* titolo; // typed, or null
        std::string esito;
    };
    const Caso casi[] = {
        {p.BtnAggiungiAppunto, false, "Chiamare il tipografo", nonSalvato},
        {p.BtnModificaAppunto, true, "Chiamare il tipografo", nonSalvato},
        {p.BtnEliminaAppunto, true, nullptr, "La modifica degli appunti non è stata salvata."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.pulsante->objectName().toStdString());
        a.dialoghi.calls.clear();
        rapporti.clear();
        if (c.selezionato)
            ClicRiga(p, prima.front());
        if (c.titolo) {
            Scrivi(p.EditS_Appunto, c.titolo);
        }
        QTest::mouseClick(c.pulsante, Qt::LeftButton);
        ASSERT_EQ(a.dialoghi.calls.size(), 1u);
        EXPECT_EQ(a.dialoghi.calls.front().text, sostituita + "\n\n" + c.esito);
        EXPECT_TRUE(rapporti.empty()) << rapporti.front().funzione << ": " << rapporti.front().messaggio;
        if (c.titolo) {
            EXPECT_EQ(p.EditS_Appunto->text(), c.titolo);
        }
    }
    // Nothing reached the restored data.
    a.dialoghi.calls.clear();
    rapporti.clear();
    EXPECT_EQ(a.SuDisco(), prima);

    // "Esci" with a mailing date recorded meanwhile: it is not saved, and
    // the user reads why.
    auto& invii = a.t.dc->TabellaAltroFatture;
    invii.Append();
    invii.FieldByName("Tipologia")->SetAsString("FT");
    invii.FieldByName("Fattura")->SetAsInteger(1);
    invii.FieldByName("Anno")->SetAsInteger(2025);
    invii.FieldByName("DataInvioMail")->SetAsDateTime(45000);
    invii.Post();
    a.dialoghi.Answer(Si);
    f.findChild<QAction*>("PopEsci")->trigger();
    ASSERT_EQ(rapporti.size(), 1u);
    EXPECT_EQ(rapporti.front().livello, 1);
    EXPECT_EQ(rapporti.front().testo, "Impossibile salvare le date di invio dei documenti.\n" + sostituita);
    support::ImpostaMostraEccezione(nullptr);
}

namespace {

// Each note's text on file, by title, read without touching the program's table.
std::map<std::string, std::string> NoteSuDisco(data::TDC& dc)
{
    memtable::TnuvMemTable letta;
    letta.LoadFromFileViaFormat(dc.PercorsoTabella(dc.TabellaCondivisa("Appunti"), "Appunti"), &dc.SaveFormat);
    std::map<std::string, std::string> note;
    for (letta.First(); !letta.Eof(); letta.Next())
        note[letta.FieldByName("Appunto")->AsString()] = letta.FieldByName("MemoAppunto")->AsString();
    return note;
}

} // namespace

// The commands act on the note the edit area shows, whatever the list's
// refills, the sorts, the saves and the refusals did to the table's cursor:
// the note changed or deleted is the one shown, every other note stays as it
// is on disk; a note deleted is acted on no more.
TEST(PannelloAppunti, ModificaEMenoAgisconoSullAppuntoMostrato)
{
    Avvio a;
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    TPannelloAppunti& p = *f.PannelloAppunti;
    data::TDC& dc = *a.t.dc;
    std::map<std::string, std::string> note = NoteSuDisco(dc);
    ASSERT_EQ(note.size(), 3u);
    const auto ordina = [&](const char* voce) { p.PopupOrdinaAppunti->findChild<QAction*>(voce)->trigger(); };
    // The text of the note shown changed with "Modifica".
    const auto modifica = [&](const std::string& testo) {
        p.EditS_MemoAppunto->setPlainText(QString::fromStdString(testo));
        QTest::mouseClick(p.BtnModificaAppunto, Qt::LeftButton);
        note[p.EditS_Appunto->text().toStdString()] = testo;
        EXPECT_EQ(NoteSuDisco(dc), note);
    };

    // A note's title changed, then its text after each sort.
    const std::string sollecito = "Sollecitare pagamento Alfa Costruzioni";
    ClicRiga(p, sollecito);
    Scrivi(p.EditS_Appunto, QString::fromStdString(sollecito + " (tel)"));
    QTest::mouseClick(p.BtnModificaAppunto, Qt::LeftButton);
    note[sollecito + " (tel)"] = note[sollecito];
    note.erase(sollecito);
    EXPECT_EQ(NoteSuDisco(dc), note);
    for (const char* voce : {"PopImportanza", "PopDescrizione", "PopData", "PopDataOra"}) {
        SCOPED_TRACE(voce);
        ordina(voce);
        modifica(std::string("Dopo ") + voce);
    }

    // A note added, the list sorted, its text corrected.
    Scrivi(p.EditS_Appunto, "Ritirare bozze");
    p.EditS_MemoAppunto->setPlainText("Dalla legatoria");
    QTest::mouseClick(p.BtnAggiungiAppunto, Qt::LeftButton);
    note["Ritirare bozze"] = "Dalla legatoria";
    EXPECT_EQ(NoteSuDisco(dc), note);
    ordina("PopImportanza");
    modifica("Dalla legatoria, entro venerdì");

    // A box that does not convert is refused; the next "Modifica" acts on
    // the same note.
    const std::string preventivo = "Preventivo catalogo Libreria Ferrari";
    ClicRiga(p, preventivo);
    if (!p.EditB_Allarme->isChecked()) QTest::keyClick(p.EditB_Allarme, Qt::Key_Space);
    p.EditS_DataScadenza->setText("31/02/2026");
    p.EditS_MemoAppunto->setPlainText("Rifiutato");
    a.dialoghi.calls.clear();
    QTest::mouseClick(p.BtnModificaAppunto, Qt::LeftButton);
    EXPECT_TRUE(a.Detto("La data indicata non è in un formato valido"));
    EXPECT_EQ(NoteSuDisco(dc), note);
    ordina("PopData");
    p.EditS_DataScadenza->setText("28/02/2026");
    modifica("Dopo il rifiuto");

    // After a save of a note, "-" deletes that note; it is acted on no more.
    const std::string carta = "Ordinare carta patinata 350 g";
    ClicRiga(p, carta);
    modifica("Scorte finite");
    ordina("PopDescrizione");
    QTest::mouseClick(p.BtnEliminaAppunto, Qt::LeftButton);
    note.erase(carta);
    EXPECT_EQ(NoteSuDisco(dc), note);
    for (QWidget* pulsante : std::initializer_list<QWidget*>{p.BtnModificaAppunto, p.BtnEliminaAppunto}) {
        SCOPED_TRACE(pulsante->objectName().toStdString());
        a.dialoghi.calls.clear();
        QTest::mouseClick(pulsante, Qt::LeftButton);
        ASSERT_EQ(a.dialoghi.calls.size(), 1u);
        EXPECT_EQ(a.dialoghi.calls.front().text,
                  "L'appunto \"" + carta + "\" non è più tra gli appunti. Quanto scritto è ancora nei campi: "
                  "\"Aggiungi\" lo salva come nuovo appunto; per modificare o eliminare un altro appunto, sceglierlo "
                  "nell'elenco.");
        EXPECT_EQ(NoteSuDisco(dc), note);
        EXPECT_EQ(p.EditS_MemoAppunto->toPlainText(), "Scorte finite");
    }
    a.dialoghi.Answer(Si);
    f.close();
}

// A colleague's program, a real child process, deletes the note changed here:
// the save is refused, and so are "Modifica" and "-" after it, until a note is
// chosen in the list; the note chosen is then changed. The colleague changes
// the note changed here too: refused with both texts, and "Modifica" again
// stores the typed text over the colleague's version of the same note. A
// note the colleague renamed is refused with its new title.
TEST(PannelloAppunti, DopoUnRifiutoModificaEMenoNonToccanoUnAltroAppunto)
{
    Avvio a;
    std::vector<support::DatiEccezione> rapporti;
    support::ImpostaMostraEccezione(
        [&](const support::DatiEccezione& d, support::IExceptSender*) { rapporti.push_back(d); });
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    TPannelloAppunti& p = *f.PannelloAppunti;
    data::TDC& dc = *a.t.dc;
    const std::vector<std::string> titoli = Righe(p);
    ASSERT_EQ(titoli.size(), 3u);
    const auto collega = [&](const std::string& titolo, const std::function<void()>& cambia) {
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            if (!data::LocalizzaRecord(dc.TabellaAppunti, "Appunto", titolo)) return false;
            cambia();
            dc.SalvaTabella(dc.TabellaAppunti, "Data", "Appunti", 1);
            fermati();
            return true;
        });
        ASSERT_TRUE(altro.Fermo());
        ASSERT_TRUE(altro.Prosegui());
    };

    // The middle note deleted there, changed here.
    collega(titoli[1], [&] { dc.TabellaAppunti.Delete(); });
    std::map<std::string, std::string> note = NoteSuDisco(dc);
    ASSERT_EQ(note.size(), 2u);
    ClicRiga(p, titoli[1]);
    p.EditS_MemoAppunto->setPlainText("Cambiato qui");
    a.dialoghi.calls.clear();
    QTest::mouseClick(p.BtnModificaAppunto, Qt::LeftButton);
    ASSERT_EQ(a.dialoghi.calls.size(), 1u) << a.dialoghi.calls.front().text << "\n" << a.dialoghi.calls.back().text;
    EXPECT_NE(a.dialoghi.calls.back().text.find("La riga \"" + titoli[1] + "\" non è più nel file"),
              std::string::npos)
        << a.dialoghi.calls.back().text;
    EXPECT_EQ(Righe(p), (std::vector<std::string>{titoli[0], titoli[2]}));
    struct Comando {
        QWidget* pulsante;
        const char* nome;
    };
    EXPECT_NE(a.dialoghi.calls.back().text.find("l'altro programma l'ha eliminata;"), std::string::npos)
        << a.dialoghi.calls.back().text;
    // Neither a sort of the list nor a refill makes another note the one to act on.
    for (const Comando& c : {Comando{p.BtnModificaAppunto, "Modifica"}, Comando{p.BtnEliminaAppunto, "-"},
                             Comando{p.BtnModificaAppunto, "Modifica"}}) {
        SCOPED_TRACE(c.nome);
        p.PopupOrdinaAppunti->findChild<QAction*>("PopImportanza")->trigger();
        const std::size_t prima = a.dialoghi.calls.size();
        QTest::mouseClick(c.pulsante, Qt::LeftButton);
        ASSERT_EQ(a.dialoghi.calls.size(), prima + 1);
        EXPECT_NE(a.dialoghi.calls.back().text.find("La riga \"" + titoli[1] +
                                                    "\" non è più nel file: l'altro programma l'ha eliminata, e"),
                  std::string::npos)
            << a.dialoghi.calls.back().text;
        EXPECT_EQ(NoteSuDisco(dc), note);
        EXPECT_EQ(p.EditS_Appunto->text().toStdString(), titoli[1]);
        EXPECT_EQ(p.EditS_MemoAppunto->toPlainText(), "Cambiato qui");
    }
    // A note chosen in the list is changed.
    ClicRiga(p, titoli[2]);
    p.EditS_MemoAppunto->setPlainText("Scelto");
    const std::size_t rifiuti = a.dialoghi.calls.size();
    QTest::mouseClick(p.BtnModificaAppunto, Qt::LeftButton);
    EXPECT_EQ(a.dialoghi.calls.size(), rifiuti);
    note[titoli[2]] = "Scelto";
    EXPECT_EQ(NoteSuDisco(dc), note);

    // The first note changed there and here.
    collega(titoli[0], [&] {
        dc.TabellaAppunti.Edit();
        dc.TabellaAppunti.FieldByName("MemoAppunto")->SetAsString("Cambiato là");
        dc.TabellaAppunti.Post();
    });
    ClicRiga(p, titoli[0]);
    p.EditS_MemoAppunto->setPlainText("Cambiato qui");
    QTest::mouseClick(p.BtnModificaAppunto, Qt::LeftButton);
    ASSERT_EQ(a.dialoghi.calls.size(), rifiuti + 1);
    const std::string messaggio = a.dialoghi.calls.back().text;
    EXPECT_NE(messaggio.find("Un altro programma ha cambiato la tabella \"Appunti e note\""), std::string::npos)
        << messaggio;
    EXPECT_NE(messaggio.find("\n    Nota: \"Cambiato là\" nell'altro programma, \"Cambiato qui\" qui"),
              std::string::npos)
        << messaggio;
    note[titoli[0]] = "Cambiato là";
    EXPECT_EQ(NoteSuDisco(dc), note);
    EXPECT_EQ(p.EditS_MemoAppunto->toPlainText(), "Cambiato qui");
    QTest::mouseClick(p.BtnModificaAppunto, Qt::LeftButton);
    EXPECT_EQ(a.dialoghi.calls.size(), rifiuti + 1) << a.dialoghi.calls.back().text;
    note[titoli[0]] = "Cambiato qui";
    EXPECT_EQ(NoteSuDisco(dc), note) << "the typed note went into another one";

    // The colleague renames the note whose text is changed here: the refusal
    // names the new title, and so does every command after it.
    const std::string nuovo = titoli[2] + " (rinviato)";
    collega(titoli[2], [&] {
        dc.TabellaAppunti.Edit();
        dc.TabellaAppunti.FieldByName("Appunto")->SetAsString(nuovo);
        dc.TabellaAppunti.Post();
    });
    ClicRiga(p, titoli[2]);
    p.EditS_MemoAppunto->setPlainText("Cambiato qui");
    for (QWidget* pulsante : std::initializer_list<QWidget*>{p.BtnModificaAppunto, p.BtnModificaAppunto,
                                                             p.BtnEliminaAppunto}) {
        const std::size_t prima = a.dialoghi.calls.size();
        QTest::mouseClick(pulsante, Qt::LeftButton);
        ASSERT_EQ(a.dialoghi.calls.size(), prima + 1);
        EXPECT_NE(a.dialoghi.calls.back().text.find("La riga \"" + titoli[2] +
                                                    "\" non è più nel file: l'altro programma le ha cambiato nome "
                                                    "in \"" + nuovo + "\""),
                  std::string::npos)
            << a.dialoghi.calls.back().text;
    }
    note.erase(titoli[2]);
    note[nuovo] = "Scelto";
    EXPECT_EQ(NoteSuDisco(dc), note);
    EXPECT_TRUE(rapporti.empty()) << rapporti.front().funzione << ": " << rapporti.front().messaggio;
    support::ImpostaMostraEccezione(nullptr);
    a.dialoghi.Answer(Si);
    f.close();
}
