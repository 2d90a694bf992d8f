// What the archive manager and the document list share on screen: the year
// list (2005 to the current year + 1), the drawing of the paid column as a
// picture and of the tick column as a flat check box, the toggles of the
// three filters, the tabs of the three document kinds, the grid of the
// filtered index, and the wiring and showing common to both windows.
#pragma once

#include "Support/GestioneEccezioni.h"
#include "archive/ui/FormAltroFattura.h"
#include "platform/db/qt/TDataSetModel.h"

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>

#include <functional>
#include <source_location>
#include <vector>

class QHBoxLayout;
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

// The top of both windows: the row with the tips button at its right, and the
// tool bar starting with the year list (no year chosen yet) and the three
// filter toggles; the window adds its own tools after them.
struct TBarraDocumenti {
    QHBoxLayout* RigaSuggerimenti;
    QToolButton* BtnFastHint;
    QToolBar* Barra;
    QComboBox* EditAnno;
    QToolButton* BtnFiltraPeriodo;
    QToolButton* BtnFiltraCliente;
    QToolButton* BtnFiltraPagato;
};
TBarraDocumenti CreaBarraDocumenti(QWidget* finestra);
// The same, the controls given to the window's members of the same names.
template <typename Finestra>
TBarraDocumenti CreaBarraDocumenti(Finestra* finestra)
{
    const TBarraDocumenti b = CreaBarraDocumenti(static_cast<QWidget*>(finestra));
    finestra->BtnFastHint = b.BtnFastHint;
    finestra->EditAnno = b.EditAnno;
    finestra->BtnFiltraPeriodo = b.BtnFiltraPeriodo;
    finestra->BtnFiltraCliente = b.BtnFiltraCliente;
    finestra->BtnFiltraPagato = b.BtnFiltraPagato;
    return b;
}
// A spacer, then "BtnRipristinaOrdinamento" at the bar's right end.
QToolButton* AggiungiOrdinamentoStandard(QToolBar& barra, QWidget* padre);

// The year list, the tabs and the filter toggles of a document list window to
// its handlers of the same names ("Ordinamento Standard" runs the period filter
// again). An error is reported at the line that called this.
template <typename Finestra>
void CollegaFiltriDocumenti(Finestra* finestra, std::source_location chiamata = std::source_location::current())
{
    QObject::connect(finestra->EditAnno, &QComboBox::activated, finestra, [finestra, chiamata] {
        support::EseguiGestore("EditAnnoChange", [finestra] { finestra->CambiaAnno(); }, support::AvvisoErrore::Rapporto,
                               chiamata);
    });
    QObject::connect(finestra->Tabs, &QTabBar::tabBarClicked, finestra, [finestra, chiamata](int scheda) {
        finestra->Tabs->setCurrentIndex(scheda);
        support::EseguiGestore("TabsChange", [finestra] { finestra->CambiaScheda(); }, support::AvvisoErrore::Rapporto,
                               chiamata);
    });
    QObject::connect(finestra->BtnFiltraPeriodo, &QToolButton::clicked, finestra, &Finestra::BtnFiltraPeriodoClick);
    QObject::connect(finestra->BtnFiltraCliente, &QToolButton::clicked, finestra, &Finestra::BtnFiltraClienteClick);
    QObject::connect(finestra->BtnFiltraPagato, &QToolButton::clicked, finestra, &Finestra::BtnFiltraPagatoClick);
    QObject::connect(finestra->BtnRipristinaOrdinamento, &QToolButton::clicked, finestra,
                     &Finestra::BtnFiltraPeriodoClick);
}

// What a document list window does each time it is shown: the year list is
// filled again while no year is chosen; then the documents of the chosen kind
// and year, the window's own step (poi) and the window of a document's other
// data, made once. The tab only names the kind: the year's change reads and
// lists it, once, and says once that a series breaks the date order. An error
// is reported as "FormShow" at the calling line.
template <typename Finestra>
void MostraDocumentiScelti(Finestra* finestra, TArchivioDocumenti& archivio, const std::function<void()>& poi = {},
                           std::source_location chiamata = std::source_location::current())
{
    if (finestra->EditAnno->currentIndex() < 0)
        RiempiAnni(*finestra->EditAnno);
    support::EseguiGestore(
        "FormShow",
        [&] {
            finestra->SelezionaScheda();
            finestra->CambiaAnno();
            if (poi)
                poi();
            if (!FormAltroFattura)
                TFormAltroFattura::Create(archivio);
        },
        support::AvvisoErrore::Rapporto, chiamata);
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
