// Rounding of amounts at the configured decimals, half away from zero on both
// signs, the counts read from the settings and kept in range, and the text and
// display formats of amounts.
#include "documents/ArrotondamentoImporti.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Configurazione.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace documents;

namespace {

// Shared fixture for the rounding tests. The decimal counts set by ImpostaDecimali persist between
// calls, so TearDown sets all four back to 0. Without it a count set by one test would change the
// results of the next.
struct DecimaliDiProva : ::testing::Test {
    void TearDown() override { ImpostaDecimali(0, 0, 0, 0); }
};

using ArrotondamentoImporti = DecimaliDiProva;

} // namespace

// Each case gives an amount, a decimal count and the exact expected result. Halves go away from
// zero on both signs even where the double sits just below the half: 1.005 at 2 gives 1.01 and
// -1.005 gives -1.01. A negative count rounds to tens, so 15 at -1 gives 20.
TEST_F(ArrotondamentoImporti, MezziLontaniDaZeroSuEntrambiISegni)
{
    // The amounts and results are long double so that literals such as 0.29L can be compared
    // exactly with what ArrotondaImporto returns.
    const struct {
        long double x;
        int n;
        long double atteso;
    } casi[] = {
        // doubles that lie a hair below the half
        {0.285, 2, 0.29L},   {1.005, 2, 1.01L},   {1.015, 2, 1.02L},   {8.325, 2, 8.33L},
        {-0.285, 2, -0.29L}, {-1.005, 2, -1.01L}, {-1.015, 2, -1.02L}, {-8.325, 2, -8.33L},
        {41.184, 2, 41.18L}, {41.185, 2, 41.19L}, {-41.185, 2, -41.19L}, {-2.675, 2, -2.68L},
        {0.5, 0, 1},         {-0.5, 0, -1},       {2.5, 0, 3},         {1.00005, 4, 1.0001L},
        {-1.00005, 4, -1.0001L}, {15, -1, 20},    {-15, -1, -20},
    };
    // EXPECT_EQ needs the result to equal the literal exactly; being close to it is not enough.
    for (const auto& c : casi)
        EXPECT_EQ(ArrotondaImporto(c.x, c.n), c.atteso) << static_cast<double>(c.x) << " a " << c.n;
    // a negative amount that rounds to nothing is a plain zero
    EXPECT_FALSE(std::signbit(ArrotondaImporto(-0.001L, 2)));
    // A NaN amount comes back as NaN; it is not turned into a number.
    EXPECT_TRUE(std::isnan(ArrotondaImporto(NAN, 2)));
}

// Each rounding kind takes its own count from ImpostaDecimali, passed in the order totals, line
// totals, prices, quantities.
TEST_F(ArrotondamentoImporti, OgniGenereAiSuoiDecimali)
{
    // before the settings are read every count is 0
    EXPECT_EQ(ArrotondaTotale(2.5L), 3);
    // Cents rounding keeps two decimals here (2.675 gives 2.68) while the totals' count is 0, so
    // it does not follow the totals.
    EXPECT_EQ(ArrotondaCentesimi(2.675), 2.68L);

    // This sets totals to 2, line totals to 4, prices to 0 and quantities to 3; a price of -0.5 at
    // 0 decimals becomes -1, away from zero.
    ImpostaDecimali(2, 4, 0, 3);
    EXPECT_EQ(ArrotondaTotale(1.005), 1.01L);
    EXPECT_EQ(ArrotondaTotaleRiga(8.32505), 8.3251L);
    EXPECT_EQ(ArrotondaPrezzo(-0.5), -1);
    EXPECT_EQ(ArrotondaQuantita(1.0005), 1.001L);
    EXPECT_EQ(ArrotondaCentesimi(0.285), 0.29L);
}

// Counts are clamped into a range: -3 becomes 0, 400 and 9 become MaxDecimaliImporti, and 8 is
// kept.
TEST_F(ArrotondamentoImporti, DecimaliLimitatiAUnIntervalloSensato)
{
    ImpostaDecimali(-3, 400, 9, 8);
    EXPECT_EQ(DecimaliTotali(), 0);
    EXPECT_EQ(DecimaliTotaliRiga(), MaxDecimaliImporti);
    EXPECT_EQ(DecimaliPrezzi(), MaxDecimaliImporti);
    EXPECT_EQ(DecimaliQuantita(), 8);
    // At the largest allowed count, 1.5 comes back unchanged, so the scaling by a power of ten
    // stays within range.
    EXPECT_EQ(ArrotondaTotaleRiga(1.5L), 1.5L); // no overflow of the scale
}

