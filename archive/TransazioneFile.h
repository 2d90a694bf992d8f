// An undo journal for one archive operation that touches several files and
// tables: before a file is written and before a table is changed, the journal
// keeps what is needed to put it back. Annulla restores everything in reverse
// order; a journal that is neither confirmed nor undone undoes itself when it
// goes out of scope. An operation that must survive a kill keeps its files in
// the company's journal on disk instead (GiornaleSalvataggio) and hands that
// journal to this one, which then finishes or undoes it with the rest.
#pragma once

#include "archive/BloccoDitta.h"

#include <memory>
#include <optional>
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
    // Keeps the table's rows as they are now, to be loaded back on undo.
    void ProteggiTabella(memtable::TnuvMemTable& tabella, memtable::TnuvStreamFormatSteps& formato);
    // The files of the operation are kept by the journal on disk of that
    // company folder: Annulla undoes what it describes, Conferma finishes it.
    // The company stays locked until then (EDittaInUso when another program
    // holds it).
    void AffidaAlGiornale(const std::string& cartellaDitta);

    // The operation is complete: nothing will be undone. A journal on disk is
    // removed; should that fail, the next opening of the archive finishes the
    // operation from what its files hold.
    void Conferma();
    // Puts every file and table back; what could not be put back is listed in
    // the result (empty when all went back).
    std::string Annulla() noexcept;
    // Annulla, and what could not be put back goes to the error entry (level
    // 1) with the catching function's name.
    void AnnullaESegnala(const char* funzione, int riga) noexcept;
    // What Annulla could not put back, to the error entry as AnnullaESegnala
    // sends it: for a caller that tells the user once the company is released.
    static void SegnalaNonRipristinati(const std::string& nonRipristinati, const char* funzione,
                                       int riga) noexcept;

private:
    struct Passo;
    std::vector<std::unique_ptr<Passo>> passi_;
    std::string cartellaGiornale_;
    std::optional<BloccoDitta> blocco_;
};

} // namespace archive
