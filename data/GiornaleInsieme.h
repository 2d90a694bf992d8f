// The journal of a save of tables written as one (a customer and its bank
// data): before the first file of the group changes, the folder gets the file
// ".insieme" with what each file held, written atomically and flushed; it goes
// once the last file is written. A journal found by the next program that
// reads or writes the folder (under the folder's lock) means the save was
// stopped half way: every file gets back what it held, so the group is whole,
// as it was before the save. Layout, bytes as stored:
//   "PVINSIEME 1\n"
//   per file:  <name length> " " <0|1 existed> " " <bytes length> "\n" <name> <bytes>
//   "FINE\n"
// Names are plain file names in the journal's folder.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace data {

struct FileInsieme {
    std::string nome; // in the journal's folder
    bool esisteva = false;
    std::string byte; // what it held
};

// The journal's path in a table folder (ending in "/").
std::string PercorsoGiornaleInsieme(const std::string& cartella);
// Writes the journal (atomically, flushed) before the group's files change.
void ScriviGiornaleInsieme(const std::string& cartella, const std::vector<FileInsieme>& file);
// The group was written whole (or put back): the journal goes.
void ChiudiGiornaleInsieme(const std::string& cartella);
// Under the folder's lock: puts back the files of a save stopped half way and
// removes its journal; false when there was none. A journal that cannot be
// read (damaged: no program writes one so) is set aside as ".insieme-scartato"
// and the files stay as they are.
bool RecuperaGiornaleInsieme(const std::string& cartella);
// Before a table of the folder is read or written: a journal left there is
// acted on under the folder's lock (waiting for it at most attesa). Nothing
// when the journal is this thread's own save at work (the thread holds the
// folder), or when the folder's holder keeps it past the wait; raises when a
// file cannot be put back.
void RecuperaInsiemeInterrotto(const std::string& cartella, std::chrono::milliseconds attesa);

} // namespace data
