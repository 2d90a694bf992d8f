// What this program read of each registry and table file, and the save that
// starts from it: under the lock of the table's folder, into a folder no
// restore replaced (unless the user admitted the restored data for the save),
// over the file as this program read it, or else into the file another
// program or the restore wrote since, this program's changes carried in
// field by field, the numbers of its new rows given against that file. After
// a refusal, the row left to act on until another is chosen.
#include "data/DataModule.h"

#include "data/DittaInUso.h"
#include "data/FusioneTabella.h"
#include "data/GiornaleInsieme.h"
#include "data/StruttureTabelle.h"

#include "data/SupportDB.h"
#include "masterdata/TipologieDocumenti.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "platform/db/Fields.h"
#include "platform/os/BloccoCartella.h"
#include "platform/os/IdentitaCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/FolderNames.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace data {

namespace {

// A restore replaced the folder of the data of that company (of the data
// every company shares when it is empty).
std::string TestoSostituita(const std::string& ditta)
{
    return ditta.empty() ? "I dati comuni alle ditte sono stati sostituiti dal ripristino di un backup: riavviare "
                           "il programma."
                         : TestoDittaSostituita(ditta);
}

// Whether the file read under one spelling of its path is the file at the
// other, as the program finds a file whatever the case of its name (a restore
// may put back "Clienti.DAT" where "clienti.dat" was read).
bool StessoFile(const std::string& letto, const std::string& percorso)
{
    return letto == percorso || rtl::ResolvePathCase(letto) == rtl::ResolvePathCase(percorso);
}

// The values of an integer field in every row of the table (none when it lacks the field).
std::set<long long> Numeri(db::TDataSet& tabella, const std::string& campo)
{
    std::set<long long> numeri;
    if (!tabella.Active() || !tabella.FindField(campo)) return numeri;
    const PosizioneSalvata posizione(tabella);
    for (tabella.First(); !tabella.Eof(); tabella.Next()) numeri.insert(tabella.FieldByName(campo)->AsInteger());
    return numeri;
}

// The rows this program added (their number not among the rows read) whose
// number another program gave a row of its own meanwhile take the numbers
// after the highest of both: the number is given against the file at the save.
void NumeraRigheAggiunte(db::TDataSet& base, db::TDataSet& mia, db::TDataSet& disco, const std::string& campo)
{
    const std::set<long long> lette = Numeri(base, campo), nelFile = Numeri(disco, campo), mie = Numeri(mia, campo);
    long long ultimo = std::max(nelFile.empty() ? -1 : *nelFile.rbegin(), mie.empty() ? -1 : *mie.rbegin());
    const TDC::GiroSenzaScelta giro(mia);
    const db::TDataSet::ControlsDisabledScope quiete(mia);
    // The rows first, then their numbers: a row renumbered may move in the table's order.
    std::vector<db::TBookmark> daNumerare;
    for (mia.First(); !mia.Eof(); mia.Next()) {
        const long long numero = mia.FieldByName(campo)->AsInteger();
        if (!lette.count(numero) && nelFile.count(numero)) daNumerare.push_back(mia.GetBookmark());
    }
    for (const db::TBookmark& riga : daNumerare) {
        mia.GotoBookmark(riga);
        mia.Edit();
        mia.FieldByName(campo)->SetAsInteger(int(++ultimo));
        mia.Post();
    }
}

// Appends to the table the rows made in memory whose key it does not hold.
void AggiungiPredefinite(db::TDataSet& predefinite, db::TDataSet& tabella, const std::vector<std::string>& chiave)
{
    std::set<std::string> chiavi;
    for (tabella.First(); !tabella.Eof(); tabella.Next()) chiavi.insert(ChiaveRiga(tabella, chiave));
    for (predefinite.First(); !predefinite.Eof(); predefinite.Next())
        if (!chiavi.count(ChiaveRiga(predefinite, chiave))) AccodaRecordPerNome(predefinite, tabella);
}

// The caption of a field as the table's windows show it, else as the merge named it.
std::string Didascalia(const DefinizioneTabella& d, const std::string& campo, const std::string& altrimenti)
{
    const DefinizioneCampo* c = CampoDefinito(d, campo);
    return c && !c->didascalia.empty() ? c->didascalia : altrimenti;
}

// The key's fields (the first field when the table names none).
std::vector<std::string> CampiChiave(const DefinizioneTabella& d)
{
    std::vector<std::string> chiave = db::SplitFieldNames(d.chiave);
    if (chiave.empty() && !d.campi.empty()) chiave.push_back(d.campi.front().nome);
    return chiave;
}

// The fields that pair the versions of a row in a merge: the key's, and in a
// table that numbers its rows the name as well, since the number a delete
// frees is given again to the next row added: a row deleted and another added
// under its number are two rows, never one row changed.
std::vector<std::string> ChiaveAbbinamento(const DefinizioneTabella* d)
{
    if (!d) return {};
    std::vector<std::string> chiave = db::SplitFieldNames(d->chiave);
    if (d->contatore.empty() || d->nomeRiga.empty()) return chiave;
    chiave = CampiChiave(*d);
    if (std::find(chiave.begin(), chiave.end(), d->nomeRiga) == chiave.end()) chiave.push_back(d->nomeRiga);
    return chiave;
}

// A row named as its windows name it, from its values (as campi): by the
// table's naming field (a contribution by its description), with the key's
// other fields beside it, each value as the window's list shows it (a
// comment's kind "Modalità di pagamento", not "PM"); altrimenti when the
// key's values are the name as they are.
std::string NomeRiga(const DefinizioneTabella& d, const std::vector<std::string>& campi,
                     const std::vector<std::string>& valori, const std::string& altrimenti)
{
    const auto valore = [&](const std::string& campo) -> std::string {
        const auto i = std::size_t(std::find(campi.begin(), campi.end(), campo) - campi.begin());
        if (i >= valori.size()) return {};
        const DefinizioneCampo* c = CampoDefinito(d, campo);
        return c ? ValoreMostrato(*c, valori[i]) : valori[i];
    };
    const std::vector<std::string> chiave = CampiChiave(d);
    if (d.nomeRiga.empty()) {
        // Named by the key's values: those a list shows in other words are shown so.
        if (std::none_of(chiave.begin(), chiave.end(), [&](const std::string& c) {
                const DefinizioneCampo* campo = CampoDefinito(d, c);
                return campo && !campo->valori.empty();
            }))
            return altrimenti;
        std::string nome;
        for (const std::string& c : chiave) nome += (nome.empty() ? "" : " ") + valore(c);
        return nome;
    }
    std::string nome = valore(d.nomeRiga);
    if (chiave.size() > 1)
        for (const std::string& c : chiave)
            if (c != d.nomeRiga) nome += " (" + Didascalia(d, c, c) + ": " + valore(c) + ")";
    return nome;
}

// A contested row, its fields and the rows the other added in its place
// named as the table's windows name them.
void NominaRiga(const DefinizioneTabella& d, RigaContesa& r)
{
    for (std::size_t i = 0; i < r.campi.size() && i < r.etichette.size(); ++i)
        r.etichette[i] = Didascalia(d, r.campi[i], r.etichette[i]);
    for (const std::vector<std::string>* v : {&r.altrui, &r.mia, &r.base})
        if (!v->empty()) {
            r.riga = NomeRiga(d, r.campi, *v, r.riga);
            break;
        }
    for (std::size_t i = 0; i < r.aggiunteAltrui.size() && i < r.valoriAggiunte.size(); ++i)
        r.aggiunteAltrui[i] = NomeRiga(d, r.campi, r.valoriAggiunte[i], r.aggiunteAltrui[i]);
}

// A stored document as the user names it: "Fattura 4 del 2011 (Rossi Srl)".
std::string DocumentoComeVisto(const TDC::DocumentoVisto& d)
{
    std::string tipo = d.tipologia;
    for (const masterdata::TipologiaDocumento& t : masterdata::TipologieDocumenti())
        if (d.tipologia == t.tipoDocumento) tipo = t.descrizione;
    std::string nome = tipo + " " + std::to_string(d.numero) + (d.modificatore.empty() ? "" : "." + d.modificatore) +
                       " del " + std::to_string(d.anno);
    return d.denominazione.empty() ? nome : nome + " (" + d.denominazione + ")";
}

// The year's index file of a document kind in the company's folder.
std::string FileIndice(const std::string& cartella, const TDC::DocumentoVisto& d)
{
    std::string archivio = "FT";
    for (const masterdata::TipologiaDocumento& t : masterdata::TipologieDocumenti())
        if (d.tipologia == t.tipoDocumento) archivio = t.tipoArchivio;
    char anno[16];
    std::snprintf(anno, sizeof anno, "%04d", d.anno);
    return rtl::ResolvePathCase(rtl::IncludeTrailingPathDelimiter(cartella) + archivio + anno + ".DAT");
}

// Whether the index row the cursor is on is that document, by its day and customer.
bool StessoDocumento(const db::TDataSet& indice, const TDC::DocumentoVisto& d)
{
    return indice.FieldByName("Tipologia")->AsString() == d.tipologia &&
           indice.FieldByName("Modificatore")->AsString() == d.modificatore &&
           std::floor(indice.FieldByName("Data")->AsDateTime()) == std::floor(d.data) &&
           (d.denominazione.empty() || indice.FieldByName("Denominazione")->AsString() == d.denominazione);
}

} // namespace

