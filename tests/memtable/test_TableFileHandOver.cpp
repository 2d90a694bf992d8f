// Table-file loads that read the rows once, into a scratch table, and hand them
// over to the table: a file damaged half way through its rows leaves the table
// as it was; older versions, statuses, the highest auto-increment value and the
// rows' identifiers come over with the rows, into an emptied table or after its
// own rows; a table laid out otherwise reads the rows itself.
#include "memtable/TnuvCommon.h"
#include "memtable/TnuvMemTable.h"
#include "memtable/TnuvRecord.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"

#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace memtable;

namespace {

void Define(TnuvMemTable& t, int attachSlots = 1)
{
    t.FieldDefs().Add("Numero", db::ftAutoInc);
    t.FieldDefs().Add("Nome", db::ftString, 40);
    t.FieldDefs().Add("Importo", db::ftFloat);
    t.SetAttachMaxCount(attachSlots);
    t.Open();
}

void Fill(TnuvMemTable& t, int rows, const std::string& prefix)
{
    for (int i = 0; i < rows; ++i) {
        t.Append();
        t.FieldByName("Nome")->SetAsString(prefix + std::to_string(i));
        t.FieldByName("Importo")->SetAsFloat(i * 1.5);
        t.Post();
    }
}

std::string Saved(TnuvMemTable& t)
{
    TnuvBinaryStreamFormat format;
    rtl::TMemoryStream stream;
    t.SaveToStreamViaFormat(stream, &format);
    return std::string(stream.Memory(), std::size_t(stream.Size()));
}

void Load(TnuvMemTable& t, const std::string& bytes)
{
    TnuvBinaryStreamFormat format;
    rtl::TStringStream stream(bytes);
    t.LoadFromStreamViaFormat(stream, &format);
}

} // namespace

TEST(TableFileHandOver, FileDamagedHalfWayThroughTheRowsLeavesTheTable)
{
    TnuvMemTable source;
    Define(source);
    Fill(source, 200, "nuovo ");
    const std::string good = Saved(source);

    TnuvMemTable t;
    Define(t);
    Fill(t, 3, "vecchio ");
    const std::string before = Saved(t);
    for (std::size_t cut : {good.size() / 2, good.size() - 2}) {
        EXPECT_THROW(Load(t, good.substr(0, cut)), rtl::EReadError) << cut;
        EXPECT_EQ(t.RecordCount(), 3) << cut;
        EXPECT_EQ(Saved(t), before) << cut;
    }
    Load(t, good);
    EXPECT_EQ(t.RecordCount(), 200);
    EXPECT_EQ(Saved(t), good);
}

// What a load gives when the rows come over (into a new table, or into one
// emptied of the rows it held), and when the table reads them itself because
// something listens to each row.
// The rows' identifiers slot by slot, which bookmarks and the places noted
// for a change in place name them by.
struct Loaded {
    std::string Bytes;
    int Deleted, Versions, NextNumber;
    std::vector<std::pair<std::int32_t, std::int32_t>> Ids;
    bool operator==(const Loaded&) const = default;
};

Loaded LoadedFrom(const std::string& bytes, int attachSlots, bool rowByRow, bool emptied = false)
{
    TnuvMemTable t;
    Define(t, attachSlots);
    if (emptied) {
        Fill(t, 7, "prima ");
        t.EmptyTable();
    }
    t.SetEnableVersioning(true);
    if (rowByRow)
        t.OnLoadRecord = [](TnuvCustomMemTable&, bool&) {};
    Load(t, bytes);
    Loaded l{Saved(t), t.DeletedRecordsCount(), 0, 0, {}};
    for (const TnuvRecord* row : t.Common().Records())
        l.Ids.emplace_back(row ? row->RecordID : -2, row ? row->UniqueRecordID : -2);
    t.First();
    l.Versions = t.GetVersionCount();
    Fill(t, 1, "dopo ");
    l.NextNumber = t.FieldByName("Numero")->AsInteger();
    return l;
}

TEST(TableFileHandOver, VersionsStatusesAndAutoIncrementComeOver)
{
    for (int attachSlots : {1, 3}) {
        TnuvMemTable source;
        Define(source, attachSlots);
        Fill(source, 5, "riga ");
        source.SetEnableVersioning(true);
        source.First();
        source.Edit();
        source.FieldByName("Nome")->SetAsString("cambiata");
        source.Post();
        source.Last();
        source.Delete();
        const std::string bytes = Saved(source);

        const Loaded over = LoadedFrom(bytes, attachSlots, false);
        EXPECT_EQ(over.Bytes, bytes) << attachSlots;
        EXPECT_EQ(over, LoadedFrom(bytes, attachSlots, true)) << attachSlots;
        EXPECT_EQ(over, LoadedFrom(bytes, attachSlots, false, true)) << attachSlots;
    }
}

