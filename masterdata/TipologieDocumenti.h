// The five document kinds and the memory table that lists them (the data
// module's TabellaTipologieDocumenti, passed in): seeded on first use, in the
// order invoice, credit note, accompanying invoice, quote, transport document.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace memtable {
class TnuvMemTable;
}
namespace rtl {
class TStringList;
}

namespace masterdata {

// A built-in document kind.
struct TipologiaDocumento {
    const char* tipoArchivio;
    const char* tipoDocumento;
    const char* descrizione;
    const char* descrizionePlurale;
};
// The five built-in kinds, in the table's order.
const std::vector<TipologiaDocumento>& TipologieDocumenti();

// Appends the five built-in kinds when the table holds no row.
void InizializzaTipologieDocumenti(memtable::TnuvMemTable& tabella);
void AggiungiTipologiaDocumento(memtable::TnuvMemTable& tabella, const std::string& tipoArchivio,
                                const std::string& tipoDocumento, const std::string& descrizione,
                                const std::string& descrizionePlurale);
// The distinct TipoDocumento values in table order ("FT", "NA", "AC", "PV", "DT"),
// after seeding; the table's cursor ends past its last row.
std::unique_ptr<rtl::TStringList> ElencoTipiDocumento(memtable::TnuvMemTable& tabella);
// The name of the kind whose TipoDocumento equals the code exactly (plural or
// singular), after seeding; "" when no row holds the code.
std::string DescrizioneTipoDocumento(memtable::TnuvMemTable& tabella, const std::string& tipoDocumento,
                                     bool plurale);
// One item per kind, in table order: code + " - " + plural name ("FT - Fatture").
std::vector<std::string> VociTipologie(memtable::TnuvMemTable& tabella);

} // namespace masterdata
