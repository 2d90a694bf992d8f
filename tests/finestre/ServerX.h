// What a window test under a window manager reads from the X server and does
// through it: window properties read with xprop (WM_STATE, _NET_WM_STATE,
// _NET_WM_ALLOWED_ACTIONS, _NET_WM_NAME, the active window), the window
// manager's frames read with xwininfo, the window manager's requests a task
// bar or a window list makes (wmctrl -a, wmctrl -c), and pointer and key
// events put into the server through XTest (xdotool): a click on the frame's
// own minimise button, the window manager's keys, a task bar's button. Every
// wait reads the server again until its condition holds, for five minutes at
// most: far beyond what a busy machine takes, a bound only for a condition
// that never comes. Header-only.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

namespace finestretest {

// How long a wait lasts at most, in milliseconds.
constexpr int AttesaMassima = 5 * 60 * 1000;

// A tool run to its end; one that has not ended within the longest wait
// fails the test.
inline QString Esegui(const QString& programma, const QStringList& argomenti)
{
    QProcess processo;
    processo.start(programma, argomenti);
    if (!processo.waitForFinished(AttesaMassima)) {
        processo.kill();
        ADD_FAILURE() << (programma + " " + argomenti.join(' ')).toStdString() << " did not end";
    }
    return QString::fromUtf8(processo.readAllStandardOutput());
}

inline QString Id(WId finestra)
{
    return "0x" + QString::number(finestra, 16);
}

inline QString Id(const QWidget* finestra)
{
    return Id(finestra->winId());
}

// The value of a property as xprop prints it, after "=" or ":"; "" when
// unset. The window "root" is the screen's root window.
inline QString Proprieta(const QString& finestra, const QString& nome)
{
    const QStringList dove = finestra == "root" ? QStringList{"-root"} : QStringList{"-id", finestra};
    const QString riga = Esegui("xprop", dove + QStringList{nome}).trimmed();
    if (riga.contains("not found") || riga.contains("no such atom")) return {};
    const int uguale = riga.indexOf(" = ");
    if (uguale >= 0) return riga.mid(uguale + 3).trimmed();
    const int dueP = riga.indexOf(':');
    return dueP >= 0 ? riga.mid(dueP + 1).trimmed() : QString();
}

inline QString Proprieta(const QWidget* finestra, const QString& nome)
{
    return Proprieta(Id(finestra), nome);
}

inline QStringList Atomi(const QWidget* finestra, const QString& nome)
{
    QStringList atomi = Proprieta(finestra, nome).split(',', Qt::SkipEmptyParts);
    for (QString& a : atomi) a = a.trimmed();
    return atomi;
}

// The decorations a window asks for through _MOTIF_WM_HINTS (flags,
// functions, decorations, ...): 0x20 is the minimise button, 0x40 the
// maximise button; -1 when it asks nothing.
inline int DecorazioniChieste(const QWidget* finestra)
{
    const QStringList valori = Proprieta(finestra, "_MOTIF_WM_HINTS").split(',');
    return valori.size() > 2 ? valori[2].trimmed().toInt(nullptr, 16) : -1;
}

// WM_STATE as the window manager set it: Normal, Iconic, or "" when unmanaged.
inline QString StatoWm(const QWidget* finestra)
{
    const QString valore = Proprieta(finestra, "WM_STATE");
    for (const char* stato : {"Normal", "Iconic", "Withdrawn"})
        if (valore.contains(QString("window state: ") + stato)) return stato;
    return {};
}

inline bool Iconica(const QWidget* finestra)
{
    return StatoWm(finestra) == "Iconic";
}

inline bool AVista(const QWidget* finestra)
{
    return StatoWm(finestra) == "Normal" && !Atomi(finestra, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN");
}

inline bool Massimizzata(const QWidget* finestra)
{
    const QStringList stato = Atomi(finestra, "_NET_WM_STATE");
    return stato.contains("_NET_WM_STATE_MAXIMIZED_VERT") && stato.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// The window manager offers to minimise the window (its button, its window
// menu, its key).
inline bool Minimizzabile(const QWidget* finestra)
{
    return Atomi(finestra, "_NET_WM_ALLOWED_ACTIONS").contains("_NET_WM_ACTION_MINIMIZE");
}

// The window the window manager has made active (xfwm4 lists a second,
// empty window after it).
inline WId FinestraAttiva()
{
    const QString valore = Proprieta("root", "_NET_ACTIVE_WINDOW");
    const int cancelletto = valore.indexOf('#');
    return cancelletto < 0 ? 0 : valore.mid(cancelletto + 1).section(',', 0, 0).trimmed().toULongLong(nullptr, 16);
}

inline bool Attiva(const QWidget* finestra)
{
    return FinestraAttiva() == finestra->winId();
}

// The window the keys go to: the server's keyboard focus.
inline WId FinestraColFuoco()
{
    xcb_connection_t* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    const WId fuoco = r ? r->focus : 0;
    std::free(r);
    return fuoco;
}

// The client windows from the bottom of the stack to its top.
inline QList<WId> Pila()
{
    QList<WId> pila;
    for (const QString& f : Proprieta("root", "_NET_CLIENT_LIST_STACKING").split(',', Qt::SkipEmptyParts)) {
        const int cancelletto = f.indexOf('#');
        pila.append((cancelletto < 0 ? f : f.mid(cancelletto + 1)).trimmed().toULongLong(nullptr, 16));
    }
    return pila;
}

inline bool Sopra(const QWidget* alta, const QWidget* bassa)
{
    const QList<WId> pila = Pila();
    return pila.indexOf(alta->winId()) > pila.indexOf(bassa->winId()) && pila.contains(bassa->winId());
}

// The program's windows the window manager shows.
inline QStringList FinestreAVista()
{
    QStringList nomi;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) &&
            w->testAttribute(Qt::WA_WState_Created) && AVista(w))
            nomi << w->objectName();
    return nomi;
}

// Reads the server until the condition holds, handling the program's events
// between two readings.
inline bool Attendi(const std::function<bool()>& condizione, int millisecondi = AttesaMassima)
{
    const QDeadlineTimer scadenza(millisecondi);
    do {
        QCoreApplication::processEvents();
        if (condizione()) return true;
    } while (!scadenza.hasExpired());
    return false;
}

// A user acts on a program that has caught up: it has handled every event
// the server sent it (the focus the window manager gave a window it just
// showed), and what it asked in answer (an activation) has reached the server
// ahead of the user's request. Two rounds: the requests made while the first
// round's events were handled are sent by the second.
inline void ProgrammaAlPasso()
{
    QGuiApplication::sync();
    QGuiApplication::sync();
}

// The window manager has handled every event the server had for it before
// this call, and the program what the window manager told it meanwhile: the
// program asks to resize a window of its own that is never shown, a request
// the server hands to the window manager (it redirects the screen's
// windows), and waits until the window manager has granted it, which it
// does after what came before. Every window manager answers this one, while
// some leave the frame a window would have unanswered.
inline void GestoreAlPasso()
{
    xcb_connection_t* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    static xcb_window_t sonda = XCB_WINDOW_NONE;
    static uint32_t larghezza = 1;
    if (sonda == XCB_WINDOW_NONE) {
        sonda = xcb_generate_id(x);
        const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        xcb_create_window(x, XCB_COPY_FROM_PARENT, sonda, radice, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    larghezza = larghezza == 1 ? 2 : 1;
    xcb_configure_window(x, sonda, XCB_CONFIG_WINDOW_WIDTH, &larghezza);
    xcb_flush(x);
    const bool concessa = Attendi([&] {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, sonda), nullptr);
        const bool fatta = g && g->width == larghezza;
        std::free(g);
        return fatta;
    });
    if (!concessa) ADD_FAILURE() << "the window manager does not answer";
    QCoreApplication::processEvents();
    ProgrammaAlPasso();
}

// The minimise of the window manager's window menu (or of a task bar's menu):
// the window asks the window manager to be iconified (WM_CHANGE_STATE).
inline void MinimizzaDalMenu(const QWidget* finestra)
{
    ProgrammaAlPasso();
    Esegui("xdotool", {"windowminimize", Id(finestra)});
}

// A task bar's click: the window manager activates the window (_NET_ACTIVE_WINDOW).
inline void AttivaDaBarra(const QWidget* finestra)
{
    ProgrammaAlPasso();
    Esegui("wmctrl", {"-i", "-a", Id(finestra)});
}

// The title bar's close button (_NET_CLOSE_WINDOW).
inline void ChiudiDaBarra(const QWidget* finestra)
{
    ProgrammaAlPasso();
    Esegui("wmctrl", {"-i", "-c", Id(finestra)});
}

inline void Tasti(const QString& tasti)
{
    Esegui("xdotool", {"key", "--clearmodifiers", tasti});
}

// Alt+Tab as a user presses it: Alt held down, Tab pressed once, Alt let go
// once the window manager has taken each key; it switches to the next window
// of its list, a minimised one too. Not with the pointer in the middle of the
// screen: xfwm4 opens its switcher there, and let go with the pointer on it
// the switcher brings no window back.
inline void AltTab()
{
    ProgrammaAlPasso();
    Esegui("xdotool", {"keydown", "alt"});
    GestoreAlPasso();
    Esegui("xdotool", {"key", "Tab"});
    GestoreAlPasso();
    Esegui("xdotool", {"keyup", "alt"});
}

// Where the server has the window's client area.
inline QPoint PosizioneServer(const QWidget* finestra)
{
    QPoint posizione(-1, -1);
    for (const QString& riga : Esegui("xwininfo", {"-id", Id(finestra)}).split('\n')) {
        const int dueP = riga.indexOf(':');
        if (riga.contains("Absolute upper-left X")) posizione.setX(riga.mid(dueP + 1).trimmed().toInt());
        if (riga.contains("Absolute upper-left Y")) posizione.setY(riga.mid(dueP + 1).trimmed().toInt());
    }
    return posizione;
}

// The pointer over a point of a widget, once the program knows where the
// window manager placed its window: on a busy machine the window may be
// shown and active before its last move reached the program.
inline void PuntatoreSu(const QWidget* w, QPoint punto)
{
    const QWidget* finestra = w->window();
    if (!Attendi([&] { return PosizioneServer(finestra) == finestra->mapToGlobal(QPoint(0, 0)); }))
        ADD_FAILURE() << finestra->objectName().toStdString() << " is elsewhere than the program has it";
    const QPoint globale = w->mapToGlobal(punto);
    Esegui("xdotool", {"mousemove", QString::number(globale.x()), QString::number(globale.y())});
    GestoreAlPasso();
}

inline void PuntatoreSu(const QWidget* w)
{
    PuntatoreSu(w, w->rect().center());
}


// The window manager the test runs under, as tests/finestre/sotto_gestore.sh
// names it: "openbox", "xfwm4", "icewm" or "fluxbox".
inline QString GestoreFinestre()
{
    return qEnvironmentVariable("PV_GESTORE_FINESTRE", "openbox");
}

// A window of the server: its id, its name, where it is on the screen.
struct FinestraServer {
    QString id;
    QString nome;
    QRect geometria;
};

// The windows below one ("root": the screen's root window), all generations
// or only its children, as xwininfo lists them.
inline QList<FinestraServer> Discendenti(const QString& finestra, bool tutte = true)
{
    static const QRegularExpression riga(
        R"re(^\s*(0x[0-9a-f]+)\s+(?:"([^"]*)"|\(has no name\)):.*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)re");
    QList<FinestraServer> finestre;
    const QStringList dove = finestra == "root" ? QStringList{"-root"} : QStringList{"-id", finestra};
    for (const QString& r : Esegui("xwininfo", dove + QStringList{tutte ? "-tree" : "-children"}).split('\n')) {
        const QRegularExpressionMatch m = riga.match(r);
        if (!m.hasMatch()) continue;
        finestre.append({m.captured(1), m.captured(2),
                         QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(), m.captured(4).toInt())});
    }
    return finestre;
}

inline bool Mappata(const QString& finestra)
{
    return Esegui("xwininfo", {"-id", finestra}).contains("IsViewable");
}

// The window manager's frame around a window: its ancestor just below the root.
inline QString Cornice(const QWidget* finestra)
{
    static const QRegularExpression padre(R"(Parent window id: (0x[0-9a-f]+))");
    static const QRegularExpression radice(R"(Root window id: (0x[0-9a-f]+))");
    QString corrente = Id(finestra);
    for (int livello = 0; livello < 10; ++livello) {
        const QString albero = Esegui("xwininfo", {"-id", corrente, "-children"});
        const QString p = padre.match(albero).captured(1);
        if (p.isEmpty() || p == radice.match(albero).captured(1)) return corrente;
        corrente = p;
    }
    return corrente;
}

// Where the frame of a window is on the screen, the frame's own border
// (fluxbox draws one) included: xwininfo gives its outer corner and its size
// inside the border.
inline QRect GeometriaCornice(const QWidget* finestra)
{
    QRect g;
    int bordo = 0;
    for (const QString& riga : Esegui("xwininfo", {"-id", Cornice(finestra)}).split('\n')) {
        const QString valore = riga.mid(riga.indexOf(':') + 1).trimmed();
        if (riga.contains("Absolute upper-left X")) g.moveLeft(valore.toInt());
        if (riga.contains("Absolute upper-left Y")) g.moveTop(valore.toInt());
        if (riga.contains("Width:")) g.setWidth(valore.toInt());
        if (riga.contains("Height:")) g.setHeight(valore.toInt());
        if (riga.contains("Border width:")) bordo = valore.toInt();
    }
    return g.adjusted(0, 0, 2 * bordo, 2 * bordo);
}

// The centre of the minimise button the window manager drew on the window's
// title bar, found from the frame's windows; none when it drew none. icewm
// names its buttons; openbox, xfwm4 and fluxbox draw the minimise button when
// the window asks for it, as one of the small windows above the client area,
// from the right: close, maximise (when the window can be maximised), minimise.
inline std::optional<QPoint> PulsanteMinimizza(const QWidget* finestra)
{
    if (!Minimizzabile(finestra)) return std::nullopt;
    const int decorazioni = DecorazioniChieste(finestra);
    const QList<FinestraServer> cornice = Discendenti(Cornice(finestra));
    if (GestoreFinestre() == "icewm") {
        for (const FinestraServer& f : cornice)
            if (f.nome == "Minimize" && Mappata(f.id)) return f.geometria.center();
        return std::nullopt;
    }
    const int cima = PosizioneServer(finestra).y();
    QList<FinestraServer> pulsanti;
    if (decorazioni >= 0 && !(decorazioni & 0x20)) return std::nullopt;
    for (const FinestraServer& f : cornice) {
        const QRect& g = f.geometria;
        if (g.width() >= 8 && g.width() <= 40 && g.height() >= 8 && g.height() <= 40 && g.bottom() < cima && Mappata(f.id))
            pulsanti.append(f);
    }
    std::sort(pulsanti.begin(), pulsanti.end(),
              [](const FinestraServer& a, const FinestraServer& b) { return a.geometria.x() > b.geometria.x(); });
    // A maximise button where the window may be maximised; fluxbox draws it
    // only where the window also asks for one (or asks nothing).
    const bool massimizza = Atomi(finestra, "_NET_WM_ALLOWED_ACTIONS").contains("_NET_WM_ACTION_MAXIMIZE_HORZ") &&
                            (GestoreFinestre() != "fluxbox" || decorazioni < 0 || (decorazioni & 0x40));
    const qsizetype indice = massimizza ? 2 : 1;
    if (pulsanti.size() <= indice) return std::nullopt;
    return pulsanti[indice].geometria.center();
}

// A real click of the pointer at a point of the screen, once the pointer is
// there, held as a user's finger holds it: the window manager has handled
// the press (it may focus the window) and the program what followed (it hands
// the focus on to its modal window) before the button is released.
inline void ClicSulloSchermo(QPoint punto)
{
    Esegui("xdotool", {"mousemove", QString::number(punto.x()), QString::number(punto.y())});
    GestoreAlPasso();
    Esegui("xdotool", {"mousedown", "1"});
    GestoreAlPasso();
    GestoreAlPasso();
    Esegui("xdotool", {"mouseup", "1"});
}

// Counts, while it lives, the events of one kind (a client message or a
// property's change) about one atom, read on a connection of its own.
class EventiContati {
public:
    ~EventiContati() { xcb_disconnect(x_); }
    EventiContati(const EventiContati&) = delete;
    EventiContati& operator=(const EventiContati&) = delete;

