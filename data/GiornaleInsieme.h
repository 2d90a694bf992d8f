// The journal of a save of tables written as one (a customer and its bank
// data): before the first file of the group changes, the folder gets the file
// ".insieme" with what each file held, written atomically and flushed; before
// each file of the group is written, the journal gets the bytes it is about
// to hold, the same way; it goes once the last file is written. A journal
// found by the next program that reads or writes the folder (under the
// folder's lock) means the save was stopped half way: each file holding what
// the save wrote gets back what it held, so the group is whole, as it was
// before the save. A file holding anything else was written since by a
// program that did not heed the journal (an earlier release): it stays as it
// is, and the user is told. Layout, bytes as stored:
//   "PVINSIEME 2\n"
//   per file:  <name length> " " <0|1 existed> " " <bytes length> " " <writes> "\n" <name> <bytes>
//              per write:  <bytes length> "\n" <bytes>
//   "FINE\n"
// Names are plain file names in the journal's folder. A journal "PVINSIEME 1"
// (a release that noted no writes) lacks " <writes>" and the writes: every
// file gets back what it held.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

struct FileInsieme {
    std::string nome; // in the journal's folder
    bool esisteva = false;
    std::string byte; // what it held
    // What the save wrote to it, each write (none before the first); none
    // known in a journal of an earlier release.
    std::optional<std::vector<std::string>> scritture = std::vector<std::string>{};
};

// The journal's path in a table folder (ending in "/").
std::string PercorsoGiornaleInsieme(const std::string& cartella);
// Writes the journal (atomically, flushed) before the group's files change;
// until ChiudiGiornaleInsieme, a write of one of its files on this thread
// (NotaScritturaInsieme) is noted in it first.
void ScriviGiornaleInsieme(const std::string& cartella, const std::vector<FileInsieme>& file);
// Right before the file at the path (as the save resolved it) gets the bytes:
// when it is a file of this thread's journal at work, the journal notes them
// (written again, atomically, flushed). Nothing for any other file.
void NotaScritturaInsieme(const std::string& percorso, std::string_view byte);
// The group was written whole (or put back): the journal goes.
void ChiudiGiornaleInsieme(const std::string& cartella);
// Under the folder's lock: puts back the files of a save stopped half way and
// removes its journal; false when there was none. A journal that cannot be
// read (damaged: no program writes one so) is set aside as ".insieme-scartato"
// and the files stay as they are; so does each file another program wrote
// since, and the user is told which.
bool RecuperaGiornaleInsieme(const std::string& cartella);
// Before a table of the folder is read or written: a journal left there is
// acted on under the folder's lock (waiting for it at most attesa). Nothing
// when the journal is this thread's own save at work (the thread holds the
// folder), or when the folder's holder keeps it past the wait; raises when a
// file cannot be put back.
void RecuperaInsiemeInterrotto(const std::string& cartella, std::chrono::milliseconds attesa);

} // namespace data
