// The transactional save of a document: choosing its number and the rows and
// files it replaces under the lock, then the journaled write of the file and
// the index.
#include "archive/RegistrazioneDocumento.h"

#include "Support/FileHelpers.h"
#include "Support/FunzioniData.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "archive/ElencoCaricato.h"
#include "archive/FileDocumenti.h"
#include "archive/GiornaleSalvataggio.h"
#include "archive/ImprontaElenco.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "documents/DocumentoFile.h"
#include "memtable/formats/TnuvTableFileReload.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/RenameNoReplace.h"
#include "platform/rtl/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace archive {

namespace {

// Another program took the name of the document being stored, before
// anything else moved.
class ENomePreso : public rtl::EWriteError {
public:
    using rtl::EWriteError::EWriteError;
};

void NumeroInTestata(memtable::TnuvMemTable& testata, int numero)
{
    testata.First();
    testata.Edit();
    testata.FieldByName("Numero")->SetAsInteger(numero);
    testata.Post();
}

} // namespace

void RegistrazioneDocumento::ConfermaSovrascrittura(int numero, const std::string& modificatore)
{
    sovrascrittura_.reset();
    if (numero >= 0 && elenco_.Trova(numero, modificatore))
        sovrascrittura_ = copie_.RigaCorrente();
}

void RegistrazioneDocumento::Registra(int vecchioNumero, const std::string& vecchioModificatore,
                                      const documents::TAggregazioneImporti& totali, bool protetta)
{
    const std::optional<RigaNota> confermata = std::exchange(sovrascrittura_, std::nullopt);
    // A restored company admitted for this save is for this save only.
    struct FineAmmissione {
        std::string& cartella;
        ~FineAmmissione() { cartella.clear(); }
    } fineAmmissione{c_.ripristinoAmmesso};
    memtable::TnuvMemTable& testata = c_.dc.TabellaClienteInFattura;
    const int numeroScelto = testata.FieldByName("Numero")->AsInteger();
    int numero = numeroScelto;
    const rtl::TDateTime data = testata.FieldByName("Data")->IsNull() ? 0 : testata.FieldByName("Data")->AsDateTime();
    // Day 0 is no date: the document would be filed in a year 1899 index.
    if (!(data >= 1))
        throw rtl::Exception("Il documento non ha una data valida: non è stato salvato.");
    const int anno = support::AnnoData(data);
    std::function<void()> avviso;
    try {
        avviso = RegistraSottoBlocco(vecchioNumero, vecchioModificatore, numero, totali, protetta, confermata);
    } catch (...) {
        if (numero != numeroScelto)
            NumeroInTestata(testata, numeroScelto);
        // The index as its file holds it again; should that read fail too, the
        // table stays empty and the caller hears of the first failure.
        elenco_.Dimentica();
        try {
            elenco_.Carica(anno);
        } catch (const std::exception&) {
        }
        throw;
    }
    copie_.FineModifica();
    if (avviso)
        avviso();
}

std::string RegistrazioneDocumento::PercorsoNuovo(int numero) const
{
    const db::TDataSet& testata = c_.dc.TabellaClienteInFattura;
    return c_.dc.PercorsoDocumento(c_.CodiceArchivio(), numero, testata.FieldByName("Modificatore")->AsString(),
                                   testata.FieldByName("Denominazione")->AsString(),
                                   testata.FieldByName("Data")->AsDateTime());
}

void RegistrazioneDocumento::Tentativo::Sostituisci(const std::string& file)
{
    // Only a regular file is replaced: anything else at its name (a FIFO, a
    // device, a link) is refused, naming it, and stays where it is.
    if (rtl::RegularFileExists(file) && std::find(sostituiti.begin(), sostituiti.end(), file) == sostituiti.end())
        sostituiti.push_back(file);
}

VoceSommario RegistrazioneDocumento::VoceCorrente() const
{
    const db::TDataSet& elenco = c_.dc.TabellaFatture;
    return {elenco.FieldByName("Fattura")->AsInteger(), elenco.FieldByName("Modificatore")->AsString(),
            elenco.FieldByName("Data")->AsDateTime()};
}

