// The picture a backup packs, and the hook through which the backup library
// asks the program for one.
#include "services/IstantaneaBackup.h"

#include "services/BloccoDitte.h"
#include "services/InterfacciaSerbolino.h"
#include "services/RimasugliBackup.h"
#include "services/ZipBuilder.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "archive/GiornaleSalvataggio.h"
#include "data/DittaInUso.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFolders.h"
#include "platform/rtl/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services {

namespace fs = std::filesystem;

namespace {

// The journal of an operation left half done in a company (archive/GiornaleSalvataggio).
const char* const GiornaleInSospeso = ".salvataggio/giornale";

std::string Minuscolo(std::string testo)
{
    std::transform(testo.begin(), testo.end(), testo.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return testo;
}

[[noreturn]] void Errore(const std::string& testo, int codice)
{
    throw rtl::Exception(testo + ": " + rtl::SystemErrorText(codice));
}

// A copy that keeps the file's times, so that the archive dates it as the
// original.
void Copia(const fs::path& origine, const fs::path& destinazione)
{
    std::error_code ec;
    if (!fs::copy_file(origine, destinazione, fs::copy_options::overwrite_existing, ec))
        throw rtl::Exception("Impossibile copiare \"" + origine.string() + "\": " + rtl::SystemErrorText(ec.value()));
    struct stat stato {};
    if (::stat(origine.c_str(), &stato) == 0) {
        const timespec tempi[2] = {stato.st_atim, stato.st_mtim};
        ::utimensat(AT_FDCWD, destinazione.c_str(), tempi, 0);
    }
}

// Fixes one file: a table file is copied (a save may change it in place),
// anything else linked, or copied where the file system cannot link.
void Fissa(const fs::path& origine, const fs::path& destinazione)
{
    if (Minuscolo(origine.extension().string()) != ".dat" && ::link(origine.c_str(), destinazione.c_str()) == 0)
        return;
    Copia(origine, destinazione);
}

// What the walk of a folder leaves out: the paths excluded, the masks, the
// companies' own save-journal folders and lock files (right in a company's
// folder: the same names elsewhere are the user's) and the temporary files
// of atomic saves, by their real paths.
struct Filtro {
    std::set<fs::path> esclusi;
    std::vector<std::string> maschere;
    std::set<fs::path> ditte; // fixed on their own, under their locks
    std::set<fs::path> temporanei = TemporaneiDiSalvataggio();

    bool Escluso(const fs::directory_entry& voce, const fs::path& reale, bool cartella) const
    {
        const fs::path percorso = voce.path().lexically_normal();
        const std::string nome = percorso.filename().string();
        if (esclusi.count(percorso)) return true;
        const bool nellaDitta = ditte.count(percorso.parent_path()) != 0;
        if (cartella) return (nellaDitta && CartellaDiGiornale(nome)) || ditte.count(percorso);
        if ((nellaDitta && nome == os::BloccoCartella::NomeFile) || temporanei.count(reale)) return true;
        return std::any_of(maschere.begin(), maschere.end(),
                           [&](const std::string& m) { return CorrispondeMaschera(nome, m); });
    }
};

// Walks the folder's tree as the filter lets it (reale is the folder's real
// path), symbolic links left out: the action gets each entry, its relative
// path and whether it is a folder. Gives the walk's error.
template <class Azione>
std::error_code Percorri(const fs::path& origine, const fs::path& reale, const Filtro& filtro, Azione azione)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(origine, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink(ec)) continue;
        const bool cartella = it->is_directory(ec);
        const fs::path relativo = it->path().lexically_relative(origine);
        if (filtro.Escluso(*it, reale / relativo, cartella)) {
            if (cartella) it.disable_recursion_pending();
            continue;
        }
        azione(*it, relativo, cartella);
    }
    return ec;
}

// The folder's tree into destinazione, as the filter lets it; reale is the
// folder's real path.
void FissaAlbero(const fs::path& origine, const fs::path& reale, const fs::path& destinazione, const Filtro& filtro)
{
    std::error_code ec;
    fs::create_directories(destinazione, ec);
    if (ec) throw rtl::Exception("Impossibile creare la cartella \"" + destinazione.string() + "\": " + rtl::SystemErrorText(ec.value()));
    ec = Percorri(origine, reale, filtro, [&](const fs::directory_entry& voce, const fs::path& relativo, bool cartella) {
        const fs::path copia = destinazione / relativo;
        std::error_code errore;
        if (cartella) {
            fs::create_directory(copia, errore);
            if (errore) throw rtl::Exception("Impossibile creare la cartella \"" + copia.string() + "\": " + rtl::SystemErrorText(errore.value()));
        } else if (voce.is_regular_file(errore)) {
            Fissa(voce.path(), copia);
        }
    });
    if (ec) throw rtl::Exception("Impossibile leggere \"" + origine.string() + "\": " + rtl::SystemErrorText(ec.value()));
}

