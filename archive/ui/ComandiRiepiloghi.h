// The main window's commands of the summaries, the customer ledger and the
// statistics: "Riepilogo" (tool bar) and "Riepilogo Documenti" (menu) open the
// summary parameters, "Mastrino Cliente" the empty ledger, "Stat." the
// statistics; each window is modal and frees itself.
#pragma once

class QWidget;

namespace archive {

class TArchivioDocumenti;

void MostraRiepilogo(TArchivioDocumenti& archivio);
void MostraMastrinoVuoto(TArchivioDocumenti& archivio);
void MostraStatistiche(TArchivioDocumenti& archivio);

// Connects "BtnRiepilogo", "PopupRiepilogoFatture", "PopupMastrinoCliente" and
// "BtnStatistiche" of the main window, and the ledger button of the customer
// registry (masterdata::MostraMastrinoCliente).
void CollegaComandiRiepiloghi(QWidget& finestraPrincipale, TArchivioDocumenti& archivio);

} // namespace archive
