// TFormRicercaInTabella: the program's one search window, made at start and
// kept for the whole run. A list or table window hands it its grid; each
// "Prossimo" then moves the grid's data set to the next record that matches,
// and the window tells the grid's owner through RigaTrovata. Two pages: a word
// search over all or some columns, and a search combining up to four field
// conditions. The searching itself is services/RicercaInTabella.h.
#pragma once

#include "services/RicercaInTabella.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <string>

class QAbstractItemView;
class QListWidget;
class QTabWidget;

namespace components {
class TEventDBGrid;
}
namespace db {
class TDataSet;
}
namespace support {
class TFormPlacement;
}
namespace widgets {
class TBitBtn;
class TCheckBox;
class TComboBox;
class TDateEdit;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TRxCalcEdit;
class TRxSpinEdit;
class TSpeedButton;
} // namespace widgets

namespace services {

class TFormRicercaInTabella : public QDialog {
    Q_OBJECT
public:
    explicit TFormRicercaInTabella(QWidget* parent = nullptr);
    ~TFormRicercaInTabella() override;

    // Makes the global window (the program entry does it at start); a failure
    // is reported (level 1) and gives null.
    static TFormRicercaInTabella* Create();
    // The global window, made when still missing.
    static TFormRicercaInTabella* Istanza();

    void RicercaInGriglia(components::TEventDBGrid* griglia);
    void RicercaInTabella(db::TDataSet* dataSet);
    // True when a matching record became current.
    bool RicercaStandard();
    bool RicercaMultipla();
    bool VerificaDatiRicerca(int pannello);
    std::string LeggiEditChiave(int pannello) const;
    TRicercaTabella& Ricerca() { return ricerca_; }

    // One search panel of the multiple search.
    struct PannelloRicerca {
        widgets::TPanel* Pannello;
        widgets::TSpeedButton* BtnAbilitaRicerca;
        widgets::TComboBox* EditCampo;
        widgets::TCheckBox* CheckOneWord;
        widgets::TCheckBox* CheckAllWords;
        widgets::TCheckBox* CheckCaseSensitive;
        widgets::TEdit* EditChiaveStr;
        widgets::TComboBox* EditChiaveBool;
        widgets::TRxCalcEdit* EditChiaveFloat;
        widgets::TRxSpinEdit* EditChiaveInt;
        widgets::TDateEdit* EditChiaveDate;
    };

    QTabWidget* Pagine;
    widgets::TEdit* EditChiaviRicerca;
    widgets::TCheckBox* CheckAlmenoUnaParola;
    widgets::TCheckBox* CheckTutteLeParole;
    widgets::TCheckBox* CheckCaseSensitive;
    widgets::TGroupBox* GrpCampiRicerca;
    QListWidget* ListaCampi;
    QListWidget* ListaCampiRicerca;
    widgets::TSpeedButton* BtnAggiungiCampo;
    widgets::TSpeedButton* BtnTogliCampo;
    std::array<PannelloRicerca, 4> Pannelli;
    widgets::TLabel* LabelInfo;
    widgets::TBitBtn* BtnCercaProssimo;
    widgets::TBitBtn* BtnConferma;
    support::TFormPlacement* FormPlacement;

signals:
    // The data set of this grid moved to a new current row.
    void RigaTrovata(QAbstractItemView* griglia);

public slots:
    void BtnCercaProssimoClick();
    void BtnAggiungiCampoClick();
    void BtnTogliCampoClick();
    void BtnConfermaClick();

protected:
    void changeEvent(QEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QWidget* CreaPaginaStandard();
    QWidget* CreaPaginaMultipla();
    void BtnAbilitaRicercaClick(int pannello);
    void EditCampoChange(int pannello);
    void RiempiCampi();
    // The window asking for a search owns this one while it is shown: it opens
    // above its owner and takes keys and clicks even when the owner runs
    // modally; it goes back to the program when the owner closes.
    void AffidaA(QWidget* proprietaria);
    void Mostra();
    // Asks whether to start again from the first record.
    void ChiediRipartenza();

    TRicercaTabella ricerca_;
    components::TEventDBGrid* griglia_ = nullptr;
    bool chiedendo_ = false;
    QPointer<QWidget> proprietaria_;
};

extern TFormRicercaInTabella* FormRicercaInTabella;

} // namespace services
