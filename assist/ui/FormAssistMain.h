// TFormAssistMain, Assist's one window: the request prepared by the main
// program (sender, header, text and attachments), which the user completes
// and confirms; the mail is composed into a temporary file and sent by the
// mail thread, whose states show in the message panel. After a failure the
// request can be sent again; closing releases the mail library.
#pragma once

#include "assist/RichiestaAssist.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace components {
class THintBox;
}
namespace rtl {
class TStringList;
}
namespace support {
class TFormPlacement;
class TImmaginiSistema;
}
namespace widgets {
class TBitBtn;
class TEdit;
class TFlatPanel;
class TFlatSpeedButton;
class TLabel;
class TListView;
class TMemo;
}

namespace assist {

class TFormAssistMain : public QWidget {
    Q_OBJECT
public:
    // argomenti: the program's arguments after its name.
    explicit TFormAssistMain(const std::vector<std::string>& argomenti, QWidget* parent = nullptr);
    ~TFormAssistMain() override;

    void LeggiMittenteIntestazione();
    // The SMTP password: the configured one, else asked for once and kept for the run.
    std::string ChiediPasswordSmtp();
    // A send state from the mail thread: panel colour, text, Conferma, temporary file.
    void MostraStatoInvio(int stato, const std::string& testo, support::TColor colore);
    std::unique_ptr<rtl::TStringList> ElencoPercorsiAllegati() const;
    void AggiungiFileAllegato(const std::string& percorso);
    // The temporary mail file of the current send, "" before the first.
    const std::string& FileEml() const { return fileEml_; }

    widgets::TEdit* EditS_Mittente;
    components::THintBox* Predefiniti;
    widgets::TMemo* MemoMail;
    widgets::TListView* ListaAllegati;
    widgets::TFlatSpeedButton *BtnAggiungiAllegato, *BtnEliminaAllegato, *BtnSceltaIcone;
    widgets::TFlatPanel* PnlMessaggioInner;
    widgets::TLabel* LblMessaggio;
    widgets::TBitBtn *BtnConferma, *BtnAnnulla;

public slots:
    void BtnConfermaClick();
    void BtnAnnullaClick();
    void BtnAggiungiAllegatoClick();
    void BtnEliminaAllegatoClick();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void CreaControlli();
    void LeggiRichiesta();
    void MostraMessaggio(const std::string& testo, support::TColor colore);

    bool argomentiValidi_ = false;
    ArgomentiAssist argomenti_;
    support::ImpostazioniMail smtp_;
    std::string fileEml_;
    support::TFormPlacement* FormPlacement;
    support::TImmaginiSistema* ImmaginiGrandi;
};

} // namespace assist
