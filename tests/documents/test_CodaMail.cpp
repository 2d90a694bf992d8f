// The mail queue step by step with a stand-in for the mail thread: the status
// text and light after each step, one mail sending at a time, sent mails
// leaving the queue with their exported file, failed ones staying, and the
// mailing date recorded only for a mail that was sent.
#include "Support/ScriptedDialogs.h"
#include "data/DataModule.h"
#include "documents/CodaMail.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace documents;

namespace {

class CodaMail : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.path() + "prog/Config");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        coda = std::make_unique<TCodaMail>(dc->TabellaAltroFatture);
        coda->AvviaThread = [this](TStrutturaMail& m) { avviate.push_back(&m); };
        coda->OnStatoServizi = [this](const std::string& t, TLuceStato l) { stati.emplace_back(t, l); };
    }

    std::unique_ptr<TStrutturaMail> Mail(const std::string& nome, int numero = 12, int anno = 2026)
    {
        auto m = std::make_unique<TStrutturaMail>();
        m->NomeDocumento = nome;
        m->DescrizioneCoda = nome + ": Mail in attesa di invio";
        m->PercorsoAllegato = dir.write("MailSend/Exp" + nome + std::to_string(stati.size()) + ".pdf", "%PDF");
        m->NumeroDocumento = numero;
        m->Tipologia = "FT";
        m->Modificatore = "A";
        m->DataDocumento = rtl::EncodeDate(anno, 3, 5);
        return m;
    }

    testsupport::TempDir dir;
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<TCodaMail> coda;
    std::vector<TStrutturaMail*> avviate;
    std::vector<std::pair<std::string, TLuceStato>> stati;
};

TEST_F(CodaMail, OneMailSendsAtATimeAndTheStatusFollowsEachStep)
{
    EXPECT_EQ(coda->TestoStato(), "Nessuna mail inviata");
    EXPECT_EQ(coda->Luce(), TLuceStato::Verde);
    dialoghi.Answer("segreta");

    auto primaPtr = Mail("Fattura 12A");
    TStrutturaMail& prima = *primaPtr;
    const std::string pdfPrima = prima.PercorsoAllegato;
    coda->AccodaMail(std::move(primaPtr));
    ASSERT_EQ(avviate, std::vector<TStrutturaMail*>{&prima});
    EXPECT_EQ(prima.StatoInvio, TStatoInvio::InInvio);
    EXPECT_EQ(coda->MailInCorso(), &prima);
    EXPECT_EQ(coda->TestoStato(), "Invio mail in corso. Restano 1 mail da inviare. ");
    EXPECT_EQ(coda->Luce(), TLuceStato::Gialla);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].kind, "prompt");
    EXPECT_EQ(coda->Impostazioni.Password, "segreta");

    // The same document queued again: a second entry that waits.
    auto secondaPtr = Mail("Fattura 12A");
    TStrutturaMail& seconda = *secondaPtr;
    coda->AccodaMail(std::move(secondaPtr));
    EXPECT_EQ(avviate.size(), 1u);
    EXPECT_EQ(coda->Conteggio(), 2);
    EXPECT_EQ(coda->TestoStato(), "Invio mail in corso. Restano 2 mail da inviare. ");

    // The first is sent: it leaves the queue with its file, the second starts.
    ASSERT_TRUE(CambiaStatoInvio(prima, TStatoInvio::Inviata));
    coda->AggiornaCodaMail();
    EXPECT_FALSE(std::filesystem::exists(pdfPrima));
    EXPECT_EQ(coda->Conteggio(), 1);
    ASSERT_EQ(avviate.size(), 2u);
    EXPECT_EQ(avviate[1], &seconda);
    EXPECT_EQ(coda->TestoStato(), "Restano 1 mail da inviare. ");
    EXPECT_EQ(dialoghi.calls.size(), 1u); // the password is asked once per run

    // The second fails: it stays, red light.
    ASSERT_TRUE(CambiaStatoInvio(seconda, TStatoInvio::Fallita, "Destinatario rifiutato"));
    coda->AggiornaCodaMail();
    EXPECT_EQ(coda->TestoStato(), "Restano 0 mail da inviare. L'invio di 1 mail è fallito");
    EXPECT_EQ(coda->Luce(), TLuceStato::Rossa);
    auto elenco = coda->ElencoStatoCoda();
    ASSERT_EQ(elenco->Count(), 1);
    EXPECT_EQ(elenco->Strings(0), "Fattura 12A: Invio mail fallito\nDestinatario rifiutato=2");

    // A later mail that succeeds leaves the red light of the failed one.
    auto terzaPtr = Mail("Fattura 13");
    TStrutturaMail& terza = *terzaPtr;
    coda->AccodaMail(std::move(terzaPtr));
    EXPECT_EQ(coda->Luce(), TLuceStato::Gialla);
    ASSERT_TRUE(CambiaStatoInvio(terza, TStatoInvio::Inviata));
    coda->AggiornaCodaMail();
    EXPECT_EQ(coda->Luce(), TLuceStato::Rossa);
    EXPECT_EQ(coda->Conteggio(), 1);

    // Closing deletes the exported file of every mail still queued.
    const std::string pdfSeconda = seconda.PercorsoAllegato;
    coda->EliminaAllegatiCoda();
    EXPECT_FALSE(std::filesystem::exists(pdfSeconda));
    EXPECT_EQ(stati.back().first, coda->TestoStato());
}

