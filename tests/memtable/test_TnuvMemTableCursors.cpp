// Cursors over shared rows: a browsing cursor reads the stored row, so it sees
// another cursor's edit once posted and nothing of a row deleted under it; and
// rows posted with the cursor on a sorted index are placed in batches while the
// cursor, the record numbers and the reads by position stay right.
#include "MemTableFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace memtable;
using namespace memtable::testing;

namespace {

struct SharedRows {
    std::unique_ptr<TnuvMemTable> owner = Numbered(3, 2);
    TnuvMemTable other;
    SharedRows()
    {
        other.SetAttachedTo(owner.get());
        other.SetAttachedAutoRefresh(false);
        owner->SetAttachedAutoRefresh(false);
        other.Open();
        owner->SetRecNo(2);
        other.SetRecNo(2);
    }
};

} // namespace

TEST(TnuvMemTableCursors, BrowsedRowShowsWhatIsStored)
{
    SharedRows s;
    s.other.Edit();
    s.other.FieldByName("Nome")->SetAsString("cambiato");
    EXPECT_EQ(s.owner->FieldByName("Nome")->AsString(), "N2") << "an edit not posted stays with its cursor";
    s.other.Post();
    EXPECT_EQ(s.owner->FieldByName("Nome")->AsString(), "cambiato");

    // The browsing cursor's own edit starts from the stored values and leaves
    // the other cursor's view alone until it is posted.
    s.owner->Edit();
    EXPECT_EQ(s.owner->FieldByName("Nome")->AsString(), "cambiato");
    s.owner->FieldByName("Importo")->SetAsFloat(7.5);
    EXPECT_EQ(s.other.FieldByName("Importo")->AsFloat(), 2.0);
    s.owner->Cancel();
    EXPECT_EQ(s.owner->FieldByName("Importo")->AsFloat(), 2.0);
    EXPECT_EQ(Column(*s.owner, "Nome"), "N1,cambiato,N3");
}

TEST(TnuvMemTableCursors, RowDeletedUnderABrowsingCursorReadsNothing)
{
    SharedRows s;
    s.other.Delete();
    EXPECT_TRUE(s.owner->FieldByName("Nome")->IsNull());
    // A new row may take the freed slot: the browsing cursor does not show it.
    AppendCliente(s.other, {9, "nuovo"});
    s.owner->SetRecNo(2);
    s.owner->Refresh();
    EXPECT_EQ(Column(*s.owner, "Nome"), "N1,N3,nuovo");
}

TEST(TnuvMemTableCursors, AppendsInNameOrderInterleavedWithReadsByPosition)
{
    auto t = Clienti();
    t->AddIndex("PerNome", "Nome", {});
    t->SetIndexName("PerNome");
    std::vector<int> codes(300);
    for (int i = 0; i < int(codes.size()); ++i)
        codes[std::size_t(i)] = i + 1;
    std::shuffle(codes.begin(), codes.end(), std::mt19937(7));
    auto nameOf = [](int code) {
        std::string digits = std::to_string(code);
        return "C" + std::string(3 - digits.size(), '0') + digits;
    };

    std::vector<std::string> posted;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string name = nameOf(codes[i]);
        AppendCliente(*t, {codes[i], name});
        posted.insert(std::upper_bound(posted.begin(), posted.end(), name), name);
        ASSERT_EQ(t->FieldByName("Nome")->AsString(), name) << "the cursor stands on the posted row";
        ASSERT_EQ(t->RecordCount(), int(posted.size()));
        switch (i % 5) {
        case 0: { // the record number of the posted row
            const int rank = int(std::lower_bound(posted.begin(), posted.end(), name) - posted.begin()) + 1;
            ASSERT_EQ(t->RecNo(), rank) << name;
            break;
        }
        case 1: { // a read by position, as a grid reads, without moving the cursor
            const int middle = int(posted.size() + 1) / 2;
            ASSERT_EQ(t->FieldValueAt(middle, t->FieldByName("Nome").Get()).AsString(), posted[std::size_t(middle - 1)]);
            ASSERT_EQ(t->FieldByName("Nome")->AsString(), name);
            break;
        }
        case 2: { // the next row in name order
            const auto next = std::upper_bound(posted.begin(), posted.end(), name);
            t->Next();
            ASSERT_EQ(t->Eof(), next == posted.end());
            if (next != posted.end()) {
                ASSERT_EQ(t->FieldByName("Nome")->AsString(), *next);
            }
            break;
        }
        case 3: { // an edit of the posted row moves it in the index
            t->Edit();
            t->FieldByName("Nome")->SetAsString(name + "x");
            t->Post();
            posted.erase(std::lower_bound(posted.begin(), posted.end(), name));
            posted.insert(std::upper_bound(posted.begin(), posted.end(), name + "x"), name + "x");
            ASSERT_EQ(t->FieldByName("Nome")->AsString(), name + "x");
            break;
        }
        default:
            break;
        }
    }
    std::string expected;
    for (const std::string& n : posted)
        expected += (expected.empty() ? "" : ",") + n;
    EXPECT_EQ(Column(*t, "Nome"), expected);
}
