// The archive commands of the main window.
#include "archive/ui/ComandiArchivio.h"

#include "archive/ui/FormCaricaFattura.h"
#include "archive/ui/FormListaDocumenti.h"

#include "Support/GestioneEccezioni.h"
#include "platform/widgets/Controls.h"

#include <QAbstractButton>

namespace archive {

void CollegaComandiArchivio(QWidget& finestraPrincipale, TArchivioDocumenti& archivio,
                            documents::TVistaDocumento& vista)
{
    if (auto* b = finestraPrincipale.findChild<QAbstractButton*>("BtnCarica"))
        QObject::connect(b, &QAbstractButton::clicked, b, [] {
            support::EseguiGestore("BtnCaricaClick", [] {
                if (FormCaricaFattura)
                    FormCaricaFattura->exec();
            });
        });
    if (auto* voce = finestraPrincipale.findChild<widgets::TMenuItem*>("PopupStampaMultipla"))
        voce->OnClick = [&archivio, &vista](widgets::TMenuItem*) {
            support::EseguiGestore("PopupStampaMultipla", [&archivio, &vista] {
                if (TFormListaDocumenti* lista = TFormListaDocumenti::Create(archivio))
                    lista->MostraStampaMultipla(vista);
            });
        };
}

} // namespace archive
