// A document handed over by a later start of the program, a real second
// process, to a running program killed after it answered "taken" and before
// it could store the document (a window was open over the main window): the
// files the other program handed are gone by then, as a mail attachment's
// temporary files go. The next start stores the document, once, from what the
// killed program kept in the queue of hand-offs in the user's data. The
// running program is a child of this test made before any Qt object, so that
// nothing of Qt is shared between the two. A program stopped while it stored
// one (stored or not) leaves the next start asking whether to store it.
#include "archive/PassaggioDocumento.h"
#include "documents/CodaPassaggi.h"
#include "data/AvvioProgramma.h"
#include "documents/ui/PassaggiInAttesa.h"
#include "platform/os/IstanzaUnica.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/DocumentoDaPassare.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"
#include "tests/helpers/QtCoreApp.h"

#include "Support/Configurazioni.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the running program tells the test once it listens: its temporary
// folder, its queue's folder and the document text to hand over, a line each.
struct ProgrammaInCorso {
    pid_t pid = -1;
    std::string cartella, coda, testo;
};

ProgrammaInCorso AvviaProgramma()
{
    int canale[2];
    if (::pipe(canale) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(canale[0]);
        datatest::DataTree t;
        // A user whose files are private by default: the queue still serves
        // the group, as the rest of the data does.
        ::umask(077);
        testsupport::EnsureCoreApp();
        const std::string testo = testsupport::DocumentoDaPassare(*t.dc, t.dir.file("allegato"), "Passato e ucciso");
        os::IstanzaUnica istanza(data::NomeIstanza("Pennaverde3"));
        // A window is open: nothing is stored before the kill.
        documents::PassaggiInAttesa passaggi([](const std::string&) { ::_exit(9); }, nullptr);
        if (!istanza.Acquisisci() || !istanza.Ascolta([&](const std::string& m) {
                if (const std::optional<std::string> documento = archive::TestoApriFattura(m))
                    passaggi.Aggiungi(*documento);
            }))
            ::_exit(8);
        const std::string riga = t.dir.path() + "\n" + support::SottocartellaUtente("Passaggi") + "\n" + testo + "\n";
        if (::write(canale[1], riga.data(), riga.size()) != ssize_t(riga.size())) ::_exit(7);
        ::close(canale[1]);
        QCoreApplication::exec();
        ::_exit(6);
    }
    ::close(canale[1]);
    std::string letto;
    char c = 0;
    while (::read(canale[0], &c, 1) == 1) letto += c;
    ::close(canale[0]);
    ProgrammaInCorso p{pid};
    std::string* righe[] = {&p.cartella, &p.coda, &p.testo};
    std::size_t inizio = 0;
    for (std::string* riga : righe) {
        const std::size_t fine = letto.find('\n', inizio);
        if (fine == std::string::npos) break;
        *riga = letto.substr(inizio, fine - inizio);
        inizio = fine + 1;
    }
    return p;
}

// The stored documents of that customer.
std::size_t Salvati(const testsupport::AziendaEsempioAperta& dati, const std::string& cliente)
{
    std::size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dati.t.Dati()))
        n += e.path().extension() == ".pnt" && e.path().filename().string().find(cliente) != std::string::npos;
    return n;
}

// The program starting on the data: its main window shown, then closed.
void Avvio(testsupport::AziendaEsempioAperta& dati, const std::function<bool()>& fatto)
{
    documents::TFormAnteprimaFattura f;
    programma::CollegaFinestre(f, *dati.archivio);
    f.CollegaImportazione(*dati.archivio);
    f.show();
    EXPECT_TRUE(QTest::qWaitFor(fatto, 60000));
    dati.dialoghi.Answer(support::IDYES);
    f.close();
}

// The answers of the scripted boxes, but the question about a hand-off
// stopped while stored gets the one given.
struct RispostaSulPassaggio : support::ScriptedDialogs {
    int risposta = 0;
    std::vector<std::string> domande;

