// The backup library's state and its archive operations.
#include "StatoBackup.h"

#include "services/InterfacciaSerbolino.h"
#include "services/ZipBuilder.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace serbolino {

namespace fs = std::filesystem;

namespace {

// The key of the single line the settings file holds.
const char* const ChiaveCartella = "UltimaCartella=";

// A hook the program that loaded the library offers (services/InterfacciaSerbolino.h), or null.
template <class Gancio>
Gancio CercaGancio(const char* nome)
{
    // RTLD_DEFAULT searches the symbols already loaded in the process, so a hook is found only
    // when the loading program exports it.
    return reinterpret_cast<Gancio>(::dlsym(RTLD_DEFAULT, nome));
}

// Where the root holds the companies, as the program says; "" without it.
std::string DatiNellaRadice(const std::string& radice)
{
    const auto dati = CercaGancio<TDatiBackup>(services::NomeDatiBackup);
    std::vector<char> risposta(services::LunghezzaRispostaFissa, '\0');
    // A missing hook, or one that returns 0, yields the empty string.
    return dati && dati(radice.c_str(), risposta.data(), int(risposta.size())) != 0 ? risposta.data() : "";
}

// Where the root's archives hold the shared data ("Shared/") lies elsewhere,
// as the program says; "" without it.
std::string CondivisaFuori(const std::string& radice)
{
    const auto condivisa = CercaGancio<TCondivisaBackup>(services::NomeCondivisaBackup);
    std::vector<char> risposta(services::LunghezzaRispostaFissa, '\0');
    return condivisa && condivisa(radice.c_str(), risposta.data(), int(risposta.size())) != 0 ? risposta.data() : "";
}

} // namespace

// Collects each double-quoted mask, with a doubled quote standing for one: "*.tmp","a""b" gives
// *.tmp and a"b; text outside quotes is ignored and empty masks are dropped.
std::vector<std::string> LeggiMaschere(const std::string& testo)
{
    std::vector<std::string> maschere;
    std::size_t i = 0;
    while ((i = testo.find('"', i)) != std::string::npos) {
        std::string maschera;
        ++i;
        while (i < testo.size()) {
            if (testo[i] == '"') {
                if (i + 1 < testo.size() && testo[i + 1] == '"') {
                    maschera += '"';
                    i += 2;
                    continue;
                }
                break;
            }
            maschera += testo[i++];
        }
        // Steps past the closing quote; when the text ends without one, i passes the end and the
        // next find returns npos.
        ++i;
        if (!maschera.empty()) maschere.push_back(maschera);
    }
    return maschere;
}

void StatoBackup::Inizializza(const std::string& prodotto, const std::string& documenti, const std::string& radice,
                              const std::string& estensione, const std::string& esclusioni)
{
    Prodotto = prodotto;
    CartellaDocumenti = documenti;
    Radice = radice;
    // A trailing '/' lets Radice + "Config/..." and similar joins work; an empty root stays empty.
    if (!Radice.empty() && Radice.back() != '/') Radice += '/';
    Estensione = estensione;
    Esclusioni = LeggiMaschere(esclusioni);
    Percorsi.clear();
    UltimoErrore.clear();
}

bool StatoBackup::Comprimi(const std::string& archivio)
{
    UltimoErrore.clear();
    // With no paths added, the whole root, ".", is packed.
    const std::vector<std::string> inclusioni = Percorsi.empty() ? std::vector<std::string>{"."} : Percorsi;
    // The program that loaded the library records the backup's work folder
    // and fixes what the backup packs, when it offers to
    // (services/InterfacciaSerbolino.h).
    const auto fissa = CercaGancio<TFissaBackup>(services::NomeFissaBackup);
    const auto rilascia = CercaGancio<TRilasciaBackup>(services::NomeRilasciaBackup);
    const auto registra = CercaGancio<TRegistraBackup>(services::NomeRegistraBackup);
    const auto dimentica = CercaGancio<TDimenticaBackup>(services::NomeDimenticaBackup);
    // The hooks are used only when all four are found; with any one missing the root is packed
    // directly.
    const bool programma = fissa && rilascia && registra && dimentica;
    std::string radice = Radice;
    const std::string lavoro = services::CartellaTemporaneaArchivio(archivio);
    if (programma) {
        std::vector<char> risposta(services::LunghezzaRispostaFissa, '\0');
        // The work folder is registered first; on refusal the hook's reply becomes the error text.
        if (registra(lavoro.c_str(), risposta.data(), int(risposta.size())) == 0) {
            // The last byte is forced to zero, so the reply reads as a terminated string even when
            // the hook filled the whole buffer.
            risposta.back() = '\0';
            UltimoErrore = risposta.data();
            return false;
        }
        // On success the hook leaves in the buffer the folder to pack in place of the root.
        const bool fissata = fissa(Radice.c_str(), risposta.data(), int(risposta.size())) != 0;
        risposta.back() = '\0';
        if (!fissata) {
            // The work folder registered above is dropped again before the failure returns.
            dimentica(lavoro.c_str());
            UltimoErrore = risposta.data();
            return false;
        }
        radice = risposta.data();
    }
    const bool riuscito = services::ComprimiCartella(radice, inclusioni, Esclusioni, archivio, Prodotto + " backup",
                                                     programma ? DatiNellaRadice(Radice) : "", UltimoErrore);
    // Release and deregistration follow whether or not the compression succeeded, in reverse order
    // of acquisition.
    if (programma) {
        rilascia(radice.c_str());
        dimentica(lavoro.c_str());
    }
    // Only a successful archive moves the remembered folder.
    if (riuscito) RegistraCartella(archivio);
    return riuscito;
}

