// TFormStatistiche, "Statistiche": one line chart of the day-by-day sums of an
// amount of the stored documents of the archive manager's current archive,
// for a year or one month of it and for all customers or one; the tabs
// "Importo", "Contributi", "Iva" and "Sconto" choose the amount.
#pragma once

#include "archive/Statistiche.h"

#include <QDialog>
#include <QPointer>

#include <string>

class QTabBar;
class QToolButton;

namespace components {
class TMinModal;
class TChartGraph;
} // namespace components
namespace widgets {
class TBitBtn;
class TComboBox;
class TGroupBox;
class TLabel;
} // namespace widgets
namespace support {
class TFormPlacement;
}
namespace archive {

class TArchivioDocumenti;

class TFormStatistiche : public QDialog {
    Q_OBJECT
public:
    explicit TFormStatistiche(TArchivioDocumenti& archivio, QWidget* parent = nullptr);
    ~TFormStatistiche() override;
    // Makes the window into FormStatistiche; a failure is reported and gives
    // null. The caller shows it modally; it frees itself when closed.
    static TFormStatistiche* Create(TArchivioDocumenti& archivio);

    widgets::TGroupBox *GrpPeriodo, *GrpCliente;
    widgets::TLabel *LblAnno, *LblMese, *LblCliente;
    widgets::TComboBox *EditAnno, *EditMese, *EditDenominazione;
    QTabBar* Tabs;
    QWidget* Grafico; // the TChartGraph control
    widgets::TBitBtn *BtnConferma, *BtnAnnulla;
    QToolButton* BtnFastHint;
    components::TMinModal* MinModal;

    components::TChartGraph& Chart();
    FiltroStatistiche Filtro() const;
    // Builds the chart of the current filters for an index field and a series.
    void CreaGrafico(const std::string& campo, const std::string& nomeSerie);
    // Rebuilds the chart of a tab.
    void CambiaFiltro(int scheda);

public slots:
    // Year, month or customer changed: reloads the year's index, rebuilds the chart.
    void FiltroCambiato();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    TArchivioDocumenti& archivio_;
    support::TFormPlacement* posizione_;
    bool pronto_ = false;
};

extern QPointer<TFormStatistiche> FormStatistiche;

} // namespace archive
