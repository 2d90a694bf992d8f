// The hand-off of a request to Assist: the four request files line by line,
// Assist's arguments, a failed start reported to the user, and without mail
// settings the ".eml" file opened with the mail client instead.
#include "services/RichiestaAssistenza.h"

#include "tests/data/DataTree.h"
#include "tests/helpers/ListaRighe.h"
#include "tests/helpers/TempDir.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/IdentificativoInstallazione.h"
#include "Support/ScriptedDialogs.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <filesystem>

using services::TExMailSend;

namespace {

using testsupport::Lista;
// Reads a whole file into a string.
constexpr auto Leggi = &testsupport::TempDir::read;

struct Richiesta : ::testing::Test {
    datatest::DataTree t;
    // Records every message and shell opening, so the tests can check what the user would have
    // seen.
    support::ScriptedDialogs dialoghi;

    // The request files are written to the application data folder.
    static std::string File(const char* nome) { return support::CartellaDatiApplicazione() + nome; }
    // Which of the server and user are empty decides the path: both empty only writes the files,
    // both set starts Assist, and a server without a user opens the .eml.
    static void Imposta(const char* server, const char* utente)
    {
        support::ConfigurazioneUtente()->WriteString("EMail", "ServerSMTP", server);
        support::ConfigurazioneUtente()->WriteString("EMail", "Username", utente);
    }
};

// With no server or user the four files are still written, each line ending in CRLF, and an empty
// attachment list gives an empty file.
TEST_F(Richiesta, QuattroFileRigaPerRiga)
{
    support::ConfigurazioneUtente()->WriteString("EMail", "Mittente", "studio@rossi.it");
    Imposta("", "");
    TExMailSend sender;
    sender.InviaRichiesta("aiuto@esempio.it", "Richiesta assistenza", rtl::TStringList(), rtl::TStringList());

    EXPECT_EQ(Leggi(File("MailHeader.dat")), "From: studio@rossi.it\r\nReply-To: studio@rossi.it\r\n"
                                             "To: aiuto@esempio.it\r\nCc: \r\nBcc: \r\n"
                                             "Subject: Richiesta assistenza\r\n\r\n");
    // Read back from the installation so the expected header matches whichever machine runs the
    // test.
    const std::string id = support::LeggiIdentificativoInstallazione();
    EXPECT_EQ(Leggi(File("AssistHeader.dat")),
              "<b>Oggetto:</b> Richiesta assistenza\r\n"
              "<b>Applicativo:</b> Pennaverde 3.3 (ver.3.3.2, arc.3.4.13)\r\n"
              "<b>Identificativo:</b> " + id + "\r\n"
              "<b>Sistema operativo:</b> " + support::NomeVersioneWindows() + " " + support::ServicePackWindows() +
                  "\r\n");
    EXPECT_EQ(Leggi(File("MailText.dat")), "Inserire il testo della richiesta\r\n");
    EXPECT_EQ(Leggi(File("MailAttachments.dat")), "");

    // A report to the support address carries its subject, lines and attachments.
    sender.InviaRapporto(Lista({"Errore di prova", "Riga 2"}), Lista({"/tmp/a b.exc", "/tmp/c.png"}));
    // A report always goes to the support address, with the version and installation identifier in
    // its subject.
    EXPECT_NE(Leggi(File("MailHeader.dat")).find("To: assistenza@ventoblu.example\r\n"), std::string::npos);
    EXPECT_NE(Leggi(File("MailHeader.dat"))
                  .find("Subject: Errore runtime Pennaverde 3.3 (ver.3.3.2, " + id + ")\r\n"),
              std::string::npos);
    EXPECT_EQ(Leggi(File("MailText.dat")), "Errore di prova\r\nRiga 2\r\n");
    EXPECT_EQ(Leggi(File("MailAttachments.dat")), "/tmp/a b.exc\r\n/tmp/c.png\r\n");
}

// The company's mail address becomes the sender only when it is a full address; "info@" gives an
// empty sender.
TEST_F(Richiesta, MittenteDallaDittaSoloSeIndirizzo)
{
    t.AggiungiDitta("Alfa");
    t.dc->TabellaDitta.Edit();
    t.dc->TabellaDitta.FieldByName("IndirizzoMail")->SetAsString("info@alfa.it");
    t.dc->TabellaDitta.Post();
    EXPECT_EQ(services::MittenteRichiesta(), "info@alfa.it");
    t.dc->TabellaDitta.Edit();
    t.dc->TabellaDitta.FieldByName("IndirizzoMail")->SetAsString("info@");
    t.dc->TabellaDitta.Post();
    EXPECT_EQ(services::MittenteRichiesta(), "") << "Assist asks for the sender then";
}

// Each argument arrives whole, whatever it holds.
TEST_F(Richiesta, ArgomentiDiAssist)
{
    // A path with a space and quotes must come back unchanged as a single element.
    const auto a = services::ArgomentiAssist("/tmp/un \"nome\"/MailHeader.dat", "b", "c", "d");
    // Eight arguments: the configuration folder and name, the two certificate paths, then the four
    // request values in order.
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a[0], support::ConfigurazioneUtente()->Cartella());
    EXPECT_EQ(a[1], support::ConfigurazioneUtente()->Nome());
    EXPECT_EQ(a[2], support::CertificatoSmtp());
    EXPECT_EQ(a[3], support::CertificatoTemporaneo());
    EXPECT_EQ(a[4], "/tmp/un \"nome\"/MailHeader.dat");
    EXPECT_EQ(a[7], "d");
}

