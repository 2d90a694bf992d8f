// Colour shading on the three low bytes and the RGB value of system colours.
#include "Support/Colori.h"

#include <gtest/gtest.h>

using namespace support;

// ColoreChiaro adds and ColoreScuro subtracts 120 on each byte, clamped to 0..255: 200, 100, 0
// gives 255, 220, 120 and 80, 0, 0. ScurisciColore subtracts its amount, here 60.
TEST(Colori, ShadingClampsEachByte)
{
    const TColor c = RGBColore(200, 100, 0);
    EXPECT_EQ(ColoreChiaro(c), RGBColore(255, 220, 120));
    EXPECT_EQ(ColoreScuro(c), RGBColore(80, 0, 0));
    EXPECT_EQ(ScurisciColore(RGBColore(10, 70, 255), 60), RGBColore(0, 10, 195));
    EXPECT_EQ(SchiarisciColore(TColor(0x02000000) | c, 0), c) << "the high byte is dropped";
}

TEST(Colori, SystemColoursBecomeRGBBeforeShading)
{
    // A system colour becomes a fixed RGB value before shading: 212, 208, 200 less 120 on each
    // byte gives 92, 88, 80.
    EXPECT_EQ(ColoreInRGB(clBtnFace), RGBColore(212, 208, 200));
    EXPECT_EQ(ColoreInRGB(clInfoBk), RGBColore(255, 255, 225));
    EXPECT_EQ(ColoreInRGB(RGBColore(1, 2, 3)), RGBColore(1, 2, 3));
    EXPECT_EQ(ColoreScuro(ColoreInRGB(clBtnFace)), RGBColore(92, 88, 80));
}
