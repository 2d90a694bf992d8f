// The data dialog of a bank-receipt run.
#include "archive/ui/FormDatiRiba.h"

#include "Support/ui/PulsantiConferma.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "platform/rtl/DateTime.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace archive {

// The dialog of the current run. Create sets it, and Qt clears it when the dialog is deleted,
// which ChiediDatiRiba does before returning.
QPointer<TFormDatiRiba> FormDatiRiba;

namespace {

// Day zero of the program's dates. They count whole days from this day, with the time of day as
// the fraction.
const QDate Origine(1899, 12, 30);

// Drops the time of day and maps day 0 to an empty QDate, so a date never entered shows as a blank
// field. For example 2.75 becomes day 2, which is 1 January 1900.
QDate DataQt(rtl::TDateTime d) { return std::trunc(d) == 0 ? QDate() : Origine.addDays(qint64(std::trunc(d))); }
// The inverse of DataQt for whole days: an empty field gives 0, so a cleared date goes back as "no
// date".
rtl::TDateTime DataProgramma(const QDate& d) { return d.isValid() ? double(Origine.daysTo(d)) : 0.0; }

} // namespace

// Without a parent the active window owns the dialog, so it opens over that window.
TFormDatiRiba::TFormDatiRiba(QWidget* parent) : QDialog(parent ? parent : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("FormDatiRiba"));
    setWindowTitle(QStringLiteral("Generazione Ri.Ba."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    // Each label gets its control as buddy, so the label's shortcut moves the focus to the field.
    const auto etichetta = [this](const char* testo, QWidget* controllo) {
        auto* l = new widgets::TLabel(this);
        l->setText(QString::fromUtf8(testo));
        l->setBuddy(controllo);
        return l;
    };

    GrpCreazione = new widgets::TGroupBox(this);
    GrpCreazione->setObjectName(QStringLiteral("GrpCreazione"));
    GrpCreazione->setTitle(QStringLiteral("Dati creazione"));
    EditS_DataCreazione = new widgets::TDateEdit(GrpCreazione);
    EditS_DataCreazione->setObjectName(QStringLiteral("EditS_DataCreazione"));
    EditS_NomeSupporto = new widgets::TEdit(GrpCreazione);
    EditS_NomeSupporto->setObjectName(QStringLiteral("EditS_NomeSupporto"));
    EditS_NomeSupporto->setMaxLength(20);
    auto* creazione = new QFormLayout(GrpCreazione);
    creazione->addRow(etichetta("Data creazione", EditS_DataCreazione), EditS_DataCreazione);
    creazione->addRow(etichetta("Nome supporto", EditS_NomeSupporto), EditS_NomeSupporto);

    GrpBollo = new widgets::TGroupBox(this);
    GrpBollo->setObjectName(QStringLiteral("GrpBollo"));
    GrpBollo->setTitle(QStringLiteral("Bollo virtuale (facoltativo)"));
    EditS_NumeroAutorizzazione = new widgets::TRxSpinEdit(GrpBollo);
    EditS_NumeroAutorizzazione->setObjectName(QStringLiteral("EditS_NumeroAutorizzazione"));
    // Only whole numbers from 0 up can be typed; an empty field reads back as 0 in Valori.
    EditS_NumeroAutorizzazione->setValidator(new QIntValidator(0, 2147483647, EditS_NumeroAutorizzazione));
    EditS_DataAutorizzazione = new widgets::TDateEdit(GrpBollo);
    EditS_DataAutorizzazione->setObjectName(QStringLiteral("EditS_DataAutorizzazione"));
    EditS_ProvinciaFinanza = new widgets::TEdit(GrpBollo);
    EditS_ProvinciaFinanza->setObjectName(QStringLiteral("EditS_ProvinciaFinanza"));
    EditS_ProvinciaFinanza->setMaxLength(15);
    auto* bollo = new QFormLayout(GrpBollo);
    bollo->addRow(etichetta("Autorizzazione", EditS_NumeroAutorizzazione), EditS_NumeroAutorizzazione);
    bollo->addRow(etichetta("Data autorizzazione", EditS_DataAutorizzazione), EditS_DataAutorizzazione);
    bollo->addRow(etichetta("Provincia intendenza finanza", EditS_ProvinciaFinanza), EditS_ProvinciaFinanza);

    Chk_SalvaInTabella = new widgets::TCheckBox(this);
    Chk_SalvaInTabella->setObjectName(QStringLiteral("Chk_SalvaInTabella"));
    Chk_SalvaInTabella->setText(QStringLiteral("Salva in tabella riba"));
    Chk_SalvaInTabella->setChecked(false);

    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;

    auto* finestra = new QVBoxLayout(this);
    finestra->addWidget(GrpCreazione);
    finestra->addWidget(GrpBollo);
    finestra->addWidget(Chk_SalvaInTabella);
    finestra->addLayout(pulsanti.Riga);
    setMinimumWidth(380);

    // Result 1 is the only one ChiediDatiRiba accepts. "Annulla" gives 2 and the close box gives
    // the rejected result, and the two are treated alike.
    connect(BtnConferma, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { done(2); });
    // Leaving the creation date applies the medium-name rule again to the name shown.
    connect(EditS_DataCreazione, &QLineEdit::editingFinished, this, &TFormDatiRiba::EditS_DataCreazioneExit);
    posizione_ = support::CreaPosizioneSalvata(this);
}

TFormDatiRiba* TFormDatiRiba::Create()
{
    // On failure FormDatiRiba stays null and the caller gets null too.
    FormDatiRiba = support::CreaFormSicura<TFormDatiRiba>();
    return FormDatiRiba;
}

void TFormDatiRiba::MostraValori(const ValoriDatiRiba& valori)
{
    EditS_DataCreazione->SetDate(DataQt(valori.DataCreazione));
    EditS_NomeSupporto->setText(QString::fromStdString(valori.NomeSupporto));
    // The number is held as a double; the cast drops any fraction before it is shown.
    EditS_NumeroAutorizzazione->setText(QString::number(qint64(valori.NumeroAutorizzazione)));
    EditS_DataAutorizzazione->SetDate(DataQt(valori.DataAutorizzazione));
    EditS_ProvinciaFinanza->setText(QString::fromStdString(valori.ProvinciaFinanza));
    Chk_SalvaInTabella->setChecked(valori.SalvaInTabella);
}

ValoriDatiRiba TFormDatiRiba::Valori() const
{
    ValoriDatiRiba v;
    // Empty date fields go back as 0 through DataProgramma.
    v.DataCreazione = DataProgramma(EditS_DataCreazione->Date());
    v.NomeSupporto = EditS_NomeSupporto->text().toStdString();
    v.NumeroAutorizzazione = EditS_NumeroAutorizzazione->text().toDouble();
    v.DataAutorizzazione = DataProgramma(EditS_DataAutorizzazione->Date());
    v.ProvinciaFinanza = EditS_ProvinciaFinanza->text().toStdString();
    v.SalvaInTabella = Chk_SalvaInTabella->isChecked();
    return v;
}

void TFormDatiRiba::EditS_DataCreazioneExit()
{
    const QDate data = EditS_DataCreazione->Date();
    // An empty or unfinished date leaves the name untouched.
    if (!data.isValid())
        return;
    // The rule gets the name shown now as well as the date, so it can decide whether to replace
    // it.
    EditS_NomeSupporto->setText(QString::fromStdString(
        RegolaNomeSupporto(EditS_NomeSupporto->text().toStdString(), DataProgramma(data))));
}

void TFormDatiRiba::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The base handling runs first. The centring runs only for the shows widgets::Apertura
    // accepts, and the screen is checked because it can be null.
    if (!widgets::Apertura(evento)) return;
    if (const QScreen* schermo = screen())
        move(schermo->availableGeometry().center() - rect().center());
}


std::optional<TDatiRibaCBI> ChiediDatiRiba()
{
    // Create has already reported a failure, so nothing is asked.
    TFormDatiRiba* dialogo = TFormDatiRiba::Create();
    if (!dialogo)
        return std::nullopt;
    // The fields open on the values ValoriInizialiDatiRiba derives from today's date.
    dialogo->MostraValori(ValoriInizialiDatiRiba(rtl::Date()));
    std::optional<TDatiRibaCBI> dati;
    if (dialogo->exec() == 1)
        dati = ConfermaDatiRiba(dialogo->Valori());
    // Deleting the dialog also clears FormDatiRiba. The values were already returned by value, so
    // dati does not depend on the dialog.
    delete dialogo;
    return dati;
}

} // namespace archive
