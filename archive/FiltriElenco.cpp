// The list filters and the date-order check of the document lists.
#include "archive/FiltriElenco.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "memtable/TnuvBulkAppend.h"
#include "memtable/TnuvMemTable.h"
#include "memtable/TnuvRowWalk.h"

#include <cmath>
#include <map>
#include <string>
#include <string_view>

namespace archive {

void FiltriElenco::PeriodoIntero(int anno)
{
    // Both ends fall at midnight; Passa floors the row's date, so any time on 31 December passes.
    DataDa = rtl::EncodeDate(anno, 1, 1);
    DataA = rtl::EncodeDate(anno, 12, 31);
}

void FiltriElenco::AnnoIntero(int anno)
{
    PeriodoIntero(anno);
    // Clears the customer and paid filters along with setting the period.
    FiltroCliente = TuttiIClienti;
    FiltroPagato = "*";
}

// Field pointers are looked up once by name, so the walk reads values without a name search per
// row.
CampiRigaIndice::CampiRigaIndice(const db::TDataSet& indice)
    : Fattura(&*indice.FieldByName("Fattura")), Modificatore(&*indice.FieldByName("Modificatore")),
      Data(&*indice.FieldByName("Data")), Denominazione(&*indice.FieldByName("Denominazione")),
      Pagato(&*indice.FieldByName("Pagato")), ImportoTotale(&*indice.FieldByName("ImportoTotale")),
      RitenutaTotale(&*indice.FieldByName("RitenutaTotale")),
      RitenutaEnasarcoTotale(&*indice.FieldByName("RitenutaEnasarcoTotale")),
      IVATotale(&*indice.FieldByName("IVATotale")), AliquotaTotale(&*indice.FieldByName("AliquotaTotale"))
{
}

bool FiltriElenco::Passa(const CampiRigaIndice& riga, double data) const
{
    // Only the day counts: 45000.75 becomes 45000, so a document dated late on DataA still passes.
    const double giorno = std::floor(data);
    if (giorno < DataDa || giorno > DataA)
        return false;
    std::string testo;
    // Compared as views: their lengths first, with no count of the constants' letters.
    if (FiltroCliente != std::string_view(TuttiIClienti) && FiltroCliente != riga.Denominazione->AsStringView(testo))
        return false;
    if (FiltroPagato == std::string_view("*"))
        return true;
    // Any value other than "*", "T" or "F", such as "X", rejects every row.
    return FiltroPagato == (riga.Pagato->AsBoolean() ? "T" : "F");
}

double ImportoComplessivoRiga(const CampiRigaIndice& riga, const memtable::TnuvRowWalk& righe)
{
    // The five stored amounts are summed from the walk's current row, e.g. 100 + 0 + 0 + 22 + 4 =
    // 126.
    return righe.Float(*riga.ImportoTotale) + righe.Float(*riga.RitenutaTotale) +
           righe.Float(*riga.RitenutaEnasarcoTotale) + righe.Float(*riga.IVATotale) + righe.Float(*riga.AliquotaTotale);
}

EsitoFiltro FiltraElenco(db::TDataSet& indice, memtable::TnuvMemTable& elenco, const FiltriElenco& filtri, bool saltaErrori)
{
    EsitoFiltro esito;
    db::TDataSet::ControlsDisabledScope fermoIndice(indice);
    db::TDataSet::ControlsDisabledScope fermoElenco(elenco);
    // A bookmark is taken only when the index has rows; it is restored at the end if still valid.
    const db::TBookmark posizione = indice.IsEmpty() ? db::TBookmark() : indice.GetBookmark();
    // Emptied first, so a walk that stops early leaves only the rows copied before the failure.
    elenco.EmptyTable();

    // The fields both tables have, paired once by name: a row is copied value
    // by value, nulls included.
    memtable::TnuvBulkAppend righe(elenco);
    memtable::TnuvBulkAppend::FieldPairs coppie;
    for (int i = 0; i < elenco.Fields().Count(); ++i) {
        db::TField* a = elenco.Fields()[i];
        // These two fields are set per row below, so they are not paired. List fields with no
        // index field of the same name stay unpaired.
        if (a->FieldName() == "Selezione" || a->FieldName() == "ImportoComplessivo")
            continue;
        if (db::TFieldRef da = indice.FindField(a->FieldName()))
            coppie.emplace_back(&*da, a);
    }
    righe.PairFields(indice, coppie);
    db::TField* selezione = &*elenco.FieldByName("Selezione");
    db::TField* complessivo = &*elenco.FieldByName("ImportoComplessivo");
    // A default format is set only when the field has none.
    if (auto* numero = dynamic_cast<db::TNumericField*>(complessivo); numero && numero->DisplayFormat().empty())
        numero->SetDisplayFormat("0.00");

    if (!indice.IsEmpty()) {
        const CampiRigaIndice campi(indice);
        // The previous date of each series; an empty suffix is a series of its own.
        std::map<std::string, double, std::less<>> precedente;
        std::string testo;
        for (memtable::TnuvRowWalk riga(indice); riga.Next();) {
            const std::string_view modificatore = campi.Modificatore->AsStringView(testo);
            const double data = riga.DateTime(*campi.Data);
            // Each date is compared with the previous row of the same series, not with the series'
            // latest date. Dates 10, 12, 11, 13 flag only the third row, and only the first such
            // row in the whole walk is recorded. The check runs before filtering and uses the full
            // date, time included.
            auto serie = precedente.find(modificatore);
            if (serie == precedente.end())
                serie = precedente.emplace(std::string(modificatore), data).first;
            else if (data < serie->second && !esito.FuoriOrdine) {
                esito.FuoriOrdine = true;
                esito.NumeroFuoriOrdine = campi.Fattura->AsInteger();
                esito.ModificatoreFuoriOrdine = std::string(modificatore);
            }
            serie->second = data;

            if (!filtri.Passa(campi, data))
                continue;
            try {
                const double importo = ImportoComplessivoRiga(campi, riga);
                righe.NewRow();
                righe.CopyPaired();
                righe.SetBoolean(*selezione, false);
                righe.SetFloat(*complessivo, importo);
                righe.Append();
                ++esito.Numero;
                esito.Importo += importo;
            } catch (const std::exception&) {
                // The row is dropped and not counted. With saltaErrori the walk goes on to the
                // next row.
                righe.Discard();
                if (!saltaErrori) {
                    esito.Completo = false;
                    break;
                }
            }
        }
    }
    // Runs after a break as well.
    righe.Finish();
    if (!posizione.IsEmpty() && indice.BookmarkValid(posizione))
        indice.GotoBookmark(posizione);
    return esito;
}

std::string TestoSequenzaNonCronologica(int numero, const std::string& modificatore)
{
    // For example, (12, "A") ends in "(12.A)" and (12, "") ends in "(12)".
    return "Esistono documenti che non rispettano la sequenza cronologica di emissione (" + std::to_string(numero) +
           (modificatore.empty() ? "" : "." + modificatore) + ")";
}

} // namespace archive
