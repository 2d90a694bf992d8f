// The services' status panel of the main window.
#include "documents/ui/PannelloStatoServizi.h"

#include "Support/ui/Aspetto.h"
#include "platform/widgets/Controls.h"

#include <QEvent>
#include <QHBoxLayout>

namespace documents {

namespace {

// Makes one light: a 14×14 label named after its picture, showing the cached picture of that name
// when there is one and staying blank otherwise.
widgets::TLabel* Luce(const char* nome, QWidget* parent)
{
    auto* led = new widgets::TLabel(parent);
    led->setObjectName(QString::fromLatin1(nome));
    led->setFixedSize(14, 14);
    if (const QPixmap* immagine = support::ImmagineDaCache(nome, true))
        led->setPixmap(*immagine);
    led->setToolTip(QStringLiteral("Doppio clic per l'elenco delle mail in coda"));
    return led;
}

} // namespace

TPannelloStatoServizi::TPannelloStatoServizi(QWidget* parent) : widgets::TPanel(parent)
{
    setObjectName(QStringLiteral("PnlResizeStatusMessage"));
    setFrameStyle(QFrame::NoFrame);
    LedYellow = Luce("LedYellow", this);
    LedRed = Luce("LedRed", this);
    LedGreen = Luce("LedGreen", this);
    StatusMessage = new widgets::TLabel(this);
    StatusMessage->setObjectName(QStringLiteral("StatusMessage"));
    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(4, 0, 4, 0);
    riga->addWidget(LedYellow);
    riga->addWidget(LedRed);
    riga->addWidget(LedGreen);
    riga->addWidget(StatusMessage);
    riga->addStretch();
    // The panel filters the three lights' events, so that a double click on any of them becomes
    // LedDblClick (see eventFilter).
    for (QWidget* led : {LedYellow, LedRed, LedGreen})
        led->installEventFilter(this);
    // Until Collega is called, the panel shows the green light with this message.
    MostraStato("Nessuna mail inviata", TLuceStato::Verde);
}

void TPannelloStatoServizi::Collega(TCodaMail& coda)
{
    // This replaces any handler already set on the queue, and the handler holds this panel's
    // pointer, so the panel has to outlive the queue's calls to it.
    coda.OnStatoServizi = [this](const std::string& testo, TLuceStato luce) { MostraStato(testo, luce); };
    // The current status is shown at once rather than waiting for the queue's next change.
    MostraStato(coda.TestoStato(), coda.Luce());
}

void TPannelloStatoServizi::MostraStato(const std::string& testo, TLuceStato luce)
{
    ImpostaLuceStato(luce);
    StatusMessage->setText(QString::fromStdString(testo));
    AdattaPannelloStato();
}

void TPannelloStatoServizi::ImpostaLuceStato(TLuceStato luce)
{
    // Each value shows exactly its own light; a value that is none of the three hides all of them.
    LedYellow->setVisible(luce == TLuceStato::Gialla);
    LedRed->setVisible(luce == TLuceStato::Rossa);
    LedGreen->setVisible(luce == TLuceStato::Verde);
}

void TPannelloStatoServizi::AdattaPannelloStato()
{
    // adjustSize comes first so that width() reflects the text just set; for a message 200 pixels
    // wide, the panel becomes 243.
    StatusMessage->adjustSize();
    setFixedWidth(StatusMessage->width() + 43);
}

bool TPannelloStatoServizi::eventFilter(QObject* oggetto, QEvent* evento)
{
    // Only double clicks are consumed, so the light never sees them; every other event goes
    // through the base filter.
    if (evento->type() == QEvent::MouseButtonDblClick) {
        emit LedDblClick();
        return true;
    }
    return widgets::TPanel::eventFilter(oggetto, evento);
}

} // namespace documents
