// Document kind names and codes as the archive reads them: a kind name (tab
// caption, menu name or singular name) to its kind code, a document part to
// its singular name, and a document part to the archive that keeps it.
#pragma once

#include <string>

namespace archive {

// "FATTURE"/"FATTURA" -> "FT.FT", "ACCOMPAGNATORIE"/"ACCOMPAGNATORIA"/
// "FATTURA ACCOMPAGNATORIA" -> "FT.AC", "NOTA D'ACCREDITO"/"NOTE D'ACCREDITO"
// -> "FT.NA", "PREVENTIVI"/"PREVENTIVO" -> "PV.PV", "DDT"/"DOCUMENTO DI
// TRASPORTO" -> "DT.DT", compared whole after upper-casing; anything else "FT.FT".
std::string CodiceTipologiaDaNome(const std::string& nome);
// "FT" "Fattura", "AC" "Fattura Accompagnatoria", "NA" "Nota d'accredito",
// "PV" "Preventivo", "DT" "DDT", compared after upper-casing; anything else "".
std::string NomeTipologia(const std::string& parte);
// The archive code ("FT", "PV", "DT") that keeps documents of a part; an empty
// or unknown part belongs to the invoices.
std::string ArchivioDaParte(const std::string& parte);

} // namespace archive
