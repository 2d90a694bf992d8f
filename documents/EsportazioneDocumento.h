// The export of the shown document through the report's export filters: the
// commands of the export pop-up with their filter, extension and dialog
// filter, the remembered folder of the save dialog, and the export itself
// (prepare with the normal rounding, then the filter writes the file). The
// window asks for the name and binds the commands; only a shown document is
// exported.
#pragma once

#include <string>
#include <vector>

namespace report {
class TrpReport;
struct TrpExportOptions;
}

namespace documents {

struct VoceEsportazione {
    const char* Nome;         // the pop-up item's object name
    const char* ClasseFiltro; // the export filter's class name
    const char* Filtro;       // the save dialog's filter, description|mask pairs
    const char* Estensione;   // the default extension as the command passes it
};
// The filter-way commands, in the pop-up's order.
const std::vector<VoceEsportazione>& VociEsportazione();

// The picture-way commands (pages written as pictures), in the pop-up's order.
struct VoceEsportazioneImmagine {
    const char* Nome;       // the pop-up item's object name
    const char* Filtro;     // the save dialog's filter
    const char* Estensione; // the default extension: it alone chooses the format
};
const std::vector<VoceEsportazioneImmagine>& VociEsportazioneImmagine();

// The folder an export's save dialog opens in the first time: the user's
// documents folder, or the home folder when that does not exist.
std::string CartellaDocumentiUtente();

// The folder the save dialog opens in: the user's documents folder the first
// time, then the folder of the last file exported through a filter.
class TCartellaEsportazione {
public:
    std::string Cartella() const;
    void Ricorda(const std::string& file);

private:
    std::string cartella_;
};

// Prepares the report with the normal rounding and writes it to the file
// through the named filter, with those options (null: the filter's defaults).
// Raises the filter's error; nothing is reported as written then.
void EsportaDocumento(report::TrpReport& report, const std::string& classeFiltro, const std::string& file,
                      const report::TrpExportOptions* opzioni = nullptr);

} // namespace documents
