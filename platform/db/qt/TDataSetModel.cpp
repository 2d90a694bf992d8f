// The table model over a data set: columns from the visible fields, cells read
// by position, resets on structure changes and current-row notices.
#include "platform/db/qt/TDataSetModel.h"

#include <exception>

namespace db {

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetModel::~TDataSetModel() = default;

// The reload rebuilds the columns and the row count for the new data set.
void TDataSetModel::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    Reload();
}

TField* TDataSetModel::FieldOfColumn(int column) const
{
    if (column < 0 || column >= static_cast<int>(columns_.size())) return nullptr;
    const TFieldRef& ref = columns_[static_cast<std::size_t>(column)];
    // A column whose field reference is no longer valid shows nothing.
    return ref.Valid() ? ref.Get() : nullptr;
}

int TDataSetModel::CurrentRow() const
{
    TDataSet* ds = DataSet();
    if (!link_.Active() || !ds || ds->IsEmpty()) return -1;
    try {
        // RecNo counts from 1, while view rows count from 0. A RecNo outside 1 .. rows_, such as 5
        // with 4 rows, gives -1.
        const int recNo = ds->RecNo();
        return recNo >= 1 && recNo <= rows_ ? recNo - 1 : -1;
    } catch (...) {
        // An error while reading the position is passed to HandleApplicationException, and no row
        // counts as current.
        TDataSet::HandleApplicationException(std::current_exception());
        return -1;
    }
}

int TDataSetModel::CountRows() const
{
    TDataSet* ds = DataSet();
    if (!link_.Active() || !ds) return 0;
    try {
        // A negative RecordCount counts as no rows.
        return std::max(0, ds->RecordCount());
    } catch (...) {
        TDataSet::HandleApplicationException(std::current_exception());
        return 0;
    }
}

void TDataSetModel::SetColumns(std::vector<Column> columns)
{
    columnList_ = std::move(columns);
    Reload();
}

void TDataSetModel::Reload()
{
    // Columns and rows change only between beginResetModel and endResetModel, so views drop every
    // index they held.
    beginResetModel();
    columns_.clear();
    columnOf_.clear();
    if (TDataSet* ds = DataSet(); ds && link_.Active()) {
        if (columnList_.empty()) {
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields()[i]->Visible()) columns_.emplace_back(ds->Fields()[i]);
            // columnOf_ is kept the same length as columns_, so data and headerData can index it
            // by column.
            columnOf_.assign(columns_.size(), nullptr);
        } else {
            for (const Column& c : columnList_)
                if (TFieldRef f = ds->FindField(c.field)) {
                    columns_.push_back(f);
                    columnOf_.push_back(&c);
                }
        }
    }
    rows_ = CountRows();
    endResetModel();
    // Sent after the reset, so a selection can follow the new rows.
    emit CurrentRowChanged(CurrentRow());
}

void TDataSetModel::RowsChanged()
{
    const int rows = CountRows();
    // A changed count needs a reset, while an unchanged one only repaints every cell.
    if (rows != rows_) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    } else if (rows_ > 0 && !columns_.empty()) {
        emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(columns_.size()) - 1));
    }
    emit CurrentRowChanged(CurrentRow());
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    // Rows at or beyond rows_, and columns without a field, give no data.
    TField* field = index.isValid() && index.row() < rows_ ? FieldOfColumn(index.column()) : nullptr;
    TDataSet* ds = DataSet();
    if (!field || !ds) return {};
    switch (role) {
    case Qt::DisplayRole:
        try {
            // DisplayTextAt takes the 1-based row and reads by position without moving the cursor.
            return QString::fromStdString(ds->DisplayTextAt(index.row() + 1, field));
        } catch (...) {
            // A cell that cannot be shown stays empty; the error goes to the program's entry.
            TDataSet::HandleApplicationException(std::current_exception());
            return {};
        }
    case Qt::TextAlignmentRole: {
        // A list entry's alignment overrides the field's. Vertical centring is added either way.
        if (const Column* c = columnOf_[static_cast<std::size_t>(index.column())]; c && c->alignment)
            return QVariant::fromValue(c->alignment | Qt::AlignVCenter);
        const Qt::Alignment h = field->Alignment() == taRightJustify ? Qt::AlignRight
                                : field->Alignment() == taCenter     ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default: return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < static_cast<int>(columnOf_.size())) {
        const Column* c = columnOf_[static_cast<std::size_t>(section)];
        if (role == Qt::DisplayRole) {
            if (c && !c->title.empty()) return QString::fromStdString(c->title);
            if (TField* field = FieldOfColumn(section)) return QString::fromStdString(field->DisplayName());
        }
        if (role == Qt::TextAlignmentRole && c && c->titleAlignment) return QVariant::fromValue(c->titleAlignment);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    // Cells are enabled and selectable, but never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace db
