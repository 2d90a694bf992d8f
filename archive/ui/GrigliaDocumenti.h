// What the archive manager and the document list share on screen: the year
// list (2005 to the current year + 1), the drawing of the paid column as a
// picture and of the tick column as a flat check box, the toggles of the
// three filters, the tabs of the three document kinds and the grid of the
// filtered index.
#pragma once

#include "platform/db/qt/TDataSetModel.h"

#include <QStyledItemDelegate>
#include <QToolButton>

#include <vector>

class QComboBox;
class QTabBar;
class QToolBar;

namespace components {
class TEventDBGrid;
}
namespace db {
class TDataSource;
}

namespace archive {

// Fills the combo with the years and selects the current one.
void RiempiAnni(QComboBox& anni);

// Draws the column of field "Pagato" as the paid or not-paid picture and the
// column of field "Selezione" as a check box; other cells as usual.
class TDisegnoDocumenti : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pittore, const QStyleOptionViewItem& opzioni, const QModelIndex& indice) const override;
};

// A tool button that stays down or up by itself.
QToolButton* CreaInterruttore(QWidget* padre, const char* nome, const char* testo, const char* immagine);

// The start of both tool bars: the year list "EditAnno" (no year chosen yet)
// and the toggles "BtnFiltraPeriodo", "BtnFiltraCliente", "BtnFiltraPagato".
struct TFiltriDocumenti {
    QComboBox* EditAnno;
    QToolButton* BtnFiltraPeriodo;
    QToolButton* BtnFiltraCliente;
    QToolButton* BtnFiltraPagato;
};
TFiltriDocumenti AggiungiFiltriDocumenti(QToolBar& barra, QWidget* padre);
// A spacer, then "BtnRipristinaOrdinamento" at the bar's right end.
QToolButton* AggiungiOrdinamentoStandard(QToolBar& barra, QWidget* padre);

// The filter toggles of a document list window to its handlers of the same
// names; "Ordinamento Standard" runs the period filter again.
template <typename Finestra>
void CollegaFiltriDocumenti(Finestra* finestra)
{
    QObject::connect(finestra->BtnFiltraPeriodo, &QToolButton::clicked, finestra, &Finestra::BtnFiltraPeriodoClick);
    QObject::connect(finestra->BtnFiltraCliente, &QToolButton::clicked, finestra, &Finestra::BtnFiltraClienteClick);
    QObject::connect(finestra->BtnFiltraPagato, &QToolButton::clicked, finestra, &Finestra::BtnFiltraPagatoClick);
    QObject::connect(finestra->BtnRipristinaOrdinamento, &QToolButton::clicked, finestra,
                     &Finestra::BtnFiltraPeriodoClick);
}

// The tabs "Fatture", "Preventivi", "DDT".
QTabBar* CreaSchedeDocumenti(QWidget* padre);

struct ColonnaDocumenti {
    db::TDataSetModel::Column Colonna;
    int Larghezza;
};
// The grid of a filtered index: these columns, the paid and tick columns drawn,
// whole rows selected in step with the current row, nothing edited in place,
// rows 22 pixels high, a context menu asked for by signal.
components::TEventDBGrid* CreaGrigliaDocumenti(QWidget* padre, const char* nome,
                                              const std::vector<ColonnaDocumenti>& colonne,
                                              db::TDataSource& sorgente);

} // namespace archive
