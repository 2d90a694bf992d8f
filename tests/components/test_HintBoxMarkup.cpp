// The notice box's markup: segments and alignments of a line, inline pieces,
// and the layout with wrapping and the bottom cut, measured with a fixed-width
// font (10 pixels a character, 20 in bold; 12 high).
#include "components/HintBoxMarkup.h"

#include <gtest/gtest.h>

using namespace components;
using A = Allineamento;

namespace {

const Misuratore Fisso = [](std::string_view t, const StileTesto& s) {
    int caratteri = 0;
    for (unsigned char c : t) caratteri += (c & 0xC0) != 0x80;
    return Misura{caratteri * (s.grassetto ? 20 : 10), 12};
};

std::vector<std::string> Testi(const std::vector<RigaDisegnata>& righe)
{
    std::vector<std::string> t;
    for (const RigaDisegnata& r : righe) t.push_back(r.testo);
    return t;
}

} // namespace

TEST(HintBoxMarkup, LinesBecomeAlignedSegments)
{
    struct Caso { const char* riga; std::vector<Segmento> attesi; };
    const Caso casi[] = {
        {"<CENTER>Avviso</CENTER>", {{"Avviso", A::Centro}}},
        {"<center>Avviso</center>", {{"Avviso", A::Centro}}},
        {"Parola<BR>", {{"Parola", A::Sinistra}, {"", A::Sinistra}}},
        {"<BR>dopo", {{"", A::Sinistra}, {"dopo", A::Sinistra}}},
        {"a<RIGHT>  b</RIGHT> c", {{"a", A::Sinistra}, {"b", A::Destra}, {"c", A::Sinistra}}},
        {"Premere <b>Conferma</b>", {{"Premere <b>Conferma</b>", A::Sinistra}}},
        {"a<x>b", {{"a<x>b", A::Sinistra}}},
        {"5 > 3 < 4", {{"5 > 3 < 4", A::Sinistra}}},
        {"", {{"", A::Sinistra}}},
        {"</CENTER>x", {{"", A::Sinistra}, {"x", A::Sinistra}}},
    };
    for (const Caso& c : casi) EXPECT_EQ(ParseLine(c.riga), c.attesi) << c.riga;
}

TEST(HintBoxMarkup, InlineTagsSwitchTheStyleAndOthersStayText)
{
    const std::vector<PezzoMarkup> p = PezziSegmento("Premere <b>Conferma</B> per <q>", {});
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].testo, "Premere ");
    EXPECT_TRUE(p[1].cambiaStile);
    EXPECT_EQ(p[2].testo, "Conferma");
    EXPECT_TRUE(p[2].stile.grassetto);
    EXPECT_FALSE(p[3].stile.grassetto);
    EXPECT_EQ(p[4].testo, " per <q>");
    EXPECT_EQ(TextExtentEx("ab<b>cd</b>", {}, Fisso).larghezza, 2 * 10 + 2 * 20);

    EXPECT_TRUE(OnlyContainsTags("<b><i>"));
    EXPECT_FALSE(OnlyContainsTags("<x>"));
    EXPECT_FALSE(OnlyContainsTags("<b> "));
    EXPECT_FALSE(OnlyContainsTags(""));
}

TEST(HintBoxMarkup, LongSegmentsWrapAtBlanksOrInsideAWord)
{
    const AreaTesto area{4, 4, 104, 200}; // 100 wide, shadow 0
    EXPECT_EQ(Testi(ImpaginaSegmenti(Parse({"uno due tre quattro"}), area, 0, true, Fisso)),
              (std::vector<std::string>{"uno due", "tre", "quattro"}));
    EXPECT_EQ(Testi(ImpaginaSegmenti(Parse({"abcdefghijklmnopqrstuvwxy"}), area, 0, true, Fisso)),
              (std::vector<std::string>{"abcdefghij", "klmnopqrst", "uvwxy"}))
        << "no character is lost";
    // Positions: one line per 12 pixels; an empty segment only moves down.
    const auto r = ImpaginaSegmenti(Parse({"a", "", "<RIGHT>b</RIGHT>", "<CENTER>cc</CENTER>"}), area, 0, true, Fisso);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].y, 4);
    EXPECT_EQ(r[1].y, 4 + 2 * 12);
    EXPECT_EQ(r[1].x, 104 - 10 - 4);
    EXPECT_EQ(r[2].x, 4 + (100 - 20) / 2 - 4);
}

TEST(HintBoxMarkup, BoldCarriesOverLinesAndMeasuresWider)
{
    const AreaTesto area{0, 0, 100, 200};
    // "<b>" opened in the first line keeps "ccccc" bold: 100 px fits, a sixth letter would not.
    const auto r = ImpaginaSegmenti(Parse({"a<b>", "cccccc"}), area, 0, true, Fisso);
    EXPECT_EQ(Testi(r), (std::vector<std::string>{"a<b>", "ccccc", "c"}));
    // Tags alone apply their style without taking a line.
    const auto t = ImpaginaSegmenti(Parse({"<b>", "x"}), area, 0, true, Fisso);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_FALSE(t[0].visibile);
    EXPECT_EQ(t[1].y, 0);
}

TEST(HintBoxMarkup, NothingIsDrawnBelowTheBottomEdge)
{
    const AreaTesto area{0, 0, 100, 40}; // room for lines at 0, 12 and 24 (each must end above 40)
    const auto r = ImpaginaSegmenti(Parse({"uno", "due", "tre", "quattro", "cinque"}), area, 0, true, Fisso);
    EXPECT_EQ(Testi(r), (std::vector<std::string>{"uno", "due", "tre"}));
    const auto w = ImpaginaSegmenti(Parse({"aaaa bbbb cccc dddd eeee ffff gggg"}), area, 0, true, Fisso);
    for (const RigaDisegnata& riga : w) EXPECT_LT(riga.y + 12, 40);
}

TEST(HintBoxMarkup, PlainModeShowsTagsAsText)
{
    const auto r = ImpaginaSegmenti({{"<b>x</b>", A::Destra}}, {0, 0, 200, 100}, 0, false, Fisso);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].x, 0);
    EXPECT_EQ(r[0].testo, "<b>x</b>");
}
