// Minimising a modal window minimises the program with every window it shows;
// restoring any of them brings them all back, the modal window above.
// What the program follows is each window's own minimised state as the
// window manager keeps it: one window leaving the screen takes the others
// along, one coming back brings the others back. Window managers differ in
// what they do by themselves (one minimises a dialog with the window it
// belongs to, another only the window clicked, another shows a minimised
// window for a moment while its window switcher passes over it) and in the
// order their answers reach the program, so the program never acts on a
// state change as it arrives: once the user has let go of keys and buttons
// and then the window manager has handled everything up to that (a switcher
// closed, a frame's button released), the program reads the window's state
// from the server again and acts only when the window is still where the user put it,
// asking only the windows that are elsewhere. The toolkit's own answer to the
// window manager focusing a window blocked by the modal window, or taking the
// focus from one (it asks the window manager to activate the modal window),
// waits the same way, and is given only while the modal window is on screen.
#include "components/TMinModal.h"

#include "components/GestoreFinestre_p.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <functional>
#include <utility>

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

// How often the program looks again whether the user let go of keys and
// buttons.
constexpr int IntervalloTasti = 50;

// The window is blocked by the modal window: a window of the program that is
// neither the modal window nor one of its own.
bool Bloccata(WId id, const QWindow* modale)
{
    for (QWindow* w : QGuiApplication::allWindows()) {
        if (w->handle() == nullptr || w->winId() != id) continue;
        for (const QWindow* su = w; su; su = su->transientParent() ? su->transientParent() : su->parent())
            if (su == modale) return false;
        return true;
    }
    return false;
}

// The focus the window manager gives a window blocked by the modal window
// (focus in, or the offer to take it, WM_TAKE_FOCUS) is not passed on to the
// modal window at once: the program is told, and passes it on once the window
// manager has done what it was doing. Nor is the focus a blocked window loses:
// the toolkit would ask at once that the modal window be activated, which a
// window manager minimising the program (it focused the blocked window at the
// press on its minimise button, and takes the focus away as it minimises it)
// grants after the modal window has left, showing it again.
class TFuocoBloccato : public QAbstractNativeEventFilter {
public:
    explicit TFuocoBloccato(std::function<void()> avvisa) : avvisa_(std::move(avvisa)) {}

    bool nativeEventFilter(const QByteArray& tipo, void* messaggio, qintptr*) override
    {
        const QWindow* modale = QGuiApplication::modalWindow();
        if (!modale) return false;
        const WId finestra = gestore::FinestraDelFuoco(tipo, messaggio);
        if (!finestra || !Bloccata(finestra, modale)) return false;
        avvisa_();
        return true;
    }

private:
    std::function<void()> avvisa_;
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
        // A window manager may leave the focus with the window it was in: once
        // the window is on screen (the toolkit asks for it after this), the
        // program looks where the focus is.
        if (gestore::SuX11())
            QTimer::singleShot(0, this, [this] {
                fuocoDaPassare_ = true;
                Verifica();
            });
    }
    void Chiusa(QWidget* form)
    {
        mostrate_.removeAll(form);
        // Closed while the program was minimised: what went with it comes back.
        if (minimizzato_) Ripristina();
        Segui();
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() != QEvent::WindowStateChange || !oggetto->isWidgetType()) return false;
        auto* finestra = static_cast<QWidget*>(oggetto);
        if (!FinestraDelProgramma(finestra)) return false;
        const bool minimizzata = finestra->isMinimized();
        if (minimizzata == EraMinimizzata(evento)) return false;
        cambiate_.removeIf([finestra](const Cambio& c) { return c.first == finestra; });
        cambiate_.append({finestra, minimizzata});
        Verifica();
        return false;
    }

