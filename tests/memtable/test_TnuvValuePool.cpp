// Pool of rows and values: freed blocks serve the next request of their class,
// a long run of them in address order, with nothing in use it starts over, so a table emptied and filled again
// holds no more than once and a deleted row's block serves the next row;
// handles name their blocks; large blocks whose pages went back to the system
// are usable again; rows too large for the pool live on the heap; tables
// filled and emptied from several threads at once leave the pool as it was.
#include "MemTableFixture.h"

#include "memtable/TnuvValuePool.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace memtable;
namespace pool = memtable::valuepool;

namespace {

std::unique_ptr<TnuvMemTable> TextTable()
{
    auto t = std::make_unique<TnuvMemTable>();
    t->SetPerformance(TnuvPerformance::mtpfSmall);
    t->FieldDefs().Add("Nome", db::ftString, 128);
    t->FieldDefs().Add("Note", db::ftMemo);
    t->IndexDefs().Add("PerNome", "Nome", {});
    t->Open();
    return t;
}

void Fill(TnuvMemTable& t, int rows, const std::string& tag)
{
    for (int i = 0; i < rows; ++i) {
        t.Append();
        t.FieldByName("Nome")->SetAsString(tag + " cliente " + std::to_string(i * 7919 % rows));
        t.FieldByName("Note")->SetAsString(std::string(std::size_t(i % 300), 'x'));
        t.Post();
    }
    t.SetIndexName("PerNome");
    ASSERT_TRUE(t.Locate("Nome", db::Variant(tag + " cliente 0"), {})); // the index keeps its keys
    t.SetIndexName("");
}

} // namespace

TEST(TnuvValuePool, FreedBlocksServeTheirClassAndHandlesNameThem)
{
    std::uint8_t* a = pool::Allocate(27);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 8, 0u);
    EXPECT_EQ(pool::BlockOf(pool::HandleOf(a)), a);
    EXPECT_EQ(pool::HandleOf(nullptr), 0u);
    EXPECT_EQ(pool::BlockOf(0), nullptr);
    const std::size_t held = pool::BytesHeld();
    pool::Release(a, 27);
    std::uint8_t* b = pool::Allocate(32); // same class of 32 bytes
    EXPECT_EQ(b, a);
    EXPECT_EQ(pool::BytesHeld(), held);
    pool::Release(b, 32);

    // A block large enough to give its pages back is whole when handed out again.
    const std::size_t big = 300000;
    std::uint8_t* c = pool::Allocate(big);
    std::memset(c, 0x5A, big);
    pool::Release(c, big);
    std::uint8_t* d = pool::Allocate(big);
    EXPECT_EQ(d, c);
    std::memset(d, 0x33, big);
    EXPECT_EQ(d[big - 1], 0x33);
    pool::Release(d, big);

    // With nothing in use the pool starts over at the start of its range.
    EXPECT_EQ(pool::BytesInUse(), 0u);
    EXPECT_EQ(pool::BytesHeld(), 0u);
    std::uint8_t* e = pool::Allocate(24);
    EXPECT_EQ(pool::HandleOf(e), 1u);
    pool::Release(e, 24);
}

TEST(TnuvValuePool, ALongRunOfFreedBlocksIsHandedOutAgainInAddressOrder)
{
    // Each size a class of its own in this test; the longer run is ordered by
    // counting passes, the shorter one by a sort. A block kept in use keeps the
    // pool from starting over.
    std::uint8_t* kept = pool::Allocate(8);
    struct Case { std::size_t Size; int Count; };
    for (const Case c : {Case{1000, 5000}, Case{24, 70000}}) {
        std::vector<std::uint8_t*> blocks;
        for (int i = 0; i < c.Count; ++i)
            blocks.push_back(pool::Allocate(c.Size));
        std::vector<std::uint8_t*> shuffled = blocks;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
        for (std::uint8_t* b : shuffled)
            pool::Release(b, c.Size);
        std::vector<std::uint8_t*> again;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            again.push_back(pool::Allocate(c.Size));
        EXPECT_TRUE(std::is_sorted(again.begin(), again.end())) << c.Size;
        std::sort(blocks.begin(), blocks.end());
        EXPECT_EQ(again, blocks) << c.Size;
        for (std::uint8_t* b : again)
            pool::Release(b, c.Size);
    }
    pool::Release(kept, 8);
}

