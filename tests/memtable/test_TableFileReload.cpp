// A table file read again after another writer changed it: whatever the
// writer did (rows added, edited in place, removed, renumbered, moved, numbers
// grown to a longer encoding or made empty, the file written whole with the
// same bytes or another head, cut short), the table read again from the
// first changed row holds exactly what a whole load gives, in the same
// order, and its places serve the next change in place.
#include "MemTableFixture.h"

#include "memtable/TnuvIndexes.h"
#include "memtable/TnuvRecord.h"
#include "memtable/TnuvValuePool.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvMovedRows.h"
#include "memtable/formats/TnuvTableFileReload.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace memtable;
using namespace memtable::testing;

namespace {

// Pairs of rows share a code, so that the order on the code keeps ties in
// file order.
std::unique_ptr<TnuvMemTable> Year(int n)
{
    std::vector<Cliente> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({i / 2, "Cliente " + std::to_string(i), i * 1.5});
    return Clienti(rows);
}

// Every value of every row, in the order on the code, then in file order.
std::vector<std::string> Contents(TnuvMemTable& t)
{
    std::vector<std::string> rows;
    for (const char* order : {"Codice", ""}) {
        t.SortOn(order, 0);
        for (t.First(); !t.Eof(); t.Next()) {
            std::string row;
            for (int i = 0; i < t.Fields().Count(); ++i)
                row += (t.Fields()[i]->IsNull() ? "<null>" : t.Fields()[i]->AsString()) + '|';
            rows.push_back(row);
        }
        rows.emplace_back("--");
    }
    t.SortOn("Codice", 0);
    return rows;
}

struct TableFileReload : ::testing::Test {
    testsupport::TempDir dir;
    std::string file = dir.file("Fatture.DAT");
    TnuvBinaryStreamFormat format;

    // The file loaded whole into a new table sorted on the code, noting its places.
    std::unique_ptr<TnuvMemTable> Load(TnuvRowPlaces* places = nullptr)
    {
        auto t = std::make_unique<TnuvMemTable>();
        format.NoteRowPlaces(places);
        t->LoadFromFileViaFormat(file, &format);
        format.NoteRowPlaces(nullptr);
        t->SortOn("Codice", 0);
        return t;
    }
    // A year of n rows, numbered along the file, indexed on the name and the
    // amount too.
    void WriteYear(int n)
    {
        auto year = Clienti();
        year->AddIndex("PerNome", "Nome", {db::ixCaseInsensitive});
        year->AddIndex("PerImporto", "Importo", {});
        for (int i = 0; i < n; ++i)
            AppendCliente(*year, {i, "Cliente " + std::to_string(i % 301), (i % 7) * 1.5});
        year->SaveToFileViaFormat(file, &format);
    }
    // Another writer: reads the file, changes its table and writes the rows
    // it named in place, or the whole file when it named none.
    // Rows of another length are moved to the end where the rows after them
    // hold more than limit bytes.
    void OtherWriter(const std::function<std::vector<TnuvRowRef>(TnuvMemTable&)>& change,
                     std::size_t limit = 1 << 20)
    {
        TnuvRowPlaces places;
        auto t = Load(&places);
        const std::vector<TnuvRowRef> changed = change(*t);
        if (changed.empty()) {
            t->SaveToFileViaFormat(file, &format);
            return;
        }
        const auto inPlace = TableFileChange(*t, format, file, places, changed, limit, true);
        ASSERT_TRUE(inPlace);
        WriteFileChange(file, *inPlace);
    }
};

TnuvRowRef Edit(TnuvMemTable& t, int recNo, const std::function<void()>& edit)
{
    t.SetRecNo(recNo);
    const TnuvRowRef row = CurrentRow(t);
    t.Edit();
    edit();
    t.Post();
    return row;
}

// The codes of the rows from recNo on moved by delta.
std::vector<TnuvRowRef> AddToCodes(TnuvMemTable& t, int recNo, int delta)
{
    std::vector<TnuvRowRef> changed;
    for (; recNo <= t.RecordCount(); ++recNo)
        changed.push_back(Edit(t, recNo, [&] {
            t.FieldByName("Codice")->SetAsInteger(t.FieldByName("Codice")->AsInteger() + delta);
        }));
    return changed;
}

// The row at place recNo removed and the codes of the rows after it taken
// down by one, as a delete with renumbering leaves them: the rows changed.
std::vector<TnuvRowRef> RemovedAndRenumbered(TnuvMemTable& t, int recNo)
{
    t.SetRecNo(recNo);
    std::vector<TnuvRowRef> changed{CurrentRow(t)};
    t.Delete();
    const std::vector<TnuvRowRef> renumbered = AddToCodes(t, recNo, -1);
    changed.insert(changed.end(), renumbered.begin(), renumbered.end());
    return changed;
}

// The table's rows written again in file order but for the one at place
// from, which goes before the one at place to (or last), as a writer that
// lists them in another order writes them: the file whole.
std::vector<TnuvRowRef> WrittenWithRowMoved(TnuvMemTable& t, int from, int to)
{
    std::vector<Cliente> rows;
    t.SortOn("", 0);
    for (t.First(); !t.Eof(); t.Next())
        rows.push_back({t.FieldByName("Codice")->AsInteger(), t.FieldByName("Nome")->AsString(),
                        t.FieldByName("Importo")->AsFloat()});
    const Cliente moved = rows[std::size_t(from)];
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + (to > from ? to - 1 : to), moved);
    t.EmptyTable();
    for (const Cliente& row : rows)
        AppendCliente(t, row);
    return {};
}

// The bytes held before a reading again, from the ones after it and what it
// noted of how it changed them.
std::string Undone(std::string bytes, const TnuvKeptBytesChange& change)
{
    if (change.tailFrom >= 0)
        bytes = bytes.substr(0, std::size_t(change.tailFrom)) + change.tailBefore;
    for (const auto& [offset, before] : change.overwritten)
        bytes.replace(std::size_t(offset), before.size(), before);
    return bytes;
}

// The last row moved near the start and one near the start moved last.
std::vector<TnuvRowRef> WrittenWithRowsMoved(TnuvMemTable& t)
{
    const int count = t.RecordCount();
    WrittenWithRowMoved(t, count - 1, 2);
    return WrittenWithRowMoved(t, 4, count);
}

} // namespace

