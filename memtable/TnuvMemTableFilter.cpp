// Which rows a memory table shows: the row filter (update status, range,
// master values, the filter event) asked by navigation, counting, searching
// and index upkeep, and the master/detail link that supplies the master values.
#include "memtable/TnuvCustomMemTable.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"

namespace memtable {

// ---- the row filter ---------------------------------------------------------------------------

bool TnuvCustomMemTable::IsFiltered()
{
    // The table counts as filtered when it has a status filter, or has deleted rows it does not
    // ask for. With an empty status filter, any deleted row counts. A filter event while Filtered
    // is on, an active master/detail link, or a range also counts. FilterRecord uses this to skip
    // all per-row work.
    return !statusFilter_.Empty() ||
           (Common().GetDeletedRecordsCount() > 0 && !statusFilter_.Contains(db::usDeleted)) ||
           (Filtered() && OnFilterRecord) || MasterDetailActive() || rangeActive_;
}

bool TnuvCustomMemTable::FilterRecord(TnuvRecord* row, bool forFind)
{
    if (!row)
        return false;
    // A search (forFind) always runs the checks, because the filter event applies to finds even
    // when Filtered is off.
    if (!forFind && !IsFiltered())
        return true;
    // With a status filter, the row's status must be in it. Without one, deleted rows are hidden.
    if (!statusFilter_.Empty()) {
        if (!statusFilter_.Contains(row->UpdateStatus))
            return false;
    } else if (row->UpdateStatus == db::usDeleted) {
        return false;
    }
    // The state becomes dsFilter and filteringRecord_ this row, so field reads in the calculations
    // and the event see this row. Both are given back on exit, also on a throw and in a nested
    // call.
    const TempStateScope filtering(*this, db::dsFilter);
    struct RestoreRow {
        TnuvRecord*& current;
        TnuvRecord* previous;
        ~RestoreRow() { current = previous; }
    } restore{filteringRecord_, filteringRecord_};
    filteringRecord_ = row;
    bool accept = true;
    // Calculated fields are computed on the row itself first, so range, master match and event see
    // them.
    if (recalcOnIndex_)
        CalculateRowFields(row);
    if (rangeActive_ && !InRange(row))
        accept = false;
    if (accept && MasterDetailActive() && !MatchesMaster(row))
        accept = false;
    // The event receives accept as true and may clear it; it runs only when the earlier checks
    // passed.
    if (accept && (forFind || Filtered()) && OnFilterRecord)
        OnFilterRecord(*this, accept);
    return accept;
}

void TnuvCustomMemTable::SetFiltered(bool on)
{
    TDataSet::SetFiltered(on);
    // Turning filtering on or off always returns an open table to its first row.
    if (TDataSet::Active())
        First();
}

void TnuvCustomMemTable::SetFilterText(const std::string& text)
{
    TDataSet::SetFilterText(text);
    // New filter text moves to the first row only when filtering is on.
    if (TDataSet::Active() && Filtered())
        First();
}

// ---- master/detail ----------------------------------------------------------------------------

class TnuvCustomMemTable::MasterLink : public db::TDataLink {
public:
    explicit MasterLink(TnuvCustomMemTable& detail) : detail_(detail) {}

protected:
    // An active master refills the detail's values; an inactive one sends the detail back to its
    // first row.
    void ActiveChanged() override
    {
        if (Active())
            detail_.MasterChanged();
        else
            detail_.MasterDisabled();
    }
    void DataSetChanged() override
    {
        if (Active())
            detail_.MasterChanged();
    }
    // Each move of the master counts as a change, so the detail follows every scroll.
    void DataSetScrolled(int) override { DataSetChanged(); }

private:
    TnuvCustomMemTable& detail_;
};

db::TDataSet* TnuvCustomMemTable::MasterDataSet() const
{
    return masterSource_ ? masterSource_->DataSet() : nullptr;
}

void TnuvCustomMemTable::SetMasterSource(db::TDataSource* source)
{
    // The walk follows the chain of masters through memory tables and refuses this table anywhere
    // in it, as when A is B's master and B is A's. It stops at the first master that is not a
    // memory table.
    for (db::TDataSet* ds = source ? source->DataSet() : nullptr; ds;) {
        if (ds == this)
            db::DatabaseError("Selfreferencing master/detail relations not allowed.", this);
        auto* m = dynamic_cast<TnuvCustomMemTable*>(ds);
        ds = m ? m->MasterDataSet() : nullptr;
    }
    if (!masterLink_)
        masterLink_ = std::make_unique<MasterLink>(*this);
    masterSource_ = source;
    // The master field list is rebuilt only when the table is open and a source was given.
    masterFieldList_.Clear();
    masterLink_->SetDataSource(source);
    if (TDataSet::Active() && source)
        BuildMasterDetailLists();
}

void TnuvCustomMemTable::SetMasterFields(const std::string& names)
{
    masterFieldNames_ = names;
    if (TDataSet::Active())
        BuildMasterDetailLists();
}

void TnuvCustomMemTable::SetDetailFields(const std::string& names)
{
    detailFieldNames_ = names;
    if (TDataSet::Active())
        BuildMasterDetailLists();
}

void TnuvCustomMemTable::BuildMasterDetailLists()
{
    db::TDataSet* master = MasterDataSet();
    // The master field list is built only when the master has fields. The detail list is cleared
    // when no detail names are given.
    if (master && !masterFieldNames_.empty() && master->FieldCount() > 0)
        BuildFieldList(*master, masterFieldList_, masterFieldNames_);
    else
        masterFieldList_.Clear();
    if (!detailFieldNames_.empty())
        BuildFieldList(*this, detailFieldList_, detailFieldNames_);
    else
        detailFieldList_.Clear();
    // The index field list is refreshed here because it is the target of the master values when no
    // detail fields are named.
    RefreshIndexFieldList();
    if (masterFieldList_.GetCount() > 0)
        FillMasterValues();
}

bool TnuvCustomMemTable::MasterDetailActive()
{
    // The link counts only when it is switched on, has a master and master fields, key buffer 3
    // exists, and there are fields to receive the values.
    return masterDetailOn_ && MasterDataSet() && masterFieldList_.GetCount() > 0 && keyBuffers_[3] &&
           (detailFieldList_.GetCount() > 0 || indexFieldList_.GetCount() > 0);
}

void TnuvCustomMemTable::FillMasterValues()
{
    TnuvFieldList& targets = detailFieldList_.GetCount() > 0 ? detailFieldList_ : indexFieldList_;
    if (targets.GetCount() == 0)
        return;
    // Key buffer 3 is reset before the values go in.
    MakeKeyRecord(keyBuffers_[3], true);
    int n = std::min(targets.GetCount(), masterFieldList_.GetCount());
    for (int i = 0; i < n; ++i) {
        db::TDataSet* master = MasterDataSet();
        // A closed or empty master gives null values.
        db::Variant v = master && master->Active() && !master->IsEmpty() ? masterFieldList_.Get(i)->AsVariant()
                                                                         : db::Variant::Null();
        PopulateField(keyBuffers_[3], targets.Get(i), v);
    }
}

bool TnuvCustomMemTable::MatchesMaster(TnuvRecord* row)
{
    TnuvFieldList& targets = detailFieldList_.GetCount() > 0 ? detailFieldList_ : indexFieldList_;
    int n = std::min(targets.GetCount(), masterFieldList_.GetCount());
    // Only the first n fields are compared, n being the shorter list's length. chBreakNE stops at
    // the first unequal field, and 0 means the row matches.
    return Common()._InternalCompareRecords(targets, n, keyBuffers_[3], row, false, false,
                                            TnuvCompareHow::chBreakNE) == 0;
}

void TnuvCustomMemTable::MasterChanged()
{
    // The call does nothing without a master, master field names, or an open table.
    if (!MasterDataSet() || masterFieldNames_.empty() || !TDataSet::Active())
        return;
    // The lists are built the first time; after that only the values are refilled.
    if (masterFieldList_.GetCount() == 0)
        BuildMasterDetailLists();
    else
        FillMasterValues();
    // The detail leaves any edit state before moving to its first row under the new values.
    CheckBrowseMode();
    First();
}

void TnuvCustomMemTable::MasterDisabled()
{
    if (TDataSet::Active())
        First();
}

} // namespace memtable