TEST(TnuvValuePool, ARunOfReleasesHandsBlocksOutAgainAsSingleReleasesDo)
{
    // Orders a table's rows are freed in: from the last row (in order as they
    // come), two tables' rows each from its last (runs to merge), from the
    // first, in no order; short runs are handed out last freed first. Each
    // way starts from an empty pool; a block kept in use keeps it from
    // starting over meanwhile.
    enum class Order { Descending, TwoRuns, Ascending, Shuffled };
    struct Case { Order How; int Count; };
    const std::size_t size = 40;
    ASSERT_EQ(pool::BytesInUse(), 0u);
    for (const Case c : {Case{Order::Descending, 5000}, Case{Order::TwoRuns, 4000}, Case{Order::Ascending, 3000},
                         Case{Order::Shuffled, 3000}, Case{Order::Shuffled, 300}}) {
        std::vector<std::uint8_t*> handedOut[2];
        for (const bool throughRun : {false, true}) {
            std::uint8_t* kept = pool::Allocate(8);
            std::vector<std::uint8_t*> blocks;
            for (int i = 0; i < c.Count; ++i)
                blocks.push_back(pool::Allocate(size));
            std::vector<std::uint8_t*> freed;
            switch (c.How) {
            case Order::Descending:
                freed.assign(blocks.rbegin(), blocks.rend());
                break;
            case Order::TwoRuns:
                for (const int parity : {0, 1})
                    for (int i = c.Count - 1 - parity; i >= 0; i -= 2)
                        freed.push_back(blocks[std::size_t(i)]);
                break;
            case Order::Ascending:
                freed = blocks;
                break;
            case Order::Shuffled:
                freed = blocks;
                std::shuffle(freed.begin(), freed.end(), std::mt19937(11));
                break;
            }
            if (throughRun) {
                pool::ReleaseRun run;
                for (std::uint8_t* b : freed)
                    run.Add(b, size);
            } else {
                for (std::uint8_t* b : freed)
                    pool::Release(b, size);
            }
            std::vector<std::uint8_t*>& again = handedOut[throughRun];
            for (int i = 0; i < c.Count; ++i)
                again.push_back(pool::Allocate(size));
            pool::ReleaseRun run;
            for (std::uint8_t* b : again)
                run.Add(b, size);
            run.Add(kept, 8);
        }
        EXPECT_EQ(handedOut[1], handedOut[0]) << int(c.How) << " " << c.Count;
        if (c.Count >= 1024) {
            EXPECT_TRUE(std::is_sorted(handedOut[1].begin(), handedOut[1].end())) << int(c.How);
        }
    }
}

TEST(TnuvValuePool, ARunGivingBackTheLastBlocksStartsOver)
{
    ASSERT_EQ(pool::BytesInUse(), 0u);
    std::vector<std::pair<std::uint8_t*, std::size_t>> blocks;
    for (int i = 0; i < 600; ++i) {
        const std::size_t n = i % 100 == 0 ? 100000 : std::size_t(1 + i % 500);
        blocks.emplace_back(pool::Allocate(n), n);
        std::memset(blocks.back().first, 0x44, n);
    }
    {
        pool::ReleaseRun run;
        for (const auto& [block, n] : blocks)
            run.Add(block, n);
        EXPECT_GT(pool::BytesInUse(), 0u); // not given back before the run ends
    }
    EXPECT_EQ(pool::BytesInUse(), 0u);
    EXPECT_EQ(pool::BytesHeld(), 0u);
    std::uint8_t* e = pool::Allocate(24);
    EXPECT_EQ(pool::HandleOf(e), 1u);
    pool::Release(e, 24);
}

