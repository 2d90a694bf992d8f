// The loaded year's index: whole loads, reloads of the rows another program
// changed, and the writes back, which keep the rows' places in the file.
#include "archive/ElencoCaricato.h"

#include "Support/FileHelpers.h"
#include "archive/GiornaleSalvataggio.h"
#include "archive/ImprontaElenco.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "memtable/formats/TnuvTableFileReload.h"
#include "memtable/formats/TnuvUnchangedRows.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileTick.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace archive {

ElencoCaricato::ElencoCaricato(ContestoArchivio& contesto, std::function<bool()> recupera)
    : c_(contesto), recupera_(std::move(recupera))
{
}

void ElencoCaricato::Carica(int anno, bool perLeggere)
{
    const BloccoDitta blocco = c_.Blocca(UsoDitta::Lettura);
    recupera_();
    memtable::TnuvMemTable& elenco = c_.dc.TabellaFatture;
    // The load notes where each row lies, so that the first save changes only
    // the rows it touches; in the room of the places noted last, which the
    // process holds already.
    memtable::TnuvRowPlaces posti;
    posti.rows.swap(stato_.posti.rows);
    Dimentica();
    elenco.EmptyTable();
    const std::string percorso = c_.PercorsoElenco(anno);
    const std::int64_t preso = rtl::FileSystemNow(c_.CartellaDitta());
    const rtl::FileStamp file = rtl::StampOf(percorso);
    c_.dc.SaveFormat.NoteRowPlaces(&posti);
    // The CRC of the bytes the summary needs is taken as they are read.
    std::uint32_t impronta = 0;
    std::size_t letti = 0;
    if (!perLeggere)
        c_.dc.SaveFormat.WatchReadBytes([&](std::string_view byte) {
            impronta = ImprontaByte(byte, impronta);
            letti += byte.size();
        });
    const auto finito = [&] {
        c_.dc.SaveFormat.NoteRowPlaces(nullptr);
        c_.dc.SaveFormat.WatchReadBytes(nullptr);
    };
    try {
        // The data module's load keeps the index's display formats.
        c_.dc.CaricaTabellaOrdinata(false, elenco, "Data", c_.CodiceArchivio() + Anno4(anno), "Fattura");
    } catch (...) {
        finito();
        throw;
    }
    finito();
    stato_ = {c_.DittaCorrente(), c_.CodiceArchivio(), anno, file, preso, elenco.RecordCount(), std::move(posti)};
    // The summary the writes of the index keep up to date, made while the
    // bytes read are at hand; a reader needs none.
    const memtable::TnuvRowPlaces& tenuti = stato_.posti;
    if (!tenuti.Known()) {
        return;
    } else if (perLeggere) {
        sommarioRinviato_ = true;
    } else if (tenuti.bytes.size() == std::size_t(tenuti.end + 1) && letti == tenuti.bytes.size()) {
        sommario_ = SommarioDi(elenco, tenuti.end, impronta);
        sommarioRinviato_ = false;
    } else {
        Sommario();
    }
}

bool ElencoCaricato::DellAnno(int anno) const
{
    return !stato_.codice.empty() && stato_.anno == anno && stato_.codice == c_.CodiceArchivio() &&
           stato_.ditta == c_.DittaCorrente() && c_.dc.TabellaFatture.RecordCount() == stato_.righe;
}

ElencoCaricato::Sguardo ElencoCaricato::Guarda(int anno) const
{
    Sguardo visto;
    visto.percorso = c_.PercorsoElenco(anno);
    visto.preso = rtl::FileSystemNow(c_.CartellaDitta());
    visto.file = rtl::StampOf(visto.percorso);
    return visto;
}

bool ElencoCaricato::Allineato(int anno)
{
    return DellAnno(anno) && Allineato(Guarda(anno));
}

