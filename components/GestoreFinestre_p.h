// What the modal minimiser reads from the X server and asks of the window
// manager: a window's state as the window manager set it (WM_STATE), the
// window with the keyboard focus, whether the user is holding a key modifier
// or a pointer button, the ICCCM requests to minimise and restore a window,
// and a round trip through the window manager. Off X11 the toolkit's own
// view of the windows stands in, and every wait ends at once.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QWindow>

#include <functional>

class QWidget;

namespace components::gestore {

bool SuX11();

// The window manager keeps the window minimised (WM_STATE Iconic).
bool Iconica(const QWidget& finestra);
// The window is on screen (mapped and viewable).
bool AVista(const QWindow& finestra);
// The window that has the keyboard focus; 0 when none.
WId FinestraConIlFuoco();
// The window whose keyboard focus an X event changes: the window it gives the
// focus to (focus in), offers it to (WM_TAKE_FOCUS) or takes it from (focus
// out); 0 for any other event.
WId FinestraDelFuoco(const QByteArray& tipo, const void* evento);
// The user holds a key modifier (Shift, Ctrl, Alt, the logo key, AltGr) or a
// pointer button: a window manager may be in the middle of what they do (a
// window switcher open while Alt is held, a frame's button pressed).
bool UtenteAllOpera();

// Asks the window manager to minimise the window as its minimise button
// does (WM_CHANGE_STATE), nothing else: the toolkit's own request would also
// restate the window's other states (maximised), which a window manager may
// take as a request to show it again.
void ChiediMinimizzazione(QWidget& finestra);
// Asks the window manager to show a minimised window again, in the state it
// had (maximised when it was).
void ChiediRipristino(QWidget& finestra);

// Runs a step once the window manager has handled everything the server had
// for it before: it is asked to resize a window of the program that is never
// shown, which it grants after what came before (the server hands it every
// request for the screen's windows). Steps asked for while one round trip is
// under way run with it. Off X11 a step runs at once.
class TGestoreAlPasso : public QObject, public QAbstractNativeEventFilter {
public:
    void Dopo(std::function<void()> passo);
    bool nativeEventFilter(const QByteArray& tipo, void* messaggio, qintptr*) override;

private:
    void Concluso();

    QList<std::function<void()>> passi_;
    unsigned sonda_ = 0;
    unsigned larghezza_ = 1;
    bool inAttesa_ = false;
    bool installato_ = false;
};

} // namespace components::gestore
