// The modal minimiser's view of the X server and its window manager: reads
// through libxcb on the toolkit's own connection, requests as ICCCM and the
// freedesktop hints define them. Off X11 the toolkit's view stands in.
#include "components/GestoreFinestre_p.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace components::gestore {

namespace {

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

xcb_window_t Radice(xcb_connection_t* x)
{
    return xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
}

// A window manager gives up on a round trip it never answers after this long.
constexpr int AttesaMassima = 2000;

} // namespace

bool SuX11()
{
    return ConnessioneX() != nullptr;
}

bool Iconica(const QWidget& finestra)
{
    xcb_connection_t* x = ConnessioneX();
    const WId id = finestra.internalWinId();
    if (!x || !id) return finestra.isMinimized();
    static const xcb_atom_t statoWm = Atomo(x, "WM_STATE");
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        x, xcb_get_property(x, 0, static_cast<xcb_window_t>(id), statoWm, statoWm, 0, 2), nullptr);
    const bool iconica = r && xcb_get_property_value_length(r) >= 4 &&
                         *static_cast<const uint32_t*>(xcb_get_property_value(r)) == 3; // IconicState
    std::free(r);
    return iconica;
}

bool AVista(const QWindow& finestra)
{
    xcb_connection_t* x = ConnessioneX();
    if (!x) return finestra.isVisible() && !(finestra.windowStates() & Qt::WindowMinimized);
    xcb_get_window_attributes_reply_t* attributi = xcb_get_window_attributes_reply(
        x, xcb_get_window_attributes(x, static_cast<xcb_window_t>(finestra.winId())), nullptr);
    const bool aVista = attributi && attributi->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributi);
    return aVista;
}

WId FinestraConIlFuoco()
{
    xcb_connection_t* x = ConnessioneX();
    if (!x) {
        const QWindow* attiva = QGuiApplication::focusWindow();
        return attiva ? attiva->winId() : 0;
    }
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    const WId fuoco = r ? r->focus : 0;
    std::free(r);
    return fuoco;
}

WId FinestraDelFuoco(const QByteArray& tipo, const void* evento)
{
    xcb_connection_t* x = ConnessioneX();
    if (tipo != "xcb_generic_event_t" || !x) return 0;
    const auto* generico = static_cast<const xcb_generic_event_t*>(evento);
    switch (generico->response_type & 0x7f) {
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: // the same layout
        return static_cast<const xcb_focus_in_event_t*>(evento)->event;
    case XCB_CLIENT_MESSAGE: {
        static const xcb_atom_t protocolli = Atomo(x, "WM_PROTOCOLS");
        static const xcb_atom_t prendiFuoco = Atomo(x, "WM_TAKE_FOCUS");
        const auto* offerta = static_cast<const xcb_client_message_event_t*>(evento);
        const bool offre = offerta->format == 32 && offerta->type == protocolli && offerta->data.data32[0] == prendiFuoco;
        return offre ? offerta->window : 0;
    }
    default:
        return 0;
    }
}

bool UtenteAllOpera()
{
    xcb_connection_t* x = ConnessioneX();
    if (!x) return false;
    xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(x, xcb_query_pointer(x, Radice(x)), nullptr);
    constexpr uint16_t tenuti = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4 |
                                XCB_MOD_MASK_5 | XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    const bool tiene = r && (r->mask & tenuti);
    std::free(r);
    return tiene;
}

void ChiediMinimizzazione(QWidget& finestra)
{
    xcb_connection_t* x = ConnessioneX();
    if (!x) {
        finestra.setWindowState(finestra.windowState() | Qt::WindowMinimized);
        return;
    }
    xcb_client_message_event_t richiesta{};
    richiesta.response_type = XCB_CLIENT_MESSAGE;
    richiesta.format = 32;
    richiesta.window = static_cast<xcb_window_t>(finestra.winId());
    richiesta.type = Atomo(x, "WM_CHANGE_STATE");
    richiesta.data.data32[0] = 3; // IconicState
    xcb_send_event(x, 0, Radice(x), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&richiesta));
    xcb_flush(x);
}

void ChiediRipristino(QWidget& finestra)
{
    // Mapping the window is the ICCCM request to show it again, nothing else:
    // the toolkit's own request would restate the window's other states as
    // the toolkit last heard them, which a window manager may have reported
    // only in part while it minimised the window (not maximised). Off X11
    // the toolkit asks.
    xcb_connection_t* x = ConnessioneX();
    if (!x) {
        finestra.setWindowState(finestra.windowState() & ~Qt::WindowMinimized);
        return;
    }
    xcb_map_window(x, static_cast<xcb_window_t>(finestra.winId()));
    xcb_flush(x);
}

void TGestoreAlPasso::Dopo(std::function<void()> passo)
{
    xcb_connection_t* x = ConnessioneX();
    if (!x) {
        passo();
        return;
    }
    passi_.append(std::move(passo));
    if (inAttesa_) return;
    if (!installato_) {
        installato_ = true;
        qApp->installNativeEventFilter(this);
    }
    if (!sonda_) {
        sonda_ = xcb_generate_id(x);
        const uint32_t eventi = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(x, XCB_COPY_FROM_PARENT, sonda_, Radice(x), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventi);
    }
    inAttesa_ = true;
    larghezza_ = larghezza_ == 1 ? 2 : 1;
    xcb_configure_window(x, sonda_, XCB_CONFIG_WINDOW_WIDTH, &larghezza_);
    xcb_flush(x);
    // A window manager that never answers leaves the program waiting no longer.
    QTimer::singleShot(AttesaMassima, this, [this, turno = larghezza_] {
        if (inAttesa_ && larghezza_ == turno) Concluso();
    });
}

bool TGestoreAlPasso::nativeEventFilter(const QByteArray& tipo, void* messaggio, qintptr*)
{
    if (tipo != "xcb_generic_event_t" || !inAttesa_) return false;
    const auto* evento = static_cast<const xcb_generic_event_t*>(messaggio);
    if ((evento->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
    const auto* configurata = static_cast<const xcb_configure_notify_event_t*>(messaggio);
    if (configurata->window != sonda_ || configurata->width != larghezza_) return false;
    Concluso();
    return true;
}

// The steps waiting for this round trip run outside the toolkit's handling of
// the event; a step asked for meanwhile waits for a round trip of its own.
void TGestoreAlPasso::Concluso()
{
    inAttesa_ = false;
    QTimer::singleShot(0, this, [passi = std::exchange(passi_, {})] {
        for (const std::function<void()>& passo : passi) passo();
    });
}

} // namespace components::gestore
