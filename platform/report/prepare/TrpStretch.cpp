// Rows that grow, objects pushed down under them, shapes that follow.
#include "platform/report/prepare/TrpStretch.h"

#include <algorithm>
#include <numeric>

namespace report {

namespace {

// Layouts are drawn on a pixel grid; edges closer than this meet.
constexpr double kTolleranza = 0.5;

struct Riquadro {
    double sinistra, destra, alto, basso;
};

// Normalises negative sizes, so a box always has left <= right and top <= bottom. For example,
// Left 10 with Width -4 gives 6..10.
Riquadro RiquadroDi(const TrpView& v)
{
    return {std::min(v.Left, v.Left + v.Width), std::max(v.Left, v.Left + v.Width), std::min(v.Top, v.Top + v.Height),
            std::max(v.Top, v.Top + v.Height)};
}

bool SiSovrappongonoInLarghezza(const Riquadro& a, const Riquadro& b)
{
    // Edges that only touch, or overlap by less than half a pixel, do not count as overlapping.
    return a.sinistra < b.destra - kTolleranza && b.sinistra < a.destra - kTolleranza;
}

bool Racchiude(const Riquadro& esterno, const Riquadro& interno)
{
    return esterno.sinistra <= interno.sinistra + kTolleranza && interno.destra <= esterno.destra + kTolleranza &&
           esterno.alto <= interno.alto + kTolleranza && interno.basso <= esterno.basso + kTolleranza;
}

// An object pushes down what starts lower and overlaps it across, unless that
// lies inside it; the boxes of a row's texts may reach a little into the next
// row and still push it.
bool StaSopra(const Riquadro& sopra, const Riquadro& sotto)
{
    return sopra.alto < sotto.alto - kTolleranza && SiSovrappongonoInLarghezza(sopra, sotto) &&
           !Racchiude(sopra, sotto);
}

} // namespace

TrpBandPlacement PlaceBandViews(const TrpBand& band, const std::vector<double>& needed)
{
    const std::vector<TrpView>& viste = band.Views;
    const std::size_t n = viste.size();
    TrpBandPlacement esito;
    esito.Height = band.Height;
    esito.Views.resize(n);
    bool cresce = false;
    for (std::size_t i = 0; i < n; ++i) {
        esito.Views[i] = {viste[i].Top, viste[i].Height};
        // A negative need means the view does not stretch. If no view needs more than it has, the
        // layout is returned unchanged.
        cresce = cresce || (needed[i] >= 0 && needed[i] > viste[i].Height);
    }
    if (!cresce)
        return esito;

    std::vector<Riquadro> riquadri(n);
    for (std::size_t i = 0; i < n; ++i)
        riquadri[i] = RiquadroDi(viste[i]);
    std::vector<std::size_t> ordine(n);
    std::iota(ordine.begin(), ordine.end(), 0);
    // Placing in order of top edge means every view that can push a view is already placed when
    // that view is reached. The stable sort keeps views with equal tops in band order.
    std::stable_sort(ordine.begin(), ordine.end(),
                     [&](std::size_t a, std::size_t b) { return riquadri[a].alto < riquadri[b].alto; });

    const auto siEstende = [&](std::size_t i) { return needed[i] >= 0; };
    const auto forma = [&](std::size_t i) { return viste[i].Kind == TrpViewKind::Shape; };
    // How far each placed object's bottom edge went down.
    std::vector<double> spostamento(n, 0);
    std::vector<bool> posato(n, false);
    // A shape's bottom edge follows the objects it is drawn around.
    const auto bordoInferiore = [&](std::size_t p) {
        // A shape's bottom moves by its own shift or by the largest shift of any placed non-shape
        // inside it, whichever is greater.
        double d = spostamento[p];
        if (forma(p))
            for (std::size_t q = 0; q < n; ++q)
                if (posato[q] && !forma(q) && Racchiude(riquadri[p], riquadri[q]))
                    d = std::max(d, spostamento[q]);
        return d;
    };

    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t primo = ordine[k];
        if (posato[primo])
            continue;
        std::vector<std::size_t> riga{primo};
        // Only a stretching view starts a row. It gathers the unplaced stretching views whose top
        // lies within half a pixel of its own, and a non-stretching view is placed alone.
        if (siEstende(primo))
            for (std::size_t j = k + 1; j < n && riquadri[ordine[j]].alto <= riquadri[primo].alto + kTolleranza; ++j)
                if (!posato[ordine[j]] && siEstende(ordine[j]))
                    riga.push_back(ordine[j]);

        double discesa = 0;
        double fondoRiga = 0;
        for (const std::size_t m : riga) {
            // The whole row moves down by the largest bottom shift of any placed object above any
            // one of its cells.
            for (std::size_t p = 0; p < n; ++p)
                if (posato[p] && StaSopra(riquadri[p], riquadri[m]))
                    discesa = std::max(discesa, bordoInferiore(p));
            // This is the lowest bottom any cell needs, taken from the original tops. For example,
            // a cell at 10 that needs 30 gives 40.
            fondoRiga = std::max(fondoRiga, riquadri[m].alto + std::max(riquadri[m].basso - riquadri[m].alto,
                                                                         siEstende(m) ? needed[m] : 0.0));
        }
        for (const std::size_t m : riga) {
            esito.Views[m].Top = viste[m].Top + discesa;
            if (siEstende(m))
                esito.Views[m].Height = std::max(viste[m].Height, fondoRiga - viste[m].Top);
            // The bottom edge moved by the move plus the growth. For example, a move of 5 with
            // growth from 12 to 30 gives 23.
            spostamento[m] = discesa + esito.Views[m].Height - viste[m].Height;
            posato[m] = true;
        }
    }

    double fondoPrima = 0, fondoDopo = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (forma(i)) {
            const double d = bordoInferiore(i);
            // A shape's top may already have moved with its row, so its height gains only what its
            // bottom moved beyond that.
            esito.Views[i].Height = viste[i].Height + d - (esito.Views[i].Top - viste[i].Top);
            spostamento[i] = d;
        }
        fondoPrima = std::max(fondoPrima, riquadri[i].basso);
        fondoDopo = std::max(fondoDopo, riquadri[i].basso + spostamento[i]);
    }
    // The band grows by how far the lowest bottom moved past the former lowest bottom, and never
    // shrinks. A lowest edge at 50 that reaches 68 adds 18.
    esito.Height = band.Height + std::max(0.0, fondoDopo - fondoPrima);
    return esito;
}

} // namespace report
