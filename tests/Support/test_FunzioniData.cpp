// Date helpers: month bounds (month first, then year), the parts of a date
// whatever its time, and the checks of typed dates and times.
#include "Support/FunzioniData.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace support;

TEST(FunzioniData, PrimoEUltimoGiornoDelMese)
{
    const struct {
        int mese, anno, ultimo;
    } casi[] = {
        {2, 2024, 29}, {2, 2023, 28}, {2, 2000, 29}, {2, 1900, 28}, {4, 2011, 30},
        {12, 2011, 31}, {1, 1899, 31},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(PrimoGiornoMese(c.mese, c.anno), rtl::EncodeDate(c.anno, c.mese, 1)) << c.mese << "/" << c.anno;
        EXPECT_EQ(UltimoGiornoMese(c.mese, c.anno), rtl::EncodeDate(c.anno, c.mese, c.ultimo))
            << c.mese << "/" << c.anno;
    }
    EXPECT_EQ(PrimoGiornoMese(12, 2011), 40878); // 1 December 2011, at midnight

    // a month or year out of range is the calendar's conversion error
    for (const auto& [mese, anno] : {std::pair{0, 2011}, {13, 2011}, {1, 0}, {1, 10000}}) {
        try {
            UltimoGiornoMese(mese, anno);
            ADD_FAILURE() << mese << "/" << anno;
        } catch (const rtl::EConvertError& e) {
            EXPECT_STREQ(e.what(), "Invalid argument to date encode");
        }
        EXPECT_THROW(PrimoGiornoMese(mese, anno), rtl::EConvertError);
    }
}

TEST(FunzioniData, PartiDellaData)
{
    const struct {
        rtl::TDateTime data;
        int anno, mese, giorno;
    } casi[] = {
        {rtl::EncodeDate(2011, 12, 31) + 0.75, 2011, 12, 31}, // afternoon of New Year's Eve
        {rtl::EncodeDate(2024, 2, 29) + 0.999999, 2024, 2, 29},
        {rtl::EncodeDate(2011, 5, 3), 2011, 5, 3},
        {-1.25, 1899, 12, 29}, // before the day count's start: 29/12/1899 06:00
        {0, 1899, 12, 30},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(AnnoData(c.data), c.anno) << c.data;
        EXPECT_EQ(MeseData(c.data), c.mese) << c.data;
        EXPECT_EQ(GiornoData(c.data), c.giorno) << c.data;
    }
}

TEST(FunzioniData, DateEOreDigitate)
{
    const struct {
        const char* testo;
        bool valida;
    } date[] = {
        {"31/12/2011", true}, {"1/1/2011", true},    {"29/02/2024", true}, {"31/02/2011", false},
        {"29/02/2023", false}, {"", false},          {"abc", false},      {"32/01/2011", false},
        {"12/13/2011", false}, {"31/12/2011x", false},
    };
    for (const auto& d : date)
        EXPECT_EQ(DataValida(d.testo), d.valida) << d.testo;

    const struct {
        const char* testo;
        bool valida;
    } ore[] = {
        {"23:59", true},  {"00:00", true}, {"23.59", true}, {"12:30:15", true}, {"24:00", false},
        {"12:60", false}, {"", false},     {"ore", false},  {"12:30:60", false},
    };
    for (const auto& o : ore)
        EXPECT_EQ(OraValida(o.testo), o.valida) << o.testo;

    // another short date order is honoured when given
    rtl::FormatSettings americano = rtl::FormatSettings::Italian();
    americano.ShortDateFormat = "mm/dd/yyyy";
    EXPECT_TRUE(DataValida("12/31/2011", americano));
    EXPECT_FALSE(DataValida("31/12/2011", americano));
}
