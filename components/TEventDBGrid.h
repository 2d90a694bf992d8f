// TEventDBGrid: the program's data grid, a table view over a data set's table
// model. It reports vertical and horizontal scrolling (before the view
// scrolls), and a turn of the mouse wheel moves the data set one record back
// (away from the user) or forward, whatever the size of the turn. Its columns
// can be sized to what they show, and can follow the values added or changed
// later, so that a new row reads whole without opening the window again.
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

    // Each column as wide as its title and the values shown, at most
    // LarghezzaMassimaColonna, so that a long text leaves room for the others.
    void AdattaColonne();
    // Whether columns widen to the values shown after rows are added or
    // changed (up to LarghezzaMassimaColonna); a column already wide enough,
    // one the user widened, and a stretched or fixed one keep their width.
    void SetColonneSeguonoValori(bool seguono);
    static constexpr int LarghezzaMassimaColonna = 300;

signals:
    void OnScrollVert(TEventDBGrid* sender);
    void OnScrollHorz(TEventDBGrid* sender);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void AllargaColonneInAttesa();
    void AllargaColonne();

    db::TDataSetModel* modello_;
    bool seguonoValori_ = false;
    bool allargamentoInAttesa_ = false;
};

// The grid's columns in order: each title caption and the field it shows.
struct ColonnaGriglia {
    std::string titolo;
    db::TField* campo = nullptr;
};
std::vector<ColonnaGriglia> ColonneGriglia(const TEventDBGrid& griglia);

} // namespace components
