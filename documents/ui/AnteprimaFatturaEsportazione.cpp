// The export of the shown document from the main window: each item of the
// export pop-up (and its copy under "&Documenti") asks for a file and writes
// the document through its report filter, with the options of the filter's
// window when "(Opzioni avanzate)" was chosen, or as pictures of its pages.
#include "documents/ui/AnteprimaFattura.h"

#include "Support/EditorImpostazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/UserDialogs.h"
#include "archive/NomiTipologia.h"
#include "data/DataModule.h"
#include "documents/EsportazioneDocumento.h"
#include "documents/VistaDocumento.h"
#include "platform/report/TrpReport.h"
#include "platform/report/export/TrpExportFilter.h"
#include "platform/widgets/Controls.h"
#include "printing/ExportRP.h"

#include <QAbstractButton>

namespace documents {

namespace {

// Binds a handler to a pop-up item and to its copy under "&Documenti"; its
// errors name the line that binds it.
template <typename Voce>
void Collega(QObject& finestra, const Voce& voce, std::function<void()> comando,
             std::source_location riga = std::source_location::current())
{
    const auto esegui = [nome = voce.Nome, comando, riga](widgets::TMenuItem*) {
        support::EseguiGestore(nome, comando, support::AvvisoErrore::Rapporto, riga);
    };
    for (const std::string& nome : {std::string(voce.Nome), "PopupEsportaDocumento" + std::string(voce.Nome)})
        if (auto* item = finestra.findChild<widgets::TMenuItem*>(QString::fromStdString(nome)))
            item->OnClick = esegui;
}

} // namespace

void TFormAnteprimaFattura::EsportaConFiltro(const VoceEsportazione& voce)
{
    if (!vista_->DocumentoRichiesto())
        return;
    const DocumentoCorrente& documento = vista_->Documento();
    std::string tipologia;
    if (data::DC)
        tipologia = data::DC->TabellaClienteInFattura.FieldByName("Tipologia")->AsString();
    const std::string proposto = data::TDC::NomeFileDocumento(
        archive::NomeTipologia(tipologia), documento.Numero, documento.Modificatore, documento.NomeDestinatario,
        documento.Data);
    int filtroScelto = 1;
    const std::string scelto = support::UserDialogs::Current().SaveFileNameFiltro(
        "Esporta documento", cartellaEsportazione_.Cartella() + proposto, support::FiltroQt(voce.Filtro),
        voce.Estensione, filtroScelto);
    if (scelto.empty())
        return;
    cartellaEsportazione_.Ricorda(scelto);
    // The second entry asks for the options; none (no window for the filter,
    // or the window cancelled) exports with the filter's defaults.
    std::unique_ptr<report::TrpExportOptions> opzioni;
    if (filtroScelto == 2 && ChiediOpzioniEsportazione)
        opzioni = ChiediOpzioniEsportazione(voce.ClasseFiltro);
    EsportaDocumento(vista_->Report, voce.ClasseFiltro, scelto, opzioni.get());
}

void TFormAnteprimaFattura::EsportaImmagine(const VoceEsportazioneImmagine& voce)
{
    if (!vista_->DocumentoRichiesto())
        return;
    // Always the user's documents folder and the document's name; the folder
    // kept for the filter exports stays as it is.
    const std::string scelto = support::UserDialogs::Current().SaveFileName(
        "Esporta documento", CartellaDocumentiUtente() + vista_->Documento().Nome, support::FiltroQt(voce.Filtro),
        voce.Estensione);
    if (scelto.empty())
        return;
    printing::TExportRP rpExport;
    rpExport.Report = &vista_->Report;
    vista_->Report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    // The item's extension alone chooses the format.
    printing::EsportaPagineImmagine(rpExport, voce.Estensione, scelto);
}

void TFormAnteprimaFattura::CollegaComandiEsportazione()
{
    for (const VoceEsportazione& voce : VociEsportazione())
        Collega(*this, voce, [this, &voce] { EsportaConFiltro(voce); });
    for (const VoceEsportazioneImmagine& voce : VociEsportazioneImmagine())
        Collega(*this, voce, [this, &voce] { EsportaImmagine(voce); });
    connect(BtnEsportaPdf, &QAbstractButton::clicked, this, [this] {
        support::EseguiGestore("BtnEsportaPdfClick", [this] { EsportaConFiltro(VociEsportazione().front()); });
    });
}

} // namespace documents
