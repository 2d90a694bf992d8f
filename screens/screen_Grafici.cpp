// Pictures of the plot components with sample data: the 2-D plot with three
// series of different styles, the 3-D plot with a surface and a line, and the
// statistics chart of a month of daily amounts with its legend ("Grafici");
// the 3-D plot's mesh, points and box styles ("Grafici_3D").
#include "components/TGraficoWidget.h"
#include "screens/Schermata.h"

#include <QGridLayout>
#include <QWidget>

#include <cmath>
#include <vector>

using namespace components;

namespace {

void RiempiXY(TXYPlot& plot)
{
    plot.SetColor(rtl::clWhite);
    plot.SetPlotTitle("Incassi e spese");
    plot.SetXTitle("Mese");
    plot.SetYTitle("Migliaia di euro");
    std::vector<double> incassi, spese, saldo;
    for (int m = 0; m < 12; ++m) {
        incassi.push_back(12 + 6 * std::sin(m * 0.55));
        spese.push_back(9 + 2 * std::cos(m * 0.8));
        saldo.push_back(incassi.back() - spese.back());
    }
    plot.XYPlot(incassi.data(), 12, 1.0, 12.0, 1, 0x0000C0, TPlotStyle::xyLineFilledPoints);
    plot.XYPlot(spese.data(), 12, 1.0, 12.0, 2, 0xC00000, TPlotStyle::xyLineOpenPoints);
    plot.XYPlot(saldo.data(), 12, 1.0, 12.0, 3, 0x008000, TPlotStyle::xyLine);
}

void RiempiXYZ(TXYZPlot& plot)
{
    plot.SetColor(rtl::clWhite);
    constexpr int n = 15;
    std::vector<double> z;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = (j - 7) / 3.0, y = (i - 7) / 3.0;
            z.push_back(std::exp(-(x * x + y * y) / 2) * 3);
        }
    plot.XYZPlot(z.data(), n, n, -2.0, 2.0, -2.0, 2.0, 1, T3DPlotStyle::p3Surface, 0x404040, 0x40C0F0);
    std::vector<TXYZPoint> spirale;
    for (int k = 0; k <= 40; ++k)
        spirale.push_back({1.8 * std::cos(k * 0.3), 1.8 * std::sin(k * 0.3), k * 0.08});
    plot.XYZPlot(spirale.data(), static_cast<int>(spirale.size()), 2, T3DPlotStyle::p3LinesAndPoints, 0x0000C0,
                 0x0000C0);
}

void RiempiChart(TChartGraph& grafico)
{
    grafico.Clear();
    grafico.SetTitle("Tutti i clienti");
    grafico.SetXAxisCaption("Giorni");
    for (int giorno = 1; giorno <= 31; ++giorno) {
        const double importo = giorno % 7 == 0 || giorno % 7 == 6 ? 0 : 300 + 250 * std::sin(giorno * 0.7);
        grafico.AddPoint(1, giorno, std::round(importo));
        grafico.AddPoint(2, giorno, std::round(importo * 0.22));
    }
    grafico.SetSeriesName(1, "Importo");
    grafico.SetSeriesName(2, "Iva");
    grafico.SetScale(1, 31, 75, 550, 0);
}

// The same surface as a wire mesh in a box with filled back planes, and as
// points over the planes through the origin without perspective.
void RiempiVarianti(TXYZPlot& rete, TXYZPlot& punti)
{
    RiempiXYZ(rete);
    rete.SetPlotStyle(T3DPlotStyle::p3Mesh, 1);
    rete.RemovePlot(2);
    rete.SetAxisStyle(T3DAxisStyle::asBoxAndPlane);
    rete.SetAngles(0.6, 0, 0.35);
    RiempiXYZ(punti);
    punti.SetPlotStyle(T3DPlotStyle::p3Points, 1);
    punti.SetAxisStyle(T3DAxisStyle::asXYZPlane);
    punti.SetPerspectiveOn(false);
    punti.SetPointSize(2);
}

} // namespace

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    QWidget finestra;
    finestra.setWindowTitle("Grafici");
    auto* griglia = new QGridLayout(&finestra);
    auto* xy = new TXYPlotWidget;
    auto* xyz = new TXYZPlotWidget;
    auto* chart = new TChartGraphWidget;
    xy->setMinimumSize(420, 300);
    xyz->setMinimumSize(420, 300);
    chart->setMinimumSize(850, 300);
    RiempiXY(xy->Grafico());
    RiempiXYZ(xyz->Grafico());
    RiempiChart(chart->Grafico());
    griglia->addWidget(xy, 0, 0);
    griglia->addWidget(xyz, 0, 1);
    griglia->addWidget(chart, 1, 0, 1, 2);
    bool ok = schermate::Salva(finestra, "Grafici");

    QWidget varianti;
    varianti.setWindowTitle("Grafici 3D");
    auto* riga = new QGridLayout(&varianti);
    auto* rete = new TXYZPlotWidget;
    auto* punti = new TXYZPlotWidget;
    rete->setMinimumSize(420, 300);
    punti->setMinimumSize(420, 300);
    RiempiVarianti(rete->Grafico(), punti->Grafico());
    riga->addWidget(rete, 0, 0);
    riga->addWidget(punti, 0, 1);
    ok = schermate::Salva(varianti, "Grafici_3D") && ok;
    return ok ? 0 : 1;
}
