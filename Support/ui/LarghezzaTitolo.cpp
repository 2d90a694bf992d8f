// Window widths that leave the window manager room for the title.
#include "Support/ui/LarghezzaTitolo.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>

namespace support {

namespace {

// The dynamic property of a window that holds its title's spacer.
const char* const SpazioTitolo = "pv_SpazioTitolo";

// Widens each message box just before it takes its size, as it is shown.
class AllargaMessaggi : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(oggetto)) AllargaPerTitolo(*box);
        return false;
    }
};

} // namespace

int LarghezzaPerTitolo(const QString& titolo)
{
    // The largest title font of the managers (icewm's 12 points), in bold for
    // the themes that draw it so, and beside it the buttons, the icon and the
    // frame, each about as wide as the title bar is high.
    QFont carattere = QApplication::font();
    carattere.setBold(true);
    carattere.setPointSizeF(std::max(carattere.pointSizeF(), 12.0));
    const QFontMetrics metrica(carattere);
    return metrica.horizontalAdvance(titolo) + 7 * metrica.height();
}

void AllargaPerTitolo(QWidget& finestra)
{
    QLayout* disposizione = finestra.layout();
    const int larghezza = LarghezzaPerTitolo(finestra.windowTitle());
    if (!disposizione) {
        finestra.setMinimumWidth(std::max(finestra.minimumWidth(), larghezza));
        return;
    }
    auto* spazio = reinterpret_cast<QSpacerItem*>(finestra.property(SpazioTitolo).value<quintptr>());
    if (spazio && disposizione->indexOf(spazio) >= 0) {
        spazio->changeSize(larghezza, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        disposizione->invalidate();
        return;
    }
    spazio = new QSpacerItem(larghezza, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (auto* griglia = qobject_cast<QGridLayout*>(disposizione))
        griglia->addItem(spazio, griglia->rowCount(), 0, 1, std::max(1, griglia->columnCount()));
    else
        disposizione->addItem(spazio);
    finestra.setProperty(SpazioTitolo, QVariant::fromValue(reinterpret_cast<quintptr>(spazio)));
}

void AllargaMessaggiPerTitolo(QApplication& app)
{
    const QString nome = QStringLiteral("pv_AllargaMessaggi");
    if (app.findChild<QObject*>(nome, Qt::FindDirectChildrenOnly)) return;
    auto* filtro = new AllargaMessaggi(&app);
    filtro->setObjectName(nome);
    app.installEventFilter(filtro);
}

} // namespace support