// What a company's folder holds, file by file (name, identity, size and time
// of the last change): a save, a payment or a delete changes it.
std::string Firma(const fs::path& ditta)
{
    std::vector<std::string> righe;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(ditta, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat stato {};
        if ((it->path().filename() == os::BloccoCartella::NomeFile && it->path().parent_path() == ditta) ||
            ::lstat(it->path().c_str(), &stato) != 0)
            continue;
        righe.push_back(it->path().lexically_relative(ditta).string() + "|" + std::to_string(stato.st_ino) + "|" +
                        std::to_string(stato.st_size) + "|" + std::to_string(stato.st_mtim.tv_sec) + "." +
                        std::to_string(stato.st_mtim.tv_nsec));
    }
    std::sort(righe.begin(), righe.end());
    std::string firma;
    for (const std::string& riga : righe)
        firma += riga + "\n";
    return firma;
}

// What a tree holds outside what the filter leaves out (the companies among
// it): each file by its name, identity, size and time of the last change,
// each folder by its name alone (its time moves with every file made and
// removed in it, the backup's own among them). Lock files, which every hold
// of a folder may touch, do not count.
std::string FirmaAlbero(const fs::path& origine, const fs::path& reale, const Filtro& filtro)
{
    std::vector<std::string> righe;
    Percorri(origine, reale, filtro, [&](const fs::directory_entry& voce, const fs::path& relativo, bool cartella) {
        struct stat stato {};
        if (voce.path().filename() == os::BloccoCartella::NomeFile || ::lstat(voce.path().c_str(), &stato) != 0)
            return;
        righe.push_back(relativo.string() +
                        (cartella ? std::string("/")
                                  : "|" + std::to_string(stato.st_ino) + "|" + std::to_string(stato.st_size) + "|" +
                                        std::to_string(stato.st_mtim.tv_sec) + "." +
                                        std::to_string(stato.st_mtim.tv_nsec)));
    });
    std::sort(righe.begin(), righe.end());
    std::string firma;
    for (const std::string& riga : righe)
        firma += riga + "\n";
    return firma;
}

// How many times a company's files are fixed with no lock held before, its
// colleagues changing it each time, they are fixed under the lock.
constexpr int TentativiSenzaBlocco = 3;

// Fixes a company's files into copia as they stood at one moment, holding the
// company's lock only to finish what a killed program left half done and to
// look at its count of changes, before and after fixing them with no lock
// held; gives what the company held (Firma). A read-only company with an
// unfinished journal goes into inSospeso.
std::string FissaDitta(const fs::path& ditta, const fs::path& nellaRadice, const fs::path& copia,
                       const Filtro& filtro, std::chrono::milliseconds attesa, std::vector<std::string>& inSospeso)
{
    const auto prendi = [&] {
        auto blocco = std::make_unique<os::BloccoCartella>(ditta.string(), attesa, os::UsoCartella::Lettura);
        if (!blocco->Preso()) throw archive::EDittaInUso(data::TestoDittaInUso(ditta.filename().string()));
        return blocco;
    };
    for (int prova = 1;; ++prova) {
        os::StatoModifiche prima;
        {
            const auto blocco = prendi();
            struct stat giornale {};
            if (!blocco->SolaLettura())
                archive::RecuperaSalvataggio(ditta.string() + "/");
            else if (prova == 1 && ::lstat((ditta / GiornaleInSospeso).c_str(), &giornale) == 0)
                inSospeso.push_back(ditta.filename().string());
            // Where a change could go uncounted, or colleagues kept changing
            // the company, its files are fixed under the lock.
            if (prova > TentativiSenzaBlocco || !blocco->ModificheContate()) {
                FissaAlbero(nellaRadice, ditta, copia, filtro);
                return Firma(ditta);
            }
            prima = blocco->Modifiche();
        }
        // With no lock held: whatever a save does meanwhile, the count of
        // changes tells, and the files are fixed again.
        std::exception_ptr errore;
        std::string firma;
        try {
            FissaAlbero(nellaRadice, ditta, copia, filtro);
            firma = Firma(ditta);
        } catch (...) {
            errore = std::current_exception();
        }
        if (prendi()->Modifiche() == prima) {
            if (errore) std::rethrow_exception(errore);
            return firma;
        }
        std::error_code ec;
        fs::remove_all(copia, ec);
        if (ec) throw rtl::Exception("Impossibile eliminare la cartella \"" + copia.string() + "\": " + rtl::SystemErrorText(ec.value()));
    }
}

} // namespace

