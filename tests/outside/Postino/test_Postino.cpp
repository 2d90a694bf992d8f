// The mail library against a real SMTP server on 127.0.0.1 (aiosmtpd): loaded
// as the program loads it, by its exact export name; mails written by the
// program's ".eml" writer; what the server received read back by Python's
// email parser. Certificates are throwaway ones made by openssl.
#include "documents/StrutturaMail.h"
#include "platform/rtl/DynamicLibrary.h"
#include "services/InterfacciaPostino.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/ServerSmtp.h"
#include "tests/helpers/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <random>

namespace {

using testsupport::ServerSmtp;
using testsupport::TempDir;

// What the library asked through the callbacks, and the answers it gets.
struct Contesto {
    // Answer `Verifica` gives the library; refusing is the default.
    TVerifyChoice scelta = vcRifiuta;
    int domande = 0;
    // Path handed to the library for the presented certificate; `Verifica` reads it while the
    // question is being asked.
    std::string fileTemp;
    std::string temporaneoAllaDomanda; // Temp.cer as it was when the question came
    std::string nome;
    // Serial bytes copied out of the structure, so they can be checked after the send returns.
    std::vector<unsigned char> seriale;
    int annoScadenza = 0;
    // Answers given to successive timeout questions, consumed from the front; once it is empty
    // every answer is "do not retry".
    std::deque<bool> riprove;
    int timeout = 0;
    // Each progress call as a (done, total) pair, kept in call order.
    std::vector<std::pair<int, int>> avanzamenti;
};

// Certificate callback: `arg` is the fixture's `Contesto`, which counts the call, records the
// certificate and the file's content at that moment, and returns the preset choice.
TVerifyChoice Verifica(StructCertificate* c, void* arg)
{
    auto& x = *static_cast<Contesto*>(arg);
    ++x.domande;
    x.temporaneoAllaDomanda = TempDir::read(x.fileTemp);
    x.nome = c->Nome;
    x.seriale.assign(c->Seriale, c->Seriale + c->LunghezzaSeriale);
    x.annoScadenza = c->AnnoScadenza;
    return x.scelta;
}

void Avanzamento(int fatti, int totale, void* arg)
{
    static_cast<Contesto*>(arg)->avanzamenti.emplace_back(fatti, totale);
}

// Timeout callback: answers with the next queued choice, e.g. a queue of {true, false} retries
// once and then gives up.
void Timeout(bool* riprova, void* arg)
{
    auto& x = *static_cast<Contesto*>(arg);
    ++x.timeout;
    *riprova = !x.riprove.empty() && x.riprove.front();
    if (!x.riprove.empty())
        x.riprove.pop_front();
}

QJsonObject LeggiConPython(const std::string& percorso)
{
    const auto r = testsupport::RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() +
                                               "tests/helpers/leggi_mail.py " + testsupport::ShellQuoted(percorso),
                                           false);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The script's output is parsed as JSON; output that is not a JSON object yields an empty
    // object, so the field checks that follow fail.
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
}

std::string Sha256(const std::string& percorso)
{
    const auto r = testsupport::RunCommand("sha256sum " + testsupport::ShellQuoted(percorso));
    // The first 64 characters of `sha256sum` output are the hex digest.
    return r.output.substr(0, 64);
}

