// The date picker: grid, steps, date field and the two buttons.
#include "services/ui/FormSelezioneData.h"

#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/widgets/Edits.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace services {

// A plain dialog with the default flags; SelezionaData runs it modally and reads back DataScelta.
TFormSelezioneData::TFormSelezioneData(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormSelezioneData");
    setWindowTitle("Selezionare data");
    auto* layout = new QVBoxLayout(this);
    auto* titolo = new QLabel("Calendario", this);
    QFont grassetto = titolo->font();
    grassetto.setBold(true);
    titolo->setFont(grassetto);
    layout->addWidget(titolo);
    auto* riga = new QHBoxLayout;
    riga->addWidget(new QLabel("Data:", this));
    EditData = new widgets::TDateEdit(this);
    EditData->setObjectName("EditData");
    riga->addWidget(EditData, 1);
    layout->addLayout(riga);

    auto* passi = new QHBoxLayout;
    const auto pulsante = [this, passi](const char* nome, const char* testo) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(testo);
        b->setAutoRaise(true);
        passi->addWidget(b);
        return b;
    };
    BtnIndietroAnno = pulsante("BtnIndietroAnno", "<<");
    BtnIndietroMese = pulsante("BtnIndietroMese", "<");
    LabelMeseAnno = new QLabel(this);
    LabelMeseAnno->setObjectName("LabelMeseAnno");
    LabelMeseAnno->setAlignment(Qt::AlignCenter);
    passi->addWidget(LabelMeseAnno, 1);
    BtnAvantiMese = pulsante("BtnAvantiMese", ">");
    BtnAvantiAnno = pulsante("BtnAvantiAnno", ">>");
    layout->addLayout(passi);

    GrigliaCalendario = new QCalendarWidget(this);
    GrigliaCalendario->setObjectName("GrigliaCalendario");
    // The calendar's own navigation bar is hidden; the four step buttons and LabelMeseAnno above
    // take its place.
    GrigliaCalendario->setNavigationBarVisible(false);
    GrigliaCalendario->setFirstDayOfWeek(Qt::Monday);
    // The Italian locale gives the day and month names, and weeks start on Monday.
    GrigliaCalendario->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    layout->addWidget(GrigliaCalendario);

    auto* basso = new QHBoxLayout;
    basso->addStretch();
    BtnAnnulla = new QPushButton("Annulla", this);
    BtnAnnulla->setObjectName("BtnAnnulla");
    BtnConferma = new QPushButton("Conferma", this);
    BtnConferma->setObjectName("BtnConferma");
    BtnConferma->setDefault(true);
    support::ImpostaImmaginePulsante(BtnConferma, "BtnConferma");
    support::ImpostaImmaginePulsante(BtnAnnulla, "BtnAnnulla");
    basso->addWidget(BtnAnnulla);
    basso->addWidget(BtnConferma);
    layout->addLayout(basso);
    // A click on a button leaves the focus in the date field: a date that is
    // none is then refused by "Conferma" itself, with its box, instead of the
    // field taking the focus back from the button before the click ends.
    for (QPushButton* b : {BtnAnnulla, BtnConferma}) b->setFocusPolicy(Qt::TabFocus);
    // Enter in the field confirms as "Conferma" does, box included.
    EditData->installEventFilter(this);

    connect(GrigliaCalendario, &QCalendarWidget::selectionChanged, this, &TFormSelezioneData::GrigliaCambiata);
    // textEdited comes only from typing, not from SetDate, so GrigliaCambiata writing the field
    // never feeds back; text that is not yet a whole date leaves the grid unchanged.
    connect(EditData, &QLineEdit::textEdited, this, [this] {
        if (EditData->DataIntera().isValid())
            GrigliaCalendario->setSelectedDate(EditData->DataIntera());
    });
    const auto sposta = [this](int anni, int mesi) {
        // Years are added before months; QDate clamps the day to the new month's end, so 31
        // January one month forward becomes the last day of February.
        GrigliaCalendario->setSelectedDate(GrigliaCalendario->selectedDate().addYears(anni).addMonths(mesi));
    };
    connect(BtnIndietroAnno, &QToolButton::clicked, this, [sposta] { sposta(-1, 0); });
    connect(BtnIndietroMese, &QToolButton::clicked, this, [sposta] { sposta(0, -1); });
    connect(BtnAvantiMese, &QToolButton::clicked, this, [sposta] { sposta(0, 1); });
    connect(BtnAvantiAnno, &QToolButton::clicked, this, [sposta] { sposta(1, 0); });
    // activated, a double click or Enter on a day, confirms exactly as the button does.
    connect(GrigliaCalendario, &QCalendarWidget::activated, this, &TFormSelezioneData::Conferma);
    connect(BtnConferma, &QPushButton::clicked, this, &TFormSelezioneData::Conferma);
    // Cancel ends the run with 2, which makes SelezionaData return 0.
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { done(2); });
    // The first call writes the grid's starting selection into the date field and the label before
    // the window is shown.
    GrigliaCambiata();
}

void TFormSelezioneData::GrigliaCambiata()
{
    const QDate data = GrigliaCalendario->selectedDate();
    // setCurrentPage keeps the shown month on the selected day after a step, since the grid's own
    // navigation bar is hidden.
    GrigliaCalendario->setCurrentPage(data.year(), data.month());
    EditData->SetDate(data);
    // The label gets the whole date written by DateToStr with the Italian settings.
    LabelMeseAnno->setText(QString::fromStdString(
        rtl::DateToStr(rtl::EncodeDate(data.year(), data.month(), data.day()), rtl::FormatSettings::Italian())));
}

bool TFormSelezioneData::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == EditData && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            Conferma();
            // Returning true consumes the key, so Enter neither reaches the field nor triggers the
            // default button a second time.
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TFormSelezioneData::Conferma()
{
    // A typed text that names no date is said and stays, never taken for the grid's day.
    if (!support::ControllaData(*EditData)) return;
    // A valid typed date wins; when the field holds no date, the day selected in the grid is taken
    // instead.
    const QDate data = EditData->Date().isValid() ? EditData->Date() : GrigliaCalendario->selectedDate();
    scelta_ = rtl::EncodeDate(data.year(), data.month(), data.day());
    // The chosen day is stored before done(1), so DataScelta already holds it when exec returns.
    done(1);
}

rtl::TDateTime SelezionaData(QWidget* parent, const std::string&)
{
    TFormSelezioneData finestra(parent);
    // The string argument is ignored; 0 is returned when the window ends in any way other than a
    // confirmation.
    return finestra.exec() == 1 ? finestra.DataScelta() : 0;
}

} // namespace services
