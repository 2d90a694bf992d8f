// The document view's hooks for the layout editor and the new format dialog.
#include "printing/ui/CollegamentoFormati.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "documents/FormatiStampa.h"
#include "documents/TipologiaCorrente.h"
#include "documents/VistaDocumento.h"
#include "printing/ui/CreaNuovoReport.h"
#include "printing/ui/ModificaReport.h"

namespace printing::ui {

// The editor's hooks send report preparation, extra values and the choice of preferred style back
// to the view. The editor is deleted on every path: a layout that fails to load is reported and
// the editor dropped, a layout that passes VerificaFormato gets the guided editor, and any other
// opens the full editor only after a Yes.
void ModificaFormato(documents::TVistaDocumento& vista, QWidget& finestra, const std::string& stile)
{
    TFormModificaReport::Create();
    // A guarded copy: if the editor is destroyed while running, this turns null, and the delete at
    // the end then does nothing.
    QPointer<TFormModificaReport> editor = FormModificaReport;
    if (!editor)
        return;
    // Passing the current flags keeps it a separate window above finestra; setParent alone would
    // reset the flags and make it a child widget.
    editor->setParent(&finestra, editor->windowFlags());
    // The hooks hold vista by reference, and the editor that keeps them is deleted before this
    // function returns.
    editor->OnPreparaStampa = [&vista] { vista.Stampa.PreparaStampaArticoli(); };
    editor->OnAltriValori = [&vista](const std::string& nome, report::TrpValue& valore) {
        vista.Stampa.ReportGetValue(nome, valore);
    };
    editor->OnFormatoPreferito = [&vista](const std::string& preferito) { vista.SelezionaStile(preferito); };
    try {
        editor->Report.LoadFromFile(documents::PercorsoFormatoStampa(documents::TipologiaCorrente(), stile));
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile trovare il file di report della fattura.", e, "ModificaFormato",
                                   __LINE__, "CollegamentoFormati", 1);
        delete editor.data();
        return;
    }
    if (VerificaFormato(*editor)) {
        EseguiModificaReport(*editor, stile);
    } else if (support::MessaggioDomandaChiaveTitolo(
                   "MsgQst.InvalidReport",
                   "Il formato indicato non sembra essere un formato standard di Pennaverde. E' comunque possibile "
                   "entrare in modalit\xC3\xA0 di modifica competa, ma il risultato non \xC3\xA8 garantito. Entrare "
                   "comunque in modalit\xC3\xA0 di modifica?",
                   "Formato non standard") == support::IDYES) {
        ApriEditorReport(*editor, &finestra);
    }
    delete editor.data();
}

void CollegaFormati(documents::TVistaDocumento& vista, QWidget& finestra)
{
    // These hooks keep references to vista and finestra, so both must outlive any call the view
    // makes through them.
    vista.OnEditorFormato = [&vista, &finestra](const std::string& stile) { ModificaFormato(vista, finestra, stile); };
    vista.OnCreaNuovoReport = [&finestra]() -> std::string {
        TFormCreaNuovoReport::Create();
        QPointer<TFormCreaNuovoReport> dialogo = FormCreaNuovoReport;
        if (!dialogo)
            return {};
        dialogo->setParent(&finestra, dialogo->windowFlags());
        // Closing the dialog must not destroy it, because EseguiCreaNuovoReport may still read
        // from it; it is deleted just below.
        dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
        const std::string nuovo = EseguiCreaNuovoReport(*dialogo);
        delete dialogo.data();
        // An empty string means no new layout, also when the dialog could not be created.
        return nuovo;
    };
}

} // namespace printing::ui