// A zero-filled block is zeros whether it is new, a freed block written
// before, or one of the range given back when the pool started over; a row
// made on a freed row's block reads as a new row.
TEST(TnuvValuePool, ZeroFilledBlocksAreZerosWhereverTheyComeFrom)
{
    ASSERT_EQ(pool::BytesInUse(), 0u);
    const auto zeros = [](const std::uint8_t* b, std::size_t n) {
        return std::all_of(b, b + n, [](std::uint8_t c) { return c == 0; });
    };
    for (const std::size_t n : {std::size_t(8), std::size_t(200), std::size_t(3000), std::size_t(100000)}) {
        std::uint8_t* keep = pool::Allocate(16); // the pool does not start over below
        std::uint8_t* fresh = pool::AllocateZeroed(n);
        EXPECT_TRUE(zeros(fresh, n)) << n;
        std::memset(fresh, 0x5A, n);
        pool::Release(fresh, n);
        std::uint8_t* reused = pool::AllocateZeroed(n);
        EXPECT_EQ(reused, fresh) << n;
        EXPECT_TRUE(zeros(reused, n)) << n;
        std::memset(reused, 0x5A, n);
        pool::Release(reused, n);
        pool::Release(keep, 16);
        std::uint8_t* afresh = pool::AllocateZeroed(n);
        EXPECT_TRUE(zeros(afresh, n)) << n;
        pool::Release(afresh, n);
    }

    TnuvMemTable t;
    t.FieldDefs().Add("Numero", db::ftInteger);
    t.FieldDefs().Add("Nome", db::ftString, 40);
    t.Open();
    t.Append();
    t.FieldByName("Numero")->SetAsInteger(7);
    t.FieldByName("Nome")->SetAsString("Rossi");
    t.Post();
    t.Delete();
    t.Append();
    t.Post();
    EXPECT_TRUE(t.FieldByName("Numero")->IsNull());
    EXPECT_TRUE(t.FieldByName("Nome")->IsNull());
}

TEST(TnuvValuePool, ATableEmptiedAndFilledAgainDoesNotGrow)
{
    auto t = TextTable();
    Fill(*t, 3000, "A");
    const std::size_t afterFirst = pool::BytesHeld();
    const std::size_t inUse = pool::BytesInUse();
    for (int round = 0; round < 4; ++round) {
        t->EmptyTable();
        Fill(*t, 3000, "A");
    }
    EXPECT_EQ(pool::BytesHeld(), afterFirst);
    EXPECT_EQ(pool::BytesInUse(), inUse);
    t.reset();
    EXPECT_LT(pool::BytesInUse(), inUse);
}

TEST(TnuvValuePool, ADeletedRowsBlockServesTheNextRow)
{
    auto t = TextTable();
    Fill(*t, 50, "D");
    const std::size_t held = pool::BytesHeld();
    std::string nome;
    for (int i = 0; i < 20; ++i) {
        // The new row's values are as long as those of the row it replaces.
        t->First();
        nome = "N" + t->FieldByName("Nome")->AsString().substr(1);
        const std::string note = t->FieldByName("Note")->AsString();
        t->Delete();
        t->Append();
        t->FieldByName("Nome")->SetAsString(nome);
        t->FieldByName("Note")->SetAsString(note);
        t->Post();
    }
    // Twenty rows replaced take less room than one row more (a key the index
    // makes again may land in another class).
    EXPECT_LT(pool::BytesHeld() - held, held / 50);
    EXPECT_EQ(t->RecordCount(), 50);
    EXPECT_TRUE(t->Locate("Nome", db::Variant(nome), {}));
}

// A row of the store has no bookmark slots (only record buffers use them):
// appended, edited or loaded, it takes the smaller block, and the bookmarks of
// the rows still lead to them.
TEST(TnuvValuePool, StoredRowsTakeNoRoomForBookmarks)
{
    TnuvMemTable t;
    t.SetPerformance(TnuvPerformance::mtpfSmall);
    t.FieldDefs().Add("Numero", db::ftInteger);
    t.FieldDefs().Add("Nome", db::ftString, 128);
    t.Open();
    const TnuvCommon& s = t.Common();
    const std::size_t rowBlock = (sizeof(TnuvRecord) + std::size_t(s.StoredRowDataSize()) + 7) / 8 * 8;
    ASSERT_LT(rowBlock, (std::size_t(s.RecordSize()) + 7) / 8 * 8);
    const std::size_t open = pool::BytesInUse();
    for (int i = 1; i <= 3; ++i) {
        t.Append();
        t.FieldByName("Numero")->SetAsInteger(i);
        t.Post();
    }
    EXPECT_EQ(pool::BytesInUse() - open, 3 * rowBlock);

    t.First();
    t.Next();
    const db::TBookmark second = t.GetBookmark();
    t.Edit();
    t.FieldByName("Numero")->SetAsInteger(20);
    t.FieldByName("Nome")->SetAsString("Secondo");
    t.Post();
    t.Last();
    t.GotoBookmark(second);
    EXPECT_EQ(t.FieldByName("Numero")->AsInteger(), 20);
    EXPECT_EQ(t.FieldByName("Nome")->AsString(), "Secondo");
    const std::size_t edited = pool::BytesInUse();

    TnuvBinaryStreamFormat format;
    rtl::TStringStream stream(t.SaveToStringViaFormat(&format));
    t.LoadFromStreamViaFormat(stream, &format);
    EXPECT_EQ(pool::BytesInUse(), edited);
    EXPECT_EQ(memtable::testing::Column(t, "Numero"), "1,20,3");
    t.First();
    const db::TBookmark first = t.GetBookmark();
    t.Last();
    t.GotoBookmark(first);
    EXPECT_EQ(t.FieldByName("Numero")->AsInteger(), 1);
}

