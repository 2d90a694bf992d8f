// Computing the customer ledger from the invoices' yearly index.
#include "archive/MastrinoCliente.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/ElencoAnnuale.h"
#include "archive/Riepilogo.h"

#include "Support/Configurazioni.h"
#include "Support/FunzioniData.h"
#include "data/DataModule.h"
#include "data/ErroreLetturaTabella.h"
#include "data/StruttureTabelle.h"
#include "documents/ArrotondamentoImporti.h"
#include "memtable/TnuvRowWalk.h"
#include "memtable/formats/TnuvTableFileScan.h"
#include "platform/db/Field.h"
#include "platform/rtl/FileTick.h"
#include "platform/rtl/Paths.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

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

// An invoice of the customer dated in the range, as its ledger lines need it.
struct FatturaCliente {
    rtl::TDateTime data;
    int numero;
    long double totale; // the sum of the five totals, each at the totals' decimals
    bool pagato;
    rtl::TDateTime pagamento;
};

// The customer's invoices dated in the range, as the loaded index walks them.
std::vector<FatturaCliente> FattureDellElenco(memtable::TnuvMemTable& elenco, const std::string& cliente,
                                              rtl::TDateTime da, rtl::TDateTime a)
{
    const db::TDataSet::ControlsDisabledScope quiete(elenco);
    const db::TField &denominazione = *elenco.FieldByName("Denominazione"), &dataFattura = *elenco.FieldByName("Data"),
                     &numeroFattura = *elenco.FieldByName("Fattura"), &pagato = *elenco.FieldByName("Pagato"),
                     &dataPagamento = *elenco.FieldByName("DataPagamento");
    std::vector<FatturaCliente> fatture;
    std::string testo;
    for (memtable::TnuvRowWalk riga(elenco); riga.Next();) {
        if (denominazione.AsStringView(testo) != cliente)
            continue;
        const rtl::TDateTime data = dataFattura.AsDateTime();
        if (data < da || data > a)
            continue;
        const bool pagata = pagato.AsBoolean();
        fatture.push_back({data, numeroFattura.AsInteger(), TotaliRigaDocumento(elenco).totale, pagata,
                           pagata ? dataPagamento.AsDateTime() : 0});
    }
    return fatture;
}

// The fields the ledger reads of the index file; the amounts are the last.
constexpr std::array<const char*, 11> CampiLetti = {"Denominazione", "Data", "Fattura", "Pagato", "DataPagamento",
                                                    "ImportoTotale", "ScontoTotale", "AliquotaTotale", "IVATotale",
                                                    "RitenutaTotale", "RitenutaEnasarcoTotale"};

int CampoLetto(std::string_view nome)
{
    return int(std::find(CampiLetti.begin(), CampiLetti.end(), nome) - CampiLetti.begin());
}

// The customer's invoices of every date read from an index file, and the
// file's stamp taken before the read: while the file keeps that stamp,
// taken past the tick of its last change, they are the file's (any write
// since moves the stamp); otherwise the file is read again.
struct LettiDalFile {
    std::string percorso, cliente;
    rtl::FileStamp file;
    std::int64_t preso = 0;
    std::vector<FatturaCliente> fatture;
};

// The last customer read from a file, so that the same ledger asked again
// reads nothing.
LettiDalFile& UltimiLetti()
{
    static LettiDalFile letti;
    return letti;
}

// The same read from the index file as it lies, without loading it: the
// invoices in the order of the loaded index, sorted on Fattura, equal
// numbers in file order. A missing file is an empty index.
std::vector<FatturaCliente> FattureDelFile(const std::string& percorso, const std::string& cliente,
                                           rtl::TDateTime da, rtl::TDateTime a)
{
    std::vector<FatturaCliente> fatture;
    const std::int64_t preso = rtl::FileSystemNow(rtl::ExtractFilePath(percorso));
    const rtl::FileStamp file = rtl::StampOf(percorso);
    if (!file.exists)
        return fatture;
    LettiDalFile& letti = UltimiLetti();
    if (letti.percorso != percorso || letti.cliente != cliente || letti.file != file ||
        !rtl::StampSettled(letti.file, letti.preso)) {
        letti = {};
        // The index's other fields are asked for too: a file that lacks one
        // is refused as its whole load refuses it.
        std::vector<std::string> campi(CampiLetti.begin(), CampiLetti.end()), mancanti;
        for (const std::string& campo : data::CampiElencoDocumenti())
            if (CampoLetto(campo) == int(CampiLetti.size()))
                campi.push_back(campo);
        memtable::TnuvTableFileScan righe(percorso, campi, &mancanti);
        data::VerificaCampiElenco(
            [&](const std::string& campo) {
                return std::find(mancanti.begin(), mancanti.end(), campo) == mancanti.end();
            },
            percorso);
        const auto importo = [&](const char* campo) { return righe.Float(CampoLetto(campo)); };
        std::string testo;
        std::vector<FatturaCliente> tutte;
        while (righe.Next()) {
            if (righe.Text(0, testo) != cliente)
                continue;
            const bool pagata = righe.Boolean(3);
            tutte.push_back({righe.DateTime(1), righe.Integer(2), TotaliDaImporti(importo).totale, pagata,
                             pagata ? righe.DateTime(4) : 0});
        }
        std::stable_sort(tutte.begin(), tutte.end(),
                         [](const FatturaCliente& x, const FatturaCliente& y) { return x.numero < y.numero; });
        letti = {percorso, cliente, file, preso, std::move(tutte)};
    }
    for (const FatturaCliente& f : letti.fatture)
        if (f.data >= da && f.data <= a)
            fatture.push_back(f);
    return fatture;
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
    // Emptied first, so that the last ledger's lines are not sorted again.
    mastrino.EmptyTable();
    mastrino.SortOn("Data", mastrino.SortOptions());
    archivio.SelezionaArchivio("FATTURA");
    // The index as this program last read it, when no other program changed
    // it since: computing the ledger again reads nothing. An index not loaded
    // is not loaded for the ledger: its file is read for the customer's rows
    // alone.
    std::vector<FatturaCliente> fatture;
    if (PreparaOLeggiElencoAnnuale(archivio, support::AnnoData(da), [&](const std::string& percorso) {
            fatture = FattureDelFile(percorso, cliente, da, a);
        }))
        fatture = FattureDellElenco(dc.TabellaFatture, cliente, da, a);

    TotaliMastrino totali;
    const std::string valuta = ValutaFatture();
    const db::TDataSet::ControlsDisabledScope quieteMastrino(mastrino);
    RigheMastrino righe(mastrino);
    for (const FatturaCliente& f : fatture) {
        const double arrotondato = static_cast<double>(documents::ArrotondaTotale(f.totale));
        const std::string numero = std::to_string(f.numero);
        righe.Aggiungi(f.data, "Fattura n." + numero, arrotondato, 0, cliente, valuta);
        totali.Dare += f.totale;
        if (f.pagato) {
            righe.Aggiungi(f.pagamento, "Saldo fattura n." + numero, 0, arrotondato, cliente, valuta);
            totali.Avere += f.totale;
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
