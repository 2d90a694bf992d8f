// A table file read by a table that nothing watches row by row takes the
// values straight into the rows; one with a load event reads them through the
// fields. Both must leave the store the same bytes: every row's places and
// value blocks, statuses, older versions, the fields' modified flags and the
// highest auto-increment value; and both must refuse a value the field refuses
// with the same message.
#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"

#include "platform/db/BlobField.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace memtable;

namespace {

// Every field type the table files hold, with a float that has a range and a
// text that a check watches (these two go through the field either way).
void Define(TnuvMemTable& t, TnuvPerformance performance)
{
    t.SetPerformance(performance);
    t.FieldDefs().Add("Numero", db::ftAutoInc);
    t.FieldDefs().Add("Codice", db::ftString, 8);
    t.FieldDefs().Add("Descrizione", db::ftString, 200);
    t.FieldDefs().Add("Ivato", db::ftBoolean);
    t.FieldDefs().Add("Importo", db::ftFloat);
    t.FieldDefs().Add("Sconto", db::ftFloat);
    t.FieldDefs().Add("Quantita", db::ftInteger);
    t.FieldDefs().Add("Colli", db::ftSmallint);
    t.FieldDefs().Add("Pagina", db::ftWord);
    t.FieldDefs().Add("Data", db::ftDate);
    t.FieldDefs().Add("Ora", db::ftTime);
    t.FieldDefs().Add("Creato", db::ftDateTime);
    t.FieldDefs().Add("Prezzo", db::ftCurrency);
    t.FieldDefs().Add("Note", db::ftMemo);
    t.FieldDefs().Add("Controllato", db::ftString, 20);
    t.Open();
    static_cast<db::TFloatField&>(*t.FieldByName("Sconto")).SetMinValue(-100);
    static_cast<db::TFloatField&>(*t.FieldByName("Sconto")).SetMaxValue(100);
    t.FieldByName("Controllato")->OnValidate = [](db::TField&) {};
}

void Fill(TnuvMemTable& t)
{
    for (int i = 0; i < 300; ++i) {
        t.Append();
        // Every few rows a field stays null, a different one each time.
        auto set = [&](const char* name, auto&& write) {
            if ((i + std::string(name).size()) % 7 != 0)
                write(*t.FieldByName(name));
        };
        set("Codice", [&](db::TField& f) { f.SetAsString(i % 5 == 0 ? "" : "C" + std::to_string(i)); });
        set("Descrizione", [&](db::TField& f) { f.SetAsString(std::string(std::size_t(i % 230), char('a' + i % 26))); });
        set("Ivato", [&](db::TField& f) { f.SetAsBoolean(i % 2 == 0); });
        set("Importo", [&](db::TField& f) { f.SetAsFloat(i * 1.37 - 50); });
        set("Sconto", [&](db::TField& f) { f.SetAsFloat(i % 100 - 50.5); });
        set("Quantita", [&](db::TField& f) { f.SetAsInteger(i * 100003 - 7000000); });
        set("Colli", [&](db::TField& f) { f.SetAsInteger(i % 2 ? -i * 100 : i); });
        set("Pagina", [&](db::TField& f) { f.SetAsInteger(i * 200); });
        // Whole days either way of the epoch, the earliest and latest dates,
        // and parts of a day on either side of it.
        set("Data", [&](db::TField& f) {
            const double giorni[] = {45000, -45000, -693593, 2958465, 1, -1, 45000.75, -0.5, 1e-310, 3e6};
            f.SetAsDateTime(i % 11 == 0 ? 0 : i % 3 == 0 ? giorni[i % 10] : 45000 + i);
        });
        set("Ora", [&](db::TField& f) { f.SetAsDateTime(i % 13 == 0 ? 0 : (i % 24) / 24.0); });
        set("Creato", [&](db::TField& f) { f.SetAsDateTime(45000.25 + i); });
        set("Prezzo", [&](db::TField& f) { f.SetAsFloat(i * 0.01); });
        set("Note", [&](db::TField& f) {
            const std::string memo(std::size_t(i % 40), 'n');
            static_cast<db::TBlobField&>(f).SetAsBytes({memo.begin(), memo.end()});
        });
        set("Controllato", [&](db::TField& f) { f.SetAsString("ok " + std::to_string(i)); });
        t.Post();
    }
    // Older versions and statuses: edits, a deletion, one more row.
    t.SetEnableVersioning(true);
    t.First();
    for (int i = 0; i < 5; ++i) {
        t.Edit();
        t.FieldByName("Descrizione")->SetAsString("cambiata " + std::to_string(i));
        t.FieldByName("Importo")->Clear();
        t.Post();
        t.Next();
    }
    t.Delete();
    t.Append();
    t.FieldByName("Codice")->SetAsString("nuova");
    t.Post();
}

// The rows with their older versions, deleted ones too.
std::string Saved(TnuvMemTable& t)
{
    TnuvBinaryStreamFormat format;
    format.sfDeltas = {memtable::sfSaveDeltas};
    format.sfDontFilterDeltas = {memtable::sfSaveDontFilterDeltas};
    rtl::TMemoryStream stream;
    t.SaveToStreamViaFormat(stream, &format);
    return std::string(stream.Memory(), std::size_t(stream.Size()));
}

// The store as bytes: per row and older version its status and data (the
// value blocks in place of their handles), then the modified flags, the
// counters and the highest auto-increment value.
std::string StoreDump(TnuvMemTable& t)
{
    TnuvCommon& store = t.Common();
    std::ostringstream out;
    auto dumpRow = [&](const TnuvRecord* row) {
        out << int(row->UpdateStatus) << ':';
        for (int i = 0; i < store.FieldCount(); ++i) {
            const std::uint8_t* place = store.GetFieldPointer(row, i + 1);
            if (store.IsVarLength(i)) {
                out << int(place[0]) << '[';
                if (const TnuvValueBlock* block = VarSlotBlock(place))
                    out.write(reinterpret_cast<const char*>(ValueBlockBytes(block)), ValueBlockLength(block));
                out << ']';
            } else {
                out.write(reinterpret_cast<const char*>(place), store.FieldStorageSize(i) + 1);
            }
        }
        out << '\n';
    };
    for (const TnuvRecord* row : store.Records()) {
        if (!row)
            continue;
        for (const TnuvRecord* v = row; v; v = v->OlderVersion)
            dumpRow(v);
    }
    for (int i = 0; i < store.FieldCount(); ++i)
        out << store.GetModifiedFlag(i);
    out << ' ' << store.GetDeletedRecordsCount() << ' ' << store.GetAutoIncMax() << ' ' << t.RecordCount();
    return out.str();
}

// Where two dumps first differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    const auto at = std::size_t(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    if (at == a.size() && at == b.size())
        return "";
    return "at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
           ": \"" + a.substr(at > 40 ? at - 40 : 0, 80) + "\" vs \"" + b.substr(at > 40 ? at - 40 : 0, 80) + "\"";
}

