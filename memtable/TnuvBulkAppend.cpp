// Appending many rows: straight into the record store with one sort of each
// index at the end, or through Append and Post where the table watches rows.
#include "memtable/TnuvBulkAppend.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvCustomMemTable.h"
#include "memtable/TnuvVarLengthValue.h"
#include "platform/db/BooleanField.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace memtable {

bool TnuvBulkAppend::CanBuildInStore(TnuvCustomMemTable& t)
{
    if (t.BeforeInsert || t.AfterInsert || t.OnNewRecord || t.BeforePost || t.AfterPost || t.OnPostError ||
        t.BeforeScroll || t.AfterScroll || t.AutoIncField() || t.MasterSource() || t.DeltaHandler() ||
        t.EnableVersioning() || t.TransactionLevel() > 0 || t.ReadOnly() || !t.Common().HoldsOneTable())
        return false;
    for (int i = 0; i < t.Fields().Count(); ++i)
        if (t.Fields()[i]->OnChange)
            return false;
    TnuvIndexes& indexes = t.GetIndexes();
    for (int i = 0; i < indexes.Count(); ++i)
        if (indexes.GetIndex(i)->Options() & mtcoUnique)
            return false;
    return true;
}

TnuvBulkAppend::TnuvBulkAppend(TnuvCustomMemTable& table) : table_(table)
{
    table_.CheckBrowseMode();
    direct_ = CanBuildInStore(table_);
    // Rows built in the store hold its lock from the first to the last.
    if (direct_)
        table_.Common().Lock();
}

TnuvBulkAppend::~TnuvBulkAppend()
{
    if (finished_)
        return;
    try {
        Finish();
    } catch (...) {
        // The caller is already leaving on an error of its own.
    }
}

void TnuvBulkAppend::NewRow()
{
    if (!direct_) {
        table_.Append();
        return;
    }
    Discard();
    row_ = table_.Common()._InternalAllocStoredRow();
    table_.SetForcedActiveRecord(row_);
    table_.SetLoadingRecords(true);
}

void TnuvBulkAppend::Append()
{
    if (!direct_) {
        table_.Post();
        return;
    }
    if (!row_)
        return;
    TnuvCommon& store = table_.Common();
    table_.SetLoadingRecords(false);
    table_.SetForcedActiveRecord(nullptr);
    TnuvRecord* row = store.FitStoredRow(row_);
    row_ = nullptr;
    try {
        store._InternalAppendRecord(row);
    } catch (...) {
        store._InternalFreeRecord(row, true, false);
        throw;
    }
    row->TransactionLevel = store.GetTransactionLevel();
    store.SetIsDataModified(true);
    appended_.push_back(row);
}

void TnuvBulkAppend::Discard()
{
    if (!direct_) {
        if (table_.State() != db::dsBrowse)
            table_.Cancel();
        return;
    }
    table_.SetLoadingRecords(false);
    table_.SetForcedActiveRecord(nullptr);
    if (!row_)
        return;
    table_.Common()._InternalFreeRecord(row_, true, false);
    row_ = nullptr;
}

void TnuvBulkAppend::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    Discard();
    if (!direct_) {
        table_.First();
        return;
    }
    // The fields written for the rows count as no change of the table's row.
    TnuvCommon& store = table_.Common();
    store.ClearModifiedFlags();
    struct Release {
        TnuvCommon& store;
        ~Release() { store.Unlock(); }
    } release{store};
    if (!appended_.empty()) {
        // The new rows are in no index yet. The row order takes them at its
        // end, as posts append them; every other index is sorted once, whole
        // (or before its first read), unless the table keeps its indexes off
        // for now.
        TnuvIndexes& indexes = table_.GetIndexes();
        for (int k = 0; k < indexes.Count(); ++k) {
            TnuvIndex* index = indexes.GetIndex(k);
            const bool follow = table_.EnableIndexes() && index->Enabled() && index->UpToDate();
            if (follow && index->IsRowOrder()) {
                for (TnuvRecord* row : appended_)
                    if (index->Filter(row))
                        index->InsertAt(index->Count(), row);
                continue;
            }
            if (follow)
                index->RebuildOrDefer();
            else
                index->SetUpToDate(false);
        }
    }
    appended_.clear();
    table_.First();
}

bool TnuvBulkAppend::StoredAlike(const db::TField& from, const db::TField& to) const
{
    // Data fields of one type and size, held in place by both stores or as
    // value blocks by both, packed alike and by no handler, the write checked
    // by nothing.
    if (!direct_ || !sourceTable_ || from.FieldNo() <= 0 || to.FieldNo() <= 0 || from.DataType() != to.DataType() ||
        from.DataSize() != to.DataSize() || db::IsBlobType(to.DataType()) || to.OnValidate || to.ReadOnly() ||
        sourceTable_->OnCompressField || sourceTable_->OnDecompressField || table_.OnCompressField ||
        table_.OnDecompressField)
        return false;
    const TnuvCommon& a = sourceTable_->Common();
    const TnuvCommon& b = table_.Common();
    const int i = from.FieldNo() - 1, j = to.FieldNo() - 1;
    if (i >= a.FieldCount() || j >= b.FieldCount() || a.IsVarLength(i) != b.IsVarLength(j) ||
        a.IsCompressed(i) != b.IsCompressed(j))
        return false;
    return a.IsVarLength(i) || a.FieldStorageSize(i) == b.FieldStorageSize(j);
}

