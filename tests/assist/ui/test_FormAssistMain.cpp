// Assist's window offscreen, end to end: an error report written by the error
// entry is handed over by the program's sender, shown in Assist and sent
// through the real mail library to a local aiosmtpd server, which receives the
// report archive byte for byte. Also: no arguments, missing request files, an
// attachment gone before the send, no password, and the server down, after
// which the same request goes out once the server is back; the vertical titles
// of the areas.
#include "assist/ui/FormAssistMain.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "services/LibreriaMail.h"
#include "services/RichiestaAssistenza.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartellaProgramma.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/ServerSmtp.h"
#include "tests/helpers/TitoliVerticali.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/RapportoErrore.h"
#include "Support/ScriptedDialogs.h"
#include "components/THintBox.h"
#include "platform/os/SynchronizeDispatcher.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <filesystem>

using assist::TFormAssistMain;
using testsupport::ServerSmtp;

namespace {

// Each test gets its own data tree, program folder and scripted dialogs. The user configuration
// points the mail settings at the local host with a fixed user and sender; the port and password
// are written per test through Porta.
class FormAssist : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        os::InstallSynchronizeDispatcher();
        // The mail library is loaded from the test's program folder, so no installed copy is used.
        services::ImpostaPercorsoLibreriaMail(testsupport::CartellaProgramma() + "libs/Postino.so");
        support::TConfigurazione& c = *support::ConfigurazioneUtente();
        c.WriteString("EMail", "ServerSMTP", "127.0.0.1");
        c.WriteString("EMail", "Username", "utente");
        c.WriteString("EMail", "Mittente", "studio@rossi.it");
    }
    void TearDown() override
    {
        // Unloading comes before clearing the path so the next test loads the library afresh. The
        // dispatcher goes last, after the library that could still use it.
        services::ScaricaLibreriaMail();
        services::ImpostaPercorsoLibreriaMail("");
        os::RemoveSynchronizeDispatcher();
    }

    // The error entry's report and its archive, handed over as the report
    // dialog's "Invia" does; the arguments Assist gets.
    std::vector<std::string> ConsegnaRapporto()
    {
        const std::string cartella = support::CartellaRapportoErrore();
        rtl::TStringList righe;
        righe.Add("Data: 12/12/2026 23:40:00");
        righe.Add("Messaggio: Accesso alla tabella non valido");
        // The report is written to the error-report folder and compressed there. `archivio` keeps
        // the archive's path so tests can delete it or hash it.
        support::ScriviRapportoErrore(cartella, righe);
        archivio = support::ComprimiRapportoErrore(cartella, "", false);
        EXPECT_FALSE(archivio.empty());
        rtl::TStringList allegati;
        allegati.Add(archivio);
        services::TExMailSend sender;
        // The sender writes the four request files into the application data folder and then tries
        // to start Assist, which is the failed start the first test finds reported.
        sender.InviaRapporto(righe, allegati);
        const std::string d = support::CartellaDatiApplicazione();
        // Only the four request-file paths are passed; ArgomentiAssist builds the rest of the
        // argument list the form receives.
        return services::ArgomentiAssist(d + "MailHeader.dat", d + "AssistHeader.dat", d + "MailText.dat",
                                         d + "MailAttachments.dat");
    }

    void Server(const testsupport::OpzioniServerSmtp& opzioni = {})
    {
        // The certificate is made once per test folder. A second Server call in the same test
        // skips this and reuses the copy the mail side reads as its SMTP certificate.
        if (!std::filesystem::exists(t.dir.file("server.crt"))) {
            ASSERT_TRUE(testsupport::CreaCertificatoServer(t.dir.path()));
            std::filesystem::create_directories(std::filesystem::path(support::CertificatoSmtp()).parent_path());
            std::filesystem::copy_file(t.dir.file("server.crt"), support::CertificatoSmtp(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        // A new server replaces any previous one; a port of zero or less means it failed to start.
        server = std::make_unique<ServerSmtp>(t.dir.path(), opzioni);
        ASSERT_GT(server->Porta(), 0);
    }
    static void Porta(int porta, const char* password = "segreta")
    {
        // The port goes into the user configuration the form reads. The password goes through a
        // second configuration object opened on the same folder and name.
        support::ConfigurazioneUtente()->WriteString("EMail", "PortaSMTP", std::to_string(porta));
        // Enciphered with the key of Assist's program folder, as the program
        // beside it does (this test's data module has a folder of its own).
        support::TConfigurazione(support::ConfigurazioneUtente()->Cartella(), support::ConfigurazioneUtente()->Nome())
            .WriteCryptedString("Email", "Password", password);
    }

    // Conferma, then the wait for the send's end.
    static void Invia(TFormAssistMain& f)
    {
        QTest::mouseClick(f.BtnConferma, Qt::LeftButton);
        // The label can show a result before the worker ends, so the wait also needs
        // InvioMailInCorso to be false; both must hold within 60 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QString m = f.LblMessaggio->text();
            return (m == "Mail inviata" || m.startsWith("Invio mail fallito")) && !services::InvioMailInCorso();
        }, 60000)) << f.LblMessaggio->text().toStdString();
    }

    datatest::DataTree t;
    // Members are built in declaration order, so `t` exists before the program folder is made
    // inside its directory.
    const testsupport::CartellaProgrammaDiProva programma{t.dir.path() + "prog/"};
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<ServerSmtp> server;
    std::string archivio;
};

