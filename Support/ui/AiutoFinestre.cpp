// F1 help and the focus hints of the windows.
#include "Support/ui/AiutoFinestre.h"

#include "Support/Supporto.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace support {

namespace {

// Calls the handlers when a watched control loses or takes the focus.
class FiltroFuoco : public QObject {
public:
    FiltroFuoco(QObject* proprietario, GestoreFuoco uscita, GestoreFuoco entrata)
        : QObject(proprietario), uscita_(std::move(uscita)), entrata_(std::move(entrata))
    {
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn && entrata_) entrata_(static_cast<QWidget*>(oggetto));
        else if (evento->type() == QEvent::FocusOut && uscita_) uscita_(static_cast<QWidget*>(oggetto));
        return false;
    }

private:
    GestoreFuoco uscita_;
    GestoreFuoco entrata_;
};

bool ControlloConInfo(QWidget* w)
{
    if (qobject_cast<QLineEdit*>(w)) return !qobject_cast<QComboBox*>(w->parentWidget());
    return qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

} // namespace

std::int64_t MostraHelp(QWidget* finestra)
{
    if (!finestra) return 0;
    QWidget* w = finestra->window();
    return MostraHelp(w->objectName().toStdString(), w->windowTitle().toStdString());
}

void CollegaEventiInfo(QWidget* proprietario, GestoreFuoco uscita, GestoreFuoco entrata)
{
    auto* filtro = new FiltroFuoco(proprietario, std::move(uscita), std::move(entrata));
    for (QWidget* w : proprietario->findChildren<QWidget*>())
        if (ControlloConInfo(w)) w->installEventFilter(filtro);
}

std::string MostraInfoControllo(QWidget* finestra, QWidget* controllo, QLabel* etichetta)
{
    if (!finestra || !controllo) return {};
    const std::string testo =
        InfoControllo(finestra->window()->objectName().toStdString(), controllo->objectName().toStdString());
    if (!testo.empty() && etichetta) {
        QPalette tavolozza = etichetta->palette();
        tavolozza.setColor(QPalette::WindowText, Qt::blue);
        etichetta->setPalette(tavolozza);
        etichetta->setText(QString::fromStdString(testo));
    }
    return testo;
}

void CollegaEventiInfo(QWidget* finestra, QLabel* etichetta)
{
    CollegaEventiInfo(
        finestra, [etichetta](QWidget*) { etichetta->clear(); },
        [finestra, etichetta](QWidget* controllo) { MostraInfoControllo(finestra, controllo, etichetta); });
}

} // namespace support
