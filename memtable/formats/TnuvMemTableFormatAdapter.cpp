// Forwarding from the format's view of a table to the memory table.
#include "memtable/formats/TnuvMemTableFormatAdapter.h"

#include "memtable/TnuvMemTable.h"

namespace memtable {

// Borrows the table: it is owned elsewhere and must outlive the adapter.
TnuvMemTableFormatAdapter::TnuvMemTableFormatAdapter(TnuvCustomMemTable& table) : table_(table) {}

// Owns the table. table_ refers to the table held by owned_, so the table is freed with the
// adapter.
TnuvMemTableFormatAdapter::TnuvMemTableFormatAdapter(std::unique_ptr<TnuvCustomMemTable> owned)
    : owned_(std::move(owned)), table_(*owned_)
{
}

TnuvMemTableFormatAdapter::~TnuvMemTableFormatAdapter() = default;

db::TDataSet& TnuvMemTableFormatAdapter::DataSet() { return table_; }
TnuvTableCore& TnuvMemTableFormatAdapter::Core() { return table_; }
bool TnuvMemTableFormatAdapter::RangeActive() const { return table_.RangeActive(); }
void TnuvMemTableFormatAdapter::SetRangeActive(bool on) { table_.SetRangeActive(on); }
bool TnuvMemTableFormatAdapter::MasterDetailFiltering() const { return table_.MasterDetailFiltering(); }
void TnuvMemTableFormatAdapter::SetMasterDetailFiltering(bool on) { table_.SetMasterDetailFiltering(on); }
bool TnuvMemTableFormatAdapter::Persistent() const { return table_.Persistent(); }
void TnuvMemTableFormatAdapter::SetPersistent(bool on) { table_.SetPersistent(on); }
void TnuvMemTableFormatAdapter::SetEnableIndexes(bool on) { table_.SetEnableIndexes(on); }
void TnuvMemTableFormatAdapter::SetIgnoreReadOnly(bool on) { table_.SetIgnoreReadOnly(on); }
// The format's switch maps to the table's keeping of auto-increment values, so values read from
// the stream are kept rather than generated.
void TnuvMemTableFormatAdapter::SetIgnoreAutoIncPopulation(bool on) { table_.SetKeepAutoIncValues(on); }
bool TnuvMemTableFormatAdapter::AutoReposition() const { return table_.AutoReposition(); }
// Closes first, then deletes the fields, then clears the definitions, so the load that follows
// rebuilds the table from the stream's definitions alone.
void TnuvMemTableFormatAdapter::DeleteTable()
{
    // A load that applies the stored definitions starts from none at all.
    table_.Close();
    table_.DeleteTable();
    table_.FieldDefs().Clear();
}
void TnuvMemTableFormatAdapter::DestroyIndexes() { table_.DestroyIndexes(); }
void TnuvMemTableFormatAdapter::CreateIndexes() { table_.CreateIndexes(); }
void TnuvMemTableFormatAdapter::ResetAutoInc() { table_.ResetAutoInc(); }
void TnuvMemTableFormatAdapter::SetLoadingRecords(bool on) { table_.SetLoadingRecords(on); }
void TnuvMemTableFormatAdapter::ClearBuffers() { table_.ClearDataSetBuffers(); }
int TnuvMemTableFormatAdapter::SaveLimit() const { return table_.SaveLimit(); }
int TnuvMemTableFormatAdapter::LoadLimit() const { return table_.LoadLimit(); }
void TnuvMemTableFormatAdapter::SetSaveCount(int n) { table_.SetSaveCount(n); }
void TnuvMemTableFormatAdapter::SetLoadCount(int n) { table_.SetLoadCount(n); }
void TnuvMemTableFormatAdapter::SetSavedCompletely(bool on) { table_.SetSavedCompletely(on); }
void TnuvMemTableFormatAdapter::SetLoadedCompletely(bool on) { table_.SetLoadedCompletely(on); }

// accept starts true. With no OnSaveRecord handler every row is saved; a handler can set it to
// false to skip the current row.
bool TnuvMemTableFormatAdapter::DoSaveRecord()
{
    bool accept = true;
    if (table_.OnSaveRecord)
        table_.OnSaveRecord(table_, accept);
    return accept;
}

void TnuvMemTableFormatAdapter::DoSaveField(int fieldIndex, db::TField& field)
{
    if (table_.OnSaveField)
        table_.OnSaveField(table_, fieldIndex, field);
}

void TnuvMemTableFormatAdapter::DoLoadField(int fieldIndex, db::TField& field)
{
    if (table_.OnLoadField)
        table_.OnLoadField(table_, fieldIndex, field);
}

// As with saving, a row is accepted unless an OnLoadRecord handler sets accept to false.
bool TnuvMemTableFormatAdapter::DoLoadRecord()
{
    bool accept = true;
    if (table_.OnLoadRecord)
        table_.OnLoadRecord(table_, accept);
    return accept;
}

// True only when an OnLoadRecord or OnLoadField handler is assigned. The base class's default
// answer is true.
bool TnuvMemTableFormatAdapter::HasLoadEvents() const { return bool(table_.OnLoadRecord) || bool(table_.OnLoadField); }

std::unique_ptr<TnuvFormatTable> TnuvMemTableFormatAdapter::NewScratchTable()
{
    // Laid out as the table, so that the rows it reads can be handed over.
    auto scratch = std::make_unique<TnuvMemTable>();
    // The scratch table copies the performance setting and the attach maximum from this table, and
    // is made standalone. It is wrapped in an owning adapter, so it is freed when the returned
    // pointer goes.
    scratch->SetPerformance(table_.Performance());
    scratch->SetStandalone(true);
    scratch->SetAttachMaxCount(table_.AttachMaxCount());
    return std::make_unique<TnuvMemTableFormatAdapter>(std::move(scratch));
}

} // namespace memtable
