// Control helpers of the windows.
#include "Support/ui/ControlliForm.h"

#include "Support/GestioneEccezioni.h"
#include "Support/FunzioniData.h"
#include "Support/MessaggiChiave.h"
#include "platform/widgets/Avviso.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NomeClasse.h"
#include "platform/widgets/Controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace support {

// Walks up from the control to its window; whenever a parent is the inner stack of a tab widget
// whose class is named TPageControl, that tab widget shows the page the walk came from. Nested
// tabs are all switched before the control takes the focus. A null control does nothing.
void MostraControllo(QWidget* controllo)
{
    if (!controllo) return;
    QWidget* figlio = controllo;
    for (QWidget* p = controllo->parentWidget(); p && !figlio->isWindow(); figlio = p, p = p->parentWidget()) {
        // A page of a tab widget sits in its inner stack: the tab widget is the stack's parent.
        if (qobject_cast<QStackedWidget*>(p) && p->parentWidget() &&
            widgets::NomeClasse(p->parentWidget()) == QLatin1String("TPageControl")) {
            static_cast<QTabWidget*>(p->parentWidget())->setCurrentWidget(figlio);
        }
    }
    controllo->setFocus(Qt::OtherFocusReason);
}

QWidget* TrovaControllo(const QString& nome, QWidget* genitore)
{
    // Only direct children are searched, so a control inside a panel or page of the parent is not
    // found; a null parent gives null.
    return genitore ? genitore->findChild<QWidget*>(nome, Qt::FindDirectChildrenOnly) : nullptr;
}

void AbilitaComponenti(QObject* proprietario, bool abilitato)
{
    // findChildren searches the whole tree, so widgets and actions inside panels and pages change
    // too; objects that are neither are left alone.
    for (QObject* o : proprietario->findChildren<QObject*>()) {
        if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(abilitato);
        else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(abilitato);
    }
}

void DistruggiControlliFigli(QWidget* controllo, bool compresoSeStesso)
{
    // The list is copied before anything is deleted, so the deletions do not disturb the loop.
    // Each child's own children go first, so every widget is deleted after its descendants; with
    // compresoSeStesso false only the descendants go.
    const QList<QWidget*> figli = controllo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (auto i = figli.size(); i-- > 0;) DistruggiControlliFigli(figli[i], true);
    if (compresoSeStesso) delete controllo;
}

QString TestoControllo(const QObject* c)
{
    // The class name is tried first, so a TComboBox gives its current text and a TPanel its
    // Caption property; only then do windows give their title and plain edits their text. A
    // THintBox with Lines ["a","b"] gives "a\r\nb".
    const QString classe = widgets::NomeClasse(c);
    if (classe == QLatin1String("TLabel")) return static_cast<const QLabel*>(c)->text();
    if (classe == QLatin1String("TComboBox")) return static_cast<const QComboBox*>(c)->currentText();
    if (classe == QLatin1String("TGroupBox")) return static_cast<const QGroupBox*>(c)->title();
    if (classe == QLatin1String("TPanel")) return c->property("Caption").toString();
    if (classe == QLatin1String("THintBox")) return c->property("Lines").toStringList().join(QLatin1String("\r\n"));
    if (classe == QLatin1String("TMenuItem") || classe == QLatin1String("TSpeedItem"))
        return static_cast<const QAction*>(c)->text();
    if (widgets::NomeTra(classe, {"TBitBtn", "TSpeedButton", "TRxSpeedButton", "TCheckBox"}))
        return static_cast<const QAbstractButton*>(c)->text();
    if (auto* w = qobject_cast<const QWidget*>(c); w && w->isWindow()) return w->windowTitle();
    if (auto* e = qobject_cast<const QLineEdit*>(c)) return e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(c)) return m->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(c)) return t->toPlainText();
    return {};
}

std::string MostraErroreCampo(QWidget* controllo, const std::string& messaggio)
{
    // A null control shows nothing, and the message comes back unchanged on every path, so callers
    // can return the result as their error text.
    if (!controllo) return messaggio;
    QPalette palette = controllo->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    palette.setColor(QPalette::Text, Qt::red);
    controllo->setPalette(palette);
    const QString testo = QString::fromStdString(messaggio);
    // Only labels, line edits and buttons take the text; any other control is only turned red.
    if (auto* l = qobject_cast<QLabel*>(controllo)) l->setText(testo);
    else if (auto* e = qobject_cast<QLineEdit*>(controllo)) e->setText(testo);
    else if (auto* b = qobject_cast<QAbstractButton*>(controllo)) b->setText(testo);
    return messaggio;
}

std::string ErroreFormatoCampo(QWidget* controllo)
{
    return MostraErroreCampo(controllo, "Il campo specificato non è nel formato corretto");
}

std::string ErroreOraCampo(QWidget* controllo, const std::string& testo)
{
    return MostraErroreCampo(controllo, "L'ora \"" + testo + "\" non è valida: scriverla come " + FormeOra + ".");
}

bool ControllaData(widgets::TDateEdit& edit)
{
    if (!edit.DataNonValida()) return edit.Completa();
    const QString avviso = widgets::AvvisoDataNonValida(edit.text().trimmed());
    // The control is brought into view first, so the page holding it is the one shown when the
    // notice appears.
    MostraControllo(&edit);
    // findChild searches the whole window, so a LabelInfo made by CreaEtichettaInformazioni
    // anywhere in it takes the notice.
    if (edit.window()->findChild<QLabel*>(QStringLiteral("LabelInfo"))) widgets::MostraAvviso(&edit, avviso);
    else MessaggioErrore(avviso.toStdString());
    return false;
}

std::string MostraErroreControllo(QWidget* etichetta, const std::string& messaggio, QWidget* controllo)
{
    // An empty message moves no focus but still reaches MostraErroreCampo, which turns the label
    // red and empties its text.
    if (!messaggio.empty() && controllo) MostraControllo(controllo);
    return MostraErroreCampo(etichetta, messaggio);
}

widgets::TLabel* CreaEtichettaInformazioni(QWidget* genitore)
{
    auto* etichetta = new widgets::TLabel(genitore);
    // ControllaData looks for this name to choose between the information line and a message box.
    etichetta->setObjectName("LabelInfo");
    etichetta->setWordWrap(true);
    QFont grassetto = etichetta->font();
    grassetto.setBold(true);
    etichetta->setFont(grassetto);
    return etichetta;
}

void SegnalaErroreCreazione(const std::exception* errore)
{
    // The line and file passed on are this function's own, not those of the window being made.
    const std::string testo = "Errore nella creazione della finestra.";
    if (errore)
        GestisciEccezione(testo, *errore, "Create", __LINE__, __FILE__, 1);
    else
        GestisciEccezioneSconosciuta(testo, "Create", __LINE__, __FILE__, 1);
}

} // namespace support