TEST_F(TableFileReload, TheTableReadAgainFromTheFirstChangeHoldsWhatAWholeLoadGives)
{
    struct Case {
        const char* name;
        std::function<std::vector<TnuvRowRef>(TnuvMemTable&)> change;
    };
    const Case cases[] = {
        {"a row appended",
         [](TnuvMemTable& t) {
             AppendCliente(t, {7, "Nuovo", 99});
             return std::vector{CurrentRow(t)};
         }},
        {"a middle row rewritten in place",
         [](TnuvMemTable& t) {
             return std::vector{Edit(t, 9, [&] { t.FieldByName("Importo")->SetAsFloat(-4.25); })};
         }},
        {"a middle row made longer",
         [](TnuvMemTable& t) {
             return std::vector{Edit(t, 5, [&] { t.FieldByName("Nome")->SetAsString("Un nome molto più lungo"); })};
         }},
        {"a row removed",
         [](TnuvMemTable& t) {
             t.SetRecNo(4);
             const TnuvRowRef row = CurrentRow(t);
             t.Delete();
             return std::vector{row};
         }},
        {"the rows after a removed one renumbered",
         [](TnuvMemTable& t) { return RemovedAndRenumbered(t, 6); }},
        {"the numbers of the last rows grown past a byte",
         [](TnuvMemTable& t) { return AddToCodes(t, 7, 40000); }},
        {"a number and an amount of the last rows changed",
         [](TnuvMemTable& t) {
             std::vector<TnuvRowRef> changed;
             for (int recNo = 9; recNo <= t.RecordCount(); ++recNo)
                 changed.push_back(Edit(t, recNo, [&] {
                     t.FieldByName("Codice")->SetAsInteger(-recNo);
                     t.FieldByName("Importo")->SetAsFloat(recNo);
                 }));
             return changed;
         }},
        {"a number made empty",
         [](TnuvMemTable& t) { return std::vector{Edit(t, 8, [&] { t.FieldByName("Codice")->Clear(); })}; }},
        {"the same bytes written whole", [](TnuvMemTable&) { return std::vector<TnuvRowRef>{}; }},
        {"an edit near the start written whole",
         [](TnuvMemTable& t) {
             Edit(t, 2, [&] { t.FieldByName("Nome")->SetAsString("Altro"); });
             return std::vector<TnuvRowRef>{};
         }},
        {"a few rows written whole in another order", WrittenWithRowsMoved},
        {"the last rows removed",
         [](TnuvMemTable& t) {
             std::vector<TnuvRowRef> changed;
             for (int i = 0; i < 2; ++i) {
                 t.Last();
                 changed.push_back(CurrentRow(t));
                 t.Delete();
             }
             return changed;
         }},
    };
    for (const Case& c : cases)
        for (const bool ownChangeFirst : {false, true}) {
            SCOPED_TRACE(c.name + std::string(ownChangeFirst ? ", after a change of ours" : ""));
            Year(12)->SaveToFileViaFormat(file, &format);
            TnuvRowPlaces places;
            auto ours = Load(&places);
            ASSERT_TRUE(places.Known());
            if (ownChangeFirst) {
                // A row deleted and one added, which takes its slot in the store
                // but goes to the end of the file.
                ours->SetRecNo(3);
                std::vector<TnuvRowRef> changed{CurrentRow(*ours)};
                ours->Delete();
                AppendCliente(*ours, {3, "Nostro", 3});
                changed.push_back(CurrentRow(*ours));
                const auto change = TableFileChange(*ours, format, file, places, changed, 1 << 20, true);
                ASSERT_TRUE(change);
                WriteFileChange(file, *change);
                change->ApplyTo(places);
            }
            OtherWriter(c.change);

            ASSERT_TRUE(ReloadChangedRows(*ours, format, file, places));
            EXPECT_EQ(Contents(*ours), Contents(*Load()));
            EXPECT_EQ(places.bytes.view(), testsupport::TempDir::read(file));

            // The places serve the next change in place.
            AppendCliente(*ours, {20, "Dopo", 1});
            const auto next = TableFileChange(*ours, format, file, places, {CurrentRow(*ours)}, 1 << 20, true);
            ASSERT_TRUE(next);
            WriteFileChange(file, *next);
            next->ApplyTo(places);
            EXPECT_EQ(Contents(*ours), Contents(*Load()));
            EXPECT_EQ(places.bytes.view(), testsupport::TempDir::read(file));
        }
}

TEST_F(TableFileReload, AFileWithAnotherHeadOrCutShortOrSpoiledIsLeftToAWholeLoad)
{
    const std::function<void(const TnuvRowPlaces&)> cases[] = {
        // A field added.
        [&](const TnuvRowPlaces&) {
            auto other = std::make_unique<TnuvMemTable>();
            DefineClienti(*other);
            other->FieldDefs().Add("Note", db::ftString, 20);
            other->Open();
            for (int i = 0; i < 12; ++i)
                AppendCliente(*other, {i / 2, "Cliente " + std::to_string(i), i * 1.5});
            other->SaveToFileViaFormat(file, &format);
        },
        // Cut inside a row.
        [&](const TnuvRowPlaces& places) {
            dir.write("Fatture.DAT", testsupport::TempDir::read(file).substr(0, std::size_t(places.rows[7].offset + 3)));
        },
        // Cut after a row, without the list's end.
        [&](const TnuvRowPlaces& places) {
            dir.write("Fatture.DAT", testsupport::TempDir::read(file).substr(0, std::size_t(places.rows[7].offset)));
        },
        // A row's tag spoiled in place, the rows around it as they were.
        [&](const TnuvRowPlaces& places) {
            std::string bytes = testsupport::TempDir::read(file);
            bytes[std::size_t(places.rows[7].offset)] = '\xFF';
            dir.write("Fatture.DAT", bytes);
        },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Year(12)->SaveToFileViaFormat(file, &format);
        TnuvRowPlaces places;
        auto ours = Load(&places);
        const TnuvRowPlaces noted = places;
        const std::vector<std::string> before = Contents(*ours);
        cases[i](places);
        bool reloaded = false;
        try {
            reloaded = ReloadChangedRows(*ours, format, file, places);
        } catch (const std::exception&) {
        }
        EXPECT_FALSE(reloaded);
        EXPECT_EQ(Contents(*ours), before);
        EXPECT_EQ(places.bytes, noted.bytes);
        EXPECT_EQ(places.end, noted.end);
    }
}

