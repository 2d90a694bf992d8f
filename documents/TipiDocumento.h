// The five document kinds as the "Nuovo" commands offer them: the caption of
// the command, the kind name the archive knows them by, their code (archive
// part "." document part), the archive and the document part stored in the
// header's Tipologia. Invoices, credit notes and accompanying invoices share
// the FT archive and its numbering.
#pragma once

#include <array>
#include <string_view>

namespace documents {

struct TipoDocumento {
    std::string_view didascalia; // "Nota d'accredito"
    std::string_view nome;       // "Nota d'accredito": handed to the archive
    std::string_view codice;     // "FT.NA"
    std::string_view archivio;   // "FT"
    std::string_view tipologia;  // "NA"
};

const std::array<TipoDocumento, 5>& TipiDocumento();

// Accompanying invoices and transport documents ask for transport data before
// they are saved (the document part in any case).
bool RichiedeDatiTrasporto(std::string_view tipologia);

} // namespace documents
