// The amount computation over the data module's in-document tables.
#include "documents/CalcolaImporti.h"

#include "Support/ValueBoxes.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/ModuloDati.h"
#include "documents/PrezziRiga.h"
#include "documents/RigaElenco.h"
#include "documents/ServizioArchivio.h"
#include "memtable/TnuvCustomMemTable.h"
#include "Support/OwnedLists.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <vector>

namespace documents {

namespace {

// The fields of one document line, looked up once for the whole walk.
struct CampiRiga {
    // Each FieldByName runs once here, so the line loop in CalcolaTotali reads every field through
    // these held references instead of looking it up by name on each row.
    explicit CampiRiga(const db::TDataSet& righe)
        : Prezzo(righe.FieldByName("Prezzo")), Quantita(righe.FieldByName("Quantita")),
          Sconto(righe.FieldByName("Sconto")), ScontoPercentuale(righe.FieldByName("ScontoPercentuale")),
          IVA(righe.FieldByName("IVA")), Ivato(righe.FieldByName("Ivato")),
          CodiceIva(righe.FieldByName("CodiceIva")), DicituraIva(righe.FieldByName("DicituraIva")),
          NoContributi(righe.FieldByName("NoContributi")), NoRitenuta(righe.FieldByName("NoRitenuta")),
          NoRitenutaEnasarco(righe.FieldByName("NoRitenutaEnasarco"))
    {
    }
    db::TFieldRef Prezzo, Quantita, Sconto, ScontoPercentuale, IVA, Ivato, CodiceIva, DicituraIva,
        NoContributi, NoRitenuta, NoRitenutaEnasarco;
};

// A withholding rate keeps at least cents of a point, whatever the totals' decimals.
long double ArrotondaAliquotaRitenuta(long double aliquota)
{
    // Example: with DecimaliTotali() at 0 a rate of 20.125 is still kept at 2 decimals, 20.13;
    // with 3 decimals it stays 20.125.
    return ArrotondaImporto(aliquota, std::max(DecimaliTotali(), 2));
}

// Each CampiTotali entry pairs a header field name with a member pointer into
// TAggregazioneImporti, so the fields written are the ones listed there; the caller must already
// have the dataset in edit.
void ScriviTotali(db::TDataSet& tabella, const TAggregazioneImporti& totali)
{
    for (const CampoTotale& campo : CampiTotali)
        tabella.FieldByName(campo.nome)->SetAsFloat(totali.*campo.valore);
}

} // namespace

bool TCalcolaImporti::CalcolaTotali(TAggregazioneImporti& totali, rtl::TStringList& valori)
{
    data::TDC& dc = ModuloDati();
    db::TDataSet& testata = dc.TabellaClienteInFattura;
    db::TDataSet& righe = dc.TabellaArticoliInFattura;

    // A credit note is "NA" in any letter case and gives -1, passed to CalcolaPrezziRiga as the
    // sign of the line's prices; any other type gives 1.
    const long double s = rtl::UpperCase(testata.FieldByName("Tipologia")->AsString()) == "NA" ? -1 : 1;
    const long double A = testata.FieldByName("Aliquota")->AsFloat();
    const bool ivaSuContributi = testata.FieldByName("IvaSuContributi")->AsBoolean();

    long double xr = 0; // amounts outside the withholding-tax base
    long double xe = 0; // amounts outside the agents'-fund base
    const CampiRiga f(righe);
    for (righe.First(); !righe.Eof(); righe.Next()) {
        // The quantity is rounded before any product: with 2 quantity decimals a stored 2.456
        // counts as 2.46 in every amount below.
        const long double Q = ArrotondaQuantita(f.Quantita->AsFloat());
        const long double R = f.IVA->AsFloat();
        const PrezziRiga prezzi = CalcolaPrezziRiga(f.Prezzo->AsFloat(), f.Sconto->AsFloat(),
                                                    f.ScontoPercentuale->AsBoolean(), R, f.Ivato->AsBoolean(), s);
        const long double N = prezzi.Scontato;
        const bool noContributi = f.NoContributi->AsBoolean();

        totali.ScontoTotale += prezzi.Sconto(Q);
        const long double importoRiga = prezzi.Importo(Q);
        totali.ImportoTotale += importoRiga;
        // The contribution of each line is rounded to the cent on its own. For example, N 100, A 4
        // and Q 3 give 12.00. A line marked NoContributi adds nothing.
        if (!noContributi)
            totali.AliquotaTotale += ArrotondaImporto(N * A * 0.01L * Q, 2);
        if (f.NoRitenuta->AsBoolean())
            xr += importoRiga;
        if (f.NoRitenutaEnasarco->AsBoolean())
            xe += importoRiga;

        // The VAT base of a contributing line includes its contribution when IvaSuContributi is
        // set: (100 + 4) * 3 = 312 with the numbers above. Otherwise the base is the line amount
        // itself.
        const long double B =
            ivaSuContributi && !noContributi ? ArrotondaTotaleRiga((N + N * A * 0.01L) * Q) : importoRiga;
        const std::string C(rtl::Trim(f.CodiceIva->AsString()));
        const std::string D(rtl::Trim(f.DicituraIva->AsString()));
        // A line with no code, no wording and a zero base adds no summary line, so blank or zero
        // lines do not create an "Aliquota IVA" row.
        if (!C.empty() || !D.empty() || B != 0)
            AggiungiImponibileIva(totali.RiepilogoIva, C, D, static_cast<double>(R), static_cast<double>(B));
    }

    totali.IvaTotale = TotaleIva(totali.RiepilogoIva);

    const long double RR = ArrotondaAliquotaRitenuta(testata.FieldByName("Ritenuta")->AsFloat());
    const long double RS = ArrotondaImporto(testata.FieldByName("RitenutaSul")->AsFloat(), 2);
    const long double ER = ArrotondaAliquotaRitenuta(testata.FieldByName("RitenutaEnasarco")->AsFloat());
    const long double ES = ArrotondaImporto(testata.FieldByName("RitenutaEnasarcoSul")->AsFloat(), 2);

    // The lines marked NoRitenuta are taken out of the base, and the contributions are added only
    // when RitenutaSuContributi is set.
    const long double baseRitenuta = totali.ImportoTotale - xr +
        (testata.FieldByName("RitenutaSuContributi")->AsBoolean() ? totali.AliquotaTotale : 0.0L);
    // Example: base 1000, RitenutaSul 50 and Ritenuta 20 give 500 subject to withholding and a
    // withholding of -100.00. It is stored negative so that it lowers ImportoComplessivo.
    const long double applicataSu = baseRitenuta * RS * 0.01L;
    totali.RitenutaApplicataSu = static_cast<double>(applicataSu);
    totali.RitenutaTotale = static_cast<double>(-ArrotondaTotale(applicataSu * RR * 0.01L));

    const long double baseEnasarco = totali.ImportoTotale - xe +
        (testata.FieldByName("RitenutaEnasarcoSuContributi")->AsBoolean() ? totali.AliquotaTotale : 0.0L);
    const long double enasarcoApplicataSu = baseEnasarco * ES * 0.01L;
    totali.RitenutaEnasarcoApplicataSu = static_cast<double>(enasarcoApplicataSu);
    // Rounded like the withholding tax, so that the stored amount to pay and
    // the printed one are the same number.
    totali.RitenutaEnasarcoTotale = static_cast<double>(-ArrotondaTotale(enasarcoApplicataSu * ER * 0.01L));

    const long double importoTotale = totali.ImportoTotale;
    const long double scontoTotale = totali.ScontoTotale;
    // Each entry becomes one named value, in this order. ImportoScontato is the amount after line
    // discounts, and ImportoTotale adds ScontoTotale back. ImportoComplessivo adds the
    // contributions, the VAT and both (negative) withholdings to the discounted amount.
    const struct {
        const char* nome;
        long double valore;
    } valoriCalcolati[] = {
        {"ScontoTotale", ArrotondaTotale(scontoTotale)},
        {"ImportoScontato", ArrotondaTotale(importoTotale)},
        {"ImportoTotale", ArrotondaTotale(importoTotale + scontoTotale)},
        {"AliquotaTotale", ArrotondaTotale(totali.AliquotaTotale)},
        {"IvaTotale", ArrotondaTotale(totali.IvaTotale)},
        {"ImportoComplessivo",
         ArrotondaTotale(importoTotale + static_cast<long double>(totali.AliquotaTotale) + totali.IvaTotale +
                         totali.RitenutaTotale + totali.RitenutaEnasarcoTotale)},
        {"Ritenuta", RR},
        {"RitenutaSul", RS},
        {"RitenutaEnasarco", ER},
        {"RitenutaEnasarcoSul", ES},
        {"RitenutaTotaleApplicataSu", ArrotondaImporto(applicataSu, 2)},
        {"RitenutaTotale", ArrotondaTotale(totali.RitenutaTotale)},
        {"RitenutaEnasarcoApplicataSu", ArrotondaImporto(enasarcoApplicataSu, 2)},
        {"RitenutaEnasarcoTotale", ArrotondaTotale(totali.RitenutaEnasarcoTotale)},
    };
    // Each TOggettoFloat is created here and attached to its name. The caller frees them, as
    // SalvaDocumento does through LiberaStringListConOggetti.
    for (const auto& v : valoriCalcolati)
        valori.AddObject(v.nome, new support::TOggettoFloat(static_cast<double>(v.valore)));
    return true;
}

double TCalcolaImporti::TotaleIva(const TListaRiepilogoIva& righe)
{
    long double totale = 0;
    for (const auto& riga : righe)
        totale += riga->Imposta();
    return static_cast<double>(totale);
}

void TCalcolaImporti::AggiungiImponibileIva(TListaRiepilogoIva& righe, const std::string& codiceIva,
                                            const std::string& dicituraIva, double aliquota, double imponibile)
{
    // Example: an empty wording at rate 22 becomes "Aliquota IVA 22,00%". The comparison below
    // uses this built wording, so it matches lines that were built the same way.
    const std::string dicitura =
        dicituraIva.empty() ? "Aliquota IVA " + FormattaImporto(aliquota, 2) + "%" : dicituraIva;
    bool trovata = false;
    for (const auto& riga : righe) {
        // Rates are compared as doubles with ==, so 22 and 22.0000001 make two separate summary
        // lines.
        if (riga->Aliquota() == aliquota && rtl::SameText(riga->CodiceIva(), codiceIva) &&
            rtl::SameText(riga->DicituraIva(), dicitura)) {
            riga->SetImponibile(riga->Imponibile() + imponibile);
            trovata = true;
        }
    }
    if (!trovata)
        righe.push_back(std::make_unique<TRiepilogoIva>(imponibile, aliquota, codiceIva, dicitura));
}

void TCalcolaImporti::ScriviTotaliDocumento(const TAggregazioneImporti& totali)
{
    db::TDataSet& testata = ModuloDati().TabellaClienteInFattura;
    testata.Edit();
    ScriviTotali(testata, totali);
    testata.Post();
}

int TCalcolaImporti::AggiornaElencoDocumenti(const TAggregazioneImporti& totali, bool protetta)
{
    data::TDC& dc = ModuloDati();
    const db::TDataSet& testata = dc.TabellaClienteInFattura;
    db::TDataSet& elenco = dc.TabellaFatture;
    const int numero = testata.FieldByName("Numero")->AsInteger();
    const std::string modificatore = testata.FieldByName("Modificatore")->AsString();

    // TrovaDocumento leaves the index on the matching row, which Edit then changes. When no row
    // matches, Append adds a row for this number and suffix.
    if (TrovaDocumento(elenco, numero, modificatore))
        elenco.Edit();
    else
        elenco.Append();
    RigaElenco(testata, elenco).Scrivi(totali, protetta);
    elenco.Post();
    return numero;
}

void TCalcolaImporti::SalvaDocumento(int vecchioNumero, const std::string& vecchioModificatore, bool protetta,
                                     bool mostra)
{
    data::TDC& dc = ModuloDati();
    TAggregazioneImporti totali;
    // valori only collects the named values that CalcolaTotali produces. It is freed together with
    // its objects on both the failure path and the normal path.
    rtl::TStringList* valori = new rtl::TStringList();
    try {
        // The empty lines are deleted first, so they count in no total.
        EliminaRigheVuote(dc.TabellaArticoliInFattura);
        CalcolaTotali(totali, *valori);
        ScriviTotaliDocumento(totali);
        // The archive step comes last, when the header already holds the new totals.
        ServizioArchivio().RegistraDocumento(vecchioNumero, vecchioModificatore, totali, protetta);
    } catch (...) {
        support::LiberaStringListConOggetti(valori);
        throw;
    }
    support::LiberaStringListConOggetti(valori);
    if (mostra) {
        const db::TDataSet& testata = dc.TabellaClienteInFattura;
        // The number, suffix, name and date shown are read from the header after the archive step,
        // not taken from vecchioNumero or vecchioModificatore.
        MostraDocumento(testata.FieldByName("Numero")->AsInteger(), testata.FieldByName("Modificatore")->AsString(),
                        testata.FieldByName("Denominazione")->AsString(),
                        testata.FieldByName("Data")->AsDateTime());
    }
}

void EliminaRigheVuote(db::TDataSet& righe)
{
    // The fields are compared as text, so a line whose Quantita reads "0" is not empty and is
    // kept.
    const std::vector<db::TFieldRef> campi = {righe.FieldByName("Nome"), righe.FieldByName("Descrizione"),
                                              righe.FieldByName("Quantita"), righe.FieldByName("Misura"),
                                              righe.FieldByName("Prezzo")};
    const db::TDataSet::ControlsDisabledScope quiete(righe);
    righe.First();
    // Delete leaves the cursor on the following row, so Next runs only after a kept row. Otherwise
    // the row after each deleted one would be skipped.
    while (!righe.Eof()) {
        const bool vuota =
            std::all_of(campi.begin(), campi.end(), [](const db::TFieldRef& f) { return f->AsString().empty(); });
        if (vuota)
            righe.Delete();
        else
            righe.Next();
    }
}

TCalcolaImporti& IstanzaCalcolaImporti()
{
    // The instance is made on the first call and never deleted, so the returned reference stays
    // valid to the end of the process.
    static TCalcolaImporti* istanza = new TCalcolaImporti;
    return *istanza;
}

bool TrovaDocumento(db::TDataSet& elenco, int numero, const std::string& modificatore)
{
    if (elenco.IsEmpty())
        return false;
    const db::TBookmark posizione = elenco.GetBookmark();
    const db::TFieldRef fattura = elenco.FieldByName("Fattura");
    const db::TFieldRef suffisso = elenco.FieldByName("Modificatore");
    const db::TDataSet::ControlsDisabledScope quiete(elenco);
    // The archive keeps its index in number order: the rows of the number
    // stand together from the first one, found by bisection. In any other
    // order every row is looked at.
    auto* tabella = dynamic_cast<memtable::TnuvCustomMemTable*>(&elenco);
    const bool ordinato = tabella && tabella->OrderedOn("Fattura");
    bool riga = true;
    if (ordinato)
        riga = elenco.Locate("Fattura", db::Variant(numero), {});
    else
        elenco.First();
    for (; riga && !elenco.Eof(); elenco.Next()) {
        const int n = fattura->AsInteger();
        if (n == numero && suffisso->AsString() == modificatore)
            return true;
        // In number order, the first row with a different number ends the run of that number, so
        // the walk stops there.
        if (ordinato && n != numero)
            break;
    }
    elenco.GotoBookmark(posizione);
    return false;
}

} // namespace documents