void RegistrazioneDocumento::TogliRigaModificata(const CopiaLetta& modificata, Tentativo& t)
{
    memtable::TnuvMemTable& elenco = c_.dc.TabellaFatture;
    // The edited document as the edit found it, or nothing is stored:
    // stored over another row, the edit would replace another document.
    int numeroAttuale = -1;
    const std::string cambiata = copie_.CopiaCambiata(modificata, &numeroAttuale);
    if (!cambiata.empty())
        throw documents::EDocumentoCambiato(cambiata, elenco_.NumeroDopoUltimo(), numeroAttuale);
    t.Sostituisci(documenti_.PercorsoRiga(elenco));
    t.cambiate.push_back(memtable::CurrentRow(elenco));
    t.tolte.push_back(VoceCorrente());
    elenco.Delete();
}

std::string RegistrazioneDocumento::ScegliNumero(int& numero, bool nuovaChiave, bool modificata,
                                                 const std::optional<RigaNota>& confermata, Tentativo& t)
{
    const db::TDataSet& elenco = c_.dc.TabellaFatture;
    const std::string modificatore = c_.dc.TabellaClienteInFattura.FieldByName("Modificatore")->AsString();
    // Another document under the new key (another program may have
    // stored it since the number was chosen) is replaced only when the
    // user agreed to replace that very row; otherwise this one takes the
    // next free number.
    if (nuovaChiave && elenco_.Trova(numero, modificatore) && !(confermata && copie_.RigaCorrente() == *confermata)) {
        t.avviso = "Il numero " + std::to_string(numero) + modificatore + " è del documento intestato a \"" +
                   elenco.FieldByName("Denominazione")->AsString() +
                   "\", salvato nel frattempo da un altro programma, che resta com'è";
        numero = elenco_.NumeroDopoUltimo();
    }
    // A document already stored under the new key loses its file: its name
    // may differ from the new one.
    if (elenco_.Trova(numero, modificatore))
        t.Sostituisci(documenti_.PercorsoRiga(elenco));
    // A file under the new name that no replaced row names is none of the
    // archive's to write over: a new document takes a number whose name is
    // free (the numbers after the highest have no row); an edited one
    // keeps its number, or its number would stay empty, and nothing is
    // stored.
    const auto nomePreso = [&](const std::string& file) {
        return rtl::StampOf(file).exists &&
               std::find(t.sostituiti.begin(), t.sostituiti.end(), file) == t.sostituiti.end();
    };
    std::string percorso = PercorsoNuovo(numero);
    while (nomePreso(percorso)) {
        const std::string preso = "Il file \"" + rtl::ExtractFileName(percorso) +
                                  "\" c'era già, senza essere un documento dell'elenco, e resta com'è";
        if (modificata && !nuovaChiave)
            throw rtl::EWriteError(preso + ": la modifica non è stata salvata, perché il documento " +
                                   std::to_string(numero) + modificatore +
                                   " non può cambiare numero. Spostare o rinominare quel file e salvare "
                                   "di "
                                   "nuovo.");
        if (t.avviso.empty())
            t.avviso = preso;
        numero = std::max(numero + 1, elenco_.NumeroDopoUltimo());
        percorso = PercorsoNuovo(numero);
    }
    return percorso;
}

