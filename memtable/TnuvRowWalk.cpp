// Reading every row of a data set in order: straight from a memory table's
// current index where nothing watches its rows, else with First and Next.
#include "memtable/TnuvRowWalk.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvCustomMemTable.h"
#include "memtable/TnuvIndex.h"
#include "platform/db/Field.h"

#include <utility>
#include <vector>

namespace memtable {

bool TnuvRowWalk::CanReadStore(TnuvCustomMemTable& t)
{
    // The cursor's walk would show every row of the current index, and its
    // fields would read the stored row: the same values.
    if (!t.Active() || t.State() != db::dsBrowse || t.IsFiltered() || t.BeforeScroll || t.AfterScroll ||
        t.OnCalcFields || t.CalcFieldsSize() > 0 || !t.CurrentIndex())
        return false;
    for (int i = 0; i < t.Fields().Count(); ++i)
        if (t.Fields()[i]->FieldKind() != db::fkData)
            return false;
    return true;
}

TnuvRowWalk::TnuvRowWalk(db::TDataSet& data) : data_(data)
{
    auto* table = dynamic_cast<TnuvCustomMemTable*>(&data);
    if (table && CanReadStore(*table)) {
        table_ = table;
        previous_ = table_->ForcedActiveRecord();
    }
}

TnuvRowWalk::~TnuvRowWalk()
{
    if (table_)
        table_->SetForcedActiveRecord(previous_);
}

bool TnuvRowWalk::Next()
{
    if (!table_) {
        if (std::exchange(started_, true))
            data_.Next();
        else
            data_.First();
        return !data_.Eof();
    }
    const std::vector<TnuvRecord*>& rows = table_->CurrentIndex()->References();
    if (next_ >= rows.size()) {
        table_->SetForcedActiveRecord(previous_);
        return false;
    }
    table_->SetForcedActiveRecord(rows[next_++]);
    return true;
}

} // namespace memtable
