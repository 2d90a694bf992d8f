// Rows holding values in few of many fields: the store keeps them without
// room for the empty ones, and an edit that fills or empties fields, a copy
// kept for a transaction, a roll-back and a save give what a table that kept
// every field's room gives: the same values, index order and saved bytes.
#include "memtable/TnuvMemTable.h"
#include "memtable/TnuvRecord.h"
#include "memtable/TnuvValuePool.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace memtable;

namespace {

constexpr int Amounts = 10;

// A code, a name, a flag and ten amounts; only the code and the name set.
// With a long note set in every row, a row's empty places are too small a
// part of it to be left out: the same rows laid out whole.
std::unique_ptr<TnuvMemTable> Sparse(int rows, bool note = false)
{
    auto t = std::make_unique<TnuvMemTable>();
    t->FieldDefs().Add("Codice", db::ftInteger);
    t->FieldDefs().Add("Nome", db::ftString, 30);
    t->FieldDefs().Add("Pagato", db::ftBoolean);
    for (int i = 0; i < Amounts; ++i)
        t->FieldDefs().Add("Importo" + std::to_string(i), db::ftFloat);
    if (note)
        t->FieldDefs().Add("Nota", db::ftString, 300);
    t->Open();
    t->AddIndex("PerImporto", "Importo3;Codice", {});
    for (int i = 0; i < rows; ++i) {
        t->Append();
        t->FieldByName("Codice")->SetAsInteger(i);
        t->FieldByName("Nome")->SetAsString("Cliente " + std::to_string(i));
        if (note)
            t->FieldByName("Nota")->SetAsString("nota");
        t->Post();
    }
    return t;
}

int PackedRows(TnuvMemTable& t)
{
    int n = 0;
    for (const TnuvRecord* row : t.Common().Records())
        n += row && (row->Flags & RecordPlacesElsewhere) ? 1 : 0;
    return n;
}

std::string Saved(TnuvMemTable& t)
{
    TnuvBinaryStreamFormat format;
    rtl::TMemoryStream stream;
    t.SaveToStreamViaFormat(stream, &format);
    return std::string(stream.Memory(), std::size_t(stream.Size()));
}

std::unique_ptr<TnuvMemTable> Loaded(const std::string& bytes)
{
    auto t = std::make_unique<TnuvMemTable>();
    TnuvBinaryStreamFormat format;
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), std::int64_t(bytes.size()));
    stream.SetPosition(0);
    t->LoadFromStreamViaFormat(stream, &format); // with the index the file names
    return t;
}

// Every value of every row, in row order and in the order on an amount.
std::string Contents(TnuvMemTable& t)
{
    std::string s;
    for (const char* index : {"", "PerImporto"}) {
        t.SetIndexName(index);
        for (t.First(); !t.Eof(); t.Next()) {
            for (int i = 0; i < t.Fields().Count(); ++i)
                if (t.Fields()[i]->FieldName() != "Nota")
                    s += (t.Fields()[i]->IsNull() ? "<null>" : t.Fields()[i]->AsString()) + '|';
            s += '\n';
        }
        s += "--\n";
    }
    t.SetIndexName("");
    return s;
}

void EditRow(TnuvMemTable& t, int code, const std::function<void()>& edit)
{
    t.SetIndexName("");
    t.First();
    ASSERT_TRUE(t.Locate("Codice", db::Variant(code), {}));
    t.Edit();
    edit();
    t.Post();
}

} // namespace

TEST(SparseRows, FieldsFilledAndEmptiedByEditsReadAndSaveAsInAWholeLoad)
{
    auto t = Sparse(40);
    auto whole = Sparse(40, true);
    const std::string before = Saved(*t);
    // Rows made by posts and rows made by a load are both kept packed.
    EXPECT_EQ(PackedRows(*t), 40);
    EXPECT_EQ(PackedRows(*whole), 0);
    auto loaded = Loaded(before);
    EXPECT_EQ(PackedRows(*loaded), 40);
    EXPECT_EQ(Contents(*loaded), Contents(*t));
    EXPECT_EQ(Contents(*whole), Contents(*t));

    for (TnuvMemTable* table : {t.get(), loaded.get(), whole.get()}) {
        TnuvMemTable& u = *table;
        // A flag fits the room the row has; the amounts outgrow it.
        EditRow(u, 3, [&] { u.FieldByName("Pagato")->SetAsBoolean(true); });
        EditRow(u, 5, [&] {
            for (int i = 0; i < Amounts; ++i)
                u.FieldByName("Importo" + std::to_string(i))->SetAsFloat(100.0 - i);
        });
        EditRow(u, 7, [&] { u.FieldByName("Importo3")->SetAsFloat(-2.5); });
        // Emptied again, and emptied where the row held the value from the start.
        EditRow(u, 5, [&] { u.FieldByName("Importo2")->Clear(); });
        EditRow(u, 3, [&] { u.FieldByName("Nome")->Clear(); });
        EditRow(u, 7, [&] { u.FieldByName("Importo3")->SetAsFloat(1e6); });
    }
    EXPECT_EQ(Contents(*loaded), Contents(*t));
    EXPECT_EQ(Contents(*whole), Contents(*t));
    const std::string after = Saved(*t);
    EXPECT_EQ(Saved(*loaded), after);
    auto reloaded = Loaded(after);
    EXPECT_EQ(Contents(*reloaded), Contents(*t));
    EXPECT_EQ(Saved(*reloaded), after);
    t->SetIndexName("");
    ASSERT_TRUE(t->Locate("Codice", db::Variant(5), {}));
    EXPECT_EQ(t->FieldByName("Importo9")->AsFloat(), 91.0);
    EXPECT_TRUE(t->FieldByName("Importo2")->IsNull());
    t->SetIndexName("PerImporto");
    t->Last();
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 7); // the highest amount sorts last
}

