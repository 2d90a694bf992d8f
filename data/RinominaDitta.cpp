// A company's rename as one operation on its folders, its journal and what
// the next program does with a rename left half done (RinominaDitta.h).
// Journal layout, as stored: "PVRINOMINA 1\n" <new folder's name> "\n" <new name> "\n".
#include "data/RinominaDitta.h"

#include "Support/FileHelpers.h"
#include "data/DataModule.h"
#include "data/DittaInUso.h"
#include "data/GiornaleInsieme.h"
#include "masterdata/Ditte.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <unistd.h>
#include <vector>

namespace data {

namespace {

namespace fs = std::filesystem;

const std::string Intestazione = "PVRINOMINA 1\n";
const char* const SuffissoCopia = ".copia";
const char* const SuffissoAccantonata = ".accantonata-";

void (*gancio)() = nullptr;

// After each system call of a rename's own.
void Passo()
{
    if (gancio) gancio();
}

// The folders this program is renaming now (real paths): their journals are
// the renames' own, not ones left half done.
std::mutex inCorsoLock;
std::set<std::string> inCorso;

void InCorso(const std::string& cartella, bool si)
{
    const std::lock_guard guardia(inCorsoLock);
    if (si) inCorso.insert(os::CartellaReale(cartella));
    else inCorso.erase(os::CartellaReale(cartella));
}

bool EInCorso(const std::string& cartella)
{
    const std::lock_guard guardia(inCorsoLock);
    return inCorso.count(os::CartellaReale(cartella)) > 0;
}

std::string SenzaBarra(const std::string& cartella)
{
    return rtl::ExcludeTrailingPathDelimiter(cartella);
}

std::string Genitore(const std::string& cartella)
{
    return rtl::IncludeTrailingPathDelimiter(rtl::ExtractFilePath(SenzaBarra(cartella)));
}

std::string NomeDi(const std::string& cartella)
{
    return rtl::ExtractFileName(SenzaBarra(cartella));
}

std::string Giornale(const std::string& cartella)
{
    return rtl::IncludeTrailingPathDelimiter(cartella) + ".rinomina";
}

// The print layouts of the company whose data folder is cartella: the
// company's name in the shared folder (the data folder's parent), "Report".
std::string CartellaFormati(const std::string& cartella)
{
    return Genitore(Genitore(cartella)) + NomeDi(cartella) + "/Report/";
}

// Where the copy of a folder is made before it takes the folder's name.
std::string CartellaFresca(const std::string& cartella)
{
    return Genitore(cartella) + "." + NomeDi(cartella) + SuffissoCopia;
}

bool Esiste(const std::string& percorso)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(SenzaBarra(percorso), ec));
}

// Whether the folder holds anything but its lock file (a file in its place does).
bool TieneQualcosa(const std::string& cartella)
{
    if (!Esiste(cartella)) return false;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(SenzaBarra(cartella), ec))) return true;
    for (fs::directory_iterator voce(SenzaBarra(cartella), ec), fine; !ec && voce != fine; voce.increment(ec))
        if (voce->path().filename() != os::BloccoCartella::NomeFile) return true;
    return false;
}

void RimuoviCopia(const std::string& cartella)
{
    std::error_code ec;
    if (Esiste(CartellaFresca(cartella)) && fs::remove_all(CartellaFresca(cartella), ec) > 0) Passo();
}

std::string Errore(const std::string& testo, const std::string& percorso)
{
    return testo + " \"" + SenzaBarra(percorso) + "\": " + std::strerror(errno) + ".";
}

// Moves whatever holds that name aside under a hidden name beside it; the
// reason when it cannot.
std::string Accantona(const std::string& cartella)
{
    if (!Esiste(cartella)) return "";
    for (int n = 1;; ++n) {
        const std::string altrove = Genitore(cartella) + "." + NomeDi(cartella) + SuffissoAccantonata + std::to_string(n);
        if (Esiste(altrove)) continue;
        if (::rename(SenzaBarra(cartella).c_str(), altrove.c_str()) != 0)
            return Errore("Impossibile mettere da parte la cartella", cartella);
        Passo();
        return "";
    }
}

