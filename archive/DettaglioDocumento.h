// The detail page of a stored document: the installation's template
// "Html/DettaglioFattura.html" with its placeholders ("[TipoDocumento]",
// "[IdDocumento]", the dates, the totals, "[InvioMail]", "[Riba]") replaced
// from a list row, the mailing-date row and the bank-receipt row. Values are
// escaped for HTML; a placeholder in another letter case stays as it is.
#pragma once

#include <string>

namespace db {
class TDataSet;
}
namespace rtl {
class TStringList;
}

namespace archive {

class TArchivioDocumenti;

// The template's path in the program folder.
std::string PercorsoModelloDettaglio();
// Replaces the placeholders of the template lines from the row's values.
void CompilaDettaglio(rtl::TStringList& pagina, const db::TDataSet& riga, TArchivioDocumenti& archivio);
// The page of the row; a missing template raises EFOpenError.
std::string PaginaDettaglio(const db::TDataSet& riga, TArchivioDocumenti& archivio);

} // namespace archive