    // The events the server sent before the call: a round trip brings them
    // all.
    int Conta()
    {
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(x_)) {
            const uint8_t tipo = e->response_type & 0x7f;
            if (tipo == tipo_ && tipo == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<const xcb_client_message_event_t*>(e)->type == atomo_)
                ++conta_;
            if (tipo == tipo_ && tipo == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<const xcb_property_notify_event_t*>(e)->atom == atomo_)
                ++conta_;
            std::free(e);
        }
        return conta_;
    }

protected:
    EventiContati(uint8_t tipo, const char* atomo) : x_(xcb_connect(nullptr, nullptr)), tipo_(tipo)
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, std::strlen(atomo), atomo), nullptr);
        atomo_ = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
    }
    // Listens to the window's events of the mask, from now on.
    void Ascolta(xcb_window_t finestra, uint32_t eventi)
    {
        xcb_change_window_attributes(x_, finestra, XCB_CW_EVENT_MASK, &eventi);
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
    }
    xcb_window_t Radice() const { return xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root; }

private:
    xcb_connection_t* x_;
    uint8_t tipo_;
    xcb_atom_t atomo_;
    int conta_ = 0;
};

// Counts, while it lives, the requests to activate a window
// (_NET_ACTIVE_WINDOW) sent to the window manager, listening to the root
// window as a task bar does.
class AttivazioniChieste : public EventiContati {
public:
    AttivazioniChieste() : EventiContati(XCB_CLIENT_MESSAGE, "_NET_ACTIVE_WINDOW")
    {
        // The toolkit sends its requests to the root window's structure
        // listeners, a task bar to its substructure's.
        Ascolta(Radice(), XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    }
};

// The window manager stands still while it lives (stopped as a busy machine
// may stop it), and goes on after.
class GestoreFermo {
public:
    GestoreFermo() : pid_(qEnvironmentVariableIntValue("PV_GESTORE_PID"))
    {
        if (pid_ <= 0 || kill(pid_, SIGSTOP) != 0) ADD_FAILURE() << "the window manager could not be stopped";
    }
    ~GestoreFermo()
    {
        if (pid_ > 0) kill(pid_, SIGCONT);
    }
    GestoreFermo(const GestoreFermo&) = delete;
    GestoreFermo& operator=(const GestoreFermo&) = delete;

private:
    pid_t pid_;
};

// Lets a held key or button go while the window manager stands still, as
// soon as the program has the window manager's answer to a round trip of its
// own (its probe, a window at -10,-10 resized) and has yet to read the
// pointer, or when asked: xdotool's release ("mouseup 1", "keyup alt").
class RilascioAllaRisposta : public QAbstractNativeEventFilter {
public:
    explicit RilascioAllaRisposta(QStringList rilascio) : rilascio_(std::move(rilascio))
    {
        qApp->installNativeEventFilter(this);
    }
    ~RilascioAllaRisposta() override { qApp->removeNativeEventFilter(this); }
    RilascioAllaRisposta(const RilascioAllaRisposta&) = delete;
    RilascioAllaRisposta& operator=(const RilascioAllaRisposta&) = delete;

