// The print tables and report values of a document, checked against amounts
// worked out by hand: prices of VAT-inclusive and discounted lines, the
// contribution lines, the numbered totals rows with their wordings, the VAT
// summary order, the amount to pay as the stored total, the answers to the
// report and the number formats of a layout's memos.
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"
#include "documents/StampaDocumento.h"

#include "Support/ValueBoxes.h"
#include "data/DataModule.h"
#include "platform/report/layout/TrpLayout.h"
#include "platform/report/prepare/TrpValue.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/DocumentiDiProva.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace documents;

namespace {

// Header values for Carica. The defaults are an invoice with no contributions and no withholding,
// VAT on contributions in the body, withholding on 100% of the base, and a VAT number but no
// fiscal code.
struct Testata {
    std::string tipologia = "FT";
    double contributi = 0;
    bool ivaSuContributi = true, inCorpo = true;
    double ritenuta = 0, ritenutaSul = 100;
    std::string codiceFiscale = "", partitaIva = "03456780162";
};

// Each test gets a temporary program folder with a Config subfolder and a data module rooted
// there. Every amount kind is set to two decimals, and all are reset to zero afterwards.
class StampaDocumento : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Config folder is created before the data module is built on that folder.
        std::filesystem::create_directories(dir.path() + "prog/Config");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        // Two decimals for all four kinds give the "0,00" style the expected totals use.
        ImpostaDecimali(2, 2, 2, 2);
    }
    void TearDown() override { ImpostaDecimali(0, 0, 0, 0); }

    void Carica(const Testata& t, const std::vector<testsupport::RigaDiProva>& righe)
    {
        auto& h = dc->TabellaClienteInFattura;
        // Emptying both tables first leaves only this call's header and lines, so a test can call
        // Carica several times.
        h.EmptyTable();
        h.Append();
        h.FieldByName("Tipologia")->SetAsString(t.tipologia);
        h.FieldByName("Aliquota")->SetAsFloat(t.contributi);
        h.FieldByName("IvaSuContributi")->SetAsBoolean(t.ivaSuContributi);
        h.FieldByName("ContributiCorpoFattura")->SetAsBoolean(t.inCorpo);
        // The wording is fixed, so contribution lines and totals rows always carry this text.
        h.FieldByName("Dicitura")->SetAsString("Contributo Inarcassa 4%");
        h.FieldByName("Ritenuta")->SetAsFloat(t.ritenuta);
        h.FieldByName("RitenutaSul")->SetAsFloat(t.ritenutaSul);
        h.FieldByName("CodiceFiscale")->SetAsString(t.codiceFiscale);
        h.FieldByName("PartitaIVA")->SetAsString(t.partitaIva);
        h.Post();
        auto& l = dc->TabellaArticoliInFattura;
        l.EmptyTable();
        for (const testsupport::RigaDiProva& r : righe) {
            l.Append();
            l.FieldByName("Nome")->SetAsString("ART");
            // Every line gets the same currency text, which the contribution line is expected to
            // copy.
            l.FieldByName("Valuta")->SetAsString("\xE2\x82\xAC");
            l.FieldByName("Prezzo")->SetAsFloat(r.prezzo);
            l.FieldByName("Quantita")->SetAsFloat(r.quantita);
            l.FieldByName("Sconto")->SetAsFloat(r.sconto);
            l.FieldByName("ScontoPercentuale")->SetAsBoolean(r.percentuale);
            l.FieldByName("IVA")->SetAsFloat(r.iva);
            l.FieldByName("Ivato")->SetAsBoolean(r.ivato);
            l.FieldByName("CodiceIva")->SetAsString(r.codiceIva);
            l.FieldByName("DicituraIva")->SetAsString(r.dicituraIva);
            l.Post();
        }
    }

    // The totals-summary rows as "label=amount" lines, in table order.
    std::vector<std::string> RigheRiepilogo()
    {
        std::vector<std::string> out;
        auto& t = dc->TabellaRiepilogo;
        // Amounts go through FormattaTotale, so they use the totals decimals and a comma as
        // decimal separator.
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("Descrizione")->AsString() + "=" +
                          FormattaTotale(t.FieldByName("Importo")->AsFloat()));
        return out;
    }

    // Members are destroyed in reverse order, so the data module is released before the temporary
    // folder.
    testsupport::TempDir dir;
    std::unique_ptr<data::TDC> dc;
    TStampaDocumento stampa;
};

