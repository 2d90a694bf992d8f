// The five document kinds: the caption of their "Nuovo" command, the kind name
// the archive knows them by, their code (archive part "." document part) and
// the document part stored in the header's Tipologia. Invoices, credit notes
// and accompanying invoices share the FT archive and its numbering.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace db {
class TDataSet;
}

namespace documents {

struct TipoDocumento {
    std::string_view didascalia; // "Nota d'accredito"
    std::string_view nome;       // "Nota d'accredito": handed to the archive
    std::string_view codice;     // "FT.NA"
    std::string_view archivio;   // "FT"
    std::string_view tipologia;  // "NA"
};

const std::array<TipoDocumento, 5>& TipiDocumento();

// The kind code of a kind name, compared in upper case: "FATTURE" or "FATTURA"
// give "FT.FT", ..., any other name "FT.FT".
std::string CodiceDaNomeTipo(std::string_view nome);
// The archive part of a kind code ("FT" of "FT.NA").
std::string ArchivioDaCodice(std::string_view codice);
// The kind name of a document part ("FT", "AC", "NA", "PV", "DT" in any case);
// "" for any other part, which counts as an invoice.
std::string NomeTipoDaTipologia(std::string_view tipologia);

// The header's Tipologia, "FT" when it is empty.
std::string TipologiaCorrente(const db::TDataSet& testata);
// Accompanying invoices and transport documents ask for transport data before
// they are saved.
bool RichiedeDatiTrasporto(std::string_view tipologia);

} // namespace documents
