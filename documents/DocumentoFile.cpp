// Writing and reading document files through the zip components: written from
// the entries' bytes (or, for the data module's writer, entry files in the
// work folder), read by decoding the two entries into memory;
// the zip components' diagnostics reach the caller as an exception's reason.
#include "documents/DocumentoFile.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvCustomStreamFormat.h"
#include "memtable/formats/TnuvMemTableFormatAdapter.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"
#include "platform/zip/ReadAhead.h"
#include "platform/zip/UnZip.h"
#include "platform/zip/Zip.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace documents {
namespace {

std::string Cartella(const std::string& cartellaLavoro)
{
    return rtl::IncludeTrailingPathDelimiter(cartellaLavoro);
}

void RimuoviEntrate(const std::string& cartella)
{
    std::remove((cartella + EntrataArticoli).c_str());
    std::remove((cartella + EntrataCliente).c_str());
}

// Joins the zip component's diagnostics into one text for an exception.
std::string Motivi(const std::vector<std::string>& messaggi)
{
    std::string testo;
    for (const std::string& m : messaggi)
        testo += (testo.empty() ? "" : "\n") + m;
    return testo;
}

void ScriviEntrata(const std::string& percorso, memtable::TnuvMemTable& tabella,
                   memtable::TnuvStreamFormatSteps& formato)
{
    rtl::TFileStream stream(percorso, rtl::fmCreate);
    tabella.SaveToStreamViaFormat(stream, &formato);
}

// Runs the zip component over what it was given into the document file,
// replacing it; raises with the component's reasons.
void Impacchetta(zip::TZip& zip, const std::string& file, const std::function<void(const std::string&)>& avviso)
{
    zip.SetArchiveName(file);
    zip.SetOverwrite(true);
    std::vector<std::string> messaggi;
    zip.OnMessage = [&](const std::string& m) {
        messaggi.push_back(m);
        if (avviso)
            avviso(m);
    };
    if (!zip.Run())
        throw rtl::EWriteError("Impossibile scrivere il documento \"" + file + "\". " + Motivi(messaggi));
}

void Scrivi(const std::string& file, memtable::TnuvMemTable& righe, memtable::TnuvMemTable& testata,
            memtable::TnuvStreamFormatSteps& formato, const std::string& cartella,
            const std::function<void(const std::string&)>& avviso)
{
    support::CreaCartella(cartella);
    const std::string articoli = cartella + EntrataArticoli;
    const std::string cliente = cartella + EntrataCliente;
    try {
        // The entry files are scratch copies that live only until the archive
        // is written: plain writes, without the flushes of a stored file.
        ScriviEntrata(articoli, righe, formato);
        ScriviEntrata(cliente, testata, formato);
        zip::TZip zip;
        zip.FileList() = {articoli, cliente};
        Impacchetta(zip, file, avviso);
    } catch (...) {
        RimuoviEntrate(cartella);
        throw;
    }
    RimuoviEntrate(cartella);
}

// The two entries' bytes, decoded and checked in memory.
struct Entrate {
    std::string articoli, cliente;
};

// stato, when given, receives the stamp of the file opened under the name as
// given (not existing when none could be); anticipo, when given, may hold
// that file already read.
Entrate Decodifica(const std::string& file, const std::function<void(const std::string&)>& avviso,
                   rtl::FileStamp* stato = nullptr, zip::ReadAhead* anticipo = nullptr)
{
    std::vector<std::string> messaggi;
    std::vector<std::string> contenuti;
    const auto estrai = [&](const std::string& percorso) {
        zip::TUnZip unzip;
        unzip.SetArchiveName(percorso);
        if (anticipo) {
            unzip.TakeFrom(*anticipo);
            anticipo = nullptr;
        }
        messaggi.clear();
        unzip.OnMessage = [&](const std::string& m) { messaggi.push_back(m); };
        const bool letto = unzip.ExtractToMemory({EntrataArticoli, EntrataCliente}, contenuti);
        if (stato) {
            *stato = unzip.ArchiveStamp();
            stato = nullptr;
        }
        return letto;
    };
    // The name as given is the usual case: one look-up; another case of it
    // only when that fails.
    // Nothing at the name is a missing document; anything there but a
    // regular file (a FIFO, a device, a link) is refused as it is, naming it.
    const auto normale = [](const std::string& percorso) {
        try {
            return rtl::RegularFileExists(percorso);
        } catch (const rtl::EFOpenError& e) {
            throw rtl::EReadError(e.Message());
        }
    };
    bool letto = estrai(file);
    if (!letto && !normale(file)) {
        const std::string percorso = rtl::ResolvePathCase(file);
        if (!normale(percorso))
            throw rtl::EFOpenError("Il documento \"" + file + "\" non esiste.");
        letto = estrai(percorso);
    }
    if (avviso)
        for (const std::string& m : messaggi)
            avviso(m);
    if (!letto)
        throw rtl::EReadError("Il documento \"" + file + "\" è danneggiato." +
                              (messaggi.empty() ? std::string() : " " + Motivi(messaggi)));
    return {std::move(contenuti[0]), std::move(contenuti[1])};
}

// Writes the two entry files into the work folder; on failure neither is left.
void Estrai(const std::string& file, const std::string& cartella,
            const std::function<void(const std::string&)>& avviso)
{
    RimuoviEntrate(cartella);
    const Entrate entrate = Decodifica(file, avviso);
    try {
        support::CreaCartella(cartella);
        // Scratch copies for the caller to load: plain writes, no flushes.
        rtl::TFileStream(cartella + EntrataArticoli, rtl::fmCreate).WriteBuffer(entrate.articoli);
        rtl::TFileStream(cartella + EntrataCliente, rtl::fmCreate).WriteBuffer(entrate.cliente);
    } catch (...) {
        RimuoviEntrate(cartella);
        throw;
    }
}

void AvvisoZip(const std::string& testo)
{
    support::UserDialogs::Current().Warning("Attenzione", testo);
}

} // namespace

