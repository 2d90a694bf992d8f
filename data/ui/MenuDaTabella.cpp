// Menu items from the rows of a table.
#include "data/ui/MenuDaTabella.h"

#include "data/SupportDB.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QMenu>

namespace data {

void RiempiMenuDaTabella(QMenu& menu, db::TDataSet& dataSet, const std::string& campo, int tag,
                         const std::function<void(QAction*)>& click)
{
    // The list is copied first, so removing items does not disturb the walk. Only items the menu
    // owns (parented to it) are deleted; any other item is just taken off the menu.
    const QList<QAction*> voci = menu.actions();
    for (auto it = voci.rbegin(); it != voci.rend(); ++it) {
        menu.removeAction(*it);
        if ((*it)->parent() == &menu)
            delete *it;
    }
    PosizioneSalvata posizione(dataSet);
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        auto* voce = new QAction(QString::fromStdString(dataSet.FieldByName(campo)->AsString()), &menu);
        voce->setData(tag);
        if (click)
            QObject::connect(voce, &QAction::triggered, voce, [click, voce] { click(voce); });
        menu.addAction(voce);
    }
}

} // namespace data
