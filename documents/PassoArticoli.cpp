// Line arithmetic, line checks and the work on the lines table of the lines step.
#include "documents/PassoArticoli.h"

#include "Support/MessaggiChiave.h"
#include "platform/rtl/TextCompare.h"
#include "data/SupportDB.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"
#include "documents/PrezziRiga.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

#include <vector>

namespace documents {

// The quantity is rounded before it multiplies, and segno keeps its default of 1, so the amount
// being typed is never sign-flipped. For example, quantity 2, price 10, 10 percent discount and no
// VAT included give Netto 10, Scontato 9 and an amount of 18.
long double ImportoRiga(long double quantita, long double prezzo, long double sconto, bool scontoPercentuale,
                        long double iva, bool ivato)
{
    return CalcolaPrezziRiga(prezzo, sconto, scontoPercentuale, iva, ivato).Importo(ArrotondaQuantita(quantita));
}

bool RigaVuota(const RigaInserita& riga)
{
    // importo and codiceIva are not looked at, so a line holding only a VAT code still counts as
    // empty.
    return riga.nome.empty() && riga.descrizione.empty() && riga.quantita == 0 && riga.prezzo == 0;
}

EsitoRiga ControlloRiga(const RigaInserita& riga)
{
    if (RigaVuota(riga)) return EsitoRiga::Vuota;
    // A zero amount passes without a VAT code, for example a description line with price 0.
    if (riga.importo == 0) return EsitoRiga::Valida;
    // The code is trimmed, so a code of only spaces counts as missing.
    if (!rtl::Trim(riga.codiceIva).empty()) return EsitoRiga::Valida;
    return EsitoRiga::MancaCodiceIva;
}

bool ConfermaArticolo(db::TDataSet& articoli, const std::string& nome, bool archivia)
{
    if (!archivia || !data::LocalizzaRecord(articoli, "Nome", nome)) return true;
    // No is the default button, so pressing Enter leaves the registry article unchanged and the
    // line is not stored.
    return support::MessaggioDomandaChiaveTitolo(
               "MsgQst.DuplicateItem",
               "L'articolo indicato è già presente nell'archivio articoli. Premendo 'Si' i dati di quest'ultimo "
               "verranno aggiornati. Premendo 'No' non verrà applicata alcuna modifica e si potrà togliere il "
               "simbolo di spunta da 'Inserisci in archivio articoli'.",
               "Conferma sovrascrittura dati articolo", support::MB_DEFBUTTON2)
           == 6;
}

namespace righe {

namespace {

void AccodaVuota(db::TDataSet& righe)
{
    // The append is posted at once so the empty line is stored and the table is not left in insert
    // state.
    righe.Append();
    righe.Post();
}

std::vector<db::Variant> Valori(const db::TDataSet& righe)
{
    std::vector<db::Variant> v;
    // Values are copied in field order; Scrivi relies on that order and on the same field count.
    for (int i = 0; i < righe.Fields().Count(); ++i) v.push_back(righe.Fields()[i]->AsVariant());
    return v;
}

void Scrivi(db::TDataSet& righe, const std::vector<db::Variant>& valori)
{
    righe.Edit();
    for (int i = 0; i < righe.Fields().Count(); ++i) {
        // A null value clears the field instead of being assigned.
        if (valori[i].IsNull()) righe.Fields()[i]->Clear();
        else righe.Fields()[i]->SetAsVariant(valori[i]);
    }
    righe.Post();
}

} // namespace

void AssicuraRiga(db::TDataSet& righe)
{
    // First is called before the empty check so both branches end on the first line.
    righe.First();
    if (righe.IsEmpty()) {
        AccodaVuota(righe);
        righe.First();
    }
}

void Prossima(db::TDataSet& righe)
{
    righe.Next();
    // Next on the last line sets Eof, and the appended empty line becomes current.
    if (righe.Eof()) AccodaVuota(righe);
}

void EliminaCorrente(db::TDataSet& righe)
{
    if (!righe.IsEmpty()) righe.Delete();
    // Deleting the only line leaves an empty table; the appended line keeps at least one line.
    if (righe.IsEmpty()) AccodaVuota(righe);
}

void Sposta(db::TDataSet& righe, bool su)
{
    if (righe.IsEmpty()) return;
    // Rows are swapped by exchanging their field values, not by moving records. With lines A, B, C
    // on B, moving up writes B into row 1 and A into row 2, and the cursor ends on row 1.
    const std::vector<db::Variant> corrente = Valori(righe);
    if (su) righe.Prior();
    else righe.Next();
    // At the boundary the table is left unwritten.
    if (su ? righe.Bof() : righe.Eof()) return;
    const std::vector<db::Variant> vicina = Valori(righe);
    Scrivi(righe, corrente);
    if (su) righe.Next();
    else righe.Prior();
    Scrivi(righe, vicina);
    if (su) righe.Prior();
    else righe.Next();
}

void ApplicaScontoChiusura(db::TDataSet& righe, double percentuale)
{
    // Empty lines go first so they never receive the discount.
    EliminaRigheVuote(righe);
    for (righe.First(); !righe.Eof(); righe.Next()) {
        righe.Edit();
        righe.FieldByName("Sconto")->SetAsFloat(percentuale);
        // An amount discount a line had becomes this percentage.
        righe.FieldByName("ScontoPercentuale")->SetAsBoolean(true);
        righe.Post();
    }
    righe.First();
}

} // namespace righe

} // namespace documents
