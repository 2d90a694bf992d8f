// Day-by-day sums and the chart scale of the statistics window.
#include "archive/Statistiche.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <cmath>

namespace archive {

namespace {

// Cut toward zero; amounts beyond any invoice's are held at a bound that the
// step arithmetic cannot overflow.
long long Intero(double x)
{
    // Values beyond ±1e15 are clamped before the cut, so the cast to long long cannot overflow.
    // For example, 2.5e16 gives 1000000000000000 and -3.7 gives -3.
    constexpr double limite = 1e15;
    return static_cast<long long>(std::trunc(std::clamp(x, -limite, limite)));
}

} // namespace

// The table is kept in the same order as SchedeStatistiche, so a tab's index picks its pair: "Iva"
// is at index 2 and gives {"IvaTotale", "Iva"}. On false, serie is left untouched.
bool SerieDaScheda(const std::string& scheda, SerieStatistica& serie)
{
    static const SerieStatistica tabella[] = {
        {"ImportoTotale", "Importo"}, {"AliquotaTotale", "Contributi"}, {"IvaTotale", "Iva"}, {"ScontoTotale", "Sconto"}};
    for (int i = 0; i < 4; ++i)
        if (scheda == SchedeStatistiche[i]) {
            serie = tabella[i];
            return true;
        }
    return false;
}

bool CondizioniFiltraggio(const db::TDataSet& riga, const FiltroStatistiche& filtro)
{
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(riga.FieldByName("Data")->AsDateTime(), anno, mese, giorno);
    // "Tutti i clienti" in any letter case matches every row; any other name must equal
    // Denominazione exactly, case included.
    const bool cliente = rtl::UpperCase(filtro.Cliente) == "TUTTI I CLIENTI" ||
                         riga.FieldByName("Denominazione")->AsString() == filtro.Cliente;
    return cliente && (filtro.Mese == 0 || mese == filtro.Mese) && anno == filtro.Anno;
}

int CalculateDays(const FiltroStatistiche& filtro)
{
    // Any month outside 1-12, not only 0, counts the whole year.
    if (filtro.Mese < 1 || filtro.Mese > 12)
        return rtl::IsLeapYear(filtro.Anno) ? 366 : 365;
    return rtl::DaysInAMonth(filtro.Anno, filtro.Mese);
}

GraficoStatistiche CreaGrafico(db::TDataSet& elenco, const FiltroStatistiche& filtro, const std::string& campo,
                               const std::string& nomeSerie)
{
    std::vector<double> giorni(GiorniStatistiche, 0.0);
    rtl::TDateTime inizio = 0;
    // When Mese is not 1-12 the period starts on 1 January. A year that cannot be encoded falls
    // back to 1900.
    const int mese = filtro.Mese >= 1 && filtro.Mese <= 12 ? filtro.Mese : 1;
    if (!rtl::TryEncodeDate(filtro.Anno, mese, 1, inizio))
        inizio = rtl::EncodeDate(1900, mese, 1);
    if (elenco.Active() && !elenco.IsEmpty()) {
        // The bookmark and the disabled controls return the user's cursor to its row, and bound
        // controls are not redrawn for each row of the scan.
        const db::TBookmark posizione = elenco.GetBookmark();
        const db::TDataSet::ControlsDisabledScope quiete(elenco);
        for (elenco.First(); !elenco.Eof(); elenco.Next()) {
            if (!CondizioniFiltraggio(elenco, filtro))
                continue;
            // Floor keeps a time of day inside its own day. With the period starting on 1 March, a
            // row dated 3 March 15:00 gives floor(2.625) = 2, adds to giorni[2] and is drawn at
            // position 3.
            const long indice = std::lround(std::floor(elenco.FieldByName("Data")->AsDateTime() - inizio));
            if (indice >= 0 && indice < GiorniStatistiche)
                giorni[static_cast<size_t>(indice)] += elenco.FieldByName(campo)->AsFloat();
        }
        elenco.GotoBookmark(posizione);
    }

    GraficoStatistiche g;
    g.Titolo = filtro.Cliente;
    g.NomeSerie = nomeSerie;
    g.Ultimo = CalculateDays(filtro);
    g.Valori.assign(giorni.begin(), giorni.begin() + g.Ultimo);
    // The scale counts the days left at 0 too, so 0 is always in its range.
    const double massimo = *std::max_element(giorni.begin(), giorni.end());
    const double minimo = *std::min_element(giorni.begin(), giorni.end());
    g.Massimo = massimo < 0 ? 0 : Intero(massimo);
    g.Minimo = minimo < 0 ? Intero(minimo) : 0;
    // Massimo 250 and Minimo -30 give a range of 280, a step of 28 and a PassoY of 42. A range of
    // 9 or less gives a step of 1, and PassoY is trunc(1.5) = 1.
    const long long passo = g.Massimo - g.Minimo > 9 ? (g.Massimo - g.Minimo) / 10 : 1;
    g.PassoY = static_cast<long long>(std::trunc(1.5L * passo));
    return g;
}

} // namespace archive
