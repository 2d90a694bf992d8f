// Minimising a modal window minimises the main window.
#include "components/TMinModal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>

namespace components {

TMinModal::TMinModal(QObject* owner) : QObject(owner)
{
    for (QObject* o = owner; o; o = o->parent())
        if (qobject_cast<QDialog*>(o) || qobject_cast<QMainWindow*>(o)) {
            form_ = static_cast<QWidget*>(o);
            break;
        }
    if (form_) form_->installEventFilter(this);
}

TMinModal::~TMinModal()
{
    if (form_) form_->removeEventFilter(this);
}

QWidget* TMinModal::MainWindow() const
{
    // A modal window opened above another one (a preview above a summary's
    // parameters) still minimises the program's main window: the top of the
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
    if (oggetto != form_) return false;
    if (evento->type() == QEvent::WindowStateChange && form_->isMinimized()) {
        emit OnMinimize(this);
        form_->setWindowState(form_->windowState() & ~Qt::WindowMinimized);
        if (QWidget* principale = MainWindow()) principale->showMinimized();
        return true;
    }
    if (evento->type() == QEvent::WindowActivate) {
        // Back as it was before: a maximised main window comes back maximised.
        if (QWidget* principale = MainWindow(); principale && principale->isMinimized()) {
            principale->setWindowState(principale->windowState() & ~Qt::WindowMinimized);
            principale->show();
        }
    }
    return false;
}

} // namespace components
