// F1 help and the focus hints of the windows.
#include "Support/ui/AiutoFinestre.h"

#include "Support/Supporto.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace support {

namespace {

// The "..." that shows the information line is marked with this property.
constexpr const char* PulsanteInformazioni = "pv_pulsanteInformazioni";

bool MostraLaRiga(const QWidget* w)
{
    return w && w->property(PulsanteInformazioni).toBool();
}

// Calls the handlers when the focus moves from one watched control to another
// of the window. Leaving the window (another window, a pop-up) and coming back
// to the same control is no move, and neither is the "..." that shows the
// line: the line stays that of the control the user works in.
class FiltroFuoco : public QObject {
public:
    FiltroFuoco(QObject* proprietario, GestoreFuoco uscita, GestoreFuoco entrata)
        : QObject(proprietario), uscita_(std::move(uscita)), entrata_(std::move(entrata))
    {
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() != QEvent::FocusIn && evento->type() != QEvent::FocusOut) return false;
        auto* controllo = static_cast<QWidget*>(oggetto);
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        const bool fuoriFinestra = motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason;
        if (evento->type() == QEvent::FocusIn) {
            if (MostraLaRiga(controllo) || (fuoriFinestra && controllo == corrente_)) return false;
            corrente_ = controllo;
            if (entrata_) entrata_(controllo);
        } else if (!fuoriFinestra && !MostraLaRiga(QApplication::focusWidget()) && uscita_) {
            uscita_(controllo);
        }
        return false;
    }

private:
    GestoreFuoco uscita_;
    GestoreFuoco entrata_;
    QPointer<QWidget> corrente_;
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

void SegnaPulsanteInformazioni(QWidget* pulsante)
{
    pulsante->setProperty(PulsanteInformazioni, true);
}

void CollegaEventiInfo(QWidget* finestra, QLabel* etichetta)
{
    // The controls lose the focus as the window goes, maybe after the label.
    const QPointer<QLabel> riga(etichetta);
    CollegaEventiInfo(
        finestra,
        [riga](QWidget*) {
            if (riga) riga->clear();
        },
        [finestra, riga](QWidget* controllo) {
            if (riga) MostraInfoControllo(finestra, controllo, riga);
        });
}

} // namespace support
