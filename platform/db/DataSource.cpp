// Data sources and data links: the data set's notifications passed on to the
// controls, with the active and editing flags each link keeps.
#include "platform/db/DataSource.h"

#include <algorithm>

namespace db {

namespace {

// dsSetKey counts as editing along with edit and insert.
bool IsEditingState(TDataSetState state)
{
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

} // namespace

// ---- links ---------------------------------------------------------------------

TDataLink::~TDataLink()
{
    // Leaves the source's list so the source never calls a destroyed link.
    if (dataSource_) std::erase(dataSource_->links_, this);
}

void TDataLink::SetDataSource(TDataSource* source)
{
    if (source == dataSource_) return;
    if (dataSource_) std::erase(dataSource_->links_, this);
    dataSource_ = source;
    if (dataSource_) dataSource_->links_.push_back(this);
    // Forced, so a link moved between two open sources still gets ActiveChanged though its active
    // flag stays true.
    UpdateFlags(true);
}

TDataSet* TDataLink::DataSet() const
{
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

bool TDataLink::Edit()
{
    // The source edits only with AutoEdit on and the set browsing; the result is the flag as any
    // state notification during that call left it.
    if (dataSource_ && !editing_) dataSource_->Edit();
    return editing_;
}

void TDataLink::UpdateFlags(bool forceActiveChanged)
{
    // Forced: the link now shows another open data set.
    const TDataSetState state = dataSource_ ? dataSource_->State() : dsInactive;
    const bool active = state != dsInactive;
    const bool editing = active && IsEditingState(state);
    const bool activeChanged = active != active_;
    const bool editingChanged = editing != editing_;
    active_ = active;
    editing_ = editing;
    // ActiveChanged runs before EditingChanged; the forced case fires only when the link ends up
    // active.
    if (activeChanged || (forceActiveChanged && active)) ActiveChanged();
    if (editingChanged) EditingChanged();
}

void TDataLink::Notify(TDataEvent event, std::intptr_t info)
{
    // State changes pass even while inactive, since they are what make the link active.
    if (event == deUpdateState) {
        UpdateFlags(false);
        return;
    }
    // Other events are dropped while inactive; info is the field for deFieldChange and the
    // distance for deDataSetScroll.
    if (!active_) return;
    switch (event) {
    case deFieldChange: RecordChanged(reinterpret_cast<TField*>(info)); break;
    case deRecordChange: RecordChanged(nullptr); break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(static_cast<int>(info)); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateData(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deUpdateState: break;
    }
}

// ---- sources -------------------------------------------------------------------

TDataSource::~TDataSource()
{
    // The data set is left first; links are told from a copy of the emptied list, with dataSource_
    // cleared directly, so each reads dsInactive.
    if (dataSet_) dataSet_->RemoveObserver(this);
    dataSet_ = nullptr;
    const auto links = links_;
    links_.clear();
    for (TDataLink* link : links) {
        link->dataSource_ = nullptr;
        link->UpdateFlags(false);
    }
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_) return;
    if (dataSet_) dataSet_->RemoveObserver(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->AddObserver(this);
    RefreshLinks();
}

void TDataSource::SetEnabled(bool on)
{
    if (on == enabled_) return;
    enabled_ = on;
    RefreshLinks();
}

TDataSetState TDataSource::State() const
{
    return enabled_ && dataSet_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit()
{
    // A dsBrowse State() implies enabled with a data set, so dataSet_ is set here.
    if (autoEdit_ && State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::RefreshLinks()
{
    // Another data set (or none) is a new picture for every link, whatever the states.
    const TDataSetState prior = state_;
    state_ = State();
    const auto links = links_;
    // A link removed by an earlier link's reaction is skipped; one added meanwhile was updated by
    // its own SetDataSource.
    for (TDataLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->UpdateFlags(true);
    if (state_ != prior && OnStateChange) OnStateChange(*this);
    // Fires whenever the refresh leaves the source active, even with an unchanged state.
    if (state_ != dsInactive && OnDataChange) OnDataChange(*this, nullptr);
}

void TDataSource::Broadcast(TDataEvent event, std::intptr_t info)
{
    // A link may leave (or join) while it is told.
    const auto links = links_;
    for (TDataLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->Notify(event, info);
}

void TDataSource::DataSetEvent(TDataSet&, TDataEvent event, std::intptr_t info)
{
    // When disabled, even deUpdateState is ignored; RefreshLinks recomputes state_ when the source
    // is enabled again.
    if (!enabled_) return;
    if (event == deUpdateState) {
        const TDataSetState prior = state_;
        state_ = State();
        // For example, dsBrowse to dsEdit: links update, then OnStateChange; dsInactive to
        // dsBrowse also fires OnDataChange.
        if (state_ == prior) return;
        Broadcast(deUpdateState, 0);
        if (OnStateChange) OnStateChange(*this);
        if (prior == dsInactive && OnDataChange) OnDataChange(*this, nullptr);
        return;
    }
    // Links hear each event before the source's handlers; deCheckBrowseMode goes to the links
    // only.
    if (state_ == dsInactive) return;
    Broadcast(event, info);
    switch (event) {
    case deFieldChange:
        if (OnDataChange) OnDataChange(*this, reinterpret_cast<TField*>(info));
        break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange) OnDataChange(*this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData(*this);
        break;
    default: break;
    }
}

void TDataSource::DataSetDestroyed(TDataSet&)
{
    // The dying data set is not asked to remove this observer; the pointer is dropped and the
    // links read dsInactive.
    dataSet_ = nullptr;
    RefreshLinks();
}

} // namespace db
