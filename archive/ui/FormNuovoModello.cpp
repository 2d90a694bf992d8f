// The new-template dialog: binds the two fields and calls the template save.
#include "archive/ui/FormNuovoModello.h"

#include "archive/ModelliDocumento.h"
#include "Support/GestioneEccezioni.h"
#include "Support/ui/PulsantiConferma.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace archive {

// Guarded pointer to the open dialog: it reads null once the dialog is destroyed, so callers can
// test it after the dialog closes.
QPointer<TFormNuovoModello> FormNuovoModello;

// Without a parent, the dialog is owned by the active window, which keeps it centred over that
// window.
TFormNuovoModello::TFormNuovoModello(QWidget* parent) : QDialog(parent ? parent : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("FormNuovoModello"));
    setWindowTitle(QStringLiteral("Nuovo Modello"));
    // done() closes the dialog, and this attribute then deletes it, so FormNuovoModello becomes
    // null after either button.
    setAttribute(Qt::WA_DeleteOnClose);

    LblNome = new widgets::TLabel(this);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    LblNome->setText(QStringLiteral("Nome"));
    EditNome = new widgets::TEdit(this);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    LblDescrizione = new widgets::TLabel(this);
    LblDescrizione->setObjectName(QStringLiteral("LblDescrizione"));
    LblDescrizione->setText(QStringLiteral("Descrizione"));
    EditDescrizione = new widgets::TMemo(this);
    EditDescrizione->setObjectName(QStringLiteral("EditDescrizione"));
    // The helper returns the two buttons and the row that holds them; the row is put under the
    // fields below.
    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;

    auto* campi = new QGridLayout;
    campi->addWidget(LblNome, 0, 0);
    campi->addWidget(EditNome, 0, 1);
    // Top alignment keeps the label level with the first line of the multi-line description.
    campi->addWidget(LblDescrizione, 1, 0, Qt::AlignTop);
    campi->addWidget(EditDescrizione, 1, 1);
    auto* finestra = new QVBoxLayout(this);
    finestra->addLayout(campi);
    finestra->addLayout(pulsanti.Riga);

    connect(BtnConferma, &QPushButton::clicked, this, &TFormNuovoModello::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormNuovoModello::BtnAnnullaClick);
    posizione_ = support::CreaPosizioneSalvata(this);
}

TFormNuovoModello* TFormNuovoModello::Create()
{
    FormNuovoModello = support::CreaFormSicura<TFormNuovoModello>();
    return FormNuovoModello;
}

void TFormNuovoModello::BtnConfermaClick()
{
    rtl::TStringList descrizione;
    // Splitting an empty text still gives one empty string, so the check below skips it: "a\nb"
    // gives the lines "a" and "b", and an empty memo gives no lines at all.
    const QStringList righe = EditDescrizione->toPlainText().split(QLatin1Char('\n'));
    if (!EditDescrizione->toPlainText().isEmpty())
        for (const QString& riga : righe)
            descrizione.Add(riga.toStdString());
    try {
        // A false result means the name was refused: the dialog stays open and focus goes back to
        // the name.
        if (!SalvaModello(EditNome->text().toStdString(), descrizione)) {
            EditNome->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        // A failed save is reported and the dialog stays open, so the user can retry or cancel.
        support::GestisciEccezione("Impossibile salvare il modello.", e, "BtnConfermaClick", __LINE__,
                                   "NuovoModello", 1);
        return;
    }
    // Result 1 is the confirmation code and 2 is the cancel code; callers tell the two apart by
    // these numbers.
    done(1);
}

void TFormNuovoModello::BtnAnnullaClick()
{
    done(2);
}


} // namespace archive
