// Keeps a view's selection and a data set's current row in step, both ways: a
// row the user picks becomes the data set's current row (SetRecNo, which posts a
// pending edit as any move does), and a move of the data set selects its row in
// the view. A move the data set refuses is reported through the program's error
// entry and the view goes back to the data set's row.
#pragma once

#include <QObject>

class QItemSelectionModel;
class QModelIndex;

namespace db {

class TDataSetModel;

class TDataSetSelection : public QObject {
    Q_OBJECT
public:
    // The selection model must be one over the given model.
    TDataSetSelection(TDataSetModel* model, QItemSelectionModel* selection, QObject* parent = nullptr);

private slots:
    void ViewRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void DataSetRowChanged(int row);

private:
    TDataSetModel* model_;
    QItemSelectionModel* selection_;
    bool syncing_ = false;
};

} // namespace db
