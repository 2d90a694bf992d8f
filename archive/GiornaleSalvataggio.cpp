// The archive journal: a small text file ("giornale"), one "key=value" per
// line and "fine" at the end, written atomically; recovery after a stopped save
// or delete. A journal is acted on only when every path it names stays inside
// the company folder, its offsets and sizes fit the files it names, and those
// files are as its operation can have left them; any other, and one that
// cannot be read whole, is set aside with its save folder.
#include "archive/GiornaleSalvataggio.h"

#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/SecHash.h"
#include "data/DataModule.h"
#include "data/ErroreLetturaTabella.h"
#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileTick.h"
#include "platform/rtl/FolderNames.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/QuietFolders.h"
#include "platform/rtl/RenameNoReplace.h"
#include "platform/rtl/SystemErrorText.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/FolderRights.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {
namespace {

constexpr const char* Intestazione = "Pennaverde3 salvataggio documento";
constexpr const char* NomeCartella = ".salvataggio";

// A journal the recovery does not act on: it cannot be read whole, or it names
// what no operation of the program writes.
struct GiornaleRifiutato : rtl::EReadError {
    using rtl::EReadError::EReadError;
};

std::string FileGiornale(const std::string& cartellaDitta)
{
    return cartellaDitta + NomeCartella + "/giornale";
}

bool Esiste(const std::string& percorso)
{
    return rtl::StampOf(percorso).exists;
}

// Every move, removal and read goes through the company folder kept open
// (rtl::At): a copy of the folder put at its path meanwhile (a sync tool) is
// never half changed.
void Rimuovi(const std::string& percorso)
{
    const rtl::AtPath at = rtl::At(percorso);
    if (::unlinkat(at.dir, at.c_str(), 0) != 0 && errno != ENOENT && errno != ENOTDIR)
        throw rtl::EWriteError("Impossibile eliminare il file \"" + percorso + "\": " + rtl::FileErrorText(percorso, errno));
}

// A document goes back to its name only while no file holds it.
void Sposta(const std::string& da, const std::string& a)
{
    if (!rtl::RenameNoReplace(da, a))
        throw rtl::EWriteError("Impossibile rimettere al suo posto il file \"" + a + "\": " + rtl::FileErrorText(a, errno));
}

// A move by link and unlink stopped between its two steps (on a share that
// cannot rename without replacing) leaves one file under both names: the one
// the recovery goes on from stays, the other goes.
void UnNomeSolo(const std::string& resta, const std::string& va)
{
    if (rtl::BothNamesOneFile(resta, va))
        Rimuovi(va);
}

// A table's copy goes back over the table as the operation left it.
void Sostituisci(const std::string& da, const std::string& a)
{
    const rtl::AtPath primo = rtl::At(da), secondo = rtl::At(a);
    if (::renameat(primo.dir, primo.c_str(), secondo.dir, secondo.c_str()) != 0)
        throw rtl::EWriteError("Impossibile rimettere al suo posto il file \"" + a + "\": " + rtl::FileErrorText(a, errno));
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
    const auto cifra = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    byte.clear();
    for (std::size_t i = 0; i < testo.size(); i += 2) {
        const int alta = cifra(testo[i]), bassa = cifra(testo[i + 1]);
        if (alta < 0 || bassa < 0)
            return false;
        byte.push_back(char(alta * 16 + bassa));
    }
    return true;
}

// A SHA-1 digest as 40 hexadecimal digits.
std::string TestoDigest(const support::TSecHash::Digest& digest)
{
    return Esadecimale(support::TSecHash::Bytes(digest));
}

// The imprint of a file as it is now; its SHA-1 digest only when asked for.
Impronta ImprontaDi(const std::string& percorso, bool conDigest)
{
    const rtl::FileStamp stato = rtl::StampOf(percorso);
    if (!stato.exists)
        return {};
    Impronta impronta{true, stato.size, {}};
    if (conDigest)
        impronta.sha1 = TestoDigest(support::TSecHash().HashFile(percorso));
    return impronta;
}

// The digests of the bytes a change in place of the index writes and replaces,
// as the journal carries them: old and new bytes from da on, then, for a moved
// row, its old and new bytes; separated by ":".
std::string ImpronteByte(const GiornaleSalvataggio& g)
{
    std::string testo;
    for (const std::string* byte : {&g.prima, &g.dopo, &g.spostataPrima, &g.spostataDopo}) {
        if (byte == &g.spostataPrima && g.spostataDa < 0)
            break;
        testo += (testo.empty() ? "" : ":") + TestoDigest(support::TSecHash().HashText(*byte));
    }
    return testo;
}

// An imprint as "size:digest", "size" without a digest, empty for no file.
std::string TestoImpronta(const Impronta& impronta)
{
    if (!impronta.esiste)
        return {};
    return std::to_string(impronta.dimensione) + (impronta.sha1.empty() ? "" : ":" + impronta.sha1);
}

// A whole non-negative number, nothing before or after it.
bool LeggiNumero(std::string_view testo, std::int64_t& numero)
{
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), numero);
    return errore == std::errc() && fine == testo.data() + testo.size() && !testo.empty() && numero >= 0;
}