// Each case puts one line alone through PreparaStampaArticoli. A VAT-inclusive 122 at 22% prints
// 100 net, and a 10% discount applies to that net price, giving 90.
TEST_F(StampaDocumento, PrezziDelleRigheStampate)
{
    const struct {
        const char* caso;
        testsupport::RigaDiProva riga;
        double prezzo, scontato, ivato, importo;
    } casi[] = {
        {"IVA inclusa", {.quantita = 1, .prezzo = 122, .ivato = true}, 100, 100, 122, 100},
        {"IVA inclusa, sconto 10%",
         {.quantita = 1, .prezzo = 122, .sconto = 10, .percentuale = true, .ivato = true},
         100, 90, 122, 90},
        {"IVA esclusa, sconto 10%",
         {.quantita = 1, .prezzo = 100, .sconto = 10, .percentuale = true},
         100, 90, 109.8, 90},
        {"sconto in valore, 3 pezzi", {.quantita = 3, .prezzo = 12.5, .sconto = 2.5}, 12.5, 10, 12.2, 30},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        // Empty header values mean no contributions, so exactly one print line is expected.
        Carica({}, {c.riga});
        stampa.PreparaStampaArticoli();
        auto& s = dc->TabellaStampaArticoli;
        ASSERT_EQ(s.RecordCount(), 1);
        s.First();
        EXPECT_DOUBLE_EQ(s.FieldByName("Prezzo")->AsFloat(), c.prezzo);
        EXPECT_DOUBLE_EQ(s.FieldByName("PrezzoScontato")->AsFloat(), c.scontato);
        // The VAT-inclusive price is compared with a tolerance because 90 × 1.22 = 109.8 is not
        // exact in binary.
        EXPECT_NEAR(s.FieldByName("PrezzoIvato")->AsFloat(), c.ivato, 1e-9);
        EXPECT_DOUBLE_EQ(s.FieldByName("ImportoTotale")->AsFloat(), c.importo);
        EXPECT_EQ(s.FieldByName("Nome")->AsString(), "ART");
    }
}

// Net 180 after a 20 discount, contributions 4% (7.20) in the body, VAT 22% on
// 187.20 = 41.18, withholding 20% on 180 = 36.
TEST_F(StampaDocumento, FatturaConContributiERitenuta)
{
    Carica({.contributi = 4, .ritenuta = 20},
           {{.quantita = 2, .prezzo = 100, .sconto = 10, .percentuale = true}});
    // PreparaDocumento fills the print lines, the totals rows, the detail record and the numbered
    // report values used below.
    stampa.PreparaDocumento();

    auto& s = dc->TabellaStampaArticoli;
    // The contribution in the body adds a second print line after the article.
    ASSERT_EQ(s.RecordCount(), 2);
    s.Last();
    // The contribution line is descriptive. It has the name "---", the header's wording, the VAT
    // code 22 of the line it applies to, and the lines' currency.
    EXPECT_EQ(s.FieldByName("Nome")->AsString(), "---");
    EXPECT_EQ(s.FieldByName("Descrizione")->AsString(), "Contributo Inarcassa 4%");
    EXPECT_TRUE(s.FieldByName("Descrittivo")->AsBoolean());
    EXPECT_EQ(s.FieldByName("CodiceIva")->AsString(), "22");
    EXPECT_EQ(s.FieldByName("Valuta")->AsString(), "\xE2\x82\xAC");
    EXPECT_NEAR(s.FieldByName("ImportoTotale")->AsFloat(), 7.2, 1e-9);
    EXPECT_NEAR(s.FieldByName("PrezzoIvato")->AsFloat(), 8.78, 1e-9); // 7.20 + 1.58

    // Totale is 187.20 net plus the 20 discount, which gives 207.20. Then come the discount, the
    // VAT and the invoice total 187.20 + 41.18 = 228.38. The last row is the withholding, whose
    // label carries its rate and base.
    EXPECT_EQ(RigheRiepilogo(),
              (std::vector<std::string>{"Totale=207,20", "Sconto Totale=-20,00", "Iva Totale=41,18",
                                        "Totale Fattura=228,38",
                                        "Rit. d'acconto (20% su \xE2\x82\xAC" "180,00)=-36,00"}));
    // DicituraN and ImportoN read the N-th totals row, so the withholding is the fifth.
    EXPECT_EQ(stampa.ValoreReport("Dicitura5"), "Rit. d'acconto (20% su \xE2\x82\xAC" "180,00)");
    EXPECT_EQ(stampa.ValoreReport("Importo5"), "-36,00");
    // Row 8 is always the amount to pay, 228.38 − 36 = 192.38. There is no sixth row, so its label
    // is empty.
    EXPECT_EQ(stampa.ValoreReport("Dicitura8"), "Totale a Pagare");
    EXPECT_EQ(stampa.ValoreReport("Importo8"), "192,38");
    EXPECT_EQ(stampa.ValoreReport("Dicitura6"), "");
    // ZeroStringTotali is zero written with the totals decimals.
    EXPECT_EQ(stampa.ValoreReport("ZeroStringTotali"), "0,00");

    // The computed values, one float field each, in one record.
    auto& d = dc->TabellaDettaglioCalcolo;
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_NEAR(d.FieldByName("ImportoComplessivo")->AsFloat(), 192.38, 1e-9);
    EXPECT_NEAR(d.FieldByName("RitenutaTotale")->AsFloat(), -36, 1e-9);
}

