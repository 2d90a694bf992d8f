// The documents other programs hand to the running program, on disk from the
// moment the hand-off is answered taken until the document is stored: one
// file per hand-off in a folder of the user's data, written atomically and
// flushed, holding the hand-off's text and a copy of each file it names (the
// files may go from where they were once the other program heard "taken").
// A hand-off is waiting ("<key>.attesa.passaggio", the key ordering them as
// they came), then being stored ("<key>.incorso.passaggio", renamed so and
// flushed before the store begins: a program stopped during the store leaves
// it so, and the next start cannot tell whether it was stored). Layout: the
// filer's values, signature "TPF0", then
//   text, file count, per file: path, present (boolean), bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace documents {

// The names of the queue's files: what backups leave out, so that a restore
// never brings back a hand-off stored since.
inline constexpr const char* MascheraPassaggi = "*.passaggio";

struct FilePassato {
    std::string percorso; // where the other program left it
    bool presente = false; // readable when handed
    std::string byte;
};

struct Passaggio {
    std::string nome; // the entry's file name in the queue
    std::string testo; // the document text as handed
    std::vector<FilePassato> file;
};

class CodaPassaggi {
public:
    // The queue's folder (made when missing, with the rights of its folder).
    explicit CodaPassaggi(std::string cartella);

    // Adds the hand-off of that text with the files it names, in the queue on
    // disk when it returns; its name. Raises when it cannot be written.
    std::string Accoda(const std::string& testo, const std::vector<std::string>& file);
    // The hand-offs waiting, in the order they came.
    std::vector<std::string> InAttesa() const;
    // The hand-offs a program began to store and did not finish.
    std::vector<std::string> Interrotti() const;
    // Takes a waiting hand-off to store it: marked as being stored, on disk,
    // first; none when it is no longer waiting (another program took it).
    std::optional<Passaggio> Prendi(const std::string& nome);
    // A hand-off as it stands in the queue.
    Passaggio Leggi(const std::string& nome) const;
    // The hand-off was stored, or given up: it goes.
    void Togli(const std::string& nome);

private:
    std::vector<std::string> Elenco(const std::string& stato) const;

    std::string cartella_;
};

} // namespace documents