TEST_F(FormAssist, RapportoDErroreInviatoConLArchivio)
{
    Server();
    Porta(server->Porta());
    TFormAssistMain f(ConsegnaRapporto());
    // The test's folder has no Assist: the failed start was reported.
    ASSERT_FALSE(dialoghi.calls.empty());
    EXPECT_NE(dialoghi.calls.back().text.find("Non è stato possibile avviare"), std::string::npos);
    f.show();

    EXPECT_EQ(f.windowTitle(), "FormAssistMain");
    EXPECT_EQ(f.EditS_Mittente->text(), "studio@rossi.it");
    // The form shows four predefined header lines, the first of them the subject.
    ASSERT_EQ(f.Predefiniti->GetLines().size(), 4);
    EXPECT_TRUE(f.Predefiniti->GetLines()[0].startsWith("<b>Oggetto:</b> Errore runtime Pennaverde 3.3"));
    EXPECT_EQ(f.MemoMail->toPlainText(), "Data: 12/12/2026 23:40:00\nMessaggio: Accesso alla tabella non valido");
    ASSERT_EQ(f.ElencoPercorsiAllegati()->Count(), 1);
    EXPECT_EQ(f.LblMessaggio->text(), "");

    // The typed text is appended to the memo, so finding it in the received mail (checked at the
    // end) proves the edited text was sent, not the file's.
    QTest::keyClicks(f.MemoMail, " (durante la stampa)");
    Invia(f);
    EXPECT_EQ(f.LblMessaggio->text(), "Mail inviata");
    EXPECT_FALSE(f.BtnConferma->isEnabled());
    // The path of the temporary mail file stays known after the file itself is removed.
    ASSERT_FALSE(f.FileEml().empty());
    EXPECT_FALSE(std::filesystem::exists(f.FileEml())) << "the temporary mail file goes after the send";
    EXPECT_EQ(f.FileEml().rfind(support::CartellaTemporanea(), 0), 0u);

    // Python's parser reads the mail without defects; the archive arrived byte for byte.
    const auto letta = testsupport::RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/helpers/leggi_mail.py " +
                                               testsupport::ShellQuoted(server->PercorsoRicevuta(1)));
    ASSERT_EQ(letta.exitCode, 0) << letta.output;
    const auto impronta = testsupport::RunCommand("sha256sum " + testsupport::ShellQuoted(archivio));
    ASSERT_EQ(impronta.exitCode, 0);
    // The first 64 characters of sha256sum output are the hex digest, compared with the one the
    // mail reader reports for the received attachment.
    const std::string sha = impronta.output.substr(0, 64);
    EXPECT_NE(letta.output.find("\"nome\": \"Excp.exc\""), std::string::npos) << letta.output;
    EXPECT_NE(letta.output.find("\"sha256\": \"" + sha + "\""), std::string::npos) << letta.output;
    EXPECT_NE(letta.output.find("\"difetti\": []"), std::string::npos) << letta.output;
    EXPECT_NE(letta.output.find("\"to\": \"assistenza@ventoblu.example\""), std::string::npos) << letta.output;
    EXPECT_NE(letta.output.find("\"from\": \"studio@rossi.it\""), std::string::npos) << letta.output;
    EXPECT_NE(letta.output.find("Identificativo: "), std::string::npos) << "the header lines without bold marks";
    // No bold mark may reach the mail at all, not only the identifier line.
    EXPECT_EQ(letta.output.find("<b>"), std::string::npos);
    EXPECT_NE(letta.output.find("(durante la stampa)"), std::string::npos);
}