bool LeggiImpronta(const std::string& testo, Impronta& impronta)
{
    impronta = {};
    if (testo.empty())
        return true;
    const std::size_t duepunti = testo.find(':');
    std::int64_t dimensione = 0;
    if (!LeggiNumero(std::string_view(testo).substr(0, duepunti), dimensione))
        return false;
    impronta = {true, std::uint64_t(dimensione), {}};
    if (duepunti == std::string::npos)
        return true;
    impronta.sha1 = testo.substr(duepunti + 1);
    return impronta.sha1.size() == 40 &&
           impronta.sha1.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string FileTabellaPrima(const std::string& cartellaDitta, std::size_t indice)
{
    return cartellaDitta + NomeCartella + "/tabella" + std::to_string(indice + 1);
}

// True when the index holds, from the place the save changed on (and where
// it moved a row), exactly the bytes it wrote.
bool ElencoScritto(const std::string& elenco, const GiornaleSalvataggio& g)
{
    const rtl::FileStamp stato = rtl::StampOf(elenco);
    const std::uint64_t dimensione = g.sovrascrive ? g.elencoPrima.dimensione : std::uint64_t(g.da) + g.dopo.size();
    if (!stato.exists || stato.size != dimensione)
        return false;
    return memtable::ReadFileBytes(elenco, g.da, std::int64_t(g.dopo.size())) == g.dopo &&
           (g.spostataDa < 0 ||
            memtable::ReadFileBytes(elenco, g.spostataDa, std::int64_t(g.spostataDopo.size())) == g.spostataDopo);
}

GiornaleSalvataggio Leggi(const std::string& file)
{
    const auto illeggibile = [&] {
        return GiornaleRifiutato("Il giornale di salvataggio \"" + file + "\" è illeggibile.");
    };
    std::istringstream in;
    try {
        in.str(memtable::ReadFileBytes(file, 0, std::int64_t(rtl::StampOf(file).size)));
    } catch (const rtl::EStreamError&) {
        throw illeggibile();
    }
    std::string riga;
    if (!std::getline(in, riga) || riga != Intestazione)
        throw illeggibile();
    GiornaleSalvataggio g;
    std::string impronte;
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
            if (!LeggiImpronta(valore, g.elencoPrima))
                throw illeggibile();
        } else if (chiave == "documento") {
            g.documento = valore;
        } else if (chiave == "sostituito") {
            g.sostituiti.push_back(valore);
        } else if (chiave == "elencoDa") {
            if (!LeggiNumero(valore, g.da))
                throw illeggibile();
        } else if (chiave == "elencoPrimaByte") {
            if (!DaEsadecimale(valore, g.prima))
                throw illeggibile();
        } else if (chiave == "elencoDopoByte") {
            if (!DaEsadecimale(valore, g.dopo))
                throw illeggibile();
        } else if (chiave == "elencoSpostataDa") {
            if (!LeggiNumero(valore, g.spostataDa))
                throw illeggibile();
        } else if (chiave == "elencoSpostataPrimaByte") {
            if (!DaEsadecimale(valore, g.spostataPrima))
                throw illeggibile();
        } else if (chiave == "elencoSpostataDopoByte") {
            if (!DaEsadecimale(valore, g.spostataDopo))
                throw illeggibile();
        } else if (chiave == "elencoImpronte") {
            impronte = valore;
        } else if (chiave == "elencoSovrascritto") {
            if (valore != "1")
                throw illeggibile();
            g.sovrascrive = true;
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
            if (g.tabelle.empty() || !LeggiImpronta(valore, g.tabelle.back().prima))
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
    // Digests that are not those of the journal's bytes: the bytes were
    // damaged, or set down by hand.
    if (!impronte.empty() && (g.da < 0 || impronte != ImpronteByte(g)))
        throw illeggibile();
    g.byteProvati = !impronte.empty();
    return g;
}

// ---- what a journal may name ----

bool CartellaVera(const std::string& cartella)
{
    struct stat info {};
    const rtl::AtPath at = rtl::At(cartella);
    return ::fstatat(at.dir, at.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// A path with its symbolic links resolved, reached through the company
// folder kept open; empty when it cannot be resolved.
std::string Reale(const std::string& percorso)
{
    char* reale = ::realpath(rtl::Reach(percorso).c_str(), nullptr);
    if (!reale)
        return {};
    std::string testo = reale;
    std::free(reale);
    return testo;
}

// Refuses a path of the journal (relative to the company folder) that does
// not name a file of the company: absolute, with empty, "." or ".." steps,
// into the save folder, or through a symbolic link that leads out of the
// company folder or into its save folder. A file that is there must be a
// plain file. cartellaReale is the company folder resolved, ending in "/".
void ControllaPercorso(const std::string& cartellaDitta, const std::string& cartellaReale, const std::string& relativo)
{
    const auto fuori = [&] {
        return GiornaleRifiutato("Il giornale di salvataggio nomina \"" + relativo +
                                 "\", che non è un file della cartella della ditta.");
    };
    if (relativo.empty() || relativo.front() == '/')
        throw fuori();
    for (std::size_t inizio = 0, barra = 0; barra != std::string::npos; inizio = barra + 1) {
        barra = relativo.find('/', inizio);
        const std::string passo = relativo.substr(inizio, barra - inizio);
        if (passo.empty() || passo == "." || passo == ".." || (inizio == 0 && passo == NomeCartella))
            throw fuori();
    }
    // The deepest part of the path that is there decides where it leads: the
    // steps after it hold no links and no way up. The company folder itself
    // is "." inside it.
    std::string esistente = relativo;
    struct stat info {};
    const auto stato = [&](const std::string& rel, int modo) {
        const rtl::AtPath at = rtl::At(cartellaDitta + rel);
        return ::fstatat(at.dir, at.c_str(), &info, modo) == 0;
    };
    const bool esiste = stato(esistente, AT_SYMLINK_NOFOLLOW);
    while (!stato(esistente, AT_SYMLINK_NOFOLLOW)) {
        if (esistente == ".")
            throw fuori();
        const std::size_t barra = esistente.rfind('/');
        esistente = barra == std::string::npos ? "." : esistente.substr(0, barra);
    }
    const std::string dove = Reale(cartellaDitta + esistente) + "/";
    if (!dove.starts_with(cartellaReale) || dove.starts_with(cartellaReale + NomeCartella + "/"))
        throw fuori();
    if (esiste && (!stato(esistente, 0) || !S_ISREG(info.st_mode)))
        throw fuori();
}

// Refuses a save folder holding anything but plain files: the recovery moves
// them into the company folder.
void ControllaCartellaSalvataggio(const std::string& cartella)
{
    const rtl::AtPath at = rtl::At(cartella);
    const int fd = ::openat(at.dir, at.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        const int codice = errno;
        if (fd >= 0)
            ::close(fd);
        throw GiornaleRifiutato("Impossibile leggere la cartella \"" + cartella + "\": " + rtl::FileErrorText(cartella, codice));
    }
    std::string estraneo;
    while (const dirent* voce = ::readdir(dir)) {
        struct stat info {};
        const std::string nome = voce->d_name;
        if (nome != "." && nome != ".." &&
            (::fstatat(::dirfd(dir), voce->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)))
            estraneo = nome;
    }
    ::closedir(dir);
    if (!estraneo.empty())
        throw GiornaleRifiutato("La cartella \"" + cartella + "\" contiene \"" + estraneo + "\", che non è un file.");
}

// True when the bytes of a region of the index are exactly the journal's
// bytes before or after the save there; or, for a journal whose bytes its
// digests prove, when each byte is the one before or after (a write or its
// undo stopped half way). Bytes that a journal without digests names one at a
// time prove nothing: such a journal acts only on a region it names whole.
bool ByteDelSalvataggio(const std::string& ora, const std::string& prima, const std::string& dopo, bool provati)
{
    if (ora == prima || ora == dopo)
        return true;
    if (!provati)
        return false;
    for (std::size_t i = 0; i < ora.size(); ++i)
        if (!(i < prima.size() && ora[i] == prima[i]) && !(i < dopo.size() && ora[i] == dopo[i]))
            return false;
    return true;
}

// The index holds, from da on (over the bytes written over, or to its end)
// and where a row was moved, what the save or its undo left there.
bool ScritturaInterrotta(const std::string& elenco, const GiornaleSalvataggio& g, std::uint64_t dimensione)
{
    const std::uint64_t quanti = g.sovrascrive ? g.prima.size() : dimensione - std::uint64_t(g.da);
    if (!ByteDelSalvataggio(memtable::ReadFileBytes(elenco, g.da, std::int64_t(quanti)), g.prima, g.dopo,
                            g.byteProvati))
        return false;
    return g.spostataDa < 0 ||
           ByteDelSalvataggio(memtable::ReadFileBytes(elenco, g.spostataDa, std::int64_t(g.spostataPrima.size())),
                              g.spostataPrima, g.spostataDopo, g.byteProvati);
}

// The index that lists a document: the company folder's file named after the
// archive folder that holds the document and the year its name ends with
// ("FT/Doc3 - Rossi (4-5-2012).pnt": "FT2012.DAT"); empty for a name that is
// not a document's.
std::string ElencoDelDocumento(const std::string& documento)
{
    const std::size_t barra = documento.find('/');
    const std::size_t chiusa = documento.rfind(").pnt");
    if (barra == std::string::npos || documento.find('/', barra + 1) != std::string::npos ||
        chiusa == std::string::npos || chiusa + 5 != documento.size())
        return {};
    const std::size_t trattino = documento.rfind('-', chiusa);
    const std::string anno = trattino == std::string::npos ? "" : documento.substr(trattino + 1, chiusa - trattino - 1);
    if (anno.size() != 4 || anno.find_first_not_of("0123456789") != std::string::npos)
        return {};
    return documento.substr(0, barra) + anno + ".DAT";
}

// A save: every path inside the company, and a change in place that fits the
// index as it was (the old bytes from da on make its old size; a table file's
// rows follow its header, and a change rewrites at least the list's end tag)
// and as it is (a write from da leaves it no shorter than da and no longer
// than the longer of the two tails, and holds from da on only the journal's
// bytes). Bytes written over others are as many as those, inside the index,
// which keeps its size; a row moved comes with a change to the end, and lies
// after the header and before da.
void ControllaRegistrazione(const std::string& cartellaDitta, const std::string& reale, const GiornaleSalvataggio& g)
{
    ControllaPercorso(cartellaDitta, reale, g.elenco);
    ControllaPercorso(cartellaDitta, reale, g.documento);
    // The recovery may take away the document in its place only after it
    // read that document's own index.
    if (!rtl::SameText(g.elenco, ElencoDelDocumento(g.documento)))
        throw GiornaleRifiutato("Il giornale di salvataggio nomina l'elenco \"" + g.elenco +
                                "\", che non è quello del documento \"" + g.documento + "\".");
    for (const std::string& s : g.sostituiti)
        ControllaPercorso(cartellaDitta, reale, s);
    const Impronta& prima = g.elencoPrima;
    bool adatto = true;
    if (g.da >= 0) {
        const std::uint64_t da = std::uint64_t(g.da);
        const rtl::FileStamp ora = rtl::StampOf(cartellaDitta + g.elenco);
        if (g.sovrascrive)
            adatto = prima.esiste && da > 0 && !g.prima.empty() && g.prima.size() == g.dopo.size() &&
                     da + g.prima.size() < prima.dimensione && ora.exists && ora.size == prima.dimensione;
        else
            adatto = prima.esiste && da > 0 && !g.prima.empty() && !g.dopo.empty() &&
                     da + g.prima.size() == prima.dimensione && ora.exists && ora.size >= da &&
                     ora.size <= da + std::max(g.prima.size(), g.dopo.size());
        if (g.spostataDa >= 0)
            adatto = adatto && !g.sovrascrive && g.spostataDa > 0 && !g.spostataPrima.empty() &&
                     g.spostataPrima.size() == g.spostataDopo.size() &&
                     std::uint64_t(g.spostataDa) + g.spostataPrima.size() <= da;
        adatto = adatto && ScritturaInterrotta(cartellaDitta + g.elenco, g, ora.size);
    } else {
        // A save never takes an index away.
        adatto = g.spostataDa < 0 && (!prima.esiste || (!prima.sha1.empty() && Esiste(cartellaDitta + g.elenco)));
    }
    if (!adatto)
        throw GiornaleRifiutato("Il giornale di salvataggio non corrisponde al file \"" + g.elenco + "\".");
}

// A delete: every path inside the company, a digest for every table that was there.
void ControllaEliminazione(const std::string& cartellaDitta, const std::string& reale, const GiornaleSalvataggio& g)
{
    if (!g.eliminato.empty())
        ControllaPercorso(cartellaDitta, reale, g.eliminato);
    for (const auto& [da, a] : g.spostati) {
        ControllaPercorso(cartellaDitta, reale, da);
        ControllaPercorso(cartellaDitta, reale, a);
    }
    for (const GiornaleSalvataggio::Tabella& t : g.tabelle) {
        ControllaPercorso(cartellaDitta, reale, t.file);
        if (t.prima.esiste && t.prima.sha1.empty())
            throw GiornaleRifiutato("Il giornale di salvataggio non corrisponde al file \"" + t.file + "\".");
    }
}

// Moves the save folder aside under the first free name ".salvataggio-scartato-N",
// so that nothing in it is acted on and nothing in it is lost, and says why in
// the log.
void MettiDaParte(const std::string& cartellaDitta, const GiornaleRifiutato& motivo)
{
    const std::string cartella = cartellaDitta + NomeCartella;
    for (int n = 1;; ++n) {
        const std::string altra = cartella + "-scartato-" + std::to_string(n);
        const rtl::AtPath da = rtl::At(cartella), a = rtl::At(altra);
        struct stat info {};
        if (::fstatat(a.dir, a.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (::renameat(da.dir, da.c_str(), a.dir, a.c_str()) != 0)
            throw rtl::EWriteError("Impossibile mettere da parte la cartella \"" + cartella + "\": " +
                                   rtl::FileErrorText(cartella, errno));
        SincronizzaCartella(cartellaDitta);
        support::GestisciEccezione("Il giornale di salvataggio non è stato usato: la cartella \"" + cartella +
                                       "\" è stata messa da parte come \"" + altra +
                                       "\" e l'archivio si apre com'è.",
                                   motivo, "RecuperaSalvataggio", __LINE__, __FILE__, 2);
        return;
    }
}

// ---- recovery ----

// Without a journal nothing in the save folder is needed any more: copies of
// a complete save, scratch files of a write that was stopped. Only plain files
// go, and only from a real folder, never through a link. True when the
// folder held nothing at all.
bool Sgombra(const std::string& cartella)
{
    const rtl::AtPath at = rtl::At(cartella);
    const int fd = ::openat(at.dir, at.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool vuota = true;
    while (const dirent* voce = ::readdir(dir)) {
        struct stat info {};
        const std::string_view nome = voce->d_name;
        if (nome == "." || nome == "..")
            continue;
        vuota = false;
        if (::fstatat(fd, voce->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(fd, voce->d_name, 0);
    }
    ::closedir(dir);
    return vuota;
}

// The save folders found empty: without a journal nor anything to clear
// while they keep the stamp they had then.
rtl::QuietFolders cartelleVuote;

// True when a row of the index names the document file (by its name; the
// index lists the documents of one archive folder), or when the index cannot
// be read to tell.
bool ElencoNomina(const std::string& elenco, const std::string& documento)
{
    memtable::TnuvBinaryStreamFormat formato;
    memtable::TnuvMemTable righe;
    try {
        data::LeggiFileElenco(righe, elenco, formato);
    } catch (const std::exception&) {
        return true;
    }
    const std::string nome = rtl::ExtractFileName(documento);
    for (righe.First(); !righe.Eof(); righe.Next())
        if (data::TDC::NomeDocumento(righe.FieldByName("Fattura")->AsInteger(),
                                     righe.FieldByName("Modificatore")->AsString(),
                                     righe.FieldByName("Denominazione")->AsString(),
                                     righe.FieldByName("Data")->AsDateTime()) + ".pnt" == nome)
            return true;
    return false;
}

// Flushes the folder of each file once, however many of the files it holds.
void SincronizzaCartelleDi(const std::vector<std::string>& file)
{
    std::set<std::string> cartelle;
    for (const std::string& f : file)
        cartelle.insert(rtl::ExtractFilePath(f));
    for (const std::string& cartella : cartelle)
        SincronizzaCartella(cartella);
}

// A save: see the header for its steps. True when it was finished.
bool RecuperaRegistrazione(const std::string& cartellaDitta, const GiornaleSalvataggio& g)
{
    const std::string documento = cartellaDitta + g.documento;
    // The index is written last: when it holds the save's bytes (changed in
    // place) or other bytes than before (written whole), every other step is
    // on disk and only the replaced files remain. An index written whole with
    // the bytes it had is undone with the rest: the state before the save.
    const std::string elenco = cartellaDitta + g.elenco;
    const bool completo = g.da >= 0 ? ElencoScritto(elenco, g) : ImprontaDi(elenco, true) != g.elencoPrima;
    if (completo) {
        if (Esiste(FileNuovo(cartellaDitta)) && !Esiste(documento)) {
            Sposta(FileNuovo(cartellaDitta), documento);
            // The index names it: its name is on disk before the journal goes.
            SincronizzaCartella(rtl::ExtractFilePath(documento));
        }
        for (std::size_t i = 0; i < g.sostituiti.size(); ++i)
            Rimuovi(FileSostituito(cartellaDitta, i));
        Rimuovi(FileNuovo(cartellaDitta));
    } else {
        // A move stopped half way counts as done: the new document as moved
        // into its place, a replaced file as back in its own.
        UnNomeSolo(documento, FileNuovo(cartellaDitta));
        for (std::size_t i = 0; i < g.sostituiti.size(); ++i)
            UnNomeSolo(cartellaDitta + g.sostituiti[i], FileSostituito(cartellaDitta, i));
        // A file the new document replaces was moved aside before the new one
        // took its place: while its copy is aside, the file in its place (if
        // any) is the new one. A place no file held before only the new one
        // can hold. Either way the new document is there only once it left
        // the save folder, and the place of any other replaced file stays
        // empty while its copy is aside: a file found there is none of this
        // save's, and is never removed or written over.
        bool togliDocumento = true;
        for (std::size_t i = 0; i < g.sostituiti.size(); ++i) {
            const bool aParte = Esiste(FileSostituito(cartellaDitta, i));
            if (g.sostituiti[i] == g.documento)
                togliDocumento = aParte;
            else if (aParte && Esiste(cartellaDitta + g.sostituiti[i]))
                throw GiornaleRifiutato("Il file \"" + g.sostituiti[i] +
                                        "\" non è quello che il giornale di salvataggio ha messo da parte.");
        }
        if (togliDocumento && Esiste(documento) && Esiste(FileNuovo(cartellaDitta)))
            throw GiornaleRifiutato("Il file \"" + g.documento +
                                    "\" non è il documento che il giornale di salvataggio ha scritto.");
        // The index changed in place gets its bytes back, the moved row's
        // with the rest, in one flush.
        if (g.da >= 0) {
            memtable::TnuvTableFileChange indietro;
            indietro.offset = g.da;
            indietro.bytes = g.prima;
            indietro.overwriting = g.sovrascrive;
            indietro.moved = {g.spostataDa, g.spostataPrima, {}};
            memtable::WriteFileChange(elenco, indietro);
        }
        // A document that the index as it was before the save lists is no new
        // one of this save: it stays where it is.
        const bool sostituito =
            std::find(g.sostituiti.begin(), g.sostituiti.end(), g.documento) != g.sostituiti.end();
        if (togliDocumento && !sostituito && Esiste(documento) && Esiste(elenco) && ElencoNomina(elenco, g.documento))
            throw GiornaleRifiutato("Il file \"" + g.documento +
                                    "\" è un documento dell'archivio, non quello che il giornale di salvataggio ha "
                                    "scritto.");
        if (togliDocumento)
            Rimuovi(documento);
        Rimuovi(FileNuovo(cartellaDitta));
        for (std::size_t i = 0; i < g.sostituiti.size(); ++i) {
            const std::string copia = FileSostituito(cartellaDitta, i);
            if (Esiste(copia))
                Sposta(copia, cartellaDitta + g.sostituiti[i]);
        }
        std::vector<std::string> rimessi{documento};
        for (const std::string& s : g.sostituiti)
            rimessi.push_back(cartellaDitta + s);
        SincronizzaCartelleDi(rimessi);
    }
    return completo;
}

// A delete: see the header for its steps.
void RecuperaEliminazione(const std::string& cartellaDitta, const GiornaleSalvataggio& g,
                          std::vector<std::string>* ripristinate)
{
    const std::string aParte = FileEliminato(cartellaDitta);
    // The tables are written in order: once the last one holds other bytes
    // than before, every step is on disk. While it holds the same ones it is
    // never put back, so a recovery stopped half way takes the same turn when
    // it runs again.
    const GiornaleSalvataggio::Tabella& ultima = g.tabelle.back();
    if (ImprontaDi(cartellaDitta + ultima.file, true) != ultima.prima) {
        Rimuovi(aParte);
        return;
    }
    // The tables that go back, and copies that hold what they held, checked
    // before anything moves. A delete writes only tables that were there (the
    // index holds the deleted row, a linked table the rows it moves): one that
    // was not is no file of this delete, and is never removed.
    std::vector<std::size_t> daRimettere;
    for (std::size_t i = 0; i < g.tabelle.size(); ++i) {
        const GiornaleSalvataggio::Tabella& t = g.tabelle[i];
        if (ImprontaDi(cartellaDitta + t.file, true) == t.prima)
            continue;
        if (!t.prima.esiste)
            throw GiornaleRifiutato("Il file \"" + t.file +
                                    "\" non c'era prima dell'eliminazione che il giornale di salvataggio descrive.");
        if (ImprontaDi(FileTabellaPrima(cartellaDitta, i), true) != t.prima)
            throw GiornaleRifiutato("La copia del file \"" + t.file +
                                    "\" non è quella che il giornale di salvataggio nomina.");
        daRimettere.push_back(i);
    }
    // A move stopped half way, by the delete or by an undo before this one,
    // counts as not done: the deleted document as in its place, a later
    // document under its old name.
    if (!g.eliminato.empty())
        UnNomeSolo(cartellaDitta + g.eliminato, aParte);
    for (const auto& [da, a] : g.spostati)
        UnNomeSolo(cartellaDitta + da, cartellaDitta + a);
    // Renamed in order, so undone from the last: a rename is done when its
    // source is gone and its target is there, once the later ones are undone.
    // The deleted document goes back to a place those leave empty, never over
    // another file.
    std::set<std::string> presi;
    if (!g.eliminato.empty() && Esiste(cartellaDitta + g.eliminato))
        presi.insert(g.eliminato);
    for (const auto& [da, a] : g.spostati)
        for (const std::string& nome : {da, a})
            if (Esiste(cartellaDitta + nome))
                presi.insert(nome);
    std::vector<std::pair<std::string, std::string>> daDisfare;
    for (auto s = g.spostati.rbegin(); s != g.spostati.rend(); ++s)
        if (!presi.count(s->first) && presi.count(s->second)) {
            presi.erase(s->second);
            presi.insert(s->first);
            daDisfare.emplace_back(s->second, s->first);
        }
    const bool rimettiEliminato = !g.eliminato.empty() && Esiste(aParte);
    if (rimettiEliminato && presi.count(g.eliminato))
        throw GiornaleRifiutato("Il posto del file \"" + g.eliminato + "\" è preso da un altro file.");
    for (auto i = daRimettere.rbegin(); i != daRimettere.rend(); ++i) {
        const GiornaleSalvataggio::Tabella& t = g.tabelle[*i];
        Sostituisci(FileTabellaPrima(cartellaDitta, *i), cartellaDitta + t.file);
        if (ripristinate)
            ripristinate->push_back(t.file);
    }
    for (const auto& [da, a] : daDisfare)
        Sposta(cartellaDitta + da, cartellaDitta + a);
    if (rimettiEliminato)
        Sposta(aParte, cartellaDitta + g.eliminato);
    std::vector<std::string> rimessi;
    for (const auto& [da, a] : g.spostati)
        rimessi.push_back(cartellaDitta + da);
    if (!g.eliminato.empty())
        rimessi.push_back(cartellaDitta + g.eliminato);
    SincronizzaCartelleDi(rimessi);
    SincronizzaCartella(cartellaDitta);
}

} // namespace

std::string CartellaSalvataggio(const std::string& cartellaDitta)
{
    const std::string cartella = cartellaDitta + NomeCartella + "/";
    if (CartellaVera(cartellaDitta + NomeCartella))
        return cartella;
    rtl::MakeFolders(cartella);
    if (!CartellaVera(cartellaDitta + NomeCartella))
        throw rtl::EFCreateError("\"" + cartellaDitta + NomeCartella + "\" non è una cartella.");
    return cartella;
}

std::string FileNuovo(const std::string& cartellaDitta)
{
    return cartellaDitta + NomeCartella + "/nuovo.pnt";
}

std::string FileSostituito(const std::string& cartellaDitta, std::size_t indice)
{
    return cartellaDitta + NomeCartella + "/vecchio" + std::to_string(indice + 1);
}

std::string FileEliminato(const std::string& cartellaDitta)
{
    return cartellaDitta + NomeCartella + "/eliminato";
}

void ScriviGiornale(const std::string& cartellaDitta, const GiornaleSalvataggio& g)
{
    CartellaSalvataggio(cartellaDitta);
    std::ostringstream testo;
    testo << Intestazione << '\n';
    if (g.eliminazione) {
        testo << "eliminato=" << g.eliminato << '\n';
        for (const auto& [da, a] : g.spostati)
            testo << "spostaDa=" << da << "\nspostaA=" << a << '\n';
        // The copies' bytes are on disk before the journal that points to
        // them is written; their names, in the save folder, with the
        // journal's, by the one flush of that folder below.
        for (std::size_t i = 0; i < g.tabelle.size(); ++i) {
            const std::string file = cartellaDitta + g.tabelle[i].file;
            Impronta prima;
            if (Esiste(file)) {
                rtl::AtomicSave(FileTabellaPrima(cartellaDitta, i),
                                memtable::ReadFileBytes(file, 0, std::int64_t(rtl::StampOf(file).size)),
                                rtl::FolderFlush::ByCaller);
                prima = ImprontaDi(FileTabellaPrima(cartellaDitta, i), true);
            }
            testo << "tabella=" << g.tabelle[i].file << "\ntabellaPrima=" << TestoImpronta(prima) << '\n';
        }
    } else {
        // An index changed in place needs only its size: its bytes from da on
        // are in the journal.
        const Impronta prima = ImprontaDi(cartellaDitta + g.elenco, g.da < 0);
        testo << "elenco=" << g.elenco << "\nelencoPrima=" << TestoImpronta(prima) << "\ndocumento=" << g.documento
              << '\n';
        for (const std::string& s : g.sostituiti)
            testo << "sostituito=" << s << '\n';
        if (g.da >= 0)
            testo << "elencoDa=" << g.da << "\nelencoPrimaByte=" << Esadecimale(g.prima)
                  << "\nelencoDopoByte=" << Esadecimale(g.dopo) << '\n';
        if (g.da >= 0 && g.sovrascrive)
            testo << "elencoSovrascritto=1\n";
        if (g.spostataDa >= 0)
            testo << "elencoSpostataDa=" << g.spostataDa << "\nelencoSpostataPrimaByte=" << Esadecimale(g.spostataPrima)
                  << "\nelencoSpostataDopoByte=" << Esadecimale(g.spostataDopo) << '\n';
        if (g.da >= 0)
            testo << "elencoImpronte=" << ImpronteByte(g) << '\n';
    }
    testo << "fine\n";
    // A save writes its new document into the save folder next and flushes the
    // folder before it touches anything stored: that flush makes the journal's
    // name durable too, and the journal's bytes are flushed by then
    // (SincronizzaGiornale), their write overlapping the document's. A
    // delete's next step moves a stored file: the journal and the folder are
    // flushed now, for the journal and the copies alike.
    rtl::AtomicSave(FileGiornale(cartellaDitta), testo.str(),
                    g.eliminazione ? rtl::FolderFlush::Now : rtl::FolderFlush::ByCaller,
                    g.eliminazione ? rtl::FileFlush::Now : rtl::FileFlush::ByCaller);
}

void SincronizzaGiornale(const std::string& cartellaDitta)
{
    const std::string giornale = FileGiornale(cartellaDitta);
    if (!rtl::FlushFile(giornale))
        throw rtl::EWriteError("Impossibile scrivere il file \"" + giornale + "\": " +
                               rtl::FileErrorText(giornale, errno));
}

bool GiornalePresente(const std::string& cartellaDitta)
{
    return Esiste(FileGiornale(cartellaDitta));
}

bool RecuperaSalvataggio(const std::string& cartellaDitta, std::vector<std::string>* ripristinate, bool* concluso)
{
    // Temporary files of atomic saves killed before their rename (the year's
    // index, the linked tables) that no running program can still own.
    rtl::RemoveAtomicSaveLeftovers();
    const std::string cartella = cartellaDitta + NomeCartella;
    struct stat info {};
    const rtl::AtPath at = rtl::At(cartella);
    const std::int64_t preso = rtl::FileSystemNow(cartellaDitta);
    if (::fstatat(at.dir, at.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const rtl::FileStamp stampo = rtl::StampOf(info);
    if (S_ISDIR(info.st_mode) && cartelleVuote.Quiet(cartella, stampo))
        return false;
    try {
        // Nothing is read or removed through a link.
        if (!S_ISDIR(info.st_mode))
            throw GiornaleRifiutato("\"" + cartella + "\" non è una cartella.");
        const std::string giornale = FileGiornale(cartellaDitta);
        if (!Esiste(giornale)) {
            cartelleVuote.Listed(cartella, stampo, preso, Sgombra(cartella + "/"));
            return false;
        }
        ControllaCartellaSalvataggio(cartella);
        const GiornaleSalvataggio g = Leggi(giornale);
        const std::string reale = Reale(cartellaDitta + ".") + "/";
        if (reale == "/")
            throw GiornaleRifiutato("Impossibile risolvere la cartella \"" + cartellaDitta + "\".");
        if (g.eliminazione) {
            ControllaEliminazione(cartellaDitta, reale, g);
            RecuperaEliminazione(cartellaDitta, g, ripristinate);
        } else {
            ControllaRegistrazione(cartellaDitta, reale, g);
            const bool finito = RecuperaRegistrazione(cartellaDitta, g);
            if (concluso)
                *concluso = finito;
        }
        Rimuovi(giornale);
        Sgombra(cartella + "/");
        return true;
    } catch (const GiornaleRifiutato& e) {
        MettiDaParte(cartellaDitta, e);
        return false;
    }
}

void ConcludiSalvataggio(const std::string& cartellaDitta)
{
    // Without its journal the operation stands as the files hold it. The
    // removal needs no flush: a journal that comes back after a power cut
    // finds the files it describes as it left them, and is finished again.
    Rimuovi(FileGiornale(cartellaDitta));
    Sgombra(cartellaDitta + NomeCartella + "/");
}

void SincronizzaCartella(const std::string& cartella)
{
    const rtl::AtPath at = rtl::At(cartella.empty() ? "." : cartella);
    const int fd = ::openat(at.dir, at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace archive
