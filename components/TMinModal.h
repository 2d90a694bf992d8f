// TMinModal: placed on a modal window, it makes minimising that window
// minimise the program: the main window and every other window the program
// shows go with it, so the modal window is never left alone on screen nor the
// blocked main window without it. Minimising the main window while the modal
// window is open does the same. Restoring any of them (a task bar, Alt+Tab,
// an activation) brings every one of them back as it was, maximised when it
// was, with the modal window above and active. When the modal window closes
// while the program is minimised, the main window comes back. The program
// acts once the window manager has done what the user asked of it (a window
// switcher closed, a frame's button released), so that it never undoes it.
// The window asks the window manager for a minimise button (a fixed dialog
// sets its own buttons afterwards and keeps only the close button).
// It serves the first window up its owner chain that is a form (a dialog or a
// main window); without one it does nothing.
#pragma once

#include <QObject>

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
    // window), else the program's main window.
    QWidget* MainWindow() const;

signals:
    void OnMinimize(TMinModal* sender);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QWidget* form_ = nullptr;
};

// The program's main window: its first top-level main window, shown or not;
// null before it exists. The windows a user opens from it belong to it for
// the window manager.
QWidget* FinestraPrincipale();

} // namespace components
