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

#include "Support/ui/CollegaComando.h"
#include "Support/SimpleDictionary.h"
#include "data/DataModule.h"

namespace masterdata {

void CollegaComandiRegistri(QWidget& finestraPrincipale, SeguitiRegistri seguiti)
{
    QWidget* finestra = &finestraPrincipale;
    // Turns a window factory into a command. It calls the factory with the main window as parent
    // and runs the window modally only when the factory returned non-null. A failed creation,
    // which the factory reports itself, leaves the command doing nothing.
    const auto registro = [finestra](auto crea) {
        return [finestra, crea] {
            if (auto* f = crea(finestra))
                f->exec();
        };
    };
    support::CollegaPulsante(*finestra, "BtnAliquoteIva", "BtnAliquoteIvaClick", registro(&TFormAliquoteIva::Create));
    support::CollegaVoce(*finestra, "PopAliquoteIva", "PopAliquoteIva", registro(&TFormAliquoteIva::Create));
    support::CollegaPulsante(*finestra, "BtnContributi", "BtnContributiClick", registro(&TFormContributi::Create));
    support::CollegaVoce(*finestra, "PopContributi", "PopContributi", registro(&TFormContributi::Create));
    // Written out rather than built with registro because the data module reloads the unit list
    // after the window. The reload runs even when Create returned null.
    support::CollegaVoce(*finestra, "PopupUnitaMisura", "PopupUnitaMisura", [finestra] {
        if (auto* f = TFormUnitaMisura::Create(finestra))
            f->exec();
        // The unit list of the lines follows the table.
        data::DC->CaricaUnitaMisura();
    });
    support::CollegaVoce(*finestra, "PopupCommenti", "PopupCommenti", registro(&TFormCommenti::Create));
    support::CollegaVoce(*finestra, "PopupDiciture", "PopupDiciture", registro(&TFormDiciture::Create));
    support::CollegaVoce(*finestra, "PopDatiTrasporto", "PopDatiTrasporto", registro(&TFormTrasporto::Create));
    // The callback is copied into the command when it is connected. It runs after the window
    // closes, and also when creation failed. An empty callback is skipped.
    support::CollegaVoce(*finestra, "PopupFormatiDiStampa", "PopupFormatiDiStampa", [finestra, formatiCambiati = seguiti.FormatiCambiati] {
        if (auto* f = TFormTabellaFormati::Create(finestra))
            f->exec();
        if (formatiCambiati)
            formatiCambiati();
    });
    support::CollegaVoce(*finestra, "PopGruppiClienti", "PopGruppiClienti", registro(&TFormGruppiClienti::Create));
    support::CollegaVoce(*finestra, "PopGruppi", "PopGruppi", registro(&TFormGruppi::Create));
    // One command shared by the customers button and menu item. A new document is asked for only
    // when the registry returned a request and a NuovoDocumentoPerCliente callback was given.
    const auto clienti = [finestra, nuovoDocumento = seguiti.NuovoDocumentoPerCliente] {
        const auto richiesta = VisualizzaAnagraficaClienti(TFormDatiClienti::Create(finestra));
        if (richiesta && nuovoDocumento)
            nuovoDocumento(*richiesta);
    };
    support::CollegaPulsante(*finestra, "BtnClienti", "BtnClientiClick", clienti);
    support::CollegaVoce(*finestra, "PopAnagraficaClienti", "PopAnagraficaClienti", clienti);
    support::CollegaPulsante(*finestra, "BtnArticoli", "BtnArticoliClick", registro(&TFormDatiArticoli::Create));
    support::CollegaVoce(*finestra, "PopArticoli", "PopArticoli", registro(&TFormDatiArticoli::Create));
    // These two commands run the user-field editor and then the data module's conversion, both in
    // FormAggiungiCampo.cpp, rather than a registry window.
    support::CollegaVoce(*finestra, "PopupAggiungiCampiClienti", "PopupAggiungiCampiClienti", [finestra] { ConvertiArchiviClienti(finestra); });
    support::CollegaVoce(*finestra, "PopupAggiungiCampiArticoli", "PopupAggiungiCampiArticoli", [finestra] { ConvertiArchiviArticoli(finestra); });
}

void ApriTabellaDitte(QWidget* genitore,
                      const std::function<void(const std::string& vecchio, const std::string& nuovo)>& rinominata)
{
    // When the window cannot be made, the callback is never attached.
    auto* f = TFormDatiDitta::Create(genitore);
    if (!f)
        return;
    // Attached before exec, so renames made during the modal session reach the caller.
    f->OnRinomina = rinominata;
    f->exec();
}

} // namespace masterdata
