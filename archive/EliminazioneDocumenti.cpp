// Deleting a stored document, with or without moving the later documents of
// its series down by one number. The run is kept by the company's journal on
// disk: a failed rename or write, or a kill at any point, leaves every file as
// it was (the next opening of the archive undoes a killed run) unless the run
// was complete; the tables in memory are put back on a failure.
#include "archive/ArchivioDocumenti.h"

#include "archive/GiornaleSalvataggio.h"
#include "archive/NomiTipologia.h"
#include "archive/TransazioneFile.h"
#include "Support/FunzioniData.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "data/DataModule.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/RenameNoReplace.h"
#include "platform/rtl/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace archive {
namespace {

// A rename of a later document's file that cannot or could not be done: the
// user sees the keyed message of a failed renumbering.
class ErroreRinumerazione : public rtl::EWriteError {
public:
    using rtl::EWriteError::EWriteError;
};

// The tables whose rows follow a document by its number: mailing dates and
// bank receipts; passo names the step that writes each.
struct TabellaCollegata {
    memtable::TnuvMemTable data::TDC::*tabella;
    const char* nome;
    const char* passo;
};
constexpr TabellaCollegata TabelleCollegate[] = {
    {&data::TDC::TabellaAltroFatture, "AltroFatture", "date di invio"},
    {&data::TDC::TabellaRiba, "Riba", "ricevute bancarie"}};

// errore: what the user reads when the file cannot be moved. A file under the
// new name is never written over.
void Sposta(const std::string& da, const std::string& a, const char* errore)
{
    if (!rtl::RenameNoReplace(da, a))
        throw rtl::EWriteError(std::string(errore) + " \"" + da + "\": " + rtl::FileErrorText(da, errno));
}

} // namespace

std::string TArchivioDocumenti::FileTabellaCollegata(const char* nome) const
{
    return rtl::ResolvePathCase(dc_.PercorsoTabella(false, nome));
}

void TArchivioDocumenti::RicaricaTabelleCollegate(const std::vector<std::string>& file)
{
    if (file.empty())
        return;
    for (const TabellaCollegata& t : TabelleCollegate)
        if (std::find(file.begin(), file.end(), Relativo(FileTabellaCollegata(t.nome))) != file.end())
            dc_.RicaricaTabella(dc_.*t.tabella, "Data", t.nome);
}

bool TArchivioDocumenti::SpostaRigheCollegate(memtable::TnuvMemTable& tabella, int da, int a,
                                              const std::string& modificatore, int anno, bool elimina)
{
    const std::string codice = CodiceArchivioCorrente();
    bool cambiata = false;
    const db::TDataSet::ControlsDisabledScope quiete(tabella);
    tabella.First();
    while (!tabella.Eof()) {
        const bool stessa = tabella.FieldByName("Fattura")->AsInteger() == da &&
                            tabella.FieldByName("Modificatore")->AsString() == modificatore &&
                            tabella.FieldByName("Anno")->AsInteger() == anno &&
                            ArchivioDaParte(tabella.FieldByName("Tipologia")->AsString()) == codice;
        if (stessa && elimina) {
            tabella.Delete();
            cambiata = true;
            continue;
        }
        if (stessa) {
            tabella.Edit();
            tabella.FieldByName("Fattura")->SetAsInteger(a);
            tabella.Post();
            cambiata = true;
        }
        tabella.Next();
    }
    return cambiata;
}

