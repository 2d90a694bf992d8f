// The scroll-event grid.
#include "components/TEventDBGrid.h"

#include "Support/GestioneEccezioni.h"
#include "platform/db/DataSet.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/db/qt/TDataSetSelection.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace components {

TEventDBGrid::TEventDBGrid(QWidget* parent) : QTableView(parent), modello_(new db::TDataSetModel(this))
{
    setModel(modello_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    new db::TDataSetSelection(modello_, selectionModel(), this);
    // actionTriggered comes before the bar's value changes, so before the view scrolls.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { emit OnScrollVert(this); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this] { emit OnScrollHorz(this); });
    // A row added is a reset of the model, a row changed a change of its data.
    connect(modello_, &QAbstractItemModel::modelReset, this, &TEventDBGrid::AllargaColonneInAttesa);
    connect(modello_, &QAbstractItemModel::dataChanged, this, &TEventDBGrid::AllargaColonneInAttesa);
}

void TEventDBGrid::AdattaColonne()
{
    resizeColumnsToContents();
    for (int c = 0; c < modello_->columnCount(); ++c)
        if (columnWidth(c) > LarghezzaMassimaColonna) setColumnWidth(c, LarghezzaMassimaColonna);
}

void TEventDBGrid::SetColonneSeguonoValori(bool seguono)
{
    seguonoValori_ = seguono;
}

void TEventDBGrid::AllargaColonneInAttesa()
{
    // Once after a burst of changes (an import posts row after row), when the
    // view has taken them in.
    if (!seguonoValori_ || allargamentoInAttesa_) return;
    allargamentoInAttesa_ = true;
    QMetaObject::invokeMethod(this, &TEventDBGrid::AllargaColonne, Qt::QueuedConnection);
}

void TEventDBGrid::AllargaColonne()
{
    allargamentoInAttesa_ = false;
    if (!isVisible()) return; // the window sizes its columns when it opens
    const QHeaderView* intestazione = horizontalHeader();
    for (int c = 0; c < modello_->columnCount(); ++c) {
        if (isColumnHidden(c) || intestazione->sectionResizeMode(c) != QHeaderView::Interactive) continue;
        const int bisogno =
            std::min(LarghezzaMassimaColonna, std::max(sizeHintForColumn(c), intestazione->sectionSizeHint(c)));
        if (columnWidth(c) < bisogno) setColumnWidth(c, bisogno);
    }
}

void TEventDBGrid::SetDataSource(db::TDataSource* source)
{
    modello_->SetDataSource(source);
}

db::TDataSource* TEventDBGrid::DataSource() const
{
    return modello_->DataSource();
}

db::TDataSet* TEventDBGrid::DataSet() const
{
    return modello_->DataSet();
}

void TEventDBGrid::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    db::TDataSet* ds = DataSet();
    if (delta != 0 && ds && ds->Active()) {
        // A refused move (a pending edit that does not post) must not leave the
        // event loop: it goes to the application-wide handler's level.
        try {
            if (delta > 0) ds->Prior();
            else ds->Next();
            emit OnScrollVert(this);
        } catch (...) {
            support::GestisciEccezioneCorrente("", "MouseWheel", __LINE__, __FILE__, 0);
        }
    }
    event->accept();
}

std::vector<ColonnaGriglia> ColonneGriglia(const TEventDBGrid& griglia)
{
    std::vector<ColonnaGriglia> colonne;
    const db::TDataSetModel* m = griglia.Modello();
    for (int c = 0; c < m->columnCount(); ++c)
        colonne.push_back({m->headerData(c, Qt::Horizontal).toString().toStdString(), m->FieldOfColumn(c)});
    return colonne;
}

} // namespace components
