// The archive commands of the main window.
#include "archive/ui/ComandiArchivio.h"

#include "archive/ui/FormCaricaFattura.h"
#include "archive/ui/FormImpostaPrimaFattura.h"
#include "archive/ui/FormListaDocumenti.h"
#include "archive/ui/FormNuovoModello.h"

#include "Support/ui/CollegaComando.h"
#include "data/DataModule.h"

#include <QPointer>

namespace archive {

// Binds the tool-bar button "BtnCarica" and the menu item "PopupStampaMultipla" of the main
// window. The second handler keeps references to archivio and vista, so both must live as long as
// the main window's items.
void CollegaComandiArchivio(QWidget& finestraPrincipale, TArchivioDocumenti& archivio,
                            documents::TVistaDocumento& vista)
{
    support::CollegaPulsante(finestraPrincipale, "BtnCarica", "BtnCaricaClick", [] {
        // FormCaricaFattura is a guarded pointer: when the manager window was never made, or was
        // freed, the click does nothing.
        if (FormCaricaFattura)
            FormCaricaFattura->exec();
    });
    support::CollegaVoce(finestraPrincipale, "PopupStampaMultipla", "PopupStampaMultiplaClick", [&archivio, &vista] {
        // Create can give null, and then no list is shown.
        if (TFormListaDocumenti* lista = TFormListaDocumenti::Create(archivio))
            lista->MostraStampaMultipla(vista);
    });
}

bool ScegliDocumentiCliente(TArchivioDocumenti& archivio)
{
    TFormListaDocumenti* lista = TFormListaDocumenti::Create(archivio);
    // False when the list could not be made as well as when the choice was cancelled. The data
    // module must exist, since DC is dereferenced.
    return lista && lista->ScegliDocumentiCliente(data::DC->TabellaClienteInFattura, data::DC->TabellaArticoliInFattura);
}

bool ScegliDocumentiRighe(TArchivioDocumenti& archivio)
{
    TFormListaDocumenti* lista = TFormListaDocumenti::Create(archivio);
    return lista && lista->ScegliDocumentiRighe(data::DC->TabellaArticoliInFattura);
}

int ChiediNumeroInizialeArchivio(const std::string& nomeTipo)
{
    // The result of Create goes straight on, so ChiediNumeroIniziale gets whatever Create gives,
    // null included.
    return ChiediNumeroIniziale(TFormImpostaPrimaFattura::Create(), nomeTipo);
}

bool NuovoModello()
{
    // The window frees itself when it closes.
    QPointer<TFormNuovoModello> finestra = TFormNuovoModello::Create();
    // exec returns 1 (QDialog::Accepted) only when the dialog was accepted. A null from Create
    // gives false without showing anything.
    return finestra && finestra->exec() == 1;
}

} // namespace archive
