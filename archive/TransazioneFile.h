// An undo journal for one archive operation that touches several files and
// tables: before a file is written, removed or renamed, and before a table is
// changed, the journal keeps what is needed to put it back. Annulla restores
// everything in reverse order; a journal that is neither confirmed nor undone
// undoes itself when it goes out of scope.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace memtable {
class TnuvMemTable;
class TnuvStreamFormatSteps;
} // namespace memtable

namespace archive {

class TransazioneFile {
public:
    TransazioneFile();
    ~TransazioneFile();
    TransazioneFile(const TransazioneFile&) = delete;
    TransazioneFile& operator=(const TransazioneFile&) = delete;

    // Keeps the file's bytes (or that it does not exist), once per path.
    void Proteggi(const std::string& percorso);
    // Proteggi, then removes the file; a missing file is no error.
    void Elimina(const std::string& percorso);
    // Renames a file; raises EWriteError when the source is missing, the target
    // exists or the rename fails.
    void Rinomina(const std::string& da, const std::string& a);
    // Keeps the table's rows as they are now, to be loaded back on undo.
    void ProteggiTabella(memtable::TnuvMemTable& tabella, memtable::TnuvStreamFormatSteps& formato);

    // The operation is complete: nothing will be undone.
    void Conferma();
    // Puts every file and table back; what could not be put back is listed in
    // the result (empty when all went back).
    std::string Annulla() noexcept;
    // Annulla, and what could not be put back goes to the error entry (level
    // 1) with the catching function's name.
    void AnnullaESegnala(const char* funzione, int riga) noexcept;

private:
    struct Passo;
    std::vector<std::unique_ptr<Passo>> passi_;
};

} // namespace archive
