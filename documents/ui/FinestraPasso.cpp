// The modal step window of the composition.
#include "documents/ui/FinestraPasso.h"

#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/AiutoFinestre.h"
#include "platform/widgets/Controls.h"

namespace documents::ui {

namespace {
constexpr const char* TestoAbbandono =
    "Questa operazione annullerà l'autocomposizione della fattura.\nAnnullare l'autocomposizione?";
}

TFinestraPasso::TFinestraPasso(TComposizione& composizione, QWidget* parent)
    : QDialog(parent), composizione_(composizione)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    LabelInfo = new widgets::TLabel(this);
    LabelInfo->setObjectName("LabelInfo");
    LabelInfo->setWordWrap(true);
    QFont grassetto = LabelInfo->font();
    grassetto.setBold(true);
    LabelInfo->setFont(grassetto);
}

void TFinestraPasso::showEvent(QShowEvent* evento)
{
    if (!infoCollegate_) {
        support::CollegaEventiInfo(this, LabelInfo);
        infoCollegate_ = true;
    }
    chiediChiusura_ = true;
    QDialog::showEvent(evento);
}

std::unique_ptr<PassoComposizione> TFinestraPasso::Esegui()
{
    prossimo_.reset();
    exec();
    return std::move(prossimo_);
}

void TFinestraPasso::reject()
{
    if (chiediChiusura_ && !ConfermaAbbandono()) return;
    chiediChiusura_ = false;
    prossimo_.reset();
    QDialog::reject();
}

void TFinestraPasso::Prosegui(std::unique_ptr<PassoComposizione> prossimo)
{
    prossimo_ = std::move(prossimo);
    chiediChiusura_ = false;
    accept();
}

bool ChiediAbbandonoChiave()
{
    return support::MessaggioDomandaChiaveTitolo("MsgQst.ConfirmAbortDoc", TestoAbbandono, "Annullo autocomposizione")
           == support::IDYES;
}

bool ChiediAbbandono(const std::string& didascalia)
{
    return support::MostraMessaggio(TestoAbbandono, didascalia, support::MB_YESNO | support::MB_ICONWARNING)
           == support::IDYES;
}

} // namespace documents::ui
