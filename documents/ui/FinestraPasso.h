// What the three composition steps share: a modal dialog that is also a step
// of the composition loop. Running it shows it modally and hands back the step
// chosen when it closed; closing it any other way asks first (while the
// ask-before-closing flag is set) and ends the composition. The information
// line at the bottom shows check messages in red and the help line of the
// control entered; F1 opens the window's help page.
#pragma once

#include "documents/Composizione.h"

#include <QDialog>

#include <memory>

namespace widgets {
class TLabel;
}

namespace documents::ui {

class TFinestraPasso : public QDialog, public PassoComposizione {
    Q_OBJECT
public:
    explicit TFinestraPasso(TComposizione& composizione, QWidget* parent = nullptr);

    // Shows the window modally; the next step, none when the composition ends.
    std::unique_ptr<PassoComposizione> Esegui() override;
    TComposizione& Composizione() { return composizione_; }

public slots:
    // Esc and the close button: asks while the flag is set.
    void reject() override;

protected:
    // Closes towards the next step (none ends the composition) without asking.
    void Prosegui(std::unique_ptr<PassoComposizione> prossimo);
    // The question before the composition is abandoned; true for Yes.
    virtual bool ConfermaAbbandono() = 0;
    void showEvent(QShowEvent* evento) override;

    widgets::TLabel* LabelInfo;
    bool chiediChiusura_ = false;

private:
    TComposizione& composizione_;
    bool infoCollegate_ = false;
    std::unique_ptr<PassoComposizione> prossimo_;
};

// The question of the three steps, by key or through the application.
bool ChiediAbbandonoChiave();
bool ChiediAbbandono(const std::string& didascalia);

} // namespace documents::ui
