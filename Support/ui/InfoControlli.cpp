// Help lines on focus and the F1 help page.
#include "Support/ui/InfoControlli.h"

#include "Support/Supporto.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>

namespace support {

namespace {

// One filter per window, owned by the window and shared by every hooked control; it keeps the
// window for its object name and the label to write into.
class InfoControlli : public QObject {
public:
    InfoControlli(QWidget* finestra, QLabel* etichetta) : QObject(finestra), finestra_(finestra), etichetta_(etichetta)
    {
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn) Entra(oggetto);
        else if (evento->type() == QEvent::FocusOut && etichetta_) etichetta_->clear();
        // Returning false lets the focus change reach the control as usual; the filter only
        // watches.
        return false;
    }

private:
    void Entra(QObject* controllo)
    {
        QString nome = controllo->objectName();
        // A combo box's inner line edit often has no name of its own, so the combo box's name is
        // used to look up its help line.
        if (nome.isEmpty() && qobject_cast<QComboBox*>(controllo->parent())) nome = controllo->parent()->objectName();
        const std::string testo = InfoControllo(finestra_->objectName().toStdString(), nome.toStdString());
        if (testo.empty() || !etichetta_) return;
        QPalette palette = etichetta_->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        etichetta_->setPalette(palette);
        etichetta_->setText(QString::fromStdString(testo));
    }

    QWidget* finestra_;
    QLabel* etichetta_;
};

} // namespace

void CollegaEventiInfo(QWidget* finestra, QLabel* etichetta)
{
    auto* info = new InfoControlli(finestra, etichetta);
    // Only controls that exist at this moment are hooked; widgets added later get no help line.
    for (QWidget* w : finestra->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w)
            || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w))
            w->installEventFilter(info);
    // The shortcut belongs to the window, so F1 works only while the window is active, and the
    // shortcut is freed with the window.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), finestra);
    QObject::connect(f1, &QShortcut::activated, finestra, [finestra] {
        MostraHelp(finestra->objectName().toStdString(), finestra->windowTitle().toStdString());
    });
}

} // namespace support
