// The new-template dialog of the composition: a name and a free description;
// "Conferma" stores the document being composed as that template and closes
// with OK; a name the program cannot use keeps the dialog open on the name.
#pragma once

#include <QDialog>
#include <QPointer>

namespace widgets {
class TBitBtn;
class TEdit;
class TLabel;
class TMemo;
} // namespace widgets
namespace support {
class TFormPlacement;
}

namespace archive {

class TFormNuovoModello : public QDialog {
    Q_OBJECT
public:
    explicit TFormNuovoModello(QWidget* parent = nullptr);
    // Makes the dialog into FormNuovoModello; a failure is reported. The
    // caller shows it modally; it frees itself when closed.
    static TFormNuovoModello* Create();

    widgets::TLabel* LblNome;
    widgets::TEdit* EditNome;
    widgets::TLabel* LblDescrizione;
    widgets::TMemo* EditDescrizione;
    widgets::TBitBtn* BtnConferma;
    widgets::TBitBtn* BtnAnnulla;

public slots:
    void BtnConfermaClick();
    void BtnAnnullaClick();

protected:

private:
    support::TFormPlacement* posizione_;
};

extern QPointer<TFormNuovoModello> FormNuovoModello;

} // namespace archive
