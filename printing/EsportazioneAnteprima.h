// The exports of the print preview window without the window: the items of its
// export menu, the save dialog's memory from one export to the next (folder,
// proposed name, default extension) and the export of the chosen file through
// a report filter or through the page-image export.
#pragma once

#include <string>
#include <vector>

namespace report {
class TrpReport;
}

namespace printing {

class TExportRP;

struct VoceEsportazione {
    std::string Didascalia;
    std::string ClasseFiltro;   // report filter; empty for page images or no handler
    std::string Estensione;     // default extension (".pdf"); empty: the item does nothing
    std::string Filtro;         // the save dialog's filter, "Nome (*.ext)|*.EXT|..."
    bool Immagini = false;      // written by TExportRP
};

// The thirteen items of the export menu, in menu order.
const std::vector<VoceEsportazione>& VociEsportazioneAnteprima();

class TDialogoEsporta {
public:
    std::string Cartella;      // empty until the first export
    std::string NomeFile;      // proposed name
    std::string Estensione;    // default extension

    // Before the dialog: the given first folder the first time; another
    // default extension than last time clears the proposed name.
    void Prepara(const VoceEsportazione& voce, const std::string& primaCartella);
    // After the dialog: remembers the folder and the name; returns the path with
    // the default extension added (in lower case) when the name has none.
    std::string Scelto(const std::string& percorso);
};

// Prepares the report again with the normal rounding mode and writes the
// chosen file: through the item's filter (rtl exceptions reach the caller), or
// through TExportRP (EsportaPagineImmagine, which reports its own failures;
// false then).
bool EseguiEsportazione(const VoceEsportazione& voce, report::TrpReport& report, TExportRP& rp,
                        const std::string& percorso);

} // namespace printing
