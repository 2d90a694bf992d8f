// The rows of a table file another writer left as they were: the longest
// prefix of whole rows the file's bytes share with the bytes its places were
// noted in, after an unchanged head.
#include "memtable/formats/TnuvTableFileRows.h"
#include "memtable/formats/TnuvUnchangedRows.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace memtable;

namespace {

// A file of three rows after a head of "HEAD" and the list tag (1); each row
// is its list tag (1), its bytes and its end (0); the list's end tag (0) last.
const std::string Head = "HEAD\x01";
const std::string Row1 = std::string("\x01") + "aaaa" + '\0';
const std::string Row2 = std::string("\x01") + "bb" + '\0';
const std::string Row3 = std::string("\x01") + "cccccc" + '\0';
const std::string End(1, '\0');
const std::string Before = Head + Row1 + Row2 + Row3 + End;

TnuvRowPlaces Places()
{
    TnuvRowPlaces places;
    const std::int64_t at1 = std::int64_t(Head.size());
    const std::int64_t at2 = at1 + std::int64_t(Row1.size());
    const std::int64_t at3 = at2 + std::int64_t(Row2.size());
    places.rows = {{{0, 0}, at1}, {{1, 1}, at2}, {{2, 2}, at3}};
    places.end = at3 + std::int64_t(Row3.size());
    places.bytes = Before;
    return places;
}

// What the rows of the places kept, the file holding now.
std::optional<TnuvUnchangedRows> Kept(const TnuvRowPlaces& places, const std::string& now)
{
    testsupport::TempDir dir;
    return UnchangedRows(places, FileSharedPrefix(dir.write("Fatture.DAT", now), places.bytes));
}

} // namespace

TEST(UnchangedRows, KeepsTheWholeRowsBeforeTheFirstByteThatDiffers)
{
    const TnuvRowPlaces places = Places();
    const std::string row2Edited = std::string("\x01") + "bB" + '\0';
    struct Case {
        const char* name;
        std::string now;
        std::optional<std::size_t> rows; // nothing: read whole
        bool same = false;
    };
    const Case cases[] = {
        {"the same bytes", Before, 3, true},
        {"a row added", Head + Row1 + Row2 + Row3 + Row1 + End, 3},
        {"the last row changed", Head + Row1 + Row2 + Row1 + End, 2},
        {"a middle row's last byte changed", Head + Row1 + row2Edited + Row3 + End, 1},
        {"a middle row removed", Head + Row1 + Row3 + End, 1},
        {"the first row changed", Head + Row2 + Row2 + Row3 + End, 0},
        {"every row removed", Head + End, 0},
        {"the last row cut off", Head + Row1 + Row2, 2},
        {"cut inside the head", Head.substr(0, 3), std::nullopt},
        {"the head changed", "HEAd\x01" + Row1 + Row2 + Row3 + End, std::nullopt},
        {"the list tag changed", "HEAD\x02" + Row1 + Row2 + Row3 + End, std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto kept = Kept(places, c.now);
        ASSERT_EQ(kept.has_value(), c.rows.has_value());
        if (!kept)
            continue;
        EXPECT_EQ(kept->rows, *c.rows);
        EXPECT_EQ(kept->same, c.same);
        EXPECT_EQ(kept->listTag, std::int64_t(Head.size()) - 1);
        EXPECT_EQ(kept->offset, *c.rows < 3 ? std::int64_t(places.rows[*c.rows].offset) : places.end);
        // The kept rows' bytes are the same in both.
        EXPECT_EQ(c.now.substr(0, std::size_t(kept->offset)), Before.substr(0, std::size_t(kept->offset)));
    }
}

TEST(UnchangedRows, PlacesThatDoNotDescribeTheirBytesReadWhole)
{
    TnuvRowPlaces places = Places();
    places.bytes += "x";
    EXPECT_FALSE(Kept(places, Before)) << "another size";
    EXPECT_FALSE(Kept(TnuvRowPlaces{}, Before)) << "places not known";
    places = Places();
    places.rows.front().offset = places.rows.front().offset + 2;
    EXPECT_FALSE(Kept(places, Before)) << "no list tag before the first row";
    TnuvRowPlaces empty;
    empty.end = std::int64_t(Head.size());
    empty.bytes = Head + End;
    EXPECT_TRUE(Kept(empty, Head + Row1 + End)) << "rows added to an empty list";
}

TEST(UnchangedRows, TheFirstChangedByteIsFoundFarIntoALargeFile)
{
    // Rows of 1000 bytes each: the file is compared over several blocks.
    TnuvRowPlaces places;
    places.bytes = Head;
    for (int i = 0; i < 300; ++i) {
        places.rows.push_back({{i, i}, std::int64_t(places.bytes.size())});
        places.bytes += '\x01' + std::string(998, char('a' + i % 20)) + '\0';
    }
    places.end = std::int64_t(places.bytes.size());
    places.bytes += End;
    std::string now(places.bytes.view());
    now[std::size_t(places.rows[237].offset + 500)] = 'Z';
    testsupport::TempDir dir;
    const TnuvSharedPrefix shared = FileSharedPrefix(dir.write("Fatture.DAT", now), places.bytes);
    EXPECT_EQ(shared.length, places.rows[237].offset + 500);
    EXPECT_EQ(shared.fileSize, std::int64_t(now.size()));
    const auto kept = UnchangedRows(places, shared);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->rows, 237u);
    EXPECT_FALSE(kept->same);
    EXPECT_THROW(FileSharedPrefix(dir.file("Manca.DAT"), places.bytes), std::exception);
}
