// The company this program works on, found again in the company table as its
// file holds it now: other programs on the same data folder add, rename and
// delete companies. The company is known by its short name; a company renamed
// elsewhere is followed through the word its old folder keeps (the new name).
#pragma once

#include <string>

namespace data {

class TDC;

struct DittaRitrovata {
    enum class Esito {
        Presente,   // the company is in the table under its name
        Rinominata, // renamed by another program: nome is its name now
        Eliminata,  // no row and no word: deleted
        Nessuna,    // no company was open
    };
    Esito esito = Esito::Nessuna;
    std::string nome; // the company to work on now; "" for Eliminata and Nessuna
};

// Reads the company table from its file again (the cursor on the company
// found, else on the first row) and finds the company (ditta) in it. Raises
// what the table's load raises, the table then holding what it held.
DittaRitrovata RileggiDitte(TDC& dc, const std::string& ditta);
// The same on the table as it is in memory.
DittaRitrovata RitrovaDitta(TDC& dc, const std::string& ditta);
// The same on the table's file as it is now, the table in memory and its
// cursor untouched.
DittaRitrovata CercaDitta(TDC& dc, const std::string& ditta);

} // namespace data
