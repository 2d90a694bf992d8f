// The main window's backup commands offscreen, through the real backup
// library: "Esporta Archivio" writes the archive and the date, "Gestione
// backup" lists it in the library's own window, "Importa Archivio" restores
// and closes the program without the exit question; the backup-only mode keeps
// the export usable; the periodic question and the background backup timer.
#include "services/ui/ComandiServiziFinestra.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "services/AziendaEsempio.h"
#include "services/Serbolino.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/CartellaProgramma.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/SolaLetturaNelProcesso.h"
#include "tests/helpers/SulDialogoFile.h"
#include "tests/helpers/ServerHttp.h"
#include "tests/helpers/TempDir.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/QtUserDialogs.h"
#include "Support/ui/TraduzioniQt.h"
#include "documents/EsportazioneDocumento.h"
#include "documents/FormatiStampa.h"
#include "documents/ui/AnteprimaFattura.h"
#include "platform/os/SynchronizeDispatcher.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using documents::TFormAnteprimaFattura;

namespace {

// Shared setup for each test: a sample data tree, a program folder inside it, scripted dialogs
// that record every question, and the texts and colours that the status callback receives. Members
// build in declaration order, so t and its temporary folder exist before programma uses its path.
struct Avvio {
    datatest::DataTree t;
    // The program folder lives inside the data tree's temporary folder, so it goes away with the
    // tree.
    const testsupport::CartellaProgrammaDiProva programma{t.dir.path() + "prog/"};
    support::ScriptedDialogs dialoghi;
    // Each pair is one status report from the backup and update services, as text and colour, in
    // the order they arrive.
    std::vector<std::pair<std::string, int>> stati;