std::vector<std::pair<std::string, std::string>>
TArchivioDocumenti::RinumeraSeguenti(int numero, const std::string& modificatore, int anno,
                                     const std::string& eliminato, bool& collegateCambiate)
{
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    // The rows to move, found first: changing Fattura may reorder the walk.
    std::vector<db::TBookmark> righe;
    {
        const db::TDataSet::ControlsDisabledScope quiete(elenco);
        for (elenco.First(); !elenco.Eof(); elenco.Next())
            if (elenco.FieldByName("Fattura")->AsInteger() >= numero &&
                elenco.FieldByName("Modificatore")->AsString() == modificatore)
                righe.push_back(elenco.GetBookmark());
    }
    std::vector<std::pair<int, db::TBookmark>> ordinate;
    for (const db::TBookmark& b : righe) {
        elenco.GotoBookmark(b);
        ordinate.emplace_back(elenco.FieldByName("Fattura")->AsInteger(), b);
    }
    std::stable_sort(ordinate.begin(), ordinate.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    // Renamed from the lowest number up, each file may take a name that the
    // deleted document or an earlier rename has left free, and no other.
    std::vector<std::pair<std::string, std::string>> rinomine;
    const auto liberato = [&](const std::string& file) {
        return file == eliminato || std::any_of(rinomine.begin(), rinomine.end(),
                                                [&](const auto& r) { return r.first == file; });
    };
    for (const auto& [fattura, b] : ordinate) {
        elenco.GotoBookmark(b);
        const std::string nome = elenco.FieldByName("Denominazione")->AsString();
        const rtl::TDateTime data = elenco.FieldByName("Data")->AsDateTime();
        std::string da, a;
        try {
            da = PercorsoDocumento(fattura, modificatore, nome, data);
            a = PercorsoDocumento(fattura - 1, modificatore, nome, data);
        } catch (const rtl::Exception& e) {
            throw ErroreRinumerazione(e.Message());
        }
        if (!rtl::StampOf(da).exists)
            throw ErroreRinumerazione("Il file \"" + da + "\" non esiste.");
        if (rtl::StampOf(a).exists && !liberato(a))
            throw ErroreRinumerazione("Il file \"" + a + "\" esiste già.");
        rinomine.emplace_back(da, a);
        elenco.Edit();
        elenco.FieldByName("Fattura")->SetAsInteger(fattura - 1);
        elenco.Post();
        collegateCambiate |= SpostaRigheCollegate(dc_.TabellaAltroFatture, fattura, fattura - 1, modificatore, anno,
                                                  false);
        collegateCambiate |= SpostaRigheCollegate(dc_.TabellaRiba, fattura, fattura - 1, modificatore, anno, false);
    }
    return rinomine;
}

bool TArchivioDocumenti::EliminaFattura(int numero, const std::string& modificatore, bool rinumera)
{
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    std::optional<BloccoDitta> blocco;
    try {
        blocco.emplace(CartellaDitta(), DittaCorrente(), AttesaDitta);
    } catch (const EDittaInUso& e) {
        support::MessaggioErrore(e.what());
        return false;
    }
    // What the user is told or shown at the end, once the company is
    // released: nobody waits for the lock while a message is open.
    std::function<void()> avviso;
    const auto rifiuta = [&](std::function<void()> testo) { avviso = std::move(testo); };
    bool eliminato = false;
    if (!TrovaDocumento(numero, modificatore)) {
        rifiuta([] { support::MessaggioErroreChiave("MsgErr.NoDocFind", "Impossibile trovare la fattura."); });
    } else {
        // The row the user chose, as this program listed it: another program
        // may have changed the index since.
        const RigaNota riga = copie_.RigaCorrente();
        const int anno = riga.anno;
        TransazioneFile transazione;
        try {
            // An operation stopped earlier is dealt with before this one's
            // journal, and the row is found again in the index as its file
            // holds it now.
            if (const std::string cambiata = copie_.CopiaCambiata({riga, std::nullopt}); !cambiata.empty()) {
                rifiuta([cambiata] { support::MessaggioErrore(cambiata + " Non è stato cambiato nulla."); });
            } else {
                // The rows of the linked tables move in their files as they
                // are now: what this program recorded is saved first, and
                // what another program recorded since is read, so that no
                // row stays behind under a number its document left.
                for (const TabellaCollegata& t : TabelleCollegate) {
                    if (!dc_.TabellaComeLetta(dc_.*t.tabella))
                        dc_.SalvaTabella(dc_.*t.tabella, "Data", t.nome, 1);
                    dc_.RicaricaTabella(dc_.*t.tabella, "Data", t.nome);
                }
                transazione.ProteggiTabella(elenco, dc_.SaveFormat);
                for (const TabellaCollegata& t : TabelleCollegate)
                    transazione.ProteggiTabella(dc_.*t.tabella, dc_.SaveFormat);
                // Keeping the rows walked the index: back to the document's row.
                TrovaDocumento(numero, modificatore);

                // The tables in memory first, and every file move they call for.
                const std::string ditta = CartellaDitta();
                GiornaleSalvataggio giornale;
                giornale.eliminazione = true;
                const std::string documento = documenti_.PercorsoRiga(elenco);
                const bool esiste = rtl::StampOf(documento).exists;
                if (esiste)
                    giornale.eliminato = Relativo(documento);
                elenco.Delete();
                bool collegateCambiate = false;
                // The deleted document's mailing date and receipts go with it: left
                // behind, they would pass to the next document that takes its number.
                for (const TabellaCollegata& t : TabelleCollegate)
                    collegateCambiate |= SpostaRigheCollegate(dc_.*t.tabella, numero, 0, modificatore, anno, true);
                std::vector<std::pair<std::string, std::string>> rinomine;
                if (rinumera)
                    rinomine = RinumeraSeguenti(numero, modificatore, anno, esiste ? documento : "", collegateCambiate);
                for (const auto& [da, a] : rinomine)
                    giornale.spostati.emplace_back(Relativo(da), Relativo(a));
                const std::string indice = elenco_.FileCaricato(anno);
                std::vector<std::string> tabelle{indice};
                if (collegateCambiate)
                    for (const TabellaCollegata& t : TabelleCollegate)
                        tabelle.push_back(FileTabellaCollegata(t.nome));
                for (const std::string& file : tabelle)
                    giornale.tabelle.push_back({Relativo(file), {}});

                // Then the disk, one journaled step after the other; a journal whose
                // writing failed leaves copies that the journal's recovery clears.
                transazione.AffidaAlGiornale(ditta);
                ScriviGiornale(ditta, giornale);
                Passo("inizio");
                if (esiste)
                    Sposta(documento, FileEliminato(ditta), "Impossibile eliminare il file");
                Passo("file documento");
                for (const auto& [da, a] : rinomine) {
                    Passo("rinumerazione");
                    try {
                        Sposta(da, a, "Impossibile rinominare il file");
                    } catch (const rtl::Exception& e) {
                        throw ErroreRinumerazione(e.Message());
                    }
                }
                // Every move is on disk before the tables make the delete complete.
                SincronizzaCartella(rtl::ExtractFilePath(documento));
                SincronizzaCartella(CartellaSalvataggio(ditta));
                Passo("elenco");
                elenco_.Scrivi(indice);
                if (collegateCambiate)
                    for (const TabellaCollegata& t : TabelleCollegate) {
                        Passo(t.passo);
                        dc_.SalvaTabella(dc_.*t.tabella, "Data", t.nome, 1);
                    }
                transazione.Conferma();
                documenti_.DimenticaNomi();
                eliminato = true;
                // The main window follows the deleted or renumbered document.
                avviso = [this, numero, modificatore, anno, rinumera] {
                    SeguiDocumentoInVista(numero, modificatore, anno, rinumera);
                };
            }
        } catch (const ErroreRinumerazione& e) {
            const std::string nonRipristinati = transazione.Annulla();
            documenti_.DimenticaNomi();
            elenco.SortOn("Fattura", elenco.SortOptions());
            rifiuta([e, nonRipristinati] {
                TransazioneFile::SegnalaNonRipristinati(nonRipristinati, "EliminaFattura", __LINE__);
                support::GestisciEccezione("", e, "EliminaFattura", __LINE__, "CaricaFattura", 2);
                support::MessaggioErroreChiave("MsgErr.NumberUpdate",
                                               "Errore nella ridefinizione dei numeri di fattura.");
            });
        } catch (const std::exception&) {
            const std::string nonRipristinati = transazione.Annulla();
            documenti_.DimenticaNomi();
            elenco.SortOn("Fattura", elenco.SortOptions());
            rifiuta([errore = std::current_exception(), nonRipristinati] {
                TransazioneFile::SegnalaNonRipristinati(nonRipristinati, "EliminaFattura", __LINE__);
                try {
                    std::rethrow_exception(errore);
                } catch (const std::exception& e) {
                    support::GestisciEccezione(std::string("Problema nell'eliminazione della fattura.\n") + e.what(), e,
                                               "EliminaFattura",
                                               __LINE__, "CaricaFattura", 1);
                }
            });
        }
    }
    blocco.reset();
    avviso();
    return eliminato;
}

} // namespace archive
