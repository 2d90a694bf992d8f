// Minimising a modal window minimises the program with every window it shows;
// restoring any of them brings them all back, the modal window above.
// What the program follows is each window's own minimised state as the
// window manager reports it: one window leaving the screen takes the others
// along, one coming back brings the others back. Window managers differ in
// what they do by themselves (one minimises a dialog with the window it
// belongs to, another only the window clicked, another leaves a window that
// stays on top where it is): the program asks every window explicitly, and
// the state changes its own requests cause are not taken for the user's.
// Neither is the toolkit's own answer to the window manager focusing a window
// blocked by the modal window while that is off screen (it would ask the
// window manager to activate the modal window, so bring it back): on X11 that
// focus is not passed on.
#include "components/TMinModal.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace components {

namespace {

bool FinestraDelProgramma(const QWidget* w)
{
    const Qt::WindowType tipo = w->windowType();
    return w->isWindow() && w->isVisible() && (tipo == Qt::Window || tipo == Qt::Dialog);
}

bool EraMinimizzata(const QEvent* evento)
{
    return static_cast<const QWindowStateChangeEvent*>(evento)->oldState() & Qt::WindowMinimized;
}

xcb_connection_t* ConnessioneX()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atomo(xcb_connection_t* x, const char* nome)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(strlen(nome)), nome), nullptr);
    const xcb_atom_t atomo = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atomo;
}

// Asks the window manager to minimise a window as its minimise button does
// (ICCCM WM_CHANGE_STATE), nothing else: the toolkit's own request would also
// restate the window's other states (maximised), which a window manager may
// take as a request to show it again. Off X11 the toolkit asks.
void ChiediMinimizzazione(QWidget* w)
{
    xcb_connection_t* x = ConnessioneX();
    if (!x) {
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
        return;
    }
    xcb_client_message_event_t richiesta{};
    richiesta.response_type = XCB_CLIENT_MESSAGE;
    richiesta.format = 32;
    richiesta.window = static_cast<xcb_window_t>(w->winId());
    richiesta.type = Atomo(x, "WM_CHANGE_STATE");
    richiesta.data.data32[0] = 3; // IconicState
    const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_send_event(x, 0, radice, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&richiesta));
    xcb_flush(x);
}

// The focus the window manager gives a window of the program (focus in, or
// the offer to take it, WM_TAKE_FOCUS) while the modal window is off screen
// (unmapped) is not passed on to the modal window.
class TFuocoSenzaModale : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& tipo, void* messaggio, qintptr*) override
    {
        if (tipo != "xcb_generic_event_t") return false;
        xcb_connection_t* x = ConnessioneX();
        const QWindow* modale = QGuiApplication::modalWindow();
        if (!x || !modale) return false;
        const auto* evento = static_cast<const xcb_generic_event_t*>(messaggio);
        xcb_window_t finestra = XCB_WINDOW_NONE;
        switch (evento->response_type & 0x7f) {
        case XCB_FOCUS_IN:
            finestra = static_cast<const xcb_focus_in_event_t*>(messaggio)->event;
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto* offerta = static_cast<const xcb_client_message_event_t*>(messaggio);
            static const xcb_atom_t protocolli = Atomo(x, "WM_PROTOCOLS");
            static const xcb_atom_t prendiFuoco = Atomo(x, "WM_TAKE_FOCUS");
            if (offerta->format == 32 && offerta->type == protocolli && offerta->data.data32[0] == prendiFuoco)
                finestra = offerta->window;
            break;
        }
        default:
            return false;
        }
        if (finestra == XCB_WINDOW_NONE || finestra == modale->winId()) return false;
        xcb_get_window_attributes_reply_t* attributi = xcb_get_window_attributes_reply(
            x, xcb_get_window_attributes(x, static_cast<xcb_window_t>(modale->winId())), nullptr);
        const bool aVista = attributi && attributi->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributi);
        return !aVista;
    }
};

// The program's minimised state. While a window that carries a minimiser is
// shown, the state changes of every window of the program are followed.
class TProgramma : public QObject {
public:
    static TProgramma& Istanza()
    {
        static auto* istanza = new TProgramma;
        return *istanza;
    }

    void Registra(TMinModal* minimizzatore)
    {
        if (!minimizzatori_.contains(minimizzatore)) minimizzatori_.append(minimizzatore);
    }
    void Dimentica(TMinModal* minimizzatore)
    {
        minimizzatori_.removeAll(minimizzatore);
        for (const TMinModal* m : std::as_const(minimizzatori_))
            if (m->Form() == minimizzatore->Form()) return;
        if (mostrate_.contains(minimizzatore->Form())) Chiusa(minimizzatore->Form());
    }