TEST_F(CodaMail, EmptyQueueStepAndStatusLights)
{
    coda->AggiornaCodaMail();
    EXPECT_EQ(coda->TestoStato(), "Restano 0 mail da inviare. ");
    EXPECT_EQ(coda->Luce(), TLuceStato::Verde);
    const std::pair<int, TLuceStato> luci[] = {{65535, TLuceStato::Gialla}, {255, TLuceStato::Rossa},
                                               {32768, TLuceStato::Verde}, {0, TLuceStato::Nessuna},
                                               {0xFFFFFF, TLuceStato::Nessuna}};
    for (const auto& [colore, luce] : luci) {
        coda->MostraStatoServizi("Invio mail in corso...", colore);
        EXPECT_EQ(coda->Luce(), luce) << colore;
        EXPECT_EQ(stati.back(), std::make_pair(std::string("Invio mail in corso..."), luce));
    }
}

TEST_F(CodaMail, WithoutAThreadStarterTheMailFailsInsteadOfStayingStuck)
{
    coda->AvviaThread = nullptr;
    coda->Impostazioni.Password = "segreta";
    coda->AccodaMail(Mail("Fattura 1"));
    EXPECT_EQ(coda->Mail(0).StatoInvio, TStatoInvio::Fallita);
    EXPECT_EQ(coda->Luce(), TLuceStato::Rossa);
}

TEST_F(CodaMail, MailingDateIsRecordedOnlyForASentMail)
{
    auto& tabella = dc->TabellaAltroFatture;
    auto fallita = Mail("Fattura 12A");
    fallita->StatoInvio = TStatoInvio::Fallita;
    coda->RegistraInvioMail(*fallita);
    EXPECT_EQ(tabella.RecordCount(), 0);

    auto inviata = Mail("Fattura 12A");
    inviata->StatoInvio = TStatoInvio::Inviata;
    const rtl::TDateTime prima = rtl::Now();
    coda->RegistraInvioMail(*inviata);
    coda->RegistraInvioMail(*inviata); // the same document again updates its row
    ASSERT_EQ(tabella.RecordCount(), 1);
    EXPECT_EQ(tabella.FieldByName("Tipologia")->AsString(), "FT");
    EXPECT_EQ(tabella.FieldByName("Fattura")->AsInteger(), 12);
    EXPECT_EQ(tabella.FieldByName("Modificatore")->AsString(), "A");
    EXPECT_EQ(tabella.FieldByName("Anno")->AsInteger(), 2026);
    EXPECT_EQ(tabella.FieldByName("Data")->AsDateTime(), inviata->DataDocumento);
    EXPECT_GE(tabella.FieldByName("DataInvioMail")->AsDateTime(), std::floor(prima)); // a date field

    // Number 12A of another year is another document.
    auto altroAnno = Mail("Fattura 12A", 12, 2025);
    altroAnno->StatoInvio = TStatoInvio::Inviata;
    coda->RegistraInvioMail(*altroAnno);
    EXPECT_EQ(tabella.RecordCount(), 2);
}

} // namespace