TEST_F(StampaDocumento, RigheDelRiepilogoNumerateSenzaGliZeri)
{
    Carica({}, {{.quantita = 2, .prezzo = 50}});
    stampa.PreparaDocumento();
    // Zero rows such as discount and withholding are left out, and the rest are numbered without
    // gaps, so the invoice total becomes row 3.
    EXPECT_EQ(RigheRiepilogo(), (std::vector<std::string>{"Totale=100,00", "Iva Totale=22,00", "Totale Fattura=122,00"}));
    EXPECT_EQ(stampa.ValoreReport("Dicitura2"), "Iva Totale");
    EXPECT_EQ(stampa.ValoreReport("Importo3"), "122,00");
    EXPECT_EQ(stampa.ValoreReport("Dicitura4"), "");

    // With no lines only Totale remains, and the amount to pay is still read from row 8, as zero.
    Carica({}, {});
    stampa.PreparaDocumento();
    EXPECT_EQ(RigheRiepilogo(), (std::vector<std::string>{"Totale=0,00"}));
    EXPECT_EQ(stampa.ValoreReport("Importo8"), "0,00");

    // The wordings follow the kind; a header without one reads as an invoice.
    Carica({.tipologia = "PV"}, {{.quantita = 1, .prezzo = 10}});
    stampa.PreparaDocumento();
    EXPECT_EQ(stampa.ValoreReport("Dicitura3"), "Totale Preventivo");
    Carica({.tipologia = ""}, {{.quantita = 1, .prezzo = 10}});
    stampa.PreparaDocumento();
    EXPECT_EQ(stampa.ValoreReport("Dicitura3"), "Totale Fattura");
}

TEST_F(StampaDocumento, ContributiFuoriDalCorpoInUnaRigaPropria)
{
    // Contributions outside the body become a totals row of their own: 4% of 100 = 4. VAT is then
    // 22% on 104 = 22.88, for a total of 126.88.
    Carica({.contributi = 4, .inCorpo = false}, {{.quantita = 1, .prezzo = 100}});
    stampa.PreparaDocumento();
    EXPECT_EQ(dc->TabellaStampaArticoli.RecordCount(), 1) << "no contribution line in the body";
    EXPECT_EQ(RigheRiepilogo(), (std::vector<std::string>{"Totale=100,00", "Contributo Inarcassa 4%=4,00",
                                                          "Iva Totale=22,88", "Totale Fattura=126,88"}));
    EXPECT_EQ(stampa.ValoreReport("Importo8"), "126,88");
}

