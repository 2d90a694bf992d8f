// What the CSV interface editor does, without its window: the columns of a
// sample file, the connection of each column to a table field (by hand or by
// equal names), the interface it writes, and the try-out of that interface on
// the sample into a scratch table of the target's structure.
#pragma once

#include "printing/InterfacciaCSV.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {
class TDataSet;
}
namespace memtable {
class TnuvMemTable;
}

namespace printing {

class ImportCSV;

// The column names of a heading line: trimmed texts between separators, empty
// ones kept, none after a final separator; delimiters stay in the names.
std::vector<std::string> EstraiCampi(std::string_view riga, char separatore);

class EditorInterfacciaCSV {
public:
    static constexpr int MassimoColonne = 128;

    void ImpostaCampiTabella(std::vector<std::string> campi) { campiTabella_ = std::move(campi); }
    const std::vector<std::string>& CampiTabella() const { return campiTabella_; }
    const std::vector<std::string>& ColonneCSV() const { return colonne_; }

    // The separator box's text: its one character, a blank when it is empty.
    void ImpostaSeparatore(const std::string& testo) { separatore_ = testo.size() == 1 ? testo.front() : ' '; }
    char Separatore() const { return separatore_; }

    // Reads the sample and takes its first non-blank line as the column names.
    // Every connection is cleared first, so a failure past the read (no
    // non-blank line, more columns than MassimoColonne) leaves the columns as
    // they were with no connection. Raises EFOpenError or Exception.
    void CaricaEsempio(const std::string& file);
    void AzzeraCollegamenti();

    // The field index a column is connected to, -1 for none.
    int Collegamento(int colonna) const;
    // Connects a column to a field; out-of-range indexes change nothing.
    void Collega(int colonna, int campo);
    // Connects each column whose name equals a field's (case ignored) to the
    // first such field; the number of matches. Other columns keep theirs.
    int CollegaAutomaticamente();

    // The interface as the editor writes it, from the boxes' texts.
    DatiInterfacciaCSV Dati(const std::string& delimitatore, const std::string& formatoData, int righeIntestazione,
                            const std::string& vero, const std::string& falso) const;

private:
    std::vector<std::string> campiTabella_;
    std::vector<std::string> colonne_;
    std::vector<int> collegamenti_ = std::vector<int>(MassimoColonne, -1);
    char separatore_ = ',';
};

// The try-out: writes the interface to "testintf.hdr" in the per-user data
// folder, gives the scratch table the target's fields (empty), imports the
// sample into it with append false and removes the interface file again. The
// rows imported; the errors stay in `importazione`.
int ProvaInterfacciaCSV(const DatiInterfacciaCSV& dati, db::TDataSet& destinazione,
                        memtable::TnuvMemTable& tabellaTest, const std::string& fileEsempio, ImportCSV& importazione);

} // namespace printing
