// The progress window, built in code: 222 x 78, a raised panel holding the bold
// label and the bar; it frees itself when closed.
#include "data/ui/Avanzamento.h"

#include "Support/GestioneEccezioni.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace data {

// QPointer turns null once the window is destroyed, by closing or by delete, so MostraAvanzamento
// then builds a fresh one.
QPointer<TFormAvanzamento> FormAvanzamento;

TFormAvanzamento::TFormAvanzamento(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormAvanzamento");
    setWindowTitle("Avanzamento");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing the window frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(222, 78);

    PnlLavoro = new QFrame(this);
    PnlLavoro->setObjectName("PnlLavoro");
    PnlLavoro->setFrameShape(QFrame::Panel);
    PnlLavoro->setFrameShadow(QFrame::Raised);
    PnlLavoro->setLineWidth(1);
    PnlLavoro->setGeometry(0, 0, 222, 78);

    LblAvanzamento = new QLabel(PnlLavoro);
    LblAvanzamento->setObjectName("LblAvanzamento");
    QFont grassetto = LblAvanzamento->font();
    grassetto.setBold(true);
    LblAvanzamento->setFont(grassetto);
    LblAvanzamento->setGeometry(10, 15, 200, 16);

    Avanzamento = new QProgressBar(PnlLavoro);
    Avanzamento->setObjectName("Avanzamento");
    Avanzamento->setGeometry(10, 33, 200, 19);
    Avanzamento->setRange(0, 100);
    Avanzamento->setValue(0);
    Avanzamento->setTextVisible(false);

    // The fixed size is set before this, so rect() is already 222 x 78 and the window lands
    // centred in the primary screen's available area.
    if (const QScreen* schermo = QApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
}

void TFormAvanzamento::Create()
{
    try {
        // The global is assigned only once construction completes, so a throw leaves it as it was.
        FormAvanzamento = new TFormAvanzamento();
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nella creazione della finestra.", e, "Create", __LINE__, __FILE__, 1);
    }
}

void TFormAvanzamento::Avvia(const QString& titolo, const QString& testo)
{
    setWindowTitle(titolo);
    LblAvanzamento->setText(testo);
    show();
}

void TFormAvanzamento::Aggiorna(const QString& testo, int posizione, int massimo)
{
    // The maximum goes first because QProgressBar ignores a value outside its current range, e.g.
    // position 150 with the old maximum 100.
    Avanzamento->setMaximum(massimo);
    Avanzamento->setValue(posizione);
    LblAvanzamento->setText(testo);
    // The window is repainted at once because in main the data module's work runs before
    // app.exec(), with no event loop to paint it.
    repaint();
}

} // namespace data
