// The amounts of the open document, from the two in-document tables of the data
// module: line amounts after discounts, contributions, VAT per rate, code and
// wording, withholding tax and agents'-fund withholding, the totals and the
// named values that print layouts read. It writes the totals into the header
// record and the document's row of the loaded yearly index.
//
// Rounding points: quantity and unit prices at their decimals, each line's
// amounts at the line totals' decimals, each line's contribution to the cent,
// each VAT line at the totals' decimals then its VAT to the cent, both
// withholdings at the totals' decimals. The arithmetic between them runs on
// long double. A credit note ("NA") gives exactly the negated amounts.
#pragma once

#include "documents/AggregazioneImporti.h"

#include <string>

namespace db {
class TDataSet;
}

namespace rtl {
class TStringList;
}

namespace documents {

class TCalcolaImporti {
public:
    virtual ~TCalcolaImporti() = default;

    // Adds the document's amounts to a fresh totals object and appends the
    // named values ("ScontoTotale", "ImportoScontato", ... with a TOggettoFloat
    // each, owned by the caller). Walks the lines table from first to last and
    // changes no table. Always true.
    virtual bool CalcolaTotali(TAggregazioneImporti& totali, rtl::TStringList& valori);
    // The VAT of the summary lines, each to the cent, summed as they are.
    virtual double TotaleIva(const TListaRiepilogoIva& righe);
    // Writes the document's row of TabellaFatture, found by number and suffix
    // or appended, posts it and returns the number.
    virtual int AggiornaElencoDocumenti(const TAggregazioneImporti& totali, bool protetta);
    // Writes the six totals into the header record and posts it.
    virtual void ScriviTotaliDocumento(const TAggregazioneImporti& totali);
    // Saves the in-document tables as a stored document: drops the empty
    // lines, writes the totals into the header, then has the archive store the
    // new document file, the index and, last, remove the files it replaces.
    // vecchioNumero >= 0 names the document being edited (its number and suffix
    // when editing began); -1 is a new document. protetta becomes the index
    // row's Protetta; mostra shows the saved document. Raises on failure, and
    // then every stored file is as it was.
    virtual void SalvaDocumento(int vecchioNumero, const std::string& vecchioModificatore, bool protetta, bool mostra);
    // Adds an amount to every summary line of the same rate (exactly), code and
    // wording (without case), or appends a line. An empty wording becomes
    // "Aliquota IVA " + the rate with 2 decimals + "%".
    virtual void AggiungiImponibileIva(TListaRiepilogoIva& righe, const std::string& codiceIva,
                                       const std::string& dicituraIva, double aliquota, double imponibile);
};

// The one computation of the process, made on first use and kept to the end.
TCalcolaImporti& IstanzaCalcolaImporti();

// Deletes every line whose Nome, Descrizione, Quantita, Misura and Prezzo all
// read as empty text; the other lines keep their order.
void EliminaRigheVuote(db::TDataSet& righe);

// Puts the index on the row of that number and suffix (an empty suffix: the row
// without one) and returns true; otherwise leaves it where it was and returns false.
bool TrovaDocumento(db::TDataSet& elenco, int numero, const std::string& modificatore);

} // namespace documents
