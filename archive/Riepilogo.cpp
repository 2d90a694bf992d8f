// Selecting and ordering the documents of a summary; the layout makes the totals.
#include "archive/Riepilogo.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/ElencoAnnuale.h"
#include "archive/FiltriElenco.h"

#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "documents/FinestraPrincipale.h"
#include "data/Contesto.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "memtable/TnuvBulkAppend.h"
#include "memtable/TnuvMemTable.h"
#include "memtable/TnuvRowWalk.h"
#include "platform/db/Field.h"
#include "platform/rtl/Paths.h"

namespace archive {

std::string SceltaTipologia(int indice)
{
    switch (indice) {
    case 1: return "PREVENTIVI";
    case 2: return "DDT";
    default: return "FATTURE";
    }
}

std::string PercorsoRiepilogo(const std::string& ordine, const std::string& orientamento)
{
    return rtl::ResolvePathCase(support::SottocartellaCondivisa("Default") + "Riepilogo " + ordine + orientamento +
                                ".frf");
}

namespace {

// The index's rows that the summary keeps, copied by field name into the
// report table: each row as AppendRecordByFieldName copies it, all of them
// appended at once and sorted once (memtable::TnuvBulkAppend). A row that
// cannot be copied is reported as that copy reports it, and left out.
void CopiaRigheNelRiepilogo(memtable::TnuvMemTable& elenco, memtable::TnuvMemTable& report,
                            const ParametriRiepilogo& p)
{
    const bool ogniCliente = p.Cliente.empty() || p.Cliente == TuttiIClienti;
    const db::TField &denominazione = *elenco.FieldByName("Denominazione"), &data = *elenco.FieldByName("Data");
    // The fields are paired by name once for all the rows.
    const data::CopiaPerNome copia(elenco, report);
    memtable::TnuvBulkAppend nuove(report);
    std::string testo;
    for (memtable::TnuvRowWalk riga(elenco); riga.Next();) {
        if (!ogniCliente && denominazione.AsStringView(testo) != p.Cliente)
            continue;
        const rtl::TDateTime giorno = riga.DateTime(data);
        if (giorno < p.Da || giorno > p.A)
            continue;
        nuove.NewRow();
        try {
            copia.Copia();
            nuove.Append();
        } catch (const std::exception& e) {
            nuove.Discard();
            support::GestisciEccezione("", e, "CopyRecordByFieldName", __LINE__, __FILE__, 1);
        }
    }
    nuove.Finish();
}

} // namespace

int RiempiRiepilogo(data::TDC& dc, TArchivioDocumenti& archivio, const ParametriRiepilogo& p)
{
    const std::string ricordato = archivio.ArchivioCorrente();
    memtable::TnuvMemTable& report = dc.TabellaFattureReport;
    // Emptied first, so that the last summary's rows are not sorted again.
    report.EmptyTable();
    report.SortOn(p.Ordine == OrdineNumero ? "Fattura" : "Denominazione;Fattura", report.SortOptions());
    int righe = 0;
    const auto ripristina = [&] {
        archivio.SelezionaArchivio(ricordato);
        CaricaElencoAnnuale(archivio, p.Anno);
    };
    try {
        archivio.SelezionaArchivio(p.Archivio);
        // The index as this program last read it, when no other program
        // changed it since: a summary made again reads nothing.
        PreparaElencoAnnuale(archivio, p.Anno);
        memtable::TnuvMemTable& elenco = dc.TabellaFatture;
        const db::TDataSet::ControlsDisabledScope quiete(elenco);
        // The views of the summary hear of its rows once, when all are in.
        const db::TDataSet::ControlsDisabledScope quieteReport(report);
        CopiaRigheNelRiepilogo(elenco, report, p);
        righe = report.RecordCount();
    } catch (const EDittaInUso&) {
        // The company could not be opened: its index would not be read
        // again either, after another wait.
        report.EmptyTable();
        archivio.SelezionaArchivio(ricordato);
        throw;
    } catch (...) {
        report.EmptyTable();
        try {
            ripristina();
        } catch (...) {
            // The first failure is the one the user must read.
        }
        throw;
    }
    // The year's index of the archive the user had is read again only where
    // the summary read another one in its place.
    if (p.Archivio == ricordato)
        dc.TabellaFatture.First();
    else
        ripristina();
    report.First();
    return righe;
}

void ImpostaContestoRiepilogo(data::TContesto& contesto, const std::string& tipoDocumento,
                              const std::string& cliente, const std::string& anno, const std::string& valuta)
{
    contesto.ImpostaValore("TipoDocumento", tipoDocumento);
    contesto.ImpostaValore("Cliente", cliente);
    contesto.ImpostaValore("Anno", anno);
    contesto.ImpostaValore("Valuta", valuta);
}

std::string ValutaFatture() { return documents::ValutaImpostata(support::ConfigurazioneUtente()); }

} // namespace archive