bool ElencoCaricato::Allineato(const Sguardo& visto)
{
    const std::string& percorso = visto.percorso;
    const std::int64_t preso = visto.preso;
    if (visto.file != stato_.file)
        return false;
    if (preso >= stato_.preso && rtl::StampSettled(stato_.file, stato_.preso))
        return true;
    // Read within the tick of the file's last change, the stamp does not show
    // another program's write in that same tick (a row edited in place keeps
    // the file's size); nor does it once the share's clock went back since
    // (a "now" earlier than the one it was read at), or where the share's
    // clock cannot be read: the bytes tell.
    if (!TieneIByteNoti(percorso))
        return false;
    stato_.preso = preso;
    return true;
}

bool ElencoCaricato::TieneIByteNoti(const std::string& percorso) const
{
    const memtable::TnuvRowPlaces& posti = stato_.posti;
    if (!posti.Known() || posti.bytes.size() != std::size_t(posti.end + 1))
        return false;
    try {
        const memtable::TnuvSharedPrefix comune = memtable::FileSharedPrefix(percorso, posti.bytes.view());
        return comune.length == std::int64_t(posti.bytes.size()) && comune.fileSize == comune.length;
    } catch (const rtl::EReadError&) {
        return false;
    }
}

bool ElencoCaricato::RileggiRigheCambiate(int anno, const Sguardo& visto)
{
    if (!DellAnno(anno))
        return false;
    const std::string& percorso = visto.percorso;
    const std::int64_t preso = visto.preso;
    // The clock as the summary's check reads it, before the bytes are read:
    // the one just read where the index lies in the company folder.
    const std::string cartellaElenco = rtl::ExtractFilePath(percorso);
    const std::int64_t presoElenco =
        cartellaElenco == c_.CartellaDitta() ? preso : rtl::FileSystemNow(cartellaElenco);
    const rtl::FileStamp& file = visto.file;
    // The CRC of the bytes held, when the summary held describes them: the
    // reading's change carries it over to the bytes read.
    const memtable::TnuvRowPlaces& posti = stato_.posti;
    const std::optional<std::uint32_t> improntaPrima =
        sommario_ && posti.Known() && posti.bytes.size() == std::size_t(posti.end + 1) && sommario_->fine == posti.end
            ? std::optional(sommario_->impronta)
            : std::nullopt;
    memtable::TnuvKeptBytesChange cambio;
    // Where the reading replaces too many bytes for the change to follow
    // the CRC from them, it passes on the file's bytes as it reads them: the
    // CRC is taken then, while each piece is at hand.
    std::uint32_t improntaLetta = 0;
    std::size_t letti = 0;
    c_.dc.SaveFormat.WatchReadBytes([&](std::string_view byte) {
        improntaLetta = ImprontaByte(byte, improntaLetta);
        letti += byte.size();
    });
    struct FineLettura {
        memtable::TnuvBinaryStreamFormat& formato;
        ~FineLettura() { formato.WatchReadBytes(nullptr); }
    } fineLettura{c_.dc.SaveFormat};
    try {
        if (!memtable::ReloadChangedRows(c_.dc.TabellaFatture, c_.dc.SaveFormat, percorso, stato_.posti, &cambio))
            return false;
    } catch (const std::exception&) {
        // The whole load that follows reports what is wrong with the file.
        return false;
    }
    stato_.file = file;
    stato_.preso = preso;
    stato_.righe = c_.dc.TabellaFatture.RecordCount();
    // The summary the other program stored with its write, while it still
    // describes the file as read; made from the rows when first needed
    // otherwise. The bytes just read, when they are the whole file, are not
    // read again for its check, and their CRC is followed from the bytes
    // they replaced where it can be, or taken as they were read where they
    // are the bytes read.
    sommario_.reset();
    try {
        const bool tutti = posti.Known() && posti.bytes.size() == std::size_t(posti.end + 1);
        std::optional<std::uint32_t> impronta =
            improntaPrima ? ImprontaDopoRilettura(*improntaPrima, cambio, posti.bytes.view()) : std::nullopt;
        if (!impronta && tutti && letti == posti.bytes.size())
            impronta = improntaLetta;
        sommario_ = tutti ? SommarioValido(percorso, ByteLetti{posti.bytes.view(), file, presoElenco, impronta})
                          : SommarioValido(percorso);
    } catch (const std::exception&) {
    }
    if (sommario_ && sommario_->fine != stato_.posti.end)
        sommario_.reset();
    sommarioRinviato_ = false;
    return true;
}

