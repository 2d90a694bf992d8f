// ImportCSV: moves table rows between a CSV file and a data set under a CSV
// import interface (InterfacciaCSV.h), through TCSVTransfer. An import collects
// one line "Error in record n: message" per record that failed, n the index of
// the record's first line in the file counted from 0, heading and blank lines
// included; the good records are imported. A record imported with a text cut
// to its field's size adds one such line for each text cut. An import that is cancelled or that
// fails as a whole leaves the memory table with the rows it had before.
#pragma once

#include "platform/rtl/StringList.h"

#include <functional>
#include <string>

namespace db {
class TDataSet;
}

namespace printing {

class ImportCSV {
public:
    ImportCSV() = default;
    ImportCSV(const ImportCSV&) = delete;
    ImportCSV& operator=(const ImportCSV&) = delete;

    // Valid until the next import or export.
    const rtl::TStringList& Errori() const { return errori_; }

    // Told while an import reads the file: the share read in percent; setting
    // interrompi cancels the import, which then leaves the table as it was.
    std::function<void(int percento, bool& interrompi)> Avanzamento;
    // The last import was cancelled through Avanzamento.
    bool Interrotta() const { return interrotta_; }

    // Clears the errors and imports. Without accoda a memory table is emptied
    // first ("Importa da zero"); with it the rows are added after those there.
    // The number of rows imported (0 when cancelled). File errors (interface or
    // CSV file missing or unreadable) raise before any row is touched.
    int Importa(db::TDataSet& tabella, const std::string& fileInterfaccia, const std::string& fileCSV, bool accoda);
    // The import proper, adding to the rows there.
    int ImportaFile(db::TDataSet& tabella, const std::string& fileInterfaccia, const std::string& fileCSV);
    // Writes every row, every field in field order, under the interface (the
    // default one when the name is empty or the file missing); the number of
    // rows written. The file is written whole or not at all.
    int Esporta(db::TDataSet& tabella, const std::string& fileInterfaccia, const std::string& fileCSV);

private:
    rtl::TStringList errori_;
    bool interrotta_ = false;
};

} // namespace printing
