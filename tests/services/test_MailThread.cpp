// The mail thread end to end: a mail queued in the headless queue is sent by
// TMailThread through the real mail library to a local aiosmtpd server, with
// the GUI-thread hand-off of the program. After each fault the mail stays
// queued with its reason, the light is red and no mailing date is recorded.
#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "data/DataModule.h"
#include "documents/CodaMail.h"
#include "platform/os/SynchronizeDispatcher.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "services/LibreriaMail.h"
#include "services/MailThread.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/QtCoreApp.h"
#include "tests/helpers/ServerSmtp.h"
#include "tests/helpers/TempDir.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace documents;
using testsupport::ServerSmtp;
using testsupport::TempDir;

namespace {

// Alias used by SetUp to make sure a Qt core application exists before the dispatcher is installed
// and the tests wait on events with QTest.
constexpr auto AssicuraApplicazione = &testsupport::EnsureCoreApp;

// Each test gets its own temporary folder, data module and mail queue. The queue is wired to the
// real mail thread, and the certificate prompt records what it was asked.
class MailThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        AssicuraApplicazione();
        // Installed before anything is queued so the mail thread's hand-offs to the GUI thread
        // have somewhere to run. TearDown removes it last.
        os::InstallSynchronizeDispatcher();
        std::filesystem::create_directories(dir.path() + "prog/Config");
        // The data module is rooted in the temporary "prog/" folder, whose Config subfolder was
        // created just above.
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        services::ImpostaPercorsoLibreriaMail(testsupport::CartellaProgramma() + "libs/Postino.so");
        ASSERT_TRUE(testsupport::CreaCertificatoServer(dir.path()));
        // Sent mails are recorded in TabellaAltroFatture. The tests count its records to see
        // whether a mailing was stored: one after a success, none after any fault.
        coda = std::make_unique<TCodaMail>(dc->TabellaAltroFatture);
        // Every mail the queue starts goes through this hook to the real mail thread.
        coda->AvviaThread = [this](TStrutturaMail& m) { services::AvviaMailThread(*coda, m); };
        // Each status text is kept so the tests can look for the progress messages afterwards.
        coda->OnStatoServizi = [this](const std::string& t, TLuceStato) { stati.push_back(t); };
        coda->Impostazioni.ServerSMTP = "127.0.0.1";
        coda->Impostazioni.Username = "utente";
        coda->Impostazioni.Password = "segreta";
        // The prompt records the certificate name and whether the temporary certificate file
        // exists at that moment. It then answers with the two fixture flags, both false by
        // default, so a first question is refused.
        services::ImpostaConfermaCertificato([this](const StructCertificate& c, bool& ricorda) {
            nomiCertificati.push_back(c.Nome);
            certificatoPresentato.push_back(std::filesystem::exists(support::CertificatoTemporaneo()));
            ricorda = ricordaCertificato;
            return accettaCertificato;
        });
    }
    void TearDown() override
    {
        // Hooks and library are undone so the next test starts with no prompt, no loaded library
        // and an empty library path.
        services::ImpostaConfermaCertificato(nullptr);
        services::ScaricaLibreriaMail();
        services::ImpostaPercorsoLibreriaMail("");
        os::RemoveSynchronizeDispatcher();
    }

    // Copying the test server's certificate to the SMTP certificate path makes the server already
    // trusted, so no question is asked. SentMailLeavesTheQueueAndIsRecorded checks this through
    // nomiCertificati staying empty.
    void FidatiComeServer()
    {
        std::filesystem::copy_file(dir.file("server.crt"), support::CertificatoSmtp(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Queues one mail with an attachment and waits for the queue step after its send.
    TStrutturaMail* InviaUna(int porta, const std::string& allegato = {},
                             const std::string& destinatario = "mario@bianchi.it")
    {
        coda->Impostazioni.PortaSMTP = std::to_string(porta);
        auto mail = std::make_unique<TStrutturaMail>();
        mail->Mittente = "studio@rossi.it";
        mail->Destinatario = destinatario;
        mail->NomeDocumento = "Fattura 7";
        mail->Oggetto = "Fattura 7";
        mail->NumeroDocumento = 7;
        mail->Tipologia = "FT";
        mail->DataDocumento = rtl::EncodeDate(2026, 1, 9);
        // The attachment file is always written. When allegato is given it replaces that file in
        // the attachment list, which is how a missing attachment is named.
        mail->PercorsoAllegato = dir.write("MailSend/ExpFattura 7.pdf", "%PDF-1.4 prova");
        mail->Allegati = std::make_unique<rtl::TStringList>();
        mail->Allegati->Add(allegato.empty() ? mail->PercorsoAllegato : allegato);
        mail->Testo = std::make_unique<rtl::TStringList>();
        mail->Testo->Add("In allegato la fattura.");
        // Kept before ownership passes to the queue. It is handed back only when the mail is still
        // queued after the send.
        TStrutturaMail* m = mail.get();
        // Count before queuing: if the count falls back to this value, the mail has left the queue
        // as sent.
        const int prima = coda->Conteggio();
        coda->AccodaMail(std::move(mail));
        // Allows up to 60 s because the timeout case spends the library's 30 s wait plus the
        // question to the user.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // Finished when the count is back (sent) or the last mail is marked failed. In both
            // cases the status text must already be rebuilt and the thread gone, so the checks see
            // a settled queue.
            const bool finita = coda->Conteggio() == prima ||
                                coda->Mail(coda->Conteggio() - 1).StatoInvio == TStatoInvio::Fallita;
            // After the queue step, once the thread has gone.
            return finita && coda->TestoStato().rfind("Restano ", 0) == 0 && !services::InvioMailInCorso();
        }, 60000));
        // nullptr means the mail was sent; otherwise the still-queued mail is returned so its
        // reason can be read.
        return coda->Conteggio() == prima ? nullptr : m;
    }

    TempDir dir;
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<TCodaMail> coda;
    std::vector<std::string> stati;
    std::vector<std::string> nomiCertificati;
    std::vector<bool> certificatoPresentato; // Temp.cer there while asked
    bool accettaCertificato = false;
    bool ricordaCertificato = false;
};

