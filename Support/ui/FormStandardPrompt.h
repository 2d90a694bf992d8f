// The one-field prompt: a caption, a label and one field (a free text, masked
// and length-limited as asked, or a combo box over a choice list that also
// takes free text), with Conferma (the default button) and Annulla. Escape does
// not close it. Each prompt is a fresh window that frees itself when closed.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

namespace widgets {
class TBitBtn;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;
class TRxSpinEdit;
} // namespace widgets

namespace support {

class TFormStandardPrompt : public QDialog {
    Q_OBJECT
public:
    explicit TFormStandardPrompt(QWidget* parent = nullptr);

    // The text entered, "" when cancelled or closed.
    std::string ChiediValore(const std::string& didascalia, const std::string& etichetta, int lunghezzaMassima,
                             char carattereCelato, const std::vector<std::string>* scelte);
    std::string ChiediTesto(const std::string& didascalia, const std::string& etichetta);
    std::string ChiediTestoMax(const std::string& didascalia, const std::string& etichetta, int lunghezzaMassima);
    std::string ChiediTestoCelato(const std::string& didascalia, const std::string& etichetta, int lunghezzaMassima,
                                  char carattereCelato);

public slots:
    void BtnConfermaClick();
    void BtnAnnullaClick();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    widgets::TPanel* PannelloLavoro;
    widgets::TLabel* LblCampo;
    widgets::TComboBox* EditCombo;
    widgets::TEdit* EditCampo;
    widgets::TRxSpinEdit* EditIntero;
    widgets::TPanel* PannelloPulsanti;
    widgets::TBitBtn* BtnAnnulla;
    widgets::TBitBtn* BtnConferma;
};

// Makes the prompt window; an error is reported and the result is null.
TFormStandardPrompt* CreaFormStandardPrompt();

} // namespace support
