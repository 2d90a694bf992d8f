// TFormAboutBox ("Autore"): product, versions, installation identifier, the
// maker's links and the scrolling credits; the branding list, when the
// program carries one, replaces the texts it names.
#pragma once

#include "services/AboutBox.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace components {
class THintBox;
class TantLabel;
}

namespace services {

class TFormAboutBox : public QDialog {
    Q_OBJECT
public:
    // voci: the branding list, or null.
    explicit TFormAboutBox(QWidget* parent = nullptr, const VociPersonalizzazione* voci = nullptr);

    QWidget* Crediti;
    components::THintBox* HintBox;
    components::TantLabel *LblMail, *LblIndirizzo;
    QLineEdit* EditS_Identificativo;
    QPushButton* BtnOk;

    // The credit lines the panel scrolls.
    const std::vector<std::string>& RigheCrediti() const { return crediti_; }

protected:

private:
    std::vector<std::string> crediti_;
};

// "Autore" and "Donazioni": the about box, modal, for one showing.
void MostraAboutBox(QWidget* parent, const VociPersonalizzazione* voci);

} // namespace services
