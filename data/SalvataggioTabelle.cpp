// What this program read of each registry and table file, and the save that
// starts from it: under the lock of the table's folder, into a folder no
// restore replaced, over the file as this program read it, or else into the
// file another program wrote since, this program's row changes carried in.
#include "data/DataModule.h"

#include "data/FusioneTabella.h"
#include "data/StruttureTabelle.h"

#include "memtable/formats/TnuvTableFileRows.h"
#include "platform/db/Fields.h"
#include "platform/os/BloccoCartella.h"
#include "platform/os/IdentitaCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/FolderNames.h"
#include "platform/rtl/Streams.h"

namespace data {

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

void TDC::BloccaCartellaTabelle(const os::BloccoCartella& blocco, const std::string& cartella, bool condivisa) const
{
    const std::string ditta = condivisa ? std::string() : DittaCorrente();
    if (!blocco.Preso())
        throw rtl::Exception(ditta.empty() ? TestoDatiComuniInUso() : TestoDittaInUso(ditta));
    // A restore replaces the shared data with the companies: the user hears
    // of the company at work.
    const std::string corrente = DittaCorrente();
    if (!os::StessaCartella(cartella))
        throw ECartellaSostituita(corrente.empty() ? "I dati comuni alle ditte sono stati sostituiti dal ripristino "
                                                     "di un backup: riavviare il programma."
                                                   : TestoDittaSostituita(corrente));
}

bool TDC::FileCambiato(const memtable::TnuvMemTable& tabella, const std::string& percorso) const
{
    const auto letto = letti_.find(&tabella);
    // The table holds rows of the file this program read (a load by other
    // means, or of another company's file, says nothing of this file).
    if (!Seguita(tabella) || letto == letti_.end() || letto->second.percorso != percorso ||
        letto->second.righe != tabella.Common().DataID())
        return false;
    const rtl::FileStamp stato = rtl::StampOf(percorso);
    return stato.exists && (!letto->second.esiste || stato.size != letto->second.byte.size() ||
                            !memtable::FileHoldsBytes(percorso, letto->second.byte));
}

void TDC::ScriviTabella(memtable::TnuvMemTable& tabella, const std::string& percorso, const std::string& file)
{
    if (!FileCambiato(tabella, percorso)) {
        std::string byte = tabella.SaveToStringViaFormat(&SaveFormat);
        rtl::AtomicSave(percorso, byte);
        if (Seguita(tabella))
            NotaFileLetto(tabella, percorso, true, std::move(byte));
        return;
    }
    // Another program wrote the file since this one read it.
    const DefinizioneTabella* d = Definizione(tabella);
    const std::vector<std::string> chiave = d ? db::SplitFieldNames(d->chiave) : std::vector<std::string>{};
    const std::string ora = LeggiFile(percorso);
    const FileLetto& letto = letti_.at(&tabella);
    memtable::TnuvMemTable base, disco;
    if (letto.esiste) {
        rtl::TStringStream stream(letto.byte);
        base.LoadFromStreamViaFormat(stream, &SaveFormat);
    }
    rtl::TStringStream stream(ora);
    disco.LoadFromStreamViaFormat(stream, &SaveFormat);
    const bool conRighe = !tabella.IsEmpty();
    const std::string corrente = conRighe ? ContenutoRiga(tabella) : std::string();
    const std::string chiaveCorrente = conRighe ? ChiaveRiga(tabella, chiave) : std::string();
    std::vector<RigaContesa> contese = FondiModifiche(base, tabella, disco, chiave);
    const std::string byte = contese.empty() ? disco.SaveToStringViaFormat(&SaveFormat) : ora;
    if (contese.empty())
        rtl::AtomicSave(percorso, byte);
    // The table holds the file as it is now, sorted as a load sorts it.
    CaricaDaByte(tabella, byte);
    if (d && !d->ordinamento.empty())
        tabella.SortOn(d->ordinamento, tabella.SortOptions());
    NotaFileLetto(tabella, percorso, true, byte);
    if (!contese.empty()) {
        // The other program's version of the row is current: a change typed
        // again is made to it. Where it has none, the row the user was on.
        if (!TrovaRiga(tabella, {}, chiave, contese.front().riga) && conRighe)
            TrovaRiga(tabella, corrente, chiave, chiaveCorrente);
        throw ETabellaCambiata(file, std::move(contese));
    }
    if (conRighe)
        TrovaRiga(tabella, corrente, chiave, chiaveCorrente);
}

} // namespace data