TEST_F(MailThread, SentMailLeavesTheQueueAndIsRecorded)
{
    ServerSmtp server(dir.path(), {});
    FidatiComeServer();
    EXPECT_EQ(InviaUna(server.Porta()), nullptr);
    EXPECT_EQ(coda->Conteggio(), 0);
    EXPECT_NE(server.Ricevuta(1).find("filename=\"ExpFattura 7.pdf\""), std::string::npos);
    EXPECT_NE(server.Ricevuta(1).find("In allegato la fattura."), std::string::npos);
    EXPECT_EQ(coda->TestoStato(), "Restano 0 mail da inviare. ");
    EXPECT_EQ(coda->Luce(), TLuceStato::Verde);
    EXPECT_EQ(dc->TabellaAltroFatture.RecordCount(), 1);
    EXPECT_TRUE(std::find(stati.begin(), stati.end(), "Invio mail in corso...") != stati.end());
    EXPECT_TRUE(std::any_of(stati.begin(), stati.end(),
                            [](const std::string& s) { return s.rfind("Invio mail in corso 100% (", 0) == 0; }));
    EXPECT_TRUE(std::filesystem::exists(support::CartellaTemp() + "Mail.eml"));
    EXPECT_TRUE(nomiCertificati.empty());
}

// Untrusted server: the first question is refused and the mail stays queued with its reason. The
// next is accepted and remembered, so the certificate is saved and the third send asks nothing,
// two questions in all.
TEST_F(MailThread, CertificateQuestionGoesToTheUserOnTheGuiThread)
{
    ServerSmtp server(dir.path(), {});
    TStrutturaMail* rifiutata = InviaUna(server.Porta());
    ASSERT_NE(rifiutata, nullptr);
    EXPECT_EQ(rifiutata->DescrizioneCoda, "Fattura 7: Invio mail fallito\nCertificato del server SMTP rifiutato.");
    EXPECT_EQ(nomiCertificati, std::vector<std::string>{"localhost"});

    accettaCertificato = ricordaCertificato = true;
    EXPECT_EQ(InviaUna(server.Porta()), nullptr);
    EXPECT_TRUE(std::filesystem::exists(support::CertificatoSmtp()));
    EXPECT_EQ(InviaUna(server.Porta()), nullptr); // remembered: no second question
    EXPECT_EQ(nomiCertificati.size(), 2u);
    // The presented certificate is there for the question alone, refused or accepted.
    EXPECT_EQ(certificatoPresentato, (std::vector<bool>{true, true}));
    // The temporary certificate shown for the question is removed once it has been answered.
    EXPECT_FALSE(std::filesystem::exists(support::CertificatoTemporaneo()));
    // The light is red because the first, refused mail is still in the queue.
    EXPECT_EQ(coda->Luce(), TLuceStato::Rossa); // the refused mail is still queued
}

