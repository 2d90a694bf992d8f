// Writing, reading and acting on the journal of tables saved as one
// (GiornaleInsieme.h). The journal is written by the atomic save, so it is on
// disk whole or not at all; its removal is flushed too.
// Each write is noted before it is made: a file found holding bytes the
// journal does not know was not written by the save it records.
#include "data/GiornaleInsieme.h"

#include "Support/MessaggiChiave.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace data {

namespace {

const std::string Intestazione = "PVINSIEME 2\n";
// The journal of a release that noted no writes.
const std::string IntestazionePrima = "PVINSIEME 1\n";
const std::string Fine = "FINE\n";

bool LeggiNumero(const std::string& testo, std::size_t& pos, char dopo, std::size_t& numero)
{
    const char* inizio = testo.data() + pos;
    const auto [fine, errore] = std::from_chars(inizio, testo.data() + testo.size(), numero);
    if (errore != std::errc() || fine == inizio || fine == testo.data() + testo.size() || *fine != dopo) return false;
    pos = std::size_t(fine - testo.data()) + 1;
    return true;
}

// The bytes of that length at pos, moved past; false when the text is shorter.
bool LeggiByte(const std::string& testo, std::size_t& pos, std::size_t lunghezza, std::string& byte)
{
    if (lunghezza > testo.size() - pos) return false;
    byte = testo.substr(pos, lunghezza);
    pos += lunghezza;
    return true;
}

// The files the journal names, none when it is not one this program writes.
std::optional<std::vector<FileInsieme>> Leggi(const std::string& testo)
{
    const bool conScritture = testo.compare(0, Intestazione.size(), Intestazione) == 0;
    if (!conScritture && testo.compare(0, IntestazionePrima.size(), IntestazionePrima) != 0) return std::nullopt;
    std::vector<FileInsieme> file;
    std::size_t pos = Intestazione.size();
    while (testo.compare(pos, std::string::npos, Fine) != 0) {
        std::size_t lunghezzaNome = 0, esisteva = 0, lunghezza = 0, scritture = 0;
        if (!LeggiNumero(testo, pos, ' ', lunghezzaNome) || !LeggiNumero(testo, pos, ' ', esisteva) ||
            !LeggiNumero(testo, pos, conScritture ? ' ' : '\n', lunghezza) ||
            (conScritture && !LeggiNumero(testo, pos, '\n', scritture)) || esisteva > 1)
            return std::nullopt;
        FileInsieme f;
        f.esisteva = esisteva == 1;
        if (!LeggiByte(testo, pos, lunghezzaNome, f.nome) || !LeggiByte(testo, pos, lunghezza, f.byte)) return std::nullopt;
        if (!conScritture) f.scritture.reset();
        for (std::size_t i = 0; i < scritture; ++i) {
            std::size_t lunghezzaScritta = 0;
            if (!LeggiNumero(testo, pos, '\n', lunghezzaScritta) ||
                !LeggiByte(testo, pos, lunghezzaScritta, f.scritture->emplace_back()))
                return std::nullopt;
        }
        if (!rtl::FileNameError(f.nome).empty() || (!f.esisteva && !f.byte.empty())) return std::nullopt;
        file.push_back(std::move(f));
    }
    return file;
}

void Scrivi(const std::string& cartella, const std::vector<FileInsieme>& file)
{
    std::string testo = Intestazione;
    for (const FileInsieme& f : file) {
        const std::size_t scritture = f.scritture ? f.scritture->size() : 0;
        testo += std::to_string(f.nome.size()) + " " + (f.esisteva ? "1" : "0") + " " + std::to_string(f.byte.size()) +
                 " " + std::to_string(scritture) + "\n" + f.nome + f.byte;
        for (std::size_t i = 0; i < scritture; ++i)
            testo += std::to_string((*f.scritture)[i].size()) + "\n" + (*f.scritture)[i];
    }
    rtl::AtomicSave(PercorsoGiornaleInsieme(cartella), testo + Fine);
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

std::string PercorsoFile(const std::string& cartella, const std::string& nome)
{
    return rtl::ResolvePathCase(rtl::SafeFilePath(cartella, nome));
}

// The journals of the group saves at work on this thread, by folder.
struct GiornaleAperto {
    std::string cartella;
    std::vector<FileInsieme> file;
};
thread_local std::vector<GiornaleAperto> aperti;

} // namespace

std::string PercorsoGiornaleInsieme(const std::string& cartella)
{
    return cartella + ".insieme";
}

void ScriviGiornaleInsieme(const std::string& cartella, const std::vector<FileInsieme>& file)
{
    Scrivi(cartella, file);
    std::erase_if(aperti, [&](const GiornaleAperto& g) { return g.cartella == cartella; });
    aperti.push_back({cartella, file});
}

void NotaScritturaInsieme(const std::string& percorso, std::string_view byte)
{
    for (GiornaleAperto& g : aperti)
        for (FileInsieme& f : g.file)
            if (f.scritture && PercorsoFile(g.cartella, f.nome) == percorso) {
                f.scritture->emplace_back(byte);
                Scrivi(g.cartella, g.file);
                return;
            }
}

void ChiudiGiornaleInsieme(const std::string& cartella)
{
    std::erase_if(aperti, [&](const GiornaleAperto& g) { return g.cartella == cartella; });
    // Gone for good: a journal that came back after a power cut would undo
    // the save it records, its writes all made.
    if (std::remove(PercorsoGiornaleInsieme(cartella).c_str()) == 0) rtl::FlushFolder(cartella);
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
    std::vector<std::string> lasciati;
    for (const FileInsieme& f : *file) {
        const std::string percorso = PercorsoFile(cartella, f.nome);
        const bool esiste = rtl::RegularFileExists(percorso);
        const std::string ora = esiste ? LeggiTutto(percorso) : std::string();
        if (esiste == f.esisteva && ora == f.byte) continue;
        // Neither what it held nor what the save wrote: another program's.
        if (f.scritture && (!esiste || std::find(f.scritture->begin(), f.scritture->end(), ora) == f.scritture->end())) {
            lasciati.push_back(percorso);
            continue;
        }
        if (f.esisteva) rtl::AtomicSave(percorso, f.byte);
        else std::remove(percorso.c_str());
    }
    ChiudiGiornaleInsieme(cartella);
    if (!lasciati.empty()) {
        std::string elenco;
        for (const std::string& percorso : lasciati) elenco += "\n" + percorso;
        support::MessaggioAvvisoTitolo(
            "Un salvataggio di tabelle collegate (ad esempio i clienti e i loro dati bancari) si era interrotto, e "
            "questi file sono stati scritti dopo da un altro programma, che non ne ha tenuto conto: restano come "
            "sono, senza annullare il salvataggio interrotto. Controllare che i dati collegati siano coerenti." +
                elenco,
            "Salvataggio interrotto");
    }
    return true;
}

void RecuperaInsiemeInterrotto(const std::string& cartella, std::chrono::milliseconds attesa)
{
    if (!GiornaleEsiste(PercorsoGiornaleInsieme(cartella)) || os::BloccoCartella::Tenuta(cartella)) return;
    const os::BloccoCartella blocco(cartella, attesa);
    if (blocco.Preso() && !blocco.SolaLettura()) RecuperaGiornaleInsieme(cartella);
}

} // namespace data
