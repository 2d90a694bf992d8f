// The index summary: a few bytes, little-endian, closed by a digest of the
// bytes before it, so that a damaged or foreign value is never taken for one:
//
//   "PVE3"  device 8  inode 8  CRC-32 4  end tag's offset 8  highest number 4
//   time of data 8  time of change 8  a byte 0 (written 1 by earlier releases)
//   suffixes 4, each: length 4, suffix, latest date 8 (a double's bits)
//   SHA-1 of all the above 20
//
// in the extended attribute "user.pennaverde.elenco" of the index file, or in
// the hidden file beside it where the file system keeps no extended
// attributes.
#include "archive/SommarioElenco.h"

#include "Support/SecHash.h"
#include "archive/ImprontaElenco.h"
#include "memtable/TnuvRowWalk.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileTick.h"
#include "platform/rtl/FolderRights.h"
#include "platform/rtl/FolderNames.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace archive {

namespace {

constexpr const char* Attributo = "user.pennaverde.elenco";
constexpr const char* PrefissoFile = ".sommario-";
constexpr char Firma[4] = {'P', 'V', 'E', '3'};
// The suffixes a summary lists at most: an index with more is read whole.
constexpr std::size_t MassimoSuffissi = 64;

void Scrivi(std::string& byte, std::uint64_t n, int quanti)
{
    for (int i = 0; i < quanti; ++i, n >>= 8)
        byte.push_back(static_cast<char>(n & 0xff));
}

std::string Impronta(const std::string& byte)
{
    return support::TSecHash::Bytes(support::TSecHash().HashText(byte));
}

// Reads the value left to right; fails for good at the first byte missing.
struct Lettore {
    const std::string& byte;
    std::size_t posto = 0;
    bool riuscito = true;

