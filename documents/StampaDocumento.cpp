// The print tables, summaries and report values of a document.
#include "documents/StampaDocumento.h"

#include "Support/Supportstring.h"
#include "Support/ValueBoxes.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"
#include "documents/ModuloDati.h"
#include "documents/PrezziRiga.h"
#include "documents/TipologiaCorrente.h"
#include "masterdata/Diciture.h"
#include "platform/db/DataSet.h"
#include "platform/report/layout/TrpLayout.h"
#include "platform/report/prepare/TrpDisplayFormat.h"
#include "platform/report/prepare/TrpValue.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

namespace documents {

namespace {

// The report pack's code of a number shown through a custom format string,
// 2 decimals, decimal separator ','.
constexpr int FormatoNumericoPersonalizzato = report::FormatCode(1, 4, 2, ',');
static_assert(FormatoNumericoPersonalizzato == 17039916);

// A price as the class library's general float text gives it back: 15
// significant digits, so that the print table holds what a text round trip holds.
double QuindiciCifre(long double x)
{
    // The text round trip uses the Italian settings both ways, so the decimal separator that is
    // written is the one that is read back.
    const rtl::FormatSettings& fs = rtl::FormatSettings::Italian();
    return static_cast<double>(rtl::StrToFloat(rtl::FloatToStr(x, fs), fs));
}

// The currency of the document: the last line's, as the amounts carry it.
std::string ValutaDocumento(db::TDataSet& righe)
{
    // With no lines there is no currency, and the empty text is returned.
    if (righe.IsEmpty())
        return {};
    // Moves the lines' cursor to the last record, so a caller that walks the lines must not expect
    // the cursor where it left it.
    righe.Last();
    return righe.FieldByName("Valuta")->AsString();
}

// A wording with two "%s" places, filled in order; "%%" prints a percent sign.
// Any other "%" is left as written, so a wording the user typed prints as text.
std::string ComponiDicitura(const std::string& dicitura, const std::string& primo, const std::string& secondo)
{
    std::string out;
    int usati = 0;
    for (std::size_t i = 0; i < dicitura.size(); ++i) {
        // A '%' as the last character has no next character and falls through to be copied as
        // written.
        if (dicitura[i] == '%' && i + 1 < dicitura.size()) {
            if (dicitura[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Only the first two "%s" are filled. For example, "Ritenuta %s%% su %s" with "20" and
            // "€100,00" gives "Ritenuta 20% su €100,00", and a third "%s" stays literal.
            if (dicitura[i + 1] == 's' && usati < 2) {
                out += usati++ == 0 ? primo : secondo;
                ++i;
                continue;
            }
        }
        out += dicitura[i];
    }
    return out;
}

bool Vuoto(const db::TDataSet& tabella, const char* campo)
{
    // A table that is closed or has no records counts as empty. Otherwise the field counts as
    // empty when its trimmed text is empty.
    return tabella.Active() && !tabella.IsEmpty() ? rtl::Trim(tabella.FieldByName(campo)->AsString()).empty()
                                                  : true;
}

} // namespace

void TStampaDocumento::PreparaDocumento()
{
    // The article lines go to the print table before the summary is computed from the header.
    PreparaStampaArticoli();
    PreparaRiepilogo(ModuloDati().TabellaClienteInFattura);
}

void TStampaDocumento::PreparaStampaArticoli()
{
    data::TDC& dc = ModuloDati();
    db::TDataSet& righe = dc.TabellaArticoliInFattura;
    db::TDataSet& testata = dc.TabellaClienteInFattura;
    auto& stampa = dc.TabellaStampaArticoli;
    // The print table is rebuilt from scratch on each call, and the contribution groups start
    // empty.
    stampa.EmptyTable();
    TListaContributi gruppi;

    // A header with no record gives a contribution rate of 0 and no VAT on contributions.
    const long double aliquotaContributi = testata.IsEmpty() ? 0 : testata.FieldByName("Aliquota")->AsFloat();
    const bool ivaSuContributi = !testata.IsEmpty() && testata.FieldByName("IvaSuContributi")->AsBoolean();
    // Each line of the document gives one print row: text, flag and float fields are copied by
    // type, and the prices are computed below.
    for (righe.First(); !righe.Eof(); righe.Next()) {
        stampa.Append();
        for (const char* campo : {"Nome", "Descrizione", "Misura", "Valuta", "CodiceIva"})
            stampa.FieldByName(campo)->SetAsString(righe.FieldByName(campo)->AsString());
        for (const char* campo : {"Descrittivo", "ScontoPercentuale", "Ivato"})
            stampa.FieldByName(campo)->SetAsBoolean(righe.FieldByName(campo)->AsBoolean());
        for (const char* campo : {"Sconto", "IVA"})
            stampa.FieldByName(campo)->SetAsFloat(righe.FieldByName(campo)->AsFloat());

        // The quantity is rounded first, so the prices, the line amount and the contribution all
        // use the rounded value.
        const long double q = ArrotondaQuantita(righe.FieldByName("Quantita")->AsFloat());
        const long double v = righe.FieldByName("IVA")->AsFloat();
        // Printed lines carry no credit-note sign: the summary rows do.
        const PrezziRiga prezzi = CalcolaPrezziRiga(
            righe.FieldByName("Prezzo")->AsFloat(), righe.FieldByName("Sconto")->AsFloat(),
            righe.FieldByName("ScontoPercentuale")->AsBoolean(), v, righe.FieldByName("Ivato")->AsBoolean());
        const long double d = prezzi.Scontato;
        // Quantity and prices pass through QuindiciCifre, while ImportoTotale is stored straight
        // from the computed amount.
        stampa.FieldByName("Quantita")->SetAsFloat(QuindiciCifre(q));
        stampa.FieldByName("Prezzo")->SetAsFloat(QuindiciCifre(prezzi.Netto));
        stampa.FieldByName("PrezzoScontato")->SetAsFloat(QuindiciCifre(d));
        stampa.FieldByName("PrezzoIvato")->SetAsFloat(QuindiciCifre(prezzi.Ivato));
        stampa.FieldByName("ImportoTotale")->SetAsFloat(static_cast<double>(prezzi.Importo(q)));

        // The contribution is computed from the discounted price. For example, d = 100, q = 2 and
        // a rate of 4 give ArrotondaTotale(8) = 8.
        const long double c = ArrotondaTotale(d * q * aliquotaContributi * 0.01L);
        // Lines marked NoContributi add nothing. With VAT on contributions, the amount is grouped
        // under the line's VAT code; otherwise every amount goes to one group with code "0" and
        // rate 0.
        if (!righe.FieldByName("NoContributi")->AsBoolean()) {
            if (ivaSuContributi)
                AggiungiContributo(gruppi, static_cast<double>(c), righe.FieldByName("CodiceIva")->AsString(),
                                   static_cast<double>(v), righe.FieldByName("DicituraIva")->AsString());
            else
                AggiungiContributo(gruppi, static_cast<double>(c), "0", 0, "");
        }
        // The custom fields are copied before Post, so they are stored with the row.
        data::TDC::CopiaCampiPersonalizzati(righe, stampa);
        stampa.Post();
    }
    // The groups are built even when the header keeps contributions out of the body;
    // AggiungiRigheContributi then writes none.
    AggiungiRigheContributi(gruppi);
}

void TStampaDocumento::AggiungiContributo(TListaContributi& gruppi, double importo, const std::string& codiceIva,
                                          double aliquotaIva, const std::string& dicituraIva)
{
    // A zero amount creates no group, so groups exist only for codes that received an amount.
    if (importo == 0)
        return;
    bool trovato = false;
    // Groups match by VAT code alone. A later line with the same code adds to the amount and keeps
    // the rate and wording of the group's first entry.
    for (auto& gruppo : gruppi)
        if (gruppo->CodiceIva == codiceIva) {
            gruppo->ImportoContributo += importo;
            trovato = true;
        }
    if (!trovato)
        gruppi.push_back(std::make_unique<TRiepilogoContributo>(importo, codiceIva, aliquotaIva, dicituraIva));
}

void TStampaDocumento::AggiungiRigheContributi(const TListaContributi& gruppi)
{
    data::TDC& dc = ModuloDati();
    db::TDataSet& testata = dc.TabellaClienteInFattura;
    // Rows are added only when there are groups, a header record exists, and the header asks for
    // contributions in the body.
    if (gruppi.empty() || testata.IsEmpty() || !testata.FieldByName("ContributiCorpoFattura")->AsBoolean())
        return;
    const std::string dicitura = testata.FieldByName("Dicitura")->AsString();
    const std::string valuta = ValutaDocumento(dc.TabellaArticoliInFattura);
    auto& stampa = dc.TabellaStampaArticoli;
    // Each group becomes one descriptive print row with quantity 1, whose prices and total equal
    // the group's amount.
    for (const auto& gruppo : gruppi) {
        const long double t = gruppo->ImportoContributo;
        stampa.Append();
        stampa.FieldByName("Nome")->SetAsString("---");
        stampa.FieldByName("Descrizione")->SetAsString(dicitura);
        stampa.FieldByName("Descrittivo")->SetAsBoolean(true);
        stampa.FieldByName("Quantita")->SetAsFloat(1);
        stampa.FieldByName("Misura")->SetAsString("");
        stampa.FieldByName("ScontoPercentuale")->SetAsBoolean(false);
        stampa.FieldByName("Sconto")->SetAsFloat(0);
        stampa.FieldByName("Valuta")->SetAsString(valuta);
        stampa.FieldByName("CodiceIva")->SetAsString(gruppo->CodiceIva);
        stampa.FieldByName("IVA")->SetAsFloat(gruppo->Iva);
        stampa.FieldByName("Ivato")->SetAsBoolean(false);
        stampa.FieldByName("Prezzo")->SetAsFloat(static_cast<double>(t));
        stampa.FieldByName("PrezzoScontato")->SetAsFloat(static_cast<double>(t));
        // The VAT-inclusive price adds the VAT rounded to cents. For example, t = 8 at 22 gives 8
        // + 1.76 = 9.76.
        stampa.FieldByName("PrezzoIvato")->SetAsFloat(static_cast<double>(t + ArrotondaCentesimi(t * gruppo->Iva * 0.01L)));
        stampa.FieldByName("ImportoTotale")->SetAsFloat(static_cast<double>(t));
        stampa.Post();
    }
}

void TStampaDocumento::CalcolaRiepilogo(db::TDataSet& testata)
{
    data::TDC& dc = ModuloDati();
    // A header without a kind reads as an invoice, so its wordings are found.
    const std::string tipologia(
        testata.IsEmpty() ? std::string_view() : rtl::Trim(testata.FieldByName("Tipologia")->AsString()));
    // The kind names the wordings to read ("Riep.<kind>.<name>"). An empty or missing kind falls
    // back to the current kind.
    const std::string k = tipologia.empty() ? TipologiaCorrente() : tipologia;

    TAggregazioneImporti totali;
    rtl::TStringList valori(true);
    // CalcolaTotali fills both the totals and the named values, and those values rebuild the
    // calculation detail table at once.
    IstanzaCalcolaImporti().CalcolaTotali(totali, valori);
    PreparaDettaglioCalcolo(valori);

    // Each total is rounded once here, and every summary row uses these rounded values.
    const long double N = ArrotondaTotale(totali.ImportoTotale);
    const long double S = ArrotondaTotale(totali.ScontoTotale);
    const long double C = ArrotondaTotale(totali.AliquotaTotale);
    const long double V = ArrotondaTotale(totali.IvaTotale);
    const long double R = ArrotondaTotale(totali.RitenutaTotale);
    const long double E = ArrotondaTotale(totali.RitenutaEnasarcoTotale);
    // N is the net after the discount and S the discount, so G = N + S is the amount before the
    // discount.
    const long double G = N + S;
    const long double baseRitenuta = ArrotondaImporto(totali.RitenutaApplicataSu, 2);
    const long double baseEnasarco = ArrotondaImporto(totali.RitenutaEnasarcoApplicataSu, 2);
    // The amount to pay is the document's stored total, computed once.
    const int indiceComplessivo = valori.IndexOf("ImportoComplessivo");
    // When the named values hold ImportoComplessivo, its stored value is used as is. Otherwise the
    // amount to pay is the rounded sum of net, contributions, VAT and both withholdings.
    const long double P = indiceComplessivo >= 0
                              ? static_cast<support::TOggettoFloat*>(valori.Objects(indiceComplessivo))->Valore
                              : ArrotondaTotale(N + C + V + R + E);

    // The report values start empty. The VAT rows add their keys first, then the summary rows are
    // numbered again from 1.
    valori_.Clear();
    PreparaRiepilogoIva(totali.RiepilogoIva);
    numeroRiga_ = 1;
    dc.TabellaRiepilogo.EmptyTable();

    // A header with no record counts as keeping contributions out of the body.
    const bool contributiInCorpo = !testata.IsEmpty() && testata.FieldByName("ContributiCorpoFattura")->AsBoolean();
    auto dicitura = [&](const char* nome) {
        return masterdata::LeggiDicitura("Riep." + k + "." + nome, dc.TabellaDiciture);
    };
    auto testo = [&](const char* campo) {
        const std::string t(rtl::Trim(testata.IsEmpty() ? "" : testata.FieldByName(campo)->AsString()));
        // An empty rate prints as "0" in the withholding wordings.
        return t.empty() ? std::string("0") : t;
    };
    const std::string valuta = ValutaDocumento(dc.TabellaArticoliInFattura);

    // The first row is always written, even at zero. When contributions sit in the body, they
    // already appear as print lines, so this row includes them.
    AggiungiRigaRiepilogo(dicitura("Totale"), contributiInCorpo ? G + C : G, true);
    // Every row after the first is skipped when its amount is zero, and the numbering closes the
    // gap. For example, with no discount, the VAT row may become Dicitura2.
    AggiungiRigaRiepilogo(dicitura("ScontoTotale"), -S, false);
    // Contributions outside the body get a row of their own, and the invoice
    // total includes them, as the amount to pay does.
    if (!contributiInCorpo)
        AggiungiRigaRiepilogo(testata.IsEmpty() ? "" : testata.FieldByName("Dicitura")->AsString(), C, false);
    AggiungiRigaRiepilogo(dicitura("IvaTotale"), V, false);
    AggiungiRigaRiepilogo(dicitura("TotaleFattura"), N + V + C, false);
    AggiungiRigaRiepilogo(
        ComponiDicitura(dicitura("RitenutaAcconto"), testo("Ritenuta"), valuta + FormattaTotale(baseRitenuta)), R,
        false);
    AggiungiRigaRiepilogo(ComponiDicitura(dicitura("RitenutaEnasarco"), testo("RitenutaEnasarco"),
                                          valuta + FormattaTotale(baseEnasarco)),
                          E, false);

    // At most seven rows can come before this point, so the fixed key 8 never collides with a
    // numbered row.
    support::ImpostaValoreLista(valori_, "Dicitura8", dicitura("TotalePagare"));
    support::ImpostaValoreLista(valori_, "Importo8", FormattaTotale(P));
}

void TStampaDocumento::PreparaRiepilogoIva(TListaRiepilogoIva& righe)
{
    auto& tabella = ModuloDati().TabellaRiepilogoIva;
    tabella.EmptyTable();
    // The rows are sorted before they are numbered, so CodiceIva1 is the first row in that order.
    OrdinaRiepilogoIva(righe);
    int i = 1;
    for (const auto& riga : righe) {
        tabella.Append();
        tabella.FieldByName("CodiceIva")->SetAsString(riga->CodiceIva());
        tabella.FieldByName("DescrizioneIva")->SetAsString(riga->DicituraIva());
        tabella.FieldByName("Aliquota")->SetAsFloat(riga->Aliquota());
        tabella.FieldByName("Imponibile")->SetAsFloat(riga->ImponibileArrotondato());
        tabella.FieldByName("Importo")->SetAsFloat(riga->Imposta());
        tabella.Post();
        // The keys CodiceIva1, AliquotaIva1, ImponibileIva1, ImpostaIva1 and so on follow the
        // order of the table rows.
        const std::string n = std::to_string(i++);
        support::ImpostaValoreLista(valori_, "CodiceIva" + n, riga->CodiceIva());
        support::ImpostaValoreLista(valori_, "AliquotaIva" + n, riga->DicituraIva());
        support::ImpostaValoreLista(valori_, "ImponibileIva" + n,
                                    FormattaImporto(riga->ImponibileArrotondato(), DecimaliTotali()));
        support::ImpostaValoreLista(valori_, "ImpostaIva" + n, FormattaImporto(riga->Imposta(), DecimaliTotali()));
    }
    // The zero texts of prices, totals and quantities use their own decimal counts, for the report
    // to compare against or print.
    support::ImpostaValoreLista(valori_, "ZeroStringPrezzi", FormattaImporto(0, DecimaliPrezzi()));
    support::ImpostaValoreLista(valori_, "ZeroStringTotali", FormattaImporto(0, DecimaliTotali()));
    support::ImpostaValoreLista(valori_, "ZeroStringQuantita", FormattaImporto(0, DecimaliQuantita()));
}

void TStampaDocumento::AggiungiRigaRiepilogo(const std::string& dicitura, long double importo, bool sempre)
{
    // Only a zero amount with sempre false is skipped; a negative amount, such as the discount, is
    // written.
    if (importo == 0 && !sempre)
        return;
    auto& tabella = ModuloDati().TabellaRiepilogo;
    tabella.Append();
    tabella.FieldByName("Descrizione")->SetAsString(dicitura);
    tabella.FieldByName("Importo")->SetAsFloat(static_cast<double>(importo));
    tabella.Post();
    // The row number advances only when a row is written.
    const std::string n = std::to_string(numeroRiga_++);
    support::ImpostaValoreLista(valori_, "Dicitura" + n, dicitura);
    support::ImpostaValoreLista(valori_, "Importo" + n, FormattaTotale(importo));
}

void TStampaDocumento::PreparaDettaglioCalcolo(const rtl::TStringList& valori)
{
    auto& tabella = ModuloDati().TabellaDettaglioCalcolo;
    // The table's columns are rebuilt from the names in the list, one float column per name, each
    // time the summary is computed.
    tabella.Close();
    tabella.FieldDefs().Clear();
    for (int i = 0; i < valori.Count(); ++i)
        tabella.FieldDefs().Add(valori[i], db::ftFloat, 0, false);
    tabella.CreateTable();
    // Opens the table only if creating it did not already leave it open, then empties it.
    if (!tabella.Active())
        tabella.Open();
    tabella.EmptyTable();
    tabella.Append();
    // Only entries whose object is a TOggettoFloat get a value in the single row; the other
    // columns are left unset.
    for (int i = 0; i < valori.Count(); ++i)
        if (auto* valore = dynamic_cast<const support::TOggettoFloat*>(valori.Objects(i)))
            tabella.FieldByName(valori[i])->SetAsFloat(valore->Valore);
    tabella.Post();
}

void TStampaDocumento::ImpostaFormatiNumerici(report::TrpLayout& layout)
{
    for (report::TrpView* oggetto : layout.FirstPageObjects()) {
        // Only memos on the first page that use the custom numeric code are changed. Every other
        // object keeps its format.
        if (oggetto->Kind != report::TrpViewKind::Memo || oggetto->FormatCode != FormatoNumericoPersonalizzato)
            continue;
        const std::string& nome = oggetto->Name;
        auto inizia = [&](const char* prefisso) { return nome.rfind(prefisso, 0) == 0; };
        // The name's prefix picks the decimal count: "Prz" uses prices, "Qta" uses quantities with
        // the '#' placeholder, "Tot" uses line totals, and any other memo uses document totals.
        if (inizia("Prz"))
            oggetto->FormatString = FormatoVisualizzazione(DecimaliPrezzi(), '0');
        else if (inizia("Qta"))
            oggetto->FormatString = FormatoVisualizzazione(DecimaliQuantita(), '#');
        else if (inizia("Tot"))
            oggetto->FormatString = FormatoVisualizzazione(DecimaliTotaliRiga(), '0');
        else
            oggetto->FormatString = FormatoVisualizzazione(DecimaliTotali(), '0');
    }
}

bool ValoreCodiceCompilato(const data::TDC& dc, const std::string& nome, report::TrpValue& valore)
{
    // Each entry names a report value, a table member of the data module and a field of that
    // table.
    static const struct {
        const char* nome;
        const memtable::TnuvMemTable data::TDC::*tabella;
        const char* campo;
    } flag[] = {
        {"CFDitta", &data::TDC::TabellaDitta, "CodiceFiscale"},
        {"PIVADitta", &data::TDC::TabellaDitta, "PartitaIVA"},
        {"PIVACliente", &data::TDC::TabellaClienteInFattura, "PartitaIVA"},
        {"CFCliente", &data::TDC::TabellaClienteInFattura, "CodiceFiscale"},
    };
    for (const auto& f : flag)
        if (nome == f.nome) {
            // The value is true when the field is filled, going by Vuoto.
            valore = report::TrpValue::FromBool(!Vuoto(dc.*f.tabella, f.campo));
            return true;
        }
    return false;
}

void TStampaDocumento::ReportGetValue(const std::string& nome, report::TrpValue& valore) const
{
    // The four code flags are checked first and return a boolean. Any other name is looked up
    // among the texts of the summary.
    if (ValoreCodiceCompilato(ModuloDati(), nome, valore))
        return;
    // An empty or missing text leaves the value as the caller passed it.
    if (const std::string testo = ValoreReport(nome); !testo.empty())
        valore = report::TrpValue::FromText(testo);
}

std::string TStampaDocumento::ValoreReport(const std::string& nome) const { return valori_.Values(nome); }

} // namespace documents
