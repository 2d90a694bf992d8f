// The customer card: its table of documents, its HTML text and its links.
#include "archive/SchedaCliente.h"

#include "archive/NomiTipologia.h"
#include "data/ErroreLetturaTabella.h"
#include "documents/ArrotondamentoImporti.h"
#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "platform/db/Field.h"
#include "platform/report/export/TrpTextGrid.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Paths.h"

#include <cstdio>

namespace archive {

namespace {

using db::TFieldType;

// Empty text for a null date field, so a document without a date still gets its line; otherwise
// the date in the Italian format.
std::string DataBreve(const db::TDataSet& docs, const char* campo)
{
    const auto f = docs.FieldByName(campo);
    return f->IsNull() ? std::string() : rtl::DateToStr(f->AsDateTime(), rtl::FormatSettings::Italian());
}

// Letters, digits and "-._ " stay as they are; every other byte becomes %XX.
std::string Codifica(const std::string& testo)
{
    std::string out;
    for (unsigned char c : testo) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_') {
            out += static_cast<char>(c);
        } else {
            char esadecimale[4];
            // The buffer holds '%', two hex digits and the terminator. A space (0x20) becomes
            // "%20" and a '?' becomes "%3F", so the '?' that separates the parts of a link never
            // appears inside an encoded part.
            std::snprintf(esadecimale, sizeof esadecimale, "%%%02X", c);
            out += esadecimale;
        }
    }
    return out;
}

// Value of one hex digit in either case, or -1, which Decodifica reads as "not an escape".
int Cifra(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Decodifica(const std::string& testo)
{
    std::string out;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        // A '%' is decoded only when two hex digits follow it; any other '%' is copied unchanged.
        // For example, "%3Fx" gives "?x", while "%G1" and a trailing "%4" stay as they are.
        if (testo[i] == '%' && i + 2 < testo.size() && Cifra(testo[i + 1]) >= 0 && Cifra(testo[i + 2]) >= 0) {
            out += static_cast<char>(Cifra(testo[i + 1]) * 16 + Cifra(testo[i + 2]));
            i += 2;
        } else {
            out += testo[i];
        }
    }
    return out;
}

} // namespace

// Closing the table and clearing its definitions drops both the rows and the fields it had before.
// The table is then rebuilt with this layout and left open, ready for CaricaDocumentiScheda.
void PreparaTabellaDocs(memtable::TnuvMemTable& docs)
{
    docs.Close();
    db::TFieldDefs& d = docs.FieldDefs();
    d.Clear();
    d.Add("Fattura", TFieldType::ftInteger);
    d.Add("Modificatore", TFieldType::ftString, 5);
    d.Add("Data", TFieldType::ftDate);
    d.Add("Denominazione", TFieldType::ftString, 128);
    for (const char* campo : {"Aliquota", "IVA", "Ritenuta", "ImportoTotale", "ScontoTotale", "AliquotaTotale",
                              "IVATotale", "RitenutaTotale", "RitenutaEnasarcoTotale"})
        d.Add(campo, TFieldType::ftFloat);
    d.Add("DataScadenza", TFieldType::ftDate);
    d.Add("Pagato", TFieldType::ftBoolean);
    d.Add("DataPagamento", TFieldType::ftDate);
    d.Add("Tipologia", TFieldType::ftString, 2);
    d.Add("Protetta", TFieldType::ftBoolean);
    docs.CreateTable();
    docs.Open();
}

// Only the part of the type's code before its first '.' is kept. A code without a '.' comes back
// whole, because find returns npos.
std::string CodiceArchivioScheda(const std::string& schedaDocumenti)
{
    const std::string codice = CodiceTipologiaDaNome(schedaDocumenti);
    return codice.substr(0, codice.find('.'));
}

void CaricaDocumentiScheda(memtable::TnuvMemTable& docs, const std::string& percorso,
                           memtable::TnuvBinaryStreamFormat& formato)
{
    // Emptied before the existence check, so a missing file leaves no rows from the previous
    // customer.
    docs.EmptyTable();
    if (!rtl::FileExists(percorso)) return;
    data::LeggiFileElenco(docs, rtl::ResolvePathCase(percorso), formato);
    // The file's rows follow the saves, not the numbers.
    docs.SortOn("Fattura", docs.SortOptions());
}

