// The amounts of whole documents, worked out by hand line by line from the
// rounding points (prices, line totals, contributions to the cent, VAT per
// summary line, withholdings at the totals' decimals): the totals, the VAT
// summary and the named values, each invoice also as a credit note, which must
// give exactly the negated amounts. Then the header and index rows written.
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"

#include "Support/ValueBoxes.h"
#include "data/DataModule.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

using namespace documents;

namespace {

// One invoice line as Carica writes it. percentuale chooses how sconto is read: with false, a
// sconto of 5 on 3 units gives a discount of 15, so it is taken per unit. ivato marks a price that
// includes VAT. The no* flags leave the line out of the contribution, withholding or agents' fund
// base.
struct Riga {
    double prezzo = 0, quantita = 0, sconto = 0;
    bool percentuale = false;
    double iva = 0;
    bool ivato = false;
    std::string codice{}, dicitura{};
    // Each no* flag removes only its own base. In the fourth invoice, lines flagged noContributi
    // and noRitenuta still enter the VAT.
    bool noContributi = false, noRitenuta = false, noEnasarco = false;
};

// Document header. aliquota is the contribution rate. ritenutaSul and enasarcoSul are the share of
// the base subject to each withholding, so 50 means half. The *SuContributi flags add the
// contribution to the VAT base or to a withholding base.
struct Testata {
    double aliquota = 0;
    bool ivaSuContributi = false;
    double ritenuta = 0, ritenutaSul = 0;
    bool ritenutaSuContributi = false;
    double enasarco = 0, enasarcoSul = 0;
    bool enasarcoSuContributi = false;
};

// One expected VAT summary line: taxable amount, rate, VAT code and wording.
struct LineaIva {
    double imponibile, aliquota;
    std::string codice, dicitura;
};

// The totals as the header stores them, the amount to pay and the VAT summary;
// the named "ImportoScontato" at the totals' decimals when they differ from the lines'.
struct Attesi {
    // ritenuta and enasarco are expected as negative amounts, and complessivo is the amount to pay
    // after them; in the first invoice, 180+7.20+41.18-36 = 192.38.
    double sconto, importo, contributi, iva, ritenuta, enasarco, complessivo;
    std::vector<LineaIva> riepilogo;
    // NaN means ImportoScontato equals importo; FattureCalcolateAMano substitutes importo when
    // this stays NaN.
    double scontato = std::nan("");
};

struct Fattura {
    const char* nome;
    // The counts are passed to ImpostaDecimali in this order before both runs of the invoice.
    int decimali[4]; // totals, line totals, prices, quantities
    Testata testata;
    std::vector<Riga> righe;
    Attesi attesi;
};

// SetUp builds a fresh data module in a temporary folder and asserts that it became data::DC, the
// module whose tables the test fills and reads back.
class CalcolaImporti : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.path() + "prog/Config");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        ASSERT_EQ(data::DC, dc.get());
        // Two decimals everywhere unless a test sets others. TearDown returns all counts to 0, so
        // other suites start from the same state as the rounding tests.
        ImpostaDecimali(2, 2, 2, 2);
    }
    void TearDown() override { ImpostaDecimali(0, 0, 0, 0); }

    // Carica replaces the header with a single row and the lines with the given ones. Each run
    // therefore computes a fresh document, which matters because every invoice is loaded twice,
    // once per sign.
    void Carica(const Testata& t, const std::vector<Riga>& righe, const char* tipologia)
    {
        auto& h = dc->TabellaClienteInFattura;
        // Each Delete removes the current row, so the loop empties the table whatever its size.
        while (!h.IsEmpty())
            h.Delete();
        h.Append();
        // Tipologia sets the sign of the results: "FT" gives positive amounts, while "na" and "NA"
        // give a credit note with every amount negated.
        h.FieldByName("Tipologia")->SetAsString(tipologia);
        h.FieldByName("Aliquota")->SetAsFloat(t.aliquota);
        h.FieldByName("IvaSuContributi")->SetAsBoolean(t.ivaSuContributi);
        h.FieldByName("Ritenuta")->SetAsFloat(t.ritenuta);
        h.FieldByName("RitenutaSul")->SetAsFloat(t.ritenutaSul);
        h.FieldByName("RitenutaSuContributi")->SetAsBoolean(t.ritenutaSuContributi);
        h.FieldByName("RitenutaEnasarco")->SetAsFloat(t.enasarco);
        h.FieldByName("RitenutaEnasarcoSul")->SetAsFloat(t.enasarcoSul);
        h.FieldByName("RitenutaEnasarcoSuContributi")->SetAsBoolean(t.enasarcoSuContributi);
        h.Post();

        auto& l = dc->TabellaArticoliInFattura;
        while (!l.IsEmpty())
            l.Delete();
        // Lines are appended in the given order, which is also the order their VAT summary lines
        // appear in, as RigheDelRiepilogoIva shows.
        for (const Riga& r : righe) {
            l.Append();
            l.FieldByName("Prezzo")->SetAsFloat(r.prezzo);
            l.FieldByName("Quantita")->SetAsFloat(r.quantita);
            l.FieldByName("Sconto")->SetAsFloat(r.sconto);
            l.FieldByName("ScontoPercentuale")->SetAsBoolean(r.percentuale);
            l.FieldByName("IVA")->SetAsFloat(r.iva);
            l.FieldByName("Ivato")->SetAsBoolean(r.ivato);
            l.FieldByName("CodiceIva")->SetAsString(r.codice);
            l.FieldByName("DicituraIva")->SetAsString(r.dicitura);
            l.FieldByName("NoContributi")->SetAsBoolean(r.noContributi);
            l.FieldByName("NoRitenuta")->SetAsBoolean(r.noRitenuta);
            l.FieldByName("NoRitenutaEnasarco")->SetAsBoolean(r.noEnasarco);
            l.Post();
        }
    }

    // Runs the computation; the named values come back by name.
    std::map<std::string, double> Calcola(TAggregazioneImporti& totali)
    {
        rtl::TStringList valori(true);
        // CalcolaTotali is expected to return true. It fills the totals and the list of named
        // values, each name carrying a TOggettoFloat with its number. The map keeps the values but
        // drops their order, which ValoriConNomeInOrdine checks on its own.
        EXPECT_TRUE(IstanzaCalcolaImporti().CalcolaTotali(totali, valori));
        std::map<std::string, double> perNome;
        for (int i = 0; i < valori.Count(); ++i)
            perNome[valori[i]] = static_cast<support::TOggettoFloat*>(valori.Objects(i))->Valore;
        return perNome;
    }

    testsupport::TempDir dir;
    std::unique_ptr<data::TDC> dc;
};

