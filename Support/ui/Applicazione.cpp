// The application-wide error handler and the display that the error entry uses
// in a program with windows.
#include "Support/ui/Applicazione.h"

#include "Support/GestioneEccezioni.h"
#include "Support/ui/AiutoFinestre.h"
#include "Support/ui/FormExceptMessage.h"
#include "Support/ui/LarghezzaTitolo.h"
#include "components/FuocoAlProprietario.h"
#include "components/PosizioneDalServer.h"
#include "platform/db/DataSet.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QThread>

namespace support {

namespace {

// Levels 1 and below reach the user on the user-interface thread: another
// thread waits there until the box or the dialog was closed. Level 2 and above
// only write the log line, on the calling thread.
void MostraSulThreadInterfaccia(const DatiEccezione& dati, IExceptSender* sender)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (dati.livello >= 2 || !app || QThread::currentThread() == app->thread()) {
        MostraEccezionePerLivello(dati, sender);
        return;
    }
    QMetaObject::invokeMethod(
        app, [&dati, sender] { MostraEccezionePerLivello(dati, sender); }, Qt::BlockingQueuedConnection);
}

} // namespace

TApplicazione::TApplicazione(int& argc, char** argv) : QApplication(argc, argv)
{
    components::PosizioneDalServer();
    components::FuocoAlProprietario();
    AllargaMessaggiPerTitolo(*this);
}

bool TApplicazione::notify(QObject* destinatario, QEvent* evento)
{
    try {
        // F1 that no shortcut of the window took opens the window's help, once:
        // the key's repeats and its release go nowhere.
        if ((evento->type() == QEvent::KeyPress || evento->type() == QEvent::KeyRelease) &&
            destinatario->isWidgetType()) {
            const auto* tasto = static_cast<QKeyEvent*>(evento);
            if (tasto->key() == Qt::Key_F1 && tasto->modifiers() == Qt::NoModifier) {
                if (evento->type() == QEvent::KeyPress && !tasto->isAutoRepeat())
                    MostraHelp(static_cast<QWidget*>(destinatario));
                return true;
            }
        }
        return QApplication::notify(destinatario, evento);
    } catch (...) {
        GestisciEccezioneCorrente("", "AppEventsException", __LINE__, __FILE__, 0);
    }
    return false;
}

void InstallaGestioneEccezioni()
{
    ImpostaMostraRapportoErrore(MostraRapportoErrore);
    ImpostaMostraEccezione(MostraSulThreadInterfaccia);
    db::TDataSet::SetApplicationExceptionHandler([](std::exception_ptr errore) {
        try {
            std::rethrow_exception(errore);
        } catch (...) {
            GestisciEccezioneCorrente("", "HandleException", __LINE__, __FILE__, 0);
        }
    });
}

void RimuoviGestioneEccezioni()
{
    db::TDataSet::SetApplicationExceptionHandler(nullptr);
    ImpostaMostraEccezione(nullptr);
    ImpostaMostraRapportoErrore(nullptr);
}

} // namespace support
