// The two tool windows of the user-defined fields beside a customer or
// article registry: TFormCampiAggiuntivi ("Campi Aggiuntivi"), a grid with one
// column per user field over every row of the table, and
// TFormCompilaCampiAggiuntivi ("Compila Campi Aggiuntivi"), one labelled,
// bound control per user field for the current row, built at run time. The
// user cannot close them: the owner hides them with its toggle and frees them.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/qt/TDataSetModel.h"

#include <QDialog>

#include <string>
#include <vector>

class QScrollArea;

namespace components {
class TEventDBGrid;
}
namespace db {
class TDataSet;
class TField;
} // namespace db
namespace rtl {
class TStringList;
}
namespace support {
class TFormPlacement;
}
namespace widgets {
class TPanel;
}

namespace masterdata {

// What both windows share: a tool window on top of its owner, its placement
// kept in the user's settings, F1 for help, and no closing by the user.
class TFinestraCampiAggiuntivi : public QDialog {
    Q_OBJECT
public:
    TFinestraCampiAggiuntivi(QWidget* parent, const QString& nome, const QString& titolo);
    ~TFinestraCampiAggiuntivi() override;

    support::TFormPlacement* FormPlacement;

protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override {}
};

class TFormCampiAggiuntivi : public TFinestraCampiAggiuntivi {
    Q_OBJECT
public:
    explicit TFormCampiAggiuntivi(QWidget* parent = nullptr);
    ~TFormCampiAggiuntivi() override;
    static TFormCampiAggiuntivi* Create(QWidget* parent = nullptr);

    // Adds a column for every user field not shown yet (columns are never
    // removed); the grid shows nothing while there is no such column.
    void SelezionaCampiAggiuntivi(db::TDataSet& dataSet, const rtl::TStringList& esclusi);
    static bool CercaColonna(const std::vector<db::TDataSetModel::Column>& colonne, const std::string& campo);
    // SelezionaCampiAggiuntivi, binds the data set and shows the window.
    void Visualizza(db::TDataSet& dataSet, const rtl::TStringList& esclusi);

    components::TEventDBGrid* GrigliaDb;
    db::TDataSource DataSource;

private:
    std::vector<db::TDataSetModel::Column> colonne_;
};

class TFormCompilaCampiAggiuntivi : public TFinestraCampiAggiuntivi {
    Q_OBJECT
public:
    explicit TFormCompilaCampiAggiuntivi(QWidget* parent = nullptr);
    static TFormCompilaCampiAggiuntivi* Create(QWidget* parent = nullptr);

    // Remembers the data set and adds the rows of fields that have none yet.
    void PreparaCampi(db::TDataSet& dataSet, const rtl::TStringList& esclusi);
    // PreparaCampi and shows the window.
    void VisualizzaCampi(db::TDataSet& dataSet, const rtl::TStringList& esclusi);
    // The controls from the current row of the data set.
    void AggiornaCampi();
    // The largest label width of the user fields + 136 pixels.
    int LarghezzaColonna(const db::TDataSet& dataSet, const rtl::TStringList& esclusi) const;
    void CostruisciControlli(db::TDataSet& dataSet, const rtl::TStringList& esclusi);
    void CreaRigaCampo(db::TField& campo, widgets::TPanel* colonna, int larghezzaColonna);

    db::TDataSet* DataSet = nullptr;
    QScrollArea* ScrollBox;
    widgets::TPanel* PannelloSinistro;
    widgets::TPanel* PannelloDestro;
};

extern TFormCampiAggiuntivi* FormCampiAggiuntivi;
extern TFormCompilaCampiAggiuntivi* FormCompilaCampiAggiuntivi;

void RilasciaFormCampiAggiuntivi();
void RilasciaFormCompilaCampiAggiuntivi();

// A registry's use of the two windows: made hidden when it is shown, shown and
// hidden by its toggle, the entry window refreshed at each row and written
// back into the row the registry stored, both freed when it closes.
void CreaFinestreCampiAggiuntivi(QWidget* registro);
// Showing them refills the entry window from the current row unless `ricarica` is false.
void MostraFinestreCampiAggiuntivi(bool mostra, db::TDataSet& tabella, const rtl::TStringList& esclusi,
                                   bool ricarica = true);
void AggiornaFinestreCampiAggiuntivi();
// Writes the entry window into the current row of the table, which is being
// edited or inserted, so that the row is stored with them by one save; a
// value that does not convert raises rtl::EConvertError with the reason also
// shown on etichetta.
void ScriviCampiAggiuntivi(db::TDataSet& tabella, QWidget* etichetta);
void RilasciaFinestreCampiAggiuntivi();

// A composition step's use: the windows made hidden with the entry controls
// already built on the table the step writes. They are children of the step,
// so the step's own field binding fills them from the chosen customer, article
// or line and writes them into the document, shown or not; the step shows and
// hides them without a refill (MostraFinestreCampiAggiuntivi, ricarica false),
// so values not yet stored stay.
void CreaFinestreCampiAggiuntivi(QWidget* passo, db::TDataSet& tabella, const rtl::TStringList& esclusi);

} // namespace masterdata