class Postino : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in `SetUp` stops the test before its body runs when the library or its export
        // is missing.
        ASSERT_TRUE(libreria.Load(testsupport::CartellaProgramma() + "libs/Postino.so")) << libreria.ErrorText();
        sendMail = libreria.Proc<TSendMailDll>(NomeEsportazioneSendMail);
        ASSERT_NE(sendMail, nullptr) << libreria.ErrorText();
        // Writes the throwaway server certificate into `dir`; `server.crt` is read back later to
        // trust it or to compare it.
        ASSERT_TRUE(testsupport::CreaCertificatoServer(dir.path()));
        contesto.fileTemp = dir.file("Temp.cer");
        mail.Mittente = "Studio Rossi <studio@rossi.it>";
        mail.Destinatario = "Mario Bianchi <mario@bianchi.it>";
        mail.Oggetto = "Fattura n. 12 del 05/03/2026";
        mail.Testo = std::make_unique<rtl::TStringList>();
        mail.Testo->Add("Buongiorno,");
        mail.Testo->Add("in allegato la fattura.");
    }

    // Writes the mail with the program's own `.eml` writer, then sends that file.
    std::string Invia(int porta, const std::vector<std::string>& allegati = {}, const std::string& password = "segreta",
                      int timeout = 30)
    {
        documents::ScriviFileEml(mail, dir.file("Mail.eml"));
        return InviaFile(dir.file("Mail.eml"), porta, allegati, password, timeout);
    }

    std::string InviaFile(const std::string& eml, int porta, const std::vector<std::string>& allegati,
                          const std::string& password = "segreta", int timeout = 30)
    {
        // All names are built before `voci` takes their `c_str` pointers: pushing into `nomi`
        // afterwards could reallocate and leave those pointers dangling.
        std::vector<std::string> nomi;
        for (const auto& a : allegati)
            nomi.push_back(std::filesystem::path(a).filename().string());
        std::vector<StructAllegato> voci;
        for (std::size_t i = 0; i < allegati.size(); ++i)
            voci.push_back({allegati[i].c_str(), "", nomi[i].c_str()});
        // Every pointer in `r` aims into locals or parameters that live until `sendMail` returns.
        StructSendMail r{};
        r.Server = "127.0.0.1";
        r.FileEml = eml.c_str();
        r.Utente = "utente";
        r.Password = password.c_str();
        r.Porta = porta;
        r.Timeout = timeout;
        r.Allegati = voci.empty() ? nullptr : voci.data();
        r.NumeroAllegati = static_cast<int>(voci.size());
        // Kept as mutable strings because the call takes `data()` buffers rather than const
        // pointers.
        std::string fidato = dir.file("Smtp.cer");
        std::string presentato = contesto.fileTemp;
        // The result is the error text; every successful send in these tests returns "".
        return sendMail(r, fidato.data(), presentato.data(), &Verifica, &Avanzamento, &Timeout, &contesto);
    }

    // Trusting the server's certificate in advance means no question is asked during the send.
    void FidatiComeServer() { dir.write("Smtp.cer", TempDir::read(dir.file("server.crt"))); }

    TempDir dir;
    rtl::DynamicLibrary libreria;
    TSendMailDll sendMail = nullptr;
    Contesto contesto;
    documents::TStrutturaMail mail;
};