TEST(TableFileHandOver, TextsKeptAtTheirLengthSaveAndLoadTheSameBytesAsFixedOnes)
{
    TnuvMemTable fixed, compact;
    compact.SetPerformance(TnuvPerformance::mtpfSmall);
    for (TnuvMemTable* t : {&fixed, &compact}) {
        Define(*t);
        Fill(*t, 100, "riga ");
        // Edits that grow a text to its full width, shrink one, empty one and clear one.
        for (auto [row, text] : {std::pair{3, std::string(40, 'x')}, std::pair{7, std::string("y")},
                                 std::pair{9, std::string()}}) {
            t->SetRecNo(row);
            t->Edit();
            t->FieldByName("Nome")->SetAsString(text);
            t->Post();
        }
        t->SetRecNo(11);
        t->Edit();
        t->FieldByName("Nome")->Clear();
        t->Post();
    }
    const std::string bytes = Saved(fixed);
    EXPECT_EQ(Saved(compact), bytes);

    TnuvMemTable loaded;
    loaded.SetPerformance(TnuvPerformance::mtpfSmall);
    Define(loaded);
    Load(loaded, bytes);
    EXPECT_EQ(Saved(loaded), bytes);
    loaded.SetRecNo(3);
    EXPECT_EQ(loaded.FieldByName("Nome")->AsString(), std::string(40, 'x'));
    loaded.SetRecNo(11);
    EXPECT_TRUE(loaded.FieldByName("Nome")->IsNull());
}

// A text read straight into the row lands in its place, in a value block or in
// a packed block as the store keeps it: each store reads back the texts and
// saves the same bytes.
TEST(TableFileHandOver, TextsReadIntoEveryKindOfStoreReadBackAsSaved)
{
    const std::string texts[] = {"", std::string(40, 'x'), "\xC3\xA0 \xC3\xA8 \xC3\xAC", "riga"};
    TnuvMemTable source;
    Define(source);
    for (const std::string& text : texts) {
        source.Append();
        source.FieldByName("Nome")->SetAsString(text);
        source.Post();
    }
    source.Append();
    source.Post(); // a null text
    const std::string bytes = Saved(source);
    for (TnuvPerformance store : {TnuvPerformance::mtpfFast, TnuvPerformance::mtpfBalanced, TnuvPerformance::mtpfSmall}) {
        SCOPED_TRACE(int(store));
        TnuvMemTable loaded;
        loaded.SetPerformance(store);
        Define(loaded);
        Load(loaded, bytes);
        int row = 0;
        for (loaded.First(); !loaded.Eof(); loaded.Next(), ++row) {
            if (row < 4)
                EXPECT_EQ(loaded.FieldByName("Nome")->AsString(), texts[row]);
            else
                EXPECT_TRUE(loaded.FieldByName("Nome")->IsNull());
        }
        EXPECT_EQ(row, 5);
        EXPECT_EQ(Saved(loaded), bytes);
    }
}

// Values read straight into the rows still meet the checks of a table that
// keeps its own fields: a check on a field sees every value read; a range on
// an amount, where the table reads its rows itself, refuses a file holding an
// amount beyond it.
TEST(TableFileHandOver, FieldChecksSeeTheValuesRead)
{
    TnuvMemTable source;
    Define(source);
    Fill(source, 3, "riga ");
    source.Append();
    source.FieldByName("Nome")->SetAsString("senza importo");
    source.Post();
    const std::string bytes = Saved(source);
    const auto loadKeepingFields = [&](TnuvMemTable& t) {
        TnuvBinaryStreamFormat format;
        format.sfDef = {sfSaveDef};
        rtl::TStringStream stream(bytes);
        t.LoadFromStreamViaFormat(stream, &format);
    };

    TnuvMemTable checked;
    Define(checked);
    std::vector<std::string> seen;
    checked.FieldByName("Importo")->OnValidate = [&](db::TField& f) {
        double value = 0;
        seen.push_back(f.GetData(&value) ? std::to_string(value) : "<null>");
    };
    loadKeepingFields(checked);
    EXPECT_EQ(checked.RecordCount(), 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"0.000000", "1.500000", "3.000000", "<null>"}));

    // A table listening to its rows reads them itself, through its own fields.
    TnuvMemTable ranged;
    Define(ranged);
    Fill(ranged, 1, "prima ");
    ranged.OnLoadRecord = [](TnuvCustomMemTable&, bool& accept) { accept = true; };
    static_cast<db::TFloatField&>(*ranged.FieldByName("Importo")).SetMaxValue(2);
    EXPECT_THROW(loadKeepingFields(ranged), rtl::Exception);
}

// A load without definitions keeps the table's rows: the rows read come after
// them, under the identifiers after theirs, as when the table reads them itself.
TEST(TableFileHandOver, RowsReadAfterTheTablesOwnTakeTheIdentifiersAfterTheirs)
{
    TnuvMemTable source;
    Define(source);
    Fill(source, 5, "nuovo ");
    const std::string bytes = Saved(source);
    std::vector<std::pair<std::int32_t, std::int32_t>> ids[2];
    std::string saved[2];
    for (const bool rowByRow : {false, true}) {
        TnuvMemTable t;
        Define(t);
        Fill(t, 3, "vecchio ");
        if (rowByRow)
            t.OnLoadRecord = [](TnuvCustomMemTable&, bool&) {};
        TnuvBinaryStreamFormat format;
        format.sfDef = {};
        rtl::TStringStream stream(bytes);
        t.LoadFromStreamViaFormat(stream, &format);
        EXPECT_EQ(t.RecordCount(), 8) << rowByRow;
        for (const TnuvRecord* row : t.Common().Records())
            ids[rowByRow].emplace_back(row ? row->RecordID : -2, row ? row->UniqueRecordID : -2);
        saved[rowByRow] = Saved(t);
    }
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(saved[0], saved[1]);
    ASSERT_EQ(ids[0].size(), 8u);
    EXPECT_EQ(ids[0][7], std::make_pair(7, 7));
}