bool TDC::Seguita(const db::TDataSet& tabella) const
{
    const DefinizioneTabella* d = Definizione(tabella);
    return d && (d->conservazione == Conservazione::Condivisa || d->conservazione == Conservazione::Ditta ||
                 d->conservazione == Conservazione::SecondoCnd);
}

void TDC::NotaDocumentoVisto(db::TDataSet& tabella, DocumentoVisto documento)
{
    documentiVisti_[&tabella].push_back(std::move(documento));
}

std::string TDC::DocumentoSpostato(const db::TDataSet& tabella, const std::string& cartella, const std::string& file)
{
    const auto visti = documentiVisti_.find(&tabella);
    if (visti == documentiVisti_.end()) return {};
    for (const DocumentoVisto& d : visti->second) {
        const std::string percorso = FileIndice(cartella, d);
        // No index of that year: nothing tells where its documents are.
        if (!rtl::FileExists(percorso)) continue;
        memtable::TnuvMemTable indice;
        rtl::TStringStream stream(LeggiFile(percorso));
        indice.LoadFromStreamViaFormat(stream, &SaveFormat);
        bool alSuoNumero = false;
        std::vector<int> altrove;
        for (indice.First(); !indice.Eof(); indice.Next()) {
            if (!StessoDocumento(indice, d)) continue;
            const int numero = indice.FieldByName("Fattura")->AsInteger();
            if (numero == d.numero) alSuoNumero = true;
            else altrove.push_back(numero);
        }
        if (alSuoNumero) continue;
        std::string dove = "un altro programma l'ha eliminato";
        if (!altrove.empty())
            dove = "un altro programma ha eliminato un documento precedente e rinumerato i seguenti";
        if (altrove.size() == 1)
            dove += ", e ora è il numero " + std::to_string(altrove.front());
        return "Il documento \"" + DocumentoComeVisto(d) + "\" non è più il numero " + std::to_string(d.numero) +
               ": " + dove + ". Le modifiche alla tabella \"" + file +
               "\" non sono state salvate, per non scriverle su un altro documento; la tabella è stata letta di "
               "nuovo dal file.";
    }
    return {};
}

