// "Invia Documento" step by step: the mail built from the shown document, the
// template or the company's address as sender, and the command's refusals,
// cancellation (the exported file goes) and queuing.
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "data/DataModule.h"
#include "documents/InvioDocumento.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace documents;

namespace {

// Fixture with one company record (short name and mail address), one document header (recipient,
// address, number 12, modifier A, type FT, date), and a mail queue over TabellaAltroFatture with a
// server and password set. Message boxes are answered by the scripted dialogs.
class InvioDocumento : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.path() + "prog/Config");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        auto& ditta = dc->TabellaDitta;
        ditta.Append();
        ditta.FieldByName("DenominazioneBreve")->SetAsString("Rossi");
        ditta.FieldByName("IndirizzoMail")->SetAsString("studio@rossi.it");
        ditta.Post();
        auto& testata = dc->TabellaClienteInFattura;
        testata.Append();
        testata.FieldByName("Denominazione")->SetAsString("Bianchi S.r.l.");
        testata.FieldByName("IndirizzoMail")->SetAsString("mario@bianchi.it");
        testata.FieldByName("Numero")->SetAsInteger(12);
        testata.FieldByName("Modificatore")->SetAsString("A");
        testata.FieldByName("Tipologia")->SetAsString("FT");
        testata.FieldByName("Data")->SetAsDateTime(rtl::EncodeDate(2026, 3, 5));
        testata.Post();
        coda = std::make_unique<TCodaMail>(dc->TabellaAltroFatture);
        coda->Impostazioni.ServerSMTP = "smtp.rossi.it";
        coda->Impostazioni.Password = "segreta";
        // A no-op replaces the sending thread, so queuing a mail sends nothing.
        coda->AvviaThread = [](TStrutturaMail&) {};
        // The fake PDF export records the requested path and writes a short stub there. Tests can
        // then check that the file exists, or that it was removed.
        azioni.EsportaPdf = [this](const std::string& p) {
            esportato = p;
            std::FILE* f = std::fopen(p.c_str(), "wb");
            std::fputs("%PDF", f);
            std::fclose(f);
            return true;
        };
        // conferma stands for the user confirming (true) or cancelling (false) the composition
        // window.
        azioni.ComponiMail = [this](TStrutturaMail&) { return conferma; };
        // Opening the mail settings is counted and restores the server name, so the command can go
        // on after a Yes.
        azioni.ApriImpostazioniEMail = [this] {
            ++impostazioni;
            coda->Impostazioni.ServerSMTP = "smtp.rossi.it"; // what the user entered
        };
    }

    testsupport::TempDir dir;
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<TCodaMail> coda;
    AzioniInvioDocumento azioni;
    std::string esportato;
    bool conferma = true;
    int impostazioni = 0;
    // The name matches the header: number 12 with modifier A, the date and the recipient.
    const std::string nome = "Fattura 12A del 05-03-2026 - Bianchi S.r.l.";
};

TEST_F(InvioDocumento, MailOfTheShownDocument)
{
    // The attachment path is "Exp" + name + ".pdf" inside the MailSend shared subfolder. The
    // number, modifier, type and date are copied from the header.
    auto mail = CreaMailDocumento(*dc, nome);
    EXPECT_EQ(mail->NomeDestinatario, "Bianchi S.r.l.");
    EXPECT_EQ(mail->Destinatario, "mario@bianchi.it");
    EXPECT_EQ(mail->PercorsoAllegato, support::SottocartellaCondivisa("MailSend") + "Exp" + nome + ".pdf");
    EXPECT_EQ(mail->NumeroDocumento, 12);
    EXPECT_EQ(mail->Modificatore, "A");
    EXPECT_EQ(mail->Tipologia, "FT");
    EXPECT_EQ(mail->DataDocumento, rtl::EncodeDate(2026, 3, 5));
    EXPECT_EQ(mail->DescrizioneCoda, nome + ": Mail in attesa di invio");
    EXPECT_EQ(mail->Mittente, "studio@rossi.it"); // no template: the company's address
    EXPECT_FALSE(mail->Testo);
    EXPECT_EQ(mail->StatoInvio, TStatoInvio::InAttesa);

    // With a template: its sender setting and its text.
    support::ConfigurazioneUtente()->WriteString("EMail", "Mittente", "ufficio@rossi.it");
    rtl::TStringList testo;
    testo.Add("Buongiorno,");
    testo.SaveToFile(support::SottocartellaCondivisa("Presets") + "MailText.txt");
    // With the Mittente setting and a one-line MailText.txt in Presets, the sender comes from the
    // setting and the text holds that one line.
    mail = CreaMailDocumento(*dc, nome);
    EXPECT_EQ(mail->Mittente, "ufficio@rossi.it");
    ASSERT_TRUE(mail->Testo);
    EXPECT_EQ(mail->Testo->Count(), 1);

    // A name that would leave the folder is refused.
    EXPECT_ANY_THROW(CreaMailDocumento(*dc, "Fattura 1 - A/B"));
}

TEST_F(InvioDocumento, CommandRefusesQueuesOrDropsTheMail)
{
    // An empty document name shows exactly one message and exports nothing.
    InviaDocumento(*coda, *dc, "", azioni);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text, "E' necessario creare o caricare una fattura");
    EXPECT_EQ(esportato, "");

    // Without a server: No stops before the export; Yes opens the settings and goes on.
    coda->Impostazioni.ServerSMTP.clear();
    dialoghi.Answer(support::IDNO);
    InviaDocumento(*coda, *dc, nome, azioni);
    EXPECT_EQ(dialoghi.calls.back().caption.find("Impostare SMTP?") != std::string::npos, true);
    EXPECT_EQ(esportato, "");
    dialoghi.Answer(support::IDYES);
    InviaDocumento(*coda, *dc, nome, azioni);
    EXPECT_EQ(impostazioni, 1);
    // After Yes, the export ran and the mail was queued once; its exported file stays on disk.
    EXPECT_EQ(coda->Conteggio(), 1);
    EXPECT_TRUE(std::filesystem::exists(esportato));

    // Cancelled in the composition window: the exported file goes, nothing is queued.
    conferma = false;
    esportato.clear();
    // The queue count stays at the single mail queued before.
    InviaDocumento(*coda, *dc, nome, azioni);
    EXPECT_FALSE(esportato.empty());
    EXPECT_FALSE(std::filesystem::exists(esportato));
    EXPECT_EQ(coda->Conteggio(), 1);
}

} // namespace
