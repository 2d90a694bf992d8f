// What a new document needs of a yearly index, kept with the index file so
// that a program just started proposes the number, checks the date order and
// adds the document's row without reading every row: the highest number, the
// latest date of each suffix, and where the rows' end tag lies. It names the
// file it describes (its device and inode) and the file's bytes (their number
// and their CRC-32, ImprontaElenco) as this program wrote them, and is used
// only while the file is that one and holds those bytes: any write another
// program made without keeping the summary (a release that does not know it,
// a copy, a restore, a file put back with its attributes) is seen, and the
// index is read whole. This program keeps it up to date with every write of
// the index; a write elsewhere in the company leaves it as it is.
// It also names the file's times: its time of data, and its time of change,
// which no program can set back. Stored at a later tick of the file system's
// clock than the file last changed, any write since moves them, so while
// they stay the bytes need not be read to be known; stored within the same
// tick, or with times that no longer match, the bytes are read and must give
// the CRC. So they are too where the file system's clock cannot be read or
// went back since the store, and where its time of change follows its time
// of data (FAT: a program sets both back), see rtl::FileSystemNow.
// It is stored in an extended attribute of the index file; where the file
// system keeps none, in a hidden file beside it (".sommario-" and the index's
// name), which must be a plain file: anything else there is refused.
#pragma once

#include "platform/rtl/FolderNames.h"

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
    // The index file described: its identity, and the CRC-32 of its bytes.
    std::uint64_t dispositivo = 0, file = 0;
    std::uint32_t impronta = 0;
    // The offset of the rows' end tag, the file's last byte.
    std::int64_t fine = -1;
    // The index's time of data as the summary was stored, and, beside the
    // index, its time of change then. Nanoseconds; 0 when not known.
    std::int64_t tempoDati = 0, tempoCambio = 0;
    // The highest number, 0 when the index has no rows.
    int ultimo = 0;
    // The latest date of each suffix that has rows.
    std::vector<std::pair<std::string, double>> ultimeDate;

    // The latest date of the suffix; none when it has no rows.
    std::optional<double> UltimaData(const std::string& modificatore) const;
    // A row of the index: its number and date count.
    void Aggiungi(int numero, std::string_view modificatore, double data);
    // Whether the summary stays right without the row: not when its number
    // is the highest, or its date the latest of its suffix.
    bool SenzaLaRiga(int numero, std::string_view modificatore, double data) const;
    bool operator==(const SommarioElenco&) const = default;
};

// A row's number, suffix and date, as a change of the index takes it out or
// puts it in.
struct VoceSommario {
    int numero = 0;
    std::string modificatore;
    double data = 0;
    bool operator==(const VoceSommario&) const = default;
};

// The summary of the rows the table holds, of an index file whose end tag
// lies at fine and whose bytes have that CRC-32 (its identity not set).
SommarioElenco SommarioDi(db::TDataSet& tabella, std::int64_t fine, std::uint32_t impronta);

// Read under a hold of the company folder: the summary of the index when it
// describes the file as it is now (the same file, as long, holding the same
// bytes); none otherwise. The bytes are not read when the file's times show
// that nothing wrote them since the summary was stored beside it (in the
// attribute, its own store leaves times that prove nothing); otherwise they are
// read, and while the file and the stored summary stay as they were then
// (their size and times of change), the summary found then is given again,
// once that state was read past the tick of their last change (within it, a
// write in the same tick would leave the state as it was).
// Raises EFOpenError, naming it, when a file the summary lies in beside the
// index is not a plain file.
std::optional<SommarioElenco> SommarioValido(const std::string& elenco);

// The bytes of the whole index as this program read them, every one after
// the clock of the file system read preso and the file's stamp read then;
// their CRC-32 when known already (followed from the bytes a reading again
// replaced), not taken again.
struct ByteLetti {
    std::string_view byte;
    rtl::FileStamp stamp;
    std::int64_t preso = 0;
    std::optional<std::uint32_t> impronta;
};
// As above; where the bytes are to be read and the file is still the one of
// the stamp, they are taken from letti instead of the file (the state of the
// files before and after their reading the same, as the file's own reading
// requires), and preso counts from before their reading.
std::optional<SommarioElenco> SommarioValido(const std::string& elenco, const ByteLetti& letti);

// Under a hold of the company folder, once the file holds the bytes the
// summary describes, as this program wrote or read them: stores it, naming
// the file and its times as they are now. Nothing when the file is missing
// or the summary cannot be stored: the summary there no longer describes the
// file, and is not used.
void RegistraSommario(const std::string& elenco, SommarioElenco sommario);

} // namespace archive