std::function<void()> RegistrazioneDocumento::RegistraSottoBlocco(int vecchioNumero,
                                                                  const std::string& vecchioModificatore, int& numero,
                                                                  const documents::TAggregazioneImporti& totali,
                                                                  bool protetta,
                                                                  const std::optional<RigaNota>& confermata)
{
    memtable::TnuvMemTable& testata = c_.dc.TabellaClienteInFattura;
    const std::string modificatore = testata.FieldByName("Modificatore")->AsString();
    const int anno = support::AnnoData(testata.FieldByName("Data")->AsDateTime());
    // The company's files are looked up under its hold, relative to the
    // folder it keeps open; the hold for writing below counts the change.
    const BloccoDitta lettura = c_.Blocca(UsoDitta::Lettura);
    // The name is checked before anything is touched. The new file is made
    // as spelled; the files it replaces are found through their index rows,
    // whatever their case, so the save never waits for the folder's listing.
    PercorsoNuovo(numero);
    const std::optional<CopiaLetta> modificata =
        vecchioNumero >= 0 ? std::optional(copie_.CopiaInModifica(vecchioNumero, vecchioModificatore, anno))
                           : std::nullopt;
    // A new document, when the index's summary holds, may go at the end of
    // an index not read, and the summary follows the row added.
    const std::string indice = c_.PercorsoElenco(anno);
    const BloccoDitta blocco = c_.Blocca();
    if (!modificata)
        elenco_.Recupera();
    // Only an index not loaded takes the row at its end: the summary (whose
    // check may read every byte of the index) is not asked for one loaded,
    // whose preparation below reads what changed in its file.
    std::optional<SommarioElenco> sommario =
        modificata || elenco_.DellAnno(anno) ? std::nullopt : SommarioValido(indice);
    memtable::TnuvMemTable& elenco = c_.dc.TabellaFatture;
    bool inCodaPossibile = sommario.has_value();
    // Once more when another program takes the document's name while it is
    // being stored.
    for (int prova = 1;;) {
        // A number past the highest whose name no file holds goes at the end
        // of the index, which TabellaFatture does not hold then: it holds the
        // new row alone, and the index is never taken for loaded.
        const bool inCoda = std::exchange(inCodaPossibile, false) && numero > sommario->ultimo &&
                            !rtl::StampOf(PercorsoNuovo(numero)).exists;
        if (inCoda) {
            elenco_.Dimentica();
            elenco.EmptyTable();
        } else {
            // A stored document keeps its year (the composition refuses
            // another), so the replaced row lies in the index of the header's
            // year, whichever index was loaded last. A new document's save
            // finished or undone a stopped one above, under the hold it keeps.
            elenco_.Prepara(anno, !modificata);
        }
        Tentativo t;
        if (modificata)
            TogliRigaModificata(*modificata, t);
        const bool nuovaChiave = vecchioNumero != numero || vecchioModificatore != modificatore;
        const std::string nuovo = ScegliNumero(numero, nuovaChiave, modificata.has_value(), confermata, t);
        if (numero != testata.FieldByName("Numero")->AsInteger())
            NumeroInTestata(testata, numero);
        // The row stored over, when one holds the key.
        if (elenco_.Trova(numero, modificatore))
            t.tolte.push_back(VoceCorrente());
        documents::IstanzaCalcolaImporti().AggiornaElencoDocumenti(totali, protetta);
        t.cambiate.push_back(memtable::CurrentRow(elenco));
        t.messe.push_back(VoceCorrente());
        const rtl::TDateTime dataRiga = elenco.FieldByName("Data")->AsDateTime();
        std::optional<memtable::TnuvTableFileChange> inCodaAlFile;
        if (inCoda) {
            inCodaAlFile = ModificaInCoda(indice, sommario->fine, t.cambiate);
            if (!inCodaAlFile) {
                // The index is read whole and stored as a save from it does.
                elenco_.Dimentica();
                continue;
            }
        }
        std::string avvisoDisco;
        try {
            avvisoDisco = inCoda ? ScriviConModificaElenco(nuovo, t.sostituiti, inCodaAlFile, indice)
                                 : ScriviNellElenco(indice, nuovo, t.sostituiti, t.cambiate, t.tolte, t.messe);
        } catch (const ENomePreso&) {
            if (prova++ == 3)
                throw;
            // Nothing was stored: the index is read again as its file holds it.
            elenco_.Dimentica();
            continue;
        }
        // A row added past the highest at the end of the index the summary
        // held for: the summary follows it. (Every other write keeps it
        // through the index loaded.)
        if (inCoda) {
            elenco_.Dimentica();
            if (avvisoDisco.empty()) {
                c_.Passo("sommario");
                sommario->impronta = ImprontaDopoModifica(sommario->impronta, sommario->fine + 1, *inCodaAlFile);
                sommario->fine = inCodaAlFile->NewSize() - 1;
                sommario->Aggiungi(numero, modificatore, dataRiga);
                RegistraSommario(indice, *sommario);
            }
        }
        // The in-document tables hold the document as it was stored.
        if (elenco_.Trova(numero, modificatore))
            copie_.Mostrata(CopiaLetta{copie_.RigaCorrente(), CopieLette::Impronta(nuovo)});
        std::string avviso = t.avviso;
        if (!avviso.empty())
            avviso += ": questo documento è stato salvato con il numero " + std::to_string(numero) + modificatore + ".";
        return [avviso, avvisoDisco] {
            if (!avviso.empty())
                support::MessaggioInformazione(avviso);
            if (!avvisoDisco.empty())
                support::MessaggioAvviso(avvisoDisco);
        };
    }
}