    // A form that carries a minimiser was shown or closed.
    void Mostrata(QWidget* form)
    {
        if (!mostrate_.contains(form)) mostrate_.append(form);
        Segui();
    }
    void Chiusa(QWidget* form)
    {
        mostrate_.removeAll(form);
        fuori_.removeAll(form);
        // Closed while the program was minimised: what went with it comes back.
        if (minimizzato_) Ripristina();
        Segui();
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() != QEvent::WindowStateChange || propri_ || !oggetto->isWidgetType()) return false;
        auto* finestra = static_cast<QWidget*>(oggetto);
        if (!FinestraDelProgramma(finestra)) return false;
        if (finestra->isMinimized() && !EraMinimizzata(evento))
            Minimizza(finestra);
        else if (!finestra->isMinimized() && EraMinimizzata(evento))
            Ripristina();
        return false;
    }

private:
    // Follows the windows' states while a form that carries a minimiser is
    // shown.
    void Segui()
    {
        mostrate_.removeAll(nullptr);
        const bool serve = !mostrate_.isEmpty();
        if (serve == seguendo_) return;
        seguendo_ = serve;
        if (serve) {
            qApp->installEventFilter(this);
            if (ConnessioneX()) qApp->installNativeEventFilter(&fuoco_);
        } else {
            qApp->removeEventFilter(this);
            qApp->removeNativeEventFilter(&fuoco_);
            fuori_.clear();
            minimizzato_ = false;
        }
    }

    // The user minimised one window: every other window of the program leaves
    // the screen too, each one asked, whatever the window manager did by
    // itself. The window manager's answers come back here and ask nothing new.
    void Minimizza(QWidget* origine)
    {
        if (!minimizzato_) {
            minimizzato_ = true;
            for (TMinModal* m : minimizzatori_)
                if (m->Form() == origine) emit m->OnMinimize(m);
        }
        propri_ = true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!FinestraDelProgramma(w)) continue;
            if (!fuori_.contains(w)) fuori_.append(w);
            if (!w->isMinimized()) ChiediMinimizzazione(w);
        }
        propri_ = false;
    }

    // One window came back: every window that left with the program comes
    // back in its own state (maximised when it was), then the topmost modal
    // window is raised and activated.
    void Ripristina()
    {
        if (!minimizzato_) return;
        minimizzato_ = false;
        propri_ = true;
        for (const QPointer<QWidget>& w : std::as_const(fuori_))
            if (w && w->isVisible() && w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        fuori_.clear();
        if (QWidget* sopra = QApplication::activeModalWidget(); sopra && sopra->isVisible()) {
            sopra->raise();
            sopra->activateWindow();
        }
        propri_ = false;
    }

    TFuocoSenzaModale fuoco_;
    QList<TMinModal*> minimizzatori_;
    QList<QPointer<QWidget>> mostrate_;
    // The windows that left the screen with the program.
    QList<QPointer<QWidget>> fuori_;
    bool minimizzato_ = false;
    bool seguendo_ = false;
    // Set while the program asks its windows to leave or come back: the state
    // changes this causes are its own.
    bool propri_ = false;
};

// Asks the window manager for a minimise button, keeping the buttons the
// window asks for. A plain window that asks for none has them all already.
void ChiediPulsanteMinimizza(QWidget& form)
{
    const Qt::WindowFlags pulsanti = Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                     Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    if (form.windowType() == Qt::Window && !(form.windowFlags() & pulsanti)) return;
    if (!(form.windowFlags() & Qt::WindowMinimizeButtonHint) && !form.isVisible())
        form.setWindowFlag(Qt::WindowMinimizeButtonHint);
}

} // namespace

QWidget* FinestraPrincipale()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

TMinModal::TMinModal(QObject* owner) : QObject(owner)
{
    for (QObject* o = owner; o; o = o->parent())
        if (qobject_cast<QDialog*>(o) || qobject_cast<QMainWindow*>(o)) {
            form_ = static_cast<QWidget*>(o);
            break;
        }
    if (!form_) return;
    ChiediPulsanteMinimizza(*form_);
    TProgramma::Istanza().Registra(this);
    form_->installEventFilter(this);
    if (form_->isVisible()) TProgramma::Istanza().Mostrata(form_);
}

TMinModal::~TMinModal()
{
    if (!form_) return;
    form_->removeEventFilter(this);
    TProgramma::Istanza().Dimentica(this);
}

QWidget* TMinModal::MainWindow() const
{
    // A modal window opened above another one (a preview above a summary's
    // parameters) still belongs to the program's main window: the top of the
    // chain of parents.
    QWidget* radice = form_ ? form_->parentWidget() : nullptr;
    while (radice && radice->parentWidget()) radice = radice->parentWidget();
    if (qobject_cast<QMainWindow*>(radice)) return radice;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w != form_) return w;
    return radice;
}

bool TMinModal::eventFilter(QObject* oggetto, QEvent* evento)
{
    // Shown or closed, not minimised or restored (the window manager's own
    // showing and hiding arrive as spontaneous events).
    if (oggetto == form_ && !evento->spontaneous()) {
        if (evento->type() == QEvent::Show) TProgramma::Istanza().Mostrata(form_);
        if (evento->type() == QEvent::Hide) TProgramma::Istanza().Chiusa(form_);
    }
    return false;
}

} // namespace components
