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
    if (form_ && form_->parentWidget()) return form_->parentWidget()->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w != form_) return w;
    return nullptr;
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
        if (QWidget* principale = MainWindow(); principale && principale->isMinimized()) principale->showNormal();
    }
    return false;
}

} // namespace components
