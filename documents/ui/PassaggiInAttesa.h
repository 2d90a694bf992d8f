// Documents handed to the running program wait here until the program can
// show what their import shows: the main window's own event loop running,
// with no modal window, menu or other event loop of the program open above
// it. A document handed over while the user is in a registry, the ledger or
// any dialog is taken up once that window is closed, in the order they came;
// never inside another window's event handling. When the program ends, what
// still waits is taken up first, or given back to the caller to report.
#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>

namespace documents {

class PassaggiInAttesa : public QObject {
public:
    // The import of one document text; it reports its own errors.
    PassaggiInAttesa(std::function<void(const std::string&)> importa, QObject* parent);

    // The main window runs its event loop at the level of the caller's from
    // now on: the waiting documents may be taken up.
    void Attiva();
    // A document text to take up as soon as the program can show it.
    void Aggiungi(const std::string& testo);
    // The program ends: every document waiting is taken up now, whatever
    // window is open.
    void PrendiPrimaDellaFine();
    // The program ends where no document can be stored (the data it holds in
    // memory was replaced): the documents waiting, which go.
    std::deque<std::string> Abbandona();

private:
    bool ProgrammaLibero() const;
    void Prendi();

    std::function<void(const std::string&)> importa_;
    std::deque<std::string> attesa_;
    int livello_ = -1; // the main window's event-loop level; -1 before it runs
    bool inCorso_ = false;
    // Looks again now and then while a document waits: a window closed does
    // not tell when its event loop has ended.
    QTimer controllo_;
};

} // namespace documents
