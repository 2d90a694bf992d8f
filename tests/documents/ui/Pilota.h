// Drives modal windows as a user would: each scripted action runs when a modal
// window of its name is the active one, inside that window's own event loop.
// The script is checked on every turn of the event loop, so no test waits on a
// clock; a window that has not come two minutes after the last action (far
// beyond what a busy machine takes), or one left without an action as long,
// ends the script with the windows closed and the test failing. A modal window that is
// disabled waits for an outside program and is left to it.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>

namespace documentstest {

class Pilota {
public:
    using Azione = std::function<void(QWidget*)>;

    Pilota()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Turno(); });
        timer_.start();
    }

    // The action for the next modal window of that object name.
    void Quando(const QString& finestra, Azione azione) { azioni_.push_back({finestra, std::move(azione)}); }

    bool Finito() const { return azioni_.empty() && mancante_.isEmpty(); }
    // The window the script was waiting for when it gave up, "" when none.
    const QString& Mancante() const { return mancante_; }

private:
    void Turno()
    {
        QWidget* attiva = QApplication::activeModalWidget();
        if (inAttesa_ || (azioni_.empty() && !attiva)) return;
        // A disabled window waits for a program it started (the layout designer).
        if (attiva && !attiva->isEnabled()) return;
        // A window whose action is still running waits for that action (a test
        // waiting on a window manager), not for the script.
        if (attiva && inCorso_.contains(attiva)) return;
        if (azioni_.empty()) {
            // A window the script has no action for would wait for ever.
            if (attesa_.hasExpired()) Rinuncia("nessuna azione per " + attiva->objectName());
            return;
        }
        if (attiva && attiva->isVisible() && attiva->objectName() == azioni_.front().finestra) {
            attesa_.setRemainingTime(AttesaMassima);
            Azione azione = std::move(azioni_.front().azione);
            azioni_.pop_front();
            // Run from a call of its own: an action that opens another modal
            // window must not hold this timer, which drives that window too.
            inAttesa_ = true;
            QTimer::singleShot(0, attiva, [this, azione, attiva] {
                inAttesa_ = false;
                inCorso_.append(attiva);
                azione(attiva);
                inCorso_.removeAll(attiva);
                inCorso_.removeAll(nullptr);
            });
            return;
        }
        // No expected window for so long: the script cannot go on.
        if (attesa_.hasExpired())
            Rinuncia(azioni_.front().finestra + " (attiva: " + (attiva ? attiva->objectName() : "nessuna") + ")");
    }

    void Rinuncia(const QString& motivo)
    {
        mancante_ = motivo;
        azioni_.clear();
        while (QWidget* w = QApplication::activeModalWidget()) {
            w->hide();
            QApplication::processEvents();
        }
    }

    struct Voce {
        QString finestra;
        Azione azione;
    };
    std::deque<Voce> azioni_;
    // The windows whose actions are running, the innermost last.
    QList<QPointer<QWidget>> inCorso_;
    static constexpr int AttesaMassima = 2 * 60 * 1000;
    QTimer timer_;
    QDeadlineTimer attesa_{AttesaMassima};
    bool inAttesa_ = false;
    QString mancante_;
};

} // namespace documentstest