std::string RegistrazioneDocumento::ScriviDocumento(const std::string& nuovoFile,
                                                    const std::vector<std::string>& sostituiti,
                                                    const std::vector<memtable::TnuvRowRef>& cambiate, int anno,
                                                    const std::vector<VoceSommario>& tolte,
                                                    const std::vector<VoceSommario>& messe)
{
    return ScriviNellElenco(c_.PercorsoElenco(anno), nuovoFile, sostituiti, cambiate, tolte, messe);
}

std::string RegistrazioneDocumento::ScriviNellElenco(const std::string& indice, const std::string& nuovoFile,
                                                     const std::vector<std::string>& sostituiti,
                                                     const std::vector<memtable::TnuvRowRef>& cambiate,
                                                     const std::vector<VoceSommario>& tolte,
                                                     const std::vector<VoceSommario>& messe)
{
    const rtl::FileStamp elencoPrima = rtl::StampOf(indice);
    // The index file as the service read or wrote it last changes in place:
    // the row the save replaced, when its bytes keep their length, or moved
    // to the end, or the rows from the first one the save touched; a change
    // writing out many rows, or an index whose rows' places are not known, is
    // written whole.
    std::optional<memtable::TnuvTableFileChange> modifica;
    const memtable::TnuvRowPlaces& posti = elenco_.Stato().posti;
    if (elencoPrima.exists && elencoPrima.size == std::uint64_t(posti.end + 1))
        // The index is read back sorted on the number: the order of its rows
        // in the file does not count.
        modifica = memtable::TableFileChange(c_.dc.TabellaFatture, c_.dc.SaveFormat, indice, posti, cambiate,
                                             c_.massimaModifica, true);
    return ScriviConModificaElenco(nuovoFile, sostituiti, std::move(modifica), indice, tolte, messe);
}

std::optional<memtable::TnuvTableFileChange>
RegistrazioneDocumento::ModificaInCoda(const std::string& indice, std::int64_t fine,
                                       const std::vector<memtable::TnuvRowRef>& cambiate)
{
    memtable::TnuvRowPlaces posti;
    posti.SetEnd(fine);
    posti.head = memtable::TableFileHead(c_.dc.TabellaFatture, c_.dc.SaveFormat);
    try {
        if (memtable::ReadFileBytes(indice, 0, std::int64_t(posti.head.size())) != posti.head)
            return std::nullopt;
        return memtable::TableFileChange(c_.dc.TabellaFatture, c_.dc.SaveFormat, indice, posti, cambiate,
                                         c_.massimaModifica, true);
    } catch (const rtl::EReadError&) {
        return std::nullopt;
    }
}

