// The application-wide handler and the error-report dialog: an exception thrown
// in a slot reaches level 0, the dialog writes the report files and hands them
// to the sender; a folder that cannot be written still shows the report.
#include "Support/FileHelpers.h"
#include "Support/RapportoErrore.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Applicazione.h"
#include "Support/ui/FormExceptMessage.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/RecordingExceptSender.h"
#include "tests/helpers/TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using namespace support;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes into a string; a file that cannot be opened yields an empty
// string, so a later find on it fails the check instead of throwing.
std::string Leggi(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RapportoDialogo : ::testing::Test {
    // One application object serves the whole suite and is made only if none exists yet; argc and
    // argv are static because a Qt application keeps referring to them after its constructor
    // returns.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char nome[] = "test";
        static char* argv[] = {nome, nullptr};
        if (!QApplication::instance()) new TApplicazione(argc, argv);
    }
    // Each test installs the handler afresh; TearDown also clears the sender, so a
    // RecordingExceptSender local to one test is never reached after that test has destroyed it.
    void SetUp() override { InstallaGestioneEccezioni(); }
    void TearDown() override
    {
        RimuoviGestioneEccezioni();
        ImpostaExceptSender(nullptr);
    }

    // Runs the action, and on the dialog it opens runs the handler, then closes it.
    void ConDialogo(const std::function<void(TFormExceptMessage&)>& suDialogo, const std::function<void()>& azione)
    {
        // The zero-delay timer fires only when an event loop runs, which here is the dialog's own
        // loop opened inside azione. If no report dialog is visible at that moment, the handler
        // returns and aperto stays false, which the tests assert on. Clicking BtnChiudi ends that
        // loop, so azione can return.
        aperto = false;
        QTimer::singleShot(0, [&] {
            TFormExceptMessage* f = FormExceptMessage.data();
            if (!f || !f->isVisible()) return;
            aperto = true;
            suDialogo(*f);
            f->BtnChiudi->click();
        });
        azione();
    }

    ScriptedDialogs dialoghi;
    bool aperto = false;
};

} // namespace

TEST_F(RapportoDialogo, ExceptionInASlotReachesLevelZeroAndWritesTheReport)
{
    // Records each send with its operation, attachments and lines, so the test can read them after
    // the dialog closes.
    testsupport::RecordingExceptSender sender;
    ImpostaExceptSender(&sender);
    QWidget finestra;
    auto* pulsante = new QPushButton("Calcola", &finestra);
    // The slot throws, and the exception leaves the signal delivery to be caught by the
    // application-wide handler, which reports it at level 0.
    QObject::connect(pulsante, &QPushButton::clicked,
                     [] { throw rtl::EConvertError("'12,x' is not a valid floating point value"); });
    finestra.show();

    std::string memo;
    ConDialogo(
        [&](TFormExceptMessage& f) {
            memo = f.MemoErrore->toPlainText().toStdString();
            EXPECT_EQ(f.windowTitle(), "Errore nell'applicazione");
            // A hidden LblNonSalvato means every report file was written; if it fails, the message
            // lists what NonSalvati says was not saved.
            EXPECT_TRUE(f.LblNonSalvato->isHidden()) << f.NonSalvati().join(" ").toStdString();
            f.BtnInvia->click();
            EXPECT_TRUE(f.isVisible()) << "sending leaves the dialog open";
        },
        [&] { QTest::mouseClick(pulsante, Qt::LeftButton); });
    ASSERT_TRUE(aperto) << "the dialog opened";
    // The handler received no message text, so nothing follows the dialog and the report shows an
    // empty message between quotes.
    EXPECT_TRUE(dialoghi.calls.empty()) << "an empty text shows no box after the dialog";

    const std::string cartella = CartellaRapportoErrore();
    const std::string testo = Leggi(cartella + "ExcpText.txt");
    // rfind with position 0 checks that the text starts with the header line; the report separates
    // its lines with CRLF.
    EXPECT_EQ(testo.rfind("Errore livello 0 in Pennaverde(Pennaverde 3.3)\r\n", 0), 0u) << testo;
    // The report names the throw site, this file, and the catch site, the application handler
    // AppEventsException.
    for (const char* riga : {"Messaggio visualizzato: ''.\r\n", "Eccezione: ''12,x' is not a valid floating point value'.\r\n",
                             "Throw: EConvertError, modulo test_FormExceptMessage.cpp, riga ",
                             "Catch: Modulo Applicazione.cpp, riga ", ", funzione AppEventsException.\r\n",
                             " Arc:3.4.13 OS: "})
        EXPECT_NE(testo.find(riga), std::string::npos) << riga << "\n" << testo;
    EXPECT_NE(memo.find("Eccezione estesa: 'Exception EConvertError in module Support_ui_test_FormExceptMessage at "),
              std::string::npos) << memo;
    EXPECT_NE(memo.find("\nMap: /"), std::string::npos) << memo;
    EXPECT_TRUE(fs::exists(cartella + "ExcpScreen.png"));

    // Exactly one send, with operation "rapporto", the Excp.exc archive as its only attachment and
    // the header as its first line; unzip -t then checks that the archive is valid and holds both
    // the text and the screenshot.
    ASSERT_EQ(sender.invii.size(), 1u);
    EXPECT_EQ(sender.invii[0].operazione, "rapporto");
    ASSERT_EQ(sender.invii[0].allegati.size(), 1u);
    EXPECT_EQ(sender.invii[0].allegati[0], cartella + "Excp.exc");
    EXPECT_EQ(sender.invii[0].righe.front(), "Errore livello 0 in Pennaverde(Pennaverde 3.3)");
    const auto unzip = testsupport::RunCommand("unzip -t " + testsupport::ShellQuoted(cartella + "Excp.exc"));
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
    EXPECT_NE(unzip.output.find("ExcpText.txt"), std::string::npos);
    EXPECT_NE(unzip.output.find("ExcpScreen.png"), std::string::npos);

    // The daily log is named after today's date; each entry ends with a line of 80 dashes.
    const std::string log = Leggi(cartella + "Log_" + DataPerNomeFile(rtl::Date(), true) + ".log");
    EXPECT_NE(log.find("Errore livello 0 in Pennaverde"), std::string::npos);
    EXPECT_NE(log.find(": " + std::string(80, '-') + "\r\n"), std::string::npos);
}

