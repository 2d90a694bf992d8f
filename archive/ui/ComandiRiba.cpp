// The bank-receipt commands of the main window.
#include "archive/ui/ComandiRiba.h"

#include "archive/RibaCartacea.h"
#include "archive/RibaGenerator.h"
#include "archive/ui/FormDatiRiba.h"
#include "archive/ui/FormListaDocumenti.h"

#include "Support/GestioneEccezioni.h"
#include "data/DataModule.h"
#include "platform/report/TrpReport.h"
#include "platform/widgets/Controls.h"

namespace archive {

void EsportaTracciatoRiba()
{
    archive::EsportaTracciatoRiba(*data::DC, [] { return ChiediDatiRiba(); });
}

void StampaRibaCartacea(const AnteprimaStampa& anteprima)
{
    TRibaGenerator generatore(*data::DC);
    generatore.CaricaDocumentiSelezionati();
    if (!generatore.VerificaDisposizioni())
        return;
    generatore.ChiediDatiRiba = [] { return ChiediDatiRiba(); };
    if (!generatore.GeneraDistinta())
        return;
    // The layout reads the run's creditor row for as long as the window
    // lives: its exports prepare the report again.
    TRibaCartacea cartacea(*data::DC);
    anteprima("Ri.Ba. cartacee", [&](report::TrpReport& report) {
        cartacea.Prepara(report);
        generatore.RegistraRicevute();
    });
}

void CollegaComandiRiba(QWidget& finestraPrincipale, TArchivioDocumenti& archivio, AnteprimaStampa anteprima)
{
    // A failure of a run (a layout that cannot be read, a table that cannot be
    // saved) is shown with its own message, named after the line that binds it.
    const auto collega = [&](const char* nome, const char* funzione, std::function<void()> comando,
                             std::source_location riga = std::source_location::current()) {
        if (auto* voce = finestraPrincipale.findChild<widgets::TMenuItem*>(nome))
            voce->OnClick = [&archivio, funzione, comando, riga](widgets::TMenuItem*) {
                // The documents are ticked in the document list; the run reads
                // its ticks before the list is freed.
                TFormListaDocumenti* lista = TFormListaDocumenti::Create(archivio);
                if (lista && lista->ScegliDocumenti())
                    support::EseguiGestore(funzione, comando, support::AvvisoErrore::Messaggio, riga);
            };
    };
    collega("PopRibaElettronica", "EsportaTracciatoRiba", [] { EsportaTracciatoRiba(); });
    collega("PopRibaCartacea", "StampaRibaCartacea",
            [anteprima = std::move(anteprima)] { StampaRibaCartacea(anteprima); });
}

} // namespace archive
