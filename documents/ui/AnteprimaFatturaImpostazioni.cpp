// The main window's settings commands, the about box and the export of the shown document:
// the settings editor on a section, after which the window reads its
// settings, the decimals and the mail settings anew; each export item asks
// for a file name and writes the shown document through its report filter.
#include "documents/ui/AnteprimaFattura.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/UserDialogs.h"
#include "Support/EditorImpostazioni.h"
#include "archive/NomiTipologia.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/CodaMail.h"
#include "documents/EsportazioneDocumento.h"
#include "documents/VistaDocumento.h"
#include "documents/ui/FormImpostazioniCustom.h"
#include "platform/widgets/Controls.h"

#include <QAbstractButton>

namespace documents {

namespace {

const char* const Unita = "AnteprimaFatturaImpostazioni";

void EseguiComando(const char* funzione, const std::function<void()>& comando)
{
    try {
        comando();
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, funzione, __LINE__, Unita, 1);
    }
}

} // namespace

void TFormAnteprimaFattura::MostraImpostazioni(const std::string& sezione)
{
    support::TConfigurazione* configurazione = support::ConfigurazioneUtente();
    {
        TFormImpostazioniCustom finestra(this);
        finestra.ColoreFinestra = coloreAzienda_;
        finestra.MostraImpostazioni(configurazione, sezione);
    }
    LeggiImpostazioni();
    LeggiDecimali(*configurazione);
    LeggiImpostazioniMail();
}

void TFormAnteprimaFattura::EsportaConFiltro(const VoceEsportazione& voce)
{
    if (!vista_ || !vista_->DocumentoMostrato())
        return;
    const DocumentoCorrente& documento = vista_->Documento();
    std::string tipologia;
    if (data::DC)
        tipologia = data::DC->TabellaClienteInFattura.FieldByName("Tipologia")->AsString();
    const std::string proposto = data::TDC::NomeFileDocumento(
        archive::NomeTipologia(tipologia), documento.Numero, documento.Modificatore, documento.NomeDestinatario,
        documento.Data);
    const std::string scelto = support::UserDialogs::Current().SaveFileName(
        "Esporta documento", cartellaEsportazione_.Cartella() + proposto, support::FiltroQt(voce.Filtro));
    if (scelto.empty())
        return;
    cartellaEsportazione_.Ricorda(scelto);
    // The export option windows are still to come: every export runs with the filter's defaults.
    EsportaDocumento(vista_->Report, voce.ClasseFiltro, NomeConEstensione(scelto, voce.Estensione));
}

void TFormAnteprimaFattura::CollegaComandiImpostazioni()
{
    const std::pair<const char*, const char*> impostazioni[] = {
        {"PopupImpostazioniFatture", "Fatture"}, {"PopupInterfaccia", "Interfaccia"},
        {"PopupEMail", "EMail"}, {"PopupImpostazioni", ""}};
    for (const auto& [nome, sezione] : impostazioni)
        if (auto* voce = findChild<widgets::TMenuItem*>(nome))
            voce->OnClick = [this, nome = nome, sezione = std::string(sezione)](widgets::TMenuItem*) {
                EseguiComando(nome, [this, sezione] { MostraImpostazioni(sezione); });
            };
    connect(BtnImpostazioni, &QAbstractButton::clicked, this,
            [this] { EseguiComando("BtnImpostazioniClick", [this] { MostraImpostazioni(""); }); });

    for (const VoceEsportazione& voce : VociEsportazione()) {
        const auto esegui = [this, &voce](widgets::TMenuItem*) {
            EseguiComando(voce.Nome, [this, &voce] { EsportaConFiltro(voce); });
        };
        for (const std::string& nome : {std::string(voce.Nome), "PopupEsportaDocumento" + std::string(voce.Nome)})
            if (auto* item = findChild<widgets::TMenuItem*>(QString::fromStdString(nome)))
                item->OnClick = esegui;
    }
    for (const char* nome : {"PopupAutore", "PopupDonazioni"})
        if (auto* voce = findChild<widgets::TMenuItem*>(nome))
            voce->OnClick = [this](widgets::TMenuItem*) {
                try {
                    if (ApriAboutBox)
                        ApriAboutBox();
                } catch (const std::exception& e) {
                    support::GestisciEccezione("Errore nella visualizzazione della finestra.", e, "PopupAutoreClick",
                                               __LINE__, Unita, 1);
                }
            };

    connect(BtnEsportaPdf, &QAbstractButton::clicked, this, [this] {
        EseguiComando("BtnEsportaPdfClick", [this] { EsportaConFiltro(VociEsportazione().front()); });
    });
}

} // namespace documents