// A row above what the header counts (512 KB) is a block of the pool too,
// indexed like any other and given back whole.
TEST(TnuvValuePool, RowsTooLargeForTheHeaderCountAreBlocksOfThePool)
{
    TnuvMemTable t;
    for (int i = 0; i < 9; ++i)
        t.FieldDefs().Add("Testo" + std::to_string(i), db::ftString, 65535);
    const std::size_t closed = pool::BytesInUse();
    t.Open();
    ASSERT_GT(t.Common().RecordSize(), 0xFFFF * 8);
    const std::size_t inUse = pool::BytesInUse();
    for (int i = 0; i < 3; ++i) {
        t.Append();
        t.FieldByName("Testo8")->SetAsString("riga " + std::to_string(i));
        t.Post();
    }
    const std::size_t threeRows = pool::BytesInUse() - inUse;
    EXPECT_GE(threeRows, 3 * std::size_t(t.Common().RecordSize()));
    t.First();
    t.Delete();
    EXPECT_EQ(memtable::testing::Column(t, "Testo8"), "riga 1,riga 2");
    EXPECT_EQ(pool::BytesInUse() - inUse, threeRows / 3 * 2);
    t.Close();
    EXPECT_EQ(pool::BytesInUse(), closed);
}

TEST(TnuvValuePool, TablesOfSeveralThreadsLeaveThePoolAsItWas)
{
    const std::size_t inUse = pool::BytesInUse();
    std::vector<std::thread> threads;
    std::vector<int> counts(4, 0);
    for (int n = 0; n < 4; ++n)
        threads.emplace_back([n, &counts] {
            for (int round = 0; round < 3; ++round) {
                auto t = TextTable();
                Fill(*t, 800, "T" + std::to_string(n));
                counts[std::size_t(n)] = memtable::testing::Column(*t, "Nome").size() > 0 ? t->RecordCount() : 0;
            }
        });
    for (std::thread& th : threads)
        th.join();
    for (int c : counts)
        EXPECT_EQ(c, 800);
    EXPECT_EQ(pool::BytesInUse(), inUse);
}

// Blocks given back from the highest down lower the pool's top (a table
// emptied before it is loaded again): the next blocks are carved there again,
// in the same order, zero-filled where asked. A block freed before them stops
// the top where it ends, and serves its class as before.
TEST(TnuvValuePool, BlocksGivenBackFromTheTopDownLowerTheTop)
{
    ASSERT_EQ(pool::BytesInUse(), 0u);
    const auto zeros = [](const std::uint8_t* b, std::size_t n) {
        return std::all_of(b, b + n, [](std::uint8_t c) { return c == 0; });
    };
    // The top's place after a block, as the pool counts the bytes it holds.
    const auto heldUpTo = [](const std::uint8_t* b, std::size_t n) {
        return std::size_t(pool::HandleOf(b)) * 8 + (n + 7) / 8 * 8 - 8;
    };
    std::uint8_t* keep = pool::Allocate(16); // the pool does not start over below
    constexpr int First = 120;
    std::vector<std::pair<std::uint8_t*, std::size_t>> blocks;
    for (int i = 0; i < 400; ++i) {
        const std::size_t n = i == First ? 2048 : i % 100 == 50 ? 100000 : std::size_t(1 + i * 37 % 700);
        blocks.emplace_back(pool::Allocate(n), n);
        std::memset(blocks.back().first, 0x44, n);
    }
    const auto [early, earlySize] = blocks[First];
    pool::Release(early, earlySize);
    EXPECT_EQ(pool::BytesHeld(), heldUpTo(blocks.back().first, blocks.back().second));
    {
        pool::ReleaseRun run;
        for (std::size_t i = blocks.size() - 1; i > First; --i)
            run.Add(blocks[i].first, blocks[i].second);
    }
    EXPECT_EQ(pool::BytesHeld(), heldUpTo(early, earlySize));

    for (std::size_t i = First + 1; i < blocks.size(); ++i) {
        std::uint8_t* b = pool::AllocateZeroed(blocks[i].second);
        EXPECT_EQ(b, blocks[i].first) << i;
        EXPECT_TRUE(zeros(b, blocks[i].second)) << i;
    }
    EXPECT_EQ(pool::Allocate(earlySize), early);
    {
        pool::ReleaseRun run;
        run.Add(keep, 16);
        for (const auto& [block, n] : blocks)
            run.Add(block, n);
    }
    EXPECT_EQ(pool::BytesInUse(), 0u);
}

