// A document handed over by a later start of the program, a real second
// process, while the program may be ending: during the exit question and
// during a restore's question the later start is told it was refused, with
// the message of a refused import, and nothing is stored. A document that
// was already waiting when the program ends is stored first; when a restore
// replaced the data it would join, the user is told which documents were not
// stored.
#include "data/AvvioProgramma.h"
#include "platform/os/IstanzaUnica.h"
#include "services/ComandiBackup.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/DocumentoDaPassare.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

const char* const Rifiuto = "Per poter importare delle fatture è necessario tornare nella schermata principale";

// Scripted answers that first run the action with the text of each box.
struct DomandeConAzione : support::ScriptedDialogs {
    std::function<void(const std::string&)> azione;

    int Message(const std::string& text, const std::string& caption, int flags) override
    {
        if (azione) azione(text);
        return ScriptedDialogs::Message(text, caption, flags);
    }
};

struct PassaggioInChiusura : ::testing::Test, testsupport::FinestraPrincipaleAperta {
    os::IstanzaUnica istanza{data::NomeIstanza("Pennaverde3")};
    std::optional<DomandeConAzione> domande{std::in_place};

    PassaggioInChiusura()
    {
        f->CollegaImportazione(*archivio);
        // As the program listens for its later starts.
        EXPECT_TRUE(istanza.Acquisisci());
        EXPECT_TRUE(istanza.Ascolta([this](const std::string& m) { f->ApriDocumentoEsterno(m); }));
    }
    ~PassaggioInChiusura() override
    {
        domande.reset();
        support::UserDialogs::SetCurrent(&dialoghi);
    }

    std::string Documento(const std::string& cliente)
    {
        return "PENNAVERDE_OPEN_THIS_FATTURA:" + testsupport::DocumentoDaPassare(*t.dc, t.dir.file("fuori"), cliente);
    }

    // A later start of the program hands the document over: "preso" when it
    // ended quietly, "rifiutato" once it said the refusal (its box is left
    // to the end of the process), else what it did.
    static std::string Passa(const std::string& argomento)
    {
        QProcess secondo;
        secondo.start(QString::fromStdString(testsupport::CartellaProgramma() + "Pennaverde3"),
                      {QString::fromStdString(argomento)});
        QString errore;
        const bool finito = QTest::qWaitFor(
            [&] {
                errore += QString::fromUtf8(secondo.readAllStandardError());
                return secondo.state() == QProcess::NotRunning || errore.contains(QString::fromUtf8(Rifiuto));
            },
            30000);
        errore += QString::fromUtf8(secondo.readAllStandardError());
        if (secondo.state() != QProcess::NotRunning) {
            secondo.kill();
            secondo.waitForFinished();
        }
        if (errore.contains(QString::fromUtf8(Rifiuto))) return "rifiutato";
        if (finito && secondo.exitStatus() == QProcess::NormalExit && secondo.exitCode() == 0) return "preso";
        return "non finito: " + errore.toStdString();
    }

    // The stored documents of that customer.
    std::size_t Salvati(const std::string& cliente) const
    {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(t.Dati()))
            n += e.path().extension() == ".pnt" && e.path().filename().string().find(cliente) != std::string::npos;
        return n;
    }

    bool Mostrato(const std::string& testo) const
    {
        for (const auto& c : domande->calls)
            if (c.kind == "message" && c.text.find(testo) != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST_F(PassaggioInChiusura, DuranteLaDomandaDiUscitaIlPassaggioERifiutato)
{
    // Each time the exit question is shown a later start hands a document
    // over, and one taken just before the question waits.
    std::string esito;
    std::string rifiutato, inAttesa;
    domande->azione = [&](const std::string& testo) {
        if (testo != "Sicuri di voler uscire dal programma?") return;
        esito = Passa(Documento(rifiutato));
        // Taken just before the question: it waits for the program to be free.
        f->ApriDocumentoEsterno(Documento(inAttesa));
    };

    // "No": the program goes on, and takes up the waiting document and new ones.
    rifiutato = "Rifiutato restando";
    inAttesa = "In attesa restando";
    domande->Answer(support::IDNO);
    f->close();
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(esito, "rifiutato");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Salvati(inAttesa) == 1; }));
    domande->azione = nullptr;
    EXPECT_EQ(Passa(Documento("Dopo la domanda")), "preso");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Salvati("Dopo la domanda") == 1; }));
    EXPECT_EQ(Salvati(rifiutato), 0u);

    // "Sì": the program ends, the waiting document stored first.
    rifiutato = "Rifiutato uscendo";
    inAttesa = "In attesa uscendo";
    domande->azione = [&](const std::string& testo) {
        if (testo != "Sicuri di voler uscire dal programma?") return;
        esito = Passa(Documento(rifiutato));
        // Taken just before the question: it waits for the program to be free.
        f->ApriDocumentoEsterno(Documento(inAttesa));
    };
    domande->Answer(support::IDYES);
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(esito, "rifiutato");
    EXPECT_EQ(Salvati(inAttesa), 1u);
    EXPECT_EQ(Salvati(rifiutato), 0u);
    // Closed, the program takes nothing more.
    EXPECT_EQ(Passa(Documento("Dopo la chiusura")), "rifiutato");
}

TEST_F(PassaggioInChiusura, DuranteIlRipristinoIlPassaggioERifiutatoENessunoSiPerdeInSilenzio)
{
    support::CopiaFile(testsupport::CartellaProgramma() + "libs/Serbolino.so",
                       support::CartellaApplicazione("libs") + "Serbolino.so", false);
    const std::string backup = t.dir.path() + "copia.bkp";
    domande->Answer(backup);
    services::CreaBackup();
    ASSERT_TRUE(std::filesystem::exists(backup));

    std::string esito;
    const std::string inAttesa = Documento("In attesa del ripristino");
    domande->azione = [&](const std::string& testo) {
        if (testo.rfind("Ripristinare il backup", 0) != 0) return;
        esito = Passa(Documento("Rifiutato dal ripristino"));
        f->ApriDocumentoEsterno(inAttesa);
    };
    domande->Answer(backup);
    domande->Answer(support::IDYES);
    // As the command runs it: the restore, then the close without the question.
    ASSERT_TRUE(services::ImportaBackup()) << (domande->calls.empty() ? "" : domande->calls.back().text);
    f->ChiudiSenzaDomanda(true);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(esito, "rifiutato");
    EXPECT_EQ(Salvati("Rifiutato dal ripristino"), 0u);
    EXPECT_EQ(Salvati("In attesa del ripristino"), 0u);
    EXPECT_TRUE(Mostrato("I documenti passati da un altro programma durante il ripristino non sono stati archiviati, "
                         "perché il ripristino ha sostituito i dati: passarli di nuovo dopo il riavvio.\n" +
                         inAttesa.substr(std::string("PENNAVERDE_OPEN_THIS_FATTURA:").size())));
}
