// TMinModal: placed on a modal window, it makes minimising that window
// minimise the program's main window instead (the modal window itself stays as
// it is), and activating the modal window again brings the main window back as
// it was (maximised when it was maximised).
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
    // The main window to minimise: the top of the form's parents when it is a
    // main window (also under a modal window opened above another modal
    // window), else the application's first top-level main window, else that
    // top window.
    QWidget* MainWindow() const;

signals:
    void OnMinimize(TMinModal* sender);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QWidget* form_ = nullptr;
};

} // namespace components
