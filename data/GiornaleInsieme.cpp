// Writing, reading and acting on the journal of tables saved as one
// (GiornaleInsieme.h). The journal is written by the atomic save, so it is on
// disk whole or not at all; removing it needs no flush of its own: an undo
// that comes back after a power cut puts back what the files held already.
#include "data/GiornaleInsieme.h"

#include "platform/os/BloccoCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace data {

namespace {

const std::string Intestazione = "PVINSIEME 1\n";
const std::string Fine = "FINE\n";

bool LeggiNumero(const std::string& testo, std::size_t& pos, char dopo, std::size_t& numero)
{
    const char* inizio = testo.data() + pos;
    const auto [fine, errore] = std::from_chars(inizio, testo.data() + testo.size(), numero);
    if (errore != std::errc() || fine == inizio || fine == testo.data() + testo.size() || *fine != dopo) return false;
    pos = std::size_t(fine - testo.data()) + 1;
    return true;
}

// The files the journal names, none when it is not one this program writes.
std::optional<std::vector<FileInsieme>> Leggi(const std::string& testo)
{
    if (testo.compare(0, Intestazione.size(), Intestazione) != 0) return std::nullopt;
    std::vector<FileInsieme> file;
    std::size_t pos = Intestazione.size();
    while (testo.compare(pos, std::string::npos, Fine) != 0) {
        std::size_t lunghezzaNome = 0, esisteva = 0, lunghezza = 0;
        if (!LeggiNumero(testo, pos, ' ', lunghezzaNome) || !LeggiNumero(testo, pos, ' ', esisteva) ||
            !LeggiNumero(testo, pos, '\n', lunghezza) || esisteva > 1 || lunghezzaNome > testo.size() - pos ||
            lunghezza > testo.size() - pos - lunghezzaNome)
            return std::nullopt;
        FileInsieme f{testo.substr(pos, lunghezzaNome), esisteva == 1, testo.substr(pos + lunghezzaNome, lunghezza)};
        pos += lunghezzaNome + lunghezza;
        if (!rtl::FileNameError(f.nome).empty() || (!f.esisteva && !f.byte.empty())) return std::nullopt;
        file.push_back(std::move(f));
    }
    return file;
}

// The journal's name is this program's own: no other case of it is looked for.
bool GiornaleEsiste(const std::string& giornale)
{
    return ::access(giornale.c_str(), F_OK) == 0;
}

std::string LeggiTutto(const std::string& percorso)
{
    rtl::TFileStream file(percorso, rtl::fmOpenRead);
    std::string byte(std::size_t(file.Size()), '\0');
    file.ReadBuffer(byte.data(), std::int64_t(byte.size()));
    return byte;
}

} // namespace

std::string PercorsoGiornaleInsieme(const std::string& cartella)
{
    return cartella + ".insieme";
}

void ScriviGiornaleInsieme(const std::string& cartella, const std::vector<FileInsieme>& file)
{
    std::string testo = Intestazione;
    for (const FileInsieme& f : file)
        testo += std::to_string(f.nome.size()) + " " + (f.esisteva ? "1" : "0") + " " + std::to_string(f.byte.size()) +
                 "\n" + f.nome + f.byte;
    rtl::AtomicSave(PercorsoGiornaleInsieme(cartella), testo + Fine);
}

void ChiudiGiornaleInsieme(const std::string& cartella)
{
    std::remove(PercorsoGiornaleInsieme(cartella).c_str());
}

bool RecuperaGiornaleInsieme(const std::string& cartella)
{
    const std::string giornale = PercorsoGiornaleInsieme(cartella);
    if (!GiornaleEsiste(giornale)) return false;
    const std::optional<std::vector<FileInsieme>> file = Leggi(LeggiTutto(giornale));
    if (!file) {
        std::rename(giornale.c_str(), (giornale + "-scartato").c_str());
        return false;
    }
    for (const FileInsieme& f : *file) {
        const std::string percorso = rtl::ResolvePathCase(rtl::SafeFilePath(cartella, f.nome));
        if (f.esisteva) rtl::AtomicSave(percorso, f.byte);
        else std::remove(percorso.c_str());
    }
    ChiudiGiornaleInsieme(cartella);
    return true;
}

void RecuperaInsiemeInterrotto(const std::string& cartella, std::chrono::milliseconds attesa)
{
    if (!GiornaleEsiste(PercorsoGiornaleInsieme(cartella)) || os::BloccoCartella::Tenuta(cartella)) return;
    const os::BloccoCartella blocco(cartella, attesa);
    if (blocco.Preso() && !blocco.SolaLettura()) RecuperaGiornaleInsieme(cartella);
}

} // namespace data
