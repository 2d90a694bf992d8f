// Minimising a modal window minimises the program with every window it shows;
// activating the program brings them all back, the modal window above.
// The window manager may minimise a whole group of windows by itself (a
// dialog with the main window it belongs to) or one window alone: either way
// every window of the program follows, and what the window manager already
// did is not asked again.
#include "components/TMinModal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QMainWindow>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

#include <utility>

namespace components {

namespace {

void RipristinaProgramma(QWidget* principale, QWidget* sopra);

// The windows minimised together with the program, brought back together.
// While they are minimised their screen windows are watched: once every one
// of them has left the screen, the window manager showing one again (a task
// bar, an activation) brings the program back, also when it tells the
// toolkit nothing of the state it restored.
class TProgrammaMinimizzato : public QObject {
public:
    static TProgrammaMinimizzato& Istanza()
    {
        static auto* istanza = new TProgrammaMinimizzato;
        return *istanza;
    }

    QList<QPointer<QWidget>> finestre;

    void Aggiungi(QWidget* w)
    {
        if (finestre.contains(w)) return;
        finestre.append(w);
        if (QWindow* schermo = w->windowHandle()) schermo->installEventFilter(this);
    }

    // Between the minimising and the moment every window has left the screen.
    bool Minimizzando() const { return !finestre.isEmpty() && uscita_ && !fuoriSchermo_; }

    QList<QPointer<QWidget>> Svuota()
    {
        for (const QPointer<QWidget>& w : finestre)
            if (w && w->windowHandle()) w->windowHandle()->removeEventFilter(this);
        fuoriSchermo_ = uscita_ = false;
        return std::exchange(finestre, {});
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() != QEvent::Expose || finestre.isEmpty()) return false;
        auto* schermo = static_cast<QWindow*>(oggetto);
        const bool esposta = schermo->isExposed();
        uscita_ = uscita_ || !esposta;
        if (!fuoriSchermo_) {
            // A window shown again while the program leaves the screen (the
            // toolkit activates the modal window when the window manager
            // hands the focus to the blocked main window) leaves it too.
            if (esposta)
                for (const QPointer<QWidget>& w : finestre)
                    if (w && w->windowHandle() == schermo && !w->isMinimized())
                        w->setWindowState(w->windowState() | Qt::WindowMinimized);
            fuoriSchermo_ = std::none_of(finestre.cbegin(), finestre.cend(), [](const QPointer<QWidget>& w) {
                return w && w->windowHandle() && w->windowHandle()->isExposed();
            });
        } else if (esposta) {
            RipristinaProgramma(nullptr, nullptr);
        }
        return false;
    }

private:
    // A window has left the screen; every window has.
    bool uscita_ = false;
    bool fuoriSchermo_ = false;
};

QList<QPointer<QWidget>>& MinimizzateInsieme()
{
    return TProgrammaMinimizzato::Istanza().finestre;
}

// Set while the program minimises or restores its windows: the state changes
// that this causes on the windows it watches are its own.
bool inCorso = false;

bool FinestraDelProgramma(const QWidget* w)
{
    const Qt::WindowType tipo = w->windowType();
    return w->isWindow() && w->isVisible() && (tipo == Qt::Window || tipo == Qt::Dialog);
}

void MinimizzaProgramma()
{
    if (inCorso) return;
    inCorso = true;
    // Only the windows at the top of a chain of owners are asked to go: the
    // window manager takes along the dialogs that belong to them, and a
    // dialog asked on its own would hand the activation to its blocked owner,
    // which the window manager would show again.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!FinestraDelProgramma(w)) continue;
        TProgrammaMinimizzato::Istanza().Aggiungi(w);
        if (!w->isMinimized() && !w->parentWidget()) w->setWindowState(w->windowState() | Qt::WindowMinimized);
    }
    inCorso = false;
}

bool ProgrammaMinimizzato(const QWidget* principale)
{
    return !MinimizzateInsieme().isEmpty() || (principale && principale->isMinimized());
}

