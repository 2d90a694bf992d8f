// The journal of an archive operation that moves and writes several files,
// kept on disk in the company's save folder (company folder + ".salvataggio/"),
// so that an operation stopped half way (the program killed, the power gone)
// is finished or undone at the next opening of the archive and never leaves
// two files for one number, or an index out of step with its files.
//
// A document save runs in this order, each step on disk before the next
// (the first two, in the save folder, only before the third: their flushes
// overlap):
//   1. the journal: the index file, its size and digest as it is now (its
//      size alone when it is changed in place), the new document's place and
//      the files it replaces;
//   2. the new document, written whole into the save folder ("nuovo.pnt");
//   3. every replaced file moved into the save folder ("vecchio1", ...);
//   4. the new document moved to its place; both folders flushed;
//   5. the index written: the save is complete from here on. It is written
//      atomically as a new file, or changed in place: from the first row the
//      save touches to its end, or only over the one row the save replaces
//      when the new row is as long (the index keeps its size), or, for a row
//      of another length far from the end, a row as long from near the end
//      written over it first and then the bytes from that row's place on; the
//      journal then holds the bytes each write replaces and the ones it
//      writes.
// Opening the archive reads a journal left behind and decides from what the
// files hold, never from which files they are (a company folder copied after a
// kill holds the same bytes in new files): when the index, changed in place,
// does not hold every byte written, or, written whole, still holds what it held
// before (its size and SHA-1 digest are in the journal), the save is undone
// (the index gets its bytes back, the new document goes, the replaced files
// come back); otherwise it is finished (the replaced files go). An index
// written whole with the bytes it had is undone with the rest, which leaves
// the state before the save.
//
// A document delete (with or without renumbering) runs in this order:
//   1. a copy of every table file it will write ("tabella1", ...), then the
//      journal: the deleted file, the renames in their order, the table files
//      (the index first) and the size and digest of each as it is now;
//   2. the deleted document moved into the save folder ("eliminato");
//   3. every later document renamed to the number below, in order; the
//      folders flushed;
//   4. the table files written atomically, one after the other: the delete is
//      complete once the last of them is written.
// A delete left behind is finished (the deleted document goes) when the last
// table file holds other bytes than before; otherwise it is undone (also when
// that table was written with the bytes it had): the tables that changed get
// their copies back, the renames are reversed from the last, the deleted
// document returns.
//
// On a share that cannot rename without replacing, a document moves by a link
// and an unlink (rtl::RenameNoReplace): a kill between the two leaves one file
// under both names. The recovery takes such a pair for one move and drops one
// name first: a save's new document counts as moved into its place and a
// replaced file as back in its own, a delete's moves as not done; then it goes
// on as above.
//
// Either way the journal is removed last, so a recovery stopped half way runs
// again. The program that ran the operation to its end removes the journal
// itself (ConcludiSalvataggio), whatever the files hold.
//
// A journal is acted on only when every path it names stays inside the company
// folder (after symbolic links), a save's index is the one of its document's
// archive and year (and, when it was there before, is there still), the save
// folder is a real folder of plain files, its offsets and sizes fit the files
// they name, and the files are as its operation can have left them: each
// region of an index changed in place that the journal names holds exactly its
// bytes before or exactly those after the save, or, when the journal carries
// the SHA-1 digests of those bytes (every journal this program writes does),
// each byte is its byte before or after (a write stopped half way); a delete
// removes no table that was not there before it; nothing goes back over a file
// in its place, the new document's place is emptied only once the new document
// left the save folder, and never of a document that the index before the save
// lists. One that cannot be read whole was never acted on (it is on disk
// before anything changes); it, and one that does not fit, is set aside with
// its save folder (".salvataggio-scartato-N"), the log says so, and the
// archive opens as its files stand.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace archive {

// What a file held before an operation: its size and, where the recovery
// compares contents, the SHA-1 digest of its bytes (40 hexadecimal digits).
struct Impronta {
    bool esiste = false;
    std::uint64_t dimensione = 0;
    std::string sha1;
    bool operator==(const Impronta&) const = default;
};

// Paths are relative to the company folder. The imprints of the files before
// the operation are taken by ScriviGiornale.
struct GiornaleSalvataggio {
    std::string elenco;                  // the yearly index the save writes
    Impronta elencoPrima;                // that index before the save
    std::string documento;               // the new document file
    std::vector<std::string> sostituiti; // files moved aside, in order (vecchio1, vecchio2, ...)
    // The index changed in place: its bytes from offset da on, before and
    // after; overwriting, only as many bytes as prima holds (dopo as many),
    // and the bytes after them stay.
    std::int64_t da = -1;
    std::string prima, dopo;
    bool sovrascrive = false;
    // A row moved from near the end into the place of the one the save took
    // out, written before the bytes from da on: its place, the bytes it
    // replaced and its own (as many).
    std::int64_t spostataDa = -1;
    std::string spostataPrima, spostataDopo;
    // The journal carried the SHA-1 digests of the bytes above and they are
    // theirs (set when a journal is read; a journal is written with them).
    bool byteProvati = false;

    // A delete: the fields above stay empty.
    bool eliminazione = false;
    std::string eliminato;                                  // the deleted file, empty when it was missing
    std::vector<std::pair<std::string, std::string>> spostati; // renames, from and to, in order
    struct Tabella {
        std::string file;
        Impronta prima;
    };
    std::vector<Tabella> tabelle; // table files written, in order
};

// The save folder of a company folder (ending in "/"), created when missing.
std::string CartellaSalvataggio(const std::string& cartellaDitta);
// Where step 2 writes the new document, and where step 3 keeps a replaced file.
std::string FileNuovo(const std::string& cartellaDitta);
std::string FileSostituito(const std::string& cartellaDitta, std::size_t indice);
// Where step 2 of a delete keeps the deleted document.
std::string FileEliminato(const std::string& cartellaDitta);

// Step 1: writes the journal atomically and flushed, with the imprints of the
// files it names; for a delete, the copies of its table files first. A save's
// journal leaves the save folder's flush to its step 2, which writes into the
// same folder before anything stored changes, and the flush of its own bytes
// to SincronizzaGiornale, called before that too. Raises when the save folder
// is not a real folder.
void ScriviGiornale(const std::string& cartellaDitta, const GiornaleSalvataggio& giornale);
// Flushes the bytes of a save's journal to disk; raises rtl::EWriteError when
// it cannot.
void SincronizzaGiornale(const std::string& cartellaDitta);

// Whether the company folder holds the journal of an operation stopped half
// way (or of one at work in the program that holds the company).
bool GiornalePresente(const std::string& cartellaDitta);

// Finishes or undoes the operation a journal describes and removes the
// journal; false when there was none, or when it was set aside. Temporary
// files that killed atomic saves left in the company folder go too. Raises
// when a file cannot be put in its place (the journal then stays, for the next
// try) or a journal cannot be set aside. ripristinate, when given, receives
// the table files an undone delete put back (paths relative to the company
// folder); concluso, when given, is true when a save was finished rather than
// undone.
bool RecuperaSalvataggio(const std::string& cartellaDitta, std::vector<std::string>* ripristinate = nullptr,
                         bool* concluso = nullptr);

// The operation went through to its end in this program: its journal goes,
// then what the save folder still holds.
void ConcludiSalvataggio(const std::string& cartellaDitta);

// Flushes a folder's entries (names made, moved or removed) to disk.
void SincronizzaCartella(const std::string& cartella);

} // namespace archive