TEST_F(RapportoDialogo, TextAfterTheDialogAndSavingWithoutThePicture)
{
    testsupport::TempDir tmp;
    // The next save dialog answers with this path inside the temporary folder.
    dialoghi.Answer(tmp.file("rapporto.zip"));
    ConDialogo(
        [&](TFormExceptMessage& f) {
            f.BtnMostraImmagine->click();
            f.ChkAllegaImmagine->setChecked(true);
            f.BtnSalva->click();
        },
        [] {
            try {
                throw rtl::EDatabaseError("Campo 'Codice' mancante");
            } catch (const std::exception& e) {
                // The last argument is the level the report shows. The message text given here is
                // shown in a box after the dialog closes, with the file and line added to its
                // caption.
                GestisciEccezione("Impossibile salvare il cliente.", e, "SalvaCliente", 42, "FormDatiClienti.cpp", 0);
            }
        });
    ASSERT_TRUE(aperto);
    // Expected order: the shell opens the screenshot, then the save dialog runs, then the box with
    // the message appears after the dialog.
    ASSERT_EQ(dialoghi.calls.size(), 3u);
    EXPECT_EQ(dialoghi.calls[0].kind, "shell");
    EXPECT_EQ(dialoghi.calls[0].text, CartellaRapportoErrore() + "ExcpScreen.png");
    EXPECT_EQ(dialoghi.calls[1].kind, "save");
    EXPECT_EQ(dialoghi.calls[2].text, "Impossibile salvare il cliente.");
    EXPECT_EQ(dialoghi.calls[2].caption, "Errore nell'applicazione - (FormDatiClienti.cpp,42)");
    const auto elenco = testsupport::RunCommand("unzip -l " + testsupport::ShellQuoted(tmp.file("rapporto.zip")));
    EXPECT_EQ(elenco.exitCode, 0) << elenco.output;
    EXPECT_NE(elenco.output.find("ExcpText.txt"), std::string::npos);
    EXPECT_EQ(elenco.output.find("ExcpScreen"), std::string::npos) << "the picture was left out";
}

