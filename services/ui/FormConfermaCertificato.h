// TFormConfermaCertificato, "Conferma certificato": asked while a mail is being
// sent, when the server's certificate is not trusted. It describes the
// certificate and lets the user refuse it, accept it for this send, or accept
// it and have it remembered. A new window for each question.
#pragma once

#include "services/InterfacciaPostino.h"

#include <QDialog>

#include <string>

namespace components {
class THintBox;
class TantLabel;
}
namespace widgets {
class TBitBtn;
class TCheckBox;
}

namespace services {

class TFormConfermaCertificato : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfermaCertificato(QWidget* parent = nullptr);

    // Makes the window; a failure is reported ("Create", level 1) and gives null.
    static TFormConfermaCertificato* Create();

    // Shows the certificate and waits; true when confirmed, ricorda telling
    // whether "Non chiedermelo più" was ticked then.
    bool ChiediConfermaCertificato(const StructCertificate& certificato, bool& ricorda);

    // The presented-certificate file the link opens ("Temp.cer" of the user data folder).
    std::string PercorsoCertificato;

public slots:
    void BtnConfermaClick();
    void BtnAnnullaClick();
    void LblVisualizzaCertificatoClick();

protected:

private:
    components::THintBox* HintBox;
    components::TantLabel* LblVisualizzaCertificato;
    widgets::TCheckBox* CheckRicorda;
    widgets::TBitBtn* BtnAnnulla;
    widgets::TBitBtn* BtnConferma;
    bool ricorda_ = false;
};

// Makes the mail thread ask the user through this window.
void InstallaConfermaCertificato();

} // namespace services