    Avvio()
    {
        testsupport::EnsureWidgetApp();
        // The function-local static runs the dispatcher install once per process, even though
        // every test builds a new Avvio.
        static const bool sincronizzazione = (os::InstallSynchronizeDispatcher(), true);
        (void)sincronizzazione;
        support::ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", documents::CartellaFormatiPredefiniti(), false);
        // Installs the sample company into the tree's data, so the window can select it by name.
        services::InstallaAziendaEsempio(*t.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        // The library where the program looks for it.
        support::CopiaFile(testsupport::CartellaProgramma() + "libs/Serbolino.so", support::CartellaApplicazione("libs") + "Serbolino.so",
                           false);
    }
    // Clears the image folder set in the constructor, so a later test does not inherit it.
    ~Avvio() { support::ImpostaCartellaImmagini(""); }

    void Collega(TFormAnteprimaFattura& f)
    {
        // Wires the window's backup and update commands; each status the services report is
        // appended to stati, which the timer test polls.
        services::CollegaBackupEAggiornamenti(f, [this](const std::string& testo, int colore) {
            stati.emplace_back(testo, colore);
        });
    }

    // Shows the connected window on the sample company; the questions of the
    // start are answered before real dialogs come in.
    void MostraSullEsempio(TFormAnteprimaFattura& f)
    {
        // Connects before showing, so the commands and timer exist before the window's start steps
        // run.
        Collega(f);
        f.show();
        f.SelezionaAzienda(services::NomeAziendaEsempio);
        // Two passes let the events queued by show and by the company selection, and those they
        // post in turn, run before the test drives any command.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Reports whether any recorded dialog had the text as a substring of its message or its
    // caption. An empty call list always gives false.
    bool Chiesto(const std::string& testo) const
    {
        for (const auto& c : dialoghi.calls)
            if (c.text.find(testo) != std::string::npos || c.caption.find(testo) != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST(ComandiServiziFinestra, EsportaGestisciImporta)
{
    Avvio a;
    TFormAnteprimaFattura f;
    a.Collega(f);
    f.show();
    f.SelezionaAzienda(services::NomeAziendaEsempio);
    const std::string cartella = a.t.dir.path() + "Salvataggi/";
    fs::create_directories(cartella);

    // The scripted save answer has no extension; the export appends ".bkp", as the next check
    // shows.
    a.dialoghi.Answer(cartella + "Copia");
    f.findChild<QAction*>("PopupEsportaArchivio")->trigger();
    ASSERT_TRUE(fs::exists(cartella + "Copia.bkp"));
    // A successful export stores rtl::Date() as the user's last backup date.
    EXPECT_EQ(services::LeggiUltimoBackup(*support::ConfigurazioneUtente()), rtl::Date());
    EXPECT_EQ(a.dialoghi.calls.back().kind, "save");

    // The library's manager lists it; its picture is taken from its own loop.
    int righe = -1;
    // trigger blocks inside the manager's modal loop, so this zero-delay timer is the only point
    // where the window can be inspected. It then closes the window to end that loop. If no modal
    // window is found, righe stays -1 and the check below fails.
    QTimer::singleShot(0, [&righe] {
        QWidget* gestore = QApplication::activeModalWidget();
        if (!gestore) return;
        if (auto* lista = gestore->findChild<QTreeWidget*>("ListaBackup")) righe = lista->topLevelItemCount();
        gestore->close();
    });
    f.findChild<QAction*>("Gestionebackup1")->trigger();
    EXPECT_EQ(righe, 1);

    // A later change is undone by the import, which ends the program unasked;
    // the mailing dates held in memory are not saved over the restored ones.
    const std::string config = support::CartellaUtente() + "Config/";
    // Written after the backup, so a real restore must remove it.
    std::ofstream(config + "aggiunto.txt") << "dopo il backup";
    const std::string date = a.t.dc->PercorsoTabella(false, "AltroFatture");
    // Records whether the mailing-date table was in the backup, and its content then, to compare
    // after the restore.
    const bool dateNelBackup = fs::exists(date);
    const std::string dateSalvate = dateNelBackup ? testsupport::TempDir::read(date) : "";
    auto& altro = a.t.dc->TabellaAltroFatture;
    // Adds an unsaved-to-backup record (type "FT", number 999) to the in-memory table; the restore
    // must not be overwritten by it on close.
    altro.Append();
    altro.FieldByName("Tipologia")->SetAsString("FT");
    altro.FieldByName("Fattura")->SetAsInteger(999);
    altro.Post();
    // Two scripted answers, used in order: the archive to open, then the reply to the restore
    // question.
    a.dialoghi.Answer(cartella + "Copia.bkp");
    a.dialoghi.Answer(6);
    f.findChild<QAction*>("PopupImportaArchivio")->trigger();
    EXPECT_TRUE(a.Chiesto("Ripristinare il backup \"" + cartella + "Copia.bkp\" del "));
    EXPECT_TRUE(a.Chiesto("I dati saranno disponibili al riavvio dell'applicazione."));
    // The import closes the window itself, so the usual exit confirmation must not appear.
    EXPECT_FALSE(a.Chiesto("Sicuri di voler uscire dal programma?"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(fs::exists(config + "aggiunto.txt"));
    EXPECT_EQ(fs::exists(date), dateNelBackup);
    if (dateNelBackup) {
        EXPECT_EQ(testsupport::TempDir::read(date), dateSalvate);
    }
}

// "Esporta Archivio" through the program's real save dialog: it opens in the
// user's documents folder, in Italian, with dates as "14/12/2026 10:30" and
// its column titles whole; after a backup made elsewhere it opens there.
TEST(ComandiServiziFinestra, EsportaArchivioApreNeiDocumentiInItaliano)
{
    Avvio a;
    // Installs Qt's Italian translations, so the real file dialog shows Italian column titles.
    ASSERT_TRUE(support::InstallaTraduzioniQt(*qApp));
    TFormAnteprimaFattura f;
    a.MostraSullEsempio(f);
    const std::string documenti = documents::CartellaDocumentiUtente();
    // An existing .bkp file gives the dialog a row whose modification date can be read.
    std::ofstream(documenti + "precedente.bkp") << "un backup";
    support::QtUserDialogs qt;
    // Swaps in the real Qt dialogs; the scripted ones are put back at the end.
    support::UserDialogs::SetCurrent(&qt);

    QString cartella, data;
    QStringList titoli, tagliati;
    // The callback runs on the file dialog once it appears, while the export waits for it.
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        cartella = d.directory().absolutePath() + "/";
        auto* elenco = d.findChild<QTreeView*>("treeView");
        ASSERT_NE(elenco, nullptr);
        QHeaderView* intestazione = elenco->header();
        const QAbstractItemModel* modello = elenco->model();
        for (int c = 0; c < intestazione->count(); ++c) {
            titoli << modello->headerData(c, Qt::Horizontal).toString();
            // A column whose width is below its size hint counts as cut, and its title is
            // collected for the message.
            if (intestazione->sectionSize(c) < intestazione->sectionSizeHint(c)) tagliati << titoli.back();
        }
        // The file system model fills its rows asynchronously, so the check waits until the
        // backup's row appears; column 3 holds its modification date.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (int r = 0; r < modello->rowCount(elenco->rootIndex()); ++r)
                if (modello->index(r, 0, elenco->rootIndex()).data().toString() == "precedente.bkp")
                    data = modello->index(r, 3, elenco->rootIndex()).data().toString();
            return !data.isEmpty();
        })) << "the earlier backup is never listed";
        // Rejecting cancels the export, so nothing is written.
        d.reject();
    });
    f.findChild<QAction*>("PopupEsportaArchivio")->trigger();
    EXPECT_EQ(cartella.toStdString(), documenti);
    EXPECT_EQ(titoli, (QStringList{"Nome", "Dimensione", "Tipo", "Data di modifica"}));
    EXPECT_TRUE(tagliati.isEmpty()) << tagliati.join(", ").toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").match(data).hasMatch())
        << data.toStdString();

    // A backup into another folder: the next export opens there.
    const std::string altrove = a.t.dir.path() + "Altrove/";
    fs::create_directories(altrove);
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* nome = d.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nome, nullptr);
        nome->selectAll();
        // Typing the whole path replaces the selected name; Return accepts it, so the backup is
        // saved outside the documents folder.
        QTest::keyClicks(nome, QString::fromStdString(altrove + "copia.bkp"));
        QTest::keyClick(nome, Qt::Key_Return);
    });
    f.findChild<QAction*>("PopupEsportaArchivio")->trigger();
    ASSERT_TRUE(fs::exists(altrove + "copia.bkp"));
    // The third export only checks which folder the dialog opens in, then cancels.
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        cartella = d.directory().absolutePath() + "/";
        d.reject();
    });
    f.findChild<QAction*>("PopupEsportaArchivio")->trigger();
    EXPECT_EQ(cartella.toStdString(), altrove);
    support::UserDialogs::SetCurrent(&a.dialoghi);
}

