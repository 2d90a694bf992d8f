// Computing the customer ledger from the invoices' yearly index.
#include "archive/MastrinoCliente.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/ElencoAnnuale.h"
#include "archive/Riepilogo.h"

#include "Support/Configurazioni.h"
#include "Support/FunzioniData.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "platform/db/Field.h"
#include "platform/rtl/Paths.h"

namespace archive {

namespace {

void AggiungiRiga(memtable::TnuvMemTable& mastrino, rtl::TDateTime data, const std::string& descrizione,
                  double dare, double avere, const std::string& cliente, const std::string& valuta)
{
    mastrino.Append();
    mastrino.FieldByName("Data")->SetAsDateTime(data);
    mastrino.FieldByName("Descrizione")->SetAsString(descrizione);
    mastrino.FieldByName("Dare")->SetAsFloat(dare);
    mastrino.FieldByName("Avere")->SetAsFloat(avere);
    mastrino.FieldByName("Cliente")->SetAsString(cliente);
    mastrino.FieldByName("Valuta")->SetAsString(valuta);
    mastrino.Post();
}

} // namespace

std::string VerificaIntervalloMastrino(rtl::TDateTime da, rtl::TDateTime a)
{
    return support::AnnoData(da) == support::AnnoData(a) ? std::string() : "E' possibile selezionare solo intervalli nello stesso anno.";
}

TotaliMastrino CalcolaMastrino(data::TDC& dc, TArchivioDocumenti& archivio, const std::string& cliente,
                               rtl::TDateTime da, rtl::TDateTime a)
{
    memtable::TnuvMemTable& mastrino = dc.TabellaMastrino;
    mastrino.SortOn("Data", mastrino.SortOptions());
    mastrino.EmptyTable();
    archivio.SelezionaArchivio("FATTURA");
    CaricaElencoAnnuale(archivio, support::AnnoData(da));

    TotaliMastrino totali;
    const std::string valuta = ValutaFatture();
    memtable::TnuvMemTable& elenco = dc.TabellaFatture;
    const db::TDataSet::ControlsDisabledScope quiete(elenco);
    const db::TDataSet::ControlsDisabledScope quieteMastrino(mastrino);
    for (elenco.First(); !elenco.Eof(); elenco.Next()) {
        const std::string denominazione = elenco.FieldByName("Denominazione")->AsString();
        const rtl::TDateTime data = elenco.FieldByName("Data")->AsDateTime();
        if (denominazione != cliente || data < da || data > a)
            continue;
        // The sum of the five totals, each at the totals' decimals.
        const long double totale = TotaliRigaDocumento(elenco).totale;
        const double arrotondato = static_cast<double>(documents::ArrotondaTotale(totale));
        const std::string numero = std::to_string(elenco.FieldByName("Fattura")->AsInteger());
        AggiungiRiga(mastrino, data, "Fattura n." + numero, arrotondato, 0, denominazione, valuta);
        totali.Dare += totale;
        if (elenco.FieldByName("Pagato")->AsBoolean()) {
            AggiungiRiga(mastrino, elenco.FieldByName("DataPagamento")->AsDateTime(), "Saldo fattura n." + numero, 0,
                         arrotondato, denominazione, valuta);
            totali.Avere += totale;
        }
    }
    mastrino.First();
    return totali;
}

std::string PercorsoMastrino()
{
    return rtl::ResolvePathCase(support::SottocartellaCondivisa("Default") + "Mastrino Cliente.frf");
}

} // namespace archive
