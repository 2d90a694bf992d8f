// A closed modal window hands the focus back to the window under it.
#include "components/FuocoAlProprietario.h"

#include "components/GestoreFinestre_p.h"
#include "components/TMinModal.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace components {

namespace {

bool Modale(const QWidget* w)
{
    const Qt::WindowType tipo = w->windowType();
    return w->isWindow() && (tipo == Qt::Window || tipo == Qt::Dialog) && w->isModal();
}

// On screen and not minimised.
bool Aperta(const QWidget* w)
{
    return w && w->isVisible() && !w->isMinimized();
}

// The window under a modal window that has closed: the topmost modal window
// still open, else the closest owner on screen, else the main window.
QWidget* FinestraSotto(const QWidget* chiusa)
{
    if (QWidget* modale = QApplication::activeModalWidget(); Aperta(modale)) return modale;
    for (const QWidget* w = chiusa ? chiusa->parentWidget() : nullptr; w; w = w->parentWidget())
        if (Aperta(w->window())) return w->window();
    QWidget* principale = FinestraPrincipale();
    return Aperta(principale) ? principale : nullptr;
}

// The keys go to a window of the program on screen.
bool FuocoNelProgramma()
{
    const WId fuoco = gestore::FinestraConIlFuoco();
    if (!fuoco) return false;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (Aperta(w) && w->internalWinId() == fuoco) return true;
    return false;
}

class TFuocoAlProprietario : public QObject {
protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        // The active window stops being active because the program hides it
        // (closed, not minimised by the window manager: a minimised window is
        // not hidden for the toolkit).
        if (!oggetto->isWidgetType()) return false;
        auto* finestra = static_cast<QWidget*>(oggetto);
        // A window shown or minimised meanwhile is the user's next step: the
        // program leaves the focus to it.
        if ((evento->type() == QEvent::Show || evento->type() == QEvent::WindowStateChange) && finestra->isWindow())
            ++passi_;
        if (evento->type() != QEvent::WindowDeactivate || !Modale(finestra) || !finestra->isHidden()) return false;
        // Once the window manager has handled the window's leaving, and
        // moved the focus as it does: only when the keys have gone to none
        // of the program's windows and nothing else happened meanwhile.
        alPasso_.Dopo([this, chiusa = QPointer<QWidget>(finestra), passo = passi_] {
            QWidget* sotto = FinestraSotto(chiusa);
            if (sotto && passo == passi_ && !gestore::Iconica(*sotto) && !FuocoNelProgramma()) sotto->activateWindow();
        });
        return false;
    }

private:
    gestore::TGestoreAlPasso alPasso_;
    unsigned passi_ = 0;
};

} // namespace

void FuocoAlProprietario()
{
    static TFuocoAlProprietario* filtro = nullptr;
    if (filtro || !qApp) return;
    filtro = new TFuocoAlProprietario;
    qApp->installEventFilter(filtro);
}

} // namespace components
