// Sorting an index gives the one order of its key then the order in which the
// rows were added, however the rows come: already in order (a file saved
// sorted), reversed, in runs of one value (a column of few values), in the
// order of the second field (a list walked by number), with nulls, with
// numbers at both ends of their range. Each case is checked against the plain
// row-by-row comparison.
#include "CoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace memtable;
using memtable::testing::CoreTable;

namespace {
// One row to add; an empty optional leaves that field untouched, so it stays null in the stored
// record.
struct Row {
    std::optional<std::string> Nome;
    std::optional<int> Numero;
};

// Writes the values straight into a record taken from _InternalAllocRecord. Each present value's
// area starts with the FieldHasValue byte, followed by the text (strcpy copies its terminator too)
// or the int. The filled record is handed to Post, and Post's result is returned.
TnuvRecord* Add(CoreTable& t, const Row& row)
{
    TnuvRecord* r = t.Common()._InternalAllocRecord();
    if (row.Nome) {
        std::uint8_t* p = t.Common().GetFieldPointer(r, 1);
        p[0] = FieldHasValue;
        std::strcpy(reinterpret_cast<char*>(p + 1), row.Nome->c_str());
    }
    if (row.Numero) {
        std::uint8_t* n = t.Common().GetFieldPointer(r, 2);
        n[0] = FieldHasValue;
        // Copies four bytes of the int, in the machine's own byte order, just after the flag byte.
        std::memcpy(n + 1, &*row.Numero, 4);
    }
    return t.Post(r);
}

const char* const Words[] = {"ancora", "Ancora", "\xE0ncora", "banca", "Banca", "m", "M", "Zebra", "zucca", "zucca "};

// Builds 120 rows for the named shape. A name that matches no branch pushes nothing and gives an
// empty vector.
std::vector<Row> Rows(const std::string& shape)
{
    std::vector<Row> rows;
    const int n = 120;
    for (int i = 0; i < n; ++i) {
        // Worked shapes. "runs" uses Words[(i/7)%10], so i=0..6 share one name and i=7..13 the
        // next, while Numero cycles 0..4. "interleaved by number" uses (i*7)%10, giving indices
        // 0,7,4,1,... as Numero rises. In the "last out of place" shape, i=119 gets -1. "equal
        // numbers" gives i/40, that is 0, 1, 2 in blocks of 40. In the extremes shape the tests
        // run in order: i=0 and i=22 are null, i=13 is int min, i=17 is int max, and the rest fall
        // in -11..11.
        if (shape == "one value")
            rows.push_back({"FT", i});
        else if (shape == "in order")
            rows.push_back({"N" + std::to_string(1000 + i), i});
        else if (shape == "reversed")
            rows.push_back({"N" + std::to_string(1000 + n - i), n - i});
        else if (shape == "runs")
            rows.push_back({std::string(Words[(i / 7) % 10]), i % 5});
        else if (shape == "interleaved by number")
            rows.push_back({std::string(Words[(i * 7) % 10]), i});
        else if (shape == "interleaved by number, last out of place")
            rows.push_back({std::string(Words[(i * 7) % 10]), i + 1 < n ? i : -1});
        else if (shape == "interleaved, equal numbers")
            rows.push_back({std::string(Words[(i * 3) % 10]), i / 40});
        else if (shape == "mixed with nulls")
            rows.push_back({i % 9 == 0 ? std::nullopt : std::optional<std::string>(Words[(i * 7) % 10]), (i * 13) % 17});
        else if (shape == "numbers with nulls and extremes")
            rows.push_back({"FT", i % 11 == 0   ? std::nullopt
                                  : i % 13 == 0 ? std::optional<int>(std::numeric_limits<int>::min())
                                  : i % 17 == 0 ? std::optional<int>(std::numeric_limits<int>::max())
                                                : std::optional<int>((i * 37) % 23 - 11)});
    }
    return rows;
}
} // namespace

// Every shape is crossed with every key, giving 72 cases. Each case builds its own table, so no
// index or row carries over between cases.
TEST(TnuvIndexSort, EveryShapeOfRowsGivesTheOrderOfRowByRowComparison)
{
    const char* const shapes[] = {"one value",
                                  "in order",
                                  "reversed",
                                  "runs",
                                  "interleaved by number",
                                  "interleaved by number, last out of place",
                                  "interleaved, equal numbers",
                                  "mixed with nulls",
                                  "numbers with nulls and extremes"};
    struct Key {
        const char* fields;
        TnuvMemTableCompareOptions options;
    };
    // A key is a ';'-separated field list with option flags combined by '|'. An options value of 0
    // sets no option.
    const Key keys[] = {{"Nome", 0},
                        {"Nome", mtcoDescending},
                        {"Nome", mtcoCaseInsensitive},
                        {"Nome", mtcoCaseInsensitive | mtcoDescending},
                        {"Nome;Numero", 0},
                        {"Nome;Numero", mtcoCaseInsensitive | mtcoDescending},
                        {"Numero", 0},
                        {"Numero", mtcoDescending}};
    for (const char* shape : shapes)
        for (const Key& key : keys) {
            // The trace names the shape, fields and options, so a failure points to its case.
            SCOPED_TRACE(std::string(shape) + " / " + key.fields + " / " + std::to_string(key.options));
            CoreTable t({{"Nome", db::ftString, 20}, {"Numero", db::ftInteger, 0}});
            t.Open();
            for (const Row& row : Rows(shape))
                Add(t, row);
            // The index is added only after all rows are in, so Rebuild sorts the whole set at
            // once.
            TnuvIndex* index = t.GetIndexes().Add("i", key.fields, key.options);
            index->Rebuild();
            // The row order lists the rows as they were added. This is the input that std::sort
            // rearranges.
            const TnuvRowRefs& rowOrder = t.GetIndexes().RowOrder()->References();
            std::vector<TnuvRecord*> expected(rowOrder.begin(), rowOrder.end());
            // std::sort is not stable. Its result is unique only if CompareRecords orders every
            // pair of distinct rows, with ties on the key going by order of adding. That is
            // exactly what the index must match.
            std::sort(expected.begin(), expected.end(), [&](TnuvRecord* a, TnuvRecord* b) {
                return index->CompareRecords(index->FieldList(), a, b, true, false) < 0;
            });
            // Compares the whole vectors of row pointers, so the same rows must stand in the same
            // positions.
            EXPECT_EQ(index->References(), expected);
        }
}
