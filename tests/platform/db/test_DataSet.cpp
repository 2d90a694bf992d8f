// Scenarios of the data-set base over the small vector data set: states, the
// edit cycle with its events in order, the error texts, bookmarks, field handles
// that outlive their fields, calculated fields, filters and reading rows by
// position without moving the cursor.
#include "ErrorText.h"
#include "VectorDataSet.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/StringField.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace db;
using testsupport::ErrorOf;

namespace {

// Clienti(Codice Integer, Nome String 10, Saldo Float, Attivo Boolean).
struct Clienti : testsupport::VectorDataSet {
    // Only field definitions are declared; opening makes default fields from them.
    Clienti()
    {
        SetName("Clienti");
        FieldDefs().Add("Codice", ftInteger);
        FieldDefs().Add("Nome", ftString, 10);
        FieldDefs().Add("Saldo", ftFloat);
        FieldDefs().Add("Attivo", ftBoolean);
    }
    // Each call runs a full append-and-post cycle, so every event of an insert and a post fires
    // once.
    void Add(int codice, const std::string& nome, double saldo = 0, bool attivo = true)
    {
        Append();
        FieldByName("Codice")->SetAsInteger(codice);
        FieldByName("Nome")->SetAsString(nome);
        FieldByName("Saldo")->SetAsFloat(saldo);
        FieldByName("Attivo")->SetAsBoolean(attivo);
        Post();
    }
    std::string Nome() { return FieldByName("Nome")->AsString(); }
    // The names in the order the cursor shows them.
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        // Leaves the cursor past the last row; callers that read fields afterwards move it first.
        for (First(); !Eof(); Next()) out.push_back(Nome());
        return out;
    }
};

// Writes every event of a data set, and what its observers hear, into one log.
// It unhooks itself when it goes, so a set that outlives it calls no dead log.
struct EventLog : TDataSetObserver {
    std::vector<std::string> lines;
    TDataSet& set;
    // The handlers this log assigned, so the destructor clears exactly those.
    std::vector<TDataSet::TDataSetNotifyEvent*> hooked;
    explicit EventLog(TDataSet& ds) : set(ds)
    {
        // The assignment replaces any handler already set on that event.
        const auto hook = [this](TDataSet::TDataSetNotifyEvent& event, const char* name) {
            event = [this, name](TDataSet&) { lines.push_back(name); };
            hooked.push_back(&event);
        };
        hook(ds.BeforeOpen, "BeforeOpen");
        hook(ds.AfterOpen, "AfterOpen");
        hook(ds.BeforeClose, "BeforeClose");
        hook(ds.AfterClose, "AfterClose");
        hook(ds.BeforeInsert, "BeforeInsert");
        hook(ds.AfterInsert, "AfterInsert");
        hook(ds.BeforeEdit, "BeforeEdit");
        hook(ds.AfterEdit, "AfterEdit");
        hook(ds.BeforePost, "BeforePost");
        hook(ds.AfterPost, "AfterPost");
        hook(ds.BeforeCancel, "BeforeCancel");
        hook(ds.AfterCancel, "AfterCancel");
        hook(ds.BeforeDelete, "BeforeDelete");
        hook(ds.AfterDelete, "AfterDelete");
        hook(ds.BeforeScroll, "BeforeScroll");
        hook(ds.AfterScroll, "AfterScroll");
        hook(ds.OnNewRecord, "OnNewRecord");
        ds.AddObserver(this);
    }
    ~EventLog() override
    {
        for (auto* event : hooked) *event = nullptr;
        set.RemoveObserver(this);
    }
    // The names are indexed by the enumerator's value, so their order has to follow TDataEvent.
    void DataSetEvent(TDataSet& ds, TDataEvent event, std::intptr_t) override
    {
        static const char* const names[] = {"field",  "record", "dataset",   "scroll",
                                            "layout", "update", "state",     "checkbrowse"};
        std::string line = std::string("[") + names[static_cast<int>(event)];
        // The state is printed as its number; the tests below show 0 inactive, 1 browse, 2 edit
        // and 3 insert.
        if (event == deUpdateState) line += " " + std::to_string(static_cast<int>(ds.State()));
        lines.push_back(line + "]");
    }
    // Returns the lines so far and empties the log, so each check sees only the last step's
    // events.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

} // namespace

