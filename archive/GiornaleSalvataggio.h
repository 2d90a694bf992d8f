// The journal of a document save, kept on disk in the company's save folder
// (company folder + ".salvataggio/"), so that a save stopped half way (the
// program killed, the power gone) is finished or undone at the next opening
// of the archive and never leaves two files for one number.
//
// A save runs in this order, each step on disk before the next:
//   1. the journal: the index file, which file that index is now, the new
//      document's place and the files it replaces;
//   2. the new document, written whole into the save folder ("nuovo.pnt");
//   3. every replaced file moved into the save folder ("vecchio1", ...);
//   4. the new document moved to its place; both folders flushed;
//   5. the index written: the save is complete from here on. It is written
//      atomically as a new file, or changed in place from the first row the
//      save touches; the journal then holds the bytes it replaces and the ones
//      it writes.
// Opening the archive reads a journal left behind: when the index is still the
// file it names (or, changed in place, does not hold the bytes written), the
// save is undone (the index gets its bytes back, the new document goes, the
// replaced files come back); otherwise it is finished (the replaced files go).
// Either way the journal is removed last, so a recovery stopped half way runs
// again.
#pragma once

#include "platform/rtl/FolderNames.h"

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

struct GiornaleSalvataggio {
    // Paths relative to the company folder.
    std::string elenco;                  // the yearly index the save writes
    rtl::FileStamp elencoPrima;          // that index before the save
    std::string documento;               // the new document file
    std::vector<std::string> sostituiti; // files moved aside, in order (vecchio1, vecchio2, ...)
    // The index changed in place: its bytes from offset da on, before and after.
    std::int64_t da = -1;
    std::string prima, dopo;
};

// The save folder of a company folder (ending in "/"), created when missing.
std::string CartellaSalvataggio(const std::string& cartellaDitta);
// Where step 2 writes the new document, and where step 3 keeps a replaced file.
std::string FileNuovo(const std::string& cartellaDitta);
std::string FileSostituito(const std::string& cartellaDitta, std::size_t indice);

// Step 1: writes the journal atomically and flushed.
void ScriviGiornale(const std::string& cartellaDitta, const GiornaleSalvataggio& giornale);

// Finishes or undoes the save a journal describes and removes the journal;
// false when there was none. Raises when a file cannot be put in its place
// (the journal then stays, for the next try) or the journal is unreadable.
bool RecuperaSalvataggio(const std::string& cartellaDitta);

// Flushes a folder's entries (names made, moved or removed) to disk.
void SincronizzaCartella(const std::string& cartella);

} // namespace archive
