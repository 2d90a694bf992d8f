// The alarm's display control, tried as label, panel, button, edit box.
#include "Support/ui/MostraAllarme.h"

#include "Support/RealAlarm.h"
#include "platform/widgets/Controls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace support {

void ImpostaShowObject(TRealAlarm& allarme, QWidget* controllo)
{
    if (!controllo) {
        allarme.ShowObject = nullptr;
        return;
    }
    // The QPointer turns null when the control is destroyed, so a countdown step after that does
    // nothing.
    allarme.ShowObject = [c = QPointer<QWidget>(controllo)](const std::string& tempo) {
        if (!c) return;
        const QString testo = QString::fromStdString(tempo);
        // The control's kind is checked at each step, so an unlisted control is accepted here and
        // throws only when the alarm first shows a time.
        if (auto* l = qobject_cast<QLabel*>(c.data())) l->setText(testo);
        else if (auto* p = qobject_cast<widgets::TPanel*>(c.data())) p->SetCaption(testo);
        else if (auto* b = qobject_cast<QAbstractButton*>(c.data())) b->setText(testo);
        else if (auto* e = qobject_cast<QLineEdit*>(c.data())) e->setText(testo);
        else throw EAlarmException("Unlisted ShowObject");
    };
}

} // namespace support