TEST(DataSet, StatesOfAnEmptyAndAClosedSet)
{
    Clienti ds;
    EXPECT_EQ(ds.State(), dsInactive);
    // RecordCount reaches the closed-set error through GetRecordCount's CheckActive.
    EXPECT_EQ(ErrorOf([&] { ds.First(); }), "EDatabaseError: Clienti: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(ErrorOf([&] { ds.RecordCount(); }), "EDatabaseError: Clienti: Cannot perform this operation on a closed dataset");
    ds.Open();
    EXPECT_EQ(ds.State(), dsBrowse);
    // An open empty set is at both ends at once.
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_EQ(ds.RecNo(), -1);
    EXPECT_TRUE(ds.FieldByName("Nome")->IsNull());
    // The record of an open set has no place for another field.
    EXPECT_EQ(ErrorOf([&] { ds.FieldDefs()[0].CreateField(ds); }),
              "EDatabaseError: Clienti: Cannot perform this operation on an open dataset");
    // The refused CreateField added no field.
    EXPECT_EQ(ds.FieldCount(), 4);
    ds.Close();
    EXPECT_EQ(ds.State(), dsInactive);
}

TEST(DataSet, EventsComeInTheClassLibrarysOrder)
{
    Clienti ds;
    EventLog log(ds);
    ds.Open();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"BeforeOpen", "[state 1]", "AfterOpen"}));

    ds.Append();
    // Observer notices interleave with the handlers: the pending-edit check comes first, and the
    // state change falls between BeforeScroll and OnNewRecord.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"[checkbrowse]", "BeforeInsert", "BeforeScroll", "[state 3]",
                                                    "OnNewRecord", "[dataset]", "AfterInsert", "AfterScroll"}));
    ds.FieldByName("Nome")->SetAsString("Rossi");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"[field]"}));
    ds.Post();
    // The [update] notice comes before BeforePost, and the state returns to browse before
    // AfterPost.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"[update]", "[checkbrowse]", "BeforePost", "[state 1]",
                                                    "[dataset]", "AfterPost"}));

    ds.Edit();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"[checkbrowse]", "BeforeEdit", "[state 2]", "[record]", "AfterEdit"}));
    ds.Cancel();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"[checkbrowse]", "BeforeCancel", "[state 1]", "[dataset]",
                                                    "AfterCancel"}));

    ds.Add(2, "Bianchi");
    // Discards the events of Add, so the next check starts clean.
    log.Take();
    ds.First();
    // First reloads the buffers and sends [dataset]; Next moves one row and sends [scroll].
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"[checkbrowse]", "BeforeScroll", "[dataset]", "AfterScroll"}));
    ds.Next();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"[checkbrowse]", "BeforeScroll", "[scroll]", "AfterScroll"}));

    ds.Delete();
    // Delete scrolls too: BeforeScroll follows BeforeDelete, and AfterScroll comes last.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"[checkbrowse]", "BeforeDelete", "BeforeScroll", "[dataset]",
                                                    "AfterDelete", "AfterScroll"}));
    ds.Close();
    // Close sends no [checkbrowse] notice.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"BeforeClose", "[state 0]", "AfterClose"}));
}

TEST(DataSet, EditCycleErrorTexts)
{
    Clienti ds;
    ds.Open();
    // Every message carries the set's name as a prefix.
    EXPECT_EQ(ErrorOf([&] { ds.Delete(); }), "EDatabaseError: Clienti: Cannot perform this operation on an empty dataset");
    EXPECT_EQ(ErrorOf([&] { ds.Post(); }), "EDatabaseError: Clienti: Dataset not in edit or insert mode");
    ds.Add(1, "Rossi");
    // The text comes from VectorDataSet::SetFieldData, which refuses writes outside the edit
    // states.
    EXPECT_EQ(ErrorOf([&] { ds.FieldByName("Nome")->SetAsString("Verdi"); }),
              "EDatabaseError: Clienti: Dataset is not in edit mode.");
    EXPECT_EQ(ErrorOf([&] { ds.FieldByName("Manca"); }), "EDatabaseError: Clienti: Field 'Manca' not found");
    EXPECT_FALSE(ds.FindField("Manca"));
    // Each name in the semicolon list is checked, and the first missing one fails the call.
    EXPECT_EQ(ErrorOf([&] { ds.FieldValues("Nome;Manca"); }), "EDatabaseError: Clienti: Field 'Manca' not found");
    ds.FieldByName("Codice")->SetReadOnly(true);
    ds.Edit();
    EXPECT_EQ(ErrorOf([&] { ds.FieldByName("Codice")->SetAsInteger(5); }),
              "EDatabaseError: Clienti: Field Codice is read only");
    ds.Cancel();
    // Cancel keeps the value that Add posted.
    EXPECT_EQ(ds.FieldByName("Codice")->AsInteger(), 1);

    struct ReadOnly : Clienti {
        // Reporting the set as unmodifiable is enough for both Append and Edit to refuse.
        bool GetCanModify() override { return false; }
    } locked;
    locked.Open();
    EXPECT_EQ(ErrorOf([&] { locked.Append(); }), "EDatabaseError: Clienti: Cannot modify a read-only dataset");
    EXPECT_EQ(ErrorOf([&] { locked.Edit(); }), "EDatabaseError: Clienti: Cannot modify a read-only dataset");
    // The refused calls leave the set in browse.
    EXPECT_EQ(locked.State(), dsBrowse);
}

