// The modal step window of the composition.
#include "documents/ui/FinestraPasso.h"

#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/AiutoFinestre.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "components/DialogoFisso.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/Controls.h"
#include "services/ui/FormSuggerimenti.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace documents::ui {

namespace {
// Shared by ChiediAbbandonoChiave and ChiediAbbandono, so both questions read the same.
constexpr const char* TestoAbbandono =
    "Questa operazione annullerà l'autocomposizione della fattura.\nAnnullare l'autocomposizione?";
}

// The composition is held by reference and must outlive the step. The information label is made
// before the "..." button, because that button is built around it.
TFinestraPasso::TFinestraPasso(TComposizione& composizione, QWidget* parent)
    : QDialog(parent), composizione_(composizione)
{
    components::ImpostaDialogoFisso(*this);
    LabelInfo = support::CreaEtichettaInformazioni(this);
    BtnFastHint = services::PulsanteSuggerimenti(this);
    BtnEspandiHelper = services::PulsanteEspandiInformazioni(this, LabelInfo);
}

// The information label gets stretch 1, so it takes the row's spare width between "H" and "...".
// Steps append their own buttons after the returned layout.
QHBoxLayout* TFinestraPasso::RigaInformazioni()
{
    auto* riga = new QHBoxLayout;
    riga->addWidget(BtnFastHint);
    riga->addWidget(LabelInfo, 1);
    riga->addWidget(BtnEspandiHelper);
    return riga;
}

// Stores only pointers, so the table and the excluded list must outlive the window. The user field
// windows themselves are made in showEvent and released in done. Until this is called,
// tabellaCampi_ stays null and both of those steps skip the windows.
widgets::TBitBtn* TFinestraPasso::CreaPulsanteCampiAggiuntivi(db::TDataSet& tabella, const rtl::TStringList& esclusi)
{
    tabellaCampi_ = &tabella;
    esclusiCampi_ = &esclusi;
    BtnCampiAggiuntivi = new widgets::TBitBtn(this);
    BtnCampiAggiuntivi->setObjectName("BtnCampiAggiuntivi");
    BtnCampiAggiuntivi->setText("Campi a&ggiuntivi");
    BtnCampiAggiuntivi->setCheckable(true);
    support::ImpostaImmaginePulsante(BtnCampiAggiuntivi, "BtnAddCampi", 2);
    connect(BtnCampiAggiuntivi, &QPushButton::clicked, this, &TFinestraPasso::BtnCampiAggiuntiviClick);
    return BtnCampiAggiuntivi;
}

// Passes the toggle's checked state to MostraFinestreCampiAggiuntivi, along with the table and the
// excluded fields.
void TFinestraPasso::BtnCampiAggiuntiviClick()
{
    masterdata::MostraFinestreCampiAggiuntivi(BtnCampiAggiuntivi->isChecked(), *tabellaCampi_, *esclusiCampi_, false);
}

void TFinestraPasso::showEvent(QShowEvent* evento)
{
    // Runs only on the shows that widgets::Apertura accepts, so re-showing after a minimise does
    // not repeat this work.
    if (widgets::Apertura(evento)) {
        // infoCollegate_ makes the info events and the user field windows happen once per window,
        // even if it is opened again. The same flag tells done that there is something to release.
        if (!infoCollegate_) {
            support::CollegaEventiInfo(this, LabelInfo);
            infoCollegate_ = true;
            if (tabellaCampi_) masterdata::CreaFinestreCampiAggiuntivi(this, *tabellaCampi_, *esclusiCampi_);
        }
        // A fixed dialog: the size the step was given, or the one its place
        // restored (the lines step is wider with the entry panel at a side).
        components::FissaDimensione(*this);
        // Set again on every opening, so Esc asks before abandoning until Prosegui clears the
        // flag.
        chiediChiusura_ = true;
    }
    QDialog::showEvent(evento);
}

// Every close passes through done, whether by accept, reject or Prosegui. This is the one place
// that frees the user field windows.
void TFinestraPasso::done(int risultato)
{
    // The windows were made when the step was first shown.
    if (tabellaCampi_ && infoCollegate_) masterdata::RilasciaFinestreCampiAggiuntivi();
    QDialog::done(risultato);
}

// prossimo_ is cleared first so a result from an earlier run cannot come back. After exec it holds
// whatever Prosegui set, or null after reject.
std::unique_ptr<PassoComposizione> TFinestraPasso::Esegui()
{
    prossimo_.reset();
    exec();
    return std::move(prossimo_);
}

void TFinestraPasso::reject()
{
    // If the user answers No, the dialog stays open and nothing changes.
    if (chiediChiusura_ && !ConfermaAbbandono()) return;
    // The flag is cleared first so that any further reject during the close does not ask again.
    // The null next step ends the composition.
    chiediChiusura_ = false;
    prossimo_.reset();
    QDialog::reject();
}

// The flag is cleared before accept, so the close goes through without the question. The step
// passed in is what Esegui returns.
void TFinestraPasso::Prosegui(std::unique_ptr<PassoComposizione> prossimo)
{
    prossimo_ = std::move(prossimo);
    chiediChiusura_ = false;
    accept();
}

// MB_DEFBUTTON2 makes the second button the default, so Enter does not abandon the composition.
// Only IDYES counts as a yes.
bool ChiediAbbandonoChiave()
{
    return support::MessaggioDomandaChiaveTitolo("MsgQst.ConfirmAbortDoc", TestoAbbandono, "Annullo autocomposizione",
                                                 support::MB_DEFBUTTON2) == support::IDYES;
}

// The same question through the general message box, with the caption the step passes in. It is
// warning-styled and its second button is the default.
bool ChiediAbbandono(const std::string& didascalia)
{
    return support::MostraMessaggio(TestoAbbandono, didascalia,
                                    support::MB_YESNO | support::MB_ICONWARNING | support::MB_DEFBUTTON2)
           == support::IDYES;
}

} // namespace documents::ui