// A company's folder is set aside under its lock: a program still at work in
// it (a company deleted or renamed away by another) finishes first.
std::string AccantonaDitta(const std::string& cartella, std::chrono::milliseconds attesa)
{
    if (!rtl::DirectoryExists(cartella)) return Accantona(cartella);
    const os::BloccoCartella blocco(cartella, attesa);
    if (!blocco.Preso())
        return "La cartella \"" + SenzaBarra(cartella) + "\" è in uso da un altro programma: riprovare tra qualche istante.";
    return Accantona(cartella);
}

// Frees the name for a copy: what holds it is set aside (under its lock
// when it is a company's: ditta), an empty folder simply goes.
std::string Sgombra(const std::string& cartella, bool ditta, std::chrono::milliseconds attesa)
{
    if (!TieneQualcosa(cartella)) {
        std::error_code ec;
        if (Esiste(cartella) && fs::remove_all(SenzaBarra(cartella), ec) > 0) Passo();
        return "";
    }
    return ditta ? AccantonaDitta(cartella, attesa) : Accantona(cartella);
}

// Copies the tree da into a fresh folder that then becomes a, whatever held
// a set aside first (under its lock when it is a company's: ditta). The words
// a folder holds of itself (its lock, a rename's journal and mark) are not copied.
std::string CopiaInCartellaNuova(const std::string& da, const std::string& a, bool ditta,
                                 std::chrono::milliseconds attesa)
{
    const std::string fresca = CartellaFresca(a) + "/";
    RimuoviCopia(a);
    support::CreaCartella(fresca);
    Passo();
    const int falliti = support::CopiaCartella(da, fresca, false);
    if (falliti > 0) return masterdata::MessaggioErroreCopiaDitta(falliti);
    for (const std::string& proprio : {std::string(os::BloccoCartella::NomeFile), std::string(".rinomina"),
                                       std::string(".rinominata")})
        if (::unlink((fresca + proprio).c_str()) == 0) Passo();
    const std::string errore = Sgombra(a, ditta, attesa);
    if (!errore.empty()) return errore;
    if (::rename(SenzaBarra(fresca).c_str(), SenzaBarra(a).c_str()) != 0)
        return Errore("Impossibile creare la cartella", a);
    Passo();
    return "";
}

struct VoceGiornale {
    std::string cartellaNuova; // its name beside the old one
    std::string nome;
};

void ScriviGiornale(const std::string& cartella, const VoceGiornale& voce)
{
    rtl::AtomicSave(Giornale(cartella), Intestazione + voce.cartellaNuova + "\n" + voce.nome + "\n");
}

std::string LeggiTutto(const std::string& percorso)
{
    rtl::TFileStream file(percorso, rtl::fmOpenRead);
    std::string byte(std::size_t(file.Size()), '\0');
    file.ReadBuffer(byte.data(), std::int64_t(byte.size()));
    return byte;
}

// The journal's rename, none when it is not one this program writes.
std::optional<VoceGiornale> LeggiGiornale(const std::string& testo)
{
    if (testo.compare(0, Intestazione.size(), Intestazione) != 0) return std::nullopt;
    const std::size_t primo = testo.find('\n', Intestazione.size());
    const std::size_t secondo = primo == std::string::npos ? primo : testo.find('\n', primo + 1);
    if (secondo == std::string::npos || secondo + 1 != testo.size()) return std::nullopt;
    VoceGiornale voce{testo.substr(Intestazione.size(), primo - Intestazione.size()),
                      testo.substr(primo + 1, secondo - primo - 1)};
    if (!rtl::FileNameError(voce.cartellaNuova).empty() || voce.nome.empty()) return std::nullopt;
    return voce;
}