TEST_F(RapportoDialogo, AFolderThatCannotBeWrittenStillShowsTheReport)
{
    // A file where the report folder should be: nothing can be written there.
    std::string cartella = CartellaRapportoErrore();
    // The report folder path ends with a separator; dropping it lets a plain file take the
    // folder's place, and remove_all first clears any earlier reports.
    cartella.pop_back();
    fs::remove_all(cartella);
    std::ofstream(cartella) << "occupato";
    testsupport::RecordingExceptSender sender;
    ImpostaExceptSender(&sender);
    std::string memo;
    QStringList nonSalvati;
    ConDialogo(
        [&](TFormExceptMessage& f) {
            memo = f.MemoErrore->toPlainText().toStdString();
            f.BtnInvia->click();
            nonSalvati = f.NonSalvati();
            EXPECT_TRUE(f.LblNonSalvato->isVisibleTo(&f));
        },
        [] { GestisciEccezioneSconosciuta("", "Prova", 7, "Prova.cpp", -1); });
    // Removed before the assertions, because an ASSERT that fails returns early and would
    // otherwise leave the file in place for later tests.
    fs::remove(cartella);
    ASSERT_TRUE(aperto);
    EXPECT_EQ(memo.rfind("Errore livello -1 in Pennaverde", 0), 0u) << memo;
    EXPECT_NE(memo.find("Eccezione estesa: 'No message'."), std::string::npos);
    const std::string tutti = nonSalvati.join("|").toStdString();
    for (const char* frase : {"Il testo del rapporto non è stato salvato", "registro degli errori",
                              "L'immagine dello schermo non è stata salvata", "L'archivio del rapporto"})
        EXPECT_NE(tutti.find(frase), std::string::npos) << frase << " in " << tutti;
    // When nothing could be written, the report lines are still sent, but with no attachments.
    ASSERT_EQ(sender.invii.size(), 1u) << "the lines are sent without the archive";
    EXPECT_TRUE(sender.invii[0].allegati.empty());
}

TEST_F(RapportoDialogo, ABoxOfAWorkerThreadOpensOnTheInterfaceThread)
{
    struct DialoghiConThread : ScriptedDialogs {
        int Message(const std::string& text, const std::string& caption, int flags) override
        {
            // Records whether the box runs on the thread that owns the application, that is, the
            // interface thread.
            suInterfaccia = QThread::currentThread() == QCoreApplication::instance()->thread();
            return ScriptedDialogs::Message(text, caption, flags);
        }
        bool suInterfaccia = false;
    } dialoghiThread;
    std::atomic<bool> finito{false};
    std::thread lavoratore([&] {
        try {
            throw rtl::EFOpenError("Cannot open file \"Clienti.DAT\".");
        } catch (const std::exception& e) {
            GestisciEccezione("Impossibile leggere i clienti.", e, "Execute", 12, "Lettore.cpp", 1);
        }
        finito = true;
    });
    // qWaitFor keeps the interface thread's event loop running for up to 20 seconds while the
    // worker reports. The box must run on that thread, and a plain join would block it; join comes
    // only once finito is set.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finito.load(); }, 20000));
    lavoratore.join();
    ASSERT_EQ(dialoghiThread.calls.size(), 1u);
    EXPECT_EQ(dialoghiThread.calls[0].text, "Impossibile leggere i clienti.");
    EXPECT_TRUE(dialoghiThread.suInterfaccia);
}

TEST_F(RapportoDialogo, AnErrorWhileTheReportIsOpenIsOnlyLogged)
{
    int dialoghiAperti = 0;
    ConDialogo(
        [&](TFormExceptMessage&) {
            ++dialoghiAperti;
            // A second error raised while the report is open only goes to the log: dialoghiAperti
            // stays at 1, and the log holds the entry with its routine, file and line.
            GestisciEccezioneSconosciuta("", "paintEvent", 3, "Rotta.cpp", 0);
        },
        [] { GestisciEccezioneSconosciuta("", "paintEvent", 3, "Rotta.cpp", 0); });
    EXPECT_TRUE(aperto);
    EXPECT_EQ(dialoghiAperti, 1);
    const std::string log = Leggi(CartellaRapportoErrore() + "Log_" + DataPerNomeFile(rtl::Date(), true) + ".log");
    EXPECT_NE(log.find("Errore livello 0 in paintEvent (Rotta.cpp, 3)"), std::string::npos) << log;
}
