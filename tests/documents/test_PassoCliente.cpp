// The recipient step without its window: the VAT number and fiscal code checks
// with their ignore flags, the automatic delivery address, and the question before a registry customer is updated.
#include "documents/PassoCliente.h"

#include "tests/documents/ComposizioneProva.h"

#include <gtest/gtest.h>

using namespace documents;

// Each row gives a VAT number, a fiscal code and the two ignore flags, with the field the check
// should report. The rows show that the VAT number is checked first, so when both are wrong only
// the VAT number is reported. They also show that an ignore flag skips that check entirely, even
// for strings too short to be either code. Two empty strings pass with no flag set.
TEST(PassoCliente, ControlliNellOrdineEConIgnora)
{
    const std::string pivaBuona = "01234567897", pivaErrata = "01234567890";
    const std::string cfBuono = "RSSMRA85T10A562S", cfErrato = "RSSMRA85T10A562T";
    const struct {
        std::string piva, cf;
        bool ignoraPiva, ignoraCf;
        CampoCliente atteso;
    } casi[] = {
        {"", "", false, false, CampoCliente::Nessuno},
        {pivaBuona, cfBuono, false, false, CampoCliente::Nessuno},
        {pivaErrata, cfBuono, false, false, CampoCliente::PartitaIVA},
        {pivaErrata, cfErrato, false, false, CampoCliente::PartitaIVA},
        {pivaBuona, cfErrato, false, false, CampoCliente::CodiceFiscale},
        {pivaErrata, cfErrato, true, false, CampoCliente::CodiceFiscale},
        {pivaErrata, cfBuono, true, false, CampoCliente::Nessuno},
        {pivaErrata, cfErrato, true, true, CampoCliente::Nessuno},
        {"12", "AB", true, true, CampoCliente::Nessuno},
    };
    for (const auto& c : casi) {
        const EsitoControlloCliente e = ControlloCampiCliente(c.piva, c.cf, c.ignoraPiva, c.ignoraCf);
        EXPECT_EQ(e.campo, c.atteso) << c.piva << " " << c.cf;
        // Valido() must agree with the reported field: it is true exactly when no field is
        // reported.
        EXPECT_EQ(e.Valido(), c.atteso == CampoCliente::Nessuno);
    }
}

TEST(PassoCliente, DestinazioneAutomaticaSuDueRighe)
{
    // The name goes on the first line; address, postcode, city and the bracketed province go on
    // the second, joined by CRLF.
    EXPECT_EQ(DestinazioneAutomatica("Rossi Srl", "Via Roma 1", "20100", "Milano", "MI"),
              "Rossi Srl\r\nVia Roma 1, 20100 Milano (MI)");
}

TEST(PassoCliente, ArchiviazioneChiedePrimaDiAggiornare)
{
    documentstest::ComposizioneProva p;
    auto& clienti = p.dc().TabellaClienti;
    clienti.Append();
    clienti.FieldByName("Denominazione")->SetAsString("Rossi Srl");
    clienti.Post();

    // A name that is not in the customers table needs no question, so the call returns true and no
    // dialog is opened.
    EXPECT_TRUE(ConfermaArchiviazioneCliente(clienti, "Bianchi Spa"));
    EXPECT_TRUE(p.dialoghi.calls.empty());
    // For a stored name the queued answer decides: 6 confirms the update, while 7 and 2 both
    // refuse it. Each pass queues its answer before the call.
    for (auto [risposta, atteso] : {std::pair{6, true}, std::pair{7, false}, std::pair{2, false}}) {
        p.dialoghi.Answer(risposta);
        EXPECT_EQ(ConfermaArchiviazioneCliente(clienti, "Rossi Srl"), atteso) << risposta;
        // Every question about a stored name uses this caption.
        EXPECT_EQ(p.dialoghi.calls.back().caption, "Cliente già presente");
    }
    // The exact name only: a longer name is a new customer.
    EXPECT_TRUE(ConfermaArchiviazioneCliente(clienti, "Rossi Srl "));
}
