// A closed modal window hands the focus back to the window under it; the
// toolkit counts active the window the server gives the keys to.
#include "components/FuocoAlProprietario.h"

#include "components/GestoreFinestre_p.h"
#include "components/TMinModal.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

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

// The window of the program on screen, not minimised and not blocked by a
// modal window, that the keys go to; none when they go elsewhere.
QWidget* FinestraConITasti()
{
    const WId fuoco = gestore::FinestraConIlFuoco();
    if (!fuoco) return nullptr;
    const QWindow* modale = QGuiApplication::modalWindow();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->internalWinId() != fuoco) continue;
        if (!Aperta(w) || gestore::Iconica(*w)) return nullptr;
        const QWindow* finestra = w->windowHandle();
        return !modale || modale == finestra || modale->isAncestorOf(finestra) ? w : nullptr;
    }
    return nullptr;
}

class TFuocoAlProprietario : public QObject {
protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (!oggetto->isWidgetType()) return false;
        auto* finestra = static_cast<QWidget*>(oggetto);
        // A window shown or minimised meanwhile is the user's next step: the
        // program leaves the focus to it.
        if ((evento->type() == QEvent::Show || evento->type() == QEvent::WindowStateChange) && finestra->isWindow())
            ++passi_;
        if (evento->type() != QEvent::WindowDeactivate || !finestra->isWindow()) return false;
        // Once the window manager has handled what came before, and moved
        // the focus as it does; only when nothing else happened meanwhile.
        // A modal window the program hid (closed, not minimised by the window
        // manager: a minimised window is not hidden for the toolkit) hands the
        // focus back when the keys have gone to none of the program's windows.
        if (Modale(finestra) && finestra->isHidden())
            alPasso_.Dopo([this, chiusa = QPointer<QWidget>(finestra), passo = passi_] {
                QWidget* sotto = FinestraSotto(chiusa);
                if (sotto && passo == passi_ && !gestore::Iconica(*sotto) && !FuocoNelProgramma())
                    sotto->activateWindow();
            });
        // The toolkit counts a window active as soon as the program asks the
        // window manager to activate it, and none once that window goes: the
        // window manager may not have moved the keys to it yet (the tips
        // window closed at once), and the server's focus, which never left
        // the window under it, brings no news; the toolkit may also let go of
        // a window it counted active that way a moment later. The program
        // would take keys in a window it does not count active (no shortcuts,
        // no focus shown): the window with the keys is activated. One look
        // for all the windows that stop being active together.
        if (!inVerifica_) {
            inVerifica_ = true;
            alPasso_.Dopo([this, passo = passi_] {
                inVerifica_ = false;
                if (passo != passi_ || QGuiApplication::focusWindow()) return;
                if (QWidget* conIlFuoco = FinestraConITasti()) conIlFuoco->activateWindow();
            });
        }
        return false;
    }

private:
    gestore::TGestoreAlPasso alPasso_;
    unsigned passi_ = 0;
    bool inVerifica_ = false;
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
