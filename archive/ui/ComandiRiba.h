// The main window's bank-receipt commands, "Genera Ri.Ba. elettronica
// (standard CBI)" and "Genera Ri.Ba. cartacea", on the documents ticked in
// TabellaDocumentiFiltrati: the run data through the "Generazione Ri.Ba."
// dialog, the file through the save dialog, the paper receipts in a modal
// print preview.
#pragma once

class QWidget;

namespace data {
class TDC;
}

namespace archive {

class TArchivioDocumenti;

// The electronic command on the ticked documents.
void EsportaTracciatoRiba();
// The paper command: the run, then "Riba Cartaceo.frf" prepared and shown.
void StampaRibaCartacea();

// Connects the two menu items of the main window ("PopRibaElettronica",
// "PopRibaCartacea"): each opens the document list to tick the documents,
// then runs on them when the list is confirmed.
void CollegaComandiRiba(QWidget& finestraPrincipale, TArchivioDocumenti& archivio);

} // namespace archive