    std::uint64_t Numero(int quanti)
    {
        std::uint64_t n = 0;
        if (posto + std::size_t(quanti) > byte.size()) {
            riuscito = false;
            return 0;
        }
        for (int i = quanti - 1; i >= 0; --i)
            n = n << 8 | static_cast<unsigned char>(byte[posto + std::size_t(i)]);
        posto += std::size_t(quanti);
        return n;
    }
    std::string Testo(std::size_t quanti)
    {
        if (posto + quanti > byte.size()) {
            riuscito = false;
            return {};
        }
        posto += quanti;
        return byte.substr(posto - quanti, quanti);
    }
};

std::uint64_t BitDi(double valore)
{
    std::uint64_t bit = 0;
    std::memcpy(&bit, &valore, sizeof bit);
    return bit;
}

double DoubleDi(std::uint64_t bit)
{
    double valore = 0;
    std::memcpy(&valore, &bit, sizeof valore);
    return valore;
}

std::string Codifica(const SommarioElenco& s)
{
    std::string byte(Firma, sizeof Firma);
    Scrivi(byte, s.dispositivo, 8);
    Scrivi(byte, s.file, 8);
    Scrivi(byte, s.impronta, 4);
    Scrivi(byte, std::uint64_t(s.fine), 8);
    Scrivi(byte, std::uint32_t(s.ultimo), 4);
    Scrivi(byte, std::uint64_t(s.tempoDati), 8);
    Scrivi(byte, std::uint64_t(s.tempoCambio), 8);
    Scrivi(byte, 0, 1);
    Scrivi(byte, s.ultimeDate.size(), 4);
    for (const auto& [modificatore, data] : s.ultimeDate) {
        Scrivi(byte, modificatore.size(), 4);
        byte += modificatore;
        Scrivi(byte, BitDi(data), 8);
    }
    return byte + Impronta(byte);
}

std::optional<SommarioElenco> Decodifica(const std::string& byte)
{
    constexpr std::size_t LunghezzaImpronta = 20;
    if (byte.size() < sizeof Firma + LunghezzaImpronta || byte.compare(0, sizeof Firma, Firma, sizeof Firma) != 0)
        return std::nullopt;
    const std::string corpo = byte.substr(0, byte.size() - LunghezzaImpronta);
    if (Impronta(corpo) != byte.substr(corpo.size()))
        return std::nullopt;
    Lettore l{corpo, sizeof Firma};
    SommarioElenco s;
    s.dispositivo = l.Numero(8);
    s.file = l.Numero(8);
    s.impronta = std::uint32_t(l.Numero(4));
    s.fine = std::int64_t(l.Numero(8));
    s.ultimo = int(std::int32_t(l.Numero(4)));
    s.tempoDati = std::int64_t(l.Numero(8));
    s.tempoCambio = std::int64_t(l.Numero(8));
    const std::uint64_t dopo = l.Numero(1);
    const std::uint64_t suffissi = l.Numero(4);
    if (!l.riuscito || dopo > 1 || suffissi > MassimoSuffissi)
        return std::nullopt;
    for (std::uint64_t i = 0; i < suffissi && l.riuscito; ++i) {
        std::string modificatore = l.Testo(std::size_t(l.Numero(4)));
        const double data = DoubleDi(l.Numero(8));
        s.ultimeDate.emplace_back(std::move(modificatore), data);
    }
    if (!l.riuscito || l.posto != corpo.size() || s.fine < 0 || s.ultimo < 0)
        return std::nullopt;
    return s;
}

// The hidden file that holds the summary where the file system keeps no
// extended attributes.
std::string FileAccanto(const std::string& elenco)
{
    return rtl::ExtractFilePath(elenco) + PrefissoFile + rtl::ExtractFileName(elenco);
}

bool SenzaAttributi(int codice)
{
    return codice == ENOTSUP || codice == EPERM;
}

// The files the summary lies in beside the index are plain files this
// program wrote: anything else in their place (a special file, whose opening
// could wait for ever, a folder, a link) is refused at once.
[[noreturn]] void RifiutaFileNonNormale(const std::string& file)
{
    throw rtl::EFOpenError("Il file del sommario dell'elenco \"" + file +
                           "\" non è un file normale (è una cartella, un collegamento o un file speciale): "
                           "eliminarlo o rinominarlo e riprovare.");
}

// Opens a file of the summary for reading or writing through the open of
// a file in a data folder (no link followed, nothing waited on); -1 when it
// cannot be opened (errno tells why), and when it is no plain file (errno
// EINVAL then).
int ApriNormale(const std::string& file, int modo)
{
    try {
        return rtl::OpenRegular(file, modo);
    } catch (const rtl::EFOpenError&) {
        errno = EINVAL;
        return -1;
    }
}

bool NonNormale(int codice)
{
    return codice == EINVAL || codice == ELOOP || codice == EISDIR || codice == ENXIO;
}

// Stores the value in the hidden file beside the index, whose time of change
// is cambioElenco; false when it cannot. Written whole under another name,
// then put in its place: a reader never sees half a value. Nothing is
// flushed: a value lost to a power cut only has the index read whole.
// The value proves the index unchanged only when written at a later tick
// than the index last changed. Written within that tick, it is written a
// second time once its times were read: a file system that gives the next
// write of such a file a finer time gives it a later one.
bool ScriviAccanto(const std::string& elenco, const std::string& byte, std::int64_t cambioElenco)
{
    const std::string accanto = FileAccanto(elenco), nuovo = accanto + ".nuovo";
    const rtl::AtPath da = rtl::At(nuovo), a = rtl::At(accanto);
    int fd = -1;
    try {
        fd = rtl::OpenCreating(nuovo, O_WRONLY | O_TRUNC, ApriNormale);
    } catch (const rtl::Exception&) {
    }
    if (fd < 0)
        return false;
    rtl::THandleStream file(fd);
    const auto scrivi = [&] {
        return file.Seek(0, rtl::soBeginning) == 0 &&
               file.Write(byte.data(), std::int64_t(byte.size())) == std::int64_t(byte.size());
    };
    bool scritto = scrivi();
    struct stat info {};
    if (scritto && ::fstat(fd, &info) == 0 && rtl::Nanoseconds(info.st_mtim) <= cambioElenco)
        scritto = scrivi();
    scritto = ::close(fd) == 0 && scritto;
    return scritto && ::renameat(da.dir, da.c_str(), a.dir, a.c_str()) == 0;
}

bool ScriviAttributo(const std::string& elenco, const SommarioElenco& sommario)
{
    const std::string byte = Codifica(sommario);
    return ::setxattr(rtl::Reach(elenco).c_str(), Attributo, byte.data(), byte.size(), 0) == 0;
}

// The state of a file: any write, or change of attributes, moves its times
// of change.
struct StatoFile {
    std::uint64_t dispositivo = 0, file = 0;
    std::int64_t dimensione = -1, modifica = 0, cambio = 0;
    bool operator==(const StatoFile&) const = default;
};

StatoFile StatoFileDi(const std::string& percorso)
{
    struct stat info {};
    const rtl::AtPath at = rtl::At(percorso);
    if (::fstatat(at.dir, at.c_str(), &info, 0) != 0)
        return {};
    return StatoFile{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::int64_t(info.st_size),
                     rtl::Nanoseconds(info.st_mtim), rtl::Nanoseconds(info.st_ctim)};
}

// The state of an index and of its stored summary that a summary found valid
// holds for.
struct StatoElenco {
    StatoFile elenco, accanto;
    bool operator==(const StatoElenco&) const = default;
};

// Whether the index's times show that nothing wrote it since the summary was
// stored beside it, at a later tick of the clock than the index last changed:
// any write since would have moved its time of change, which no program can
// set (an older program's write, a copy or a restore cannot put it back, as
// they can the time of data), away from the one the summary names. A summary
// in the attribute cannot name the time of change its own store gives the
// index, and a write within the tick of that store leaves the time there:
// its times prove nothing, and the bytes are compared. Nor do they where the
// file system's clock cannot be read at preso (rtl::FileSystemNow gives none
// where the time of change follows the time of data, as on FAT: a program
// sets both back), or where that clock went back since the summary was
// stored (its "now" is earlier, or it was found to repeat the index's time
// of change): a write then may get the times named again.
bool FermoDaAllora(const SommarioElenco& s, const StatoElenco& stato, bool accanto, std::int64_t preso)
{
    return accanto && s.tempoDati != 0 && s.tempoCambio != 0 && stato.elenco.modifica == s.tempoDati &&
           stato.elenco.cambio == s.tempoCambio && stato.accanto.modifica > s.tempoCambio && preso > 0 &&
           preso >= stato.accanto.modifica && rtl::NowHeld(s.tempoCambio);
}

// Whether the state was read past the tick of the latest change of both
// files: any change since then moves it.
bool Assestato(const StatoElenco& stato, std::int64_t preso)
{
    return rtl::TimesSettled(std::max({stato.elenco.modifica, stato.elenco.cambio, stato.accanto.modifica,
                                       stato.accanto.cambio}),
                             preso);
}

std::optional<StatoElenco> StatoDi(const std::string& elenco)
{
    const StatoFile file = StatoFileDi(elenco);
    if (file.dimensione < 0)
        return std::nullopt;
    return StatoElenco{file, StatoFileDi(FileAccanto(elenco))};
}

// The summaries this process found valid or stored, by their index's path,
// with the state of the files then, when it was read, and where the summary
// lies; while they keep that state, the summary found then is given again,
// when the state still proves them unchanged (see FermoDaAllora and
// Assestato: not once the share's clock went back).
struct Conosciuto {
    StatoElenco stato;
    SommarioElenco sommario;
    std::int64_t preso = 0;
    bool accanto = false;
};
std::mutex conosciutiMutex;
std::map<std::string, Conosciuto> conosciuti;

void Ricorda(const std::string& elenco, const std::optional<StatoElenco>& stato, const SommarioElenco& sommario,
             std::int64_t preso, bool accanto, bool certo)
{
    const std::lock_guard<std::mutex> presa(conosciutiMutex);
    if (stato && certo)
        conosciuti[elenco] = {*stato, sommario, preso, accanto};
    else
        conosciuti.erase(elenco);
}

// The summary as stored, and whether it lies beside the index.
struct Memorizzato {
    std::optional<SommarioElenco> sommario;
    bool accanto = false;
};

// The summary stored with the index file; none when there is none, it cannot
// be read or it is damaged. Whether it describes the file is not checked
// here. Raises EFOpenError when a file it lies in beside the index, or the
// one its next store goes through, is not a plain file.
Memorizzato LeggiMemorizzato(const std::string& elenco)
{
    std::string byte(4096, '\0');
    const ssize_t letti = ::getxattr(rtl::Reach(elenco).c_str(), Attributo, byte.data(), byte.size());
    if (letti >= 0) {
        byte.resize(std::size_t(letti));
        return {Decodifica(byte), false};
    }
    if (!SenzaAttributi(errno))
        return {};
    const std::string accanto = FileAccanto(elenco), nuovo = accanto + ".nuovo";
    struct stat info {};
    const rtl::AtPath at = rtl::At(nuovo);
    if (::fstatat(at.dir, at.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode))
        RifiutaFileNonNormale(nuovo);
    const int fd = ApriNormale(accanto, O_RDONLY);
    if (fd < 0) {
        if (NonNormale(errno))
            RifiutaFileNonNormale(accanto);
        return {std::nullopt, true};
    }
    byte.resize(4096);
    ssize_t n = -1;
    do
        n = ::read(fd, byte.data(), byte.size());
    while (n < 0 && errno == EINTR);
    ::close(fd);
    byte.resize(n > 0 ? std::size_t(n) : 0);
    return {Decodifica(byte), true};
}

} // namespace

