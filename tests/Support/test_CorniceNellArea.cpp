// A window's frame brought within the screen's available area: moved only as
// far as it runs out of it, on each side, and made smaller only when larger.
#include "Support/CorniceNellArea.h"

#include <gtest/gtest.h>

using support::CorniceNellArea;

TEST(CorniceNellArea, SpostaSoloQuantoServe)
{
    // A 1280x1024 screen with a 26-pixel task bar at the bottom.
    const QRect area(0, 0, 1280, 998);
    struct Caso {
        const char* nome;
        QRect cornice, attesa;
    };
    const Caso casi[] = {
        {"inside", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"touching the bar", {100, 698, 400, 300}, {100, 698, 400, 300}},
        {"under the bar by one pixel", {100, 699, 400, 300}, {100, 698, 400, 300}},
        {"below the bottom", {100, 900, 400, 300}, {100, 698, 400, 300}},
        {"past the right edge", {1000, 100, 400, 300}, {880, 100, 400, 300}},
        {"past the bottom right corner", {1200, 950, 400, 300}, {880, 698, 400, 300}},
        {"above the top", {100, -40, 400, 300}, {100, 0, 400, 300}},
        {"left of the left edge", {-30, 100, 400, 300}, {0, 100, 400, 300}},
        {"taller than the area", {100, 500, 400, 1100}, {100, 0, 400, 998}},
        {"wider than the area", {300, 100, 1400, 300}, {0, 100, 1280, 300}},
    };
    for (const Caso& c : casi) EXPECT_EQ(CorniceNellArea(c.cornice, area), c.attesa) << c.nome;
    // An area beside a panel at the left and one at the top.
    EXPECT_EQ(CorniceNellArea({10, 5, 200, 100}, {64, 30, 1216, 994}), QRect(64, 30, 200, 100));
    // No area known: the frame stays.
    EXPECT_EQ(CorniceNellArea({10, 5, 200, 100}, {}), QRect(10, 5, 200, 100));
}