// The short names of the company table on disk.
std::vector<std::string> NomiNellaTabella()
{
    if (!DC) throw rtl::Exception("Tabella delle aziende non disponibile.");
    const std::string percorso = DC->PercorsoTabella(true, "Ditta");
    if (!rtl::FileExists(percorso)) return {};
    memtable::TnuvMemTable ditte;
    ditte.LoadFromFileViaFormat(percorso, &DC->SaveFormat);
    std::vector<std::string> nomi;
    for (ditte.First(); !ditte.Eof(); ditte.Next())
        nomi.push_back(ditte.FieldByName("DenominazioneBreve")->AsString());
    return nomi;
}

// Whether the company table on disk names the company (exactly, as the table
// tells its companies apart).
bool NominataNellaTabella(const std::string& nome)
{
    const std::vector<std::string> nomi = NomiNellaTabella();
    return std::find(nomi.begin(), nomi.end(), nome) != nomi.end();
}

// The company of the table on disk whose folder that is (a company's folder
// is found whatever the case of its name): "" when none.
std::string DittaDellaCartella(const std::string& cartella)
{
    for (const std::string& nome : NomiNellaTabella())
        if (rtl::SameText(nome, NomeDi(cartella))) return nome;
    return "";
}

// The refusal of a folder that is a company's: never set aside.
std::string TestoCartellaDiUnaDitta(const std::string& cartella, const std::string& ditta, const std::string& nome)
{
    if (ditta == nome) return "Esiste già un record con campo 'Denominazione Breve' valorizzato a '" + nome + "'";
    return "La cartella \"" + SenzaBarra(cartella) + "\" è quella della ditta \"" + ditta +
           "\": scegliere un'altra Denominazione Breve.";
}

bool EsisteFile(const std::string& percorso)
{
    return ::access(percorso.c_str(), F_OK) == 0;
}

// Under the old folder's lock: finishes or undoes the rename its journal names.
bool Recupera(const std::string& cartella)
{
    const std::string giornale = Giornale(cartella);
    if (!EsisteFile(giornale)) return false;
    const std::optional<VoceGiornale> voce = LeggiGiornale(LeggiTutto(giornale));
    if (!voce) {
        std::rename(giornale.c_str(), (giornale + "-scartato").c_str());
        return false;
    }
    const std::string nuova = Genitore(cartella) + voce->cartellaNuova + "/";
    const std::string formati = CartellaFormati(nuova);
    RimuoviCopia(nuova);
    RimuoviCopia(formati);
    if (NominataNellaTabella(voce->nome)) {
        if (!EsisteFile(rtl::IncludeTrailingPathDelimiter(cartella) + ".rinominata"))
            SegnaDittaRinominata(cartella, voce->nome);
    } else {
        // The old folder takes writes again first; what the rename made under
        // the new name is nobody's: set aside, unless a program holds it (the
        // next rename or company under that name sets it aside then).
        TogliSegnoRinominata(cartella);
        Passo();
        if (DittaDellaCartella(nuova).empty() && Sgombra(nuova, true, std::chrono::milliseconds(0)).empty())
            Sgombra(formati, false, {});
    }
    if (::unlink(giornale.c_str()) != 0) throw rtl::Exception(Errore("Impossibile eliminare il file", giornale));
    Passo();
    return true;
}

} // namespace

RinominaDitta::RinominaDitta(const std::string& cartella, std::chrono::milliseconds attesa)
    : cartella_(rtl::IncludeTrailingPathDelimiter(cartella))
{
    if (!rtl::DirectoryExists(cartella)) return;
    blocco_ = std::make_unique<os::BloccoCartella>(cartella, attesa);
    if (!blocco_->Preso()) return;
    // A rename stopped half way ends first, and so does a save of tables.
    RecuperaRinominaInterrotta(cartella_);
    RecuperaGiornaleInsieme(cartella_);
}