// The expected values are already rounded, so any difference can only come from binary
// representation; a tolerance this small still catches a single cent.
constexpr double Eps = 1e-9;

// segno is 1 for the invoice and -1 for the credit note. It multiplies every amount and the
// taxable amount of each summary line, but not the rates, codes or wording.
void ControllaTotali(const TAggregazioneImporti& t, const Attesi& a, double segno)
{
    EXPECT_NEAR(t.ScontoTotale, segno * a.sconto, Eps);
    EXPECT_NEAR(t.ImportoTotale, segno * a.importo, Eps);
    EXPECT_NEAR(t.AliquotaTotale, segno * a.contributi, Eps);
    EXPECT_NEAR(t.IvaTotale, segno * a.iva, Eps);
    EXPECT_NEAR(t.RitenutaTotale, segno * a.ritenuta, Eps);
    EXPECT_NEAR(t.RitenutaEnasarcoTotale, segno * a.enasarco, Eps);
    // ASSERT stops the comparison before the loop indexes past a summary shorter than expected.
    ASSERT_EQ(t.RiepilogoIva.size(), a.riepilogo.size());
    for (std::size_t i = 0; i < a.riepilogo.size(); ++i) {
        const auto& r = *t.RiepilogoIva[i];
        EXPECT_NEAR(r.Imponibile(), segno * a.riepilogo[i].imponibile, Eps) << "riga IVA " << i;
        EXPECT_EQ(r.Aliquota(), a.riepilogo[i].aliquota) << "riga IVA " << i;
        EXPECT_EQ(r.CodiceIva(), a.riepilogo[i].codice) << "riga IVA " << i;
        EXPECT_EQ(r.DicituraIva(), a.riepilogo[i].dicitura) << "riga IVA " << i;
    }
}

