// The main window's notes and reminders panel ("Appunti e note"): the title
// bar with the sort and close buttons, the list of notes with their priority
// pictures, and the edit area that adds, changes and deletes a note. The notes
// and their alarms are documents/Appunti.h; this panel binds the controls and
// shows the reminder pop-up when an alarm fires.
#pragma once

#include "documents/Appunti.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QToolButton;

namespace components {
class TAHListBox;
}
namespace services {
class TFormPromemoria;
}
namespace widgets {
class TCheckBox;
class TComboBox;
class TEdit;
class TFlatSpeedButton;
class TImageList;
class TLabel;
class TMaskEdit;
class TMemo;
class TPanel;
}

namespace documents {

class TPannelloAppunti : public QWidget {
    Q_OBJECT
public:
    explicit TPannelloAppunti(QWidget* parent = nullptr);
    ~TPannelloAppunti() override;

    // Whether a fired alarm shows its reminder (setting "AvvisoAllarmi").
    std::function<bool()> AvvisoAllarmi;
    // "Chiudi": hides the panel and its splitter.
    std::function<void()> OnChiudi;
    // The clock of the alarms; set before the first refill.
    TAppunti::Orologio Orologio = rtl::Now;

    // Refills the list from the data module's notes and arms today's alarms.
    void AggiornaElencoAppunti();
    void SalvaAppunto(ModoAppunto modo);
    void MostraAppuntoSelezionato();
    void OrdinaAppunti(const std::string& campi);
    // The notes service, made on first use over the data module's table.
    TAppunti& Appunti();
    // The edit area's boxes as typed.
    DatiAppunto DatiEditati() const;

    // ---- controls, by their names ----
    widgets::TLabel* TitoloAppunti;
    widgets::TFlatSpeedButton* BtnChiudiNote;
    QToolButton* BtnOrdinaAppunti;
    QMenu *PopupOrdinaAppunti, *PopupSvuotaAppunti;
    components::TAHListBox* ElencoAppunti;
    widgets::TImageList* SmallImageList;
    widgets::TPanel* PnlAppunti;
    widgets::TEdit* EditS_Appunto;
    widgets::TMemo* EditS_MemoAppunto;
    widgets::TComboBox* EditI_Priorita;
    widgets::TCheckBox* EditB_Allarme;
    widgets::TMaskEdit *EditS_DataScadenza, *EditS_OraScadenza, *EditS_Preavviso;
    widgets::TFlatSpeedButton *BtnScegliData, *BtnAggiungiAppunto, *BtnModificaAppunto, *BtnEliminaAppunto,
        *BtnSvuotaAppunti;

public slots:
    void BtnAggiungiAppuntoClick();
    void BtnModificaAppuntoClick();
    void BtnEliminaAppuntoClick();
    void ElencoAppuntiDblClick();
    // The date, time and warning boxes and the date button follow the alarm box.
    void EditB_AllarmeClick();
    void BtnScegliDataClick();
    void BtnSvuotaAppuntiClick();
    void PopEliminaTuttiClick();
    void PopEliminaVecchiClick();

private:
    void CreaTitolo();
    // The edit area shows the note.
    void MostraNeiCampi(const DatiAppunto& dati);
    // After a save another program's change refused: the list as the notes
    // are now, the boxes the other's version of the note with what was typed
    // over it, or what was typed when the note is gone.
    void DopoRifiuto(const data::ETabellaCambiata& rifiuto, const DatiAppunto& digitati);
    void CreaAreaModifica();
    void CreaMenu();
    void AllarmeAppuntamento(const TAllarme& allarme);
    // The reminder window, made anew unless the one shown is still open.
    services::TFormPromemoria* CreaPromemoria();

    std::unique_ptr<TAppunti> appunti_;
    // The priority of each line of the list, by position.
    std::vector<int> priorita_;
    QPointer<services::TFormPromemoria> promemoria_;
};

} // namespace documents