std::optional<double> SommarioElenco::UltimaData(const std::string& modificatore) const
{
    for (const auto& [m, data] : ultimeDate)
        if (m == modificatore)
            return data;
    return std::nullopt;
}

void SommarioElenco::Aggiungi(int numero, std::string_view modificatore, double data)
{
    ultimo = std::max(ultimo, numero);
    for (auto& [m, ultima] : ultimeDate)
        if (m == modificatore) {
            ultima = std::max(ultima, data);
            return;
        }
    ultimeDate.emplace_back(std::string(modificatore), data);
}

bool SommarioElenco::SenzaLaRiga(int numero, std::string_view modificatore, double data) const
{
    if (numero >= ultimo)
        return false;
    for (const auto& [m, ultima] : ultimeDate)
        if (m == modificatore)
            return data < ultima;
    return false;
}

SommarioElenco SommarioDi(db::TDataSet& elenco, std::int64_t fine, std::uint32_t impronta)
{
    SommarioElenco s;
    s.fine = fine;
    s.impronta = impronta;
    const db::TFieldRef numero = elenco.FieldByName("Fattura");
    const db::TFieldRef modificatore = elenco.FieldByName("Modificatore");
    const db::TFieldRef data = elenco.FieldByName("Data");
    const db::TDataSet::ControlsDisabledScope quiete(elenco);
    const db::TBookmark posizione = elenco.IsEmpty() ? db::TBookmark() : elenco.GetBookmark();
    const db::TField &n = *numero, &m = *modificatore, &d = *data;
    std::string testo;
    for (memtable::TnuvRowWalk riga(elenco); riga.Next();)
        s.Aggiungi(riga.Integer(n), riga.Text(m, testo), riga.DateTime(d));
    if (!posizione.IsEmpty() && elenco.BookmarkValid(posizione))
        elenco.GotoBookmark(posizione);
    return s;
}