// Blocks taken in a run lie where blocks taken one by one would, zero-filled
// where asked (also over bytes written and given back during the run); a
// block given back right after it was taken serves the next one; the room not
// handed out goes back when the run ends. Another thread taking blocks
// meanwhile leaves the room's rest on the free lists, where it serves again.
TEST(TnuvValuePool, BlocksTakenInARunLieWhereBlocksTakenOneByOneDo)
{
    ASSERT_EQ(pool::BytesInUse(), 0u);
    const auto zeros = [](const std::uint8_t* b, std::size_t n) {
        return std::all_of(b, b + n, [](std::uint8_t c) { return c == 0; });
    };
    // Each step takes a block of n bytes (zero-filled when asked), or gives
    // back the block taken last (n == 0).
    struct Step {
        std::size_t n;
        bool zeroed;
    };
    std::vector<Step> steps;
    for (int i = 0; i < 6000; ++i) {
        steps.push_back({i % 997 == 5 ? std::size_t(100000) : i % 50 == 7 ? std::size_t(2000 + i % 300)
                                                                          : std::size_t(1 + i * 37 % 700),
                         i % 3 != 0});
        if (i % 11 == 4)
            steps.push_back({0, false});
    }
    std::vector<std::uint8_t*> places[2];
    std::size_t held[2] = {};
    for (const bool inRun : {false, true}) {
        std::uint8_t* keep = pool::Allocate(16); // the pool does not start over below
        // Bytes written and given back from the top: not zero any more.
        std::uint8_t* written = pool::Allocate(200000);
        std::memset(written, 0x44, 200000);
        pool::Release(written, 200000);
        std::vector<std::pair<std::uint8_t*, std::size_t>> blocks;
        {
            std::optional<pool::TakeRun> run;
            if (inRun)
                run.emplace();
            for (const Step& s : steps) {
                if (s.n == 0) {
                    pool::Release(blocks.back().first, blocks.back().second);
                    blocks.pop_back();
                    continue;
                }
                std::uint8_t* b = s.zeroed ? pool::AllocateZeroed(s.n) : pool::Allocate(s.n);
                if (s.zeroed)
                    EXPECT_TRUE(zeros(b, s.n)) << inRun << " " << places[inRun].size();
                std::memset(b, 0x5A, s.n);
                blocks.emplace_back(b, s.n);
                places[inRun].push_back(b);
            }
        }
        held[inRun] = pool::BytesHeld();
        pool::ReleaseRun run;
        for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
            run.Add(b->first, b->second);
        run.Add(keep, 16);
    }
    EXPECT_EQ(places[1], places[0]);
    EXPECT_EQ(held[1], held[0]);
    EXPECT_EQ(pool::BytesInUse(), 0u);

    std::uint8_t* keep = pool::Allocate(16);
    std::uint8_t* other = nullptr;
    std::vector<std::uint8_t*> blocks;
    {
        pool::TakeRun run;
        blocks.push_back(pool::Allocate(48));
        std::thread([&] { other = pool::Allocate(48); }).join();
        EXPECT_GT(other, blocks[0] + 48);
    }
    EXPECT_EQ(pool::BytesInUse(), 48u + 48u + 16u);
    // The room below the other thread's block is handed out again.
    std::uint8_t* again = pool::Allocate(1024);
    EXPECT_GT(again, blocks[0]);
    EXPECT_LT(again, other);
    pool::Release(again, 1024);
    pool::Release(other, 48);
    pool::Release(blocks[0], 48);
    pool::Release(keep, 16);
    EXPECT_EQ(pool::BytesInUse(), 0u);
}