TEST(DataSet, PostCancelAndDeleteKeepTheRowsRight)
{
    Clienti ds;
    ds.Open();
    // Editing an empty set starts an insert.
    ds.Edit();
    EXPECT_EQ(ds.State(), dsInsert);
    ds.Cancel();
    EXPECT_TRUE(ds.IsEmpty());

    ds.Add(1, "Rossi");
    ds.Add(2, "Bianchi");
    ds.Add(3, "Verdi");
    EXPECT_EQ(ds.RecordCount(), 3);

    // Insert puts the new row before the current one; a cancel comes back to it.
    ds.First();
    ds.Next();
    // The cursor is on Bianchi (index 1), and InternalPost places the new row at that index,
    // before Bianchi.
    ds.Insert();
    EXPECT_EQ(ds.GetBookmark(), TBookmark()); // a row being inserted has no bookmark yet
    ds.Cancel();
    EXPECT_EQ(ds.Nome(), "Bianchi");
    ds.Insert();
    ds.FieldByName("Nome")->SetAsString("Neri");
    ds.Post();
    // After the post the cursor is on the new row.
    EXPECT_EQ(ds.Nome(), "Neri");
    EXPECT_EQ(ds.Names(), (std::vector<std::string>{"Rossi", "Neri", "Bianchi", "Verdi"}));

    // Deleting while inserting only drops the new row.
    ds.Append();
    // Delete in insert state drops only the unposted row.
    ds.Delete();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 4);

    // Moving with a modified edit posts it; an unmodified one is cancelled.
    ds.First();
    ds.Edit();
    ds.FieldByName("Saldo")->SetAsFloat(10);
    ds.Next();
    // Saldo was changed, so Next posts the edit.
    EXPECT_EQ(ds.State(), dsBrowse);
    ds.Edit();
    // Edit alone does not mark the record modified, so the next move cancels the edit.
    EXPECT_FALSE(ds.Modified());
    ds.Next();
    EXPECT_EQ(ds.State(), dsBrowse);
    ds.First();
    // The first row kept the posted 10.
    EXPECT_DOUBLE_EQ(ds.FieldByName("Saldo")->AsFloat(), 10.0);

    // The last row deleted leaves the cursor on the one before.
    ds.Last();
    ds.Delete();
    EXPECT_EQ(ds.Nome(), "Bianchi");
    EXPECT_EQ(ds.Names(), (std::vector<std::string>{"Rossi", "Neri", "Bianchi"}));

    // Required fields are not enforced by post (foreign customers have no province).
    ds.FieldByName("Nome")->SetRequired(true);
    ds.Append();
    EXPECT_NO_THROW(ds.Post());
}

