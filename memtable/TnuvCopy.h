// Copying between a memory table and any other data set: taking another data
// set's structure and rows (LoadFromDataSet), writing the table's rows into
// another data set (SaveToDataSet), updating another data set row by row by key
// (UpdateToDataSet), and the pieces they are made of. Fields are paired by name;
// a null value clears the partner, other values are copied as they are between
// fields of one class and as text otherwise. The table's row events
// (OnSaveRecord, OnSaveField, OnLoadField, OnLoadRecord) are fired on its side.
#pragma once

#include "memtable/TnuvCopyOptions.h"

#include <string>

namespace db {
class TDataSet;
class TField;
} // namespace db

namespace memtable {

class TnuvCustomMemTable;

// LoadFromDataSet, SaveToDataSet, UpdateToDataSet and CopyRecords (rows from
// the source's current row to its end, returning the rows accepted) are the
// table's own virtual operations; these are the others.
// The source's current row into the destination's current row.
void AssignRecord(TnuvCustomMemTable& table, db::TDataSet* source, db::TDataSet* destination);
// Every source row located in the destination by key: edited and/or appended.
int UpdateRecords(TnuvCustomMemTable& table, db::TDataSet* source, db::TDataSet* destination,
                  const std::string& keyFields, int count, TnuvMemTableUpdateFlags flags);

void CreateTableAs(TnuvCustomMemTable& table, db::TDataSet* source, TnuvMemTableCopyTableOptions options);
db::TField* CreateFieldAs(TnuvCustomMemTable& table, const db::TField& field);
void CopyFieldsProperties(TnuvCustomMemTable& table, db::TDataSet* source, db::TDataSet* destination);
void CopyFieldProperties(const db::TField* source, db::TField* destination);

} // namespace memtable
