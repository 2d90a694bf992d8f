// The statistics: day-by-day sums of one amount of the stored documents of the
// current archive, over a year or one month of it, for all customers or one,
// and the scale the chart is drawn with. The tabs "Importo", "Contributi",
// "Iva" and "Sconto" choose the amount.
#pragma once

#include "platform/rtl/DateTime.h"

#include <string>
#include <vector>

namespace db {
class TDataSet;
}

namespace archive {

inline constexpr const char* SchedeStatistiche[] = {"Importo", "Contributi", "Iva", "Sconto"};
inline constexpr const char* MesiStatistiche[] = {"Tutti i mesi", "Gennaio", "Febbraio", "Marzo",   "Aprile",
                                                  "Maggio",       "Giugno",  "Luglio",   "Agosto",  "Settembre",
                                                  "Ottobre",      "Novembre", "Dicembre"};
inline constexpr int GiorniStatistiche = 367;

// The index field and the series name of a tab caption (exact); false for any
// other caption, which draws nothing.
struct SerieStatistica {
    std::string Campo, Nome;
};
bool SerieDaScheda(const std::string& scheda, SerieStatistica& serie);

struct FiltroStatistiche {
    int Anno = 0;
    int Mese = 0;                            // 0 the whole year, 1-12 a month
    std::string Cliente = "Tutti i clienti"; // that text in any case: every customer
};

// The row's customer, month and year match the filter.
bool CondizioniFiltraggio(const db::TDataSet& riga, const FiltroStatistiche& filtro);
// The days of the period: 366 or 365 for the whole year, else the month's.
int CalculateDays(const FiltroStatistiche& filtro);

// What the chart is given: its title, the X caption, series 1 with its name
// and one value per day of the period (position k + 1 holds Valori[k]), and
// the scale (first and last position, Y step, highest and lowest value).
struct GraficoStatistiche {
    std::string Titolo, DidascaliaX = "Giorni", NomeSerie;
    std::vector<double> Valori;
    int Primo = 1, Ultimo = 0;
    long long PassoY = 1, Massimo = 0, Minimo = 0;
};

// The chart of the rows of the index (TabellaFatture) for the field
// (matched without regard to case) and the series name.
GraficoStatistiche CreaGrafico(db::TDataSet& elenco, const FiltroStatistiche& filtro, const std::string& campo,
                               const std::string& nomeSerie);

} // namespace archive
