// What a window test under a window manager reads from the X server and does
// through it: window properties read with xprop (WM_STATE, _NET_WM_STATE,
// _NET_WM_ALLOWED_ACTIONS, _NET_WM_NAME, the active window), the window
// manager's requests a title bar or a task bar makes (xdotool windowminimize,
// wmctrl -a, wmctrl -c), and pointer and key events put into the server through
// XTest (xdotool). Every wait reads the server again until its condition holds
// or ten seconds passed. Header-only.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace finestretest {

inline QString Esegui(const QString& programma, const QStringList& argomenti)
{
    QProcess processo;
    processo.start(programma, argomenti);
    if (!processo.waitForFinished(10000)) processo.kill();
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

// The window the window manager has made active.
inline WId FinestraAttiva()
{
    const QString valore = Proprieta("root", "_NET_ACTIVE_WINDOW");
    const int cancelletto = valore.indexOf('#');
    return cancelletto < 0 ? 0 : valore.mid(cancelletto + 1).trimmed().toULongLong(nullptr, 16);
}

inline bool Attiva(const QWidget* finestra)
{
    return FinestraAttiva() == finestra->winId();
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

// Reads the server until the condition holds, at most ten seconds, handling
// the program's events between two readings.
inline bool Attendi(const std::function<bool()>& condizione)
{
    const QDeadlineTimer scadenza(10000);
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

// The title bar's minimise button: the window asks the window manager to be
// iconified (WM_CHANGE_STATE), as the button does.
inline void Minimizza(const QWidget* finestra)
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
    Attendi([&] { return PosizioneServer(finestra) == finestra->mapToGlobal(QPoint(0, 0)); });
    const QPoint globale = w->mapToGlobal(punto);
    Esegui("xdotool", {"mousemove", QString::number(globale.x()), QString::number(globale.y())});
}

inline void PuntatoreSu(const QWidget* w)
{
    PuntatoreSu(w, w->rect().center());
}

inline void Clic(const QWidget* w, QPoint punto)
{
    PuntatoreSu(w, punto);
    Esegui("xdotool", {"click", "1"});
}

inline void Clic(const QWidget* w)
{
    Clic(w, w->rect().center());
}

} // namespace finestretest
