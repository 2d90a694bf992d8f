// Step 1 of the composition, "Passo 1: Inserire Cliente": the recipient of the
// document, typed or picked from the customer registry, checked, optionally
// stored in the registry, and written into the header when the user goes on.
// The customer's user fields come along in the "Campi aggiuntivi" windows.
#pragma once

#include "data/ui/CampiControlli.h"
#include "documents/ui/FinestraPasso.h"

class QMenu;
class QAction;

namespace support {
class TFormPlacement;
}
namespace widgets {
class TBitBtn;
class TCheckBox;
class TComboBox;
class TEdit;
class TMemo;
class TPageControl;
class TSpeedButton;
} // namespace widgets

namespace documents::ui {

class TFormInserimentoCliente : public TFinestraPasso {
    Q_OBJECT
public:
    TFormInserimentoCliente(TComposizione& composizione, bool daDati, QWidget* parent = nullptr);
    // Makes the step; a failure is reported and gives none.
    static std::unique_ptr<PassoComposizione> Create(TComposizione& composizione, bool daDati);

    widgets::TPageControl* Pagine;
    widgets::TComboBox* EditS_Denominazione;
    widgets::TEdit *EditS_CodiceFiscale, *EditS_PartitaIVA, *EditS_Indirizzo, *EditS_Citta, *EditS_CAP,
        *EditS_Provincia, *EditS_Stato, *EditS_Telefono, *EditS_TelefonoAlternativo, *EditS_Fax,
        *EditS_IndirizzoMail, *EditS_ModalitaPagamento;
    widgets::TComboBox* EditKS_CodiceIva;
    widgets::TMemo* EditS_Destinazione;
    widgets::TCheckBox* Archivia;
    widgets::TBitBtn *BtnAvanti, *BtnDestinazioneAutomatica, *BtnGestioneIva;
    widgets::TSpeedButton* BtnIgnoraControlli;
    QMenu* PopupIgnoraControlli;
    QAction *PopupIgnoraPIVA, *PopupIgnoraCF;

public slots:
    void AvantiClick();
    void BtnDestinazioneAutomaticaClick();
    void BtnGestioneIvaClick();

protected:
    bool ConfermaAbbandono() override;
    void showEvent(QShowEvent* evento) override;

private:
    void DisponiDestinatario(QWidget* destinatario);
    void CollegaEventi();
    void EditS_DenominazioneChange(const QString& testo, bool sceltaCerca);
    bool ControlloCampi();
    void RiempiAliquote();

    bool daDati_;
    bool cambiandoNome_ = false;
    QString ultimoNome_; // the name last looked up in the registry
    // The registry's customer as the controls were filled from it: storing
    // the customer writes only the fields the user changed.
    data::ValoriLetti letti_;
    support::TFormPlacement* placement_;
};

} // namespace documents::ui
