// TFormMailTo, "Invio Mail": the modal window in which the user reviews a mail
// before it is queued: sender, recipient, copies, subject, text and the
// attachment list, and whether to keep sender and text as the template of the
// next mail. ComponiMail fills it from a queued-mail record, runs it and writes
// the confirmed values back. The checks live in services/ComposizioneMail.h.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QToolButton;
class QTreeWidgetItem;

namespace components {
class TMinModal;
}
namespace documents {
class TStrutturaMail;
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
class TCheckBox;
class TEdit;
class TFlatSpeedButton;
class TListView;
class TMemo;
}

namespace services {

class TFormMailTo : public QDialog {
    Q_OBJECT
public:
    explicit TFormMailTo(QWidget* parent = nullptr);

    // Makes the window; a failure is reported ("Create", level 1) and gives null.
    static TFormMailTo* Create();

    // Fills, runs and reads back the window; false (the mail unchanged) when
    // the user did not confirm.
    bool ComponiMail(documents::TStrutturaMail& mail);
    // The full paths of the attachment items, in list order.
    std::unique_ptr<rtl::TStringList> ElencoPercorsiAllegati() const;
    // Adds one existing file; a path that is not found adds nothing.
    void AggiungiFileAllegato(const std::string& percorso);

public slots:
    void BtnConfermaClick();
    void BtnAnnullaClick();
    void BtnAggiungiAllegatoClick();
    void BtnEliminaAllegatoClick();

protected:

private:
    // The text area's lines; none when it is empty.
    std::vector<std::string> RigheTesto() const;

    widgets::TEdit* EditS_Mittente;
    widgets::TEdit* EditS_Destinatario;
    widgets::TEdit* EditS_CC;
    widgets::TEdit* EditS_BCC;
    widgets::TEdit* EditS_Oggetto;
    widgets::TMemo* EditS_Mail;
    widgets::TListView* ListaAllegati;
    widgets::TFlatSpeedButton* BtnAggiungiAllegato;
    widgets::TFlatSpeedButton* BtnEliminaAllegato;
    widgets::TCheckBox* CheckSalvaMail;
    widgets::TBitBtn* BtnConferma;
    widgets::TBitBtn* BtnAnnulla;
    QToolButton* BtnFastHint;
    support::TFormPlacement* FormPlacement;
    components::TMinModal* MinModal;
    support::TImmaginiSistema* ImmaginiGrandi;
};

} // namespace services