RinominaDitta::~RinominaDitta()
{
    try {
        Concludi();
    } catch (const std::exception&) {
        // Left to the next program that meets the old folder.
    }
}

bool RinominaDitta::Preso() const
{
    return !blocco_ || blocco_->Preso();
}

std::string RinominaDitta::Prepara(const std::string& nuova, const std::string& nome)
{
    const std::chrono::milliseconds attesa = DC ? DC->AttesaTabelle : std::chrono::milliseconds(5000);
    if (!blocco_) return LiberaCartellaDitta(nuova, nome, attesa);
    if (os::CartellaReale(nuova) == os::CartellaReale(cartella_)) return "";
    if (const std::string ditta = Esiste(nuova) ? DittaDellaCartella(nuova) : ""; !ditta.empty())
        return TestoCartellaDiUnaDitta(nuova, ditta, nome);
    ScriviGiornale(cartella_, {NomeDi(nuova), nome});
    InCorso(cartella_, true);
    preparata_ = true;
    std::string errore = CopiaInCartellaNuova(cartella_, nuova, true, attesa);
    const std::string formati = rtl::ResolvePathCase(CartellaFormati(cartella_));
    if (errore.empty())
        errore = rtl::DirectoryExists(formati) ? CopiaInCartellaNuova(formati, CartellaFormati(nuova), false, attesa)
                                               : Sgombra(CartellaFormati(nuova), false, attesa);
    if (errore.empty()) {
        SegnaDittaRinominata(cartella_, nome);
        return "";
    }
    // The table does not name the new name: the rename is undone.
    Concludi();
    return errore;
}

void RinominaDitta::Concludi()
{
    if (!preparata_) return;
    preparata_ = false;
    InCorso(cartella_, false);
    Recupera(cartella_);
}

std::string LiberaCartellaDitta(const std::string& cartella, const std::string& nome,
                                std::chrono::milliseconds attesa)
{
    if (!TieneQualcosa(cartella) && !TieneQualcosa(CartellaFormati(cartella))) return "";
    if (const std::string ditta = DittaDellaCartella(cartella); !ditta.empty())
        return TestoCartellaDiUnaDitta(cartella, ditta, nome);
    const std::string errore = TieneQualcosa(cartella) ? AccantonaDitta(cartella, attesa) : "";
    return errore.empty() && TieneQualcosa(CartellaFormati(cartella)) ? Accantona(CartellaFormati(cartella)) : errore;
}

bool RecuperaRinominaInterrotta(const std::string& cartella)
{
    const std::string percorso = rtl::IncludeTrailingPathDelimiter(cartella);
    if (!EsisteFile(Giornale(percorso)) || EInCorso(percorso)) return false;
    return Recupera(percorso);
}

void RecuperaRinomineInterrotte(const std::string& dati, std::chrono::milliseconds attesa)
{
    std::error_code ec;
    for (fs::directory_iterator voce(dati, ec), fine; !ec && voce != fine; voce.increment(ec)) {
        const std::string cartella = rtl::IncludeTrailingPathDelimiter(voce->path().string());
        if (!EsisteFile(Giornale(cartella))) continue;
        const os::BloccoCartella blocco(cartella, attesa);
        if (blocco.Preso() && !blocco.SolaLettura()) RecuperaRinominaInterrotta(cartella);
    }
}

bool CartellaMessaDaParte(const std::string& nome)
{
    if (nome.empty() || nome[0] != '.') return false;
    const std::size_t copia = nome.size() - std::strlen(SuffissoCopia);
    return nome.find(SuffissoAccantonata) != std::string::npos ||
           (nome.size() > std::strlen(SuffissoCopia) && nome.compare(copia, std::string::npos, SuffissoCopia) == 0);
}

void ImpostaGancioRinomina(void (*g)())
{
    gancio = g;
}

} // namespace data
