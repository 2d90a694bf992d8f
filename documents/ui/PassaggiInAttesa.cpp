// The documents handed over, waiting for the program to be free (see PassaggiInAttesa.h).
#include "documents/ui/PassaggiInAttesa.h"

#include <QApplication>
#include <QThread>

#include <memory>
#include <utility>

namespace documents {

PassaggiInAttesa::PassaggiInAttesa(std::function<void(const std::string&)> importa, QObject* parent)
    : QObject(parent), importa_(std::move(importa))
{
    controllo_.setInterval(200);
    connect(&controllo_, &QTimer::timeout, this, &PassaggiInAttesa::Prendi);
}

void PassaggiInAttesa::Attiva()
{
    livello_ = QThread::currentThread()->loopLevel();
    Prendi();
}

void PassaggiInAttesa::Aggiungi(const std::string& testo)
{
    attesa_.push_back(testo);
    // From the event loop, whatever called.
    QMetaObject::invokeMethod(this, &PassaggiInAttesa::Prendi, Qt::QueuedConnection);
}

void PassaggiInAttesa::PrendiPrimaDellaFine()
{
    controllo_.stop();
    while (!attesa_.empty()) {
        const std::string testo = attesa_.front();
        attesa_.pop_front();
        importa_(testo);
    }
}

std::deque<std::string> PassaggiInAttesa::Abbandona()
{
    controllo_.stop();
    return std::exchange(attesa_, {});
}

bool PassaggiInAttesa::ProgrammaLibero() const
{
    return livello_ >= 0 && QThread::currentThread()->loopLevel() <= livello_ && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

void PassaggiInAttesa::Prendi()
{
    // An import's own questions run event loops: the next waits for it.
    if (inCorso_) return;
    {
        inCorso_ = true;
        const std::shared_ptr<void> fine(nullptr, [this](void*) { inCorso_ = false; });
        while (!attesa_.empty() && ProgrammaLibero()) {
            const std::string testo = attesa_.front();
            attesa_.pop_front();
            importa_(testo);
        }
    }
    if (attesa_.empty()) controllo_.stop();
    else if (!controllo_.isActive()) controllo_.start();
}

} // namespace documents