// "Salva backup" typed "prova" where "prova.bkp" lies: the dialog asks about
// "prova.bkp", and No keeps the earlier backup as it was.
TEST(ComandiServiziFinestra, SalvaBackupChiedePrimaDiSostituireIlFileConLEstensione)
{
    Avvio a;
    ASSERT_TRUE(support::InstallaTraduzioniQt(*qApp));
    TFormAnteprimaFattura f;
    a.MostraSullEsempio(f);
    const std::string precedente = documents::CartellaDocumentiUtente() + "prova.bkp";
    std::ofstream(precedente) << "un backup";
    support::QtUserDialogs qt;
    support::UserDialogs::SetCurrent(&qt);
    // The helper answers No to the overwrite question, keeping that question's text and whether
    // the save dialog stayed open in esito.
    testsupport::SostituzioneNegata esito;
    // Only "prova" is typed, so the question naming "prova.bkp" shows that the extension is added
    // before the existence check.
    testsupport::NegaSostituzione("prova", esito);
    f.findChild<QAction*>("PopupEsportaArchivio")->trigger();
    support::UserDialogs::SetCurrent(&a.dialoghi);
    EXPECT_TRUE(esito.restaAperto);
    EXPECT_TRUE(esito.domanda.contains("prova.bkp")) << esito.domanda.toStdString();
    EXPECT_EQ(testsupport::TempDir::read(precedente), "un backup");
}