private:
    TProgramma() : fuoco_([this] {
        fuocoDaPassare_ = true;
        Verifica();
    })
    {
    }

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
            if (gestore::SuX11()) qApp->installNativeEventFilter(&fuoco_);
        } else {
            qApp->removeEventFilter(this);
            qApp->removeNativeEventFilter(&fuoco_);
            cambiate_.clear();
            fuocoDaPassare_ = false;
            minimizzato_ = false;
        }
    }

    // Looks at what changed once the user has let go of keys and buttons and
    // then the window manager has handled everything before: what the user
    // let go of has been acted on (a frame's button acts at the release, a
    // switcher closes at it) when the program looks.
    void Verifica()
    {
        if (verificando_) return;
        verificando_ = true;
        if (gestore::UtenteAllOpera()) {
            QTimer::singleShot(IntervalloTasti, this, [this] {
                verificando_ = false;
                Verifica();
            });
            return;
        }
        alPasso_.Dopo([this] {
            verificando_ = false;
            // Taken up again meanwhile: the program waits for it too.
            if (gestore::UtenteAllOpera())
                Verifica();
            else
                Esamina();
        });
    }

    // A window the user minimised takes the program off the screen; one the
    // user brought back brings the program back. A window that is no longer
    // where the change put it (a switcher passed over it, an answer to the
    // program's own request arrived late) counts for nothing. The first
    // change that still holds decides: the program's requests that follow
    // it move every window, so the other changes read before them count for
    // nothing either (a window the window manager showed again for a moment
    // while it minimised the others does not bring them back).
    void Esamina()
    {
        for (const auto& [finestra, minimizzata] : std::exchange(cambiate_, {})) {
            if (!finestra || !FinestraDelProgramma(finestra) || gestore::Iconica(*finestra) != minimizzata) continue;
            if (minimizzata == minimizzato_) continue;
            if (minimizzata)
                Minimizza(finestra);
            else
                Ripristina();
            break;
        }
        if (std::exchange(fuocoDaPassare_, false)) PassaIlFuoco();
    }

    // The user minimised one window: every other window of the program leaves
    // the screen too, each one asked that the window manager has not taken
    // off already.
    void Minimizza(QWidget* origine)
    {
        minimizzato_ = true;
        for (TMinModal* m : minimizzatori_)
            if (m->Form() == origine) emit m->OnMinimize(m);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (FinestraDelProgramma(w) && !gestore::Iconica(*w)) gestore::ChiediMinimizzazione(*w);
    }

    // One window came back: every window of the program comes back in its own
    // state (maximised when it was), then the topmost modal window is raised
    // and activated.
    void Ripristina()
    {
        minimizzato_ = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (FinestraDelProgramma(w) && gestore::Iconica(*w)) gestore::ChiediRipristino(*w);
        if (QWidget* sopra = QApplication::activeModalWidget(); sopra && sopra->isVisible()) {
            sopra->raise();
            sopra->activateWindow();
        }
    }

    // The window manager focused a window blocked by the modal window, or left
    // the focus there: while the whole program is on screen, the modal window
    // gets the focus instead. Not while any window of the program is
    // minimised: the window manager has just taken it off the screen, and the
    // program has not yet heard of it (an activation would bring it back).
    void PassaIlFuoco()
    {
        QWindow* modale = QGuiApplication::modalWindow();
        if (!modale || minimizzato_ || !gestore::AVista(*modale)) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (FinestraDelProgramma(w) && gestore::Iconica(*w)) return;
        const WId fuoco = gestore::FinestraConIlFuoco();
        if (fuoco <= 1 || Bloccata(fuoco, modale)) modale->requestActivate(); // none, or the pointer's window
    }

    TFuocoBloccato fuoco_;
    gestore::TGestoreAlPasso alPasso_;
    QList<TMinModal*> minimizzatori_;
    QList<QPointer<QWidget>> mostrate_;
    // The windows whose minimised state changed since the last look, with the
    // state they took (minimised or not).
    using Cambio = std::pair<QPointer<QWidget>, bool>;
    QList<Cambio> cambiate_;
    bool fuocoDaPassare_ = false;
    bool verificando_ = false;
    bool minimizzato_ = false;
    bool seguendo_ = false;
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