TEST_F(Postino, StartTlsDeliversTextAndAttachmentsByteForByte)
{
    ServerSmtp server(dir.path(), {});
    ASSERT_GT(server.Porta(), 0);
    FidatiComeServer();
    // Non-ASCII subject: the parsed subject must come back identical.
    mail.Oggetto = "Fattura n. 12 – caffè e però";
    mail.CC = "Ufficio <ufficio@bianchi.it>";
    mail.BCC = "archivio@rossi.it";
    mail.Testo->Add("Cordiali saluti, Perù ☕");
    // A body line starting with a dot must arrive with its dot intact.
    mail.Testo->Add(".una riga che comincia con un punto");
    // Fixed seed, so the binary attachment is the same on every run.
    std::mt19937 casuale(7);
    std::string binario(150000, '\0');
    for (auto& c : binario)
        c = static_cast<char>(casuale());
    const std::string pdf = dir.write("Fattura 12.pdf", binario);
    const std::string listino = dir.write("Listino però.txt", "riga 1\r\nriga 2\n");
    // An empty attachment must still arrive, with the empty file's hash.
    const std::string vuoto = dir.write("vuoto.bin", "");

    EXPECT_EQ(Invia(server.Porta(), {pdf, listino, vuoto}), "");
    EXPECT_EQ(contesto.domande, 0); // the accepted certificate is trusted without a question

    const QJsonObject busta = QJsonDocument::fromJson(QByteArray::fromStdString(server.Busta(1))).object();
    EXPECT_EQ(busta["mail_from"].toString(), "studio@rossi.it");
    // The envelope lists To, CC and BCC in that order, while the BCC header itself is left out of
    // the message.
    EXPECT_EQ(busta["rcpt_tos"].toArray(),
              (QJsonArray{"mario@bianchi.it", "ufficio@bianchi.it", "archivio@rossi.it"}));
    EXPECT_EQ(server.Ricevuta(1).find("archivio@rossi.it"), std::string::npos); // Bcc is not in the message

    const QJsonObject letta = LeggiConPython(server.PercorsoRicevuta(1));
    EXPECT_EQ(letta["difetti"].toArray().size(), 0) << server.Ricevuta(1);
    EXPECT_EQ(letta["subject"].toString(), QString::fromUtf8("Fattura n. 12 – caffè e però"));
    EXPECT_EQ(letta["from"].toString(), "Studio Rossi <studio@rossi.it>");
    EXPECT_EQ(letta["to"].toString(), "Mario Bianchi <mario@bianchi.it>");
    EXPECT_EQ(letta["cc"].toString(), "Ufficio <ufficio@bianchi.it>");
    EXPECT_FALSE(letta["bcc"].toBool());
    EXPECT_TRUE(letta["date"].toBool());
    EXPECT_TRUE(letta["message_id"].toBool());
    // The parser returns LF line ends, so the expected CRLF text is converted before comparing.
    EXPECT_EQ(letta["testo"].toString(),
              QString::fromUtf8("Buongiorno,\r\nin allegato la fattura.\r\nCordiali saluti, Perù ☕\r\n"
                                ".una riga che comincia con un punto\r\n")
                  .replace("\r\n", "\n"));
    const QJsonArray allegati = letta["allegati"].toArray();
    ASSERT_EQ(allegati.size(), 3);
    EXPECT_EQ(allegati[0].toObject()["nome"].toString(), "Fattura 12.pdf");
    EXPECT_EQ(allegati[0].toObject()["tipo"].toString(), "application/pdf");
    EXPECT_EQ(allegati[0].toObject()["sha256"].toString().toStdString(), Sha256(pdf));
    EXPECT_EQ(allegati[1].toObject()["nome"].toString(), QString::fromUtf8("Listino però.txt"));
    EXPECT_EQ(allegati[1].toObject()["sha256"].toString().toStdString(), Sha256(listino));
    EXPECT_EQ(allegati[2].toObject()["sha256"].toString().toStdString(), Sha256(vuoto));

    ASSERT_FALSE(contesto.avanzamenti.empty());
    const auto [fatti, totale] = contesto.avanzamenti.back();
    EXPECT_EQ(fatti, totale);
    // 150000 bytes in base64 take 150000/3*4 = 200000 characters, so the total must exceed that.
    EXPECT_GT(totale, 200000); // the attachment in base64
}

// A header file written as the support-request mailer writes it, with empty
// "Cc:" and "Bcc:" lines: neither reaches the message.
TEST_F(Postino, EmptyCopyHeadersAreNotTransmitted)
{
    ServerSmtp server(dir.path(), {});
    ASSERT_GT(server.Porta(), 0);
    FidatiComeServer();
    // Written by hand rather than through the program's writer, so the empty "Cc:" and "Bcc:"
    // lines are exactly as given.
    const std::string eml = dir.write("Assist.eml", "From: studio@rossi.it\r\nReply-To: studio@rossi.it\r\n"
                                                    "To: aiuto@esempio.it\r\nCc: \r\nBcc: \r\n"
                                                    "Subject: Richiesta\r\n\r\nTesto\r\n");
    EXPECT_EQ(InviaFile(eml, server.Porta(), {}), "");
    const std::string ricevuta = server.Ricevuta(1);
    EXPECT_NE(ricevuta.find("To: aiuto@esempio.it"), std::string::npos) << ricevuta;
    EXPECT_EQ(ricevuta.find("Cc:"), std::string::npos) << ricevuta;
    EXPECT_EQ(ricevuta.find("Bcc:"), std::string::npos) << ricevuta;
}

