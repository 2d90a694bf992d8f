// The queued mail record: its state steps row by row, and the ".eml" file of
// its header block and text, read back byte for byte and by Python's e-mail
// parser as an independent reader.
#include "documents/StrutturaMail.h"

#include "platform/rtl/Exceptions.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace documents;
using testsupport::TempDir;

namespace {

// Builds an owned string list with the given lines in order, for use as a mail text.
std::unique_ptr<rtl::TStringList> Righe(std::initializer_list<const char*> righe)
{
    auto lista = std::make_unique<rtl::TStringList>();
    for (const char* r : righe)
        lista->Add(r);
    return lista;
}

} // namespace

TEST(StrutturaMail, NuovoRecord)
{
    // A new record is empty: no sender, number and date zero, the waiting state, and neither
    // attachments nor a text list.
    const TStrutturaMail m;
    EXPECT_TRUE(m.Mittente.empty());
    EXPECT_EQ(m.NumeroDocumento, 0);
    EXPECT_EQ(m.DataDocumento, 0.0);
    EXPECT_EQ(m.StatoInvio, TStatoInvio::InAttesa);
    EXPECT_FALSE(m.Allegati);
    EXPECT_FALSE(m.Testo);
}

TEST(StrutturaMail, PassiDiStato)
{
    using S = TStatoInvio;
    // Only four steps are allowed: waiting or failed to sending, and sending to sent or failed.
    // Every other pair is refused and changes nothing.
    const struct {
        S da, a;
        bool ammesso;
        const char* didascalia; // nullptr: unchanged
    } casi[] = {
        {S::InAttesa, S::InInvio, true, nullptr},
        {S::Fallita, S::InInvio, true, nullptr},
        {S::InInvio, S::Inviata, true, "Fattura 1: Mail inviata..."},
        {S::InInvio, S::Fallita, true, "Fattura 1: Invio mail fallito\nServer non raggiungibile"},
        {S::Inviata, S::InInvio, false, nullptr},
        {S::InAttesa, S::Inviata, false, nullptr},
        {S::InAttesa, S::Fallita, false, nullptr},
        {S::InInvio, S::InInvio, false, nullptr},
        {S::Fallita, S::InAttesa, false, nullptr},
    };
    for (const auto& c : casi) {
        TStrutturaMail m;
        m.NomeDocumento = "Fattura 1";
        m.DescrizioneCoda = "in coda";
        m.StatoInvio = c.da;
        // The reason is always passed, but it appears in the queue caption only on the step to
        // failed, on a new line after the document name.
        EXPECT_EQ(CambiaStatoInvio(m, c.a, "Server non raggiungibile"), c.ammesso)
            << int(c.da) << " -> " << int(c.a);
        EXPECT_EQ(m.StatoInvio, c.ammesso ? c.a : c.da);
        // The caption is rewritten only on reaching sent or failed; the step into sending keeps
        // it.
        EXPECT_EQ(m.DescrizioneCoda, c.didascalia ? c.didascalia : "in coda");
    }
}

TEST(StrutturaMail, FileEmlRigaPerRiga)
{
    TempDir dir;
    TStrutturaMail m;
    m.Mittente = "ditta@esempio.it";
    m.Destinatario = "cliente@esempio.it";
    m.Oggetto = "Fattura 12/2026";
    m.Testo = Righe({"Buongiorno,", "in allegato la fattura."});
    const std::string percorso = dir.file("Mail.eml");
    ASSERT_TRUE(ScriviFileEml(m, percorso));
    // The header block has a fixed order and CRLF endings, with an always-present Bcc line,
    // plain-text UTF-8 and 8bit encoding. A blank line follows, then each text line ending in
    // CRLF.
    EXPECT_EQ(TempDir::read(percorso),
              "From: ditta@esempio.it\r\n"
              "Reply-To: ditta@esempio.it\r\n"
              "To: cliente@esempio.it\r\n"
              "Bcc: \r\n"
              "Subject: Fattura 12/2026\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=UTF-8\r\n"
              "Content-Transfer-Encoding: 8bit\r\n"
              "\r\n"
              "Buongiorno,\r\n"
              "in allegato la fattura.\r\n");

    // a second write replaces the first; a missing text is an empty one
    m.Testo.reset();
    m.Oggetto.clear();
    // The second write goes to the same path, and its content is checked on its own.
    ASSERT_TRUE(ScriviFileEml(m, percorso));
    const std::string secondo = TempDir::read(percorso);
    EXPECT_NE(secondo.find("Subject: \r\n"), std::string::npos);
    // With no text the file ends right after the blank separator line.
    EXPECT_TRUE(secondo.ends_with("8bit\r\n\r\n"));
}