std::string TDC::LeggiFile(const std::string& percorso)
{
    rtl::TFileStream file(percorso, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    std::string byte(std::size_t(file.Size()), '\0');
    file.ReadBuffer(byte.data(), std::int64_t(byte.size()));
    return byte;
}

void TDC::CaricaDaByte(memtable::TnuvMemTable& tabella, const std::string& byte)
{
    rtl::TStringStream stream(byte);
    tabella.LoadFromStreamViaFormat(stream, &SaveFormat);
    DopoCaricamento(tabella);
}

void TDC::DopoCaricamento(memtable::TnuvMemTable& tabella)
{
    // The load read the whole file into a scratch table first: a damaged
    // file left the table as it was.
    if (!tabella.Active())
        tabella.Open();
    nonCaricate_.erase(&tabella);
    RigaScelta(tabella);
    if (const DefinizioneTabella* d = Definizione(tabella))
        ApplicaImpostazioniCampi(tabella, *d);
}

void TDC::NotaFileLetto(memtable::TnuvMemTable& tabella, const std::string& percorso, bool esiste, std::string byte)
{
    // The table holds no row written since: none left to check.
    documentiVisti_.erase(&tabella);
    letti_[&tabella] = {percorso, esiste, std::move(byte), tabella.Common().DataID()};
}

void TDC::NotaRighePredefinite(db::TDataSet& tabella)
{
    auto* t = dynamic_cast<memtable::TnuvMemTable*>(&tabella);
    const auto letto = t ? letti_.find(t) : letti_.end();
    if (letto != letti_.end() && letto->second.righe == t->Common().DataID())
        letto->second.predefinite = t->SaveToStringViaFormat(&SaveFormat);
}

std::string TDC::TitoloTabella(const db::TDataSet& tabella, const std::string& file) const
{
    const DefinizioneTabella* d = Definizione(tabella);
    return d && !d->titolo.empty() ? d->titolo : file;
}

void TDC::TrattieniRiga(memtable::TnuvMemTable& tabella, RigaDaScegliere riga)
{
    daScegliere_[&tabella] = std::move(riga);
    guardate_.insert(&tabella);
    tabella.BeforeEdit = tabella.BeforeDelete = [this](db::TDataSet& t) { ControllaRigaCorrente(t); };
    // Code that moves the cursor puts it on the row it means.
    tabella.AfterScroll = [this](db::TDataSet& t) { daScegliere_.erase(&t); };
}

void TDC::ControllaRigaCorrente(db::TDataSet& tabella) const
{
    const auto riga = daScegliere_.find(&tabella);
    if (riga == daScegliere_.end()) return;
    const std::string& contenuto = riga->second.contenuto;
    if (!contenuto.empty() && !tabella.IsEmpty() && ContenutoRiga(tabella) == contenuto) return;
    throw ERigaNonScelta(riga->second.riga, contenuto.empty(), riga->second.sorte);
}

void TDC::RigaScelta(db::TDataSet& tabella)
{
    daScegliere_.erase(&tabella);
    if (!guardate_.erase(&tabella)) return;
    tabella.BeforeEdit = nullptr;
    tabella.BeforeDelete = nullptr;
    tabella.AfterScroll = nullptr;
}

TDC::GiroSenzaScelta::GiroSenzaScelta(db::TDataSet& tabella)
    : tabella_(tabella), modifica_(std::exchange(tabella.BeforeEdit, nullptr)),
      eliminazione_(std::exchange(tabella.BeforeDelete, nullptr)),
      spostamento_(std::exchange(tabella.AfterScroll, nullptr))
{
    posizione_.emplace(tabella);
}

TDC::GiroSenzaScelta::~GiroSenzaScelta()
{
    // Back on its row before the guard is on again.
    posizione_.reset();
    tabella_.BeforeEdit = std::move(modifica_);
    tabella_.BeforeDelete = std::move(eliminazione_);
    tabella_.AfterScroll = std::move(spostamento_);
}

void TDC::NotaCartella(const std::string& cartella)
{
    try {
        // Reading the folder is no change of it: the hold counts none.
        const os::BloccoCartella blocco(cartella, std::chrono::milliseconds(0), os::UsoCartella::Lettura);
    } catch (const std::exception&) {
        // A folder that cannot hold a lock file is read all the same.
    }
    os::StessaCartella(cartella);
}

bool TDC::BloccaCartellaTabelle(const os::BloccoCartella& blocco, const std::string& cartella, bool condivisa) const
{
    const std::string ditta = condivisa ? std::string() : DittaCorrente();
    if (!blocco.Preso())
        throw EDittaInUso(TestoInUso(cartella, ditta));
    RifiutaSeRinominata(cartella, ditta);
    if (os::StessaCartella(cartella))
        return false;
    if (ripristinoAmmesso_)
        return true;
    // A restore replaces the shared data with the companies: the user hears
    // of the company at work.
    throw ECartellaSostituita(TestoSostituita(DittaCorrente()));
}

void TDC::AmmettiDatiRipristinati(bool ammessi)
{
    ripristinoAmmesso_ = ammessi;
}

bool TDC::FileCambiato(const memtable::TnuvMemTable& tabella, const std::string& percorso) const
{
    const auto letto = letti_.find(&tabella);
    // The table holds rows of the file this program read (a load by other
    // means, or of another company's file, says nothing of this file).
    if (!Seguita(tabella) || letto == letti_.end() || !StessoFile(letto->second.percorso, percorso) ||
        letto->second.righe != tabella.Common().DataID())
        return false;
    const rtl::FileStamp stato = rtl::StampOf(percorso);
    return stato.exists && (!letto->second.esiste || stato.size != letto->second.byte.size() ||
                            !memtable::FileHoldsBytes(percorso, letto->second.byte));
}

std::vector<RigaContesa> TDC::FondiNelFile(memtable::TnuvMemTable& tabella, const std::string& ora,
                                           const std::string& file, memtable::TnuvMemTable& disco, bool ripristinata)
{
    const DefinizioneTabella* d = Definizione(tabella);
    const std::vector<std::string> chiave = ChiaveAbbinamento(d);
    const FileLetto& lettura = letti_.at(&tabella);
    memtable::TnuvMemTable base;
    if (lettura.esiste) {
        rtl::TStringStream stream(lettura.byte);
        base.LoadFromStreamViaFormat(stream, &SaveFormat);
    }
    rtl::TStringStream stream(ora);
    disco.LoadFromStreamViaFormat(stream, &SaveFormat);
    if (!lettura.predefinite.empty()) {
        // The rows made in memory are in every version where nobody wrote
        // their key: the file read (none when there was no file) and the file now.
        memtable::TnuvMemTable predefinite;
        rtl::TStringStream fatte(lettura.predefinite);
        predefinite.LoadFromStreamViaFormat(fatte, &SaveFormat);
        if (!lettura.esiste) {
            rtl::TStringStream vuota(ora);
            base.LoadFromStreamViaFormat(vuota, &SaveFormat);
            base.EmptyTable();
        }
        AggiungiPredefinite(predefinite, base, chiave);
        AggiungiPredefinite(predefinite, disco, chiave);
    }
    if (d && !d->contatore.empty())
        NumeraRigheAggiunte(base, tabella, disco, d->contatore);
    std::vector<RigaContesa> contese =
        FondiModifiche(base, tabella, disco, chiave, TitoloTabella(tabella, file),
                       ripristinata ? Fusione::NeiDatiRipristinati : Fusione::ConAltroProgramma);
    if (d)
        for (RigaContesa& r : contese) NominaRiga(*d, r);
    return contese;
}

std::vector<RigaContesa> TDC::ConteseNelFile(memtable::TnuvMemTable& tabella, const std::string& percorso,
                                             const std::string& file)
{
    if (!FileCambiato(tabella, percorso)) return {};
    // The cursor comes back to its row, the row left to act on stays.
    const GiroSenzaScelta giro(tabella);
    memtable::TnuvMemTable disco;
    return FondiNelFile(tabella, LeggiFile(percorso), file, disco, false);
}

void TDC::ScriviTabella(memtable::TnuvMemTable& tabella, const std::string& percorso, const std::string& file,
                        bool ripristinata)
{
    const auto letto = letti_.find(&tabella);
    const bool conLettura = Seguita(tabella) && letto != letti_.end() && StessoFile(letto->second.percorso, percorso) &&
                            letto->second.righe == tabella.Common().DataID();
    if (ripristinata && !conLettura) {
        // Without the file as read, nothing tells this program's changes
        // from the rest of what it holds, which belongs to the old folder.
        throw ECartellaSostituita(TestoSostituita(DittaCorrente()));
    }
    const std::string spostato =
        DocumentoSpostato(tabella, rtl::ExtractFilePath(percorso), TitoloTabella(tabella, file));
    if (!spostato.empty()) {
        // The rows written for a document the number no longer names go: the
        // table holds its file as it is now.
        if (rtl::FileExists(percorso)) {
            std::string byte = LeggiFile(percorso);
            CaricaDaByte(tabella, byte);
            if (const DefinizioneTabella* d = Definizione(tabella); d && !d->ordinamento.empty())
                tabella.SortOn(d->ordinamento, tabella.SortOptions());
            NotaFileLetto(tabella, percorso, true, std::move(byte));
        } else {
            tabella.EmptyTable();
            NotaFileLetto(tabella, percorso, false, {});
        }
        throw rtl::Exception(spostato);
    }
    if (ripristinata ? !rtl::FileExists(percorso) : !FileCambiato(tabella, percorso)) {
        std::string byte = tabella.SaveToStringViaFormat(&SaveFormat);
        NotaScritturaInsieme(percorso, byte);
        rtl::AtomicSave(percorso, byte);
        if (Seguita(tabella))
            NotaFileLetto(tabella, percorso, true, std::move(byte));
        // The file holds what the user sees: no row is left to choose.
        RigaScelta(tabella);
        return;
    }
    // Another program (or a restore) wrote the file since this one read it:
    // this program's changes go into the file as it is now, its structure kept.
    const DefinizioneTabella* d = Definizione(tabella);
    const std::vector<std::string> chiave = ChiaveAbbinamento(d);
    const std::string ora = LeggiFile(percorso);
    const std::string titolo = TitoloTabella(tabella, file);
    memtable::TnuvMemTable disco;
    std::vector<RigaContesa> contese = FondiNelFile(tabella, ora, file, disco, ripristinata);
    const bool conRighe = !tabella.IsEmpty();
    const std::string corrente = conRighe ? ContenutoRiga(tabella) : std::string();
    const std::string chiaveCorrente = conRighe ? ChiaveRiga(tabella, chiave) : std::string();
    const std::string byte = contese.empty() ? disco.SaveToStringViaFormat(&SaveFormat) : ora;
    if (contese.empty()) {
        NotaScritturaInsieme(percorso, byte);
        rtl::AtomicSave(percorso, byte);
    }
    // The table holds the file as it is now, in the file's structure, sorted
    // as a load sorts it.
    CaricaDaByte(tabella, byte);
    if (d && !d->ordinamento.empty())
        tabella.SortOn(d->ordinamento, tabella.SortOptions());
    NotaFileLetto(tabella, percorso, true, byte);
    if (!contese.empty()) {
        // The other program's version of the row is current: a change typed
        // again is made to it. Where it has none, the row the user was on.
        const RigaContesa& prima = contese.front();
        const bool sullaRigaAltrui =
            !prima.altrui.empty() && TrovaRiga(tabella, prima.contenutoAltrui, chiave, prima.rigaAltrui);
        if (!sullaRigaAltrui && conRighe)
            TrovaRiga(tabella, corrente, chiave, chiaveCorrente);
        // A row changed here that the other deleted: the table holds no
        // version of it, the cursor is on another row (of the same key, maybe).
        const bool rigaScomparsa = !prima.mia.empty() && prima.altrui.empty();
        // Commands on the current row act on the other's version of the row,
        // or on none, until a row is chosen.
        TrattieniRiga(tabella, {prima.riga, sullaRigaAltrui ? ContenutoRiga(tabella) : std::string(),
                                rigaScomparsa ? SorteRiga(prima) : std::string()});
        throw ETabellaCambiata(titolo, std::move(contese), sullaRigaAltrui, rigaScomparsa);
    }
    RigaScelta(tabella);
    if (conRighe)
        TrovaRiga(tabella, corrente, chiave, chiaveCorrente);
}

} // namespace data
