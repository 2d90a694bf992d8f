// The free large pages read from the system's list of free blocks: blocks of
// order 9 (2 MB) and above count, in every zone; smaller ones do not.
#include "memtable/TnuvPagesAtHand.h"

#include <gtest/gtest.h>

using memtable::LargePage;
using memtable::LargePagesFree;

TEST(PagesAtHand, LargePagesFreeCountsTheBlocksOfALargePageAndMore)
{
    const struct {
        const char* what;
        const char* info;
        std::size_t free;
    } cases[] = {
        {"none", "", 0},
        {"small blocks only", "Node 0, zone   Normal   3049    648   1516    881    741    282    198    259     91      0      0\n",
         0},
        {"two zones",
         "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3\n"
         "Node 0, zone    DMA32   2259   1954   1038   1237    717    453    274    266    155    126    399\n"
         "Node 0, zone   Normal   3049    648   1516    881    741    282    198    259     91     27      7\n",
         (1 + 3 * 2 + 126 + 399 * 2 + 27 + 7 * 2) * LargePage},
        {"a line without a zone", "Node 0\n", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LargePagesFree(c.info), c.free) << c.what;
}
