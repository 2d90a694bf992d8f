// The property panel of the designer: the selected object's text or
// expression, name, position and size, font, alignment, frame, colours,
// display format, stretch and wrap; or the selected band's data set, height
// and group condition. Each control changes only its own property, as one
// undo step, so every other property stays exactly as the file had it.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace report { struct TrpView; struct TrpBand; }

namespace modulista {

class TProgettoModulo;

class TPannelloProprieta : public QWidget {
    Q_OBJECT
public:
    TPannelloProprieta(TProgettoModulo& progetto, const std::vector<std::string>& nomiDataSet,
                       QWidget* parent = nullptr);

    // Shows the properties of the current selection.
    void Aggiorna();

    QPlainTextEdit* EditTesto;
    QLineEdit* EditNome;
    QDoubleSpinBox *EditSinistra, *EditAlto, *EditLarghezza, *EditAltezza;
    QFontComboBox* EditCarattere;
    QDoubleSpinBox* EditDimensione;
    QCheckBox *CheckGrassetto, *CheckCorsivo, *CheckSottolineato;
    QPushButton* BtnColoreTesto;
    QComboBox *EditAllineamento, *EditAllineamentoVerticale;
    QCheckBox *CheckBordoSinistro, *CheckBordoAlto, *CheckBordoDestro, *CheckBordoBasso;
    QDoubleSpinBox* EditSpessoreBordo;
    QComboBox* EditStileBordo;
    QPushButton *BtnColoreBordo, *BtnColoreSfondo;
    QComboBox* EditTipoFormato;
    QSpinBox* EditDecimali;
    QLineEdit* EditFormato;
    QCheckBox *CheckEstendi, *CheckACapo;
    QPushButton* BtnImmagine;

    QLabel* LabelTipoBanda;
    QLineEdit* EditNomeBanda;
    QComboBox* EditDataSet;
    QDoubleSpinBox* EditAltezzaBanda;
    QLineEdit* EditCondizione;
    QCheckBox* CheckRistampa;

signals:
    // The layout changed through the panel.
    void Cambiato();

private:
    QWidget* CreaPaginaOggetto();
    QWidget* CreaPaginaBanda();
    void Oggetto(const std::function<void(report::TrpView&)>& modifica);
    void Banda(const std::function<void(report::TrpBand&)>& modifica);
    // Asks for a colour and stores it where `colore` points in the selected object.
    void ScegliColore(const std::function<int&(report::TrpView&)>& colore);
    void CaricaImmagine();

    TProgettoModulo& progetto_;
    std::vector<std::string> nomiDataSet_;
    QStackedWidget* pagine_;
    bool aggiornando_ = false;
};

} // namespace modulista