TEST_F(FormAssist, ServerSpentoPoiDiNuovoRaggiungibile)
{
    Server();
    const int porta = server->Porta();
    // The server is started just to get a free port and then stopped, so the same port refuses
    // connections at the first send.
    server.reset();
    Porta(porta);
    TFormAssistMain f(ConsegnaRapporto());
    f.show();
    Invia(f);
    EXPECT_TRUE(f.LblMessaggio->text().startsWith("Invio mail fallito\n")) << f.LblMessaggio->text().toStdString();
    // After a failure the button comes back, and the temporary mail file is gone all the same.
    EXPECT_TRUE(f.BtnConferma->isEnabled()) << "the request can be sent again";
    EXPECT_FALSE(std::filesystem::exists(f.FileEml()));

    testsupport::OpzioniServerSmtp opzioni;
    opzioni.porta = porta;
    // The new server listens on the port already written in the configuration, so the same open
    // form can retry.
    Server(opzioni);
    Invia(f);
    EXPECT_EQ(f.LblMessaggio->text(), "Mail inviata");
    // Still one sender line after two confirmations.
    const std::string ricevuta = server->Ricevuta(1);
    // The first and last positions match only when "From: " appears at most once, so the retry did
    // not add a second sender line.
    EXPECT_EQ(ricevuta.find("From: "), ricevuta.rfind("From: "));
}

TEST_F(FormAssist, SenzaPasswordNonInvia)
{
    // Port 1 is never reached: an empty password stops the send before any connection, after the
    // prompt is answered empty.
    Porta(1, "");
    TFormAssistMain f(ConsegnaRapporto());
    dialoghi.Answer(""); // the password prompt left empty
    Invia(f);
    EXPECT_EQ(f.LblMessaggio->text(), "Invio mail fallito\nNon è stata definita alcuna password.");
    EXPECT_EQ(dialoghi.calls.back().caption, "Autenticazione");
}

TEST_F(FormAssist, AllegatoSparitoPrimaDellInvio)
{
    Porta(1);
    TFormAssistMain f(ConsegnaRapporto());
    // The attachment is removed after the form has read the request. The click then reports the
    // problem at once, with no send started and no wait needed.
    std::filesystem::remove(archivio);
    QTest::mouseClick(f.BtnConferma, Qt::LeftButton);
    EXPECT_TRUE(f.LblMessaggio->text().contains("L'allegato non è più presente"));
    EXPECT_TRUE(f.BtnConferma->isEnabled());
    EXPECT_FALSE(services::InvioMailInCorso());
}

TEST_F(FormAssist, TitoliVerticaliCentratiSuiPannelliColorati)
{
    TFormAssistMain f({});
    f.show();
    // The check runs at two heights, so the titles must stay centred after a resize.
    for (const int altezza : {520, 900}) {
        f.resize(640, altezza);
        const struct {
            const char* testo;
            support::TColor colore;
        } attesi[] = {{"Intestazione", 12627841}, {"Testo", 6010851}, {"Allegati", 10337432}};
        std::map<QString, testsupport::TitoloVerticale> titoli;
        // The layout follows the new size on the next turn of the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            titoli = testsupport::TitoliVerticali(f);
            return titoli.size() == 3 && std::all_of(titoli.begin(), titoli.end(),
                                                     [](const auto& t) { return t.second.centrato; });
        })) << altezza;
        ASSERT_EQ(titoli.size(), 3u);
        for (const auto& a : attesi) {
            SCOPED_TRACE(a.testo);
            const testsupport::TitoloVerticale& t = titoli[a.testo];
            EXPECT_EQ(t.angolo, 90) << "reads upward";
            // The expected panel colours are passed through ColoreQt before being compared.
            EXPECT_EQ(t.pannello, support::ColoreQt(a.colore));
            EXPECT_TRUE(t.centrato);
        }
    }
}

TEST_F(FormAssist, SenzaArgomentiOFileMancanti)
{
    // With no arguments there is nothing to send, so Conferma starts disabled.
    TFormAssistMain vuota({});
    EXPECT_TRUE(vuota.LblMessaggio->text().startsWith("Nessuna richiesta da inviare"));
    EXPECT_FALSE(vuota.BtnConferma->isEnabled());

    const std::string manca = t.dir.file("manca/");
    // Eight arguments whose four request files point into a folder that does not exist, so the
    // form reports them missing and has no sender to show.
    TFormAssistMain f({support::ConfigurazioneUtente()->Cartella(), support::ConfigurazioneUtente()->Nome(),
                       support::CertificatoSmtp(), support::CertificatoTemporaneo(), manca + "MailHeader.dat",
                       manca + "AssistHeader.dat", manca + "MailText.dat", manca + "MailAttachments.dat"});
    EXPECT_TRUE(f.LblMessaggio->text().startsWith("File della richiesta non trovati:"));
    EXPECT_TRUE(f.LblMessaggio->text().contains("MailText.dat"));
    EXPECT_EQ(f.EditS_Mittente->text(), "");
    // Without a sender Conferma stops at the check.
    QTest::mouseClick(f.BtnConferma, Qt::LeftButton);
    EXPECT_EQ(dialoghi.calls.back().text, "E' necessario indicare un mittente");
    // The button stays enabled after the refused check, so the user can type a sender and retry.
    EXPECT_TRUE(f.BtnConferma->isEnabled());
}

} // namespace