// "Importa Archivio" in the program's real open dialog, the backup typed
// without its extension ("sera" for "sera.bkp"): the restore asks about that
// backup, and No leaves the program running.
TEST(ComandiServiziFinestra, ImportaArchivioPrendeLEstensioneDelBackup)
{
    Avvio a;
    ASSERT_TRUE(support::InstallaTraduzioniQt(*qApp));
    TFormAnteprimaFattura f;
    a.MostraSullEsempio(f);
    const std::string d = a.t.dir.path();
    // The scripted export creates "sera.bkp", the archive the real open dialog must find from
    // "sera".
    a.dialoghi.Answer(d + "sera");
    f.findChild<QAction*>("PopupEsportaArchivio")->trigger();
    ASSERT_TRUE(fs::exists(d + "sera.bkp"));
    // Real Qt file dialogs, but every message box is recorded and answered No, so the restore is
    // refused and the program stays open.
    struct DialoghiVeri : support::QtUserDialogs {
        std::vector<std::string> domande;
        int Message(const std::string& testo, const std::string&, int) override
        {
            domande.push_back(testo);
            return support::IDNO;
        }
    } veri;
    support::UserDialogs::SetCurrent(&veri);
    testsupport::SostituzioneNegata avviso; // a box of the dialog itself ("File non trovato")
    testsupport::SulDialogoFile([&](QFileDialog& dialogo) {
        auto* nome = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return dialogo.reject();
        nome->selectAll();
        QTest::keyClicks(nome, QString::fromStdString(d + "sera"));
        // Armed before Return, so any box the dialog raises over itself is answered No and its
        // text is kept in avviso.
        testsupport::RispondiNoAllaDomanda(&dialogo, avviso);
        QTest::keyClick(nome, Qt::Key_Return);
        // Closes the dialog if Return did not accept the name, so the import can return.
        if (dialogo.isVisible()) dialogo.reject();
    });
    f.findChild<QAction*>("PopupImportaArchivio")->trigger();
    support::UserDialogs::SetCurrent(&a.dialoghi);
    EXPECT_TRUE(avviso.domanda.isEmpty()) << avviso.domanda.toStdString();
    // Exactly one message: the restore question. Any refusal or error box would raise the count.
    ASSERT_EQ(veri.domande.size(), 1u);
    // rfind with position 0 checks the question starts with this text; the backup's date follows
    // it.
    EXPECT_EQ(veri.domande[0].rfind("Ripristinare il backup \"" + d + "sera.bkp\" del ", 0), 0u) << veri.domande[0];
    EXPECT_TRUE(f.isVisible());
}

