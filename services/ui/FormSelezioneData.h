// TFormSelezioneData, the calendar for choosing one date: a month grid with
// year and month steps, the date field in step with it; "Conferma" or a
// double click on a day chooses. A typed text that names no date is refused
// with a message box, by a click on "Conferma" and by Enter alike, and stays
// for correction. SelezionaData answers the zero
// date (30/12/1899) when cancelled, which callers take as no date.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

namespace widgets {
class TDateEdit;
}

namespace services {

class TFormSelezioneData : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelezioneData(QWidget* parent = nullptr);

    // The chosen date, 0 when none.
    rtl::TDateTime DataScelta() const { return scelta_; }

    widgets::TDateEdit* EditData;
    QToolButton *BtnIndietroAnno, *BtnIndietroMese, *BtnAvantiMese, *BtnAvantiAnno;
    QLabel* LabelMeseAnno;
    QCalendarWidget* GrigliaCalendario;
    QPushButton *BtnConferma, *BtnAnnulla;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void GrigliaCambiata();
    void Conferma();

    rtl::TDateTime scelta_ = 0;
};

// Runs the window modally: the chosen date on "Conferma", else the zero date.
// The caption is not used: the window keeps its own.
rtl::TDateTime SelezionaData(QWidget* parent, const std::string& didascalia);

} // namespace services
