// The two directions of the selection link, each guarded against the echo of
// the other.
#include "platform/db/qt/TDataSetSelection.h"

#include "platform/db/qt/TDataSetModel.h"

#include <QItemSelectionModel>

#include <exception>

namespace db {

TDataSetSelection::TDataSetSelection(TDataSetModel* model, QItemSelectionModel* selection, QObject* parent)
    : QObject(parent), model_(model), selection_(selection)
{
    connect(selection_, &QItemSelectionModel::currentRowChanged, this, &TDataSetSelection::ViewRowChanged);
    connect(model_, &TDataSetModel::CurrentRowChanged, this, &TDataSetSelection::DataSetRowChanged);
    DataSetRowChanged(model_->CurrentRow());
}

void TDataSetSelection::ViewRowChanged(const QModelIndex& current, const QModelIndex&)
{
    TDataSet* ds = model_->DataSet();
    if (syncing_ || !ds || !current.isValid()) return;
    const int row = current.row(); // the index may not outlive a reload of the model
    if (row == model_->CurrentRow()) return;
    syncing_ = true;
    try {
        // A pending edit is settled first, as any move does: the row numbers
        // then count stored rows only.
        ds->CheckBrowseMode();
        ds->SetRecNo(row + 1);
    } catch (...) {
        TDataSet::HandleApplicationException(std::current_exception());
    }
    syncing_ = false;
    // The data set may have stopped elsewhere (a refused post, a filtered row).
    DataSetRowChanged(model_->CurrentRow());
}

void TDataSetSelection::DataSetRowChanged(int row)
{
    if (syncing_ || row < 0 || row >= model_->rowCount() || model_->columnCount() == 0) return;
    const QModelIndex current = selection_->currentIndex();
    if (current.isValid() && current.row() == row && selection_->isRowSelected(row)) return;
    syncing_ = true;
    const int column = current.isValid() ? current.column() : 0;
    selection_->setCurrentIndex(model_->index(row, column),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

} // namespace db
