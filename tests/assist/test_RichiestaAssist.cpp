// Assist's request files without its window: the sender taken out of the
// header, the header rewritten for each confirmation, the mail file, the
// sender check and the arguments.
#include "assist/RichiestaAssist.h"

#include "tests/helpers/ListaRighe.h"
#include "tests/helpers/TempDir.h"

#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

using namespace assist;

namespace {

using testsupport::Lista;
// TempDir::read is taken as a plain function pointer, so it is called with a path alone and needs
// no TempDir object.
constexpr auto Leggi = &testsupport::TempDir::read;

// The From line has leading spaces and spaces around its value, and every line ends in CRLF. The
// reads below must trim the value and keep the line endings.
const char* const Intestazione = "  From:  studio@rossi.it \r\nReply-To: studio@rossi.it\r\nTo: aiuto@esempio.it\r\n"
                                 "Cc: \r\nBcc: \r\nSubject: Prova\r\n\r\n";

} // namespace

// Only the first matching line is taken and removed, and the spaces around its key and value are
// ignored. Of three lines, two stay, and the second From keeps its place at index 1. A key that
// matches nothing leaves the list alone.
TEST(RichiestaAssist, EstraiRigaIntestazione)
{
    rtl::TStringList righe = Lista({"To: a@b.it", "   From:   mario@rossi.it  ", "From: secondo@x.it"});
    EXPECT_EQ(EstraiRigaIntestazione(righe, "From:"), "mario@rossi.it");
    EXPECT_EQ(righe.Count(), 2);
    EXPECT_EQ(righe[1], "From: secondo@x.it");
    EXPECT_EQ(EstraiRigaIntestazione(righe, "Cc:"), "");
    EXPECT_EQ(righe.Count(), 2) << "nothing taken when no line matches";
}

// Reading the sender also rewrites the file without its From and Reply-To lines. Each later
// IntestazionePerInvio puts one fresh pair on top and writes the result back, so confirming twice
// never piles up sender lines.
TEST(RichiestaAssist, MittenteEIntestazioneDaInviare)
{
    testsupport::TempDir dir;
    const std::string file = dir.write("MailHeader.dat", Intestazione);
    EXPECT_EQ(LeggiMittenteIntestazione(file), "studio@rossi.it");
    EXPECT_EQ(Leggi(file), "To: aiuto@esempio.it\r\nCc: \r\nBcc: \r\nSubject: Prova\r\n\r\n");

    // Every confirmation leaves exactly one From: and one Reply-To:.
    for (const char* mittente : {"primo@rossi.it", "secondo@rossi.it"}) {
        const auto righe = IntestazionePerInvio(file, mittente);
        EXPECT_EQ(righe->Text(), std::string("From: ") + mittente + "\r\nReply-To: " + mittente +
                                     "\r\nTo: aiuto@esempio.it\r\nCc: \r\nBcc: \r\nSubject: Prova\r\n\r\n");
        EXPECT_EQ(Leggi(file), righe->Text());
    }

    // No header file: no sender, no header lines.
    EXPECT_EQ(LeggiMittenteIntestazione(dir.file("manca.dat")), "");
    // A missing file gives an empty list, not a null one, since Count is called on the result.
    EXPECT_EQ(IntestazionePerInvio(dir.file("manca.dat"), "a@b.it")->Count(), 0);
}

// Two writes of the same content must get two distinct names under the temporary folder. The bold
// marks are stripped from the notice lines, and a blank line separates each part.
TEST(RichiestaAssist, FileMailUniciNellaCartellaTemporanea)
{
    const rtl::TStringList intestazione = Lista({"From: a@b.it", "To: c@d.it", "Subject: Prova", ""});
    const rtl::TStringList avviso = Lista({"<b>Oggetto:</b> Prova", "<b>Identificativo:</b> 1234"});
    const rtl::TStringList testo = Lista({"Buongiorno,", "il programma si chiude."});
    const std::string primo = ScriviFileMail(intestazione, avviso, testo);
    const std::string secondo = ScriviFileMail(intestazione, avviso, testo);
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(primo.rfind(support::CartellaTemporanea() + "PnAssistMail", 0), 0u) << primo;
    EXPECT_NE(secondo, primo);
    EXPECT_EQ(Leggi(secondo), Leggi(primo));
    EXPECT_EQ(Leggi(primo), "From: a@b.it\r\nTo: c@d.it\r\nSubject: Prova\r\n\r\nOggetto: Prova\r\n"
                            "Identificativo: 1234\r\n\r\nBuongiorno,\r\nil programma si chiude.\r\n");
}

TEST(RichiestaAssist, VerificaMittente)
{
    support::ScriptedDialogs dialoghi;
    // An empty sender is refused outright with an error dialog and no question.
    EXPECT_FALSE(VerificaMittente(""));
    EXPECT_EQ(dialoghi.calls.back().text, "E' necessario indicare un mittente");
    EXPECT_EQ(dialoghi.calls.back().caption, "Errore compilazione campi");

    const struct {
        const char* mittente;
        bool domanda;
    } casi[] = {{"mario@rossi.it", false}, {"mario", true}, {"mario@", true}, {"mario@ ", true}, {"@rossi.it", false}};
    for (const auto& c : casi) {
        dialoghi.calls.clear();
        EXPECT_EQ(VerificaMittente(c.mittente), !c.domanda) << c.mittente; // No to the question
        EXPECT_EQ(!dialoghi.calls.empty(), c.domanda) << c.mittente;
    }
    // A Yes to the question accepts an incomplete sender.
    dialoghi.Answer(support::IDYES);
    EXPECT_TRUE(VerificaMittente("mario"));
    EXPECT_EQ(dialoghi.calls.back().caption, "Compilazione campi incompleta");
}

TEST(RichiestaAssist, Argomenti)
{
    ArgomentiAssist a;
    EXPECT_FALSE(LeggiArgomenti({}, a));
    // Seven arguments are refused as well as none; the full set below has eight.
    EXPECT_FALSE(LeggiArgomenti({"1", "2", "3", "4", "5", "6", "7"}, a));
    // The second argument becomes NomeConfigurazione, the fourth CertificatoPresentato and the
    // eighth MailAttachments.
    ASSERT_TRUE(LeggiArgomenti({"cfg/", "Pennaverde3", "Smtp.cer", "Temp.cer", "H", "A", "T", "L"}, a));
    EXPECT_EQ(a.NomeConfigurazione, "Pennaverde3");
    EXPECT_EQ(a.CertificatoPresentato, "Temp.cer");
    EXPECT_EQ(a.MailAttachments, "L");
}
