// CompareText/SameText fold only ASCII letters; the Italian collator orders
// accents and case, its case-free order coarsens the other, and the UTF-8,
// Windows-1252 and sort-key forms agree.
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/TextCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace rtl;

TEST(TextCompare, AsciiCaseOnly)
{
    EXPECT_EQ(CompareText("Rossi", "ROSSI"), 0);
    EXPECT_TRUE(SameText("ditta.DAT", "Ditta.dat"));
    EXPECT_FALSE(SameText("\xC3\xA0", "\xC3\x80")); // "à" and "À" differ: not ASCII
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    EXPECT_GT(CompareText("a_", "AB"), 0);          // letters fold up: "_" (0x5F) after "B"
    EXPECT_GT(CompareStr("a", "B"), 0);
    EXPECT_EQ(UpperCase("perch\xC3\xA9 x"), "PERCH\xC3\xA9 X");
    EXPECT_EQ(LowerCase("ABC\xC3\x80"), "abc\xC3\x80");
}

TEST(TextCompare, ItalianCollatorStrengths)
{
    TextCollator withCase(true);
    TextCollator without(false);
    EXPECT_EQ(without.Compare("Rossi", "rossi"), 0);
    EXPECT_NE(withCase.Compare("Rossi", "rossi"), 0);
    EXPECT_LT(without.Compare("citta", "citt\xC3\xA0"), 0);  // accents count at both strengths
    EXPECT_LT(without.Compare("citt\xC3\xA0", "cittadino"), 0);
    EXPECT_LT(without.Compare("\xC3\xA8", "f"), 0);          // "è" sorts with "e"

    const std::vector<std::string> words = {
        "Zeta", "zeta", "\xC3\x80ncora", "ancora", "Ancora", "perch\xC3\xA9", "perche", "Perch\xC3\xA9",
        "b", "B", "10", "9", "", "a-b", "ab",
    };
    for (const auto& a : words) {
        for (const auto& b : words) {
            const int coarse = without.Compare(a, b);
            // The case-free order is a coarsening of the case-aware one.
            if (coarse != 0) {
                EXPECT_EQ(withCase.Compare(a, b), coarse) << a << " / " << b;
            }
            for (const TextCollator* c : {&withCase, &without}) {
                const int expected = c->Compare(a, b);
                const std::string ca = Utf8ToCp1252(a), cb = Utf8ToCp1252(b);
                EXPECT_EQ(c->CompareCp1252(ca, cb), expected) << a << " / " << b;
                const int byKey = c->SortKey(a).compare(c->SortKey(b));
                EXPECT_EQ((byKey > 0) - (byKey < 0), expected) << a << " / " << b;
                EXPECT_EQ(c->SortKeyCp1252(ca), c->SortKey(a));
            }
        }
    }
}
