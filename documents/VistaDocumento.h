// The document view of the main window, without the window: which document is
// shown, the print tables and report values prepared for it, the choice of its
// layout (style list, preferred style per kind, fallback to "Predefinito") and
// the report component that loads, prepares and hands the pages to the
// preview. The window binds its preview, style list, page panel, caption and
// "Modifica" button to it (documents/ui/AnteprimaDocumento.h) and answers the
// hand-offs below that belong to other windows.
#pragma once

#include "documents/StampaDocumento.h"
#include "platform/report/TrpReport.h"
#include "platform/rtl/DateTime.h"

#include <functional>
#include <string>
#include <vector>

namespace documents {

// The shown document's identity; the name is empty while no document is shown.
struct DocumentoCorrente {
    std::string Nome;
    int Numero = 0;
    std::string Modificatore;
    std::string NomeDestinatario;
    rtl::TDateTime Data = 0;
    std::string Tipologia; // the document part
};

class TVistaDocumento {
public:
    // The report "PN Stampa" over the data module's report data sets, its
    // values answered by ReportGetValue. Puts the shipped default layouts the
    // shared "Default" folder lacks there. While it lives, the documents the
    // archive opens are shown by it (ImpostaMostraDocumento), and the archive
    // asks it which document it shows (ImpostaDocumentoInVista).
    TVistaDocumento();
    ~TVistaDocumento();
    TVistaDocumento(const TVistaDocumento&) = delete;
    TVistaDocumento& operator=(const TVistaDocumento&) = delete;

    report::TrpReport Report;
    TStampaDocumento Stampa;

    // ---- the shown document ----
    // Makes the document held by the in-document tables the shown one: caption,
    // style list (the kind's preferred style when the kind changed), print
    // tables and summaries, then the preview.
    void MostraDocumento(int numero, const std::string& modificatore, const std::string& nomeDestinatario,
                         rtl::TDateTime data);
    // Shows the empty layout and forgets the shown document; the in-document
    // tables keep what they hold.
    void MostraDocumentoVuoto();
    // Whether a document is shown ("Modifica", mail, export and replicate act
    // only then): the one state of it is the shown document's name.
    bool DocumentoMostrato() const { return !documento_.Nome.empty(); }
    // The guard of the commands that act on the shown document: true when one
    // is shown, otherwise "MsgErr.NeedADoc" is shown and the command stops.
    bool DocumentoRichiesto() const;
    // The shown document; all empty while none is shown.
    const DocumentoCorrente& Documento() const { return documento_; }
    // "Pennaverde - " + the shown document's name, or "Pennaverde" when none is shown.
    std::string Didascalia() const;

    // ---- layout choice ----
    const std::vector<std::string>& Stili() const { return stili_; }
    int IndiceStile() const { return indiceStile_; }
    std::string StileCorrente() const;
    // Forgets the kind whose preferred style was last applied ("Formati di
    // stampa"), so that the next document shown takes its kind's preferred style again.
    void SvuotaTipoFormato() { tipoFormato_.clear(); }
    std::string PercorsoFormatoStampa(const std::string& stile) const;
    // Refills the style list for the current kind, keeping the selected style's
    // position where it still exists.
    void AggiornaElencoStili();
    // Loads the chosen layout, sets its number formats, prepares it with the
    // normal rounding mode and hands it to the preview. A layout that cannot
    // be opened or read is reported, and for a style other than "Predefinito"
    // the default layout is offered ("MsgQst.TryDefaultReport").
    void AggiornaAnteprima();
    // The style list's choice: "Crea nuovo" creates a layout, any other style
    // shows the shown document again with it, opened anew from its file
    // through the archive service (which calls MostraDocumento).
    void EditStileChange(int indice);
    void ApplicaStileCorrente() { EditStileChange(indiceStile_); }
    // "Formato": false, after "MsgErr.PredefinedReadOnly", for "Predefinito".
    bool ModificaFormatoCorrente();
    // Hands a style to the layout editor, then shows the document again.
    void ModificaFormato(const std::string& stile);
    // Selects a listed style (without case) without showing the document again;
    // false when the list lacks it.
    bool SelezionaStile(const std::string& stile);

    // ---- what the window and the other windows answer ----
    // The prepared report is ready: the preview shows it at page width.
    std::function<void()> OnReportPronto;
    // Caption, style list, selected style or shown state changed.
    std::function<void()> OnStatoCambiato;
    // The new-layout window: the new style's name, "" when cancelled.
    std::function<std::string()> OnCreaNuovoReport;
    // The layout editor for a style.
    std::function<void(const std::string& stile)> OnEditorFormato;

private:
    void Notifica() const;
    void Prepara();

    DocumentoCorrente documento_;
    std::string tipoFormato_;
    std::vector<std::string> stili_;
    int indiceStile_ = 0;
    bool aggiornandoStili_ = false;
};

} // namespace documents
