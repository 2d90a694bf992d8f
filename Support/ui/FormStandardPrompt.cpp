// The one-field prompt window.
#include "Support/ui/FormStandardPrompt.h"
#include "Support/ui/PulsantiConferma.h"

#include "Support/ui/ControlliForm.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace support {

// With no parent given, the active window becomes the owner, so the prompt is placed over it.
TFormStandardPrompt::TFormStandardPrompt(QWidget* parent) : QDialog(parent ? parent : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("FormStandardPrompt"));
    // exec() deletes a dialog with this attribute as it returns, so each instance serves a single
    // ChiediValore call.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(325, 83);

    PannelloLavoro = new widgets::TPanel(this);
    PannelloLavoro->setObjectName(QStringLiteral("PannelloLavoro"));
    PannelloLavoro->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LblCampo = new widgets::TLabel(PannelloLavoro);
    LblCampo->setObjectName(QStringLiteral("LblCampo"));
    EditCombo = new widgets::TComboBox(PannelloLavoro);
    EditCombo->setObjectName(QStringLiteral("EditCombo"));
    EditCombo->setFixedWidth(222);
    EditCampo = new widgets::TEdit(PannelloLavoro);
    EditCampo->setObjectName(QStringLiteral("EditCampo"));
    EditCampo->setFixedWidth(222);
    EditIntero = new widgets::TRxSpinEdit(PannelloLavoro);
    EditIntero->setObjectName(QStringLiteral("EditIntero"));
    auto* lavoro = new QHBoxLayout(PannelloLavoro);
    lavoro->addWidget(LblCampo);
    lavoro->addWidget(EditCombo);
    lavoro->addWidget(EditCampo);
    lavoro->addWidget(EditIntero);

    PannelloPulsanti = new widgets::TPanel(this);
    PannelloPulsanti->setObjectName(QStringLiteral("PannelloPulsanti"));
    PannelloPulsanti->setFixedHeight(35);
    PannelloPulsanti->setFrameStyle(QFrame::NoFrame);
    const TPulsantiConferma pulsanti = CreaPulsantiConferma(PannelloPulsanti);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;
    BtnAnnulla->setToolTip(QStringLiteral("Chiude la finestra senza ulteriori elaborazioni"));
    BtnConferma->setToolTip(QStringLiteral("Visualizza il riepilogo in base ai parametri selezionati"));
    for (QPushButton* b : {BtnAnnulla, BtnConferma}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    PannelloPulsanti->setLayout(pulsanti.Riga);

    auto* finestra = new QVBoxLayout(this);
    finestra->setContentsMargins(0, 0, 0, 0);
    finestra->addWidget(PannelloLavoro);
    finestra->addWidget(PannelloPulsanti);

    connect(BtnConferma, &QPushButton::clicked, this, &TFormStandardPrompt::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormStandardPrompt::BtnAnnullaClick);
}

void TFormStandardPrompt::BtnConfermaClick()
{
    // 1 is the result that the finished handler in ChiediValore checks for to keep the text.
    done(1);
}

void TFormStandardPrompt::BtnAnnullaClick()
{
    // 2 tells Annulla apart from closing the window, which rejects the dialog with 0; both leave
    // the result empty.
    done(2);
}

void TFormStandardPrompt::keyPressEvent(QKeyEvent* evento)
{
    // No button is the cancel button: Escape leaves the window open.
    if (evento->key() == Qt::Key_Escape) {
        // Accepting the key here keeps it from QDialog, which would otherwise reject the dialog.
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

std::string TFormStandardPrompt::ChiediValore(const std::string& didascalia, const std::string& etichetta,
                                              int lunghezzaMassima, char carattereCelato,
                                              const std::vector<std::string>* scelte)
{
    setWindowTitle(QString::fromStdString(didascalia));
    LblCampo->setText(QString::fromStdString(etichetta));
    // These prompts ask only for text, so the spin box is kept hidden.
    EditIntero->hide();
    EditCampo->setVisible(!scelte);
    EditCombo->setVisible(scelte != nullptr);
    if (scelte) {
        for (const std::string& s : *scelte) EditCombo->addItem(QString::fromStdString(s));
        // No choice is preselected: the field starts empty, and confirming it untouched gives "".
        EditCombo->setCurrentIndex(-1);
        if (lunghezzaMassima > 0) EditCombo->lineEdit()->setMaxLength(lunghezzaMassima);
        EditCombo->setFocus();
    } else {
        // Only whether the character is nonzero counts; any nonzero value gives password echo.
        EditCampo->setEchoMode(carattereCelato ? QLineEdit::Password : QLineEdit::Normal);
        if (lunghezzaMassima > 0) EditCampo->setMaxLength(lunghezzaMassima);
        EditCampo->setFocus();
    }
    // The window frees itself when it closes: take the text before that.
    std::string risultato;
    // The handler runs inside done(), while the widgets still exist; risultato is captured by
    // reference and is a local of this call, so it outlives the dialog's deletion in exec().
    connect(this, &QDialog::finished, this, [&](int esito) {
        // Any result other than 1 (Annulla gives 2, closing gives 0) leaves risultato empty.
        if (esito == 1) risultato = (scelte ? EditCombo->currentText() : EditCampo->text()).toStdString();
    });
    exec();
    return risultato;
}

std::string TFormStandardPrompt::ChiediTesto(const std::string& didascalia, const std::string& etichetta)
{
    // A length of 0 means no limit, a mask character of 0 means plain echo, and a null choice list
    // means the plain edit is used.
    return ChiediValore(didascalia, etichetta, 0, 0, nullptr);
}

std::string TFormStandardPrompt::ChiediTestoMax(const std::string& didascalia, const std::string& etichetta,
                                                int lunghezzaMassima)
{
    return ChiediValore(didascalia, etichetta, lunghezzaMassima, 0, nullptr);
}

std::string TFormStandardPrompt::ChiediTestoCelato(const std::string& didascalia, const std::string& etichetta,
                                                   int lunghezzaMassima, char carattereCelato)
{
    return ChiediValore(didascalia, etichetta, lunghezzaMassima, carattereCelato, nullptr);
}

TFormStandardPrompt* CreaFormStandardPrompt()
{
    return CreaFormSicura<TFormStandardPrompt>();
}

} // namespace support