// The trees fixed outside the companies, each walked from where the picture
// takes it, with its real path and what it held before it was fixed.
struct IstantaneaBackup::Alberi {
    struct Albero {
        fs::path origine, reale;
        std::string firma;
    };
    Filtro filtro;
    std::vector<Albero> alberi;
};

IstantaneaBackup::IstantaneaBackup(const std::string& radice, const std::string& cartella,
                                   const std::vector<std::string>& esclusi, const std::vector<std::string>& esclusioni,
                                   std::chrono::milliseconds attesa)
    : radice_(radice), cartella_(cartella)
{
    if (::mkdir(cartella.c_str(), 0700) != 0) Errore("Impossibile creare la cartella \"" + cartella + "\"", errno);
    // Locked while it lives, so that no clean-up takes it from under the backup.
    fd_ = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    try {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0)
            Errore("Impossibile bloccare la cartella \"" + cartella + "\"", errno);
        fs::path origine = fs::absolute(radice).lexically_normal();
        if (origine.filename().empty()) origine = origine.parent_path();
        Filtro filtro;
        filtro.maschere = esclusioni;
        // The shared data, when it lies elsewhere, is fixed at "Shared/" in
        // the picture, in the place of whatever the folder holds there.
        const std::string condivisa = CondivisaFuori(radice);
        // The picture itself, when it lies in the folder.
        std::vector<std::string> fuori = esclusi;
        fuori.push_back(cartella);
        if (!condivisa.empty()) {
            fuori.push_back((origine / CondivisaNelBackup).string());
            fuori.push_back(condivisa);
        }
        for (const std::string& e : fuori) {
            fs::path p = fs::absolute(e).lexically_normal();
            if (p.filename().empty()) p = p.parent_path();
            std::error_code ec;
            filtro.esclusi.insert(p);
            filtro.esclusi.insert(fs::weakly_canonical(p, ec));
        }
        struct Ditta {
            fs::path cartella, relativa, nellaRadice;
        };
        std::vector<Ditta> ditte;
        for (const fs::path& ditta : DitteDentro(radice)) {
            const fs::path relativa = condivisa.empty()
                                          ? fs::weakly_canonical(ditta).lexically_relative(fs::weakly_canonical(origine))
                                          : fs::path(CondivisaNelBackup) / "Data" / ditta.filename();
            const fs::path nellaRadice = condivisa.empty() ? (origine / relativa).lexically_normal() : ditta;
            filtro.ditte.insert(nellaRadice);
            ditte.push_back({ditta, relativa, nellaRadice});
        }
        // What the rest holds before it is fixed: a change while it is fixed
        // tells too.
        std::error_code ec;
        alberi_ = std::make_unique<Alberi>();
        alberi_->filtro = filtro;
        if (!condivisa.empty()) alberi_->alberi.push_back({condivisa, condivisa, {}});
        alberi_->alberi.push_back({origine, fs::weakly_canonical(origine, ec), {}});
        for (Alberi::Albero& albero : alberi_->alberi)
            albero.firma = FirmaAlbero(albero.origine, albero.reale, filtro);
        // Each company on its own, its lock held only to look at it.
        for (const Ditta& ditta : ditte)
            firme_.emplace_back(ditta.cartella.string(),
                                FissaDitta(ditta.cartella, ditta.nellaRadice, fs::path(cartella) / ditta.relativa,
                                           filtro, attesa, inSospeso_));
        if (!condivisa.empty()) FissaAlbero(condivisa, condivisa, fs::path(cartella) / CondivisaNelBackup, filtro);
        FissaAlbero(origine, fs::weakly_canonical(origine, ec), cartella, filtro);
    } catch (...) {
        Rimuovi();
        throw;
    }
}

bool IstantaneaBackup::Attuale() const
{
    if (!std::all_of(firme_.begin(), firme_.end(),
                     [](const auto& ditta) { return Firma(ditta.first) == ditta.second; }))
        return false;
    // The saves at work now leave their own temporary files.
    Filtro filtro = alberi_->filtro;
    filtro.temporanei = TemporaneiDiSalvataggio();
    return std::all_of(alberi_->alberi.begin(), alberi_->alberi.end(), [&](const Alberi::Albero& albero) {
        return FirmaAlbero(albero.origine, albero.reale, filtro) == albero.firma;
    });
}

IstantaneaBackup::~IstantaneaBackup()
{
    Rimuovi();
}

