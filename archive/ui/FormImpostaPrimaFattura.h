// The first-number dialog: asked when a document kind's archive holds no
// document yet for the year, it takes the number the series starts from (a
// whole number from 1). "Conferma" closes with OK; the close box refuses.
#pragma once

#include <QDialog>
#include <QPointer>

#include <string>

class QToolButton;
namespace widgets {
class TBitBtn;
class TLabel;
class TRxSpinEdit;
} // namespace widgets
namespace support {
class TFormPlacement;
}

namespace archive {

class TFormImpostaPrimaFattura : public QDialog {
    Q_OBJECT
public:
    explicit TFormImpostaPrimaFattura(QWidget* parent = nullptr);
    // Makes the dialog into FormImpostaPrimaFattura; a failure is reported.
    static TFormImpostaPrimaFattura* Create();

    widgets::TLabel* LabelPrimoDocumento;
    widgets::TRxSpinEdit* EditS_PrimaFattura;
    widgets::TBitBtn* BtnConferma;
    QToolButton* BtnFastHint;

public slots:
    void BtnConfermaClick();

private:
    support::TFormPlacement* posizione_;
};

extern QPointer<TFormImpostaPrimaFattura> FormImpostaPrimaFattura;

// Asks the first number for the kind name ("Imposta numero iniziale - " + name,
// label "Numero " + name): the number on OK, else -1. The dialog is freed.
int ChiediNumeroIniziale(TFormImpostaPrimaFattura* dialogo, const std::string& nomeTipo);

} // namespace archive
