// The backup library's state between _InitBackup and _DeinitBackup: the root
// folder and its exclusion masks, the paths added for the next archive, and the
// folder of the last archive made or read, kept in the root's
// "Config/Serbolino.ini" so that it survives the run.
#pragma once

#include <string>
#include <vector>

namespace serbolino {

// The masks of the exclusion text: each in double quotes (inner quotes
// doubled), followed by a comma; text outside quotes is ignored.
std::vector<std::string> LeggiMaschere(const std::string& testo);

struct StatoBackup {
    std::string Prodotto;
    std::string CartellaDocumenti;
    std::string Radice; // ends with "/"
    std::string Estensione;
    std::vector<std::string> Esclusioni;
    std::vector<std::string> Percorsi;
    std::string UltimoErrore;

    void Inizializza(const std::string& prodotto, const std::string& documenti, const std::string& radice,
                     const std::string& estensione, const std::string& esclusioni);
    // Packs the added paths (the whole root when none was added): of the
    // picture of the root that the program fixed, when it offers one.
    bool Comprimi(const std::string& archivio);
    // Checks the archive; with ripristina, restores it as the root (its
    // "Shared/" where the program says the shared data lies).
    bool Estrai(const std::string& archivio, bool ripristina);
    // The folder of the last archive, "" when none was recorded.
    std::string UltimaCartella() const;
    void RegistraCartella(const std::string& archivio) const;
    // The archives of the last folder and of the root's "BkgBackups", newest first.
    std::vector<std::string> ElencoArchivi() const;

private:
    std::string FileImpostazioni() const;
};

StatoBackup& Stato();

} // namespace serbolino
