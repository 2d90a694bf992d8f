// The customer card of the customer registry: the customer's documents of one
// year and archive, read from that year's index file into a table of the
// card's own, written as a small HTML page with one "Apri" link per document.
// A link carries kind, number, suffix, name and date separated by "?"; each
// part is percent-encoded, so a name holding "?", "%" or a quote survives the
// trip through the HTML viewer and back.
#pragma once

#include "platform/rtl/DateTime.h"

#include <optional>
#include <string>
#include <vector>

namespace db {
class TDataSet;
}
namespace memtable {
class TnuvMemTable;
class TnuvBinaryStreamFormat;
} // namespace memtable

namespace archive {

// Gives the card's table (TabellaDocs) the fields of a yearly index and opens it.
void PreparaTabellaDocs(memtable::TnuvMemTable& docs);
// The archive code of a tab caption: "Fatture" gives "FT", "Preventivi" "PV", "DDT" "DT".
std::string CodiceArchivioScheda(const std::string& schedaDocumenti);
// Loads the index file into the table through the format; a missing file
// empties the table. A damaged file raises and leaves the table empty.
void CaricaDocumentiScheda(memtable::TnuvMemTable& docs, const std::string& percorso,
                           memtable::TnuvBinaryStreamFormat& formato);
// The card of the customer: the documents whose Denominazione equals the name
// exactly, each with kind, number, date, payment state, amount and link.
std::string TestoSchedaCliente(db::TDataSet& docs, const std::string& denominazione);

// A document named by a card link.
struct DocumentoScheda {
    std::string tipologia;
    int numero = 0;
    std::string modificatore;
    std::string nome;
    rtl::TDateTime data;
};
// The link's target as the card wrote it.
std::string CollegamentoDocumento(const std::string& tipologia, int numero, const std::string& modificatore,
                                  const std::string& nome, rtl::TDateTime data);
// The document of a link target; none when the target is not one of the card's links.
std::optional<DocumentoScheda> DocumentoDaCollegamento(const std::string& collegamento);

// The years of the year menu: 2005 to the current year + 1.
std::vector<int> AnniScheda(int annoCorrente);

} // namespace archive