// The configuration is built in a temporary folder from a template that holds only an empty
// "Fatture" section, so each key the test writes is the only value present.
TEST_F(ArrotondamentoImporti, DecimaliLettiDalleImpostazioni)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() + "prog/Config");
    dir.write("prog/Config/Settings.tpl", "[Fatture]\r\n");
    support::TConfigurazione conf(dir.path() + "utente/", "Pennaverde3",
                                  support::TConfigurazione::ModalitaIni, dir.path() + "prog/");

    // With none of the four keys stored, every count is read as 2.
    LeggiDecimali(conf); // nothing stored: 2 everywhere
    EXPECT_EQ(DecimaliTotali(), 2);
    EXPECT_EQ(DecimaliTotaliRiga(), 2);
    EXPECT_EQ(DecimaliPrezzi(), 2);
    EXPECT_EQ(DecimaliQuantita(), 2);

    // line totals follow the totals when not set
    ASSERT_TRUE(conf.WriteInteger("Fatture", "DecimaliTotali", 3));
    ASSERT_TRUE(conf.WriteInteger("Fatture", "DecimaliPrezzi", 4));
    ASSERT_TRUE(conf.WriteInteger("Fatture", "DecimaliQuantita", 0));
    LeggiDecimali(conf);
    EXPECT_EQ(DecimaliTotali(), 3);
    EXPECT_EQ(DecimaliTotaliRiga(), 3);
    EXPECT_EQ(DecimaliPrezzi(), 4);
    EXPECT_EQ(DecimaliQuantita(), 0);

    // Once line totals are written, their own 1 wins over the totals. A totals value of 99 is
    // clamped to MaxDecimaliImporti when it is read.
    ASSERT_TRUE(conf.WriteInteger("Fatture", "DecimaliTotaliRiga", 1));
    ASSERT_TRUE(conf.WriteInteger("Fatture", "DecimaliTotali", 99));
    LeggiDecimali(conf);
    EXPECT_EQ(DecimaliTotaliRiga(), 1);
    EXPECT_EQ(DecimaliTotali(), MaxDecimaliImporti);
}

// By default FormattaImporto rounds half away from zero and writes a dot between thousands and a
// comma before decimals. -0.001 at 2 decimals prints "0,00" with no minus sign.
TEST_F(ArrotondamentoImporti, TestoDegliImporti)
{
    const struct {
        long double x;
        int n;
        const char* atteso;
    } casi[] = {
        {0, 2, "0,00"},           {-1234.567, 2, "-1.234,57"}, {1234.5, 2, "1.234,50"},
        {0.285, 2, "0,29"},       {-8.325, 2, "-8,33"},        {1234567.891, 0, "1.234.568"},
        {1.00005, 4, "1,0001"},   {-0.001, 2, "0,00"},         {22, 2, "22,00"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(FormattaImporto(c.x, c.n), c.atteso) << static_cast<double>(c.x) << " a " << c.n;
    // With the invariant settings the two separators swap.
    EXPECT_EQ(FormattaImporto(1234.5, 2, rtl::FormatSettings::Invariant()), "1,234.50");

    // FormattaTotale uses the totals' count: 1.0005 at 3 decimals rounds up to "1,001".
    ImpostaDecimali(3, 3, 2, 2);
    EXPECT_EQ(FormattaTotale(1.0005), "1,001");
}

// The display mask is ",0." followed by one fill character per decimal, '0' unless another is
// given. A negative count gives no decimals.
TEST_F(ArrotondamentoImporti, FormatiDiVisualizzazione)
{
    EXPECT_EQ(FormatoVisualizzazione(0), ",0.");
    EXPECT_EQ(FormatoVisualizzazione(2), ",0.00");
    EXPECT_EQ(FormatoVisualizzazione(3, '#'), ",0.###");
    EXPECT_EQ(FormatoVisualizzazione(-1), ",0.");
}

// With the shipped template, an absent "DecimaliTotaliRiga" still follows
// "DecimaliTotali", whatever that is.
TEST_F(ArrotondamentoImporti, DecimaliRigaSeguonoITotaliColModelloDistribuito)
{
    // The template is copied from the source tree, so the test follows whatever the shipped
    // template contains.
    testsupport::TempDir dir;
    dir.write("prog/Config/Settings.tpl",
              testsupport::TempDir::read(testsupport::CartellaSorgenti() + "resources/Config/Settings.tpl"));
    support::TConfigurazione conf(dir.path() + "utente/", "Pennaverde3",
                                  support::TConfigurazione::ModalitaIni, dir.path() + "prog/");
    // Each totals value, 0 included, must appear again as the line-totals count while that key
    // stays absent.
    for (const int totali : {3, 0, 2}) {
        SCOPED_TRACE(totali);
        ASSERT_TRUE(conf.WriteInteger("Fatture", "DecimaliTotali", totali));
        LeggiDecimali(conf);
        EXPECT_EQ(DecimaliTotali(), totali);
        EXPECT_EQ(DecimaliTotaliRiga(), totali);
    }
}
