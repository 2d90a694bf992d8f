// The logic of the lines step that needs no window: the amount a line shows
// while it is typed (the one it prints), the check before a line is stored, the question before an
// article of the registry is overwritten, and the work on the lines table
// (always one line at least, moving to the next line, deleting, moving a line
// up or down, the closing discount applied to every line).
#pragma once

#include <string>

namespace db {
class TDataSet;
}

namespace documents {

// The line's amount as the document computes, stores and prints it: the
// quantity and the price (net of VAT when it includes it) at their decimals,
// the discounted price at the prices' decimals, times the quantity at the line
// totals' decimals. A VAT-inclusive price at a rate of −100 throws EConvertError.
long double ImportoRiga(long double quantita, long double prezzo, long double sconto, bool scontoPercentuale,
                        long double iva, bool ivato);

// What the entry controls hold of a line, for its check.
struct RigaInserita {
    std::string nome;
    std::string descrizione;
    long double quantita = 0;
    long double prezzo = 0;
    long double importo = 0; // as shown
    std::string codiceIva;
};

// A line without name, description, quantity and price.
bool RigaVuota(const RigaInserita& riga);

enum class EsitoRiga { Vuota, Valida, MancaCodiceIva };
// An empty line is not stored; a line with an amount needs a VAT code.
EsitoRiga ControlloRiga(const RigaInserita& riga);
inline constexpr const char* MessaggioCodiceIvaObbligatorio =
    "Se è specificato un importo il campo  'Codice Iva' è obbligatorio";

// With "Inserisci in archivio articoli" ticked and an article of that name in
// the registry, asks before it is overwritten; true when the line may be stored.
bool ConfermaArticolo(db::TDataSet& articoli, const std::string& nome, bool archivia);

// The operations on the lines table (TabellaArticoliInFattura or any table of
// its fields). Each leaves the table on the line to show.
namespace righe {
// A table without lines gets an empty one; the table goes to its first line.
void AssicuraRiga(db::TDataSet& righe);
// To the next line; past the last an empty line is appended.
void Prossima(db::TDataSet& righe);
// Deletes the current line; the last one deleted leaves an empty line.
void EliminaCorrente(db::TDataSet& righe);
// The current line trades places with the one before (up) or after; nothing
// on the first line up or the last line down. The moved line stays current.
void Sposta(db::TDataSet& righe, bool su);
// "Chiudi con sconto": deletes the empty lines and gives every other line the
// percentage as its discount, replacing its own.
void ApplicaScontoChiusura(db::TDataSet& righe, double percentuale);
} // namespace righe

} // namespace documents