// This is the wording a line gets when it has none: "Aliquota IVA" and the rate with two decimals
// and a comma.
const char* const Iva22 = "Aliquota IVA 22,00%";
const char* const Iva10 = "Aliquota IVA 10,00%";

// Expected amounts worked out by hand; the comments give the steps.
const Fattura Fatture[] = {
    {"sconto percentuale, contributo con IVA, ritenuta",
     {2, 2, 2, 2},
     {.aliquota = 4, .ivaSuContributi = true, .ritenuta = 20, .ritenutaSul = 100},
     {{.prezzo = 100, .quantita = 2, .sconto = 10, .percentuale = true, .iva = 22}},
     // N 90; contribution 90*4%*2 = 7.20; VAT base (90+3.60)*2 = 187.20, VAT 41.184 -> 41.18;
     // withholding 180*20% = 36; to pay 180+7.20+41.18-36 = 192.38
     {20, 180, 7.20, 41.18, -36, 0, 192.38, {{187.20, 22, "", Iva22}}}},

    {"prezzi IVA inclusa, sconto in valore, due aliquote",
     {2, 2, 2, 2},
     {},
     {{.prezzo = 122, .quantita = 3, .sconto = 5, .iva = 22, .ivato = true},
      {.prezzo = 10.99, .quantita = 7, .iva = 10},
      {.prezzo = 0.285, .quantita = 1, .iva = 22}},
     // 122 net of 22% = 100, less 5 = 95, x3 = 285 (discount 15); 10.99x7 = 76.93;
     // 0.285 -> 0.29. VAT 22%: 285.29 -> 62.7638 -> 62.76; 10%: 7.693 -> 7.69
     {15, 362.22, 0, 70.45, 0, 0, 432.67, {{285.29, 22, "", Iva22}, {76.93, 10, "", Iva10}}}},

    {"prezzo IVA inclusa che non divide esatto, sconto percentuale",
     {2, 2, 2, 2},
     {},
     {{.prezzo = 100, .quantita = 3, .sconto = 10, .percentuale = true, .iva = 22, .ivato = true}},
     // 100/1.22 = 81.967.. -> 81.97; less 10% = 73.773 -> 73.77; discount 8.20x3 = 24.60;
     // 221.31, VAT 48.6882 -> 48.69
     {24.60, 221.31, 0, 48.69, 0, 0, 270.00, {{221.31, 22, "", Iva22}}}},

    {"contributo senza IVA, righe senza contributo e fuori ritenuta, esenzione",
     {2, 2, 2, 2},
     {.aliquota = 4, .ritenuta = 20, .ritenutaSul = 50, .ritenutaSuContributi = true},
     {{.prezzo = 1000, .quantita = 1, .iva = 22},
      {.prezzo = 250, .quantita = 2, .iva = 22, .noContributi = true, .noRitenuta = true},
      {.prezzo = 80.50, .quantita = 1, .codice = "N1", .dicitura = "Escluso art. 15",
       .noContributi = true, .noRitenuta = true}},
     // contribution 1000*4% = 40; base (1580.50-580.50+40)*50% = 520, withholding 104;
     // VAT 1500*22% = 330; to pay 1580.50+40+330-104 = 1846.50
     {0, 1580.50, 40, 330, -104, 0, 1846.50,
      {{1500, 22, "", Iva22}, {80.50, 0, "N1", "Escluso art. 15"}}}},

    {"ritenuta e fondo agenti con meta' per mille",
     {2, 2, 2, 2},
     {.ritenuta = 23, .ritenutaSul = 50, .enasarco = 8.5, .enasarcoSul = 100},
     {{.prezzo = 1001, .quantita = 1, .iva = 22}},
     // withholding 500.50*23% = 115.115 -> 115.12; agents' fund 1001*8.5% = 85.085 -> 85.09;
     // VAT 220.22; to pay 1001+220.22-115.12-85.09 = 1021.01
     {0, 1001, 0, 220.22, -115.12, -85.09, 1021.01, {{1001, 22, "", Iva22}}}},

    {"fondo agenti fuori base per una riga",
     {2, 2, 2, 2},
     {.ritenuta = 23, .ritenutaSul = 50, .enasarco = 8.5, .enasarcoSul = 50},
     {{.prezzo = 1234.57, .quantita = 1, .iva = 22}, {.prezzo = 100, .quantita = 1, .iva = 22, .noEnasarco = true}},
     // VAT 1334.57*22% = 293.6054 -> 293.61; withholding 667.285*23% = 153.47555 -> 153.48;
     // agents' fund (1334.57-100)*50%*8.5% = 52.469225 -> 52.47
     {0, 1334.57, 0, 293.61, -153.48, -52.47, 1422.23, {{1334.57, 22, "", Iva22}}}},

    {"importi a mezzo centesimo",
     {2, 2, 2, 2},
     {},
     {{.prezzo = 1.005, .quantita = 1, .iva = 22},
      {.prezzo = 8.325, .quantita = 1, .iva = 10},
      {.prezzo = 1.015, .quantita = 1, .iva = 22},
      {.prezzo = 10, .quantita = 0.285, .codice = "N2"}},
     // 1.01, 8.33, 1.02, 10 x 0.29 = 2.90; VAT 2.03*22% = 0.4466 -> 0.45, 8.33*10% -> 0.83
     {0, 13.26, 0, 1.28, 0, 0, 14.54,
      {{2.03, 22, "", Iva22}, {8.33, 10, "", Iva10}, {2.90, 0, "N2", "Aliquota IVA 0,00%"}}}},

    {"totali senza decimali: aliquota di ritenuta non arrotondata",
     {0, 0, 2, 2},
     {.aliquota = 4, .ritenuta = 4.5, .ritenutaSul = 100},
     {{.prezzo = 1000.40, .quantita = 1, .iva = 10}},
     // line 1000.40 -> 1000; contribution 40.016 -> 40.02 (always cents); VAT 100.00;
     // withholding 1000*4.5% = 45; to pay 1000+40.02+100-45 = 1095.02 -> 1095
     {0, 1000, 40.02, 100, -45, 0, 1095, {{1000, 10, "", Iva10}}}},

    {"righe a tre decimali, totali a due",
     {2, 3, 3, 2},
     {},
     {{.prezzo = 1.2345, .quantita = 3, .iva = 22}, {.prezzo = 2.0005, .quantita = 1, .iva = 22}},
     // prices 1.235 and 2.001; lines 3.705 and 2.001 summed as they are: 5.706;
     // the VAT line is taken at 5.71: 1.2562 -> 1.26; to pay 6.966 -> 6.97
     {0, 5.706, 0, 1.26, 0, 0, 6.97, {{5.706, 22, "", Iva22}}, 5.71}},

    {"quattro decimali",
     {4, 4, 4, 4},
     {},
     {{.prezzo = 1.23456, .quantita = 2.5, .sconto = 3, .percentuale = true, .iva = 22}},
     // P 1.2346; N 1.2346-0.037038 = 1.197562 -> 1.1976; discount 0.037x2.5 = 0.0925;
     // line 2.994; VAT 0.65868 -> 0.66
     {0.0925, 2.994, 0, 0.66, 0, 0, 3.654, {{2.994, 22, "", Iva22}}}},
};

} // namespace

