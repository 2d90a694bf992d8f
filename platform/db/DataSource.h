// TDataSource and TDataLink: how controls follow a data set. A data source
// observes one data set (which may change or be none) and passes its
// notifications on to the links attached to it (grids, bound controls, views)
// and to its own events. Either side may be destroyed first: a link leaves its
// source, a source tells its links, a destroyed data set leaves the source empty.
#pragma once

#include "platform/db/DataSet.h"

#include <functional>
#include <vector>

namespace db {

class TDataSource;

// One control's view of a data source; override the reactions it needs.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    // The source is enabled and its data set open.
    bool Active() const { return active_; }
    // The data set is editing or inserting.
    bool Editing() const { return editing_; }
    // Starts an edit through the source (AutoEdit); true when the set is editing.
    bool Edit();

protected:
    virtual void ActiveChanged() {}             // opened, closed, other data set or none
    virtual void EditingChanged() {}            // edit or insert began or ended
    virtual void LayoutChanged() { DataSetChanged(); } // fields made, removed or moved
    virtual void DataSetChanged() {}            // rows may have changed anywhere
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void RecordChanged(TField* field) {} // the current row; field null: all of it
    virtual void UpdateData() {}                // write pending values into the fields now
    virtual void CheckBrowseMode() {}           // a post or cancel is coming

private:
    friend class TDataSource;
    void Notify(TDataEvent event, std::intptr_t info);
    void UpdateFlags(bool forceActiveChanged);

    TDataSource* dataSource_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
};

class TDataSource : private TDataSetObserver {
public:
    TDataSource() = default;
    explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
    ~TDataSource() override;
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    // A disabled source tells its links nothing and shows them as inactive.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Typing into a bound control starts an edit by itself.
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool on) { autoEdit_ = on; }
    // The data set's state as the links see it (dsInactive when disabled or none).
    TDataSetState State() const;
    // Starts an edit when AutoEdit is set and the data set is browsing.
    void Edit();

    // OnDataChange: the field that changed, or null when the row or the rows did.
    std::function<void(TDataSource&, TField*)> OnDataChange;
    std::function<void(TDataSource&)> OnStateChange;
    std::function<void(TDataSource&)> OnUpdateData;

private:
    friend class TDataLink;
    void DataSetEvent(TDataSet& dataSet, TDataEvent event, std::intptr_t info) override;
    void DataSetDestroyed(TDataSet& dataSet) override;
    void Broadcast(TDataEvent event, std::intptr_t info);
    void RefreshLinks();

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
    TDataSetState state_ = dsInactive;
    std::vector<TDataLink*> links_;
};

} // namespace db
