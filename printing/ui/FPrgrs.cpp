// The export progress window, built in code.
#include "printing/ui/FPrgrs.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace printing::ui {

TFPrgrs::TFPrgrs(QWidget* parent) : QDialog(parent)
{
    setObjectName("FPrgrs");
    // Only the title hint is set on a customized frame, so the title bar has no close button while
    // an export runs.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(265, 84);
    auto* pannello = new QFrame(this);
    pannello->setObjectName("Panel1");
    pannello->setFrameShape(QFrame::Panel);
    pannello->setGeometry(0, 0, 265, 84);
    Accion = new QLabel(pannello);
    Accion->setObjectName("Accion");
    Accion->setAlignment(Qt::AlignCenter);
    Accion->setGeometry(0, 20, 265, 18);
    PB = new QProgressBar(pannello);
    PB->setObjectName("PB");
    PB->setGeometry(15, 42, 235, 16);
    PB->setTextVisible(false);
    // The window is centred on the primary screen's available area. With no screen it stays where
    // Qt places it.
    if (const QScreen* schermo = QApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
}

void TFPrgrs::Avvia(const std::string& didascalia, int massimo)
{
    setWindowTitle(QString::fromStdString(didascalia));
    // The range runs from 0 to massimo and the value restarts at 0. After massimo calls to Passo
    // the bar is full.
    PB->setRange(0, massimo);
    PB->setValue(0);
    show();
}

void TFPrgrs::Testo(const std::string& testo)
{
    Accion->setText(QString::fromStdString(testo));
    Accion->repaint();
}

void TFPrgrs::Passo()
{
    // There is no clamp. QProgressBar ignores values outside its range, so extra steps leave the
    // bar full.
    PB->setValue(PB->value() + 1);
    PB->repaint();
}

void InstallaAvanzamentoEsportazione()
{
    // Each export gets a new window, parented to whichever window is active when the factory runs.
    // The unique_ptr returned by the factory owns it.
    TExportRP::ImpostaFabbricaAvanzamento([] { return std::make_unique<TFPrgrs>(QApplication::activeWindow()); });
}

} // namespace printing::ui