bool ElencoCaricato::AlPasso(int anno, bool recuperato)
{
    // Without a journal no save was stopped half way: the index's stamp then
    // tells whether anything changed since this program read or wrote it.
    // A journal is acted on before the index is looked at.
    const bool giornale = !recuperato && GiornalePresente(c_.CartellaDitta());
    if (giornale)
        recupera_();
    const std::optional<Sguardo> visto = DellAnno(anno) ? std::optional(Guarda(anno)) : std::nullopt;
    if (visto && Allineato(*visto))
        return true;
    // What stopped writes left behind goes before the index is read. Without
    // a journal nothing is finished or undone: the look above stands.
    if (!recuperato && !giornale)
        recupera_();
    return visto && RileggiRigheCambiate(anno, *visto);
}

void ElencoCaricato::Prepara(int anno, bool recuperato)
{
    const BloccoDitta blocco = c_.Blocca(UsoDitta::Lettura);
    if (!AlPasso(anno, recuperato)) {
        Carica(anno);
        return;
    }
    if (sommarioRinviato_)
        Sommario();
}

void ElencoCaricato::PreparaPerLeggere(int anno)
{
    const BloccoDitta blocco = c_.Blocca(UsoDitta::Lettura);
    if (!AlPasso(anno, false))
        Carica(anno, true);
}

int ElencoCaricato::NumeroDopoUltimo() const
{
    memtable::TnuvMemTable& elenco = c_.dc.TabellaFatture;
    if (elenco.IsEmpty())
        return 1;
    elenco.Last();
    return elenco.FieldByName("Fattura")->AsInteger() + 1;
}

bool ElencoCaricato::Trova(int numero, const std::string& modificatore) const
{
    return documents::TrovaDocumento(c_.dc.TabellaFatture, numero, modificatore);
}

void ElencoCaricato::Salva(int anno)
{
    const BloccoDitta blocco = c_.Blocca();
    recupera_();
    if (stato_.codice.empty()) {
        SalvaTabella(c_.dc.TabellaFatture, anno);
        return;
    }
    Scrivi(FileCaricato(anno));
}

std::string ElencoCaricato::FileCaricato(int anno) const
{
    if (stato_.codice.empty())
        return c_.PercorsoElenco(anno);
    return rtl::ResolvePathCase(c_.dc.CartellaDatiDitta(false, "Data", stato_.ditta) + stato_.codice +
                                Anno4(stato_.anno) + ".DAT");
}

void ElencoCaricato::Scrivi(const std::string& percorso)
{
    memtable::TnuvRowPlaces posti;
    c_.dc.SaveFormat.NoteRowPlaces(&posti);
    try {
        // The bytes written are kept with the places, to tell later what
        // another program changed.
        rtl::TMemoryStream bytes;
        c_.dc.TabellaFatture.SaveToStreamViaFormat(bytes, &c_.dc.SaveFormat);
        posti.ReserveBytes(std::size_t(bytes.Size()));
        posti.bytes.assign(static_cast<const char*>(bytes.Memory()), std::size_t(bytes.Size()));
        rtl::AtomicSave(percorso, posti.bytes);
    } catch (...) {
        c_.dc.SaveFormat.NoteRowPlaces(nullptr);
        Dimentica();
        throw;
    }
    c_.dc.SaveFormat.NoteRowPlaces(nullptr);
    stato_.righe = c_.dc.TabellaFatture.RecordCount();
    sommario_ = SommarioDi(c_.dc.TabellaFatture, posti.end, ImprontaByte(posti.bytes));
    stato_.posti = std::move(posti);
    archive::RegistraSommario(percorso, *sommario_);
    Timbra(percorso);
}

