// Buttons that lose a stale hover look when a modal window blocks or frees
// their window.
#include "components/PulsantiAlPuntatore.h"

#include <QAbstractButton>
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

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        const QEvent::Type tipo = evento->type();
        if (oggetto == &finestra_ && (tipo == QEvent::WindowBlocked || tipo == QEvent::WindowUnblocked))
            SpegniPulsanti(tipo == QEvent::WindowBlocked);
        return false;
    }

private:
    // Every button drawn hovered with the pointer elsewhere (or with the
    // window blocked) is drawn at rest.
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

    QWidget& finestra_;
};

} // namespace

void PulsantiSeguonoIlPuntatore(QWidget& finestra)
{
    new TPulsantiAlPuntatore(finestra);
}

} // namespace components
