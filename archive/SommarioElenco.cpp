// The index summary: a few bytes, little-endian, in the extended attribute
// "user.pennaverde.elenco" of the index file, closed by a digest of the bytes
// before it, so that a damaged or foreign value is never taken for one.
#include "archive/SommarioElenco.h"

#include "Support/SecHash.h"
#include "memtable/TnuvRowWalk.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace archive {

namespace {

constexpr const char* Attributo = "user.pennaverde.elenco";
constexpr char Firma[4] = {'P', 'V', 'E', '1'};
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
    Scrivi(byte, std::uint64_t(s.stato.dispositivo), 8);
    Scrivi(byte, std::uint64_t(s.stato.file), 8);
    Scrivi(byte, s.stato.modifiche, 8);
    Scrivi(byte, std::uint64_t(s.fine), 8);
    Scrivi(byte, std::uint32_t(s.ultimo), 4);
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
    s.stato.dispositivo = dev_t(l.Numero(8));
    s.stato.file = ino_t(l.Numero(8));
    s.stato.modifiche = l.Numero(8);
    s.fine = std::int64_t(l.Numero(8));
    s.ultimo = int(std::int32_t(l.Numero(4)));
    const std::uint64_t suffissi = l.Numero(4);
    if (!l.riuscito || suffissi > MassimoSuffissi)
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

} // namespace

std::optional<double> SommarioElenco::UltimaData(const std::string& modificatore) const
{
    for (const auto& [m, data] : ultimeDate)
        if (m == modificatore)
            return data;
    return std::nullopt;
}

void SommarioElenco::Aggiungi(int numero, std::string_view modificatore, double data, std::int64_t nuovaFine)
{
    ultimo = std::max(ultimo, numero);
    fine = nuovaFine;
    for (auto& [m, ultima] : ultimeDate)
        if (m == modificatore) {
            ultima = std::max(ultima, data);
            return;
        }
    ultimeDate.emplace_back(std::string(modificatore), data);
}

std::optional<SommarioElenco> LeggiSommario(const std::string& elenco)
{
    std::string byte(4096, '\0');
    const ssize_t letti = ::getxattr(elenco.c_str(), Attributo, byte.data(), byte.size());
    if (letti < 0)
        return std::nullopt;
    byte.resize(std::size_t(letti));
    return Decodifica(byte);
}

using namespace std::chrono_literals;

std::optional<SommarioElenco> SommarioValido(const std::string& cartellaDitta, const std::string& elenco)
{
    const os::BloccoCartella presa(cartellaDitta, 0ms, os::UsoCartella::Lettura);
    if (!presa.Preso() || presa.PerScrivere() || !presa.ModificheContate())
        return std::nullopt;
    std::optional<SommarioElenco> s = LeggiSommario(elenco);
    struct stat file {};
    if (!s || s->stato != presa.Modifiche() || ::stat(elenco.c_str(), &file) != 0 || file.st_size != s->fine + 1)
        return std::nullopt;
    return s;
}

namespace {

// The summary of an index whose rows the table holds, with its end tag at fine.
SommarioElenco SommarioDi(db::TDataSet& elenco, std::int64_t fine)
{
    SommarioElenco s;
    s.fine = fine;
    const db::TFieldRef numero = elenco.FieldByName("Fattura");
    const db::TFieldRef modificatore = elenco.FieldByName("Modificatore");
    const db::TFieldRef data = elenco.FieldByName("Data");
    const db::TDataSet::ControlsDisabledScope quiete(elenco);
    const db::TBookmark posizione = elenco.IsEmpty() ? db::TBookmark() : elenco.GetBookmark();
    std::string testo;
    for (memtable::TnuvRowWalk riga(elenco); riga.Next();)
        s.Aggiungi(numero->AsInteger(), modificatore->AsStringView(testo), data->AsDateTime(), fine);
    if (!posizione.IsEmpty() && elenco.BookmarkValid(posizione))
        elenco.GotoBookmark(posizione);
    return s;
}

// Stores the summary stamped with the count the hold reads now; an index of
// more suffixes than a summary lists loses the one it had.
void Registra(const os::BloccoCartella& presa, const std::string& elenco, SommarioElenco sommario)
{
    if (sommario.ultimeDate.size() > MassimoSuffissi) {
        ::removexattr(elenco.c_str(), Attributo);
        return;
    }
    sommario.stato = presa.Modifiche();
    const std::string byte = Codifica(sommario);
    ::setxattr(elenco.c_str(), Attributo, byte.data(), byte.size(), 0);
}

} // namespace

void SommarioDopoLettura(const std::string& cartellaDitta, const std::string& elenco, db::TDataSet& tabella,
                         std::int64_t fine)
{
    const os::BloccoCartella presa(cartellaDitta, 0ms, os::UsoCartella::Lettura);
    if (!presa.Preso() || presa.PerScrivere())
        return;
    if (!presa.ModificheContate()) {
        // One stamped while the changes were counted would be trusted again
        // once they are, whatever was written uncounted meanwhile.
        ::removexattr(elenco.c_str(), Attributo);
        return;
    }
    Registra(presa, elenco, SommarioDi(tabella, fine));
}

void SommarioDopoAggiunta(const std::string& cartellaDitta, const std::string& elenco, SommarioElenco sommario)
{
    const os::BloccoCartella presa(cartellaDitta, 0ms, os::UsoCartella::Lettura);
    if (presa.Preso())
        Registra(presa, elenco, std::move(sommario));
}

} // namespace archive
