// PnlResizeStatusMessage, the panel of the main window's status bar that the
// mail queue and the background backup write to: the three lights LedYellow
// (busy), LedRed (error) and LedGreen (done), at most one shown, and the
// message StatusMessage; the panel fits its width to the message. A double
// click on a light asks for the list of queued mails (LedDblClick).
#pragma once

#include "documents/CodaMail.h"

#include "platform/widgets/Controls.h"

namespace documents {

class TPannelloStatoServizi : public widgets::TPanel {
    Q_OBJECT
public:
    explicit TPannelloStatoServizi(QWidget* parent = nullptr);

    // Shows the queue's status from now on, starting with its current one.
    void Collega(TCodaMail& coda);
    void MostraStato(const std::string& testo, TLuceStato luce);
    void ImpostaLuceStato(TLuceStato luce);
    // The panel takes the message's width + 43 pixels.
    void AdattaPannelloStato();

signals:
    void LedDblClick();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    widgets::TLabel* StatusMessage;
    widgets::TLabel* LedYellow;
    widgets::TLabel* LedRed;
    widgets::TLabel* LedGreen;
};

} // namespace documents
