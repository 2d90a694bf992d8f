// TMinModal: placed on a modal window, it makes minimising that window
// minimise the program: the main window and every other window the program
// shows go with it, so the modal window is never left alone on screen nor the
// blocked main window without it. Activating the program again (the main
// window or the modal window restored by the window manager, or the modal
// window activated) brings every one of them back as it was, maximised when it
// was, with the modal window above and active. When the modal window closes
// while the program is minimised, the main window comes back.
// It serves the first window up its owner chain that is a form (a dialog or a
// main window); without one it does nothing.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace components {

class TMinModal : public QObject {
    Q_OBJECT
public:
    explicit TMinModal(QObject* owner);
    ~TMinModal() override;

    bool Installato() const { return form_ != nullptr; }
    QWidget* Form() const { return form_; }
    // The program's main window: the top of the form's parents when it is a
    // main window (also under a modal window opened above another modal
    // window), else the application's first top-level main window, else that
    // top window.
    QWidget* MainWindow() const;

signals:
    void OnMinimize(TMinModal* sender);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void SeguiFinestraPrincipale(QWidget* principale);
    // A window of the program shown again: the program comes back, unless it
    // is still leaving the screen.
    void RiportaOMinimizza(QWidget* finestra);

    QWidget* form_ = nullptr;
    // Watched while the form is shown: minimising it takes the form along.
    QPointer<QWidget> principale_;
};

} // namespace components
