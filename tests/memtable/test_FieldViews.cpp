// Reading texts through a view of the stored bytes: the view reads what the
// string read gives in every row layout and state, shows ASCII in place without
// a copy, and falls back to a built text where the bytes are not the text
// (Windows-1252 letters, values a handler unpacks, a value being validated,
// rows other tables may share).
#include "tests/memtable/MemTableFixture.h"

#include "platform/db/Field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace memtable;
using namespace memtable::testing;

namespace {

// A 20-character text field beside a code, in the given layout.
std::unique_ptr<TnuvMemTable> Testi(TnuvPerformance layout)
{
    auto t = std::make_unique<TnuvMemTable>();
    t->SetPerformance(layout);
    t->FieldDefs().Add("Codice", db::ftInteger);
    t->FieldDefs().Add("Testo", db::ftString, 20);
    t->Open();
    return t;
}

void AppendTesto(TnuvMemTable& t, int code, const char* text)
{
    t.Append();
    t.FieldByName("Codice")->SetAsInteger(code);
    if (text)
        t.FieldByName("Testo")->SetAsString(text);
    t.Post();
}

} // namespace

TEST(FieldViews, ReadWhatTheStringReadGivesInEveryLayout)
{
    struct Case {
        const char* Text; // null: the field stays null
        bool InPlace;     // read without filling the scratch text
    };
    const Case cases[] = {
        {"Rossi S.r.l.", true},
        {"", true},
        {nullptr, true},
        {"12345678901234567890", true}, // the field's full width
        {"Società", false},             // a letter outside ASCII is converted
        {"àbcdefgh", false},            // ... at the first byte,
        {"abcdefgè", false},            // the last byte of the first eight,
        {"abcdefghé", false},           // the first byte after them
        {"abcdefghijklmnopqrsù", false}, // and the last byte of the field
    };
    for (TnuvPerformance layout : {TnuvPerformance::mtpfFast, TnuvPerformance::mtpfBalanced, TnuvPerformance::mtpfSmall}) {
        auto t = Testi(layout);
        for (int i = 0; i < int(std::size(cases)); ++i)
            AppendTesto(*t, i, cases[i].Text);
        db::TField* testo = t->FieldByName("Testo").Get();
        int i = 0;
        for (t->First(); !t->Eof(); t->Next(), ++i) {
            SCOPED_TRACE(std::string("layout ") + std::to_string(int(layout)) + ", row " + std::to_string(i));
            std::string scratch;
            const std::string_view view = testo->AsStringView(scratch);
            EXPECT_EQ(view, cases[i].Text ? cases[i].Text : "");
            EXPECT_EQ(view, testo->AsString());
            EXPECT_EQ(scratch.empty(), cases[i].InPlace);
        }
        EXPECT_EQ(i, int(std::size(cases)));
    }
}

TEST(FieldViews, FollowTheRecordBeingEditedAndCancelled)
{
    for (TnuvPerformance layout : {TnuvPerformance::mtpfFast, TnuvPerformance::mtpfSmall}) {
        auto t = Testi(layout);
        AppendTesto(*t, 1, "Primo");
        AppendTesto(*t, 2, "Secondo");
        db::TField* testo = t->FieldByName("Testo").Get();
        std::string scratch;
        t->First();
        t->Edit();
        EXPECT_EQ(testo->AsStringView(scratch), "Primo");
        testo->SetAsString("Cambiato");
        EXPECT_EQ(testo->AsStringView(scratch), "Cambiato");
        t->Cancel();
        EXPECT_EQ(testo->AsStringView(scratch), "Primo");
        t->Edit();
        testo->Clear();
        EXPECT_EQ(testo->AsStringView(scratch), "");
        t->Post();
        t->Next();
        EXPECT_EQ(testo->AsStringView(scratch), "Secondo");
        t->Prior();
        EXPECT_EQ(testo->AsStringView(scratch), "");
        EXPECT_TRUE(testo->IsNull());
    }
}

TEST(FieldViews, ReadCalculatedTextsAndValuesAHandlerUnpacks)
{
    TnuvMemTable t;
    t.SetPerformance(TnuvPerformance::mtpfSmall);
    t.FieldDefs().Add("Codice", db::ftInteger);
    t.FieldDefs().Add("Testo", db::ftString, 20);
    t.CreateTable();
    auto calc = db::CreateFieldOfType(db::ftString, 20);
    calc->SetFieldName("Etichetta");
    calc->SetFieldKind(db::fkCalculated);
    t.Fields().Add(std::move(calc));
    t.OnCalcFields = [](db::TDataSet& ds) {
        ds.FieldByName("Etichetta")->SetAsString("n. " + ds.FieldByName("Codice")->AsString());
    };
    // The table keeps its texts reversed: only the handler gives the text back.
    auto reversed = [](TnuvTableCore&, int, const std::uint8_t* bytes, int& size) {
        std::vector<std::uint8_t> out(bytes, bytes + size);
        std::reverse(out.begin(), out.end());
        return out;
    };
    t.OnCompressField = reversed;
    t.OnDecompressField = reversed;
    t.Open();
    AppendTesto(t, 7, "Bianchi");
    t.First();
    std::string scratch;
    EXPECT_EQ(t.FieldByName("Testo")->AsStringView(scratch), "Bianchi");
    EXPECT_EQ(t.FieldByName("Etichetta")->AsStringView(scratch), "n. 7");
}

TEST(FieldViews, ReadTheValueBeingValidated)
{
    auto t = Testi(TnuvPerformance::mtpfSmall);
    AppendTesto(*t, 1, "Vecchio");
    db::TField* testo = t->FieldByName("Testo").Get();
    std::string seen;
    testo->OnValidate = [&](db::TField& f) {
        std::string scratch;
        seen = std::string(f.AsStringView(scratch));
    };
    t->First();
    t->Edit();
    testo->SetAsString("Nuovo");
    EXPECT_EQ(seen, "Nuovo");
    t->Post();
}

TEST(FieldViews, CopyWhereOtherTablesMayShareTheRows)
{
    auto owner = Clienti({{1, "Verdi"}}, 2);
    TnuvMemTable other;
    other.SetAttachedTo(owner.get());
    other.Open();
    for (TnuvMemTable* t : {owner.get(), &other}) {
        t->First();
        std::string scratch;
        EXPECT_EQ(t->FieldByName("Nome")->AsStringView(scratch), "Verdi");
        EXPECT_EQ(scratch, "Verdi");
    }
}
