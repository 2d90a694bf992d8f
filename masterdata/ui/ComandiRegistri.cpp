// The registry commands of the main window.
#include "masterdata/ui/ComandiRegistri.h"

#include "masterdata/ui/FormAggiungiCampo.h"
#include "masterdata/ui/FormAliquoteIva.h"
#include "masterdata/ui/FormCommenti.h"
#include "masterdata/ui/FormContributi.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "masterdata/ui/FormDatiDitta.h"
#include "masterdata/ui/FormDiciture.h"
#include "masterdata/ui/FormGruppi.h"
#include "masterdata/ui/FormGruppiClienti.h"
#include "masterdata/ui/FormTabellaFormati.h"
#include "masterdata/ui/FormTrasporto.h"
#include "masterdata/ui/FormUnitaMisura.h"

#include "Support/GestioneEccezioni.h"
#include "Support/SimpleDictionary.h"
#include "data/DataModule.h"
#include "platform/widgets/Controls.h"

#include <QAbstractButton>

#include <source_location>

namespace masterdata {

void CollegaComandiRegistri(QWidget& finestraPrincipale, SeguitiRegistri seguiti)
{
    QWidget* finestra = &finestraPrincipale;
    // A command's errors name the line that binds it.
    const auto voce = [finestra](const char* nome, std::function<void()> comando,
                                 std::source_location riga = std::source_location::current()) {
        if (auto* v = finestra->findChild<widgets::TMenuItem*>(nome))
            v->OnClick = [nome, comando, riga](widgets::TMenuItem*) {
                support::EseguiGestore(nome, comando, support::AvvisoErrore::SoloLog, riga);
            };
    };
    const auto pulsante = [finestra](const char* nome, const char* funzione, std::function<void()> comando,
                                     std::source_location riga = std::source_location::current()) {
        if (auto* b = finestra->findChild<QAbstractButton*>(nome))
            QObject::connect(b, &QAbstractButton::clicked, b, [funzione, comando, riga] {
                support::EseguiGestore(funzione, comando, support::AvvisoErrore::SoloLog, riga);
            });
    };
    const auto registro = [finestra](auto crea) {
        return [finestra, crea] {
            if (auto* f = crea(finestra))
                f->exec();
        };
    };
    pulsante("BtnAliquoteIva", "BtnAliquoteIvaClick", registro(&TFormAliquoteIva::Create));
    voce("PopAliquoteIva", registro(&TFormAliquoteIva::Create));
    pulsante("BtnContributi", "BtnContributiClick", registro(&TFormContributi::Create));
    voce("PopContributi", registro(&TFormContributi::Create));
    voce("PopupUnitaMisura", [finestra] {
        if (auto* f = TFormUnitaMisura::Create(finestra))
            f->exec();
        // The unit list of the lines follows the table.
        data::DC->CaricaUnitaMisura();
    });
    voce("PopupCommenti", registro(&TFormCommenti::Create));
    voce("PopupDiciture", registro(&TFormDiciture::Create));
    voce("PopDatiTrasporto", registro(&TFormTrasporto::Create));
    voce("PopupFormatiDiStampa", [finestra, formatiCambiati = seguiti.FormatiCambiati] {
        if (auto* f = TFormTabellaFormati::Create(finestra))
            f->exec();
        if (formatiCambiati)
            formatiCambiati();
    });
    voce("PopGruppiClienti", registro(&TFormGruppiClienti::Create));
    voce("PopGruppi", registro(&TFormGruppi::Create));
    const auto clienti = [finestra, nuovoDocumento = seguiti.NuovoDocumentoPerCliente] {
        const auto richiesta = VisualizzaAnagraficaClienti(TFormDatiClienti::Create(finestra));
        if (richiesta && nuovoDocumento)
            nuovoDocumento(*richiesta);
    };
    pulsante("BtnClienti", "BtnClientiClick", clienti);
    voce("PopAnagraficaClienti", clienti);
    pulsante("BtnArticoli", "BtnArticoliClick", registro(&TFormDatiArticoli::Create));
    voce("PopArticoli", registro(&TFormDatiArticoli::Create));
    voce("PopupAggiungiCampiClienti", [finestra] { ConvertiArchiviClienti(finestra); });
    voce("PopupAggiungiCampiArticoli", [finestra] { ConvertiArchiviArticoli(finestra); });
}

void ApriTabellaDitte(QWidget* genitore,
                      const std::function<void(const std::string& vecchio, const std::string& nuovo)>& rinominata)
{
    auto* f = TFormDatiDitta::Create(genitore);
    if (!f)
        return;
    f->OnRinomina = rinominata;
    f->exec();
}

} // namespace masterdata
