// The error report's lines and files. The module of an address is found with
// dladdr and the ELF section headers of the module's file (Linux keeps no
// module section table in memory that we could read safely).
#include "Support/RapportoErrore.h"

#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/Log.h"
#include "Support/MessaggiChiave.h"
#include "Support/Versioni.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/zip/Zip.h"

#include <cinttypes>
#include <cstring>
#include <cstdio>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <vector>

namespace support {

namespace {

// Cap on the extended message; the whole text is built first and then cut, so an over-long message
// loses its tail while the class, module and address stay.
constexpr std::size_t LunghezzaMassimaEstesa = 2048;
// The "Map" line keeps only this many leading characters of the module's path.
constexpr std::size_t LunghezzaMassimaModulo = 63;

// Upper-case hex padded to at least 8 digits; wider values are not cut: 0x1A gives "0000001A",
// 0x7F3A12345678 gives "7F3A12345678".
std::string Esadecimale(std::uint64_t valore)
{
    char testo[32];
    std::snprintf(testo, sizeof testo, "%08" PRIX64, valore);
    return testo;
}

// A pointer as a plain integer, so that offsets can be subtracted and printed.
std::uint64_t Numero(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The section of a loaded ELF64 file that holds the offset from the module's
// base: its index and its start as an offset from the base.
bool SezioneElf(const std::string& file, std::uint64_t offset, std::uint64_t base, int& sezione,
                std::uint64_t& inizio)
{
    // The section table is read from the file on disk each time; a file that cannot be opened
    // fails the first read and the address counts as outside any module.
    std::ifstream in(file, std::ios::binary);
    Elf64_Ehdr eh{};
    // Only a 64-bit ELF file whose section entries have the size of Elf64_Shdr is read; anything
    // else returns false.
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    // With e_shnum zero the table is empty and the search below finds nothing.
    std::vector<Elf64_Shdr> sezioni(eh.e_shnum);
    in.seekg(static_cast<std::streamoff>(eh.e_shoff));
    if (!in.read(reinterpret_cast<char*>(sezioni.data()),
                 static_cast<std::streamsize>(sezioni.size() * sizeof(Elf64_Shdr))))
        return false;
    // A position-dependent executable's sections carry absolute addresses,
    // those of shared objects and position-independent programs offsets.
    const std::uint64_t spostamento = eh.e_type == ET_EXEC ? base : 0;
    // Index 0 is the ELF null section entry, so the search starts at 1 and the reported section
    // number is never 0.
    for (std::size_t i = 1; i < sezioni.size(); ++i) {
        const Elf64_Shdr& s = sezioni[i];
        // Only sections loaded into memory (SHF_ALLOC) and not empty can hold a run-time address.
        if (!(s.sh_flags & SHF_ALLOC) || s.sh_size == 0) continue;
        const std::uint64_t da = s.sh_addr - spostamento;
        // The first section in table order whose range holds the offset wins; for a shared object
        // with a section at 0x1000 of size 0x800 and offset 0x1234 it returns that index with
        // inizio 0x1000.
        if (offset >= da && offset <= da + s.sh_size) {
            sezione = static_cast<int>(i);
            inizio = da;
            return true;
        }
    }
    return false;
}

// Adds "/" unless the folder is empty or already ends in one; an empty folder stays empty, so the
// file names that follow are used as they stand.
std::string CartellaConBarra(const std::string& cartella)
{
    return !cartella.empty() && cartella.back() != '/' ? cartella + "/" : cartella;
}

} // namespace

std::string CartellaRapportoErrore()
{
    return CartellaDatiUtente("Debug");
}

ModuloIndirizzo ModuloDaIndirizzo(const void* indirizzo)
{
    ModuloIndirizzo m;
    Dl_info info{};
    // A null address, a failed dladdr or a missing file name or base returns the default result
    // with trovato false.
    if (!indirizzo || ::dladdr(indirizzo, &info) == 0 || !info.dli_fname || !info.dli_fbase)
        return m;
    std::string file = info.dli_fname;
    if (file.find('/') == std::string::npos) {
        // dladdr may name the main program as it was started: its path is the process's.
        std::error_code ec;
        file = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        if (ec) return m;
    }
    const std::uint64_t base = Numero(info.dli_fbase);
    // The address relative to the module's load base, the form in which SezioneElf compares it
    // with section addresses.
    const std::uint64_t offset = Numero(indirizzo) - base;
    int sezione = 0;
    std::uint64_t inizio = 0;
    if (!SezioneElf(file, offset, base, sezione, inizio)) return m;
    m.trovato = true;
    m.file = file;
    m.sezione = sezione;
    // Continuing the example: offset 0x1234 minus section start 0x1000 gives 0x234.
    m.offset = offset - inizio;
    return m;
}

std::string MessaggioEstesoEccezione(const DatiEccezione& d)
{
    if (!d.eccezione) return "No message";
    // The module holding the address, or the program itself when none does.
    const ModuloIndirizzo modulo = ModuloDaIndirizzo(d.indirizzo);
    std::error_code ec;
    // When no module holds the address the running program's path is used; if that link cannot be
    // read the path is empty and the module name is blank.
    const std::filesystem::path file =
        modulo.trovato ? std::filesystem::path(modulo.file) : std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string testo = "Exception " + d.tipoLanciato + " in module " + file.filename().string() + " at " +
                        Esadecimale(Numero(d.indirizzo)) + ". " + d.messaggio;
    if (testo.size() > LunghezzaMassimaEstesa) testo.resize(LunghezzaMassimaEstesa);
    return testo;
}

rtl::TStringList TestoRapportoErrore(const DatiEccezione& d, rtl::TDateTime quando)
{
    // Date and time in the report lines follow the Italian format settings.
    const rtl::FormatSettings& it = rtl::FormatSettings::Italian();
    InizializzaVersioneWindows();
    rtl::TStringList r;
    r.Add("Errore livello " + std::to_string(d.livello) + " in " + TitoloApplicazione() + "(" + TitoloProdotto + ")");
    // The exception message appears here and again on the "Eccezione" line.
    r.Add(rtl::DateToStr(quando, it) + " - " + rtl::TimeToStr(quando, it) + ": '" + d.messaggio + "'.");
    r.Add("Messaggio visualizzato: '" + d.testo + "'.");
    r.Add("Eccezione: '" + d.messaggio + "'.");
    r.Add("Indirizzo: '" + Esadecimale(Numero(d.indirizzo)) + "'.");
    r.Add("Eccezione estesa: '" + MessaggioEstesoEccezione(d) + "'.");
    r.Add("Throw: " + d.tipoLanciato + ", modulo " + d.fileLancio + ", riga " + std::to_string(d.rigaLancio) + ".");
    r.Add("Catch: Modulo " + d.fileSorgente + ", riga " + std::to_string(d.riga) + ", funzione " + d.funzione + ".");
    r.Add("AppUserDir: '" + CartellaDatiApplicazione() + "'");
    r.Add(std::string("App: ") + VersioneProgramma + " Arc:" + VersioneArchivi + " OS: " + NomeVersioneWindows() +
          " " + ServicePackWindows());
    // The module is looked up again here (MessaggioEstesoEccezione did it too); the "Map" line is
    // added only when found, e.g. "Map: /usr/lib/libx.so 12 0x00000234".
    const ModuloIndirizzo modulo = ModuloDaIndirizzo(d.indirizzo);
    if (modulo.trovato)
        r.Add("Map: " + modulo.file.substr(0, LunghezzaMassimaModulo) + " " + std::to_string(modulo.sezione) + " 0x" + Esadecimale(modulo.offset));
    return r;
}

void EliminaFileRapportoErrore(const std::string& cartella)
{
    const std::string c = CartellaConBarra(cartella);
    // Errors from remove are ignored, so files already missing are not a failure.
    for (const char* nome : {FileSchermataBmp, FileSchermataPng, FileTestoRapporto})
        std::remove((c + nome).c_str());
}

EsitoScrittura ScriviRapportoErrore(const std::string& cartella, const rtl::TStringList& righe)
{
    EsitoScrittura esito;
    std::string testo;
    // CR LF follows every line, the last included.
    for (int i = 0; i < righe.Count(); ++i)
        testo += righe[i] + "\r\n";
    try {
        // A failed save leaves esito.testo false; the log entry is still attempted.
        rtl::AtomicSave(CartellaConBarra(cartella) + FileTestoRapporto, testo);
        esito.testo = true;
    } catch (const std::exception&) {
        // The dialog says that the text was not saved.
    }
    esito.log = ScriviLogErrore(cartella, righe);
    return esito;
}

bool ScriviLogErrore(const std::string& cartella, const rtl::TStringList& righe)
{
    try {
        // catch (...) also covers a failure while opening the log.
        TLog log(cartella);
        log.ScriviLista(righe);
        log.Scrivi(std::string(80, '-'));
        return true;
    } catch (...) {
        return false;
    }
}

std::string ComprimiRapportoErrore(const std::string& cartella, const std::string& immagine, bool allegaImmagine)
{
    const std::string c = CartellaConBarra(cartella);
    try {
        // Any exception during archiving is swallowed and the empty path returned.
        zip::TZip zip;
        zip.SetArchiveName(c + FileArchivioRapporto);
        std::error_code ec;
        // The screenshot goes in only when attaching is asked, a name is given and it is a regular
        // file.
        if (allegaImmagine && !immagine.empty() && std::filesystem::is_regular_file(immagine, ec))
            zip.FileList().push_back(immagine);
        if (std::filesystem::is_regular_file(c + FileTestoRapporto, ec))
            zip.FileList().push_back(c + FileTestoRapporto);
        // An existing archive of the same name is replaced.
        zip.SetOverwrite(true);
        // A Run that reports failure falls through to the empty result.
        if (zip.Run()) return zip.ArchiveName();
    } catch (...) {
    }
    return {};
}

} // namespace support
