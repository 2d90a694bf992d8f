// The numbers of new documents and the date order of a series: the number
// after the highest of a year's index and the question when a lower-numbered
// document is dated later. A program just started answers both from the
// index's summary (SommarioElenco) where it holds, without reading the index.
#pragma once

#include "archive/ContestoArchivio.h"
#include "archive/SommarioElenco.h"
#include "platform/rtl/DateTime.h"

#include <optional>
#include <string>

namespace archive {

class ElencoCaricato;

class NumerazioneDocumenti {
public:
    NumerazioneDocumenti(ContestoArchivio& contesto, ElencoCaricato& elenco) : c_(contesto), elenco_(elenco) {}

    // The number after the highest of the year's index, which TabellaFatture
    // then holds.
    int ProssimoNumero(int anno);
    // The number a new document of that year is offered (see
    // TArchivioDocumenti::NumeroProposto).
    int NumeroProposto(int anno);
    // Whether the index of the year last proposed holds a document of that
    // number and suffix.
    bool NumeroPreso(int numero, const std::string& modificatore);
    // The number of the first lower-numbered document of the suffix dated after
    // the date (that row stays current), or -1 (position kept).
    int PrimoDocumentoPosteriore(int numero, const std::string& modificatore, rtl::TDateTime data);
    // Asks the user when a lower-numbered document of the suffix is dated
    // after the date.
    bool VerificaProgressivita(int numero, const std::string& modificatore, rtl::TDateTime data);
    // The summary of the year's index of the current archive, read under the
    // lock, when it holds.
    std::optional<SommarioElenco> SommarioAttuale(int anno);

private:
    ContestoArchivio& c_;
    ElencoCaricato& elenco_;
    // The index (company, archive code, year) whose number the last proposal
    // took from its summary, without loading it.
    struct ElencoProposto {
        std::string ditta, codice;
        int anno = 0;
        bool operator==(const ElencoProposto&) const = default;
    };
    std::optional<ElencoProposto> propostaDaSommario_;
};

} // namespace archive
