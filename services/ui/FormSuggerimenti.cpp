// The tips window: a notice box filling a tool window, placed beside its anchor.
#include "services/ui/FormSuggerimenti.h"

#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/ui/AiutoFinestre.h"
#include "components/THintBox.h"
#include "services/Suggerimenti.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace services {

// Create points this at the window it returns. The destructor clears it only while it still points
// at the window being destroyed, so freeing an older window never clears the pointer to a newer
// one.
TFormSuggerimenti* FormSuggerimenti = nullptr;

// As a tool window it stays above the window it belongs to. Watching the parent lets eventFilter
// close the tips when that window hides; a window made without a parent gets no such watch.
TFormSuggerimenti::TFormSuggerimenti(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName("FormSuggerimenti");
    // Closing frees the window, and its destructor then clears FormSuggerimenti.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Suggerimenti");
    resize(422, 179);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    HintBox = new components::THintBox(this);
    HintBox->setObjectName("HintBox");
    layout->addWidget(HintBox);
    if (parent) parent->installEventFilter(this);
}

TFormSuggerimenti::~TFormSuggerimenti()
{
    if (FormSuggerimenti == this) FormSuggerimenti = nullptr;
}

TFormSuggerimenti* TFormSuggerimenti::Create(QWidget* proprietaria)
{
    try {
        // Lifting the caller to its top-level window makes every control of one window share a
        // single tips window. With no owner the lookup is skipped, so each such request makes a
        // new window.
        if (proprietaria) proprietaria = proprietaria->window();
        TFormSuggerimenti* esistente =
            proprietaria ? proprietaria->findChild<TFormSuggerimenti*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        FormSuggerimenti = esistente ? esistente : new TFormSuggerimenti(proprietaria);
        return FormSuggerimenti;
    } catch (const std::exception& e) {
        // The failure is reported and null is returned; every function here that receives the
        // window does nothing with null.
        support::GestisciEccezione("Errore nella creazione della finestra.", e, "Create", __LINE__, "Suggerimenti", 1);
    }
    return nullptr;
}

void TFormSuggerimenti::changeEvent(QEvent* evento)
{
    // The base handler runs first. The visibility test keeps a window that is already hidden from
    // being closed again when its activation changes.
    QDialog::changeEvent(evento);
    // Clicking anywhere outside the window closes it.
    if (evento->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) close();
}

bool TFormSuggerimenti::eventFilter(QObject* oggetto, QEvent* evento)
{
    // The tips leave with the window they belong to.
    if (oggetto == parent() && evento->type() == QEvent::Hide) close();
    // Events are passed on, so the owner's Hide still reaches its own handling.
    return QDialog::eventFilter(oggetto, evento);
}

void MostraElencoSuggerimenti(TFormSuggerimenti* finestra, const std::string& didascalia,
                              const std::vector<std::string>& righe, QWidget* ancora)
{
    if (!finestra) return;
    finestra->setWindowTitle(QString::fromStdString(didascalia));
    QStringList linee;
    for (const std::string& r : righe) linee << QString::fromStdString(r);
    // The lines are replaced on each call, since a reused window still holds the previous ones.
    finestra->HintBox->SetLines(linee);
    PosizionaSuggerimenti(finestra, ancora);
}

void MostraTestoSuggerimento(TFormSuggerimenti* finestra, const std::string& didascalia, const std::string& testo,
                             QWidget* ancora)
{
    MostraElencoSuggerimenti(finestra, didascalia, {testo}, ancora);
}

void PosizionaSuggerimenti(TFormSuggerimenti* finestra, QWidget* ancora)
{
    // The anchor's screen is preferred, then the primary one; with no screen at all a 1024 by 768
    // area is assumed.
    QScreen* schermo = ancora && ancora->screen() ? ancora->screen() : QGuiApplication::primaryScreen();
    const QSize area = schermo ? schermo->geometry().size() : QSize(1024, 768);
    if (ancora) {
        const QPoint angolo = ancora->mapToGlobal(QPoint(0, 0));
        // The anchor's top-left corner in global coordinates, the window's size and the screen's
        // size are what the placement works from.
        const Punto p = PosizioneSuggerimenti({angolo.x(), angolo.y()}, finestra->width(), finestra->height(),
                                              area.width(), area.height());
        finestra->move(p.x, p.y);
        finestra->show();
        // Activating the window gives it the focus, so a later loss of activation reaches
        // changeEvent and closes it.
        finestra->activateWindow();
    } else {
        const Punto p = PosizioneCentrata(finestra->width(), finestra->height(), area.width(), area.height());
        finestra->move(p.x, p.y);
        // exec blocks until the tips are closed.
        finestra->exec();
    }
}

void MostraFinestraSuggerimenti(const std::string& file, QWidget* ancora)
{
    const auto righe = LeggiFileSuggerimenti(file);
    // When the file gives no lines, no window is even created.
    if (!righe) return;
    if (TFormSuggerimenti* finestra = TFormSuggerimenti::Create(ancora))
        MostraElencoSuggerimenti(finestra, "Suggerimenti", *righe, ancora);
}

void MostraSuggerimentiRapidi(QWidget* finestra, QWidget* ancora)
{
    // The file name is the window's object name plus ".hpr": a window named FormFatture reads
    // FormFatture.hpr after the "Helper" folder path.
    MostraFinestraSuggerimenti(support::CartellaApplicazione("Helper") + finestra->objectName().toStdString() + ".hpr",
                               ancora);
}

QToolButton* PulsanteSuggerimenti(QWidget* finestra)
{
    auto* pulsante = new QToolButton(finestra);
    pulsante->setObjectName("BtnFastHint");
    pulsante->setText("H");
    pulsante->setToolTip("Suggerimenti rapidi");
    pulsante->setAutoRaise(true);
    // Tying the connection to the window ends it when the window is destroyed. The button itself
    // is the anchor, so the tips open beside it.
    QObject::connect(pulsante, &QToolButton::clicked, finestra,
                     [finestra, pulsante] { MostraSuggerimentiRapidi(finestra, pulsante); });
    return pulsante;
}

QToolButton* PulsanteEspandiInformazioni(QWidget* finestra, const QLabel* etichetta, const std::string& didascalia)
{
    auto* pulsante = new QToolButton(finestra);
    pulsante->setObjectName("BtnEspandiHelper");
    pulsante->setText("...");
    pulsante->setAutoRaise(true);
    // A click leaves the focus, and so the line, with the control the user is in.
    pulsante->setFocusPolicy(Qt::TabFocus);
    support::SegnaPulsanteInformazioni(pulsante);
    // The label's text is read at click time, so the line shows as it is then; an empty line opens
    // nothing.
    QObject::connect(pulsante, &QToolButton::clicked, finestra, [finestra, etichetta, pulsante, didascalia] {
        const QString testo = etichetta->text();
        if (testo.isEmpty()) return;
        if (TFormSuggerimenti* suggerimenti = TFormSuggerimenti::Create(finestra))
            MostraTestoSuggerimento(suggerimenti, didascalia, testo.toStdString(), pulsante);
    });
    return pulsante;
}

} // namespace services
