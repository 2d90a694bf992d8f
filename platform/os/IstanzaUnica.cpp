// The single-instance lock and the local socket of later starts (see IstanzaUnica.h).
#include "platform/os/IstanzaUnica.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <atomic>

namespace os {
namespace {

// The longest message a later start may hand over: a command-line argument.
constexpr qint64 MassimoMessaggio = 64 * 1024;
// The answers to a message: taken, or refused.
constexpr char Preso[] = "OK\n";
constexpr char Rifiutato[] = "RIFIUTATO\n";
// The RifiutoMessaggi alive, on the thread of the event loop.
std::atomic<int> rifiuti{0};

QString CartellaLock()
{
    QString cartella = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (cartella.isEmpty())
        cartella = QDir::tempPath();
    QDir().mkpath(cartella);
    return cartella;
}

} // namespace

IstanzaUnica::IstanzaUnica(std::string nome, QObject* parent) : QObject(parent), nome_(std::move(nome)) {}

IstanzaUnica::~IstanzaUnica() = default;

bool IstanzaUnica::Acquisisci()
{
    lock_ = std::make_unique<QLockFile>(CartellaLock() + "/" + QString::fromStdString(nome_) + ".lock");
    lock_->setStaleLockTime(0); // held for the whole run, however long
    if (lock_->tryLock(0)) {
        codice_ = 0;
        return true;
    }
    codice_ = lock_->error() == QLockFile::LockFailedError ? 183 : 5;
    lock_.reset();
    return false;
}

bool IstanzaUnica::Ascolta(std::function<void(const std::string&)> gestore)
{
    delete server_;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString nome = QString::fromStdString(nome_);
    // A socket left by a copy that crashed would keep the name taken: the
    // lock is ours, so no living copy uses it.
    QLocalServer::removeServer(nome);
    if (!server_->listen(nome))
        return false;
    connect(server_, &QLocalServer::newConnection, this, [this, gestore]() {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, s, [this, s, gestore]() {
                if (s->bytesAvailable() > MassimoMessaggio) {
                    s->abort();
                    return;
                }
                if (!s->canReadLine())
                    return;
                QByteArray riga = s->readLine(MassimoMessaggio);
                if (riga.endsWith('\n'))
                    riga.chop(1);
                // One message a connection; the socket goes once the later
                // start has read the answer.
                disconnect(s, &QLocalSocket::readyRead, nullptr, nullptr);
                // Answered taken only once the handler has kept the message.
                bool rifiutato = RifiutoMessaggi::Attivo();
                if (!rifiutato) {
                    try {
                        gestore(riga.toStdString());
                    } catch (...) {
                        rifiutato = true;
                    }
                }
                // Sent now: the handler may have ended the event loop.
                s->write(rifiutato ? Rifiutato : Preso);
                s->flush();
                s->disconnectFromServer();
            });
        }
    });
    return true;
}

bool IstanzaUnica::Invia(const std::string& messaggio, int attesaMs, bool* rifiutato) const
{
    if (rifiutato)
        *rifiutato = false;
    if (messaggio.find('\n') != std::string::npos || qint64(messaggio.size()) >= MassimoMessaggio)
        return false;
    QLocalSocket s;
    s.connectToServer(QString::fromStdString(nome_));
    if (!s.waitForConnected(attesaMs))
        return false;
    s.write(QByteArray::fromStdString(messaggio) + '\n');
    if (!s.waitForBytesWritten(attesaMs))
        return false;
    // The running copy answers once it has taken the message.
    while (!s.canReadLine())
        if (!s.waitForReadyRead(attesaMs))
            return false;
    const QByteArray risposta = s.readLine();
    if (rifiutato)
        *rifiutato = risposta == Rifiutato;
    return risposta == Preso;
}

RifiutoMessaggi::RifiutoMessaggi()
{
    ++rifiuti;
}

RifiutoMessaggi::~RifiutoMessaggi()
{
    --rifiuti;
}

bool RifiutoMessaggi::Attivo()
{
    return rifiuti > 0;
}

} // namespace os
