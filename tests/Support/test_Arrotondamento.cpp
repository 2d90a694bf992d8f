// Money rounding on long double: halves away from zero after the fraction is
// fixed to 9 decimals, so amounts whose binary value lies a hair below a half
// still round up, on both signs.
#include "Support/Arrotondamento.h"
#include "Support/Supportstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace support;

TEST(Arrotondamento, RoundNormalDImportiDaFattura)
{
    const struct {
        long double valore;
        int decimali;
        long double atteso;
    } casi[] = {
        // binary values just below the half: still up
        {0.285L, 2, 0.29L},     {1.005L, 2, 1.01L},     {1.015L, 2, 1.02L},
        {8.325L, 2, 8.33L},     {2.675L, 2, 2.68L},     {-0.285L, 2, -0.29L},
        {-1.005L, 2, -1.01L},   {-1.015L, 2, -1.02L},   {-8.325L, 2, -8.33L},
        // the same amounts arriving as doubles, as table fields hold them
        {0.285, 2, 0.29L},      {1.005, 2, 1.01L},      {1.015, 2, 1.02L},
        {8.325, 2, 8.33L},      {-1.005, 2, -1.01L},    {-8.325, 2, -8.33L},
        // below the half stays down; other decimal counts
        {1.004999L, 2, 1.0L},   {-1.004999L, 2, -1.0L}, {1.2345L, 3, 1.235L},
        {19.99L, 0, 20.0L},     {0.5L, 0, 1.0L},        {-0.5L, 0, -1.0L},
        {0.0L, 2, 0.0L},        {123456789.125L, 2, 123456789.13L},
        // negative decimals: tens and hundreds
        {15.0L, -1, 20.0L},     {14.0L, -1, 10.0L},     {-15.0L, -1, -20.0L},
        {1250.0L, -2, 1300.0L},
    };
    for (const auto& c : casi)
        EXPECT_EQ(RoundNormalD(c.valore, c.decimali), c.atteso)
            << static_cast<double>(c.valore) << " a " << c.decimali << " decimali";
}

TEST(Arrotondamento, ImportiDigitati)
{
    // amounts as the user types them, read and then rounded to cents
    const struct {
        const char* testo;
        long double atteso;
    } casi[] = {
        {"0,285", 0.29L}, {"1,005", 1.01L}, {"1,015", 1.02L}, {"8,325", 8.33L},
        {"-8,325", -8.33L}, {"1.234,565", 1234.57L}, {"-0,004", 0.0L}, {"2,675", 2.68L},
    };
    for (const auto& c : casi)
        EXPECT_EQ(RoundNormalD(TestoInFloat(c.testo), 2), c.atteso) << c.testo;
}

TEST(Arrotondamento, RoundNormalFrazioneANoveDecimali)
{
    const struct {
        long double valore, atteso;
    } casi[] = {
        {2.5L, 3},  {-2.5L, -3},          {2.4999999994L, 2}, {2.4999999996L, 3},
        {-2.4999999996L, -3},             {0.9999999996L, 1}, {-0.9999999996L, -1},
        {0.9999999994L, 1},               {2.49L, 2},         {-2.49L, -2},
        {7.0L, 7},  {-0.0L, 0},
    };
    for (const auto& c : casi)
        EXPECT_EQ(RoundNormal(c.valore), c.atteso) << static_cast<double>(c.valore);
    EXPECT_TRUE(std::isnan(RoundNormal(std::numeric_limits<long double>::quiet_NaN())));
}

TEST(Arrotondamento, SuGiuSegnoEPotenze)
{
    EXPECT_EQ(RoundUp(2.1L), 3);
    EXPECT_EQ(RoundUp(-2.1L), -3);
    EXPECT_EQ(RoundUp(2.0L), 2);
    EXPECT_EQ(RoundDown(-2.7L), -2);
    EXPECT_EQ(RoundDown(2.7L), 2);

    EXPECT_EQ(Sgn(-0.0L), 0);
    EXPECT_EQ(Sgn(0.0L), 0);
    EXPECT_EQ(Sgn(-1e-30L), -1);
    EXPECT_EQ(Sgn(1e-30L), 1);

    EXPECT_EQ(IntPower(10, -2), 1 / 100.0L);
    EXPECT_EQ(IntPower(10, 0), 1);
    EXPECT_EQ(IntPower(0, 0), 1);
    EXPECT_EQ(IntPower(-3, 0), 1);
    EXPECT_EQ(IntPower(10, 9), 1e9L);
    EXPECT_EQ(IntPower(-2, 5), -32);
    EXPECT_EQ(IntPower(2, -3), 0.125L);
}
