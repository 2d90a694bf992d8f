// "Sconto": the percentage of a closing discount, asked when the lines step
// closes a document with a discount. Any number is taken, negative and above
// 100 included. Result 1 after "Conferma" (the percentage written into the
// caller's value), 2 after "Annulla" or when closed otherwise. "H" shows the
// window's quick tips.
#pragma once

#include <QDialog>

class QToolButton;

namespace widgets {
class TBitBtn;
class TRxCalcEdit;
} // namespace widgets

namespace documents::ui {

class TFormSconto : public QDialog {
    Q_OBJECT
public:
    TFormSconto(double& sconto, QWidget* parent = nullptr);
    // Makes the dialog on the caller's value; a failure is reported and gives none.
    static TFormSconto* Create(double& sconto);

    widgets::TRxCalcEdit* EditSconto;
    widgets::TBitBtn *BtnConferma, *BtnAnnulla;
    QToolButton* BtnFastHint;

public slots:
    void BtnConfermaClick();
    void BtnAnnullaClick();
    void reject() override;

private:
    double& sconto_;
};

} // namespace documents::ui
