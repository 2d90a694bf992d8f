// What this program read of each registry and table file, and the save that
// starts from it: under the lock of the table's folder, into a folder no
// restore replaced (unless the user admitted the restored data for the save),
// over the file as this program read it, or else into the file another
// program or the restore wrote since, this program's changes carried in
// field by field.
#include "data/DataModule.h"

#include "data/DittaInUso.h"
#include "data/FusioneTabella.h"
#include "data/StruttureTabelle.h"

#include "memtable/formats/TnuvTableFileRows.h"
#include "platform/db/Fields.h"
#include "platform/os/BloccoCartella.h"
#include "platform/os/IdentitaCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/FolderNames.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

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

} // namespace

bool TDC::Seguita(const db::TDataSet& tabella) const
{
    const DefinizioneTabella* d = Definizione(tabella);
    return d && (d->conservazione == Conservazione::Condivisa || d->conservazione == Conservazione::Ditta ||
                 d->conservazione == Conservazione::SecondoCnd);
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
    if (const DefinizioneTabella* d = Definizione(tabella))
        ApplicaImpostazioniCampi(tabella, *d);
}

void TDC::NotaFileLetto(memtable::TnuvMemTable& tabella, const std::string& percorso, bool esiste, std::string byte)
{
    letti_[&tabella] = {percorso, esiste, std::move(byte), tabella.Common().DataID()};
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
    if (ripristinata ? !rtl::FileExists(percorso) : !FileCambiato(tabella, percorso)) {
        std::string byte = tabella.SaveToStringViaFormat(&SaveFormat);
        rtl::AtomicSave(percorso, byte);
        if (Seguita(tabella))
            NotaFileLetto(tabella, percorso, true, std::move(byte));
        return;
    }
    // Another program (or a restore) wrote the file since this one read it:
    // this program's changes go into the file as it is now, its structure kept.
    const DefinizioneTabella* d = Definizione(tabella);
    const std::vector<std::string> chiave = d ? db::SplitFieldNames(d->chiave) : std::vector<std::string>{};
    const std::string ora = LeggiFile(percorso);
    const FileLetto& lettura = letto->second;
    memtable::TnuvMemTable base, disco;
    if (lettura.esiste) {
        rtl::TStringStream stream(lettura.byte);
        base.LoadFromStreamViaFormat(stream, &SaveFormat);
    }
    rtl::TStringStream stream(ora);
    disco.LoadFromStreamViaFormat(stream, &SaveFormat);
    const bool conRighe = !tabella.IsEmpty();
    const std::string corrente = conRighe ? ContenutoRiga(tabella) : std::string();
    const std::string chiaveCorrente = conRighe ? ChiaveRiga(tabella, chiave) : std::string();
    std::vector<RigaContesa> contese =
        FondiModifiche(base, tabella, disco, chiave, file,
                       ripristinata ? Fusione::NeiDatiRipristinati : Fusione::ConAltroProgramma);
    const std::string byte = contese.empty() ? disco.SaveToStringViaFormat(&SaveFormat) : ora;
    if (contese.empty())
        rtl::AtomicSave(percorso, byte);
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
        throw ETabellaCambiata(file, std::move(contese), sullaRigaAltrui, rigaScomparsa);
    }
    if (conRighe)
        TrovaRiga(tabella, corrente, chiave, chiaveCorrente);
}

} // namespace data
