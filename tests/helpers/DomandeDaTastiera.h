// The program's own message boxes, answered as a user answers them: while this
// object lives the questions are the real Qt boxes, and each answer given waits,
// one turn of the event loop at a time, for the next box to be the active modal
// window, records its text, then presses a key on it or clicks one of its
// buttons; a box without an answer is closed with Esc. File and folder dialogs
// give the paths set for them, in order ("" once none is left, as a cancelled
// dialog). The dialogs in use before come back when it goes.
#pragma once

#include "Support/ui/QtUserDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class DomandeDaTastiera {
public:
    DomandeDaTastiera() : precedenti_(&support::UserDialogs::Current())
    {
        support::UserDialogs::SetCurrent(&qt_);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Turno(); });
        timer_.start();
    }
    ~DomandeDaTastiera() { support::UserDialogs::SetCurrent(precedenti_); }
    DomandeDaTastiera(const DomandeDaTastiera&) = delete;
    DomandeDaTastiera& operator=(const DomandeDaTastiera&) = delete;

    // The next box gets the key (Enter, Esc).
    void Tasto(Qt::Key tasto)
    {
        Aggiungi([tasto](QMessageBox* box) { QTest::keyClick(box, tasto); });
    }
    // The next box gets a click on its button with that caption ("Sì", "No").
    void Pulsante(const QString& didascalia)
    {
        Aggiungi([didascalia](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                if (b->text() == didascalia) return QTest::mouseClick(b, Qt::LeftButton);
            box->close();
        });
    }

    // The path the next file or folder dialog gives.
    void File(const std::string& percorso) { qt_.file.push_back(percorso); }

    // The texts of the boxes answered, in order.
    std::vector<std::string> domande;
    // The default button of each box answered, by its caption: Enter's answer.
    std::vector<std::string> predefiniti;
    // The button Esc presses on each box answered, by its caption.
    std::vector<std::string> uscite;
    bool Finito() const { return risposte_.empty(); }

private:
    void Aggiungi(std::function<void(QMessageBox*)> risposta) { risposte_.push_back(std::move(risposta)); }

    // A box no answer was given for is recorded and closed with Esc, so that
    // a test never waits on it.
    void Turno()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        std::function<void(QMessageBox*)> risposta = [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); };
        if (!risposte_.empty()) {
            risposta = std::move(risposte_.front());
            risposte_.pop_front();
        }
        domande.push_back(box->text().toStdString());
        predefiniti.push_back(box->defaultButton() ? box->defaultButton()->text().toStdString() : "");
        uscite.push_back(box->escapeButton() ? box->escapeButton()->text().toStdString() : "");
        risposta(box);
    }

    struct DialoghiQt : support::QtUserDialogs {
        std::deque<std::string> file;
        std::string Prossimo()
        {
            if (file.empty()) return {};
            std::string percorso = file.front();
            file.pop_front();
            return percorso;
        }
        std::string OpenFileName(const std::string&, const std::string&, const std::string&,
                                 const std::string& = "") override
        {
            return Prossimo();
        }
        std::string SaveFileName(const std::string&, const std::string&, const std::string&,
                                 const std::string&) override
        {
            return Prossimo();
        }
        std::string FolderName(const std::string&, const std::string&) override { return Prossimo(); }
    };

    DialoghiQt qt_;
    support::UserDialogs* precedenti_;
    std::deque<std::function<void(QMessageBox*)>> risposte_;
    QTimer timer_;
};

} // namespace testsupport
