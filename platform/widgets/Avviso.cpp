// Notices of the controls on the window's information line.
#include "platform/widgets/Avviso.h"

#include <QLabel>
#include <QToolTip>
#include <QWidget>

namespace widgets {

void MostraAvviso(QWidget* controllo, const QString& testo)
{
    if (!controllo) return;
    // The line is searched for recursively in the control's top-level window, by object name.
    if (auto* riga = controllo->window()->findChild<QLabel*>(QStringLiteral("LabelInfo"))) {
        QPalette p = riga->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        riga->setPalette(p);
        riga->setText(testo);
        return;
    }
    // The tip is placed at the bottom-left corner of the control.
    QToolTip::showText(controllo->mapToGlobal(QPoint(0, controllo->height())), testo, controllo);
}

} // namespace widgets
