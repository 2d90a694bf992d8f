// Selecting and ordering the documents of a summary; the layout makes the totals.
#include "archive/Riepilogo.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/ElencoAnnuale.h"
#include "archive/FiltriElenco.h"

#include "Support/Configurazioni.h"
#include "documents/FinestraPrincipale.h"
#include "data/Contesto.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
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

bool RigaNelRiepilogo(const db::TDataSet& riga, const ParametriRiepilogo& p)
{
    const bool cliente = p.Cliente.empty() || p.Cliente == TuttiIClienti ||
                         p.Cliente == riga.FieldByName("Denominazione")->AsString();
    const rtl::TDateTime data = riga.FieldByName("Data")->AsDateTime();
    return cliente && data >= p.Da && data <= p.A;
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
        CaricaElencoAnnuale(archivio, p.Anno);
        memtable::TnuvMemTable& elenco = dc.TabellaFatture;
        const db::TDataSet::ControlsDisabledScope quiete(elenco);
        // The views of the summary hear of its rows once, when all are in.
        const db::TDataSet::ControlsDisabledScope quieteReport(report);
        // The fields are paired by name once for all the rows.
        const data::CopiaPerNome copia(elenco, report);
        for (elenco.First(); !elenco.Eof(); elenco.Next())
            if (RigaNelRiepilogo(elenco, p)) {
                data::AppendRecordByFieldName(copia, report);
                ++righe;
            }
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