TEST(DataSet, ErrorHandlersRetryAbortOrFail)
{
    // InternalPost throws while failures is above zero, and each throw uses one up.
    struct Flaky : Clienti {
        int failures = 0;
        void InternalPost() override
        {
            if (failures > 0) {
                --failures;
                DatabaseError("Disco pieno", this);
            }
            Clienti::InternalPost();
        }
    } ds;
    ds.Open();
    int calls = 0;
    TDataAction answer = daRetry;
    // The handler checks the message, which carries the set's name, and picks its action from
    // answer.
    ds.OnPostError = [&](TDataSet&, rtl::Exception& e, TDataAction& action) {
        ++calls;
        EXPECT_EQ(e.Message(), "Clienti: Disco pieno");
        action = answer;
    };
    ds.failures = 2;
    ds.Add(1, "Rossi");
    // Two failures give two handler calls; daRetry makes a third attempt, which succeeds.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ds.RecordCount(), 1);

    ds.failures = 1;
    answer = daAbort;
    ds.Append();
    // daAbort turns the error into an EAbort, and the row stays in insert state.
    EXPECT_THROW(ds.Post(), EAbort);
    EXPECT_EQ(ds.State(), dsInsert); // the row stays for the user to fix

    ds.failures = 1;
    answer = daFail;
    // daFail lets the original error through. failures is now 0, so the next post succeeds and the
    // set holds two rows.
    EXPECT_EQ(ErrorOf([&] { ds.Post(); }), "EDatabaseError: Clienti: Disco pieno");
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(DataSet, BookmarksComeBackAndRefuseDeletedRows)
{
    Clienti ds;
    ds.Open();
    ds.Add(1, "Rossi");
    ds.Add(2, "Bianchi");
    ds.Add(3, "Verdi");
    ds.First();
    ds.Next();
    // The bookmark holds the row id, so it still finds Bianchi after other rows move.
    const TBookmark bianchi = ds.GetBookmark();
    ASSERT_FALSE(bianchi.IsEmpty());
    ds.Last();
    ds.GotoBookmark(bianchi);
    EXPECT_EQ(ds.Nome(), "Bianchi");
    EXPECT_TRUE(ds.BookmarkValid(bianchi));

    ds.GotoBookmark(TBookmark()); // no bookmark: nothing happens
    EXPECT_EQ(ds.Nome(), "Bianchi");

    // Deletes Bianchi, so its id no longer exists.
    ds.Delete();
    ds.First();
    // BookmarkValid finds no row with that id.
    EXPECT_FALSE(ds.BookmarkValid(bianchi));
    EXPECT_EQ(ErrorOf([&] { ds.GotoBookmark(bianchi); }),
              "EDatabaseError: Clienti: Il record indicato dal segnalibro non esiste più: è stato cancellato o non è "
              "visibile");
    EXPECT_EQ(ds.Nome(), "Rossi");
    // A two-byte bookmark gives id -1 in IdOf and is refused the same way; only the start of the
    // message is compared.
    EXPECT_EQ(ErrorOf([&] { ds.GotoBookmark(TBookmark({1, 2})); }).substr(0, 49),
              "EDatabaseError: Clienti: Il record indicato dal s");

    // A row the filter hides is refused the same way; the cursor stays.
    const TBookmark verdi = (ds.Last(), ds.GetBookmark());
    ds.First();
    ds.OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("Nome")->AsString() != "Verdi"; };
    ds.SetFiltered(true);
    // Verdi still exists and the comma operator above took its bookmark, but InternalGotoBookmark
    // refuses a row the filter rejects.
    EXPECT_THROW(ds.GotoBookmark(verdi), rtl::EDatabaseError);
    EXPECT_EQ(ds.Nome(), "Rossi");
}

TEST(DataSet, FieldHandlesFailLoudlyOnceTheFieldsAreMadeAgain)
{
    Clienti ds;
    ds.Open();
    ds.Add(1, "Rossi");
    // TFieldRef knows whether the field it points at still exists.
    TFieldRef nome = ds.FieldByName("Nome");
    EXPECT_EQ(nome->AsString(), "Rossi");
    ds.Close(); // default fields go with the close
    EXPECT_FALSE(nome.Valid());
    EXPECT_EQ(ErrorOf([&] { nome->AsString(); }),
              "EDatabaseError: Il campo 'Nome' non esiste più: la struttura della tabella è stata ricaricata o chiusa");
    ds.Open(); // new field objects: the old handle stays stale
    EXPECT_THROW(nome->AsString(), rtl::EDatabaseError);
    EXPECT_TRUE(ds.FieldByName("Nome").Valid());

    // Fields made by code before the open stay across a close.
    Clienti persistent;
    // Creating a field for each definition before the open makes them code-made fields, so Open
    // makes none and Close destroys none.
    for (int i = 0; i < persistent.FieldDefs().Count(); ++i) persistent.FieldDefs()[i].CreateField(persistent);
    TFieldRef codice = persistent.FieldByName("Codice");
    persistent.Open();
    EXPECT_FALSE(persistent.DefaultFields());
    persistent.Close();
    EXPECT_TRUE(codice.Valid());
    // A default-constructed handle fails on use with its own message.
    EXPECT_EQ(ErrorOf([&] { TFieldRef().operator->(); }), "EDatabaseError: Nessun campo: il riferimento al campo è vuoto");
}