// "Esporta Archivio" and "Importa Archivio" in the program's real dialogs, a
// path typed whose folder is missing, or, saving, read-only: the dialog says
// so naming the folder and stays open with the name; nothing is written and
// the program goes on. A backup that still cannot be written (its folder gone
// after the choice) names the archive chosen and the reason.
TEST(ComandiServiziFinestra, UnaCartellaCheMancaOChiusaSiDiceNeiDialoghiDelBackup)
{
    Avvio a;
    ASSERT_TRUE(support::InstallaTraduzioniQt(*qApp));
    TFormAnteprimaFattura f;
    a.MostraSullEsempio(f);
    const std::string d = a.t.dir.path();
    const std::string chiusa = d + "Chiusa";
    fs::create_directories(chiusa);
    // Makes the folder read-only for this process; the check fails with the helper's reason if
    // that could not be done.
    const testsupport::SolaLetturaNelProcesso solaLettura(chiusa);
    ASSERT_TRUE(solaLettura) << solaLettura.Motivo();
    struct Caso {
        const char* voce;
        std::string scritto, cartella;
    };
    // Two saves and one open. Each names the folder the dialog must report: a missing one twice,
    // and a read-only one when saving.
    const Caso casi[] = {
        {"PopupEsportaArchivio", d + "Manca/sera", d + "Manca"},
        {"PopupEsportaArchivio", chiusa + "/sera", chiusa},
        {"PopupImportaArchivio", d + "Manca/sera.bkp", d + "Manca"},
    };
    support::QtUserDialogs qt;
    support::UserDialogs::SetCurrent(&qt);
    for (const Caso& caso : casi) {
        SCOPED_TRACE(std::string(caso.voce) + " " + caso.scritto);
        testsupport::PercorsoRifiutato esito;
        // The helper types the path into the next file dialog and records the message shown,
        // whether the dialog stayed open, and the name left in the field.
        testsupport::ScriviPercorsoRifiutato(QString::fromStdString(caso.scritto), esito);
        f.findChild<QAction*>(caso.voce)->trigger();
        EXPECT_TRUE(esito.messaggio.contains(QString::fromStdString("\"" + caso.cartella + "\"")))
            << esito.messaggio.toStdString();
        EXPECT_TRUE(esito.restaAperto);
        // The typed name must survive the refusal unchanged, so the user can correct it.
        EXPECT_EQ(esito.nomeDopo.toStdString(), caso.scritto);
    }
    support::UserDialogs::SetCurrent(&a.dialoghi);
    EXPECT_FALSE(fs::exists(d + "Manca"));
    // The read-only folder must still be empty after the refused save.
    EXPECT_TRUE(fs::is_empty(chiusa));
    EXPECT_TRUE(f.isVisible());

    // The backup library shows its failure in a box of its own.
    std::string messaggi;
    // Polls every 10 ms for a modal QMessageBox, collecting its text and closing it. The library
    // shows its own boxes, outside the scripted dialogs, and would otherwise block the export.
    QTimer caselle;
    QObject::connect(&caselle, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messaggi += box->text().toStdString() + "\n";
            box->close();
        }
    });
    caselle.start(10);
    // The scripted answer skips the real dialog's folder check, so the library itself meets the
    // missing folder.
    a.dialoghi.Answer(d + "Manca/sera.bkp");
    f.findChild<QAction*>("PopupEsportaArchivio")->trigger();
    caselle.stop();
    EXPECT_NE(messaggi.find("Impossibile scrivere \"" + d + "Manca/sera.bkp\": file o cartella inesistente."),
              std::string::npos) << messaggi;
    // The failure must not mention a partial write.
    EXPECT_EQ(messaggi.find("parziale"), std::string::npos) << messaggi;
}

