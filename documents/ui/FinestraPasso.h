// What the three composition steps share: a modal fixed dialog that is also a
// step of the composition loop. Running it shows it modally and hands back the step
// chosen when it closed; closing it any other way asks first (while the
// ask-before-closing flag is set) and ends the composition. The information
// line at the bottom shows check messages in red and the help line of the
// control entered, "..." shows its whole text and "H" the window's quick tips;
// F1 opens the window's help page. A step that writes a table with user fields
// has the toggle "Campi aggiuntivi" and their two windows while it is open.
#pragma once

#include "documents/Composizione.h"

#include <QDialog>

#include <memory>

class QHBoxLayout;
class QToolButton;

namespace db {
class TDataSet;
}
namespace rtl {
class TStringList;
}
namespace widgets {
class TBitBtn;
class TLabel;
} // namespace widgets

namespace documents::ui {

class TFinestraPasso : public QDialog, public PassoComposizione {
    Q_OBJECT
public:
    explicit TFinestraPasso(TComposizione& composizione, QWidget* parent = nullptr);

    // Shows the window modally; the next step, none when the composition ends.
    std::unique_ptr<PassoComposizione> Esegui() override;
    TComposizione& Composizione() { return composizione_; }

    widgets::TLabel* LabelInfo;
    QToolButton *BtnEspandiHelper, *BtnFastHint;
    // Made by CreaPulsanteCampiAggiuntivi; null in a step without user fields.
    widgets::TBitBtn* BtnCampiAggiuntivi = nullptr;

public slots:
    // Esc and the close button: asks while the flag is set.
    void reject() override;
    void BtnCampiAggiuntiviClick();

protected:
    // Closes towards the next step (none ends the composition) without asking.
    void Prosegui(std::unique_ptr<PassoComposizione> prossimo);
    // The question before the composition is abandoned; true for Yes.
    virtual bool ConfermaAbbandono() = 0;
    void showEvent(QShowEvent* evento) override;
    void done(int risultato) override;

    // The information line with "H" before it and "..." after it, for the
    // step's bottom row.
    QHBoxLayout* RigaInformazioni();
    // The toggle "Campi aggiuntivi" of a step that writes the table: the user
    // field windows on it are made when the step is shown (their controls
    // filled and read with the step's own) and freed when it closes.
    widgets::TBitBtn* CreaPulsanteCampiAggiuntivi(db::TDataSet& tabella, const rtl::TStringList& esclusi);

    bool chiediChiusura_ = false;

private:
    TComposizione& composizione_;
    bool infoCollegate_ = false;
    std::unique_ptr<PassoComposizione> prossimo_;
    db::TDataSet* tabellaCampi_ = nullptr;
    const rtl::TStringList* esclusiCampi_ = nullptr;
};

// The question of the three steps, by key or through the application.
bool ChiediAbbandonoChiave();
bool ChiediAbbandono(const std::string& didascalia);

} // namespace documents::ui
