// The engine side of a memory table: its own store and indexes, progress.
#include "memtable/TnuvTableCore.h"

#include "memtable/TnuvIndex.h"

namespace memtable {

TnuvTableCore::TnuvTableCore() { NewOwnStore(); }

TnuvTableCore::~TnuvTableCore()
{
    indexes_.reset();
    if (common_) {
        common_->DeAttachTable(this);
        if (ownsStore_)
            delete common_;
    }
}

void TnuvTableCore::NewOwnStore()
{
    common_ = new TnuvCommon(this);
    ownsStore_ = true;
    common_->AttachTable(this);
    indexes_ = std::make_unique<TnuvIndexes>(this);
    currentIndex_ = indexes_->RowOrder();
    sortIndex_ = nullptr;
}

void TnuvTableCore::ForgetStore(TnuvCommon* store)
{
    // The store is going away: the table goes on with an empty store of its own.
    if (common_ == store)
        NewOwnStore();
}

bool TnuvTableCore::IsFieldListsEqual(const TnuvFieldList& a, const TnuvFieldList& b) const
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.Get(i) != b.Get(i))
            return false;
    return true;
}

void TnuvTableCore::Progress(int percent, TnuvProgressCode code)
{
    if (OnProgress && (ProgressFlags & ProgressBit(code)))
        OnProgress(*this, percent, code);
}

void TnuvTableCore::DoSetupField(int fieldIndex, std::uint8_t& flags)
{
    if (OnSetupField)
        OnSetupField(*this, fieldIndex, flags);
}

TnuvRecord* TnuvTableCore::PendingCursorRow() const
{
    if (cursorRowID_ < 0 || !common_)
        return nullptr;
    TnuvRecord* row = common_->RecordAt(cursorRowID_);
    return row && row->UniqueRecordID == cursorUniqueID_ ? row : nullptr;
}

void TnuvTableCore::SettleCursor()
{
    if (cursorRowID_ < 0)
        return;
    TnuvRecord* row = PendingCursorRow();
    cursorRowID_ = -1;
    // A row gone meanwhile leaves the cursor where it stood before the post.
    int p = row && currentIndex_ ? currentIndex_->FindRecordNumber(row) : -1;
    if (p >= 0)
        currentPosition_ = p;
}

} // namespace memtable