std::string RegistrazioneDocumento::ScriviConModificaElenco(const std::string& nuovoFile,
                                                            const std::vector<std::string>& sostituiti,
                                                            std::optional<memtable::TnuvTableFileChange> modifica,
                                                            const std::string& indice,
                                                            const std::vector<VoceSommario>& tolte,
                                                            const std::vector<VoceSommario>& messe)
{
    std::string avviso;
    const std::string ditta = c_.CartellaDitta();
    const std::string cartella = rtl::ExtractFilePath(nuovoFile);
    GiornaleSalvataggio giornale{c_.Relativo(indice), {}, c_.Relativo(nuovoFile), {}, -1, {}, {}};
    for (const std::string& file : sostituiti)
        giornale.sostituiti.push_back(c_.Relativo(file));
    if (modifica) {
        giornale.da = modifica->offset;
        giornale.prima = modifica->before;
        giornale.dopo = modifica->bytes;
        giornale.sovrascrive = modifica->overwriting;
        giornale.spostataDa = modifica->moved.offset;
        giornale.spostataPrima = modifica->moved.before;
        giornale.spostataDopo = modifica->moved.bytes;
    }
    try {
        ScriviGiornale(ditta, giornale);
        c_.Passo("giornale");
        documents::ScriviDocumentoFile(FileNuovo(ditta), c_.dc.TabellaArticoliInFattura, c_.dc.TabellaClienteInFattura,
                                       c_.dc.SaveFormat);
        // The journal's bytes, written meanwhile, are on disk before
        // anything stored moves.
        SincronizzaGiornale(ditta);
        c_.Passo("file documento");
        // The new document takes its name without ever writing over a file:
        // a name no replaced file holds is taken first, while nothing else
        // moved, so that a name another program took meanwhile leaves the
        // archive as it was and the save can take another.
        const bool nomeLibero = std::find(sostituiti.begin(), sostituiti.end(), nuovoFile) == sostituiti.end();
        const auto mettiAlSuoNome = [&](bool primo) {
            if (!rtl::RenameNoReplace(FileNuovo(ditta), nuovoFile)) {
                const int codice = errno;
                const std::string motivo =
                    "Impossibile scrivere il file \"" + nuovoFile + "\": " +
                    (codice == EEXIST ? "un altro programma ha messo un file con questo nome mentre il documento "
                                        "veniva salvato."
                                      : rtl::FileErrorText(nuovoFile, codice));
                if (primo && codice == EEXIST)
                    throw ENomePreso(motivo);
                throw rtl::EWriteError(motivo);
            }
            documenti_.Nomi().Created(cartella, rtl::ExtractFileName(nuovoFile));
            c_.Passo("nome documento");
        };
        if (nomeLibero)
            mettiAlSuoNome(true);
        for (std::size_t i = 0; i < sostituiti.size(); ++i) {
            // Through the company folder kept open, as every other step: a
            // copy of the folder put at its path meanwhile (a sync tool) is
            // never half changed.
            const rtl::AtPath da = rtl::At(sostituiti[i]), a = rtl::At(FileSostituito(ditta, i));
            if (::renameat(da.dir, da.c_str(), a.dir, a.c_str()) != 0)
                throw rtl::EWriteError("Impossibile spostare il file \"" + sostituiti[i] + "\": " +
                                       rtl::FileErrorText(sostituiti[i], errno));
            documenti_.Nomi().Removed(rtl::ExtractFilePath(sostituiti[i]), rtl::ExtractFileName(sostituiti[i]));
            c_.Passo("file precedente");
        }
        if (!nomeLibero)
            mettiAlSuoNome(false);
        // Every move is on disk before the index makes the save complete.
        SincronizzaCartella(cartella);
        if (!sostituiti.empty())
            SincronizzaCartella(CartellaSalvataggio(ditta));
        if (modifica) {
            memtable::WriteFileChange(indice, *modifica);
            elenco_.DopoModifica(indice, *modifica, tolte, messe);
        } else {
            support::CreaCartella(rtl::ExtractFilePath(indice));
            elenco_.Scrivi(indice);
        }
    } catch (const ENomePreso&) {
        // Only the journal and the new file were written: they go, and
        // nothing else was touched.
        ConcludiSalvataggio(ditta);
        throw;
    } catch (const std::exception& errore) {
        bool concluso = false;
        try {
            RecuperaSalvataggio(ditta, nullptr, &concluso);
        } catch (const std::exception& e) {
            support::GestisciEccezione(std::string("Non è stato possibile rimettere l'archivio com'era.\n") + e.what(), e,
                                       "RegistraDocumento",
                                       __LINE__, "CaricaFattura", 1);
        }
        // Names moved back are not known to the folder's listing.
        documenti_.DimenticaNomi();
        if (!concluso)
            throw;
        // The index's bytes were written and the save stands complete, but
        // the disk failed to flush them: the document is stored, and the user
        // should look at the disk.
        elenco_.Dimentica();
        const std::string testo = "Il documento è stato salvato, ma il disco ha "
                                  "segnalato un errore mentre "
                                  "scriveva l'elenco dei documenti: controllare il "
                                  "disco prima di proseguire.";
        support::GestisciEccezione(testo, errore, "RegistraDocumento", __LINE__, "CaricaFattura", 2);
        avviso = testo + "\n" + errore.what();
    }
    // The save is complete: the journal and the replaced files go. What a
    // failure here leaves behind, the next opening of the archive removes.
    try {
        ConcludiSalvataggio(ditta);
    } catch (const std::exception&) {
    }
    return avviso;
}

} // namespace archive