TEST_F(MailThread, FaultsKeepTheMailQueuedWithItsReason)
{
    FidatiComeServer();
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* motivo;
    };
    ServerSmtp server(dir.path(), {});
    // Each case breaks one thing before a send; the loop then restores the password and the
    // library path.
    const Caso casi[] = {
        {"password errata", [&] { coda->Impostazioni.Password = "sbagliata"; },
         "Autenticazione rifiutata dal server SMTP"},
        {"password vuota", [&] { coda->Impostazioni.Password.clear(); dialoghi.Answer(""); },
         "Non è stata definita alcuna password."},
        {"libreria mancante", [&] { services::ImpostaPercorsoLibreriaMail(dir.file("manca.so")); }, "Dll handle is NULL"},
        {"esportazione mancante", [&] { services::ImpostaPercorsoLibreriaMail("libz.so.1"); }, "DoSendMail is NULL"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        coda->Impostazioni.Password = "segreta";
        // Unloaded every round so that the library path set by the case is the one loaded for the
        // next send.
        services::ScaricaLibreriaMail();
        caso.prepara();
        TStrutturaMail* m = InviaUna(server.Porta());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->DescrizioneCoda.rfind(std::string("Fattura 7: Invio mail fallito\n") + caso.motivo, 0), 0u)
            << m->DescrizioneCoda;
        services::ImpostaPercorsoLibreriaMail(testsupport::CartellaProgramma() + "libs/Postino.so");
    }
    // An attachment that disappeared.
    services::ScaricaLibreriaMail();
    TStrutturaMail* m = InviaUna(server.Porta(), dir.file("sparito.pdf"));
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->DescrizioneCoda.find("Allegato non trovato"), std::string::npos);

    // The four faults plus the missing attachment leave five mails queued; the status reports none
    // pending and all five failed.
    EXPECT_EQ(coda->Conteggio(), 5);
    EXPECT_EQ(coda->TestoStato(), "Restano 0 mail da inviare. L'invio di 5 mail è fallito");
    EXPECT_EQ(coda->Luce(), TLuceStato::Rossa);
    EXPECT_EQ(dc->TabellaAltroFatture.RecordCount(), 0);
    // An empty first message means the server received nothing in any of these cases.
    EXPECT_EQ(server.Ricevuta(1), "");
}

TEST_F(MailThread, ServerFaultsKeepTheMailQueued)
{
    FidatiComeServer();
    struct Caso {
        const char* modo;
        const char* guasto;
        const char* destinatario;
        const char* motivo;
    };
    const Caso casi[] = {
        {"starttls", "rifiuta", "rifiutato@bianchi.it", "Destinatario rifiutato dal server SMTP"},
        {"starttls", "chiudi", "mario@bianchi.it", "La connessione con il server SMTP si è interrotta"},
        // The library waits its 30 seconds, then the user is asked and answers No.
        {"muto", "", "mario@bianchi.it", "Tempo scaduto nella comunicazione con il server SMTP."},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.modo + std::string(" ") + caso.guasto);
        testsupport::OpzioniServerSmtp opzioni;
        opzioni.modo = caso.modo;
        opzioni.guasto = caso.guasto;
        // A fresh server for each case, started with that case's mode and fault.
        ServerSmtp server(dir.path(), opzioni);
        TStrutturaMail* m = InviaUna(server.Porta(), {}, caso.destinatario);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->DescrizioneCoda.rfind(std::string("Fattura 7: Invio mail fallito\n") + caso.motivo, 0), 0u)
            << m->DescrizioneCoda;
        EXPECT_EQ(server.Ricevuta(1), "");
    }
    // Only the silent server leads to a question, so exactly one dialog was shown across the three
    // cases.
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text,
              "Il tempo a disposizione per l'invio della mail è scaduto. Si desidera riprovare?");
    EXPECT_NE(dialoghi.calls[0].caption.find("Timeout operazione"), std::string::npos);
    EXPECT_EQ(coda->Luce(), TLuceStato::Rossa);
    EXPECT_EQ(dc->TabellaAltroFatture.RecordCount(), 0);
}

// The percentage is truncated, so 2/3 gives 66. A zero or negative total gives 0 % instead of
// being used as a divisor.
TEST(MailThreadTesti, ProgressTextCutsThePercentage)
{
    const std::tuple<int, int, const char*> casi[] = {
        {50, 200, "Invio mail in corso 25% (50/200)..."},
        {1, 3, "Invio mail in corso 33% (1/3)..."},
        {2, 3, "Invio mail in corso 66% (2/3)..."},
        {7, -1, "Invio mail in corso 0% (7/-1)..."},
        {0, 0, "Invio mail in corso 0% (0/0)..."},
    };
    for (const auto& [fatti, totale, atteso] : casi)
        EXPECT_EQ(services::TestoAvanzamento(fatti, totale), atteso);
}

// Service names in any case and numbers with surrounding spaces are accepted. Empty text, 0, 70000
// (past the 16-bit range) and unknown names give -1.
TEST(MailThreadTesti, PortSettingBecomesWordEight)
{
    const std::pair<const char*, int> casi[] = {{"smtp", 25}, {"SMTP", 25}, {"", -1}, {"587", 587}, {" 465 ", 465},
                                                {"smtps", 465}, {"submission", 587}, {"0", -1}, {"70000", -1},
                                                {"posta", -1}};
    for (const auto& [testo, porta] : casi)
        EXPECT_EQ(services::PortaDaImpostazione(testo), porta) << testo;
}

} // namespace