namespace {

// Whether the stamp is the file's state: the same file, as long, with the same times.
bool StatoDelloStamp(const StatoFile& file, const rtl::FileStamp& stamp)
{
    return stamp.exists && file.dispositivo == stamp.device && file.file == stamp.inode &&
           file.dimensione == std::int64_t(stamp.size) && file.modifica == stamp.modifiedNs &&
           file.cambio == stamp.changedNs;
}

std::optional<SommarioElenco> SommarioValido(const std::string& elenco, const ByteLetti* letti)
{
    const std::int64_t preso = letti ? letti->preso : rtl::FileSystemNow(rtl::ExtractFilePath(elenco));
    const std::optional<StatoElenco> stato = StatoDi(elenco);
    if (!stato)
        return std::nullopt;
    std::optional<Conosciuto> noto;
    {
        const std::lock_guard<std::mutex> presa(conosciutiMutex);
        if (const auto c = conosciuti.find(elenco); c != conosciuti.end() && c->second.stato == *stato)
            noto = c->second;
    }
    if (noto && (FermoDaAllora(noto->sommario, *stato, noto->accanto, preso) ||
                 Assestato(*stato, noto->preso)))
        return noto->sommario;
    const Memorizzato memorizzato = LeggiMemorizzato(elenco);
    const std::optional<SommarioElenco>& s = memorizzato.sommario;
    const StatoFile& file = stato->elenco;
    if (!s || s->dispositivo != file.dispositivo || s->file != file.file || file.dimensione != s->fine + 1)
        return std::nullopt;
    const bool fermo = FermoDaAllora(*s, *stato, memorizzato.accanto, preso);
    if (!fermo) {
        const bool tenuti = letti && StatoDelloStamp(file, letti->stamp) &&
                            std::int64_t(letti->byte.size()) == file.dimensione;
        const std::optional<ImprontaLetta> letta =
            tenuti ? std::optional(ImprontaLetta{letti->impronta ? *letti->impronta : ImprontaByte(letti->byte),
                                                 file.dimensione})
                   : ImprontaFile(elenco);
        if (!letta || letta->dimensione != file.dimensione || letta->impronta != s->impronta)
            return std::nullopt;
    }
    // What was read holds for the state only when neither file changed since
    // it was taken.
    if (StatoDi(elenco) != stato)
        return std::nullopt;
    Ricorda(elenco, stato, *s, preso, memorizzato.accanto, fermo || Assestato(*stato, preso));
    return s;
}

} // namespace

