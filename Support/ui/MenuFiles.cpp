/*
 * Rebuilds a menu from the files that match a wildcard path, replacing all its old items. The
 * folder creation and the file listing come from the support helpers. Each new action carries the
 * caller's tag and, when a handler is given, calls that handler with itself.
 */
#include "Support/ui/MenuFiles.h"

#include "Support/FileHelpers.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

#include <QMenu>
#include <memory>

namespace support {

void CaricaMenuFiles(QMenu& voce, const std::string& modello, int tag, const std::function<void(QAction&)>& gestore)
{
    const QList<QAction*> vecchie = voce.actions();
    for (auto it = vecchie.rbegin(); it != vecchie.rend(); ++it) {
        voce.removeAction(*it);
        // Only actions the menu owns are deleted; actions shared from elsewhere are just detached
        // from it.
        if ((*it)->parent() == &voce)
            delete *it;
    }

    const std::string cartella = rtl::ExtractFilePath(modello);
    if (!cartella.empty())
        CreaCartella(cartella); // a folder that cannot be made simply lists nothing

    const std::unique_ptr<rtl::TStringList> files(ElencoFiles(modello));
    for (int i = 0; i < files->Count(); ++i) {
        QAction* azione = voce.addAction(QString::fromStdString(NomeFileSenzaEstensione(files->Strings(i))));
        azione->setData(tag);
        // The action is also the connection's context object, so the connection ends when the
        // action is deleted.
        if (gestore)
            QObject::connect(azione, &QAction::triggered, azione, [azione, gestore] { gestore(*azione); });
    }
}

} // namespace support