std::string TestoSchedaCliente(db::TDataSet& docs, const std::string& denominazione)
{
    std::string html = "<HEAD></HEAD>\n<BODY>\n";
    html += "<STRONG>Cliente:</STRONG> " + report::EscapeHtml(denominazione) + "<P>\n";
    if (docs.Active()) {
        db::TDataSet::ControlsDisabledScope silenzio(docs);
        // Walks every row and keeps only those whose Denominazione equals the name exactly.
        // Controls stay silent during the walk, and the cursor is left at the end.
        for (docs.First(); !docs.Eof(); docs.Next()) {
            if (docs.FieldByName("Denominazione")->AsString() != denominazione) continue;
            const std::string tipologia = docs.FieldByName("Tipologia")->AsString();
            const int numero = docs.FieldByName("Fattura")->AsInteger();
            const std::string modificatore = docs.FieldByName("Modificatore")->AsString();
            const std::string data = DataBreve(docs, "Data");
            html += "<HR/>\n";
            html += "<STRONG>" + report::EscapeHtml(NomeTipologia(tipologia)) + " n. </STRONG> " +
                    rtl::IntToStr(numero) + report::EscapeHtml(modificatore) + "<STRONG> del </STRONG>" + data +
                    "<BR/>\n";
            if (docs.FieldByName("Pagato")->AsBoolean())
                html += "<STRONG>Stato:</STRONG> Pagato il " + DataBreve(docs, "DataPagamento") + "<BR/>\n";
            else
                html += "<STRONG>Stato:</STRONG> Non pagato <BR/>\n";
            // The amount shown adds the five total fields. For example, ImportoTotale 100 and
            // IVATotale 22, with the others 0, give 122, formatted with two decimals.
            long double importo = 0;
            for (const char* campo :
                 {"ImportoTotale", "AliquotaTotale", "IVATotale", "RitenutaTotale", "RitenutaEnasarcoTotale"})
                importo += docs.FieldByName(campo)->AsFloat();
            html += "<STRONG>Importo:</STRONG> " + documents::FormattaImporto(importo, 2) + "<P>\n";
            // A null date goes into the link as 0 rather than being skipped, so the link still has
            // its five parts.
            const rtl::TDateTime giorno = docs.FieldByName("Data")->IsNull() ? 0 : docs.FieldByName("Data")->AsDateTime();
            html += "<A HREF='" +
                    report::EscapeHtml(CollegamentoDocumento(tipologia, numero, modificatore, denominazione, giorno)) +
                    "'>Apri</A>\n";
        }
    }
    html += "<HR/>\n</BODY>\n";
    return html;
}

std::string CollegamentoDocumento(const std::string& tipologia, int numero, const std::string& modificatore,
                                  const std::string& nome, rtl::TDateTime data)
{
    // Five parts joined by '?': the number as plain digits, the others encoded.
    // DocumentoDaCollegamento splits the link back on each '?'.
    return Codifica(tipologia) + "?" + rtl::IntToStr(numero) + "?" + Codifica(modificatore) + "?" + Codifica(nome) +
           "?" + Codifica(rtl::DateToStr(data, rtl::FormatSettings::Italian()));
}

std::optional<DocumentoScheda> DocumentoDaCollegamento(const std::string& collegamento)
{
    // Starting with one empty part means the text before the first '?' is always the first part. A
    // link with four '?' therefore yields exactly five parts.
    std::vector<std::string> parti(1);
    for (char c : collegamento) {
        if (c == '?') parti.emplace_back();
        else parti.back() += c;
    }
    if (parti.size() != 5) return std::nullopt;
    DocumentoScheda d;
    d.tipologia = Decodifica(parti[0]);
    d.modificatore = Decodifica(parti[2]);
    d.nome = Decodifica(parti[3]);
    // Modifier and name may be empty. The type may not, the number must be a whole number, and the
    // date must be readable in the Italian format; any other case gives no document.
    if (d.tipologia.empty() || !rtl::TryStrToInt(parti[1], d.numero) ||
        !rtl::TryStrToDate(Decodifica(parti[4]), d.data, rtl::FormatSettings::Italian()))
        return std::nullopt;
    return d;
}

std::vector<int> AnniScheda(int annoCorrente)
{
    std::vector<int> anni;
    // Every year from 2005 up to the year after the current one, inclusive. For example, 2011
    // gives the eight years 2005 to 2012; a current year below 2004 gives an empty list.
    for (int anno = 2005; anno <= annoCorrente + 1; ++anno) anni.push_back(anno);
    return anni;
}

} // namespace archive