TEST_F(StampaDocumento, GruppiDeiContributiPerCodiceIva)
{
    // There are two lines at code 22 and one at code 10. Contributions are grouped per VAT code
    // into one line each after the three articles: 4% of 150 = 6 and 4% of 10 = 0.4.
    Carica({.contributi = 4}, {{.quantita = 1, .prezzo = 100},
                               {.quantita = 1, .prezzo = 50},
                               {.quantita = 1, .prezzo = 10, .iva = 10, .codiceIva = "10"}});
    stampa.PreparaStampaArticoli();
    auto& s = dc->TabellaStampaArticoli;
    // Three articles plus two contribution lines make five records.
    ASSERT_EQ(s.RecordCount(), 5);
    s.First();
    // Three moves from the first record reach the fourth, the first contribution line.
    for (int i = 1; i < 4; ++i)
        s.Next();
    EXPECT_EQ(s.FieldByName("CodiceIva")->AsString(), "22");
    EXPECT_NEAR(s.FieldByName("ImportoTotale")->AsFloat(), 6, 1e-9);
    s.Last();
    EXPECT_EQ(s.FieldByName("CodiceIva")->AsString(), "10");
    EXPECT_NEAR(s.FieldByName("ImportoTotale")->AsFloat(), 0.4, 1e-9);

    // Without VAT on the contributions every contribution falls under code "0".
    Carica({.contributi = 4, .ivaSuContributi = false},
           {{.quantita = 1, .prezzo = 100}, {.quantita = 1, .prezzo = 10, .iva = 10, .codiceIva = "10"}});
    // Without VAT on contributions a single line at code 0 carries 4% of 110 = 4.4.
    stampa.PreparaStampaArticoli();
    ASSERT_EQ(s.RecordCount(), 3);
    s.Last();
    EXPECT_EQ(s.FieldByName("CodiceIva")->AsString(), "0");
    EXPECT_NEAR(s.FieldByName("ImportoTotale")->AsFloat(), 4.4, 1e-9);
}

TEST_F(StampaDocumento, RiepilogoIvaDallAliquotaPiuAlta)
{
    // The rates are 4, 22 and 10, given in that order; the summary must come out from the highest
    // rate down, and the numbered report values follow that order.
    Carica({}, {{.quantita = 1, .prezzo = 10, .iva = 4, .codiceIva = "4", .dicituraIva = "Iva 4%"},
                {.quantita = 1, .prezzo = 100},
                {.quantita = 1, .prezzo = 1000, .iva = 10, .codiceIva = "10", .dicituraIva = "Iva 10%"}});
    stampa.PreparaDocumento();
    auto& r = dc->TabellaRiepilogoIva;
    std::vector<std::string> codici;
    for (r.First(); !r.Eof(); r.Next())
        codici.push_back(r.FieldByName("CodiceIva")->AsString());
    EXPECT_EQ(codici, (std::vector<std::string>{"22", "10", "4"}));
    EXPECT_EQ(stampa.ValoreReport("CodiceIva2"), "10");
    EXPECT_EQ(stampa.ValoreReport("AliquotaIva2"), "Iva 10%"); // the wording, not the rate
    // Amounts of a thousand or more use a dot as thousands separator.
    EXPECT_EQ(stampa.ValoreReport("ImponibileIva2"), "1.000,00");
    EXPECT_EQ(stampa.ValoreReport("ImpostaIva2"), "100,00");
    // The third summary row is the 4% rate: 4% of 10 = 0.40.
    EXPECT_EQ(stampa.ValoreReport("ImpostaIva3"), "0,40");
}

// Quantities at 3 decimals, prices at 4, line totals at 2, totals at 1: the
// totals rows, each rounded to one decimal, add up to 12,3 while the amount
// to pay is the document's stored total, 10,14 + 2,22 = 12,36, so 12,4.
TEST_F(StampaDocumento, TotaleDaPagareComeIlTotaleMemorizzato)
{
    // As the comment above states, the arguments are totals, line totals, prices and quantities.
    ImpostaDecimali(1, 2, 4, 3);
    Carica({}, {{.quantita = 1, .prezzo = 10.14}});
    stampa.PreparaDocumento();
    // 10.14 shows as 10,1 at one decimal. The VAT, 22% of 10.14 = 2.2308, is 2.22 at line decimals
    // and shows as 2,2.
    EXPECT_EQ(stampa.ValoreReport("Importo1"), "10,1");
    EXPECT_EQ(stampa.ValoreReport("Importo2"), "2,2");
    EXPECT_EQ(stampa.ValoreReport("Importo8"), "12,4");
    TAggregazioneImporti totali;
    rtl::TStringList valori(true);
    // The total is computed independently through CalcolaTotali, and the "ImportoComplessivo"
    // entry is looked up by name in the string list whose objects hold float boxes.
    IstanzaCalcolaImporti().CalcolaTotali(totali, valori);
    const auto* complessivo = static_cast<support::TOggettoFloat*>(valori.Objects(valori.IndexOf("ImportoComplessivo")));
    EXPECT_EQ(stampa.ValoreReport("Importo8"), FormattaTotale(complessivo->Valore));
}