TEST(DataSet, CalculatedFieldsKeepWhatCodeWroteAndFollowTheirSources)
{
    Clienti ds;
    // The physical fields must exist before the open so the calculated ones can be added next to
    // them.
    for (int i = 0; i < ds.FieldDefs().Count(); ++i) ds.FieldDefs()[i].CreateField(ds);
    auto nota = std::make_unique<TStringField>(20);
    nota->SetFieldName("Nota");
    nota->SetFieldKind(fkCalculated);
    // Nota is calculated, but OnCalcFields never writes it, so it holds only what code stores in
    // it.
    ds.Fields().Add(std::move(nota));
    auto doppio = CreateFieldOfType(ftFloat, 0);
    doppio->SetFieldName("Doppio");
    doppio->SetFieldKind(fkCalculated);
    ds.Fields().Add(std::move(doppio));
    int calcRuns = 0;
    ds.OnCalcFields = [&](TDataSet& d) {
        ++calcRuns;
        EXPECT_EQ(d.State(), dsCalcFields);
        d.FieldByName("Doppio")->SetAsFloat(d.FieldByName("Saldo")->AsFloat() * 2);
    };
    ds.Open();
    // The two calculated fields give the record a calculated area.
    EXPECT_GT(ds.CalcFieldsSize(), 0);
    // FieldNo 0 sends Place to the calculated area.
    EXPECT_EQ(ds.FieldByName("Nota")->FieldNo(), 0);
    ds.Add(1, "Rossi", 5);
    ds.Add(2, "Bianchi", 7);

    ds.First();
    ds.Edit();
    ds.FieldByName("Nota")->SetAsString("scritta dal codice");
    ds.FieldByName("Saldo")->SetAsFloat(21); // recomputed at once while editing
    // Setting Saldo to 21 recomputes Doppio as 21 * 2 = 42 while the edit is still open.
    EXPECT_DOUBLE_EQ(ds.FieldByName("Doppio")->AsFloat(), 42.0);
    // Post stores the calculated area with the row, Nota included.
    ds.Post();
    ds.Next();
    // Bianchi's Nota was never written, so it is null; Doppio is 7 * 2 = 14.
    EXPECT_TRUE(ds.FieldByName("Nota")->IsNull());
    EXPECT_DOUBLE_EQ(ds.FieldByName("Doppio")->AsFloat(), 14.0);
    ds.First();
    // Reloading Rossi brings back the stored Nota, and Doppio is recomputed from Saldo 21.
    EXPECT_EQ(ds.FieldByName("Nota")->AsString(), "scritta dal codice");
    EXPECT_DOUBLE_EQ(ds.FieldByName("Doppio")->AsFloat(), 42.0);
    EXPECT_GT(calcRuns, 0);
}

TEST(DataSet, LookupFieldsShowTheLinkedRowsValue)
{
    struct Province : testsupport::VectorDataSet {
        Province()
        {
            FieldDefs().Add("Sigla", ftString, 2);
            FieldDefs().Add("Nome", ftString, 30);
        }
        // Scans record numbers 1 to RecordCount with FieldValueAt, so the province set's cursor
        // never moves; keyFields and resultFields must each name one field.
        Variant Lookup(const std::string& keyFields, const Variant& keyValues, const std::string& resultFields) override
        {
            for (int recNo = 1; recNo <= RecordCount(); ++recNo)
                if (FieldValueAt(recNo, Fields().FieldByName(keyFields)) == keyValues)
                    return FieldValueAt(recNo, Fields().FieldByName(resultFields));
            return Variant::Null();
        }
    } province;
    province.Open();
    // Two provinces, MI and TO.
    for (const auto& [sigla, nome] : {std::pair{"MI", "Milano"}, {"TO", "Torino"}}) {
        province.Append();
        province.FieldByName("Sigla")->SetAsString(sigla);
        province.FieldByName("Nome")->SetAsString(nome);
        province.Post();
    }

    Clienti ds;
    // The extra definition has to come before fields are created from the definitions.
    ds.FieldDefs().Add("Provincia", ftString, 2);
    for (int i = 0; i < ds.FieldDefs().Count(); ++i) ds.FieldDefs()[i].CreateField(ds);
    auto nome = std::make_unique<TStringField>(30);
    nome->SetFieldName("NomeProvincia");
    nome->SetFieldKind(fkLookup);
    nome->SetLookupDataSet(&province);
    // The customer's Provincia is matched against the province set's Sigla, and the field shows
    // that row's Nome.
    nome->SetKeyFields("Provincia");
    nome->SetLookupKeyFields("Sigla");
    nome->SetLookupResultField("Nome");
    ds.Fields().Add(std::move(nome));
    ds.Open();
    ds.Append();
    ds.FieldByName("Provincia")->SetAsString("TO");
    EXPECT_EQ(ds.FieldByName("NomeProvincia")->AsString(), "Torino"); // follows the key at once
    ds.Post();
    // Add sets no Provincia, so this row's key is null.
    ds.Add(2, "Bianchi");
    ds.First();
    EXPECT_EQ(ds.FieldByName("NomeProvincia")->AsString(), "Torino");
    ds.Next();
    EXPECT_TRUE(ds.FieldByName("NomeProvincia")->IsNull()); // no province: no name
}

