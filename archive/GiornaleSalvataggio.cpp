// The archive journal: a small text file ("giornale"), one "key=value" per
// line and "fine" at the end, written atomically; recovery after a stopped save
// or delete.
#include "archive/GiornaleSalvataggio.h"

#include "Support/FileHelpers.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace archive {
namespace {

constexpr const char* Intestazione = "Pennaverde3 salvataggio documento";

std::string FileGiornale(const std::string& cartellaDitta)
{
    return cartellaDitta + ".salvataggio/giornale";
}

bool Esiste(const std::string& percorso)
{
    return rtl::StampOf(percorso).exists;
}

void Rimuovi(const std::string& percorso)
{
    if (std::remove(percorso.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        throw rtl::EWriteError("Impossibile eliminare il file \"" + percorso + "\". " + std::strerror(errno));
}

void Sposta(const std::string& da, const std::string& a)
{
    if (std::rename(da.c_str(), a.c_str()) != 0)
        throw rtl::EWriteError("Impossibile rimettere al suo posto il file \"" + a + "\". " + std::strerror(errno));
}

std::string Esadecimale(const std::string& byte)
{
    static constexpr char cifre[] = "0123456789abcdef";
    std::string testo;
    testo.reserve(byte.size() * 2);
    for (const unsigned char c : byte) {
        testo.push_back(cifre[c >> 4]);
        testo.push_back(cifre[c & 15]);
    }
    return testo;
}

bool DaEsadecimale(const std::string& testo, std::string& byte)
{
    if (testo.size() % 2 != 0)
        return false;
    byte.clear();
    for (std::size_t i = 0; i < testo.size(); i += 2) {
        unsigned valore = 0;
        if (std::sscanf(testo.c_str() + i, "%2x", &valore) != 1)
            return false;
        byte.push_back(char(valore));
    }
    return true;
}

std::string TestoStampa(const rtl::FileStamp& stampa)
{
    return stampa.exists ? std::to_string(stampa.device) + ':' + std::to_string(stampa.inode) : std::string();
}

// A stamp as TestoStampa writes it: device and inode, empty for no file.
bool LeggiStampa(const std::string& testo, rtl::FileStamp& stampa)
{
    unsigned long long device = 0, inode = 0;
    if (!testo.empty() && std::sscanf(testo.c_str(), "%llu:%llu", &device, &inode) != 2)
        return false;
    stampa.exists = !testo.empty();
    stampa.device = device;
    stampa.inode = inode;
    return true;
}

std::string FileTabellaPrima(const std::string& cartellaDitta, std::size_t indice)
{
    return cartellaDitta + ".salvataggio/tabella" + std::to_string(indice + 1);
}

// True when the index holds, from the place the save changed on, exactly the
// bytes it wrote.
bool ElencoScritto(const std::string& elenco, const GiornaleSalvataggio& g)
{
    const rtl::FileStamp stato = rtl::StampOf(elenco);
    if (!stato.exists || stato.size != std::uint64_t(g.da) + g.dopo.size())
        return false;
    return memtable::ReadFileBytes(elenco, g.da, std::int64_t(g.dopo.size())) == g.dopo;
}

GiornaleSalvataggio Leggi(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string riga;
    const auto illeggibile = [&] {
        return rtl::EReadError("Il giornale di salvataggio \"" + file +
                               "\" è illeggibile: l'archivio non può essere rimesso in ordine.");
    };
    if (!std::getline(in, riga) || riga != Intestazione)
        throw illeggibile();
    GiornaleSalvataggio g;
    bool fine = false;
    while (std::getline(in, riga)) {
        if (riga == "fine") {
            fine = true;
            break;
        }
        const std::size_t uguale = riga.find('=');
        if (uguale == std::string::npos)
            throw illeggibile();
        const std::string chiave = riga.substr(0, uguale), valore = riga.substr(uguale + 1);
        if (chiave == "elenco") {
            g.elenco = valore;
        } else if (chiave == "elencoPrima") {
            if (!LeggiStampa(valore, g.elencoPrima))
                throw illeggibile();
        } else if (chiave == "documento") {
            g.documento = valore;
        } else if (chiave == "sostituito") {
            g.sostituiti.push_back(valore);
        } else if (chiave == "elencoDa") {
            long long da = -1;
            if (std::sscanf(valore.c_str(), "%lld", &da) != 1 || da < 0)
                throw illeggibile();
            g.da = da;
        } else if (chiave == "elencoPrimaByte") {
            if (!DaEsadecimale(valore, g.prima))
                throw illeggibile();
        } else if (chiave == "elencoDopoByte") {
            if (!DaEsadecimale(valore, g.dopo))
                throw illeggibile();
        } else if (chiave == "eliminato") {
            g.eliminazione = true;
            g.eliminato = valore;
        } else if (chiave == "spostaDa") {
            g.spostati.emplace_back(valore, std::string());
        } else if (chiave == "spostaA") {
            if (g.spostati.empty() || !g.spostati.back().second.empty() || valore.empty())
                throw illeggibile();
            g.spostati.back().second = valore;
        } else if (chiave == "tabella") {
            g.tabelle.push_back({valore, {}});
        } else if (chiave == "tabellaPrima") {
            if (g.tabelle.empty() || !LeggiStampa(valore, g.tabelle.back().prima))
                throw illeggibile();
        } else {
            throw illeggibile();
        }
    }
    const bool completo = g.eliminazione ? !g.tabelle.empty() : !g.elenco.empty() && !g.documento.empty();
    if (!fine || !completo)
        throw illeggibile();
    for (const auto& [da, a] : g.spostati)
        if (da.empty() || a.empty())
            throw illeggibile();
    for (const GiornaleSalvataggio::Tabella& t : g.tabelle)
        if (t.file.empty())
            throw illeggibile();
    return g;
}

// Without a journal nothing in the save folder is needed any more: copies of
// a complete save, scratch files of a write that was stopped.
void Sgombra(const std::string& cartella)
{
    DIR* dir = ::opendir(cartella.c_str());
    if (!dir)
        return;
    while (const dirent* voce = ::readdir(dir))
        if (voce->d_type == DT_REG || voce->d_type == DT_UNKNOWN)
            ::unlinkat(::dirfd(dir), voce->d_name, 0);
    ::closedir(dir);
}

// A save: see the header for its steps.
void RecuperaRegistrazione(const std::string& cartellaDitta, const GiornaleSalvataggio& g)
{
    const std::string documento = cartellaDitta + g.documento;
    // The index is written last: when it is no longer the file the journal
    // names, every other step is on disk and only the replaced files remain.
    const std::string elenco = cartellaDitta + g.elenco;
    const bool completo =
        g.da >= 0 ? ElencoScritto(elenco, g) : !rtl::StampOf(elenco).SameFile(g.elencoPrima);
    if (completo) {
        if (Esiste(FileNuovo(cartellaDitta)) && !Esiste(documento))
            Sposta(FileNuovo(cartellaDitta), documento);
        for (std::size_t i = 0; i < g.sostituiti.size(); ++i)
            Rimuovi(FileSostituito(cartellaDitta, i));
        Rimuovi(FileNuovo(cartellaDitta));
    } else {
        if (g.da >= 0)
            memtable::WriteFileTail(elenco, g.da, g.prima);
        // A file the new document replaces was moved aside before the new one
        // took its place: while its copy is aside, the file in its place (if
        // any) is the new one. A place no file held before only the new one
        // can hold.
        bool rimosso = false;
        for (std::size_t i = 0; i < g.sostituiti.size(); ++i)
            if (g.sostituiti[i] == g.documento) {
                rimosso = true;
                if (Esiste(FileSostituito(cartellaDitta, i)))
                    Rimuovi(documento);
            }
        if (!rimosso)
            Rimuovi(documento);
        Rimuovi(FileNuovo(cartellaDitta));
        for (std::size_t i = 0; i < g.sostituiti.size(); ++i) {
            const std::string copia = FileSostituito(cartellaDitta, i);
            if (Esiste(copia))
                Sposta(copia, cartellaDitta + g.sostituiti[i]);
        }
        SincronizzaCartella(rtl::ExtractFilePath(documento));
        for (const std::string& s : g.sostituiti)
            SincronizzaCartella(rtl::ExtractFilePath(cartellaDitta + s));
    }
}

// A delete: see the header for its steps.
void RecuperaEliminazione(const std::string& cartellaDitta, const GiornaleSalvataggio& g,
                          std::vector<std::string>* ripristinate)
{
    const std::string aParte = FileEliminato(cartellaDitta);
    const GiornaleSalvataggio::Tabella& ultima = g.tabelle.back();
    if (!rtl::StampOf(cartellaDitta + ultima.file).SameFile(ultima.prima)) {
        Rimuovi(aParte);
        return;
    }
    // The last table is as it was, so it is never put back: a recovery
    // stopped half way takes the same turn when it runs again.
    for (std::size_t i = g.tabelle.size(); i-- > 0;) {
        const GiornaleSalvataggio::Tabella& t = g.tabelle[i];
        const std::string file = cartellaDitta + t.file, copia = FileTabellaPrima(cartellaDitta, i);
        if (rtl::StampOf(file).SameFile(t.prima))
            continue;
        if (Esiste(copia))
            Sposta(copia, file);
        else if (!t.prima.exists)
            Rimuovi(file);
        else
            continue; // put back by a recovery stopped after it
        if (ripristinate)
            ripristinate->push_back(t.file);
    }
    // Renamed in order, so undone from the last: a rename is done when its
    // source is gone and its target is there, once the later ones are undone.
    for (auto s = g.spostati.rbegin(); s != g.spostati.rend(); ++s) {
        const std::string da = cartellaDitta + s->first, a = cartellaDitta + s->second;
        if (!Esiste(da) && Esiste(a))
            Sposta(a, da);
    }
    if (!g.eliminato.empty() && Esiste(aParte))
        Sposta(aParte, cartellaDitta + g.eliminato);
    for (const auto& [da, a] : g.spostati)
        SincronizzaCartella(rtl::ExtractFilePath(cartellaDitta + da));
    if (!g.eliminato.empty())
        SincronizzaCartella(rtl::ExtractFilePath(cartellaDitta + g.eliminato));
    SincronizzaCartella(cartellaDitta);
}

} // namespace

std::string CartellaSalvataggio(const std::string& cartellaDitta)
{
    return support::CreaCartella(cartellaDitta + ".salvataggio/");
}

std::string FileNuovo(const std::string& cartellaDitta)
{
    return cartellaDitta + ".salvataggio/nuovo.pnt";
}

std::string FileSostituito(const std::string& cartellaDitta, std::size_t indice)
{
    return cartellaDitta + ".salvataggio/vecchio" + std::to_string(indice + 1);
}

std::string FileEliminato(const std::string& cartellaDitta)
{
    return cartellaDitta + ".salvataggio/eliminato";
}

void ScriviGiornale(const std::string& cartellaDitta, const GiornaleSalvataggio& g)
{
    std::ostringstream testo;
    testo << Intestazione << '\n';
    if (g.eliminazione) {
        testo << "eliminato=" << g.eliminato << '\n';
        for (const auto& [da, a] : g.spostati)
            testo << "spostaDa=" << da << "\nspostaA=" << a << '\n';
        for (const GiornaleSalvataggio::Tabella& t : g.tabelle)
            testo << "tabella=" << t.file << "\ntabellaPrima=" << TestoStampa(t.prima) << '\n';
    } else {
        testo << "elenco=" << g.elenco << "\nelencoPrima=" << TestoStampa(g.elencoPrima) << "\ndocumento="
              << g.documento << '\n';
        for (const std::string& s : g.sostituiti)
            testo << "sostituito=" << s << '\n';
        if (g.da >= 0)
            testo << "elencoDa=" << g.da << "\nelencoPrimaByte=" << Esadecimale(g.prima)
                  << "\nelencoDopoByte=" << Esadecimale(g.dopo) << '\n';
    }
    testo << "fine\n";
    CartellaSalvataggio(cartellaDitta);
    // The copies are on disk before the journal that points to them.
    for (std::size_t i = 0; i < g.tabelle.size(); ++i)
        if (g.tabelle[i].prima.exists)
            rtl::AtomicSave(FileTabellaPrima(cartellaDitta, i),
                            memtable::ReadFileBytes(cartellaDitta + g.tabelle[i].file, 0,
                                                    std::int64_t(rtl::StampOf(cartellaDitta + g.tabelle[i].file).size)));
    rtl::AtomicSave(FileGiornale(cartellaDitta), testo.str());
}

bool RecuperaSalvataggio(const std::string& cartellaDitta, std::vector<std::string>* ripristinate)
{
    const std::string giornale = FileGiornale(cartellaDitta);
    if (!Esiste(giornale)) {
        Sgombra(cartellaDitta + ".salvataggio/");
        return false;
    }
    const GiornaleSalvataggio g = Leggi(giornale);
    if (g.eliminazione)
        RecuperaEliminazione(cartellaDitta, g, ripristinate);
    else
        RecuperaRegistrazione(cartellaDitta, g);
    Rimuovi(giornale);
    Sgombra(cartellaDitta + ".salvataggio/");
    return true;
}

void SincronizzaCartella(const std::string& cartella)
{
    const int fd = ::open(cartella.empty() ? "." : cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace archive
