// Bringing stored table files to the structure the program's tables have now:
// a file keeps every field and row it has, gains the fields it lacks, and is
// rewritten only when its structure differs. Document files are upgraded the
// same way through their two entries, unpacked into a work folder and packed
// back; what could not be unpacked or packed is listed, and the list of a whole
// run is written once as "import.err".
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace db {
class TDataSet;
}
namespace rtl {
class TStringList;
}
namespace memtable {
class TnuvMemTable;
class TnuvStreamFormatSteps;
}

namespace data {

// Adds to the table's field definitions every field of the old table that it
// lacks (name, type, size and required flag); returns how many were added. A
// definition that cannot be added is passed to the error entry without a text
// and the next one is tried.
int IntegraCampiVecchi(const db::TDataSet& vecchia, memtable::TnuvMemTable& tabella);

// True when the table has a field that the stored one lacks or holds with
// another type or size.
bool StrutturaDiversa(const db::TDataSet& memorizzata, const db::TDataSet& tabella);

// Raises the user's message naming the file (rtl::EReadError) when the stored
// table declares a field whose name is neither the table's nor a user-defined
// one ("CstPn_"): a damaged name, not the field of an older structure.
void VerificaCampiNoti(const db::TDataSet& memorizzata, const db::TDataSet& tabella, const std::string& percorso);

// Upgrades one file: true when it was rewritten. A missing file gives false;
// a file that cannot be read, or declares a field VerificaCampiNoti refuses,
// raises the user's message naming it and stays as it was.
// The table is left empty with its structure widened by the file's extra fields.
bool AggiornaStrutturaFile(memtable::TnuvMemTable& tabella, const std::string& percorso,
                           memtable::TnuvStreamFormatSteps& formato);
// AggiornaStrutturaFile for every file the wildcard path finds, in name order.
void AggiornaStrutturaFiles(const std::string& modello, memtable::TnuvMemTable& tabella,
                            memtable::TnuvStreamFormatSteps& formato);

// One entry of a document file: its path in the work folder and its table.
using VoceArchivio = std::pair<std::string, memtable::TnuvMemTable*>;

// Upgrades the entries of every archive the wildcard path finds; an archive
// is packed again only when an entry changed. When the
// first archive's entry was rewritten and a sample folder is given, the
// emptied table is saved there under the entry's name. Adds a line to errori
// for each archive that could not be unpacked or packed again, or whose entry
// cannot be read as its table (the archive stays as it is), and returns the
// number of archives processed.
int ConvertiArchiviZip(const std::string& modello, const std::string& cartellaLavoro,
                       const std::vector<VoceArchivio>& voci, memtable::TnuvStreamFormatSteps& formato,
                       const std::string& cartellaCampioni, rtl::TStringList& errori);

// "import.err" in the "logs" folder of the per-user application data.
std::string FileErroriImportazione();
// Writes the failures of a run, one per line (empty when all went well), as
// FileErroriImportazione(), replacing the list of an earlier run.
void SalvaErroriImportazione(const rtl::TStringList& errori);

} // namespace data