TEST(DataSet, FiltersShowOnlyAcceptedRows)
{
    Clienti ds;
    ds.Open();
    ds.Add(1, "Rossi", 0, true);
    ds.Add(2, "Bianchi", 0, false);
    ds.Add(3, "Verdi", 0, true);

    // Filtered without a handler shows every row.
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 3);

    // The handler runs in dsFilter and reads the row copied into filterBuffer_.
    ds.OnFilterRecord = [](TDataSet& d, bool& accept) {
        EXPECT_EQ(d.State(), dsFilter);
        accept = d.FieldByName("Attivo")->AsBoolean();
    };
    // Filtered was already true; setting it again now that the handler is assigned moves to the
    // first accepted row.
    ds.SetFiltered(true);
    // Bianchi is inactive, so it is hidden.
    EXPECT_EQ(ds.Names(), (std::vector<std::string>{"Rossi", "Verdi"}));
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 3);

    // Changing the filter settles a pending edit first.
    ds.Last();
    // The cursor is on Verdi, which this edit marks inactive.
    ds.Edit();
    ds.FieldByName("Attivo")->SetAsBoolean(false);
    ds.SetFiltered(true);
    // The edit was posted, not dropped, so Verdi is now hidden.
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.Names(), (std::vector<std::string>{"Rossi"}));

    ds.SetFilterText("Attivo = True");
    EXPECT_EQ(ds.Filter(), "Attivo = True"); // stored only
}

TEST(DataSet, RowsReadByPositionLeaveTheCursorAlone)
{
    Clienti ds;
    ds.Open();
    ds.Add(1, "Rossi", 1.5);
    ds.Add(2, "Bianchi", 2.5);
    ds.Add(3, "Verdi", 3.5);
    ds.First();
    ds.Next();
    TField* saldo = ds.Fields().FieldByName("Saldo");
    // DisplayTextAt reads record 3 by number, without scrolling.
    EXPECT_EQ(ds.DisplayTextAt(3, ds.Fields().FieldByName("Nome")), "Verdi");
    EXPECT_EQ(ds.FieldValueAt(1, saldo), Variant(1.5));
    // There is no record 4, so the value is null.
    EXPECT_TRUE(ds.FieldValueAt(4, saldo).IsNull());
    // Record 0 gives an empty text.
    EXPECT_EQ(ds.DisplayTextAt(0, saldo), "");
    // The cursor stayed on Bianchi.
    EXPECT_EQ(ds.Nome(), "Bianchi");
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.State(), dsBrowse);

    // While a row is being edited, reads of other rows leave the edit alone.
    ds.Edit();
    saldo->SetAsFloat(9);
    // Record 2 shows its stored 2.5, not the 9 in the edit buffer.
    EXPECT_EQ(ds.DisplayTextAt(2, saldo), "2,5");
    // The edit buffer still holds 9.
    EXPECT_DOUBLE_EQ(saldo->AsFloat(), 9.0);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();
}

TEST(DataSet, ControlsHearOneChangeAfterBeingDisabled)
{
    Clienti ds;
    ds.Open();
    EventLog log(ds);
    // The two disables need two enables.
    ds.DisableControls();
    ds.DisableControls();
    ds.Add(1, "Rossi");
    ds.Add(2, "Bianchi");
    ds.EnableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    // Handlers still fire while controls are disabled; only observer notices are held back.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                                    "AfterScroll", "BeforePost", "AfterPost", "BeforeInsert",
                                                    "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                                    "BeforePost", "AfterPost"}));
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
    // The held notices come out as a single [dataset] once the second enable is made.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"[dataset]"}));
}
