// The exports of the backup library "libs/Serbolino.so" (services/InterfacciaSerbolino.h).
// With the interactive flag and a running widget application, the long work
// runs under a busy cursor and a failure is told in the library's own box.
#include "GestoreBackup.h"
#include "StatoBackup.h"

#include "services/InterfacciaSerbolino.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <cstring>

#define SERBOLINO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Boxes and cursors need a widget application: under a plain QCoreApplication, or with none,
// qobject_cast gives null and the work runs silently.
bool Interattivo(int flag)
{
    return flag != 0 && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

template <class Lavoro>
int Esegui(int flag, const char* titolo, Lavoro lavoro)
{
    const bool interattivo = Interattivo(flag);
    // The cursor is set and restored in pairs, around the work alone.
    if (interattivo) QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool riuscito = lavoro();
    if (interattivo) {
        QApplication::restoreOverrideCursor();
        // The text shown is whatever UltimoErrore holds once the work has failed.
        if (!riuscito)
            QMessageBox::critical(QApplication::activeWindow(), QString::fromUtf8(titolo),
                                  QString::fromStdString(serbolino::Stato().UltimoErrore));
    }
    // The caller sees 1 for success and 0 for failure.
    return riuscito ? 1 : 0;
}

std::string Testo(const char* t)
{
    return t ? t : "";
}

} // namespace

SERBOLINO_EXPORT int _InitBackup(const char* prodotto, const char* /*librerie*/, const char* documenti,
                                 const char* dati, const char* /*prodotto2*/, const char* estensione,
                                 const char* esclusioni)
{
    serbolino::Stato().Inizializza(Testo(prodotto), Testo(documenti), Testo(dati), Testo(estensione),
                                   Testo(esclusioni));
    return 1;
}

SERBOLINO_EXPORT void _DeinitBackup()
{
    // A default-built state replaces the old one, emptying the paths, masks and last error.
    serbolino::Stato() = serbolino::StatoBackup{};
}

SERBOLINO_EXPORT void _AddPath(const char* percorso)
{
    // Each call adds a path for Comprimi to pack; Inizializza empties the list.
    serbolino::Stato().Percorsi.push_back(Testo(percorso));
}

SERBOLINO_EXPORT void _ShowModal()
{
    // Without a widget application the window is not shown.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        serbolino::MostraGestoreBackup(QApplication::activeWindow());
}

SERBOLINO_EXPORT int _ComprimiBackup(const char* archivio, int flag)
{
    return Esegui(flag, "Backup non riuscito", [&] { return serbolino::Stato().Comprimi(Testo(archivio)); });
}

SERBOLINO_EXPORT int _EstraiBackup(const char* archivio, int flag)
{
    // The flag serves twice, for interactivity and as the restore switch: with 0 the archive is
    // only checked.
    return Esegui(flag, "Ripristino non riuscito",
                  [&] { return serbolino::Stato().Estrai(Testo(archivio), flag != 0); });
}

SERBOLINO_EXPORT void _GetBackupPath(char* buffer, int* lunghezza)
{
    if (!buffer) return;
    const std::string cartella = serbolino::Stato().UltimaCartella();
    // At most LunghezzaPercorsoBackup - 1 bytes are copied, leaving room for the terminator; a
    // longer folder is cut short.
    const std::size_t n = std::min<std::size_t>(cartella.size(), services::LunghezzaPercorsoBackup - 1);
    std::memcpy(buffer, cartella.data(), n);
    buffer[n] = '\0';
    if (lunghezza) *lunghezza = int(n);
}
