// A Qt table model over a data set, reached through a data source: one column
// per visible field, one row per row the data set shows. Cells are read by
// position (TDataSet::DisplayTextAt), so painting a grid never moves the cursor.
// The model resets when the data set opens, closes, is replaced or changes its
// fields, and when its number of rows changed; otherwise a change of the rows
// repaints them. It tells which row is current (CurrentRowChanged) so that a
// TDataSetSelection can keep a view's selection in step.
#pragma once

#include "platform/db/DataSource.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace db {

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(QObject* parent = nullptr);
    ~TDataSetModel() override;

    // A grid's own columns, as a grid's column list sets them: the field shown,
    // its title (the field's display name when empty) and the alignments of the
    // title and of the values (the field's own when empty). Without a list every
    // visible field is a column, in field order.
    struct Column {
        std::string field;
        std::string title;
        Qt::Alignment titleAlignment = {};
        Qt::Alignment alignment = {};
    };
    void SetColumns(std::vector<Column> columns);

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    // The data set shown, or null.
    TDataSet* DataSet() const { return link_.DataSet(); }
    // The field a column shows; null outside the columns. Valid until the next reset.
    TField* FieldOfColumn(int column) const;
    // The data set's current row (0-based), -1 when it shows none.
    int CurrentRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The data set moved to another row (or the rows were reloaded).
    void CurrentRowChanged(int row);

private:
    class Link : public TDataLink {
    public:
        explicit Link(TDataSetModel& model) : model_(model) {}
    protected:
        void ActiveChanged() override { model_.Reload(); }
        void LayoutChanged() override { model_.Reload(); }
        void DataSetChanged() override { model_.RowsChanged(); }
        // A move changes no row: only the current row is news (no recount).
        void DataSetScrolled(int) override { emit model_.CurrentRowChanged(model_.CurrentRow()); }
        void EditingChanged() override { emit model_.CurrentRowChanged(model_.CurrentRow()); }
    private:
        TDataSetModel& model_;
    };

    void Reload();
    void RowsChanged();
    int CountRows() const;

    Link link_{*this};
    std::vector<Column> columnList_;
    std::vector<TFieldRef> columns_;
    std::vector<const Column*> columnOf_; // the list entry of each column, null without a list
    int rows_ = 0;
};

} // namespace db