// A table file loaded into memory written before and given back from the
// pool's top (a year loaded again), where its rows and values are carved many
// at a time and its texts are not zero-filled first, holds what was saved:
// texts of every length, short ones in longer room, written again the same.
TEST(TnuvValuePool, ATableLoadedIntoWrittenMemoryHoldsWhatWasSaved)
{
    for (const TnuvPerformance performance : {TnuvPerformance::mtpfBalanced, TnuvPerformance::mtpfSmall}) {
        ASSERT_EQ(pool::BytesInUse(), 0u);
        TnuvBinaryStreamFormat format;
        rtl::TMemoryStream saved;
        std::string names, notes;
        {
            auto t = TextTable();
            t->Close();
            t->SetPerformance(performance);
            t->Open();
            Fill(*t, 3000, "A");
            t->SaveToStreamViaFormat(saved, &format);
            names = memtable::testing::Column(*t, "Nome");
            notes = memtable::testing::Column(*t, "Note");
        }
        {
            std::vector<std::uint8_t*> written;
            for (int i = 0; i < 20000; ++i) {
                written.push_back(pool::Allocate(1000));
                std::memset(written.back(), 0x5A, 1000);
            }
            pool::ReleaseRun run;
            for (auto b = written.rbegin(); b != written.rend(); ++b)
                run.Add(*b, 1000);
        }
        auto t = TextTable();
        t->Close();
        t->SetPerformance(performance);
        t->Open();
        saved.SetPosition(0);
        t->LoadFromStreamViaFormat(saved, &format);
        EXPECT_EQ(memtable::testing::Column(*t, "Nome"), names) << int(performance);
        EXPECT_EQ(memtable::testing::Column(*t, "Note"), notes) << int(performance);
        EXPECT_EQ(t->SaveToStringViaFormat(&format),
                  std::string(static_cast<const char*>(saved.Memory()), std::size_t(saved.Size())))
            << int(performance);
    }
}

// In a process of its own, where the pool's pages are as the system gave
// them: a block given back into a run's room right after it was taken and
// written leaves its bytes to the next block carved there, which comes
// zero-filled when asked.
TEST(TnuvValuePoolDeathTest, ABlockTakenBackIntoARunIsNotFreshAnyMore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool zeros = true;
            pool::TakeRun run;
            for (const std::size_t n : {std::size_t(100), std::size_t(40), std::size_t(24)}) {
                std::uint8_t* written = pool::Allocate(n);
                std::memset(written, 0x5A, n);
                pool::Release(written, n);
                const std::uint8_t* again = pool::AllocateZeroed(200);
                zeros = zeros && again == written &&
                        std::all_of(again, again + 200, [](std::uint8_t c) { return c == 0; });
            }
            std::exit(zeros ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The same once the run has ended: its room goes back to the pool's top, and
// a block taken from there after it comes zero-filled, with a block in use
// below the run and with none.
TEST(TnuvValuePoolDeathTest, ARunEndedAfterABlockWentBackIntoItsRoomLeavesItsBytesAsWritten)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool oneInUse : {true, false}) {
        SCOPED_TRACE(oneInUse ? "a block in use below the run" : "no block in use");
        EXPECT_EXIT(
            {
                [[maybe_unused]] std::uint8_t* below = oneInUse ? pool::Allocate(64) : nullptr;
                std::uint8_t* written = nullptr;
                {
                    pool::TakeRun run;
                    written = pool::Allocate(100);
                    std::memset(written, 0x5A, 100);
                    pool::Release(written, 100);
                }
                const std::uint8_t* after = pool::AllocateZeroed(200);
                const bool zeros = std::all_of(after, after + 200, [](std::uint8_t c) { return c == 0; });
                std::exit(zeros && (!oneInUse || after == written) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
