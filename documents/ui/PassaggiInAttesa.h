// Documents handed to the running program wait here until the program can
// show what their import shows: the main window's own event loop running,
// with no modal window, menu or other event loop of the program open above
// it. A document handed over while the user is in a registry, the ledger or
// any dialog is taken up once that window is closed, in the order they came;
// never inside another window's event handling. Each waits on disk, in the
// queue of hand-offs in the user's data (CodaPassaggi.h), from the moment it
// is added: a program stopped before storing it stores it at its next start,
// and one stopped while storing it asks there whether to store it again.
// When the program ends, what still waits is taken up first, or given back
// to the caller to report.
#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace documents {

class CodaPassaggi;
struct Passaggio;

class PassaggiInAttesa : public QObject {
public:
    // The import of one document text; it reports its own errors.
    PassaggiInAttesa(std::function<void(const std::string&)> importa, QObject* parent);
    ~PassaggiInAttesa() override;

    // The main window runs its event loop at the level of the caller's from
    // now on: the documents that an earlier run of the program left in the
    // queue, and the waiting ones, may be taken up.
    void Attiva();
    // A document text to take up as soon as the program can show it: in the
    // queue on disk when this returns; raises when it cannot be written
    // there. Shows nothing.
    void Aggiungi(const std::string& testo);
    // The program ends: every document waiting is taken up now, whatever
    // window is open.
    void PrendiPrimaDellaFine();
    // The program ends where no document can be stored (the data it holds in
    // memory was replaced): the texts of the documents waiting, which go.
    std::deque<std::string> Abbandona();

private:
    CodaPassaggi& Coda();
    bool ProgrammaLibero() const;
    void Prendi();
    // Takes up the next waiting document; false when none waits.
    bool PrendiUno();
    // Imports the hand-off from the copies of its files, then it goes.
    void Archivia(const Passaggio& passaggio);

    std::function<void(const std::string&)> importa_;
    std::unique_ptr<CodaPassaggi> coda_;
    // The hand-offs waiting in the queue, in the order they came.
    struct InAttesa {
        std::string nome, testo;
    };
    std::deque<InAttesa> attesa_;
    int livello_ = -1; // the main window's event-loop level; -1 before it runs
    bool inCorso_ = false;
    // Looks again now and then while a document waits: a window closed does
    // not tell when its event loop has ended.
    QTimer controllo_;
};

} // namespace documents