    int Message(const std::string& text, const std::string& caption, int flags) override
    {
        if (text.rfind("Il programma si è interrotto mentre archiviava", 0) != 0)
            return ScriptedDialogs::Message(text, caption, flags);
        domande.push_back(text);
        return risposta;
    }
};

} // namespace

TEST(PassaggioInterrotto, UnaChiusuraForzataDopoLaRispostaNonPerdeIlDocumento)
{
    const ProgrammaInCorso primo = AvviaProgramma();
    ASSERT_GT(primo.pid, 0);
    ASSERT_FALSE(primo.testo.empty()) << "the running program did not start";

    // The later start hands the document over and is told it was taken.
    testsupport::EnsureWidgetApp();
    QProcess secondo;
    secondo.start(QString::fromStdString(testsupport::CartellaProgramma() + "Pennaverde3"),
                  {QString::fromStdString("PENNAVERDE_OPEN_THIS_FATTURA:" + primo.testo)});
    const bool finito = secondo.waitForFinished(120000);
    ::kill(primo.pid, SIGKILL);
    int stato = 0;
    ::waitpid(primo.pid, &stato, 0);
    ASSERT_TRUE(finito);
    EXPECT_EQ(secondo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(secondo.exitCode(), 0) << secondo.readAllStandardError().toStdString();
    EXPECT_TRUE(WIFSIGNALED(stato)) << "the running program ended before the kill";
    // The handed files go.
    const archive::FileDocumentoEsterno file = archive::DividiTestoDocumento(primo.testo);
    fs::remove(file.righe);
    fs::remove(file.testata);

    // The next start, on the same user data (its queue as the kill left it).
    testsupport::AziendaEsempioAperta dati;
    const std::string coda = support::SottocartellaUtente("Passaggi");
    std::size_t inCoda = 0;
    for (const auto& e : fs::directory_iterator(primo.coda)) {
        EXPECT_NE(fs::status(e.path()).permissions() & fs::perms::group_read, fs::perms::none);
        fs::copy_file(e.path(), coda + e.path().filename().string());
        ++inCoda;
    }
    EXPECT_EQ(inCoda, 1u);
    // The program stores it, and a start after it stores nothing more.
    Avvio(dati, [&] { return Salvati(dati, "Passato e ucciso") == 1; });
    EXPECT_TRUE(fs::is_empty(coda)) << "the document left in the queue";
    Avvio(dati, [] { return true; });
    EXPECT_EQ(Salvati(dati, "Passato e ucciso"), 1u);
    fs::remove_all(primo.cartella);
}

TEST(PassaggioInterrotto, UnoFermatoMentreSiArchiviavaVieneChiesto)
{
    for (const int risposta : {support::IDNO, support::IDYES}) {
        SCOPED_TRACE(risposta);
        testsupport::AziendaEsempioAperta dati;
        const std::string cliente = "Fermato archiviando";
        const std::string testo = testsupport::DocumentoDaPassare(*dati.t.dc, dati.t.dir.file("allegato"), cliente);
        // Taken for storing when the program was stopped.
        const std::string coda = support::SottocartellaUtente("Passaggi");
        documents::CodaPassaggi passaggi(coda);
        const archive::FileDocumentoEsterno file = archive::DividiTestoDocumento(testo);
        ASSERT_TRUE(passaggi.Prendi(passaggi.Accoda(testo, {file.righe, file.testata})));
        fs::remove(file.righe);
        fs::remove(file.testata);

        std::optional<RispostaSulPassaggio> domande{std::in_place};
        domande->risposta = risposta;
        Avvio(dati, [&] { return fs::is_empty(coda); });
        ASSERT_EQ(domande->domande.size(), 1u);
        EXPECT_NE(domande->domande[0].find(testo), std::string::npos) << domande->domande[0];
        EXPECT_EQ(Salvati(dati, cliente), risposta == support::IDYES ? 1u : 0u);
        domande.reset();
        support::UserDialogs::SetCurrent(&dati.dialoghi);
    }
}
