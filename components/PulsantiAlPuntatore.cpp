// Buttons that lose a stale hover look once a modal window blocked or freed
// their window.
#include "components/PulsantiAlPuntatore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace components {

namespace {

class TPulsantiAlPuntatore : public QObject {
public:
    explicit TPulsantiAlPuntatore(QWidget& finestra) : QObject(&finestra), finestra_(finestra)
    {
        finestra_.installEventFilter(this);
    }
    ~TPulsantiAlPuntatore() override { SeguiPuntatore(false); }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
        case QEvent::WindowActivate:
            if (oggetto == &finestra_) {
                const bool bloccata = evento->type() == QEvent::WindowBlocked;
                SpegniPulsanti(bloccata);
                // The toolkit may still owe a button its leave: the pointer is
                // followed until no button of the window is lit.
                SeguiPuntatore(!bloccata && Illuminati());
            }
            break;
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
            if (seguito_) {
                SpegniPulsanti(false);
                if (!Illuminati()) SeguiPuntatore(false);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Every button drawn hovered with the pointer elsewhere (every one, with
    // the window blocked) is drawn at rest.
    void SpegniPulsanti(bool tutti)
    {
        const QPoint puntatore = QCursor::pos();
        for (QAbstractButton* pulsante : finestra_.findChildren<QAbstractButton*>()) {
            if (!pulsante->testAttribute(Qt::WA_UnderMouse)) continue;
            if (!tutti && pulsante->isVisible() && pulsante->rect().contains(pulsante->mapFromGlobal(puntatore)))
                continue;
            pulsante->setAttribute(Qt::WA_UnderMouse, false);
            pulsante->update();
        }
    }

    bool Illuminati() const
    {
        for (QAbstractButton* pulsante : finestra_.findChildren<QAbstractButton*>())
            if (pulsante->testAttribute(Qt::WA_UnderMouse)) return true;
        return false;
    }

    // The pointer's moves over the whole program, watched only while a
    // button of the window may be owed its leave.
    void SeguiPuntatore(bool segui)
    {
        if (segui == seguito_) return;
        seguito_ = segui;
        if (segui) qApp->installEventFilter(this);
        else qApp->removeEventFilter(this);
    }

    QWidget& finestra_;
    bool seguito_ = false;
};

} // namespace

void PulsantiSeguonoIlPuntatore(QWidget& finestra)
{
    new TPulsantiAlPuntatore(finestra);
}

} // namespace components
