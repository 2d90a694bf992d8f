// Where the program's windows are on the screen, as the X server has them.
#include "components/PosizioneDalServer.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace components {

namespace {

// A window manager's message that a window moved (a configure notify it
// sent, not the server) gets the position the server has for the window.
class TPosizioneDalServer : public QAbstractNativeEventFilter {
public:
    explicit TPosizioneDalServer(xcb_connection_t* x) : x_(x) {}

    bool nativeEventFilter(const QByteArray& tipo, void* messaggio, qintptr*) override
    {
        if (tipo != "xcb_generic_event_t") return false;
        const auto* evento = static_cast<const xcb_generic_event_t*>(messaggio);
        constexpr uint8_t inviato = 0x80; // sent by a client, here the window manager
        if (evento->response_type != (XCB_CONFIGURE_NOTIFY | inviato)) return false;
        auto* spostata = static_cast<xcb_configure_notify_event_t*>(messaggio);
        const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
        xcb_translate_coordinates_reply_t* dove =
            xcb_translate_coordinates_reply(x_, xcb_translate_coordinates(x_, spostata->window, radice, 0, 0), nullptr);
        if (dove) {
            // The message gives the corner outside the window's border.
            spostata->x = int16_t(dove->dst_x - spostata->border_width);
            spostata->y = int16_t(dove->dst_y - spostata->border_width);
        }
        std::free(dove);
        return false;
    }

private:
    xcb_connection_t* x_;
};

} // namespace

void PosizioneDalServer()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    static TPosizioneDalServer* filtro = nullptr;
    if (filtro) return;
    filtro = new TPosizioneDalServer(x11->connection());
    qGuiApp->installNativeEventFilter(filtro);
}

} // namespace components
