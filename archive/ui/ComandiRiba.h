// The main window's bank-receipt commands, "Genera Ri.Ba. elettronica
// (standard CBI)" and "Genera Ri.Ba. cartacea", on the documents ticked in
// TabellaDocumentiFiltrati: the run data through the "Generazione Ri.Ba."
// dialog, the file through the save dialog, the paper receipts in the
// print-preview window (printing, printer setup, exports, zoom, pages).
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace report {
class TrpReport;
}

namespace archive {

class TArchivioDocumenti;

// Shows a report in the print-preview window: the window is made with the
// title, `prepara` loads and prepares its report (an exception it raises
// ends the call with the window freed, unshown), then the window runs
// modally. The program passes printing::ui::MostraAnteprimaPreparata.
using AnteprimaStampa =
    std::function<void(const std::string& titolo, const std::function<void(report::TrpReport&)>& prepara)>;

// The electronic command on the ticked documents.
void EsportaTracciatoRiba();
// The paper command: the run, then "Riba Cartaceo.frf" prepared in the
// preview window; the receipts are recorded once the report is prepared.
void StampaRibaCartacea(const AnteprimaStampa& anteprima);

// Connects the two menu items of the main window ("PopRibaElettronica",
// "PopRibaCartacea"): each opens the document list to tick the documents,
// then runs on them when the list is confirmed.
void CollegaComandiRiba(QWidget& finestraPrincipale, TArchivioDocumenti& archivio, AnteprimaStampa anteprima);

} // namespace archive