void IstantaneaBackup::Rimuovi()
{
    std::error_code ec;
    fs::remove_all(cartella_, ec);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::vector<std::string> FileDelProgramma()
{
    std::vector<std::string> file = TemporaneiRegistrati();
    for (const std::string& registri : rtl::DataRecordFolders())
        file.push_back(registri);
    if (auto* utente = support::ConfigurazioneUtente()) file.push_back(utente->FileIni() + ".lock");
    file.push_back(support::CartellaTemp());
    return file;
}

namespace {

// The picture the program fixed around the library's call, if any.
const IstantaneaBackup* preparata = nullptr;

// The pictures the hook made for the library, by their folders, each with
// its record.
struct PerLaLibreria {
    std::unique_ptr<TemporaneoRegistrato> registro;
    std::unique_ptr<IstantaneaBackup> istantanea;
};
std::map<std::string, PerLaLibreria> fatte;
// The folders the library's backups are about to make, each with its record.
std::map<std::string, std::unique_ptr<TemporaneoRegistrato>> registrate;

bool StessaCartella(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// Writes as much of the text as the buffer holds; true when it held it whole.
bool Scrivi(const std::string& testo, char* buffer, int dimensione)
{
    if (!buffer || dimensione <= 0) return false;
    const std::size_t n = std::min<std::size_t>(testo.size(), std::size_t(dimensione - 1));
    std::memcpy(buffer, testo.data(), n);
    buffer[n] = '\0';
    return n == testo.size();
}

std::string TroppoLungo(const std::string& percorso)
{
    return "Il percorso \"" + percorso + "\" è troppo lungo per la libreria di backup.";
}

} // namespace

IstantaneaPerLaLibreria::IstantaneaPerLaLibreria(const IstantaneaBackup& istantanea)
{
    preparata = &istantanea;
}

IstantaneaPerLaLibreria::~IstantaneaPerLaLibreria()
{
    preparata = nullptr;
}

} // namespace services

// The hooks the backup library finds in the program (services/InterfacciaSerbolino.h);
// the library calls them on the GUI thread.
extern "C" __attribute__((visibility("default"))) int PennaverdeFissaBackup(const char* radice, char* buffer,
                                                                          int dimensione)
{
    using namespace services;
    // Without room for a path the library could not pack what is fixed.
    if (!buffer || dimensione <= 0) return 0;
    const std::string root = radice ? radice : "";
    try {
        if (preparata && StessaCartella(preparata->Radice(), root)) {
            if (Scrivi(preparata->Cartella(), buffer, dimensione)) return 1;
            Scrivi(TroppoLungo(preparata->Cartella()), buffer, dimensione);
            return 0;
        }
        PerLaLibreria nuova;
        const std::string cartella = CartellaTemporaneaIstantanea(root);
        nuova.registro = std::make_unique<TemporaneoRegistrato>(cartella);
        nuova.istantanea =
            std::make_unique<IstantaneaBackup>(root, cartella, FileDelProgramma(), std::vector<std::string>{"*.bkp"});
        if (!Scrivi(cartella, buffer, dimensione)) {
            Scrivi(TroppoLungo(cartella), buffer, dimensione);
            return 0;
        }
        fatte[cartella] = std::move(nuova);
        return 1;
    } catch (const std::exception& e) {
        Scrivi(e.what(), buffer, dimensione);
        return 0;
    }
}

extern "C" __attribute__((visibility("default"))) void PennaverdeRilasciaBackup(const char* cartella)
{
    if (cartella) services::fatte.erase(cartella);
}

extern "C" __attribute__((visibility("default"))) int PennaverdeRegistraBackup(const char* cartella, char* buffer,
                                                                             int dimensione)
{
    using namespace services;
    if (!cartella) return 0;
    try {
        registrate[cartella] = std::make_unique<TemporaneoRegistrato>(cartella);
        return 1;
    } catch (const std::exception& e) {
        Scrivi(e.what(), buffer, dimensione);
        return 0;
    }
}

extern "C" __attribute__((visibility("default"))) void PennaverdeDimenticaBackup(const char* cartella)
{
    if (cartella) services::registrate.erase(cartella);
}

extern "C" __attribute__((visibility("default"))) int PennaverdeCondivisaBackup(const char* radice, char* buffer,
                                                                              int dimensione)
{
    return services::Scrivi(services::CondivisaFuori(radice ? radice : ""), buffer, dimensione) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int PennaverdeDatiBackup(const char* radice, char* buffer,
                                                                         int dimensione)
{
    return services::Scrivi(services::DatiDentro(radice ? radice : ""), buffer, dimensione) ? 1 : 0;
}
