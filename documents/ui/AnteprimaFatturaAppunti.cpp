// The main window's side of the notes and reminders panel: the panel made in
// the splitter beside the preview, the "Appunti e note" command that shows or
// hides it, and the refill of the notes at start and after a company switch.
#include "documents/ui/AnteprimaFattura.h"
#include "documents/ui/PannelloAppunti.h"

#include "Support/GestioneEccezioni.h"
#include "platform/widgets/Controls.h"

#include <QSplitter>

namespace documents {

namespace {

const char* const Unita = "AnteprimaFatturaAppunti";

} // namespace

void TFormAnteprimaFattura::CreaPannelloAppunti()
{
    PannelloAppunti = new TPannelloAppunti(AppuntiSplitter);
    BtnAggiungiAppunto = PannelloAppunti->BtnAggiungiAppunto;
    BtnEliminaAppunto = PannelloAppunti->BtnEliminaAppunto;
    BtnModificaAppunto = PannelloAppunti->BtnModificaAppunto;
    BtnSvuotaAppunti = PannelloAppunti->BtnSvuotaAppunti;
    BtnScegliData = PannelloAppunti->BtnScegliData;
    PannelloAppunti->AvvisoAllarmi = [this] { return impostazioni_.AvvisoAllarmi; };
    PannelloAppunti->OnChiudi = [this] { MostraPannelloAppunti(false); };
    if (auto* voce = findChild<widgets::TMenuItem*>("PopAppuntiNote"))
        voce->OnClick = [this](widgets::TMenuItem*) { PopAppuntiNoteClick(); };
}

void TFormAnteprimaFattura::AggiornaElencoAppunti()
{
    try {
        PannelloAppunti->AggiornaElencoAppunti();
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "AggiornaElencoAppunti", __LINE__, Unita, 1);
    }
}

void TFormAnteprimaFattura::MostraPannelloAppunti(bool visibile)
{
    // The splitter's handle goes and comes with the panel.
    PannelloAppunti->setVisible(visibile);
}

void TFormAnteprimaFattura::PopAppuntiNoteClick()
{
    MostraPannelloAppunti(PannelloAppunti->isHidden());
}

} // namespace documents
