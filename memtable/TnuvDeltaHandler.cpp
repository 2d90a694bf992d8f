// Resolving the changes of a versioned table row by row.
#include "memtable/TnuvDeltaHandler.h"

#include "memtable/TnuvCustomMemTable.h"

#include "platform/rtl/Exceptions.h"

namespace memtable {

// Unbinds the table only if it still names this handler, then stops observing whatever table
// remains.
TnuvCustomDeltaHandler::~TnuvCustomDeltaHandler()
{
    if (table_ && table_->DeltaHandler() == this)
        table_->SetDeltaHandler(nullptr);
    Attach(nullptr);
}

// Binding goes through the table's SetDeltaHandler so both sides agree; a null argument unbinds
// only while the bound table still names this handler.
void TnuvCustomDeltaHandler::SetDataSet(TnuvCustomMemTable* table)
{
    if (table)
        table->SetDeltaHandler(this);
    else if (table_ && table_->DeltaHandler() == this)
        table_->SetDeltaHandler(nullptr);
}

// Moves the observer registration to the new table so DataSetDestroyed reaches the handler for the
// table it serves; the table's own pointer is set by the caller.
void TnuvCustomDeltaHandler::Attach(TnuvCustomMemTable* table)
{
    if (table_)
        table_->RemoveObserver(this);
    table_ = table;
    if (table_)
        table_->AddObserver(this);
}

// The table side of the binding: the previous handler forgets the table, the
// new one takes it.
void TnuvCustomMemTable::SetDeltaHandler(TnuvCustomDeltaHandler* handler)
{
    if (deltaHandler_ == handler)
        return;
    if (deltaHandler_)
        deltaHandler_->Attach(nullptr);
    deltaHandler_ = handler;
    if (handler) {
        // A handler still bound to another table is taken from it first, so that table does not
        // keep naming a handler that now serves this one.
        if (handler->table_ && handler->table_ != this)
            handler->table_->deltaHandler_ = nullptr;
        handler->Attach(this);
    }
}

void TnuvCustomDeltaHandler::DataSetDestroyed(db::TDataSet& dataSet)
{
    // Only the pointer is dropped; later calls then fail in CheckDataSet.
    if (&dataSet == static_cast<db::TDataSet*>(table_))
        table_ = nullptr;
}

void TnuvCustomDeltaHandler::CheckDataSet() const
{
    if (!table_)
        throw rtl::EMemTableError("Delta handler is not assigned to any memorytables.");
}

void TnuvCustomDeltaHandler::Resolve()
{
    CheckDataSet();
    TnuvCommon& store = table_->Common();
    // The store stays locked for the whole walk, and Forget clears the current and oldest rows on
    // exit, even when an override throws.
    TnuvCommon::Guard lock(store);
    struct Forget {
        TnuvCustomDeltaHandler& h;
        ~Forget() { h.current_ = h.oldest_ = nullptr; }
    } forget{*this};
    // Walks a copy of the row list, so overrides that change the store's list cannot disturb the
    // loop.
    for (TnuvRecord* row : std::vector<TnuvRecord*>(store.Records())) {
        if (!row)
            continue;
        current_ = row;
        oldest_ = row;
        while (oldest_->OlderVersion)
            oldest_ = oldest_->OlderVersion;
        // A row inserted since the check point and changed later: inserted then modified gives
        // usModified over an usInserted oldest, so InsertRecord; inserted then deleted gives
        // UnmodifiedRecord.
        const bool bornHere = oldest_ != row && oldest_->UpdateStatus == db::usInserted;
        switch (row->UpdateStatus) {
        case db::usDeleted:
            bornHere ? UnmodifiedRecord() : DeleteRecord();
            break;
        case db::usInserted:
            InsertRecord();
            break;
        case db::usModified:
            bornHere ? InsertRecord() : ModifyRecord();
            break;
        case db::usUnmodified:
            bornHere ? InsertRecord() : UnmodifiedRecord();
            break;
        }
    }
}

int TnuvCustomDeltaHandler::GetFieldCount() const
{
    CheckDataSet();
    return table_->FieldCount();
}

db::TField* TnuvCustomDeltaHandler::GetFields(int i) const
{
    CheckDataSet();
    return table_->Fields()[i];
}

std::string TnuvCustomDeltaHandler::GetFieldNames(int i) const { return GetFields(i)->FieldName(); }

db::Variant TnuvCustomDeltaHandler::ValueOf(TnuvRecord* record, db::TField* field) const
{
    // While the scope lives, field reads go to the given record instead of the cursor's row.
    const TnuvTableCore::ForcedActiveScope forced(*table_, record);
    return field->IsNull() ? db::Variant::Null() : field->AsVariant();
}

db::Variant TnuvCustomDeltaHandler::GetValues(int i) const { return ValueOf(current_, GetFields(i)); }
db::Variant TnuvCustomDeltaHandler::GetOrigValues(int i) const { return ValueOf(oldest_, GetFields(i)); }

db::Variant TnuvCustomDeltaHandler::GetValuesByName(const std::string& name) const
{
    CheckDataSet();
    return ValueOf(current_, table_->FieldByName(name).Get());
}

db::Variant TnuvCustomDeltaHandler::GetOrigValuesByName(const std::string& name) const
{
    CheckDataSet();
    return ValueOf(oldest_, table_->FieldByName(name).Get());
}

// One-based; 0 when no row is current, as outside Resolve.
int TnuvCustomDeltaHandler::GetRecordNo() const { return current_ ? current_->RecordNo + 1 : 0; }
std::int32_t TnuvCustomDeltaHandler::GetUniqueRecordID() const { return current_ ? current_->UniqueRecordID : -1; }

} // namespace memtable