TEST(StrutturaMail, CcSoloConUnaCopia)
{
    TempDir dir;
    const struct {
        const char* copia;
        const char* atteso; // the Cc line, "" for none
    } casi[] = {{"", ""},
                {"   ", ""},
                {"\r\n", ""},
                {"contabilita@esempio.it", "Cc: contabilita@esempio.it\r\n"},
                {"a@esempio.it; b@esempio.it", "Cc: a@esempio.it; b@esempio.it\r\n"}};
    // An empty or blank copy value, or one that is only a line break, gives no Cc line. Any other
    // value is written as given, between To and Bcc.
    for (const auto& c : casi) {
        TStrutturaMail m;
        m.Mittente = "ditta@esempio.it";
        m.Destinatario = "cliente@esempio.it";
        m.CC = c.copia;
        ASSERT_TRUE(ScriviFileEml(m, dir.file("Mail.eml")));
        const std::string file = TempDir::read(dir.file("Mail.eml"));
        // The header block is everything up to and including the first CRLF of the blank-line
        // separator.
        const std::string intestazioni = file.substr(0, file.find("\r\n\r\n") + 2);
        // A Cc header must appear exactly when the expected line is not empty.
        EXPECT_EQ(intestazioni.find("Cc:") != std::string::npos, *c.atteso != 0) << c.copia;
        if (*c.atteso) {
            EXPECT_NE(intestazioni.find(std::string("To: cliente@esempio.it\r\n") + c.atteso + "Bcc: "),
                      std::string::npos)
                << intestazioni;
        }
    }
}

TEST(StrutturaMail, NessunaIntestazioneAggiuntaDaUnValore)
{
    TempDir dir;
    TStrutturaMail m;
    m.Oggetto = "Fattura\r\nBcc: spia@esempio.it";
    m.Destinatario = "cliente@esempio.it\nX-Altro: 1";
    ASSERT_TRUE(ScriviFileEml(m, dir.file("a.eml")));
    const std::string file = TempDir::read(dir.file("a.eml"));
    // Line breaks inside a value become spaces, CRLF as two and LF as one, so no value can start a
    // header line of its own.
    EXPECT_NE(file.find("Subject: Fattura  Bcc: spia@esempio.it\r\n"), std::string::npos);
    EXPECT_NE(file.find("To: cliente@esempio.it X-Altro: 1\r\n"), std::string::npos);
    EXPECT_EQ(file.find("\r\nBcc: spia"), std::string::npos);
}

TEST(StrutturaMail, CartellaMancanteSegnalata)
{
    TempDir dir;
    TStrutturaMail m;
    // Writing into a missing folder throws, and the folder is not created.
    EXPECT_THROW(ScriviFileEml(m, dir.file("manca/Mail.eml")), rtl::Exception);
    EXPECT_FALSE(std::filesystem::exists(dir.file("manca")));
}

TEST(StrutturaMail, LettoreIndipendenteDecodificaIntestazioniETesto)
{
    TempDir dir;
    TStrutturaMail m;
    // The values mix non-ASCII names, a quoted display name containing a comma, a long subject, a
    // 1200-character line, a line starting with "=" and a trailing space.
    m.Mittente = "Società Verde <ditta@esempio.it>";
    m.Destinatario = "\"Rossi, Nicolò\" <nicolo@esempio.it>; anna@esempio.it";
    m.CC = "contabilita@esempio.it";
    m.Oggetto = std::string("Fattura n. 7 del 12/12/2026 – perché così è più chiaro ") +
                std::string(40, 'x') + " €";
    const std::string lunga(1200, 'a');
    m.Testo = Righe({"Gentile cliente, ecco la fattura da 100 €.", "= riga con uguale", lunga.c_str(),
                     "Fine riga con spazio "});
    const std::string eml = dir.file("Mail.eml");
    ASSERT_TRUE(ScriviFileEml(m, eml));

    // The script parses the file with Python's email package. It prints the display names and
    // addresses, the subject, the first four body lines and the class names of any parse defects.
    const std::string script = dir.write("leggi.py",
        "import sys, email, email.policy\n"
        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
        "print(m['From'].addresses[0].display_name)\n"
        "print('|'.join(a.display_name + '=' + a.addr_spec for a in m['To'].addresses))\n"
        "print(m['Subject'])\n"
        "body = m.get_content().split('\\n')\n"
        "print(body[0]); print(body[1]); print(len(body[2]), set(body[2])); print(repr(body[3]))\n"
        "print(sorted(d.__class__.__name__ for d in m.defects))\n");
    // Runs /usr/bin/python3 on the shell-quoted script and file paths; on a nonzero exit the
    // failure message shows the script's output.
    const auto esito = testsupport::RunCommand("/usr/bin/python3 " + testsupport::ShellQuoted(script) + " " +
                                               testsupport::ShellQuoted(eml));
    ASSERT_EQ(esito.exitCode, 0) << esito.output;
    // The names and subject must decode back to the exact input, and the second address must have
    // an empty display name. The long line must come back whole, the trailing space must survive,
    // and no parse defects may be reported.
    EXPECT_EQ(esito.output,
              "Società Verde\n"
              "Rossi, Nicolò=nicolo@esempio.it|=anna@esempio.it\n" +
              m.Oggetto + "\n"
              "Gentile cliente, ecco la fattura da 100 €.\n"
              "= riga con uguale\n"
              "1200 {'a'}\n"
              "'Fine riga con spazio '\n"
              "[]\n");
    // no line of the file is longer than SMTP allows
    const std::string file = TempDir::read(eml);
    std::size_t inizio = 0;
    // Walks the file one CRLF at a time, checking that each line without its ending is at most 998
    // bytes.
    for (auto fine = file.find("\r\n"); fine != std::string::npos; fine = file.find("\r\n", inizio)) {
        EXPECT_LE(fine - inizio, 998u);
        inizio = fine + 2;
    }
    // The last byte pair must be a CRLF, so no line is left unterminated.
    EXPECT_EQ(inizio, file.size());
}