void ScriviDocumentoFile(const std::string& file, memtable::TnuvMemTable& righe, memtable::TnuvMemTable& testata,
                         memtable::TnuvStreamFormatSteps& formato)
{
    zip::TZip zip;
    zip.Entries() = {{EntrataArticoli, righe.SaveToStringViaFormat(&formato)},
                     {EntrataCliente, testata.SaveToStringViaFormat(&formato)}};
    Impacchetta(zip, file, {});
}

void LeggiDocumentoFile(const std::string& file, memtable::TnuvMemTable& righe, memtable::TnuvMemTable& testata,
                        memtable::TnuvStreamFormatSteps& formato)
{
    const Entrate entrate = Decodifica(file, {});
    // Each load replaces its table only when the whole entry was read; the
    // header is put back when the lines fail after it.
    rtl::TStringStream testataPrima;
    testata.SaveToStreamViaFormat(testataPrima, &formato);
    rtl::TStringStream cliente(entrate.cliente);
    testata.LoadFromStreamViaFormat(cliente, &formato);
    try {
        rtl::TStringStream articoli(entrate.articoli);
        righe.LoadFromStreamViaFormat(articoli, &formato);
    } catch (...) {
        testataPrima.SetPosition(0);
        testata.LoadFromStreamViaFormat(testataPrima, &formato);
        throw;
    }
}

namespace {

// Whether the entry's definitions are those last loaded into the table: they
// end where the rows begin, so equal bytes up to there are equal definitions.
bool StesseDefinizioni(const memtable::TnuvMemTable& tabella, const std::string& definizioni,
                       const std::string& entrata)
{
    return !definizioni.empty() && tabella.Active() && entrata.compare(0, definizioni.size(), definizioni) == 0;
}

} // namespace

ScorsaDocumenti::ScorsaDocumenti(memtable::TnuvCustomBinaryStreamFormat& formato)
    : formato_(formato), righe_(std::make_unique<memtable::TnuvMemTable>()),
      testata_(std::make_unique<memtable::TnuvMemTable>())
{
}

ScorsaDocumenti::~ScorsaDocumenti() = default;

void ScorsaDocumenti::LeggiInAnticipo(std::vector<std::string> files)
{
    anticipo_ = std::make_unique<zip::ReadAhead>(std::move(files));
}

void ScorsaDocumenti::Leggi(const std::string& file)
{
    const Entrate entrate = Decodifica(file, {}, &stato_, anticipo_.get());
    Carica(*testata_, definizioniTestata_, entrate.cliente);
    Carica(*righe_, definizioniRighe_, entrate.articoli);
}

void ScorsaDocumenti::Carica(memtable::TnuvMemTable& tabella, std::string& definizioni, const std::string& entrata)
{
    memtable::TnuvMemTableFormatAdapter adattatore(tabella);
    rtl::TStringStream stream(entrata);
    const bool stesse = StesseDefinizioni(tabella, definizioni, entrata);
    std::string ultime = std::move(definizioni);
    definizioni.clear();
    if (stesse) {
        tabella.EmptyTable();
        const memtable::TnuvStreamFormatFlags def = formato_.sfDef, indici = formato_.sfIndexDef;
        const auto ripristina = [&] {
            formato_.sfDef = def;
            formato_.sfIndexDef = indici;
            formato_.SkipKnownDefinitions(-1);
        };
        formato_.sfDef.Exclude(memtable::sfLoadDef);
        formato_.sfIndexDef.Exclude(memtable::sfLoadIndexDef);
        formato_.SkipKnownDefinitions(std::int64_t(ultime.size()));
        try {
            formato_.LoadFrom(adattatore, stream);
        } catch (...) {
            ripristina();
            throw;
        }
        ripristina();
        definizioni = std::move(ultime);
        return;
    }
    formato_.LoadFrom(adattatore, stream);
    if (formato_.RowsStart() > 0 && std::size_t(formato_.RowsStart()) <= entrata.size())
        definizioni = entrata.substr(0, std::size_t(formato_.RowsStart()));
}

bool ComprimiFileFattura(const std::string& file, const std::string& cartellaLavoro)
{
    try {
        data::TDC& dc = *data::DC;
        Scrivi(file, dc.TabellaArticoliInFattura, dc.TabellaClienteInFattura, dc.SaveFormat, Cartella(cartellaLavoro),
               AvvisoZip);
        return true;
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile salvare i dati della fattura.", e, "ComprimiFileFattura", __LINE__,
                                   "AnteprimaFattura", 1);
        return false;
    }
}

bool ComprimiFileFatturaDaTemp(const std::string& file)
{
    return ComprimiFileFattura(file, support::CartellaTemp());
}

bool EstraiFileFattura(const std::string& file, const std::string& cartellaLavoro)
{
    try {
        // A missing file leaves no entry file behind: the caller's load of
        // "Cliente.cft" fails and says that the document was not found.
        if (!rtl::FileExists(file)) {
            RimuoviEntrate(Cartella(cartellaLavoro));
            return true;
        }
        Estrai(file, Cartella(cartellaLavoro), AvvisoZip);
        return true;
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile caricare i dati della fattura.", e, "EstraiFileFattura", __LINE__,
                                   "AnteprimaFattura", 1);
        return false;
    }
}

bool EstraiFileFatturaInTemp(const std::string& file)
{
    return EstraiFileFattura(file, support::CartellaTemp());
}

} // namespace documents
