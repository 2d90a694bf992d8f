// TEventDBGrid: the program's data grid, a table view over a data set's table
// model. It reports vertical and horizontal scrolling (before the view
// scrolls), and a turn of the mouse wheel moves the data set one record back
// (away from the user) or forward, whatever the size of the turn.
#pragma once

#include <QTableView>

#include <string>
#include <vector>

namespace db {
class TDataSet;
class TDataSetModel;
class TDataSource;
class TField;
} // namespace db

namespace components {

class TEventDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TEventDBGrid(QWidget* parent = nullptr);

    void SetDataSource(db::TDataSource* source);
    db::TDataSource* DataSource() const;
    db::TDataSet* DataSet() const;
    db::TDataSetModel* Modello() const { return modello_; }

signals:
    void OnScrollVert(TEventDBGrid* sender);
    void OnScrollHorz(TEventDBGrid* sender);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    db::TDataSetModel* modello_;
};

// The grid's columns in order: each title caption and the field it shows.
struct ColonnaGriglia {
    std::string titolo;
    db::TField* campo = nullptr;
};
std::vector<ColonnaGriglia> ColonneGriglia(const TEventDBGrid& griglia);

} // namespace components
