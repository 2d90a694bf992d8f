// The sample data of the designer: the ".dst" dumps that the invoicing
// program writes beside the layout's hand-off, one per table, read back into
// memory tables under the names of the report data sets that wrap them. They
// give the field list its names and the preview its rows.
#pragma once

#include "platform/report/prepare/TrpDataSet.h"

#include <memory>
#include <string>
#include <vector>

namespace memtable { class TnuvMemTable; }

namespace modulista {

struct DataSetCampione {
    std::string Nome;    // the report data set ("ReportArticoliInFattura")
    std::string Tabella; // the table it wraps ("TabellaStampaArticoli")
    std::unique_ptr<memtable::TnuvMemTable> Dati;
    std::unique_ptr<report::TrpDBDataSet> Report;
    std::vector<std::string> Campi;
    DataSetCampione();
    DataSetCampione(DataSetCampione&&) noexcept;
    ~DataSetCampione();
};

class TDatiCampione {
public:
    // Reads the dumps of the named report data sets from the folder (every
    // report data set of the program when none is named). A data set whose
    // dump is missing is empty with its fields; one whose dump is damaged is
    // empty too and its file is named in Errori. Names the program does not
    // know are left out.
    void Carica(const std::string& cartella, const std::vector<std::string>& nomi);

    const std::vector<DataSetCampione>& DataSets() const { return dataSets_; }
    const report::TrpDataSetList& Elenco() const { return elenco_; }
    // One Italian line per dump that could not be read.
    const std::vector<std::string>& Errori() const { return errori_; }

private:
    std::vector<DataSetCampione> dataSets_;
    report::TrpDataSetList elenco_;
    std::vector<std::string> errori_;
};

} // namespace modulista
