// What every part of the archive service shares: the data module, the company
// and archive selected, the lock of the company's folder, and the service's
// settings that tests and windows set (the wait for the company, the hook
// between the steps of a write). The archive service owns it; its parts hold
// it by reference.
#pragma once

#include "archive/BloccoDitta.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace data {
class TDC;
}

namespace archive {

// The year as the index file's name spells it.
std::string Anno4(int anno);

struct ContestoArchivio {
    data::TDC& dc;
    // The archive selected, its name in capitals.
    std::string archivio;
    // The year the last number was given for.
    int anno = 0;
    // The company folder whose restore the user admitted for the next save.
    std::string ripristinoAmmesso;
    // The service's settings, which it owns.
    const std::chrono::milliseconds& attesa;
    const std::function<void(const std::string&)>& onPasso;
    const std::size_t& massimaModifica;
    // The company folder as last found: the company and the shared data
    // folder it was found for, and its path.
    struct CartellaTrovata {
        std::string ditta, dati, percorso;
    };
    mutable CartellaTrovata cartellaTrovata;

    // The company's short name; empty when none is open.
    std::string DittaCorrente() const;
    // "FT", "PV" or "DT".
    std::string CodiceArchivio() const;
    // Found once and kept while the same company and shared data folder name
    // it and it is there (a stat): a folder made again under another case of
    // its name is found again.
    std::string CartellaDitta() const;
    // The path relative to the company folder; raises for a path outside it.
    std::string Relativo(const std::string& percorso) const;
    std::string PercorsoElenco(int anno, const std::string& codice) const;
    std::string PercorsoElenco(int anno) const;
    // The lock of the current company's folder, held for an operation on its
    // archive; raises EDittaInUso when another program holds it, and
    // EDittaSolaLettura when the operation writes into a read-only folder.
    BloccoDitta Blocca(UsoDitta uso = UsoDitta::Scrittura) const;
    // Between the steps of a write: a throw of the hook fails the write there.
    void Passo(const std::string& nome) const;
};

} // namespace archive