// A large file written again with every row otherwise (a rebuild that
// writes every row anew) costs less loaded whole than read row by row: it is
// left to the whole load, the table as it was. Written again with the same
// rows in another order, it is read again.
TEST_F(TableFileReload, ALargeFileOfRowsAllAnewIsLeftToAWholeLoad)
{
    const int n = 1200;
    for (const bool anew : {true, false}) {
        SCOPED_TRACE(anew ? "every row anew" : "every row moved");
        Year(n)->SaveToFileViaFormat(file, &format);
        TnuvRowPlaces places;
        auto ours = Load(&places);
        const TnuvRowPlaces noted = places;
        const std::vector<std::string> before = Contents(*ours);
        OtherWriter([&](TnuvMemTable& t) {
            std::vector<Cliente> rows;
            t.SortOn("", 0);
            for (t.First(); !t.Eof(); t.Next())
                rows.push_back({t.FieldByName("Codice")->AsInteger(),
                                t.FieldByName("Nome")->AsString() + (anew ? " bis" : ""),
                                t.FieldByName("Importo")->AsFloat()});
            if (!anew)
                std::reverse(rows.begin(), rows.end());
            t.EmptyTable();
            for (const Cliente& row : rows)
                AppendCliente(t, row);
            return std::vector<TnuvRowRef>{};
        });
        if (anew) {
            EXPECT_FALSE(ReloadChangedRows(*ours, format, file, places));
            EXPECT_EQ(Contents(*ours), before);
            EXPECT_EQ(places.bytes, noted.bytes);
            EXPECT_EQ(places.end, noted.end);
        } else {
            ASSERT_TRUE(ReloadChangedRows(*ours, format, file, places));
            EXPECT_EQ(Contents(*ours), Contents(*Load()));
            EXPECT_EQ(places.bytes.view(), testsupport::TempDir::read(file));
        }
    }
}

// The table's rows in file order.
std::vector<Cliente> RowsInFileOrder(TnuvMemTable& t)
{
    std::vector<Cliente> rows;
    t.SortOn("", 0);
    for (t.First(); !t.Eof(); t.Next())
        rows.push_back({t.FieldByName("Codice")->AsInteger(), t.FieldByName("Nome")->AsString(),
                        t.FieldByName("Importo")->AsFloat()});
    return rows;
}

// The table's rows written again whole in another order, as a rebuild that
// lists the documents by their files' names writes them: every fifth row
// moved to the end, or the rows after the first fifth in reverse.
std::vector<TnuvRowRef> WrittenReordered(TnuvMemTable& t, bool reverse)
{
    std::vector<Cliente> rows = RowsInFileOrder(t);
    if (reverse)
        std::reverse(rows.begin() + std::ptrdiff_t(rows.size() / 5), rows.end());
    else
        std::stable_partition(rows.begin(), rows.end(), [](const Cliente& r) { return r.Codice % 5 != 0; });
    t.EmptyTable();
    for (const Cliente& row : rows)
        AppendCliente(t, row);
    return {};
}