TEST_F(Postino, TlsFromTheStartOnPort465)
{
    testsupport::OpzioniServerSmtp opzioni;
    opzioni.modo = "tls";
    opzioni.porta = 465;
    ServerSmtp server(dir.path(), opzioni);
    // Port 0 means the server could not bind 465, so the test is skipped rather than failed.
    if (server.Porta() == 0)
        GTEST_SKIP() << "port 465 of 127.0.0.1 is not free";
    FidatiComeServer();
    // No body at all: the mail must still be delivered.
    mail.Testo.reset();
    EXPECT_EQ(Invia(465), "");
    const QJsonObject letta = LeggiConPython(server.PercorsoRicevuta(1));
    EXPECT_EQ(letta["subject"].toString(), "Fattura n. 12 del 05/03/2026");
    EXPECT_EQ(letta["allegati"].toArray().size(), 0);
}

TEST_F(Postino, UntrustedCertificateIsAskedAboutAndTheAnswerHolds)
{
    // No `FidatiComeServer` here, so at first nothing trusts the server's certificate and the
    // library must ask.
    ServerSmtp server(dir.path(), {});
    const std::string pem = TempDir::read(dir.file("server.crt"));

    // Refused: nothing is sent, and the presented certificate was on disk when asked.
    contesto.scelta = vcRifiuta;
    EXPECT_EQ(Invia(server.Porta()), "Certificato del server SMTP rifiutato.");
    EXPECT_EQ(contesto.domande, 1);
    EXPECT_EQ(contesto.temporaneoAllaDomanda, pem);
    EXPECT_EQ(contesto.nome, "localhost");
    EXPECT_FALSE(contesto.seriale.empty());
    // The throwaway certificate's expiry year must be at least 2026.
    EXPECT_GE(contesto.annoScadenza, 2026);
    EXPECT_EQ(server.Ricevuta(1), "");

    // Accepted for this send: sent, not remembered, so the next send asks again.
    contesto.scelta = vcAccettaUnaVolta;
    EXPECT_EQ(Invia(server.Porta()), "");
    EXPECT_EQ(contesto.domande, 2);
    // A one-time acceptance must not create the trusted certificate file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Smtp.cer")));
    EXPECT_NE(server.Ricevuta(1), "");

    // Accepted and remembered: kept in Smtp.cer, trusted from then on.
    contesto.scelta = vcAccettaERicorda;
    EXPECT_EQ(Invia(server.Porta()), "");
    EXPECT_EQ(contesto.domande, 3);
    EXPECT_EQ(TempDir::read(dir.file("Smtp.cer")), pem);
    // Once remembered, a refusal preset is never consulted: the count of questions stays 3.
    contesto.scelta = vcRifiuta;
    EXPECT_EQ(Invia(server.Porta()), "");
    EXPECT_EQ(contesto.domande, 3);
    // Third delivered mail: the refused send delivered nothing.
    EXPECT_NE(server.Ricevuta(3), "");
}

