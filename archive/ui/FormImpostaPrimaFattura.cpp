// The first-number dialog.
#include "archive/ui/FormImpostaPrimaFattura.h"

#include "Support/MessaggiChiave.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/LarghezzaTitolo.h"
#include "Support/ui/PosizioneForm.h"
#include "Support/ui/QtUserDialogs.h"
#include "components/DialogoFisso.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/ui/FormSuggerimenti.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QVBoxLayout>

#include <climits>

namespace archive {

// Set by Create and cleared when ChiediNumeroIniziale deletes the dialog.
QPointer<TFormImpostaPrimaFattura> FormImpostaPrimaFattura;

// Without a parent, the support owner window holds the dialog.
TFormImpostaPrimaFattura::TFormImpostaPrimaFattura(QWidget* parent)
    : QDialog(parent ? parent : support::FinestraProprietaria())
{
    setObjectName(QStringLiteral("FormImpostaPrimaFattura"));
    setWindowTitle(QStringLiteral("Imposta prima fattura"));
    components::ImpostaDialogoFisso(*this);

    LabelPrimoDocumento = new widgets::TLabel(this);
    LabelPrimoDocumento->setObjectName(QStringLiteral("LabelPrimoDocumento"));
    LabelPrimoDocumento->setText(QStringLiteral("Numero primo documento"));
    EditS_PrimaFattura = new widgets::TRxSpinEdit(this);
    EditS_PrimaFattura->setObjectName(QStringLiteral("EditS_PrimaFattura"));
    // Text still being typed, such as an empty field, is not acceptable input, and
    // BtnConfermaClick refuses it.
    EditS_PrimaFattura->setValidator(new QIntValidator(1, INT_MAX, EditS_PrimaFattura));
    // Opens on 1, the lowest accepted number.
    EditS_PrimaFattura->setText(QStringLiteral("1"));
    BtnConferma = new widgets::TBitBtn(this);
    BtnConferma->setObjectName(QStringLiteral("BtnConferma"));
    BtnConferma->setText(QStringLiteral("Conferma"));
    // Enter in the field presses "Conferma", so it goes through the same check.
    BtnConferma->setDefault(true);

    auto* campo = new QHBoxLayout;
    campo->addWidget(LabelPrimoDocumento);
    campo->addWidget(EditS_PrimaFattura);
    BtnFastHint = services::PulsanteSuggerimenti(this);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(BtnFastHint);
    pulsanti->addStretch();
    pulsanti->addWidget(BtnConferma);
    auto* finestra = new QVBoxLayout(this);
    // The window takes the size of its layout and cannot be resized by the user.
    finestra->setSizeConstraint(QLayout::SetFixedSize);
    finestra->addLayout(campo);
    finestra->addLayout(pulsanti);

    connect(BtnConferma, &QPushButton::clicked, this, &TFormImpostaPrimaFattura::BtnConfermaClick);
    support::ImpostaImmaginePulsante(BtnConferma, "BtnConferma");
    posizione_ = support::CreaPosizioneSalvata(this);
}

TFormImpostaPrimaFattura* TFormImpostaPrimaFattura::Create()
{
    FormImpostaPrimaFattura = support::CreaFormSicura<TFormImpostaPrimaFattura>();
    return FormImpostaPrimaFattura;
}

void TFormImpostaPrimaFattura::BtnConfermaClick()
{
    // Only a whole number from 1 confirms; otherwise the user is told why and
    // goes back to the field.
    if (!EditS_PrimaFattura->hasAcceptableInput()) {
        // INT_MAX is spelled out so that the message gives the real upper limit.
        support::MessaggioAvviso("Il numero del primo documento deve essere un numero intero da 1 a " +
                                 std::to_string(INT_MAX) + ".");
        EditS_PrimaFattura->setFocus();
        EditS_PrimaFattura->selectAll();
        return;
    }
    // 1 is the result ChiediNumeroIniziale reads as confirmed.
    done(1);
}

int ChiediNumeroIniziale(TFormImpostaPrimaFattura* dialogo, const std::string& nomeTipo)
{
    // A failed Create gives null, which is answered with -1 as if refused.
    if (!dialogo)
        return -1;
    const QString nome = QString::fromStdString(nomeTipo);
    dialogo->setWindowTitle(QStringLiteral("Imposta numero iniziale - ") + nome);
    dialogo->LabelPrimoDocumento->setText(QStringLiteral("Numero ") + nome);
    // Widens the dialog so that the longer title with the kind's name is not cut.
    support::AllargaPerTitolo(*dialogo);
    const int esito = dialogo->exec();
    // The text is read only after a confirmation, when the validator has passed it. Every other
    // result, the close box included, gives -1.
    const int numero = esito == 1 ? dialogo->EditS_PrimaFattura->text().toInt() : -1;
    // Deleting the dialog also clears FormImpostaPrimaFattura.
    delete dialogo;
    return numero;
}

} // namespace archive