// Every invoice is computed as "FT" and again as "na". The credit note must give exactly the
// negated figures, line by line and in the summary.
TEST_F(CalcolaImporti, FattureCalcolateAMano)
{
    for (const Fattura& f : Fatture) {
        SCOPED_TRACE(f.nome);
        // The decimals are set once per invoice, before both runs; "totali senza decimali", for
        // example, runs at 0, 0, 2, 2.
        ImpostaDecimali(f.decimali[0], f.decimali[1], f.decimali[2], f.decimali[3]);
        for (const auto& [tipologia, segno] : {std::pair{"FT", 1.0}, {"na", -1.0}}) {
            SCOPED_TRACE(tipologia);
            Carica(f.testata, f.righe, tipologia);
            // Each run uses a new totals record so summary lines from the first run cannot carry
            // into the second.
            TAggregazioneImporti totali;
            const auto valori = Calcola(totali);
            ControllaTotali(totali, f.attesi, segno);
            const Attesi& a = f.attesi;
            EXPECT_NEAR(valori.at("ImportoComplessivo"), segno * a.complessivo, Eps);
            // A separate value exists only for "righe a tre decimali, totali a due": the lines sum
            // to 5.706, which becomes 5.71 at the totals' two decimals.
            const double scontato = std::isnan(a.scontato) ? a.importo : a.scontato;
            EXPECT_NEAR(valori.at("ImportoScontato"), segno * scontato, Eps);
            EXPECT_NEAR(valori.at("ScontoTotale"), segno * a.sconto, Eps);
            EXPECT_NEAR(valori.at("RitenutaTotale"), segno * a.ritenuta, Eps);
            EXPECT_NEAR(valori.at("RitenutaEnasarcoTotale"), segno * a.enasarco, Eps);
            // the rates are never signed
            EXPECT_NEAR(valori.at("Ritenuta"), f.testata.ritenuta, Eps);
            // This checks the agents' fund rate the same way; both rates are taken from the header
            // without the sign.
            EXPECT_NEAR(valori.at("RitenutaEnasarco"), f.testata.enasarco, Eps);
        }
    }
}