TEST_F(StampaDocumento, ValoriChiestiDalReport)
{
    Carica({.codiceFiscale = ""}, {{.quantita = 1, .prezzo = 10}});
    stampa.PreparaDocumento();
    auto chiedi = [&](const char* nome) {
        // Each request starts from "come prima", so an unchanged value shows a name the print did
        // not answer.
        report::TrpValue v = report::TrpValue::FromText("come prima");
        stampa.ReportGetValue(nome, v);
        return v;
    };
    // Code flags are booleans. An empty fiscal code gives false and the fixture's VAT number gives
    // true.
    EXPECT_EQ(chiedi("CFCliente"), report::TrpValue::FromBool(false));
    EXPECT_EQ(chiedi("PIVACliente"), report::TrpValue::FromBool(true));
    EXPECT_EQ(chiedi("CFDitta"), report::TrpValue::FromBool(false)); // no company record
    EXPECT_EQ(chiedi("Importo1"), report::TrpValue::FromText("10,00"));
    // Unknown names, and totals rows past the last one, leave the value as it was.
    EXPECT_EQ(chiedi("MaiScritto"), report::TrpValue::FromText("come prima"));
    EXPECT_EQ(chiedi("Dicitura7"), report::TrpValue::FromText("come prima")); // no seventh row
}

// The code flags as both the print and the layout editor's preview answer them.
TEST_F(StampaDocumento, CodiciCompilati)
{
    const struct {
        const char* codiceFiscale;
        bool compilato;
    } casi[] = {{"RSSMRA70A01F205X", true}, {"", false}, {"   ", false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.codiceFiscale);
        Carica({.codiceFiscale = c.codiceFiscale}, {});
        report::TrpValue v = report::TrpValue::FromText("come prima");
        EXPECT_TRUE(ValoreCodiceCompilato(*dc, "CFCliente", v));
        EXPECT_EQ(v, report::TrpValue::FromBool(c.compilato));
    }
    report::TrpValue v = report::TrpValue::FromText("come prima");
    EXPECT_TRUE(ValoreCodiceCompilato(*dc, "PIVADitta", v));
    EXPECT_EQ(v, report::TrpValue::FromBool(false)); // no company record
    v = report::TrpValue::FromText("come prima");
    // A name that is not a code flag returns false and leaves the value untouched.
    EXPECT_FALSE(ValoreCodiceCompilato(*dc, "Importo1", v));
    EXPECT_EQ(v, report::TrpValue::FromText("come prima"));
}

TEST_F(StampaDocumento, FormatiNumericiDaiDecimali)
{
    // ImpostaFormatiNumerici rewrites the format strings of the layout's memos from these
    // decimals.
    ImpostaDecimali(1, 2, 4, 3);
    report::TrpLayout layout;
    layout.Pages.emplace_back();
    auto& banda = layout.Pages[0].Bands.emplace_back();
    auto memo = [&](const char* nome, int formato) {
        report::TrpView v;
        v.Name = nome;
        v.FormatCode = formato;
        v.FormatString = ",0.00";
        banda.Views.push_back(v);
    };
    // Memos starting with Prz get the price decimals, four here.
    memo("PrzUnitario", 17039916);
    // Qta takes the quantity decimals as optional "###" digits.
    memo("QtaTotale", 17039916); // the prefix decides, not a later "Tot"
    // Tot takes the line-total decimals, two here.
    memo("TotRiga", 17039916);
    // A name without those prefixes gets the totals' single decimal.
    memo("Imponibile", 17039916);
    // A memo with another format code keeps its format string.
    memo("PrzAltroFormato", 0x01010200);
    TStampaDocumento::ImpostaFormatiNumerici(layout);
    const std::vector<std::string> attesi = {",0.0000", ",0.###", ",0.00", ",0.0", ",0.00"};
    for (std::size_t i = 0; i < attesi.size(); ++i)
        EXPECT_EQ(banda.Views[i].FormatString, attesi[i]) << banda.Views[i].Name;
}

} // namespace
