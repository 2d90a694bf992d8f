// What a new document needs of a yearly index, kept with the index file so
// that a program just started proposes the number, checks the date order and
// adds the document's row without reading every row: the highest number, the
// latest date of each suffix, and where the rows' end tag lies. It is stored
// in an extended attribute of the index file, stamped with the company's
// change count (its lock file and the changes counted there), and holds only
// while that count is the one it was stamped with: every write of the company
// counts a change, so any write since, of this program or another, makes it
// stale. Where the file system keeps no extended attributes, or the changes
// are not counted, there is never one, and the index is read whole.
#pragma once

#include "platform/os/BloccoCartella.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {
class TDataSet;
}

namespace archive {

struct SommarioElenco {
    os::StatoModifiche stato;
    // The offset of the rows' end tag, the file's last byte.
    std::int64_t fine = -1;
    // The highest number, 0 when the index has no rows.
    int ultimo = 0;
    // The latest date of each suffix that has rows.
    std::vector<std::pair<std::string, double>> ultimeDate;

    // The latest date of the suffix; none when it has no rows.
    std::optional<double> UltimaData(const std::string& modificatore) const;
    // A row added at the end of the index, whose end tag now lies at fine.
    void Aggiungi(int numero, std::string_view modificatore, double data, std::int64_t fine);
    bool operator==(const SommarioElenco&) const = default;
};

// The summary stored with the index file; none when there is none, it cannot
// be read or it is damaged. Its stamp is not checked here.
std::optional<SommarioElenco> LeggiSommario(const std::string& elenco);

// Read under a hold of the company folder: the summary of the index when it
// still holds (the changes counted and none since it was stamped, the file as
// long as it says); none otherwise, and also when this thread wrote under its
// holds of the folder (a count this thread has already moved tells nothing).
std::optional<SommarioElenco> SommarioValido(const std::string& cartellaDitta, const std::string& elenco);

// Under a hold of the company folder that wrote nothing, after the index
// was read whole into the table (its end tag at fine): stores its summary,
// stamped with the count now. Nothing when the hold wrote, the changes are
// not counted, or the file system refuses it.
void SommarioDopoLettura(const std::string& cartellaDitta, const std::string& elenco, db::TDataSet& tabella,
                         std::int64_t fine);

// Under the holds of the company folder that this thread took for the write
// just done (no outer hold, nothing more to write under them), which found
// valid the summary the write started from (SommarioValido), once the index
// holds what the summary says: stores it, stamped with the count now, which
// the hold for writing moved. Nothing when the index file is missing or the
// file system refuses it: the summary there is then stale.
void SommarioDopoAggiunta(const std::string& cartellaDitta, const std::string& elenco, SommarioElenco sommario);

} // namespace archive