TEST(SparseRows, ATransactionRolledBackGivesTheRowsBackAsTheyWere)
{
    auto t = Sparse(10);
    ASSERT_EQ(PackedRows(*t), 10);
    const std::string before = Contents(*t);
    t->SetEnableVersioning(true);
    t->SetVersioningMode(TnuvVersioningMode::mtvmAllSinceCheckPoint);
    t->StartTransaction();
    EditRow(*t, 4, [&] {
        for (int i = 0; i < Amounts; ++i)
            t->FieldByName("Importo" + std::to_string(i))->SetAsFloat(i);
    });
    EditRow(*t, 6, [&] { t->FieldByName("Pagato")->SetAsBoolean(true); });
    EXPECT_NE(Contents(*t), before);
    t->Rollback();
    EXPECT_EQ(Contents(*t), before);
}

TEST(SparseRows, ALoadOfRowsPackedAndWholeInTurnGivesTheirValuesAndFreesThemOnAFault)
{
    // Sparse rows, a run of rows holding every amount, sparse rows again.
    auto t = Sparse(30);
    for (int code = 10; code < 20; ++code)
        EditRow(*t, code, [&] {
            for (int i = 0; i < Amounts; ++i)
                t->FieldByName("Importo" + std::to_string(i))->SetAsFloat(code + i / 10.0);
        });
    const std::string bytes = Saved(*t);
    auto loaded = Loaded(bytes);
    EXPECT_EQ(PackedRows(*loaded), 20);
    EXPECT_EQ(Contents(*loaded), Contents(*t));
    EXPECT_EQ(Saved(*loaded), bytes);

    // A file cut among the rows, packed ones or whole ones: the load fails
    // and the rows read so far go back.
    const std::size_t inUse = valuepool::BytesInUse();
    for (const std::size_t cut : {bytes.size() * 4 / 10, bytes.size() * 6 / 10, bytes.size() * 8 / 10}) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(Loaded(bytes.substr(0, cut)), rtl::Exception);
        EXPECT_EQ(valuepool::BytesInUse(), inUse);
    }
}

// A field written straight into a stored row (a filter's handler writing
// fields, the table in no edit): where the row holds no place for the field
// it makes one, and the row reads and saves as one laid out whole.
TEST(SparseRows, AFieldWrittenStraightIntoARowHoldingNoPlaceForItIsKept)
{
    auto t = Sparse(12);
    auto whole = Sparse(12, true);
    ASSERT_EQ(PackedRows(*t), 12);
    for (TnuvMemTable* table : {t.get(), whole.get()}) {
        TnuvMemTable& u = *table;
        u.OnFilterRecord = [&u](db::TDataSet&, bool& accept) {
            const int code = u.FieldByName("Codice")->AsInteger();
            accept = code % 3 == 0;
            if (accept) {
                u.FieldByName("Importo6")->SetAsFloat(code * 2.5);
                u.FieldByName("Pagato")->Clear();
            }
        };
        u.SetFiltered(true);
        int shown = 0;
        for (u.First(); !u.Eof(); u.Next())
            ++shown;
        EXPECT_EQ(shown, 4);
        u.SetFiltered(false);
        u.OnFilterRecord = nullptr;
    }
    EXPECT_EQ(Contents(*t), Contents(*whole));
    t->SetIndexName("");
    ASSERT_TRUE(t->Locate("Codice", db::Variant(9), {}));
    EXPECT_EQ(t->FieldByName("Importo6")->AsFloat(), 22.5);
    EXPECT_EQ(Contents(*Loaded(Saved(*t))), Contents(*t));
}
