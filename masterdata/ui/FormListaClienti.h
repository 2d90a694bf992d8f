// TFormListaClienti: the customers with a tick column, optionally only those
// of one group, for the replication of a document to several customers. The
// rows are a working copy in TabellaClientiFiltrati, refilled from
// TabellaClienti whenever the list is shown or the group filter changes.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace components {
class TEventDBGrid;
}
namespace data {
class TDwCliente;
}
namespace support {
class TFormPlacement;
}
namespace widgets {
class TBitBtn;
class TEdit;
class TRxSpeedButton;
} // namespace widgets

namespace masterdata {

class TFormListaClienti : public QDialog {
    Q_OBJECT
public:
    explicit TFormListaClienti(QWidget* parent = nullptr);
    ~TFormListaClienti() override;
    // Makes the window (global FormListaClienti); the caller shows it through SelezionaClienti.
    static TFormListaClienti* Create(QWidget* parent = nullptr);

    // Refills the working copy with the customers of the group ("" for all),
    // every tick cleared.
    void RiempiClientiFiltrati();
    bool ClienteNelGruppo(const std::string& denominazione) const;
    void AggiornaContatori();
    // Mode 0 ticks every row, mode 1 inverts every tick.
    void ImpostaSelezione(int modo);
    // Inverts the tick of the current row.
    void InvertiSelezioneCorrente();

    std::string FiltroGruppo;
    int NumeroSelezionati = 0;
    int NumeroFiltrati = 0;

    widgets::TRxSpeedButton* BtnFiltraGruppo;
    widgets::TRxSpeedButton* BtnRicercaLibera;
    components::TEventDBGrid* Griglia;
    widgets::TEdit* EditS_NumSelezionati;
    widgets::TEdit* EditS_NumNonSelezionati;
    widgets::TEdit* EditS_NumTotale;
    widgets::TEdit* EditS_TotaleNonFiltrato;
    widgets::TBitBtn* BtnSelezionaTutto;
    widgets::TBitBtn* BtnInvertiSelezione;
    widgets::TBitBtn* BtnConferma;
    widgets::TBitBtn* BtnAnnulla;
    support::TFormPlacement* FormPlacement;

public slots:
    void BtnFiltraGruppoClick();
    void BtnRicercaLiberaClick();

protected:
    void showEvent(QShowEvent* evento) override;
};

extern TFormListaClienti* FormListaClienti;

// Shows the list modally; on Conferma a snapshot of every ticked customer in
// the list's order, else none. The caller owns the snapshots.
std::vector<std::unique_ptr<data::TDwCliente>> SelezionaClienti(TFormListaClienti* finestra);

} // namespace masterdata