// A table whose last row we deleted and replaced, unsaved (the new row takes
// the freed slot, so the places no longer name the rows of their slots),
// is not read again from the places whatever the other writer wrote: the
// reading declines or raises, and the whole load that follows gives what a
// load into a new table gives.
TEST_F(TableFileReload, PlacesThatNoLongerNameTheirRowsLeaveTheTableToAWholeLoad)
{
    struct Case {
        const char* name;
        std::function<std::vector<TnuvRowRef>(TnuvMemTable&)> change;
        int rows = 12;
    };
    const Case cases[] = {
        {"every row in another order", [](TnuvMemTable& t) { return WrittenReordered(t, true); }},
        {"a middle row rewritten in place",
         [](TnuvMemTable& t) {
             return std::vector{Edit(t, 9, [&] { t.FieldByName("Importo")->SetAsFloat(-4.25); })};
         }},
        {"the rows after a row renumbered", [](TnuvMemTable& t) { return AddToCodes(t, 7, 40000); }},
        {"a middle row made longer",
         [](TnuvMemTable& t) {
             return std::vector{Edit(t, 5, [&] { t.FieldByName("Nome")->SetAsString("Un nome molto più lungo"); })};
         }},
        // Too many rows renumbered to be read as runs in place.
        {"a row removed and the many rows after it renumbered",
         [](TnuvMemTable& t) {
             t.SetRecNo(6);
             t.Delete();
             AddToCodes(t, 6, -1);
             return std::vector<TnuvRowRef>{};
         },
         3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Year(c.rows)->SaveToFileViaFormat(file, &format);
        TnuvRowPlaces places;
        auto ours = Load(&places);
        ours->Last();
        ours->Delete();
        AppendCliente(*ours, {5, "Nostro", 5});
        OtherWriter(c.change);

        bool reloaded = false;
        try {
            reloaded = ReloadChangedRows(*ours, format, file, places);
        } catch (const std::exception&) {
        }
        EXPECT_FALSE(reloaded);
        ours->LoadFromFileViaFormat(file, &format);
        EXPECT_EQ(Contents(*ours), Contents(*Load()));
    }
}

// After another writer removed a row and moved the numbers of the rows after
// it, wrote a few rows or every row in another order, or changed rows here
// and there, every index of the table read again walks as a whole load's
// does, ties in file order, whichever index the cursor walks: left as it was
// (less the removed row) where the numbers keep the rows' order, sorted again
// where a number moved onto or past a kept row's, the moved rows put back
// among the rows of equal keys, the rows read again put in (one at a time
// when they are a few, else each index passed over once).
TEST_F(TableFileReload, AfterARenumberingOrAMoveEveryIndexWalksAsAWholeLoads)
{
    const auto renumbered = [](int delta) {
        return [delta](TnuvMemTable& t) {
            t.SetRecNo(41);
            std::vector<TnuvRowRef> changed{CurrentRow(t)};
            t.Delete();
            // Each row once: moved up, a row goes past the ones after it.
            for (int n = 0, count = t.RecordCount() - 40; n < count; ++n)
                changed.push_back(Edit(t, delta < 0 ? 41 + n : t.RecordCount() - n, [&] {
                    t.FieldByName("Codice")->SetAsInteger(t.FieldByName("Codice")->AsInteger() + delta);
                }));
            return changed;
        };
    };
    // The same along the file, whatever the rows' numbers.
    const auto renumberedAlongTheFile = [](TnuvMemTable& t) {
        t.SortOn("", 0);
        t.SetRecNo(41);
        std::vector<TnuvRowRef> changed{CurrentRow(t)};
        t.Delete();
        for (int recNo = 41; recNo <= t.RecordCount(); ++recNo)
            changed.push_back(Edit(t, recNo, [&] {
                t.FieldByName("Codice")->SetAsInteger(t.FieldByName("Codice")->AsInteger() + 1);
            }));
        return changed;
    };
    struct Case {
        const char* name;
        std::function<std::vector<TnuvRowRef>(TnuvMemTable&)> write;
        int rows = 100;
        std::function<int(int)> code = [](int i) { return i; };
    };
    const Case cases[] = {
        {"numbers closed up after the removed row", renumbered(-1)},
        // Too many rows changed to be read alone: matched with the kept ones.
        {"numbers closed up after the removed row of a large table", renumbered(-1), 4000},
        // A kept row before them holds a number they move onto.
        {"numbers moved up onto a kept row's of a large table", renumberedAlongTheFile, 4000,
         [](int i) { return i == 5 ? 3000 : i; }},
        {"numbers moved up past no kept row's of a large table", renumberedAlongTheFile, 4000,
         [](int i) { return i == 5 ? 5000 : i; }},
        {"numbers moved up", renumbered(3)},
        {"numbers moved onto and past kept rows", renumbered(-3)},
        {"a few rows written whole in another order", WrittenWithRowsMoved},
        {"a fifth of the rows written whole at the end",
         [](TnuvMemTable& t) { return WrittenReordered(t, false); }},
        {"the rows after the first fifth written whole in reverse",
         [](TnuvMemTable& t) { return WrittenReordered(t, true); }},
        // Rows 700 and 721 hold the same bytes: 700 is taken in its order
        // before 721 is looked for among rows not yet looked at.
        {"rows of the same bytes far apart, the first taken in order before the other is looked for",
         [](TnuvMemTable& t) {
             const std::vector<Cliente> rows = RowsInFileOrder(t);
             std::vector<int> order;
             const auto add = [&](int from, int to) {
                 for (int i = from; i < to; ++i)
                     order.push_back(i);
             };
             add(0, 10), add(500, 701), add(721, 722), add(701, 721), add(722, 4000), add(10, 500);
             t.EmptyTable();
             for (const int i : order)
                 AppendCliente(t, rows[std::size_t(i)]);
             return std::vector<TnuvRowRef>{};
         },
         4000, [](int i) { return i == 721 ? 700 : i; }},
        // More runs of moved rows than are followed at once, taken in turns
        // in changing orders: the run followed least lately is looked for again.
        {"rows of five runs moved among the others in turns",
         [](TnuvMemTable& t) {
             const std::vector<Cliente> rows = RowsInFileOrder(t);
             t.EmptyTable();
             for (int k = 0; k < 400; ++k) {
                 for (int i = 5 * k; i < 5 * k + 5; ++i)
                     AppendCliente(t, rows[std::size_t(i)]);
                 for (int j = 0; j < 5; ++j)
                     AppendCliente(t, rows[std::size_t(2000 + 400 * (j * (k % 3 + 1) % 5) + k)]);
             }
             return std::vector<TnuvRowRef>{};
         },
         4000},
        {"a row removed in the middle, the rows after it renumbered with another amount",
         [](TnuvMemTable& t) {
             t.SetRecNo(41);
             std::vector<TnuvRowRef> changed{CurrentRow(t)};
             t.Delete();
             for (int recNo = 41; recNo <= t.RecordCount(); ++recNo)
                 changed.push_back(Edit(t, recNo, [&] {
                     t.FieldByName("Codice")->SetAsInteger(t.FieldByName("Codice")->AsInteger() - 1);
                     t.FieldByName("Importo")->SetAsFloat(t.FieldByName("Importo")->AsFloat() + 0.25);
                 }));
             return changed;
         }},
        {"rows edited, removed and added from the middle on",
         [](TnuvMemTable& t) {
             std::vector<TnuvRowRef> changed{Edit(t, 30, [&] { t.FieldByName("Nome")->SetAsString("Cliente 3"); })};
             t.SetRecNo(80);
             changed.push_back(CurrentRow(t));
             t.Delete();
             AppendCliente(t, {100, "Cliente 2", 1.5});
             changed.push_back(CurrentRow(t));
             changed.push_back(Edit(t, 60, [&] { t.FieldByName("Importo")->SetAsFloat(1.5); }));
             return changed;
         }},
        {"a row edited and one removed near the end",
         [](TnuvMemTable& t) {
             std::vector<TnuvRowRef> changed{Edit(t, 95, [&] { t.FieldByName("Nome")->SetAsString("Cliente 0"); })};
             t.SetRecNo(97);
             changed.push_back(CurrentRow(t));
             t.Delete();
             return changed;
         }},
    };
    // Every row's code and name, in the order of each index as the table holds it (no
    // index sorted again by the walk).
    const auto walks = [](TnuvMemTable& t) {
        std::vector<std::vector<std::string>> orders;
        for (const char* index : {SortIndexName, "PerNome", "PerImporto", ""}) {
            t.SetIndexName(index);
            orders.emplace_back();
            for (t.First(); !t.Eof(); t.Next())
                orders.back().push_back(t.FieldByName("Codice")->AsString() + ' ' + t.FieldByName("Nome")->AsString());
        }
        return orders;
    };
    for (const Case& c : cases)
        for (const char* cursor : {"", "PerNome", SortIndexName}) {
            SCOPED_TRACE(c.name + std::string(", the cursor on ") + cursor);
            // Enough rows for the index on the name to sort by collation keys;
            // names and amounts repeat.
            auto year = Clienti();
            year->AddIndex("PerNome", "Nome", {db::ixCaseInsensitive});
            year->AddIndex("PerImporto", "Importo", {});
            for (int i = 0; i < c.rows; ++i)
                AppendCliente(*year, {c.code(i), "Cliente " + std::to_string(i % 7), (i % 3) * 1.5});
            year->SaveToFileViaFormat(file, &format);
            TnuvRowPlaces places;
            auto ours = Load(&places);
            // Every index sorted before the change, to be kept up by the reading.
            walks(*ours);
            ours->SetIndexName(cursor);
            OtherWriter(c.write);

            const std::string before(places.bytes.view());
            TnuvKeptBytesChange change;
            ASSERT_TRUE(ReloadChangedRows(*ours, format, file, places, &change));
            if (change.known)
                EXPECT_EQ(Undone(std::string(places.bytes.view()), change), before);
            TnuvRowPlaces wholePlaces;
            EXPECT_EQ(walks(*ours), walks(*Load(&wholePlaces)));
            EXPECT_EQ(places.bytes.view(), testsupport::TempDir::read(file));
            // Each place names the row in its slot, at the offset a whole load notes.
            ASSERT_EQ(places.rows.size(), wholePlaces.rows.size());
            ASSERT_EQ(places.end, wholePlaces.end);
            for (std::size_t i = 0; i < places.rows.size(); ++i) {
                const TnuvRecord* row = ours->Common().RecordAt(places.rows[i].row.recordID);
                ASSERT_TRUE(row) << i;
                EXPECT_EQ(places.rows[i].row.recordID, std::int32_t(i));
                EXPECT_EQ(row->UniqueRecordID, places.rows[i].row.uniqueID) << i;
                EXPECT_EQ(places.rows[i].offset, wholePlaces.rows[i].offset) << i;
            }
        }
}

namespace {

// The memory earlier loads used, filled with other bytes for the next load:
// the pool's blocks (all of them given back, when no table holds any, so
// that the pool starts over on its pages) and the room of a large file's
// bytes let go.
void SpoilFreedMemory()
{
    namespace pool = memtable::valuepool;
    std::vector<std::pair<std::uint8_t*, std::size_t>> blocks;
    for (const std::size_t n : {8, 16, 24, 40, 64, 96, 200, 1000})
        for (int i = 0; i < 3000; ++i) {
            blocks.emplace_back(pool::Allocate(n), n);
            std::memset(blocks.back().first, 0x5A, n);
        }
    pool::ReleaseRun run;
    for (const auto& [block, n] : blocks)
        run.Add(block, n);
    run.Flush();
    TnuvKeptBytes room;
    room.resize_for_overwrite(std::size_t(8) << 20);
    std::memset(room.data(), 0x5A, room.size());
}

// What a load gives: the rows in each index's order, and where each row lies.
struct Loaded {
    std::vector<std::vector<std::string>> walks;
    std::vector<std::pair<std::int32_t, std::int64_t>> places;
    std::int64_t end = -1;
    std::string bytes;
    bool operator==(const Loaded&) const = default;
};

Loaded What(TnuvMemTable& t, const TnuvRowPlaces& places)
{
    Loaded loaded;
    for (const char* index : {SortIndexName, "PerNome", "PerImporto", ""}) {
        t.SetIndexName(index);
        loaded.walks.emplace_back();
        for (t.First(); !t.Eof(); t.Next()) {
            std::string row;
            for (int i = 0; i < t.Fields().Count(); ++i)
                row += (t.Fields()[i]->IsNull() ? "<null>" : t.Fields()[i]->AsString()) + '|';
            loaded.walks.back().push_back(row);
        }
    }
    for (const TnuvRowPlace& place : places.rows)
        loaded.places.emplace_back(place.row.recordID, place.offset);
    loaded.end = places.end;
    loaded.bytes = places.bytes.view();
    return loaded;
}

// Where the rows lie in the file, in file order.
std::vector<std::int64_t> Offsets(const Loaded& loaded)
{
    std::vector<std::int64_t> offsets;
    for (const auto& place : loaded.places)
        offsets.push_back(place.second);
    return offsets;
}

} // namespace

// A year's index (large enough for its bytes' room to be kept when let go)
// loaded into the memory an earlier load left, filled with other bytes, and
// read again there after a rebuild wrote its rows in another order, holds
// what a load into fresh memory holds: the same rows, in the same order in
// every index, at the same places.
TEST_F(TableFileReload, ALoadOrAReloadIntoMemoryLeftByLoadsGivesWhatALoadIntoFreshMemoryGives)
{
    const auto write = [&] {
        auto year = Clienti();
        year->AddIndex("PerNome", "Nome", {db::ixCaseInsensitive});
        year->AddIndex("PerImporto", "Importo", {});
        for (int i = 0; i < 12000; ++i)
            AppendCliente(*year, {i / 2, "Cliente " + std::to_string(i % 301), (i % 7) * 1.5});
        year->SaveToFileViaFormat(file, &format);
    };
    const auto loadWhole = [&] {
        TnuvRowPlaces places;
        auto t = Load(&places);
        return What(*t, places);
    };
    write();
    const Loaded fresh = loadWhole();
    ASSERT_GT(fresh.bytes.size(), keptroom::KeptFrom);
    SpoilFreedMemory();
    EXPECT_TRUE(loadWhole() == fresh);
    // Read in pieces passed on as they come: the file's bytes, in order.
    std::string watched;
    int pieces = 0;
    format.WatchReadBytes([&](std::string_view piece) {
        watched += piece;
        ++pieces;
    });
    const Loaded whileWatched = loadWhole();
    format.WatchReadBytes(nullptr);
    EXPECT_TRUE(whileWatched == fresh);
    EXPECT_EQ(watched, fresh.bytes);
    EXPECT_GT(pieces, 1);
    // Into places that still hold an earlier load's, in their room: as many
    // as now, and fewer (the room grows past them as the rows come).
    for (const std::size_t held : {fresh.places.size(), fresh.places.size() * 3 / 4, std::size_t(10)}) {
        TnuvRowPlaces places;
        places.rows.assign(held, TnuvRowPlace{{7, 7}, 7});
        places.end = 7;
        auto t = Load(&places);
        EXPECT_TRUE(What(*t, places) == fresh) << held;
    }

    TnuvRowPlaces places;
    auto ours = Load(&places);
    OtherWriter([](TnuvMemTable& t) { return WrittenReordered(t, true); });
    SpoilFreedMemory();
    ASSERT_TRUE(ReloadChangedRows(*ours, format, file, places));
    const Loaded reread = What(*ours, places);
    ours.reset();
    SpoilFreedMemory();
    const Loaded whole = loadWhole();
    EXPECT_EQ(reread.walks, whole.walks);
    EXPECT_EQ(reread.bytes, whole.bytes);
    EXPECT_EQ(reread.end, whole.end);
    // The rows' places in the file as a whole load notes them (the slots a
    // rebuild's moved rows take may differ from a load's).
    EXPECT_EQ(Offsets(reread), Offsets(whole));
}

// A year's index read again on a thread that has read none before (as a
// program's first save after another writer's change does: no room at hand
// yet, so only the rest of the file is read when the kept part is not
// small), then after a rebuild (read whole, into room made for it) and
// after another delete (into that room, the whole file): each time the
// table holds what a whole load gives.
TEST_F(TableFileReload, TheFirstReadingOfAThreadAndTheNextOnesGiveWhatAWholeLoadGives)
{
    WriteYear(8000);
    // A row of the file removed at two fifths and the numbers of the rows
    // after it lowered: too many rows changed to be read alone, the kept
    // part smaller than the rest but not by much.
    const auto deleteBeforeTheMiddle = [](TnuvMemTable& t) {
        t.SortOn("", 0);
        const int middle = t.RecordCount() * 2 / 5;
        t.SetRecNo(middle);
        std::vector<TnuvRowRef> changed{CurrentRow(t)};
        t.Delete();
        for (int recNo = middle; recNo <= t.RecordCount(); ++recNo)
            changed.push_back(Edit(t, recNo, [&] {
                t.FieldByName("Codice")->SetAsInteger(t.FieldByName("Codice")->AsInteger() - 1);
            }));
        return changed;
    };
    std::thread([&] {
        TnuvRowPlaces places;
        auto ours = Load(&places);
        const std::pair<const char*, std::function<std::vector<TnuvRowRef>(TnuvMemTable&)>> writes[] = {
            {"a delete, the thread's first reading", deleteBeforeTheMiddle},
            {"a rebuild", [](TnuvMemTable& t) { return WrittenReordered(t, false); }},
            {"a delete after the rebuild", deleteBeforeTheMiddle},
        };
        for (const auto& [name, write] : writes) {
            SCOPED_TRACE(name);
            OtherWriter(write);
            ASSERT_TRUE(ReloadChangedRows(*ours, format, file, places));
            TnuvRowPlaces wholePlaces;
            auto whole = Load(&wholePlaces);
            const Loaded reread = What(*ours, places), loaded = What(*whole, wholePlaces);
            EXPECT_EQ(reread.walks, loaded.walks);
            EXPECT_EQ(reread.bytes, testsupport::TempDir::read(file));
            EXPECT_EQ(reread.end, loaded.end);
            EXPECT_EQ(Offsets(reread), Offsets(loaded));
        }
    }).join();
}

// A rebuild writes every row again in the order of the documents' names
// (1, 10, 100, 1000, 101, ...): the rows read again are matched with the
// ones held whatever their bytes share, whether they differ from their
// first bytes, begin alike and differ only further on, or come twice with
// the same bytes, and among them a row rewritten otherwise and one left out;
// the table holds what a whole load gives.
TEST_F(TableFileReload, RowsWrittenInTheOrderOfTheirNamesAreMatchedHoweverTheirBytesBegin)
{
    struct Case {
        const char* name;
        std::function<Cliente(int)> row;
    };
    const Case cases[] = {
        {"rows differing from their first bytes",
         [](int i) { return Cliente{i, "Cliente " + std::to_string(i), i * 1.5}; }},
        {"rows beginning alike",
         [](int i) { return Cliente{7, "Cliente della ditta numero " + std::to_string(i), i * 1.5}; }},
        {"rows twice with the same bytes",
         [](int i) { return Cliente{i / 2, "Cliente " + std::to_string(i / 2), (i / 2) * 1.5}; }},
    };
    for (const Case& c : cases)
        for (const bool alsoChanged : {false, true}) {
            SCOPED_TRACE(c.name + std::string(alsoChanged ? ", a row changed and one left out" : ""));
            auto year = Clienti();
            year->AddIndex("PerNome", "Nome", {db::ixCaseInsensitive});
            year->AddIndex("PerImporto", "Importo", {});
            for (int i = 0; i < 1000; ++i)
                AppendCliente(*year, c.row(i));
            year->SaveToFileViaFormat(file, &format);
            TnuvRowPlaces places;
            auto ours = Load(&places);
            What(*ours, places);
            OtherWriter([&](TnuvMemTable& t) {
                std::vector<Cliente> rows;
                t.SortOn("", 0);
                for (t.First(); !t.Eof(); t.Next())
                    rows.push_back({t.FieldByName("Codice")->AsInteger(), t.FieldByName("Nome")->AsString(),
                                    t.FieldByName("Importo")->AsFloat()});
                std::stable_sort(rows.begin(), rows.end(),
                                 [](const Cliente& a, const Cliente& b) { return a.Nome < b.Nome; });
                if (alsoChanged) {
                    rows[400].Importo += 0.5;
                    rows.erase(rows.begin() + 700);
                }
                t.EmptyTable();
                for (const Cliente& row : rows)
                    AppendCliente(t, row);
                return std::vector<TnuvRowRef>{};
            });

            ASSERT_TRUE(ReloadChangedRows(*ours, format, file, places));
            TnuvRowPlaces wholePlaces;
            auto whole = Load(&wholePlaces);
            EXPECT_TRUE(What(*ours, places) == What(*whole, wholePlaces));
        }
}

// Another writer changed a few rows and left the others where they were, or
// shifted by what the changed ones grew or shrank: a row written over at the
// start, in the middle or at the end, grown or shrunk, two rows far apart,
// a row moved to the end and the last one put in its place, rows taken out
// or put in, the file cut short. The table read again holds what a whole
// load gives: every index in the same order (ties in file order), the rows
// in the same slots, at the same places, the kept bytes the file's.
TEST_F(TableFileReload, AFewRowsChangedAmongRowsLeftInTheirPlacesAreReadAlone)
{
    const auto edit = [](int recNo, const char* name) {
        return [=](TnuvMemTable& t) {
            return std::vector{Edit(t, recNo, [&] { t.FieldByName("Nome")->SetAsString(name); })};
        };
    };
    const auto remove = [](std::vector<int> recNos) {
        return [=](TnuvMemTable& t) {
            std::vector<TnuvRowRef> changed;
            for (const int recNo : recNos) {
                t.SetRecNo(recNo);
                changed.push_back(CurrentRow(t));
                t.Delete();
            }
            return changed;
        };
    };
    struct Case {
        const char* name;
        std::function<std::vector<TnuvRowRef>(TnuvMemTable&)> write;
        std::size_t limit = 1 << 20;
    };
    const Case cases[] = {
        {"the first row written over", edit(1, "Cliente 9")},
        {"a row in the middle written over", edit(150, "Cliente 5")},
        {"the last row written over", edit(300, "Cliente 2")},
        {"a row at the start grown", edit(2, "Un cliente dal nome più lungo")},
        {"a row in the middle shrunk", edit(150, "C")},
        {"two rows far apart written over",
         [&](TnuvMemTable& t) {
             std::vector<TnuvRowRef> changed = edit(20, "Cliente 4")(t);
             changed.push_back(edit(280, "Cliente 6")(t)[0]);
             return changed;
         }},
        {"a row grown moved to the end, the last row in its place", edit(100, "Un nome ben più lungo"), 64},
        {"a row taken out in the middle", remove({120})},
        {"the file cut short", remove({300, 299, 298})},
        {"two rows swapped and one put in, written whole",
         [](TnuvMemTable& t) {
             WrittenWithRowMoved(t, 60, 58);
             return WrittenWithRowMoved(t, 299, 200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto year = Clienti();
        year->AddIndex("PerNome", "Nome", {db::ixCaseInsensitive});
        year->AddIndex("PerImporto", "Importo", {});
        for (int i = 0; i < 300; ++i)
            AppendCliente(*year, {i / 2, "Cliente " + std::to_string(i % 11), (i % 7) * 1.5});
        year->SaveToFileViaFormat(file, &format);
        TnuvRowPlaces places;
        auto ours = Load(&places);
        What(*ours, places);
        OtherWriter(c.write, c.limit);

        // The bytes the reading replaced are few: it notes them.
        const std::string before(places.bytes.view());
        TnuvKeptBytesChange change;
        ASSERT_TRUE(ReloadChangedRows(*ours, format, file, places, &change));
        ASSERT_TRUE(change.known);
        EXPECT_EQ(change.oldSize, std::int64_t(before.size()));
        EXPECT_EQ(Undone(std::string(places.bytes.view()), change), before);
        TnuvRowPlaces wholePlaces;
        auto whole = Load(&wholePlaces);
        EXPECT_TRUE(What(*ours, places) == What(*whole, wholePlaces));
        // Each place names its row by the identifier the row holds.
        for (const TnuvRowPlace& place : places.rows) {
            const TnuvRecord* row = ours->Common().RecordAt(place.row.recordID);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->UniqueRecordID, place.row.uniqueID);
        }
    }
}

// A year whose rows hold values in few of many fields (the store keeps them
// packed), read again after another writer filled fields of some rows,
// emptied others, renumbered the rows after a removed one (too many to be
// read alone: their numbers are changed in place) and wrote the rows in
// another order: each time
// the table holds what a whole load gives, and its places and kept bytes
// are a whole load's.
TEST_F(TableFileReload, RowsHoldingFewOfTheirFieldsReadAgainHoldWhatAWholeLoadGives)
{
    constexpr int Amounts = 8;
    {
        TnuvMemTable year;
        year.FieldDefs().Add("Codice", db::ftInteger);
        year.FieldDefs().Add("Nome", db::ftString, 30);
        year.FieldDefs().Add("Pagato", db::ftBoolean);
        for (int i = 0; i < Amounts; ++i)
            year.FieldDefs().Add("Importo" + std::to_string(i), db::ftFloat);
        year.Open();
        for (int i = 0; i < 4000; ++i) {
            year.Append();
            year.FieldByName("Codice")->SetAsInteger(i);
            year.FieldByName("Nome")->SetAsString("Cliente " + std::to_string(i));
            if (i % 10 == 0)
                year.FieldByName("Importo1")->SetAsFloat(i);
            year.Post();
        }
        year.SaveToFileViaFormat(file, &format);
    }
    const auto packed = [](TnuvMemTable& t) {
        int n = 0;
        for (const TnuvRecord* row : t.Common().Records())
            n += row && (row->Flags & RecordPlacesElsewhere) ? 1 : 0;
        return n;
    };
    const auto filled = [](int from, int to) {
        return [from, to](TnuvMemTable& t) {
            std::vector<TnuvRowRef> changed;
            for (int recNo = from; recNo <= to; ++recNo)
                changed.push_back(Edit(t, recNo, [&] {
                    t.FieldByName("Pagato")->SetAsBoolean(true);
                    for (int i = 0; i < Amounts; ++i)
                        t.FieldByName("Importo" + std::to_string(i))->SetAsFloat(recNo + i);
                }));
            return changed;
        };
    };
    struct Case {
        const char* name;
        std::function<std::vector<TnuvRowRef>(TnuvMemTable&)> change;
    };
    const Case cases[] = {
        {"fields filled in", filled(20, 40)},
        {"fields emptied",
         [](TnuvMemTable& t) {
             std::vector<TnuvRowRef> changed;
             for (int recNo : {25, 31, 101})
                 changed.push_back(Edit(t, recNo, [&] {
                     t.FieldByName("Importo1")->Clear();
                     t.FieldByName("Importo4")->Clear();
                 }));
             return changed;
         }},
        {"the rows after a removed one renumbered",
         [](TnuvMemTable& t) { return RemovedAndRenumbered(t, 41); }},
        {"the rows written whole in another order",
         [](TnuvMemTable& t) {
             std::vector<std::vector<db::Variant>> rows;
             t.SortOn("", 0);
             for (t.First(); !t.Eof(); t.Next()) {
                 rows.emplace_back();
                 for (int i = 0; i < t.Fields().Count(); ++i)
                     rows.back().push_back(t.Fields()[i]->IsNull() ? db::Variant::Null() : t.Fields()[i]->AsVariant());
             }
             std::reverse(rows.begin() + std::ptrdiff_t(rows.size() / 5), rows.end());
             t.EmptyTable();
             for (const std::vector<db::Variant>& row : rows) {
                 t.Append();
                 for (int i = 0; i < t.Fields().Count(); ++i)
                     if (!row[std::size_t(i)].IsNull())
                         t.Fields()[i]->SetAsVariant(row[std::size_t(i)]);
                 t.Post();
             }
             return std::vector<TnuvRowRef>{};
         }},
    };
    TnuvRowPlaces places;
    auto ours = Load(&places);
    ASSERT_GT(packed(*ours), 3500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OtherWriter(c.change);
        ASSERT_TRUE(ReloadChangedRows(*ours, format, file, places));
        TnuvRowPlaces wholePlaces;
        auto whole = Load(&wholePlaces);
        EXPECT_EQ(Contents(*ours), Contents(*whole));
        EXPECT_EQ(packed(*ours), packed(*whole));
        EXPECT_EQ(places.bytes.view(), wholePlaces.bytes.view());
        EXPECT_EQ(places.end, wholePlaces.end);
        std::vector<std::int64_t> offsets, wholeOffsets;
        for (const TnuvRowPlace& p : places.rows)
            offsets.push_back(p.offset);
        for (const TnuvRowPlace& p : wholePlaces.rows)
            wholeOffsets.push_back(p.offset);
        EXPECT_EQ(offsets, wholeOffsets);
    }
}

// The rows of a file matched with the ones held as the file's bytes come, in
// pieces of any size (a piece ending inside a row, or inside its first
// bytes), are matched as a walk of the whole file matches them: rows in the
// order of their names, a row changed and one left out, rows beginning
// alike, rows twice with the same bytes, a file that is no list of rows.
TEST_F(TableFileReload, RowsMatchedAsTheFileComesInPiecesAreMatchedAsWhenItIsWhole)
{
    struct Case {
        const char* name;
        std::function<Cliente(int)> row;
        std::function<void(std::vector<Cliente>&)> reorder;
        bool cut = false;
    };
    const auto byName = [](std::vector<Cliente>& rows) {
        std::stable_sort(rows.begin(), rows.end(), [](const Cliente& a, const Cliente& b) { return a.Nome < b.Nome; });
    };
    const auto plain = [](int i) { return Cliente{i, "Cliente " + std::to_string(i), i * 1.5}; };
    const Case cases[] = {
        {"rows in the order of their names", plain, byName},
        {"a row changed and one left out", plain,
         [&](std::vector<Cliente>& rows) {
             byName(rows);
             rows[40].Importo += 0.5;
             rows.erase(rows.begin() + 70);
         }},
        {"rows beginning alike",
         [](int i) { return Cliente{7, "Cliente della ditta numero " + std::to_string(i), i * 1.5}; }, byName},
        {"rows twice with the same bytes",
         [](int i) { return Cliente{i / 2, "Cliente " + std::to_string(i / 2), (i / 2) * 1.5}; }, byName},
        {"a file cut short", plain, byName, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Cliente> rows;
        for (int i = 0; i < 300; ++i)
            rows.push_back(c.row(i));
        Clienti(rows)->SaveToFileViaFormat(file, &format);
        TnuvRowPlaces places;
        Load(&places);
        c.reorder(rows);
        Clienti(rows)->SaveToFileViaFormat(file, &format);
        std::string rest = testsupport::TempDir::read(file).substr(std::size_t(places.OffsetOf(0)));
        if (c.cut)
            rest.resize(rest.size() - 20);

        TnuvMovedRows whole;
        const bool found = MovedRows(places, 0, rest, whole);
        EXPECT_EQ(found, !c.cut);
        for (const std::size_t piece : {std::size_t(1), std::size_t(5), std::size_t(97), std::size_t(1000)}) {
            SCOPED_TRACE(piece);
            TnuvMovedRows pieces;
            TnuvMovedRowsWalk walk;
            ASSERT_TRUE(walk.Begin(places, 0, pieces));
            for (std::size_t atHand = piece; atHand < rest.size(); atHand += piece)
                walk.Walk(std::string_view(rest).substr(0, atHand));
            ASSERT_EQ(walk.End(rest), found);
            if (!found)
                continue;
            EXPECT_EQ(pieces.places, whole.places);
            EXPECT_EQ(pieces.offsets, whole.offsets);
            EXPECT_EQ(pieces.moved, whole.moved);
            EXPECT_EQ(pieces.removed, whole.removed);
            EXPECT_EQ(pieces.end, whole.end);
        }
    }
}

// A year's index read again in pieces after another writer rewrote most of
// it (a rebuild, a delete that renumbers the rows after the first): the
// watch of the format sees the file's bytes in order, and they are the bytes
// kept; a file written over in place between two pieces (the bytes after
// the piece changed) gives what a whole load of the file as it is then
// gives, and one cut short between them raises. A change of a few rows is
// not watched: the bytes replaced are noted instead.
TEST_F(TableFileReload, AReadingInPiecesWatchesTheBytesItKeepsWhateverTheFileDoesBetweenThem)
{
    const auto renumber = [](TnuvMemTable& t) {
        t.SortOn("", 0);
        t.First();
        std::vector<TnuvRowRef> changed{CurrentRow(t)};
        t.Delete();
        for (int recNo = 1; recNo <= t.RecordCount(); ++recNo)
            changed.push_back(Edit(t, recNo, [&] {
                t.FieldByName("Codice")->SetAsInteger(t.FieldByName("Codice")->AsInteger() - 1);
            }));
        return changed;
    };
    // Between the pieces: nothing, a name in the file's last rows written
    // over with another of its length, or the file cut after its first half.
    enum Between { Nothing, WrittenOver, Cut };
    struct Case {
        const char* name;
        std::function<std::vector<TnuvRowRef>(TnuvMemTable&)> write;
        Between between = Nothing;
        bool watched = true;
    };
    const Case cases[] = {
        {"a rebuild", [](TnuvMemTable& t) { return WrittenReordered(t, true); }},
        {"a delete that renumbers", renumber},
        {"a rebuild, the file written over between pieces", [](TnuvMemTable& t) { return WrittenReordered(t, true); },
         WrittenOver},
        {"a rebuild, the file cut between pieces", [](TnuvMemTable& t) { return WrittenReordered(t, true); }, Cut},
        {"a row written over", [](TnuvMemTable& t) {
             return std::vector{Edit(t, 9000, [&] { t.FieldByName("Nome")->SetAsString("Cliente 99"); })};
         }, Nothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteYear(24000);
        TnuvRowPlaces places;
        auto ours = Load(&places);
        OtherWriter(c.write);
        const std::string written = testsupport::TempDir::read(file);
        ASSERT_GT(written.size(), std::size_t(3) << 18);
        std::string watched;
        int pieces = 0;
        format.WatchReadBytes([&](std::string_view piece) {
            watched += piece;
            // The kept bytes before the changed part, then the first piece read.
            if (++pieces != 2 || c.between == Nothing)
                return;
            const int fd = ::open(file.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            if (c.between == Cut) {
                ASSERT_EQ(::ftruncate(fd, off_t(written.size() / 2)), 0);
            } else {
                ASSERT_EQ(::pwrite(fd, "2", 1, off_t(written.rfind("Cliente 1") + 8)), 1);
            }
            ::close(fd);
        });
        if (c.between == Cut) {
            EXPECT_THROW(ReloadChangedRows(*ours, format, file, places), rtl::EReadError);
            format.WatchReadBytes(nullptr);
            continue;
        }
        ASSERT_TRUE(ReloadChangedRows(*ours, format, file, places));
        format.WatchReadBytes(nullptr);
        EXPECT_EQ(places.bytes.view(), testsupport::TempDir::read(file));
        EXPECT_EQ(places.bytes.view() != written, c.between == WrittenOver);
        if (c.watched)
            EXPECT_EQ(watched, places.bytes.view());
        else
            EXPECT_EQ(pieces, 0);
        TnuvRowPlaces wholePlaces;
        auto whole = Load(&wholePlaces);
        EXPECT_TRUE(What(*ours, places) == What(*whole, wholePlaces));
    }
}
