// What the registries need of the store that holds their tables (the data
// module): writing a table's rows under a new field list over the table's
// file, and loading the table again from its file. The store sits above the
// registries, so they reach it through this interface.
#pragma once

#include <string>

namespace db {
class TDataSet;
}

namespace masterdata {

class DepositoTabelle {
public:
    // Fills the copy (open, under its new field list) with every row of the
    // table, fields paired by name, and writes it over the table's file where
    // the table's own save would write it. Raises, with the file unchanged,
    // when the table's file could not be read or the copy cannot be written.
    virtual void SalvaCopiaTabella(db::TDataSet& tabella, db::TDataSet& copia, const std::string& sottocartella,
                                   const std::string& file) = 0;
    virtual void RicaricaTabella(db::TDataSet& tabella, const std::string& sottocartella, const std::string& file) = 0;

protected:
    ~DepositoTabelle() = default;
};

} // namespace masterdata