// Every window minimised with the program comes back in its own state
// (maximised when it was); then the topmost modal window is raised and
// activated, or the one given when no modal window is open.
void RipristinaProgramma(QWidget* principale, QWidget* sopra)
{
    if (inCorso) return;
    inCorso = true;
    QList<QPointer<QWidget>> finestre = TProgrammaMinimizzato::Istanza().Svuota();
    if (principale && !finestre.contains(principale)) finestre.prepend(principale);
    for (const QPointer<QWidget>& w : finestre)
        if (w && w->isVisible() && w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    QWidget* attiva = QApplication::activeModalWidget();
    if (!attiva || !attiva->isVisible()) attiva = sopra;
    if (attiva && attiva->isVisible()) {
        attiva->raise();
        attiva->activateWindow();
    }
    inCorso = false;
}

bool EraMinimizzata(const QEvent* evento)
{
    return static_cast<const QWindowStateChangeEvent*>(evento)->oldState() & Qt::WindowMinimized;
}

} // namespace

TMinModal::TMinModal(QObject* owner) : QObject(owner)
{
    for (QObject* o = owner; o; o = o->parent())
        if (qobject_cast<QDialog*>(o) || qobject_cast<QMainWindow*>(o)) {
            form_ = static_cast<QWidget*>(o);
            break;
        }
    if (form_) {
        form_->installEventFilter(this);
        if (form_->isVisible()) SeguiFinestraPrincipale(MainWindow());
    }
}

TMinModal::~TMinModal()
{
    if (form_) form_->removeEventFilter(this);
    SeguiFinestraPrincipale(nullptr);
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

void TMinModal::RiportaOMinimizza(QWidget* finestra)
{
    // Shown again while the program is still leaving the screen: it goes too.
    if (TProgrammaMinimizzato::Istanza().Minimizzando() && !inCorso)
        finestra->setWindowState(finestra->windowState() | Qt::WindowMinimized);
    else
        RipristinaProgramma(principale_, form_);
}

void TMinModal::SeguiFinestraPrincipale(QWidget* principale)
{
    if (principale == form_) principale = nullptr;
    if (principale_ == principale) return;
    if (principale_) principale_->removeEventFilter(this);
    principale_ = principale;
    if (principale_) principale_->installEventFilter(this);
}

bool TMinModal::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == form_) {
        switch (evento->type()) {
        case QEvent::Show:
            if (!evento->spontaneous()) SeguiFinestraPrincipale(MainWindow());
            break;
        case QEvent::Hide:
            // Closed, not minimised: whatever went with it comes back.
            if (!evento->spontaneous()) {
                if (form_->windowHandle()) form_->windowHandle()->removeEventFilter(&TProgrammaMinimizzato::Istanza());
                MinimizzateInsieme().removeAll(form_);
                if (ProgrammaMinimizzato(principale_)) RipristinaProgramma(principale_, nullptr);
                SeguiFinestraPrincipale(nullptr);
            }
            break;
        case QEvent::WindowStateChange:
            if (form_->isMinimized()) {
                if (!inCorso) emit OnMinimize(this);
                MinimizzaProgramma();
            } else if (EraMinimizzata(evento)) {
                RiportaOMinimizza(form_);
            }
            break;
        case QEvent::WindowActivate:
            // An activation that reaches the form while it is minimised is
            // older than the minimising: the program stays minimised.
            if (!form_->isMinimized() && ProgrammaMinimizzato(principale_)) RipristinaProgramma(principale_, form_);
            break;
        default:
            break;
        }
    } else if (oggetto == principale_ && evento->type() == QEvent::WindowStateChange && form_->isVisible()) {
        if (principale_->isMinimized()) MinimizzaProgramma();
        else if (EraMinimizzata(evento)) RiportaOMinimizza(principale_);
    }
    return false;
}

} // namespace components