TEST(ComandiServiziFinestra, ImportaSoloUnBackupDelProgrammaEDopoLaConferma)
{
    Avvio a;
    TFormAnteprimaFattura f;
    a.Collega(f);
    f.show();
    const std::string d = a.t.dir.path();
    // An empty zip (22 bytes), one of folders only, a foreign one, none at all.
    const auto python = testsupport::RunCommand("/usr/bin/python3 -c " + testsupport::ShellQuoted(
        "import zipfile\n"
        "d=\"" + d + "\"\n"
        "zipfile.ZipFile(d+\"vuoto.bkp\",\"w\").close()\n"
        "with zipfile.ZipFile(d+\"cartelle.bkp\",\"w\") as z:\n"
        "  z.writestr(\"Config/\",\"\")\n"
        "  z.writestr(\"Shared/Data/\",\"\")\n"
        "with zipfile.ZipFile(d+\"estraneo.bkp\",\"w\") as z:\n"
        "  z.writestr(\"Foto/mare.jpg\",\"jpeg\")\n"));
    // Stops here if Python could not build the archives, with its output in the message.
    ASSERT_EQ(python.exitCode, 0) << python.output;
    ASSERT_EQ(fs::file_size(d + "vuoto.bkp"), 22u);
    // A marker file whose content must stay the same while each archive is refused.
    const std::string segno = support::CartellaUtente() + "Config/segno.txt";
    std::ofstream(segno) << "dati attuali";
    for (const char* nome : {"vuoto.bkp", "cartelle.bkp", "estraneo.bkp", "manca.bkp"}) {
        SCOPED_TRACE(nome);
        // Each case starts with no recorded calls, so the last call is this case's refusal.
        a.dialoghi.calls.clear();
        a.dialoghi.Answer(d + nome);
        a.dialoghi.Answer(6); // a question, were one asked, would be answered Yes
        f.findChild<QAction*>("PopupImportaArchivio")->trigger();
        // Clears the unused reply, so it cannot answer a dialog in the next case.
        a.dialoghi.answers.clear();
        ASSERT_FALSE(a.dialoghi.calls.empty());
        const auto& rifiuto = a.dialoghi.calls.back();
        EXPECT_NE(rifiuto.caption.find("Importa backup"), std::string::npos);
        EXPECT_NE(rifiuto.text.find(d + nome), std::string::npos) << rifiuto.text;
        // The refusal names the chosen path and says it is not a backup, whether the file is
        // empty, holds only folders, holds foreign files or is missing.
        EXPECT_NE(rifiuto.text.find("non è un backup"), std::string::npos) << rifiuto.text;
        // No restore question may be asked for any of these archives.
        EXPECT_FALSE(a.Chiesto("Ripristinare il backup"));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(testsupport::TempDir::read(segno), "dati attuali");
    }

    // A backup of the program is named with its date; No leaves everything.
    a.dialoghi.Answer(d + "copia.bkp");
    f.findChild<QAction*>("PopupEsportaArchivio")->trigger();
    ASSERT_TRUE(fs::exists(d + "copia.bkp"));
    std::ofstream(segno) << "dopo il backup";
    a.dialoghi.calls.clear();
    a.dialoghi.Answer(d + "copia.bkp");
    // The reply to the restore question here is 7, the No that this section's comment names.
    a.dialoghi.Answer(7);
    f.findChild<QAction*>("PopupImportaArchivio")->trigger();
    // Two calls: the open dialog, then the restore question.
    ASSERT_EQ(a.dialoghi.calls.size(), 2u);
    // The backup was made in this run, so its date is rtl::Date() in Italian format.
    const std::string oggi = rtl::DateToStr(rtl::Date(), rtl::FormatSettings::Italian());
    EXPECT_NE(a.dialoghi.calls[1].caption.find("Importa backup"), std::string::npos);
    // Checks the question starts with the quoted path, "del", the backup's date and a space.
    EXPECT_EQ(a.dialoghi.calls[1].text.rfind("Ripristinare il backup \"" + d + "copia.bkp\" del " + oggi + " ", 0), 0u)
        << a.dialoghi.calls[1].text;
    EXPECT_TRUE(f.isVisible());
    // Answering No leaves the data written after the backup in place.
    EXPECT_EQ(testsupport::TempDir::read(segno), "dopo il backup");
}

TEST(ComandiServiziFinestra, ModalitaSoloBackup)
{
    Avvio a;
    // The data tree refuses the update, which puts the window in backup-only mode.
    a.t.dc->AggiornamentoRifiutato = true;
    TFormAnteprimaFattura f;
    a.Collega(f);
    // In this mode export stays enabled and import is disabled.
    EXPECT_TRUE(f.findChild<QAction*>("PopupEsportaArchivio")->isEnabled());
    EXPECT_FALSE(f.findChild<QAction*>("PopupImportaArchivio")->isEnabled());
    a.dialoghi.Answer(a.t.dir.path() + "solo.bkp");
    f.findChild<QAction*>("PopupEsportaArchivio")->trigger();
    EXPECT_TRUE(fs::exists(a.t.dir.path() + "solo.bkp"));
}