// The test program's folder has no Assist: the user is told.
TEST_F(Richiesta, AvvioFallitoSegnalato)
{
    // Server and user are both set, so Assist is started. The test build has no Assist, so one
    // message names its path and no .eml is made.
    Imposta("smtp.esempio.it", "utente");
    TExMailSend sender;
    sender.InviaRichiesta("aiuto@esempio.it", "Richiesta assistenza", rtl::TStringList(), rtl::TStringList());
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_NE(dialoghi.calls[0].text.find("Non è stato possibile avviare il programma di assistenza"),
              std::string::npos);
    EXPECT_NE(dialoghi.calls[0].text.find(services::PercorsoAssist()), std::string::npos);
    EXPECT_TRUE(sender.FileEml().empty());
}

TEST_F(Richiesta, SenzaUtenteApreIlFileEml)
{
    // No user: the user is told the mail client settings are missing, then the .eml in the
    // temporary folder is opened through the shell.
    Imposta("smtp.esempio.it", "");
    support::ConfigurazioneUtente()->WriteString("EMail", "Mittente", "studio@rossi.it");
    TExMailSend sender;
    sender.InviaRichiesta("aiuto@esempio.it", "Prova", Lista({"Testo"}), Lista({"/tmp/x.exc"}));
    const std::string primo = sender.FileEml();
    ASSERT_FALSE(primo.empty());
    EXPECT_EQ(primo.rfind(support::CartellaTemporanea() + "PnAssistMail", 0), 0u) << primo;
    ASSERT_GE(dialoghi.calls.size(), 2u);
    EXPECT_NE(dialoghi.calls[0].caption.find("Parametri client di posta non definiti"), std::string::npos);
    EXPECT_EQ(dialoghi.calls[1].kind, "shell");
    EXPECT_EQ(dialoghi.calls[1].text, primo);
    // The .eml holds the mail header, the assistance header without its HTML tags, a blank line
    // and the text. Attachments are not listed in it.
    EXPECT_EQ(Leggi(primo),
              "From: studio@rossi.it\r\nReply-To: studio@rossi.it\r\nTo: aiuto@esempio.it\r\nCc: \r\nBcc: \r\n"
              "Subject: Prova\r\n\r\n"
              "Oggetto: Prova\r\n"
              "Applicativo: Pennaverde 3.3 (ver.3.3.2, arc.3.4.13)\r\n"
              "Identificativo: " + support::LeggiIdentificativoInstallazione() + "\r\n"
              "Sistema operativo: " + support::NomeVersioneWindows() + " " + support::ServicePackWindows() + "\r\n"
              "\r\nTesto\r\n");

    // A second request takes the next free name.
    sender.InviaRichiesta("aiuto@esempio.it", "Prova", Lista({"Testo"}), rtl::TStringList());
    // The first .eml is kept, and the second request writes under a new name beside it.
    EXPECT_NE(sender.FileEml(), primo);
    EXPECT_TRUE(std::filesystem::exists(primo));
    EXPECT_TRUE(std::filesystem::exists(sender.FileEml()));
}

} // namespace
