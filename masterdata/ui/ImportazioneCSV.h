// The CSV import of the registry windows ("Importa da zero", "Aggiungi in
// coda"): the interface check, the file choice and question, the import under a
// progress window that can be cancelled, the error detail (DettaglioErroriCSV.h),
// and the final question that keeps the rows or reloads the table file.
#pragma once

#include <string>

class QWidget;

namespace db {
class TDataSet;
}
namespace printing {
class ImportCSV;
}

namespace masterdata {

class TFormTabellaBase;

// ImportCSV::Importa under a progress window over `genitore` whose "Annulla"
// cancels the import, leaving the table as it was (ImportCSV::Interrotta).
int ImportaConAvanzamento(QWidget* genitore, printing::ImportCSV& importazione, db::TDataSet& tabella,
                          const std::string& fileInterfaccia, const std::string& fileCSV, bool accoda);

// The window's import command; accoda false for "Importa da zero".
void ImportaDaFileCSV(TFormTabellaBase& finestra, bool accoda);

} // namespace masterdata