void ElencoCaricato::Timbra(const std::string& percorso)
{
    // Taken after the summary's store, which moves the file's time of change.
    stato_.preso = rtl::FileSystemNow(c_.CartellaDitta());
    stato_.file = rtl::StampOf(percorso);
}

void ElencoCaricato::DopoModifica(const std::string& percorso, const memtable::TnuvTableFileChange& modifica,
                                  const std::vector<VoceSommario>& tolte, const std::vector<VoceSommario>& messe)
{
    // A table that does not hold the whole index (a row added at the end of
    // an index not read) tells nothing of its summary.
    const bool intero = !stato_.codice.empty();
    stato_.righe = c_.dc.TabellaFatture.RecordCount();
    modifica.ApplyTo(stato_.posti);
    if (!intero || !sommario_ || sommario_->fine + 1 != modifica.oldSize) {
        sommario_.reset();
        if (intero)
            archive::RegistraSommario(percorso, Sommario());
        Timbra(percorso);
        return;
    }
    sommario_->impronta = ImprontaDopoModifica(sommario_->impronta, modifica.oldSize, modifica);
    sommario_->fine = modifica.NewSize() - 1;
    const bool segue = std::all_of(tolte.begin(), tolte.end(), [&](const VoceSommario& v) {
        return std::find(messe.begin(), messe.end(), v) != messe.end() ||
               sommario_->SenzaLaRiga(v.numero, v.modificatore, v.data);
    });
    if (segue)
        for (const VoceSommario& v : messe)
            sommario_->Aggiungi(v.numero, v.modificatore, v.data);
    else
        *sommario_ = SommarioDi(c_.dc.TabellaFatture, sommario_->fine, sommario_->impronta);
    archive::RegistraSommario(percorso, *sommario_);
    Timbra(percorso);
}

const SommarioElenco& ElencoCaricato::Sommario()
{
    if (!sommario_) {
        const memtable::TnuvRowPlaces& posti = stato_.posti;
        std::uint32_t impronta = 0;
        if (posti.Known() && posti.bytes.size() == std::size_t(posti.end + 1)) {
            impronta = ImprontaByte(posti.bytes);
        } else if (const std::optional<ImprontaLetta> letta = ImprontaFile(FileCaricato(stato_.anno))) {
            impronta = letta->impronta;
        }
        sommario_ = SommarioDi(c_.dc.TabellaFatture, posti.end, impronta);
        sommarioRinviato_ = false;
    }
    return *sommario_;
}

void ElencoCaricato::RegistraSommario()
{
    if (stato_.codice.empty() || !stato_.posti.Known())
        return;
    const std::string percorso = FileCaricato(stato_.anno);
    const bool fermo = rtl::StampOf(percorso) == stato_.file;
    archive::RegistraSommario(percorso, Sommario());
    // Where nothing moved the file since it was read, the stamp follows the
    // time of change the store gave it.
    if (fermo)
        Timbra(percorso);
}

void ElencoCaricato::SalvaTabella(memtable::TnuvMemTable& tabella, int anno)
{
    const BloccoDitta blocco = c_.Blocca();
    recupera_();
    const std::string percorso = c_.PercorsoElenco(anno);
    const std::string byte = tabella.SaveToStringViaFormat(&c_.dc.SaveFormat);
    // An index that already holds these bytes (one rebuilt from the documents
    // the saves listed in it) is left as it is: nothing to write or flush, and
    // another program has nothing to read again.
    const rtl::FileStamp stato = rtl::StampOf(percorso);
    if (!(stato.exists && stato.size == byte.size() && memtable::FileHoldsBytes(percorso, byte))) {
        support::CreaCartella(rtl::ExtractFilePath(percorso));
        rtl::AtomicSave(percorso, byte);
    }
    if (!byte.empty())
        archive::RegistraSommario(percorso, SommarioDi(tabella, std::int64_t(byte.size()) - 1, ImprontaByte(byte)));
}

} // namespace archive
