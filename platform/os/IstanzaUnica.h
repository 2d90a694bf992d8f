// One running copy per executable name: a lock file "Ventoblu." + the
// executable's file name in the user's runtime folder stands for the named
// mutex, and a local socket of the same name, reachable by the same user only,
// stands for the registered window message through which a second start hands
// its argument to the copy already running. While the running copy may be
// ending (its exit question, a restore that closes it, its close), it answers
// a later start that it refuses the message (RifiutoMessaggi); otherwise only
// once the message is kept, so that what it answered taken is never lost.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLockFile;

namespace os {

class IstanzaUnica : public QObject {
    Q_OBJECT
public:
    // The name of the lock and of the socket ("Ventoblu.Pennaverde3").
    explicit IstanzaUnica(std::string nome, QObject* parent = nullptr);
    ~IstanzaUnica() override;

    // Takes the lock; false when another copy holds it or it cannot be made.
    bool Acquisisci();
    // The system's code of the last failure: 183 when another copy runs (the
    // code of an object that already exists), another number when the lock
    // could not be made; 0 after success.
    int CodiceErrore() const { return codice_; }

    // Listens for messages of later starts; each complete message (one line of
    // UTF-8 text, one a connection) goes to the handler, then is answered:
    // taken once the handler returned, refused when it raised. The handler
    // runs inside the socket's signal: it keeps the message (where a kill
    // cannot lose it) and leaves anything it shows to a later call, never
    // running an event loop. While a RifiutoMessaggi lives a message is
    // answered refused and goes nowhere.
    bool Ascolta(std::function<void(const std::string&)> gestore);
    // Sends a message to the running copy and waits at most the given time for
    // it to be taken; false when no copy listens, or when it refused the
    // message (then *rifiutato is set).
    bool Invia(const std::string& messaggio, int attesaMs = 3000, bool* rifiutato = nullptr) const;

    const std::string& Nome() const { return nome_; }

private:
    std::string nome_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    int codice_ = 0;
};

// While one lives, the messages of later starts that reach this process are
// refused: the program may end before it could act on them.
class RifiutoMessaggi {
public:
    RifiutoMessaggi();
    ~RifiutoMessaggi();
    RifiutoMessaggi(const RifiutoMessaggi&) = delete;
    RifiutoMessaggi& operator=(const RifiutoMessaggi&) = delete;

    static bool Attivo();
};

} // namespace os