// This checks the names and order of all 14 named values for the first invoice. ImportoTotale 200
// is the amount before the discount of 20, while ImportoScontato 180 comes after it.
// RitenutaTotaleApplicataSu is the base: 180 at 100% gives 180, and 20% of it is the -36 withheld.
TEST_F(CalcolaImporti, ValoriConNomeInOrdine)
{
    const Fattura& f = Fatture[0];
    Carica(f.testata, f.righe, "FT");
    TAggregazioneImporti totali;
    rtl::TStringList valori(true);
    IstanzaCalcolaImporti().CalcolaTotali(totali, valori);
    const std::pair<const char*, double> attesi[] = {
        {"ScontoTotale", 20}, {"ImportoScontato", 180}, {"ImportoTotale", 200}, {"AliquotaTotale", 7.2},
        {"IvaTotale", 41.18}, {"ImportoComplessivo", 192.38}, {"Ritenuta", 20}, {"RitenutaSul", 100},
        {"RitenutaEnasarco", 0}, {"RitenutaEnasarcoSul", 0}, {"RitenutaTotaleApplicataSu", 180},
        {"RitenutaTotale", -36}, {"RitenutaEnasarcoApplicataSu", 0}, {"RitenutaEnasarcoTotale", 0},
    };
    // The count is checked first so the loop below never reads past the list.
    ASSERT_EQ(valori.Count(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(valori[i], attesi[i].first);
        EXPECT_NEAR(static_cast<support::TOggettoFloat*>(valori.Objects(i))->Valore, attesi[i].second, Eps)
            << attesi[i].first;
    }
    // the walk ends past the last line and changes nothing
    EXPECT_TRUE(dc->TabellaArticoliInFattura.Eof());
    // CalcolaTotali leaves the header fields empty; only ScriviTotaliDocumento writes them, as
    // TotaliNellaTestataENellElenco shows.
    EXPECT_EQ(dc->TabellaClienteInFattura.FieldByName("ImportoTotale")->IsNull(), true);
}

TEST_F(CalcolaImporti, RigheDelRiepilogoIva)
{
    // A document with no lines gives no summary lines and a zero amount to pay, yet the
    // withholding rate and its share are still reported.
    Carica({.ritenuta = 20, .ritenutaSul = 100}, {}, "FT");
    TAggregazioneImporti vuoto;
    auto valori = Calcola(vuoto);
    EXPECT_TRUE(vuoto.RiepilogoIva.empty());
    EXPECT_EQ(valori.at("ImportoComplessivo"), 0);
    EXPECT_EQ(valori.at("Ritenuta"), 20);
    EXPECT_EQ(valori.at("RitenutaSul"), 100);

    // Summary lines group by rate and code, in order of first appearance. "n4" joins "N4" and the
    // wording of the first of them is kept, giving 10+20 = 30 at 10%. A blank wording becomes the
    // rate's, so the 5 and the 7 at 22% merge into 12. A different rate starts a line of its own.
    Carica({}, {
        {.quantita = 0},                                                  // descriptive line: nothing
        {.codice = "N4"},                                                 // a code alone makes a line
        {.prezzo = 10, .quantita = 1, .iva = 10, .codice = "N4", .dicitura = "Esente art. 10"},
        {.prezzo = 20, .quantita = 1, .iva = 10, .codice = "n4", .dicitura = "ESENTE ART. 10"},
        {.prezzo = 5, .quantita = 1, .iva = 22, .dicitura = "  "},        // blanks: the rate's wording
        {.prezzo = 7, .quantita = 1, .iva = 22, .dicitura = Iva22},
        {.prezzo = 1, .quantita = 1, .iva = 22.5},                        // another rate, another line
    }, "FT");
    TAggregazioneImporti t;
    Calcola(t);
    // Four lines: the row with quantity 0 and no code adds none, while the code-only row makes the
    // 0% line.
    ASSERT_EQ(t.RiepilogoIva.size(), 4u);
    const LineaIva attese[] = {{0, 0, "N4", "Aliquota IVA 0,00%"},
                               {30, 10, "N4", "Esente art. 10"},
                               {12, 22, "", Iva22},
                               {1, 22.5, "", "Aliquota IVA 22,50%"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(t.RiepilogoIva[i]->Imponibile(), attese[i].imponibile, Eps) << i;
        EXPECT_EQ(t.RiepilogoIva[i]->Aliquota(), attese[i].aliquota) << i;
        EXPECT_EQ(t.RiepilogoIva[i]->CodiceIva(), attese[i].codice) << i;
        EXPECT_EQ(t.RiepilogoIva[i]->DicituraIva(), attese[i].dicitura) << i;
    }
}

TEST_F(CalcolaImporti, NotaDiCreditoConScontoInValore)
{
    // The uppercase "NA" is also a credit note. A discount of 10 per unit in value on 100 gives
    // -90 taxable, -10 discount and -19.80 VAT.
    Carica({}, {{.prezzo = 100, .quantita = 1, .sconto = 10, .iva = 22}}, "NA");
    TAggregazioneImporti t;
    Calcola(t);
    EXPECT_NEAR(t.ImportoTotale, -90, Eps);
    EXPECT_NEAR(t.ScontoTotale, -10, Eps);
    EXPECT_NEAR(t.IvaTotale, -19.80, Eps);
}

TEST_F(CalcolaImporti, AliquotaMenoCentoRifiutata)
{
    // A VAT-included price is divided by 1 + rate/100, as 100/1.22 shows in the third invoice; at
    // -100 the divisor is 0 and the computation throws EConvertError.
    Carica({}, {{.prezzo = 100, .quantita = 1, .iva = -100, .ivato = true}}, "FT");
    TAggregazioneImporti t;
    rtl::TStringList valori(true);
    EXPECT_THROW(IstanzaCalcolaImporti().CalcolaTotali(t, valori), rtl::EConvertError);
}

// ScriviTotaliDocumento copies the computed totals into the header. AggiornaElencoDocumenti then
// writes the header's data into the index row with the same number and suffix and returns that
// number.
TEST_F(CalcolaImporti, TotaliNellaTestataENellElenco)
{
    const Fattura& f = Fatture[4];
    Carica(f.testata, f.righe, "FT");
    auto& h = dc->TabellaClienteInFattura;
    h.Edit();
    h.FieldByName("Numero")->SetAsInteger(7);
    h.FieldByName("Modificatore")->SetAsString("bis");
    h.FieldByName("Denominazione")->SetAsString("Rossi Srl");
    h.FieldByName("Data")->SetAsString("12/12/2026");
    h.FieldByName("Pagato")->SetAsBoolean(true);
    h.Post();

    auto& elenco = dc->TabellaFatture;
    // The index already holds 7 without a suffix and 6, 7 and 8 with "bis", so the row updated
    // must match on both number and suffix.
    for (const auto& [numero, suffisso] : {std::pair{7, ""}, {6, "bis"}, {7, "bis"}, {8, "bis"}}) {
        elenco.Append();
        elenco.FieldByName("Fattura")->SetAsInteger(numero);
        elenco.FieldByName("Modificatore")->SetAsString(suffisso);
        elenco.Post();
    }
    elenco.First();

    TAggregazioneImporti t;
    Calcola(t);
    IstanzaCalcolaImporti().ScriviTotaliDocumento(t);
    EXPECT_NEAR(h.FieldByName("ImportoTotale")->AsFloat(), 1001, Eps);
    EXPECT_NEAR(h.FieldByName("IVATotale")->AsFloat(), 220.22, Eps);
    EXPECT_NEAR(h.FieldByName("RitenutaTotale")->AsFloat(), -115.12, Eps);
    EXPECT_NEAR(h.FieldByName("RitenutaEnasarcoTotale")->AsFloat(), -85.09, Eps);

    // Only the 7/bis row changes, taking name, date, rates, totals, type and paid flag from the
    // header; Protetta is set after this call with true.
    EXPECT_EQ(IstanzaCalcolaImporti().AggiornaElencoDocumenti(t, true), 7);
    EXPECT_EQ(elenco.RecordCount(), 4); // the row of 7/bis was updated, no row added
    ASSERT_TRUE(TrovaDocumento(elenco, 7, "bis"));
    EXPECT_EQ(elenco.FieldByName("Denominazione")->AsString(), "Rossi Srl");
    EXPECT_EQ(elenco.FieldByName("Data")->AsString(), "12/12/2026");
    EXPECT_EQ(elenco.FieldByName("Ritenuta")->AsFloat(), 23);
    EXPECT_NEAR(elenco.FieldByName("RitenutaEnasarcoTotale")->AsFloat(), -85.09, Eps);
    EXPECT_EQ(elenco.FieldByName("Tipologia")->AsString(), "FT");
    EXPECT_TRUE(elenco.FieldByName("Pagato")->AsBoolean());
    EXPECT_TRUE(elenco.FieldByName("Protetta")->AsBoolean());
    // The due and payment dates are not filled in by the update.
    EXPECT_TRUE(elenco.FieldByName("DataScadenza")->IsNull());
    EXPECT_TRUE(elenco.FieldByName("DataPagamento")->IsNull());
    ASSERT_TRUE(TrovaDocumento(elenco, 7, ""));
    // 7 without a suffix is another document, and its row stays untouched.
    EXPECT_TRUE(elenco.FieldByName("Denominazione")->IsNull());

    // a new number gets a row of its own; a failed search keeps the position
    h.Edit();
    // No row has number 9, so the next update appends a fifth row instead of changing one.
    h.FieldByName("Numero")->SetAsInteger(9);
    h.Post();
    EXPECT_EQ(IstanzaCalcolaImporti().AggiornaElencoDocumenti(t, false), 9);
    EXPECT_EQ(elenco.RecordCount(), 5);
    ASSERT_TRUE(TrovaDocumento(elenco, 6, "bis"));
    // A search that fails leaves the cursor on the row found just before, 6/bis.
    EXPECT_FALSE(TrovaDocumento(elenco, 9, "ter"));
    EXPECT_EQ(elenco.FieldByName("Fattura")->AsInteger(), 6);
}

// The archive keeps its index in number order, so a number's rows stand
// together and are found by bisection; rows posted after the sort take their
// places in it. Sorted on another column, every row is looked at instead.
TEST_F(CalcolaImporti, RicercaNellElencoPerNumeroESuffisso)
{
    // The names run from "Cliente 59" to "Cliente 99" for numbers 41 down to 1, all two digits, so
    // sorting by name puts the rows in descending number order.
    auto& elenco = dc->TabellaFatture;
    const auto aggiungi = [&](int numero, const std::string& suffisso) {
        elenco.Append();
        elenco.FieldByName("Fattura")->SetAsInteger(numero);
        elenco.FieldByName("Modificatore")->SetAsString(suffisso);
        elenco.FieldByName("Denominazione")->SetAsString("Cliente " + std::to_string(100 - numero) + suffisso);
        elenco.Post();
    };
    // Enough rows for a bisection; numbers in no order, some with suffixes.
    for (int i = 0; i < 40; ++i)
        aggiungi((i * 17) % 40 + 1, "");
    // The first loop adds each number from 1 to 40 once, since 17 and 40 share no factor; these
    // four rows add suffixes, 44 rows in all.
    for (int numero : {12, 3, 40, 25})
        aggiungi(numero, "bis");
    // 12/ter and 41 are found because they are appended after each sort. 41/bis and 3/ter do not
    // exist, 0 and 99 are out of range, and "BIS" fails because suffixes must match exactly.
    const struct {
        int numero;
        const char* suffisso;
        bool trovato;
    } casi[] = {{1, "", true},     {40, "", true},  {40, "bis", true}, {12, "ter", true}, {12, "bis", true},
                {25, "bis", true}, {41, "", true},  {41, "bis", false}, {3, "ter", false}, {0, "", false},
                {99, "", false},   {25, "BIS", false}};
    // The same cases run with the index sorted by number and then by name, so the search must give
    // the same answers in both.
    for (const std::string ordine : {"Fattura", "Denominazione"}) {
        SCOPED_TRACE(ordine);
        elenco.SortOn(ordine, elenco.SortOptions());
        // These two rows are posted after SortOn, and the search must still find them.
        aggiungi(12, "ter"); // after the sort
        aggiungi(41, "");
        // The cursor starts on a known row so that a failed search can be seen to leave it where
        // it was.
        elenco.Locate("Fattura", db::Variant(7), {});
        for (const auto& c : casi) {
            SCOPED_TRACE(std::to_string(c.numero) + c.suffisso);
            // The number under the cursor before the search, kept to check that a failed search
            // does not move it.
            const int prima = elenco.FieldByName("Fattura")->AsInteger();
            ASSERT_EQ(TrovaDocumento(elenco, c.numero, c.suffisso), c.trovato);
            if (c.trovato) {
                EXPECT_EQ(elenco.FieldByName("Fattura")->AsInteger(), c.numero);
                EXPECT_EQ(elenco.FieldByName("Modificatore")->AsString(), c.suffisso);
            } else {
                EXPECT_EQ(elenco.FieldByName("Fattura")->AsInteger(), prima); // the cursor stays
            }
        }
        // The next order starts from the same rows.
        for (const auto& [numero, suffisso] : {std::pair{12, "ter"}, {41, ""}}) {
            // The two rows added after the sort are deleted again, leaving the 44 starting rows
            // for the next order.
            ASSERT_TRUE(TrovaDocumento(elenco, numero, suffisso));
            elenco.Delete();
        }
    }
}