void TnuvBulkAppend::PairFields(db::TDataSet& source, const FieldPairs& pairs)
{
    sourceTable_ = dynamic_cast<TnuvCustomMemTable*>(&source);
    if (sourceTable_ == &table_)
        sourceTable_ = nullptr;
    stored_.clear();
    fields_.clear();
    std::size_t size = 1;
    for (const auto& [from, to] : pairs) {
        if (StoredAlike(*from, *to)) {
            const int j = to->FieldNo() - 1;
            stored_.push_back({sourceTable_->FieldSlot(from), table_.FieldSlot(to), table_.Common().IsVarLength(j)});
            continue;
        }
        const bool native = typeid(*from) == typeid(*to) && from->DataSize() == to->DataSize() && !from->IsBlob();
        fields_.push_back({from, to, native});
        size = std::max(size, std::size_t(to->DataSize()) + 1);
    }
    native_.assign(size, 0);
    PlanStoredCopy();
}

void TnuvBulkAppend::PlanStoredCopy()
{
    runs_.clear();
    nullable_.clear();
    varStored_.clear();
    if (stored_.empty())
        return;
    const TnuvCommon& a = sourceTable_->Common();
    const TnuvCommon& b = table_.Common();
    // A fixed-size field is a null flag and its bytes; fields lying one after
    // the other in both rows, in the same order, are copied as one block.
    std::vector<Run> fields;
    for (const StoredPair& p : stored_) {
        if (p.varLength) {
            varStored_.push_back(p);
            continue;
        }
        const int i = p.from.FieldNo - 1, j = p.to.FieldNo - 1;
        fields.push_back({a.FieldOffset(i), b.FieldOffset(j), b.FieldStorageSize(j) + 1});
    }
    std::sort(fields.begin(), fields.end(), [](const Run& x, const Run& y) { return x.to < y.to; });
    for (const Run& f : fields) {
        nullable_.push_back({f.from, f.to, f.size});
        if (!runs_.empty() && runs_.back().from + runs_.back().size == f.from &&
            runs_.back().to + runs_.back().size == f.to)
            runs_.back().size += f.size;
        else
            runs_.push_back(f);
    }
    kept_.assign(std::size_t(b.StoredRowDataSize()), 0);
}

void TnuvBulkAppend::CopyStored()
{
    if (stored_.empty())
        return;
    TnuvCommon& from = sourceTable_->Common();
    TnuvCommon& to = table_.Common();
    TnuvCommon::ReadGuard g(from);
    // Every data field of the source's current row lies in one record.
    TnuvRecord* holder = sourceTable_->ValueHolder(sourceTable_->GetActiveRecord(), stored_.front().from);
    if (!holder)
        return;
    const std::uint8_t* source = from.RecordLayoutData(holder, sourceData_);
    std::uint8_t* target = row_->Data();
    if (!runs_.empty()) {
        // A field null in the source keeps what the new row held.
        bool nulls = false;
        for (const Run& f : nullable_)
            if (source[f.from] == 0) {
                std::memcpy(kept_.data() + f.to, target + f.to, std::size_t(f.size));
                nulls = true;
            }
        for (const Run& r : runs_)
            std::memcpy(target + r.to, source + r.from, std::size_t(r.size));
        if (nulls)
            for (const Run& f : nullable_)
                if (source[f.from] == 0)
                    std::memcpy(target + f.to, kept_.data() + f.to, std::size_t(f.size));
    }
    for (const StoredPair& p : varStored_) {
        if (source[from.FieldOffset(p.from.FieldNo - 1)] == 0)
            continue;
        int size = 0;
        const std::uint8_t* bytes = VarLengthValue(from, holder, p.from, scratch_, size);
        if (!bytes)
            continue;
        std::uint8_t* slot = target + to.FieldOffset(p.to.FieldNo - 1);
        SetVarSlotBlock(slot, MakeValueBlock(bytes, std::uint32_t(size)));
        slot[0] = FieldHasValue;
    }
}

void TnuvBulkAppend::CopyPaired()
{
    if (direct_ && row_)
        CopyStored();
    for (const FieldPair& p : fields_) {
        if (!p.native)
            p.to->SetValue(p.from->Value());
        else if (p.from->GetData(native_.data()))
            p.to->SetData(native_.data());
        else
            p.to->Clear();
    }
}

std::uint8_t* TnuvBulkAppend::PlaceInNewRow(const db::TField& field) const
{
    if (!direct_ || field.DataSet() != &table_ || field.ReadOnly() || field.OnValidate)
        return nullptr;
    return table_.Common().FixedFieldPointer(row_, field);
}

void TnuvBulkAppend::SetFloat(db::TField& field, double value)
{
    // A float field of its own class checks nothing but its range.
    const auto* f = typeid(field) == typeid(db::TFloatField) ? static_cast<const db::TFloatField*>(&field) : nullptr;
    std::uint8_t* place = f && f->MinValue() == 0 && f->MaxValue() == 0 ? PlaceInNewRow(field) : nullptr;
    if (!place) {
        field.SetAsFloat(value);
        return;
    }
    std::memcpy(place + 1, &value, sizeof value);
    place[0] = FieldHasValue;
}

void TnuvBulkAppend::SetBoolean(db::TField& field, bool value)
{
    std::uint8_t* place = typeid(field) == typeid(db::TBooleanField) ? PlaceInNewRow(field) : nullptr;
    if (!place) {
        field.SetAsBoolean(value);
        return;
    }
    const std::int16_t v = db::TBooleanField::Native(value);
    std::memcpy(place + 1, &v, sizeof v);
    place[0] = FieldHasValue;
}

} // namespace memtable