bool StatoBackup::Estrai(const std::string& archivio, bool ripristina)
{
    UltimoErrore.clear();
    // Restoring writes into the root under the exclusion masks; with ripristina false the archive
    // is only checked.
    const bool riuscito =
        ripristina ? services::RipristinaCartella(archivio, Radice, Esclusioni, DatiNellaRadice(Radice), UltimoErrore,
                                                  CondivisaFuori(Radice))
                   : services::VerificaArchivio(archivio, UltimoErrore);
    if (riuscito) RegistraCartella(archivio);
    return riuscito;
}

std::string StatoBackup::FileImpostazioni() const
{
    return Radice + "Config/Serbolino.ini";
}

std::string StatoBackup::UltimaCartella() const
{
    // A missing or unreadable file gives no lines, and so the empty string.
    std::ifstream file(FileImpostazioni());
    std::string riga;
    while (std::getline(file, riga)) {
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        // rfind at position 0 tests for the prefix: "UltimaCartella=/home/u/bk/" gives
        // "/home/u/bk/".
        if (riga.rfind(ChiaveCartella, 0) == 0) return riga.substr(std::char_traits<char>::length(ChiaveCartella));
    }
    return {};
}

void StatoBackup::RegistraCartella(const std::string& archivio) const
{
    std::string cartella = fs::absolute(archivio).parent_path().string();
    // Without a root nothing is written, since the settings path would then be relative to the
    // working folder.
    if (cartella.empty() || Radice.empty()) return;
    if (cartella.back() != '/') cartella += '/';
    std::error_code ec;
    // A failure here is left in ec; the write below then simply does not happen.
    fs::create_directories(fs::path(FileImpostazioni()).parent_path(), ec);
    // A lost line only costs the dialog's starting folder: written in place.
    std::ofstream file(FileImpostazioni(), std::ios::trunc);
    // The file is truncated and holds only this line afterwards.
    file << ChiaveCartella << cartella << '\n';
}

std::vector<std::string> StatoBackup::ElencoArchivi() const
{
    std::vector<std::pair<fs::file_time_type, std::string>> trovati;
    std::vector<std::string> cartelle;
    // The remembered folder comes first, then the background folder; an archive reached through
    // both is listed once, by normalised path.
    if (!UltimaCartella().empty()) cartelle.push_back(UltimaCartella());
    cartelle.push_back(Radice + "BkgBackups/");
    for (const std::string& cartella : cartelle) {
        std::error_code ec;
        for (const auto& voce : fs::directory_iterator(cartella, ec)) {
            const std::string nome = voce.path().filename().string();
            // Only regular files matching "*." plus the extension are kept.
            if (!voce.is_regular_file(ec) || !services::CorrispondeMaschera(nome, "*." + Estensione)) continue;
            const std::string percorso = voce.path().lexically_normal().string();
            if (std::none_of(trovati.begin(), trovati.end(), [&](const auto& t) { return t.second == percorso; }))
                trovati.emplace_back(voce.last_write_time(ec), percorso);
        }
    }
    // Newest first, by modification time.
    std::sort(trovati.begin(), trovati.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> elenco;
    for (const auto& t : trovati) elenco.push_back(t.second);
    return elenco;
}

StatoBackup& Stato()
{
    // A function-local static: one state per process, built on the first call.
    static StatoBackup stato;
    return stato;
}

} // namespace serbolino