TEST(ComandiServiziFinestra, DomandaPeriodicaETimer)
{
    Avvio a;
    TFormAnteprimaFattura f;
    a.Collega(f);
    // The background backup timer fires once, 5000 ms after the commands are connected.
    auto* timer = f.findChild<QTimer*>("TimerBackupAuto");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 5000);

    support::TConfigurazione& c = *support::ConfigurazioneUtente();
    // Connecting sets the periodic question callback.
    ASSERT_TRUE(f.OnChiediBackupPeriodico);
    // The setting is not written yet, and no question follows.
    f.OnChiediBackupPeriodico();
    EXPECT_FALSE(a.Chiesto("Backup periodico")) << "BackupAutomatico 0 never asks";
    // With BackupAutomatico at 1 and no last backup recorded, the question says no backup exists.
    c.WriteInteger("Backup", "BackupAutomatico", 1);
    f.OnChiediBackupPeriodico();
    EXPECT_TRUE(a.Chiesto("Non è ancora stato creato alcun backup. Creare un nuovo backup?"));
    // With a stored last backup date, the question gives it as dd/mm/yyyy: 2011-03-05 becomes
    // 05/03/2011.
    c.WriteDate("Backup", "UltimoBackup", rtl::EncodeDate(2011, 3, 5));
    f.OnChiediBackupPeriodico();
    EXPECT_TRUE(a.Chiesto("L'ultimo backup risale al 05/03/2011. Creare un nuovo backup?"));

    // Due: the timer starts the background backup, which reports to the status display.
    c.WriteInteger("Backup", "BackupBackground", 7);
    bool finito = false;
    // Zero interval and a restart make the timer fire at once instead of after 5000 ms.
    timer->setInterval(0);
    timer->start();
    // Waits for events until a status arrives whose colour is not 0xFFFF; that status is taken as
    // the end of the backup.
    while (!finito) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        finito = !a.stati.empty() && a.stati.back().second != 0xFFFF;
    }
    EXPECT_EQ(a.stati.front().first, "Backup automatico in corso");
    EXPECT_EQ(a.stati.back().first, "Backup automatico concluso con successo");
    // The background backup wrote its file at the path given for today's date.
    EXPECT_TRUE(fs::exists(services::PercorsoBackupBackground(rtl::Date())));
}

TEST(ComandiServiziFinestra, StatoAggiornamentiDiceCosaEAccaduto)
{
    Avvio a;
    testsupport::TempDir sito;
    // A local HTTP server serves files from sito; port 0 or less means it could not start.
    testsupport::ServerHttp server(sito.path());
    ASSERT_GT(server.Porta(), 0);
    const std::string configurato = "http://127.0.0.1:" + std::to_string(server.Porta());
    // The update check reads its list from this server, under /updates/updates.txt.
    support::ConfigurazioneApplicazione()->WriteString("Aggiornamenti", "Server", configurato);
    TFormAnteprimaFattura f;
    a.Collega(f);
    auto* etichetta = f.findChild<QLabel*>("LblAggiornamenti");
    ASSERT_NE(etichetta, nullptr);
    ASSERT_TRUE(f.OnControlloVersione);
    // The after-show step runs a check of its own: its answer comes first.
    const QString inAttesa = etichetta->toolTip();
    f.show();
    while (etichetta->toolTip() == inAttesa)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // sizeof minus one keeps the embedded zero byte and drops only the terminator.
    const char casuali[] = "\x01\x02 dati casuali \xff\x00\x7f";
    // Shared start of the two failure texts, which name the full list address.
    const std::string server_ = "Il server degli aggiornamenti (" + configurato + "/updates/updates.txt) ";
    const struct {
        std::string lista;
        std::string detto;
    } casi[] = {
        {"Pennaverde 3 = 3.4\n", server_ + "ha risposto, ma la sua lista non indica la versione di \"Pennaverde 3\"."},
        {std::string(casuali, sizeof casuali - 1),
         server_ + "ha risposto con un contenuto che non è una lista di aggiornamenti."},
        {"Pennaverde 3=3.3.2\n", "Il programma risulta essere aggiornato."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.detto);
        sito.write("updates/updates.txt", c.lista);
        // Clearing the tooltip lets the loop below wait for this check's own result.
        etichetta->setToolTip("");
        f.OnControlloVersione();
        while (etichetta->toolTip().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // A click on the panel tells what happened.
        a.dialoghi.calls.clear();
        // A click on the label shows one message whose text is the last check's result, with a
        // caption containing "Stato versione".
        QTest::mouseClick(etichetta, Qt::LeftButton);
        ASSERT_EQ(a.dialoghi.calls.size(), 1u);
        EXPECT_EQ(a.dialoghi.calls[0].text, c.detto);
        EXPECT_NE(a.dialoghi.calls[0].caption.find("Stato versione"), std::string::npos);
    }
}
