// The list filters and the date-order check of the document lists.
#include "archive/FiltriElenco.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "memtable/TnuvMemTable.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace archive {

void FiltriElenco::PeriodoIntero(int anno)
{
    DataDa = rtl::EncodeDate(anno, 1, 1);
    DataA = rtl::EncodeDate(anno, 12, 31);
}

void FiltriElenco::AnnoIntero(int anno)
{
    PeriodoIntero(anno);
    FiltroCliente = TuttiIClienti;
    FiltroPagato = "*";
}

bool FiltriElenco::Passa(const db::TDataSet& riga) const
{
    const double giorno = std::floor(riga.FieldByName("Data")->AsDateTime());
    if (giorno < DataDa || giorno > DataA)
        return false;
    if (FiltroCliente != TuttiIClienti && FiltroCliente != riga.FieldByName("Denominazione")->AsString())
        return false;
    if (FiltroPagato == "*")
        return true;
    return FiltroPagato == (riga.FieldByName("Pagato")->AsBoolean() ? "T" : "F");
}

double ImportoComplessivoRiga(const db::TDataSet& riga)
{
    return riga.FieldByName("ImportoTotale")->AsFloat() + riga.FieldByName("RitenutaTotale")->AsFloat() +
           riga.FieldByName("RitenutaEnasarcoTotale")->AsFloat() + riga.FieldByName("IVATotale")->AsFloat() +
           riga.FieldByName("AliquotaTotale")->AsFloat();
}

EsitoFiltro FiltraElenco(db::TDataSet& indice, memtable::TnuvMemTable& elenco, const FiltriElenco& filtri, bool saltaErrori)
{
    EsitoFiltro esito;
    db::TDataSet::ControlsDisabledScope fermoIndice(indice);
    db::TDataSet::ControlsDisabledScope fermoElenco(elenco);
    const db::TBookmark posizione = indice.IsEmpty() ? db::TBookmark() : indice.GetBookmark();
    elenco.EmptyTable();

    // The fields both tables have, paired once by name: a row is copied value
    // by value, nulls included.
    std::vector<std::pair<db::TField*, db::TField*>> coppie;
    for (int i = 0; i < elenco.Fields().Count(); ++i) {
        db::TField* a = elenco.Fields()[i];
        if (a->FieldName() == "Selezione" || a->FieldName() == "ImportoComplessivo")
            continue;
        if (db::TFieldRef da = indice.FindField(a->FieldName()))
            coppie.emplace_back(&*da, a);
    }
    db::TFieldRef selezione = elenco.FieldByName("Selezione");
    db::TFieldRef complessivo = elenco.FieldByName("ImportoComplessivo");
    if (auto* numero = dynamic_cast<db::TNumericField*>(&*complessivo); numero && numero->DisplayFormat().empty())
        numero->SetDisplayFormat("0.00");

    // The previous date of each series; an empty suffix is a series of its own.
    std::map<std::string, double> precedente;
    for (indice.First(); !indice.Eof(); indice.Next()) {
        const std::string modificatore = indice.FieldByName("Modificatore")->AsString();
        const double data = indice.FieldByName("Data")->AsDateTime();
        const auto serie = precedente.find(modificatore);
        if (serie != precedente.end() && data < serie->second && !esito.FuoriOrdine) {
            esito.FuoriOrdine = true;
            esito.NumeroFuoriOrdine = indice.FieldByName("Fattura")->AsInteger();
            esito.ModificatoreFuoriOrdine = modificatore;
        }
        precedente[modificatore] = data;

        if (!filtri.Passa(indice))
            continue;
        try {
            const double importo = ImportoComplessivoRiga(indice);
            elenco.Append();
            for (const auto& [da, a] : coppie)
                a->SetValue(da->Value());
            selezione->SetAsBoolean(false);
            complessivo->SetAsFloat(importo);
            elenco.Post();
            ++esito.Numero;
            esito.Importo += importo;
        } catch (const std::exception&) {
            if (elenco.State() != db::dsBrowse)
                elenco.Cancel();
            if (!saltaErrori) {
                esito.Completo = false;
                break;
            }
        }
    }
    if (!posizione.IsEmpty() && indice.BookmarkValid(posizione))
        indice.GotoBookmark(posizione);
    elenco.First();
    return esito;
}

std::string TestoSequenzaNonCronologica(int numero, const std::string& modificatore)
{
    return "Esistono documenti che non rispettano la sequenza cronologica di emissione (" + std::to_string(numero) +
           (modificatore.empty() ? "" : "." + modificatore) + ")";
}

} // namespace archive
