// Record wrappers: a snapshot of one row of a data set as name=value texts (one
// line per field, in field order; an empty value for a null field), taken when
// the wrapper is made. A window hands it to another, which writes it into a
// table of its own: fields are matched by name, so a customer snapshot fills
// the document header's fields of the same names and leaves the rest alone.
#pragma once

#include "platform/rtl/Object.h"

#include <string>

namespace db {
class TDataSet;
}
namespace rtl {
class TStringList;
}

namespace data {

class TDataWrapper : public rtl::TObject {
public:
    // Takes the snapshot of the data set's current row.
    explicit TDataWrapper(db::TDataSet& dataSet);
    ~TDataWrapper() override;
    TDataWrapper(const TDataWrapper&) = delete;
    TDataWrapper& operator=(const TDataWrapper&) = delete;

    db::TDataSet& DataSet() const { return *dataSet_; }
    const rtl::TStringList& Snapshot() const { return *snapshot_; }

    // Takes the snapshot again from the data set's current row.
    const rtl::TStringList& Leggi();
    // The value of that field in the snapshot; "" when the snapshot has none.
    std::string Valore(const std::string& nome) const;
    // Sets the text of every field of the data set that the snapshot names
    // (the data set must be editing or inserting). A value the field cannot
    // take raises the conversion error; the row stays in its state.
    bool Scrivi(db::TDataSet& dataSet) const;
    // Appends a row, writes the snapshot and posts.
    bool Inserisci(db::TDataSet& dataSet) const;
    // Edits the current row, writes the snapshot and posts.
    bool Modifica(db::TDataSet& dataSet) const;

private:
    db::TDataSet* dataSet_;
    rtl::TStringList* snapshot_;
};

// A snapshot of a customer: of the data module's TabellaClienti, or of the
// given data set.
class TDwCliente : public TDataWrapper {
public:
    TDwCliente();
    explicit TDwCliente(db::TDataSet& dataSet) : TDataWrapper(dataSet) {}
};

} // namespace data
