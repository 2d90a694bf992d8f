// Copying structure and rows between a memory table and other data sets.
#include "memtable/TnuvCopy.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvCustomMemTable.h"

#include "platform/db/BCDField.h"
#include "platform/db/BlobField.h"
#include "platform/db/BooleanField.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/NumericFields.h"
#include "platform/db/StringField.h"
#include "platform/rtl/Exceptions.h"

#include <typeinfo>
#include <vector>

namespace memtable {

namespace {

// One copy route: the destination field, its index among the destination's fields (the index
// OnLoadField receives), and the source field of the same name.
struct FieldPair {
    int destinationIndex;
    db::TField* source;
    db::TField* destination;
};

// Destination fields paired with the source fields of the same name.
std::vector<FieldPair> MapFields(db::TDataSet& source, db::TDataSet& destination, bool skipAutoInc)
{
    std::vector<FieldPair> pairs;
    for (int i = 0; i < destination.Fields().Count(); ++i) {
        db::TField* d = destination.Fields()[i];
        const db::TFieldKind kind = d->FieldKind();
        // Lookup fields and types the table cannot store are never written.
        if (kind == db::fkLookup || !TnuvCommon::IsSupportedType(d->DataType()))
            continue;
        // Only data, calculated and internal-calc fields take values; other kinds are left out.
        if (kind != db::fkData && kind != db::fkCalculated && kind != db::fkInternalCalc)
            continue;
        if (skipAutoInc && d->DataType() == db::ftAutoInc)
            continue;
        // A destination field with no source field of the same name gets no pair and keeps
        // whatever value the append or edit gave it.
        if (db::TField* s = source.FindField(d->FieldName()).Get())
            pairs.push_back({i, s, d});
    }
    return pairs;
}

void CopyValue(const db::TField& source, db::TField& destination, bool sameClassAsValue)
{
    // A null source clears the destination, whichever copy mode is in use.
    if (source.IsNull()) {
        destination.Clear();
    } else if (sameClassAsValue && typeid(source) == typeid(destination)) {
        if (source.IsBlob()) {
            static_cast<db::TBlobField&>(destination).SetAsBytes(static_cast<const db::TBlobField&>(source).AsBytes());
        } else {
            // The buffer is zero-filled and one byte longer than DataSize, so a text value read by
            // GetData still ends with a zero.
            std::vector<std::uint8_t> native(std::size_t(source.DataSize()) + 1, 0);
            source.GetData(native.data());
            destination.SetData(native.data());
        }
    } else {
        destination.SetAsString(source.AsString());
    }
}

bool Accepted(TnuvCustomMemTable& table, db::TDataSet& dataSet,
              const std::function<void(TnuvCustomMemTable&, bool&)>& handler)
{
    bool accept = true;
    // The handler runs only when the data set being checked is the table itself; for any other
    // data set the row is accepted without asking.
    if (&dataSet == static_cast<db::TDataSet*>(&table) && handler)
        handler(table, accept);
    return accept;
}

// One row's mapped values, with the table's field events around each copy,
// then post or cancel as OnLoadRecord (of a destination that is the table) says.
void CopyRow(TnuvCustomMemTable& table, db::TDataSet& source, db::TDataSet& destination,
             const std::vector<FieldPair>& pairs, bool sameClassAsValue)
{
    const bool sourceIsTable = &source == static_cast<db::TDataSet*>(&table);
    const bool destinationIsTable = &destination == static_cast<db::TDataSet*>(&table);
    for (const FieldPair& p : pairs) {
        // OnSaveField fires only when the table is the source, and OnLoadField only when the table
        // is the destination, each around its own field's copy.
        if (sourceIsTable && table.OnSaveField)
            table.OnSaveField(table, p.source->Index(), *p.source);
        CopyValue(*p.source, *p.destination, sameClassAsValue);
        if (destinationIsTable && table.OnLoadField)
            table.OnLoadField(table, p.destinationIndex, *p.destination);
    }
    // For a destination other than the table, Accepted receives no handler, so the row is always
    // posted.
    if (Accepted(table, destination, destinationIsTable ? table.OnLoadRecord : nullptr))
        destination.Post();
    else
        destination.Cancel();
}

void Report(TnuvCustomMemTable& table, int done, int total, TnuvProgressCode code)
{
    // Reports only on every hundredth row and only when the total is known: row 300 of 1000 gives
    // 30, while rows 250 and 301 give no report.
    if (total > 0 && done % 100 == 0)
        table.Progress(int(double(done) / total * 100), code);
}

// Opens the other data set for a copy and puts it back as it was afterwards.
class OtherSide {
public:
    // Records whether the other data set was open and whether its controls were already disabled,
    // so that the destructor restores exactly that state.
    OtherSide(TnuvCustomMemTable& table, db::TDataSet& other)
        : table_(table), other_(other), wasOpen_(other.Active()), wasDisabled_(other.ControlsDisabled())
    {
        if (!wasDisabled_)
            other_.DisableControls();
        table_.DisableControls();
    }
    ~OtherSide()
    {
        // Rewinds the other data set to its first row; any error here is swallowed so the
        // destructor does not throw.
        try {
            if (other_.Active())
                other_.First();
        } catch (...) {
            // Restoring the other data set must not hide the copy's own outcome.
        }
        table_.EnableControls();
        // Closes the other data set only if this guard found it closed, so a caller's open data
        // set stays open.
        if (!wasOpen_ && other_.Active())
            other_.Close();
        // Re-enables controls only when this guard disabled them, which keeps the caller's own
        // DisableControls calls balanced.
        if (!wasDisabled_)
            other_.EnableControls();
    }
    // Not copyable, because each restore must run exactly once.
    OtherSide(const OtherSide&) = delete;
    OtherSide& operator=(const OtherSide&) = delete;

private:
    TnuvCustomMemTable& table_;
    db::TDataSet& other_;
    bool wasOpen_, wasDisabled_;
};

void OpenForCopy(db::TDataSet& dataSet)
{
    if (!dataSet.Active())
        dataSet.Open();
    // Brings the data set to browse mode before its rows are walked.
    dataSet.CheckBrowseMode();
}

} // namespace

int TnuvCustomMemTable::CopyRecords(db::TDataSet* source, db::TDataSet* destination, int limit)
{
    TnuvCustomMemTable& table = *this;
    // A missing data set, or a copy from a data set to itself, copies nothing.
    if (!source || !destination || source == destination)
        return 0;
    table.Progress(0, TnuvProgressCode::mtpcCopy);
    // Autoincrement values are copied only into an empty destination; once the destination has
    // rows, it assigns its own.
    const std::vector<FieldPair> pairs = MapFields(*source, *destination, !destination->IsEmpty());
    // The row count is asked for only when someone listens to progress; when the count is unknown
    // (zero or less), a fixed 50 is reported instead.
    const int total = table.OnProgress ? source->RecordCount() : 0;
    if (table.OnProgress && total <= 0)
        table.Progress(50, TnuvProgressCode::mtpcCopy);
    // Set to false again only when the limit stops the copy early.
    table.SetLoadedCompletely(true);
    int copied = 0, read = 0;
    while (!source->Eof()) {
        Report(table, ++read, total, TnuvProgressCode::mtpcCopy);
        // Rows are read from the source's current row onward; a row that OnSaveRecord rejects is
        // skipped but still counts for progress.
        if (Accepted(table, *source, table.OnSaveRecord)) {
            destination->Append();
            try {
                CopyRow(table, *source, *destination, pairs, true);
            } catch (...) {
                // An append left pending by a failed row is cancelled before the error goes on, so
                // the destination does not keep a half-filled row.
                if (destination->State() == db::dsInsert)
                    destination->Cancel();
                throw;
            }
            ++copied;
        }
        source->Next();
        // Checked after Next, so the source is left on the row after the last one copied; for
        // example, limit 10 stops once the tenth accepted row is copied.
        if (limit > 0 && copied >= limit) {
            table.SetLoadedCompletely(false);
            break;
        }
    }
    table.Progress(100, TnuvProgressCode::mtpcCopy);
    return copied;
}

void AssignRecord(TnuvCustomMemTable& table, db::TDataSet* source, db::TDataSet* destination)
{
    if (!source || !destination || source == destination)
        return;
    table.Progress(0, TnuvProgressCode::mtpcCopy);
    // Autoincrement fields are never overwritten, and values pass through text because the
    // raw-value mode is off.
    const std::vector<FieldPair> pairs = MapFields(*source, *destination, true);
    // A rejected row leaves the destination untouched, and no 100 progress report follows.
    if (!Accepted(table, *source, table.OnSaveRecord))
        return;
    destination->Edit();
    CopyRow(table, *source, *destination, pairs, false);
    table.Progress(100, TnuvProgressCode::mtpcCopy);
}

int UpdateRecords(TnuvCustomMemTable& table, db::TDataSet* source, db::TDataSet* destination,
                  const std::string& keyFields, int count, TnuvMemTableUpdateFlags flags)
{
    table.Progress(0, TnuvProgressCode::mtpcUpdate);
    table.SetTableState(TnuvState::mtstUpdate);
    // The guard is built before the null check, so even the early return reports 100 and puts the
    // table back in browse state.
    struct Done {
        TnuvCustomMemTable& t;
        ~Done()
        {
            t.Progress(100, TnuvProgressCode::mtpcUpdate);
            t.SetTableState(TnuvState::mtstBrowse);
        }
    } done{table};
    int processed = 0;
    if (!source || !destination || source == destination)
        return 0;
    (void)table.GetFieldList(keyFields); // the key fields must be the table's
    const std::vector<FieldPair> pairs = MapFields(*source, *destination, false);
    // Always starts from the source's first row, unlike CopyRecords.
    source->First();
    const int total = source->RecordCount();
    if (total < 1)
        table.Progress(50, TnuvProgressCode::mtpcUpdate);
    int read = 0;
    while (!source->Eof()) {
        Report(table, ++read, total, TnuvProgressCode::mtpcUpdate);
        if (Accepted(table, *source, table.OnSaveRecord)) {
            // The key value comes from the source's own key fields; Locate searches the
            // destination with the same field names and default options.
            const db::Variant key = source->FieldValues(keyFields);
            const bool found = destination->Locate(keyFields, key, {});
            bool writing = false;
            // A found row is edited only with mtufEdit, and a missing row is appended only with
            // mtufAppend; with neither flag that applies, the row is passed over without writing.
            if (found && flags.Contains(mtufEdit)) {
                destination->Edit();
                writing = true;
            } else if (!found && flags.Contains(mtufAppend)) {
                destination->Append();
                writing = true;
            }
            if (writing) {
                try {
                    CopyRow(table, *source, *destination, pairs, false);
                } catch (...) {
                    // Cancels the edit or append that the failed row left open, then passes the
                    // error on.
                    destination->Cancel();
                    throw;
                }
            }
            // Counts every accepted row, written or not, so count limits accepted rows rather than
            // rows written.
            ++processed;
            // When the count is reached the loop breaks before Next, leaving the source on the
            // last row processed.
            if (count > 0 && processed >= count)
                break;
        }
        source->Next();
    }
    return processed;
}

// Copies display and edit settings shared by all fields, then the type-specific ones only where
// both sides cast to that same field family.
void CopyFieldProperties(const db::TField* s, db::TField* d)
{
    if (!s || !d || s == d)
        return;
    d->SetEditMask(s->EditMask());
    d->SetDisplayWidth(s->DisplayWidth());
    d->SetDisplayLabel(s->DisplayLabel());
    d->SetRequired(s->Required());
    d->SetReadOnly(s->ReadOnly());
    d->SetVisible(s->Visible());
    d->SetDefaultExpression(s->DefaultExpression());
    d->SetAlignment(s->Alignment());
    d->SetTransliterate(s->Transliterate());
    if (auto* sn = dynamic_cast<const db::TNumericField*>(s))
        if (auto* dn = dynamic_cast<db::TNumericField*>(d)) {
            dn->SetDisplayFormat(sn->DisplayFormat());
            dn->SetEditFormat(sn->EditFormat());
        }
    if (auto* si = dynamic_cast<const db::TIntegerField*>(s))
        if (auto* di = dynamic_cast<db::TIntegerField*>(d)) {
            di->SetMaxValue(si->MaxValue());
            di->SetMinValue(si->MinValue());
        }
    if (auto* sf = dynamic_cast<const db::TFloatField*>(s))
        if (auto* df = dynamic_cast<db::TFloatField*>(d)) {
            df->SetMaxValue(sf->MaxValue());
            df->SetMinValue(sf->MinValue());
            df->SetPrecision(sf->Precision());
            df->SetCurrency(sf->Currency());
        }
    if (auto* sb = dynamic_cast<const db::TBCDField*>(s))
        if (auto* dbcd = dynamic_cast<db::TBCDField*>(d)) {
            dbcd->SetMaxValue(sb->MaxValue());
            dbcd->SetMinValue(sb->MinValue());
            dbcd->SetCurrency(sb->Currency());
        }
    if (auto* sd = dynamic_cast<const db::TDateTimeField*>(s))
        if (auto* dd = dynamic_cast<db::TDateTimeField*>(d))
            dd->SetDisplayFormat(sd->DisplayFormat());
    if (auto* sbool = dynamic_cast<const db::TBooleanField*>(s))
        if (auto* dbool = dynamic_cast<db::TBooleanField*>(d))
            dbool->SetDisplayValues(sbool->DisplayValues());
}

// Pairs fields by name, visiting every destination field; a destination field without a same-named
// source field keeps its settings.
void CopyFieldsProperties(TnuvCustomMemTable&, db::TDataSet* source, db::TDataSet* destination)
{
    if (!source || !destination || source == destination)
        return;
    for (int i = 0; i < destination->Fields().Count(); ++i) {
        db::TField* d = destination->Fields()[i];
        if (db::TField* s = source->FindField(d->FieldName()).Get())
            CopyFieldProperties(s, d);
    }
}

// Returns nullptr and adds nothing for a type the table cannot store; otherwise it makes a new
// field of the same type and size and hands it to the table's field list.
db::TField* CreateFieldAs(TnuvCustomMemTable& table, const db::TField& field)
{
    if (!TnuvCommon::IsSupportedType(field.DataType()))
        return nullptr;
    std::unique_ptr<db::TField> f = db::CreateFieldOfType(field.DataType(), field.Size());
    f->SetFieldName(field.FieldName());
    f->SetFieldKind(field.FieldKind());
    f->SetKeyFields(field.KeyFields());
    f->SetLookupDataSet(field.LookupDataSet());
    f->SetLookupResultField(field.LookupResultField());
    f->SetLookupKeyFields(field.LookupKeyFields());
    return table.Fields().Add(std::move(f));
}

void CreateTableAs(TnuvCustomMemTable& table, db::TDataSet* source, TnuvMemTableCopyTableOptions options)
{
    // Every table sharing the store is closed first, because the structure is about to change
    // under them.
    if (table.Common().IsAnyTableActive())
        table.Common().CloseTables(nullptr);
    if (!source)
        return;
    db::TFieldDefs& defs = table.FieldDefs();
    // A source without field definitions gets them made from its data fields; this changes the
    // source's own FieldDefs.
    if (source->FieldDefs().Count() == 0)
        for (int i = 0; i < source->Fields().Count(); ++i) {
            const db::TField* f = source->Fields()[i];
            if (f->FieldKind() == db::fkData)
                source->FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
        }
    if (source->FieldDefs().Count() > NUV_MAX_FIELDS)
        throw rtl::Exception("Too many fielddefs. Please raise NUV_MAX_FIELDS value.");
    defs.Assign(source->FieldDefs());
    // Walks backward so that deleting an entry does not shift the entries still to be checked.
    for (int i = defs.Count() - 1; i >= 0; --i)
        if (!TnuvCommon::IsSupportedType(defs[i].DataType()) ||
            (options.Contains(mtcpoOnlyActiveFields) && !source->FindField(defs[i].Name())))
            defs.Delete(i);
    table.DeleteTable();
    // When the source uses persistent fields, the table's fields are made from the definitions
    // now; otherwise they are left to be made at open.
    if (!source->DefaultFields())
        for (int i = 0; i < defs.Count(); ++i)
            defs[i].CreateField(table);
    for (int i = 0; i < source->Fields().Count(); ++i) {
        const db::TField* s = source->Fields()[i];
        const bool wanted = (options.Contains(mtcpoLookup) && s->FieldKind() == db::fkLookup) ||
                            (options.Contains(mtcpoCalculated) && s->FieldKind() == db::fkCalculated);
        if (!wanted)
            continue;
        db::TField* made = CreateFieldAs(table, *s);
        // Places the new field at the source field's position, capped at the last slot: source
        // index 7 in a table of 5 fields lands at 4.
        if (made && options.Contains(mtcpoFieldIndex))
            table.Fields().SetFieldIndex(made, std::min(s->Index(), table.Fields().Count() - 1));
    }
    if (options.Contains(mtcpoProperties))
        CopyFieldsProperties(table, source, &table);
    // Finds the autoincrement field of the new structure, if there is one.
    table.ResetAutoInc();
}

void TnuvCustomMemTable::LoadFromDataSet(db::TDataSet& source, TnuvMemTableCopyTableOptions options)
{
    TnuvCustomMemTable& table = *this;
    // Loading the table from itself does nothing.
    if (&source == static_cast<db::TDataSet*>(&table))
        return;
    if (options.Contains(mtcpoAppend) && (options.Contains(mtcpoStructure) || options.Contains(mtcpoProperties)))
        throw rtl::EMemTableError("Index " + table.IndexName() + " does not exist");
    table.SetTableState(TnuvState::mtstLoad);
    if (table.OnLoad)
        table.OnLoad(table, TnuvMemTableStorageType::mtstDataSet, nullptr);
    // A structure copy closes the table so it can be rebuilt; a plain load empties it unless the
    // rows are to be appended.
    if (options.Contains(mtcpoStructure))
        table.Close();
    else if (!options.Contains(mtcpoAppend))
        table.EmptyTable();

    const bool sourceWasOpen = source.Active();
    const bool sourceWasDisabled = source.ControlsDisabled();
    const bool filtered = table.Filtered();
    db::TDataSource* master = table.MasterSource();
    const bool enableIndexes = table.EnableIndexes();
    // Every exit from here on, including an exception, re-enables the table's controls, closes the
    // source if it was closed before, re-enables the source's controls if they were enabled,
    // restores the filter and master source, and returns the table to browse state.
    struct Restore {
        TnuvCustomMemTable& t;
        db::TDataSet& s;
        bool sourceWasOpen, sourceWasDisabled, filtered;
        db::TDataSource* master;
        ~Restore()
        {
            t.SetIgnoreReadOnly(false);
            t.EnableControls();
            if (!sourceWasOpen && s.Active())
                s.Close();
            if (!sourceWasDisabled)
                s.EnableControls();
            try {
                t.SetFiltered(filtered);
                t.SetMasterSource(master);
            } catch (...) {
                // The copy's own outcome is what the caller hears about.
            }
            t.SetTableState(TnuvState::mtstBrowse);
        }
    } restore{table, source, sourceWasOpen, sourceWasDisabled, filtered, master};

    // Indexes are left alone during the bulk copy and rebuilt once at the end.
    table.SetEnableIndexes(false);
    // Lets the copy write fields that are read-only.
    table.SetIgnoreReadOnly(true);
    if (!sourceWasDisabled)
        source.DisableControls();
    table.DisableControls();
    if (!source.Active())
        source.Open();
    // An empty bookmark means the source's row is not restored afterward.
    db::TBookmark bookmark;
    try {
        bookmark = source.GetBookmark();
    } catch (...) {
        bookmark = {};
    }
    // Without a filter or master link, every copied row is visible and none is limited by a master
    // row.
    table.SetFiltered(false);
    table.SetMasterSource(nullptr);
    try {
        source.CheckBrowseMode();
    } catch (...) {
        // A pending edit of the source that cannot be finished is left to it.
    }
    if (options.Contains(mtcpoStructure))
        CreateTableAs(table, &source, options);
    if (!table.Active())
        table.Open();
    if (options.Contains(mtcpoProperties) && !options.Contains(mtcpoAppend))
        CopyFieldsProperties(table, &source, &table);
    table.CheckBrowseMode();
    // The copy starts at the source's first row, because CopyRecords reads from the current row
    // onward.
    if (!source.Bof())
        source.First();
    // The number of rows copied, capped by LoadLimit, becomes the load count.
    table.SetLoadCount(table.CopyRecords(&source, &table, table.LoadLimit()));
    table.First();
    table.SetEnableIndexes(enableIndexes);
    // Marks the indexes out of date and rebuilds them, because rows were added while they were
    // disabled.
    table.Common().MarkIndexesDirty();
    table.Common().UpdateIndexes();
    try {
        if (!bookmark.IsEmpty())
            source.GotoBookmark(bookmark);
    } catch (...) {
        // The source's row may be gone; it stays where the copy left it.
    }
}

void TnuvCustomMemTable::SaveToDataSet(db::TDataSet& destination)
{
    TnuvCustomMemTable& table = *this;
    if (&destination == static_cast<db::TDataSet*>(&table))
        return;
    table.SetTableState(TnuvState::mtstSave);
    // Puts the table back in browse state on every exit, including an exception.
    struct Browse {
        TnuvCustomMemTable& t;
        ~Browse() { t.SetTableState(TnuvState::mtstBrowse); }
    } browse{table};
    if (table.OnSave)
        table.OnSave(table, TnuvMemTableStorageType::mtstDataSet, nullptr);
    // Built before either side is opened, so a destination opened here is closed again when the
    // save ends.
    OtherSide other(table, destination);
    OpenForCopy(destination);
    OpenForCopy(table);
    table.First();
    // Copies from the table's first row; the number of rows written, capped by SaveLimit, becomes
    // the save count.
    table.SetSaveCount(table.CopyRecords(&table, &destination, table.SaveLimit()));
}

void TnuvCustomMemTable::UpdateToDataSet(db::TDataSet& destination, const std::string& keyFields,
                                         TnuvMemTableUpdateFlags flags)
{
    TnuvCustomMemTable& table = *this;
    // The table's own pending changes are settled even when the call then returns early because
    // the destination is the table itself.
    table.CheckBrowseMode();
    if (&destination == static_cast<db::TDataSet*>(&table))
        return;
    if (table.OnSave)
        table.OnSave(table, TnuvMemTableStorageType::mtstDataSet, nullptr);
    OtherSide other(table, destination);
    OpenForCopy(destination);
    OpenForCopy(table);
    // A count of 0 means no limit, so every accepted row of the table is processed; the number
    // processed is dropped.
    UpdateRecords(table, &table, &destination, keyFields, 0, flags);
}

} // namespace memtable