std::optional<SommarioElenco> SommarioValido(const std::string& elenco)
{
    return SommarioValido(elenco, nullptr);
}

std::optional<SommarioElenco> SommarioValido(const std::string& elenco, const ByteLetti& letti)
{
    return SommarioValido(elenco, &letti);
}

void RegistraSommario(const std::string& elenco, SommarioElenco sommario)
{
    std::optional<StatoElenco> stato = StatoDi(elenco);
    if (!stato || stato->elenco.dimensione != sommario.fine + 1 || sommario.ultimeDate.size() > MassimoSuffissi) {
        Ricorda(elenco, std::nullopt, sommario, 0, false, false);
        return;
    }
    sommario.dispositivo = stato->elenco.dispositivo;
    sommario.file = stato->elenco.file;
    sommario.tempoDati = stato->elenco.modifica;
    sommario.tempoCambio = 0;
    bool memorizzato = ScriviAttributo(elenco, sommario);
    const bool accanto = !memorizzato && SenzaAttributi(errno);
    if (accanto) {
        sommario.tempoCambio = stato->elenco.cambio;
        memorizzato = ScriviAccanto(elenco, Codifica(sommario), sommario.tempoCambio);
    }
    const std::int64_t preso = rtl::FileSystemNow(rtl::ExtractFilePath(elenco));
    stato = memorizzato ? StatoDi(elenco) : std::nullopt;
    Ricorda(elenco, stato, sommario, preso, accanto,
            stato && (FermoDaAllora(sommario, *stato, accanto, preso) || Assestato(*stato, preso)));
}

} // namespace archive