struct Loaded {
    std::string Store, Error;
};

Loaded LoadedFrom(const std::string& bytes, TnuvPerformance performance, bool fieldByField)
{
    TnuvMemTable t;
    Define(t, performance);
    t.SetEnableVersioning(true);
    if (fieldByField)
        t.OnLoadField = [](TnuvCustomMemTable&, int, db::TField&) {};
    Loaded l;
    try {
        TnuvBinaryStreamFormat format;
        format.sfDef = {memtable::sfSaveDef};
        rtl::TStringStream stream(bytes);
        t.LoadFromStreamViaFormat(stream, &format);
    } catch (const rtl::Exception& e) {
        l.Error = e.Message();
    }
    l.Store = StoreDump(t);
    return l;
}

} // namespace

TEST(TableFileLoadPaths, StraightIntoTheRowsAndThroughTheFieldsGiveTheSameStore)
{
    for (TnuvPerformance performance :
         {TnuvPerformance::mtpfFast, TnuvPerformance::mtpfBalanced, TnuvPerformance::mtpfSmall}) {
        TnuvMemTable source;
        Define(source, performance);
        Fill(source);
        const std::string bytes = Saved(source);

        const Loaded straight = LoadedFrom(bytes, performance, false);
        const Loaded throughFields = LoadedFrom(bytes, performance, true);
        EXPECT_EQ(straight.Error, "") << int(performance);
        EXPECT_EQ(FirstDifference(straight.Store, throughFields.Store), "") << int(performance);
        EXPECT_NE(straight.Store.find("cambiata 4"), std::string::npos);
    }
}

TEST(TableFileLoadPaths, AValueTheFieldRefusesStopsBothLoadsAlike)
{
    // A file whose "Colli" holds 40000, beyond a small integer, and one whose
    // "Pagina" holds -1, below a word.
    for (const char* field : {"Colli", "Pagina"}) {
        TnuvMemTable wide;
        wide.FieldDefs().Add("Numero", db::ftAutoInc);
        wide.FieldDefs().Add(field, db::ftInteger);
        wide.Open();
        for (int value : {7, std::string(field) == "Colli" ? 40000 : -1}) {
            wide.Append();
            wide.FieldByName(field)->SetAsInteger(value);
            wide.Post();
        }
        const std::string bytes = Saved(wide);
        auto load = [&](bool fieldByField) {
            TnuvMemTable t;
            t.FieldDefs().Add("Numero", db::ftAutoInc);
            t.FieldDefs().Add(field, std::string(field) == "Colli" ? db::ftSmallint : db::ftWord);
            t.Open();
            if (fieldByField)
                t.OnLoadField = [](TnuvCustomMemTable&, int, db::TField&) {};
            TnuvBinaryStreamFormat format;
            format.sfDef = {memtable::sfSaveDef};
            rtl::TStringStream stream(bytes);
            try {
                t.LoadFromStreamViaFormat(stream, &format);
            } catch (const rtl::Exception& e) {
                return e.Message() + " / " + std::to_string(t.RecordCount());
            }
            return std::string("no error");
        };
        const std::string straight = load(false);
        EXPECT_NE(straight.find("is not a valid value for field"), std::string::npos) << straight;
        EXPECT_EQ(straight, load(true));
    }
}