TEST_F(Postino, ServerFaultsComeBackAsTextsAndNothingIsDelivered)
{
    struct Caso {
        const char* guasto;
        const char* destinatario;
        const char* password;
        const char* atteso;
    };
    // Each case pairs a server fault with a wrong password or rejected recipient, and gives the
    // expected start of the error text.
    const Caso casi[] = {
        {"", "mario@bianchi.it", "sbagliata", "Autenticazione rifiutata dal server SMTP"},
        {"rifiuta", "rifiutato@bianchi.it", "segreta", "Destinatario rifiutato dal server SMTP"},
        {"chiudi", "mario@bianchi.it", "segreta", "La connessione con il server SMTP si è interrotta"},
        {"respingi", "mario@bianchi.it", "segreta",
         "Il server SMTP ha rifiutato la mail. Risposta del server: 554 5.7.1 Messaggio respinto: contenuto non "
         "ammesso"},
    };
    FidatiComeServer();
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.guasto);
        testsupport::OpzioniServerSmtp opzioni;
        opzioni.guasto = caso.guasto;
        // A fresh server per case, with its fault injected through the options.
        ServerSmtp server(dir.path(), opzioni);
        mail.Destinatario = caso.destinatario;
        // A 5-second timeout keeps the interrupted-connection case short.
        const std::string errore = Invia(server.Porta(), {}, caso.password, 5);
        // `rfind` at position 0 checks the prefix only, so server detail after it may vary.
        EXPECT_EQ(errore.rfind(caso.atteso, 0), 0u) << errore;
        EXPECT_EQ(server.Ricevuta(1), "");
    }
}

// A server that offers no encryption: the user reads why in Italian alone,
// without the transfer library's English reason.
TEST_F(Postino, ServerWithoutEncryptionIsToldInItalian)
{
    testsupport::OpzioniServerSmtp opzioni;
    opzioni.modo = "chiaro";
    ServerSmtp server(dir.path(), opzioni);
    EXPECT_EQ(Invia(server.Porta()), "Il server SMTP non offre una connessione cifrata (STARTTLS).");
    EXPECT_EQ(server.Ricevuta(1), "");
}

TEST_F(Postino, ServerThatNeverAnswersAsksWhetherToRetry)
{
    testsupport::OpzioniServerSmtp opzioni;
    opzioni.modo = "muto";
    ServerSmtp server(dir.path(), opzioni);
    // The first timeout is answered with retry, the second with give up, so exactly two timeout
    // questions are expected.
    contesto.riprove = {true, false};
    // A 1-second timeout makes each wait short.
    const std::string errore = Invia(server.Porta(), {}, "segreta", 1);
    EXPECT_EQ(errore.rfind("Tempo scaduto nella comunicazione con il server SMTP.", 0), 0u) << errore;
    EXPECT_EQ(contesto.timeout, 2);
}

TEST_F(Postino, BadInputFailsBeforeAnyConnection)
{
    // No server runs: each fault must be found before connecting.
    const std::string eml = dir.file("Mail.eml");
    struct Caso {
        const char* file;
        std::vector<std::string> allegati;
        const char* atteso;
    };
    // The second case puts SMTP command text after the address, the third a space inside it; both
    // must be refused as invalid addresses.
    const Caso casi[] = {
        {"From: a@b.it\r\nTo: c@d.it\r\n\r\ntesto\r\n", {dir.file("sparito.pdf")}, "Allegato non trovato: "},
        {"From: a@b.it\r\nTo: <c@d.it>RCPT TO:<e@f.it>\r\n\r\n", {}, "Indirizzo mail non valido: "},
        {"From: a@b.it\r\nTo: c d@e.it\r\n\r\n", {}, "Indirizzo mail non valido: "},
        {"From: a@b.it\r\nTo: \r\n\r\n", {}, "Nessun destinatario della mail"},
        {"From: \r\nTo: c@d.it\r\n\r\n", {}, "Mittente della mail mancante"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.file);
        dir.write("Mail.eml", caso.file);
        const std::string errore = InviaFile(eml, 1, caso.allegati);
        EXPECT_EQ(errore.rfind(caso.atteso, 0), 0u) << errore;
    }
    // A missing `.eml` file is refused with its own message.
    EXPECT_EQ(InviaFile(dir.file("manca.eml"), 1, {}).rfind("File della mail non trovato: ", 0), 0u);
}

} // namespace
