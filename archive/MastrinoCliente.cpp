// Computing the customer ledger from the invoices' yearly index.
#include "archive/MastrinoCliente.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/ElencoAnnuale.h"
#include "archive/Riepilogo.h"

#include "Support/Configurazioni.h"
#include "Support/FunzioniData.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "memtable/TnuvRowWalk.h"
#include "platform/db/Field.h"
#include "platform/rtl/Paths.h"

namespace archive {

namespace {

// The ledger's fields, found once for all its lines.
struct RigheMastrino {
    memtable::TnuvMemTable& tabella;
    db::TField &data, &descrizione, &dare, &avere, &cliente, &valuta;

    explicit RigheMastrino(memtable::TnuvMemTable& t)
        : tabella(t), data(*t.FieldByName("Data")), descrizione(*t.FieldByName("Descrizione")),
          dare(*t.FieldByName("Dare")), avere(*t.FieldByName("Avere")), cliente(*t.FieldByName("Cliente")),
          valuta(*t.FieldByName("Valuta"))
    {
    }

    void Aggiungi(rtl::TDateTime giorno, const std::string& testo, double addebito, double accredito,
                  const std::string& nome, const std::string& moneta)
    {
        tabella.Append();
        data.SetAsDateTime(giorno);
        descrizione.SetAsString(testo);
        dare.SetAsFloat(addebito);
        avere.SetAsFloat(accredito);
        cliente.SetAsString(nome);
        valuta.SetAsString(moneta);
        tabella.Post();
    }
};

} // namespace

std::string VerificaIntervalloMastrino(rtl::TDateTime da, rtl::TDateTime a)
{
    return support::AnnoData(da) == support::AnnoData(a) ? std::string() : "E' possibile selezionare solo intervalli nello stesso anno.";
}

TotaliMastrino CalcolaMastrino(data::TDC& dc, TArchivioDocumenti& archivio, const std::string& cliente,
                               rtl::TDateTime da, rtl::TDateTime a)
{
    memtable::TnuvMemTable& mastrino = dc.TabellaMastrino;
    // Emptied first, so that the last ledger's lines are not sorted again.
    mastrino.EmptyTable();
    mastrino.SortOn("Data", mastrino.SortOptions());
    archivio.SelezionaArchivio("FATTURA");
    // The index as this program last read it, when no other program changed
    // it since: computing the ledger again reads nothing.
    PreparaElencoAnnuale(archivio, support::AnnoData(da));

    TotaliMastrino totali;
    const std::string valuta = ValutaFatture();
    memtable::TnuvMemTable& elenco = dc.TabellaFatture;
    const db::TDataSet::ControlsDisabledScope quiete(elenco);
    const db::TDataSet::ControlsDisabledScope quieteMastrino(mastrino);
    RigheMastrino righe(mastrino);
    const db::TField &denominazione = *elenco.FieldByName("Denominazione"), &dataFattura = *elenco.FieldByName("Data"),
                     &numeroFattura = *elenco.FieldByName("Fattura"), &pagato = *elenco.FieldByName("Pagato"),
                     &dataPagamento = *elenco.FieldByName("DataPagamento");
    std::string testo;
    for (memtable::TnuvRowWalk riga(elenco); riga.Next();) {
        if (denominazione.AsStringView(testo) != cliente)
            continue;
        const rtl::TDateTime data = dataFattura.AsDateTime();
        if (data < da || data > a)
            continue;
        // The sum of the five totals, each at the totals' decimals.
        const long double totale = TotaliRigaDocumento(elenco).totale;
        const double arrotondato = static_cast<double>(documents::ArrotondaTotale(totale));
        const std::string numero = std::to_string(numeroFattura.AsInteger());
        righe.Aggiungi(data, "Fattura n." + numero, arrotondato, 0, cliente, valuta);
        totali.Dare += totale;
        if (pagato.AsBoolean()) {
            righe.Aggiungi(dataPagamento.AsDateTime(), "Saldo fattura n." + numero, 0, arrotondato, cliente, valuta);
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