    bool nativeEventFilter(const QByteArray& tipo, void* messaggio, qintptr*) override
    {
        if (tipo != "xcb_generic_event_t") return false;
        const auto* evento = static_cast<const xcb_generic_event_t*>(messaggio);
        if ((evento->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
        const auto* configurata = static_cast<const xcb_configure_notify_event_t*>(messaggio);
        if (configurata->x == -10 && configurata->y == -10 && configurata->height == 1) Rilascia();
        return false;
    }
    void Rilascia()
    {
        if (fermo_) return;
        fermo_.emplace();
        Esegui("xdotool", rilascio_);
    }
    bool Rilasciato() const { return fermo_.has_value(); }

private:
    QStringList rilascio_;
    std::optional<GestoreFermo> fermo_;
};

// A press whose release the window manager handles late, as on a busy
// machine: the key or button is let go while the window manager stands
// still, at the moment the program has heard of the press and answered it as
// far as it does while it is held (half a second at most); the program goes
// on alone with what it reads of the screen until it asks the window manager
// to activate a window or half a second has passed; then the window manager
// goes on, and finds the release followed by what the program asked. The
// number of activations the program asked meanwhile.
inline int RilascioColGestoreInRitardo(const std::function<void()>& premi, const QStringList& rilascio)
{
    AttivazioniChieste attivazioni;
    RilascioAllaRisposta rilascia(rilascio);
    premi();
    Attendi([&] { return rilascia.Rilasciato(); }, 500);
    rilascia.Rilascia();
    Attendi([&] { return attivazioni.Conta() > 0; }, 500);
    return attivazioni.Conta();
}

// A click whose release the window manager handles late: the press focuses
// the window clicked (its frame's button).
inline int ClicColGestoreInRitardo(QPoint punto)
{
    Esegui("xdotool", {"mousemove", QString::number(punto.x()), QString::number(punto.y())});
    GestoreAlPasso();
    return RilascioColGestoreInRitardo([] { Esegui("xdotool", {"mousedown", "1"}); }, {"mouseup", "1"});
}

// Alt+Tab with Alt let go while the window manager stands still (its
// switcher still open, on the window Tab moved it to).
inline int AltTabColGestoreInRitardo()
{
    ProgrammaAlPasso();
    return RilascioColGestoreInRitardo(
        [] {
            Esegui("xdotool", {"keydown", "alt"});
            GestoreAlPasso();
            Esegui("xdotool", {"key", "Tab"});
            GestoreAlPasso();
        },
        {"keyup", "alt"});
}

// A click on the middle of the window's title bar, between the frame's top
// and the client area.
inline void ClicSulTitolo(const QWidget* finestra)
{
    const QRect cornice = GeometriaCornice(finestra);
    ClicSulloSchermo(QPoint(cornice.center().x(), (cornice.top() + PosizioneServer(finestra).y()) / 2));
}

// A click on a point of a widget, once the program knows where its window is.
inline void Clic(const QWidget* w, QPoint punto)
{
    PuntatoreSu(w, punto);
    ClicSulloSchermo(w->mapToGlobal(punto));
}

inline void Clic(const QWidget* w)
{
    Clic(w, w->rect().center());
}

// Counts, while it lives, the program's windows that the toolkit saw
// minimised.
class MinimizzazioniViste : public QObject {
public:
    MinimizzazioniViste() { qApp->installEventFilter(this); }
    ~MinimizzazioniViste() override { qApp->removeEventFilter(this); }
    int Conta() const { return conta_; }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange && o->isWidgetType() && static_cast<QWidget*>(o)->isMinimized())
            ++conta_;
        return false;
    }

private:
    int conta_ = 0;
};

// The user clicks the minimise button of the window's title bar; false when
// the window manager drew none. A click the window manager has handled
// without minimising (a window still settling into its frame on a busy
// machine) is made again, as a user would, up to three clicks in all; one
// that minimised any window of the program counts, whatever followed, so a
// window coming back by itself still fails the caller's check. The click is
// an ordinary one unless the caller gives another.
inline bool ClicSuMinimizza(const QWidget* finestra, int clic = 3,
                            const std::function<void(QPoint)>& clicca = ClicSulloSchermo)
{
    const MinimizzazioniViste viste;
    for (int volta = 0; volta < clic; ++volta) {
        ProgrammaAlPasso();
        // A window just brought back or maximised may still be settling into
        // its frame: the button counts once two readings a round trip apart
        // agree. A window the window manager offers no minimise for, at both
        // readings, has none to wait for.
        std::optional<QPoint> pulsante;
        const bool fermo = Attendi([&] {
            const std::optional<QPoint> prima = PulsanteMinimizza(finestra);
            GestoreAlPasso();
            ProgrammaAlPasso();
            pulsante = PulsanteMinimizza(finestra);
            return viste.Conta() > 0 || (pulsante == prima && (pulsante.has_value() || !Minimizzabile(finestra)));
        });
        if (viste.Conta() > 0) return true;
        if (!fermo || !pulsante) return volta > 0;
        clicca(*pulsante);
        // The window manager has handled the click, the program what it did.
        GestoreAlPasso();
        QCoreApplication::processEvents();
        if (viste.Conta() > 0) return true;
    }
    return true;
}

// Counts, while it lives, the window manager's changes of the minimised
// state (WM_STATE) of the program's windows shown when it was made: a change
// counts even when the window is back as it was by the time it is read.
class StatiCambiati : public EventiContati {
public:
    StatiCambiati() : EventiContati(XCB_PROPERTY_NOTIFY, "WM_STATE")
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
                Ascolta(static_cast<xcb_window_t>(w->winId()), XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
};

// The window manager's key that minimises the active window, when it has one
// (openbox has none by default).
inline QString TastoMinimizza()
{
    return GestoreFinestre() == "openbox" ? QString() : QStringLiteral("alt+F9");
}

// The task bar's buttons, from the left, one for each window in the order
// the windows were made: icewm's task bar, fluxbox's icon bar (the widest part
// of its tool bar, which spans the bottom of the screen); none elsewhere.
inline QList<QPoint> PulsantiBarra()
{
    QList<QPoint> pulsanti;
    const auto aggiungi = [&](const QString& pannello) {
        for (const FinestraServer& f : Discendenti(pannello, false))
            if (f.geometria.width() > 8 && Mappata(f.id)) pulsanti.append(f.geometria.center());
    };
    if (GestoreFinestre() == "fluxbox") {
        for (const FinestraServer& barra : Discendenti("root", false)) {
            if (barra.geometria.width() < 1000 || barra.geometria.top() < 900 || !Mappata(barra.id)) continue;
            const QList<FinestraServer> parti = Discendenti(barra.id, false);
            const auto icone = std::max_element(parti.begin(), parti.end(), [](const auto& a, const auto& b) {
                return a.geometria.width() < b.geometria.width();
            });
            if (icone != parti.end()) aggiungi(icone->id);
        }
    }
    for (const FinestraServer& pannello : Discendenti("root"))
        if (pannello.nome == "TaskPane") aggiungi(pannello.id);
    std::sort(pulsanti.begin(), pulsanti.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    return pulsanti;
}

} // namespace finestretest
