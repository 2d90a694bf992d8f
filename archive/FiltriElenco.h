// The filters of the two document lists (archive manager and document list):
// a period, a recipient and the paid state over the rows of a yearly index,
// the copy of the passing rows into a list table with their amount to pay,
// and the check that each series is numbered in date order.
#pragma once

#include "platform/rtl/DateTime.h"

#include <string>

namespace db {
class TDataSet;
class TField;
}
namespace memtable {
class TnuvMemTable;
class TnuvRowWalk;
}

namespace archive {

inline constexpr const char* TuttiIClienti = "Tutti i clienti";

// The fields of an index row that the filters, the amount to pay and the
// date-order check read, found once by name for a walk over the rows.
struct CampiRigaIndice {
    explicit CampiRigaIndice(const db::TDataSet& indice);
    db::TField *Fattura, *Modificatore, *Data, *Denominazione, *Pagato;
    db::TField *ImportoTotale, *RitenutaTotale, *RitenutaEnasarcoTotale, *IVATotale, *AliquotaTotale;
};

struct FiltriElenco {
    rtl::TDateTime DataDa = 0, DataA = 0;
    // A recipient's name, or "Tutti i clienti": no customer filter.
    std::string FiltroCliente = TuttiIClienti;
    // "T" paid only, "F" unpaid only, "*" no paid filter.
    std::string FiltroPagato = "*";

    // 1 January to 31 December of the year, every customer, paid or not.
    void AnnoIntero(int anno);
    void PeriodoIntero(int anno);
    // The period (inclusive), the name compared exactly, the paid state of
    // the current row, whose date is given as already read.
    bool Passa(const CampiRigaIndice& riga, double data) const;
};

// Taxable + withholdings + VAT + contributions of the walk's row, as stored.
double ImportoComplessivoRiga(const CampiRigaIndice& riga, const memtable::TnuvRowWalk& righe);

struct EsitoFiltro {
    int Numero = 0;        // rows copied
    double Importo = 0;    // their amounts to pay
    bool Completo = true;  // false when a copy failed and the walk stopped
    // The first row dated before the previous row of its series.
    bool FuoriOrdine = false;
    int NumeroFuoriOrdine = 0;
    std::string ModificatoreFuoriOrdine;
};

// Empties the list and copies the rows of the index that pass, by field name,
// each with Selezione false and its ImportoComplessivo (appended at once, see
// memtable::TnuvBulkAppend). A row that cannot be copied stops the walk, or is
// skipped with `saltaErrori`. The index keeps its position; the list ends on
// its first row.
EsitoFiltro FiltraElenco(db::TDataSet& indice, memtable::TnuvMemTable& elenco, const FiltriElenco& filtri,
                         bool saltaErrori);

// "Esistono documenti che non rispettano la sequenza cronologica di emissione
// (" + number + ("." + suffix) + ")".
std::string TestoSequenzaNonCronologica(int numero, const std::string& modificatore);

} // namespace archive
