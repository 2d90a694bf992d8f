// TFormRisultatoImportazione, "Risultato Importazione": the rows the interface
// editor's try-out imported, in a grid; its buttons only close it.
#pragma once

#include "platform/db/DataSource.h"

#include <QDialog>
#include <QPointer>

namespace components {
class TEventDBGrid;
class TMinModal;
} // namespace components
namespace widgets {
class TBitBtn;
}

namespace printing::ui {

class TFormRisultatoImportazione : public QDialog {
    Q_OBJECT
public:
    explicit TFormRisultatoImportazione(QWidget* parent = nullptr);

    // Shows the rows of a data set modally; the modal result (1 or 2) is not used by callers.
    int Mostra(db::TDataSet& righe);

    db::TDataSource SourceImportazione;
    components::TEventDBGrid* DbGriglia;
    widgets::TBitBtn* BtnConferma;
    widgets::TBitBtn* BtnAnnulla;
    components::TMinModal* MinModal;

protected:
};

extern QPointer<TFormRisultatoImportazione> FormRisultatoImportazione;

} // namespace printing::ui
