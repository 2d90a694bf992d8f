// Sample documents for the document view's tests and window pictures: a
// company, and one document of each kind written into the data module's two
// in-document tables as the composition steps leave them. Header-only, so
// that programs without the data module need not link it.
#pragma once

#include "data/DataModule.h"
#include "documents/ServizioArchivio.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/DateTime.h"

#include <string>
#include <vector>

namespace testsupport {

// A document line as the tests write it; a row of four or five values gives
// name, description, quantity, price and rate.
struct RigaDiProva {
    std::string nome, descrizione;
    // The rate, its code and its wording go together: a line at a rate other than 22 must set all
    // three, as LIB-77 and BOL-01 do.
    double quantita = 0, prezzo = 0, iva = 22;
    std::string misura;
    // Written to "Sconto" and "ScontoPercentuale"; SOP-02 sets 10 with percentuale true, and every
    // other line keeps 0 and false.
    double sconto = 0;
    bool percentuale = false;
    std::string codiceIva = "22", dicituraIva = "Iva 22%";
    // descrittivo marks the text-only note line; ivato is written to "Ivato" but no line in these
    // helpers sets it true.
    bool descrittivo = false, ivato = false;
};

// Empties the company table, so any earlier rows are gone, then writes one record whose fields are
// all set as text and commits it with Post.
inline void CompilaDitta(data::TDC& dc)
{
    auto& d = dc.TabellaDitta;
    d.EmptyTable();
    d.Append();
    const std::pair<const char*, const char*> campi[] = {
        {"DenominazioneBreve", "Verdi"},
        {"Denominazione", "Studio Tecnico Verdi di Anna Verdi"},
        {"CodiceFiscale", "VRDNNA70A41F205X"},
        {"PartitaIVA", "01234560157"},
        {"Indirizzo", "Via Giuseppe Mazzini 12"},
        {"Citta", "Bergamo"},
        {"CAP", "24121"},
        {"Provincia", "BG"},
        {"NumeroTelefono", "035 123456"},
        {"NumeroFax", "035 123457"},
        {"IndirizzoMail", "studio@verdi.it"},
        {"Banca", "Banca Popolare di Bergamo"},
        {"IBAN", "IT60X0542811101000000123456"},
        {"BIC", "BLOPIT22"},
    };
    for (const auto& [campo, valore] : campi)
        d.FieldByName(campo)->SetAsString(valore);
    d.Post();
}

// Two modes: quanteRighe > 0 gives that many generated catalogue lines, and tipologia is then
// ignored; otherwise it gives five priced lines plus a closing note, with two of them swapped for
// goods on "DT" and "AC".
inline std::vector<RigaDiProva> RigheDiProva(const std::string& tipologia, int quanteRighe)
{
    std::vector<RigaDiProva> righe;
    if (quanteRighe > 0) {
        for (int i = 1; i <= quanteRighe; ++i) {
            RigaDiProva r;
            r.nome = "ART" + std::to_string(1000 + i);
            r.descrizione = "Articolo di catalogo numero " + std::to_string(i);
            // Quantities cycle 2, 3, 4, 1: i = 1 gives 1 % 4 + 1 = 2, and i = 4 gives 0 + 1 = 1.
            r.quantita = i % 4 + 1;
            r.misura = "pz";
            // Prices rise by 0.25 per line: ART1001 costs 10.25 and ART1004 costs 11.
            r.prezzo = 10 + i * 0.25;
            righe.push_back(r);
        }
        return righe;
    }
    // Designated initializers must follow the member order of RigaDiProva; members left out keep
    // their defaults, here rate 22 with code "22" and its wording.
    righe.push_back({.nome = "CONS-01",
                     .descrizione = "Consulenza tecnica per adeguamento impianto elettrico",
                     .quantita = 6,
                     .prezzo = 55,
                     .misura = "h"});
    righe.push_back({.nome = "SOP-02",
                     .descrizione = "Sopralluogo e rilievo in cantiere, via Roma 4 - Treviglio",
                     .quantita = 1,
                     .prezzo = 120,
                     .misura = "nr",
                     .sconto = 10,
                     .percentuale = true});
    righe.push_back({.nome = "CAV-3X25",
                     .descrizione = "Cavo FG16OR16 3x2,5 mm\xC2\xB2 (matassa da 100 m)",
                     .quantita = 2.5,
                     .prezzo = 1.84,
                     .misura = "m"});
    // The one line at 4%: rate, code and wording are all set to match.
    righe.push_back({.nome = "LIB-77",
                     .descrizione = "Manuale \"Norme CEI 64-8\" edizione 2024",
                     .quantita = 1,
                     .prezzo = 48,
                     .iva = 4,
                     .misura = "nr",
                     .codiceIva = "4",
                     .dicituraIva = "Iva 4%"});
    // A zero-rate line with exemption code E15, so it also falls outside the 22% test that sets
    // NoContributi and NoRitenuta.
    righe.push_back({.nome = "BOL-01",
                     .descrizione = "Rimborso spese bollo (art. 15 DPR 633/72)",
                     .quantita = 1,
                     .prezzo = 2,
                     .iva = 0,
                     .misura = "nr",
                     .codiceIva = "E15",
                     .dicituraIva = "Esente art. 15"});
    // The note has no name, quantity or price, and empty rate code and wording, so it carries no
    // amount.
    RigaDiProva nota;
    nota.descrizione = "Lavori eseguiti nel mese di marzo presso la sede del cliente.";
    nota.descrittivo = true;
    nota.iva = 0;
    nota.codiceIva.clear();
    nota.dicituraIva.clear();
    righe.push_back(nota);
    // The replacements are fresh RigaDiProva values, so SOP-02's 10% discount does not carry over:
    // both goods lines have sconto 0 and percentuale false.
    if (tipologia == "DT" || tipologia == "AC") {
        righe[0] = {.nome = "QE-24", .descrizione = "Quadro elettrico da parete 24 moduli IP65", .quantita = 2,
                    .prezzo = 86.5, .misura = "nr"};
        righe[1] = {.nome = "INT-2P", .descrizione = "Interruttore magnetotermico 2P C16 6kA", .quantita = 8,
                    .prezzo = 14.9, .misura = "nr"};
    }
    return righe;
}

// The document of a kind ("FT", "NA", "AC", "DT", "PV") in the in-document
// tables; `quanteRighe` > 0 gives that many plain catalogue lines instead.
inline void CompilaDocumento(data::TDC& dc, const std::string& tipologia, int quanteRighe = 0)
{
    // The header table is emptied and gets a single record, committed by Post before the line
    // table is filled.
    auto& h = dc.TabellaClienteInFattura;
    h.EmptyTable();
    h.Append();
    const std::pair<const char*, const char*> testi[] = {
        {"Denominazione", "Rossi Impianti S.r.l."},
        {"CodiceFiscale", "03456780162"},
        {"PartitaIVA", "03456780162"},
        {"Indirizzo", "Via dell'Industria 27/B"},
        {"Citta", "Treviglio"},
        {"CAP", "24047"},
        {"Provincia", "BG"},
        {"Stato", "Italia"},
        {"IndirizzoMail", "amministrazione@rossimpianti.it"},
        {"BancaAppoggio", "Credito Bergamasco - IBAN IT02L0503411102000000001234"},
        {"ModalitaPagamento", "Bonifico bancario a 30 giorni data fattura"},
        {"Commenti", "Rif. vostro ordine n. 118 del 04/03/2025."},
        {"Dicitura", "Contributo Inarcassa 4%"},
        {"Modificatore", ""},
    };
    for (const auto& [campo, valore] : testi)
        h.FieldByName(campo)->SetAsString(valore);
    h.FieldByName("Tipologia")->SetAsString(tipologia);
    // Only "NA" is numbered 3; every other kind is numbered 27.
    h.FieldByName("Numero")->SetAsInteger(tipologia == "NA" ? 3 : 27);
    h.FieldByName("Data")->SetAsDateTime(rtl::EncodeDate(2025, 3, 31));
    h.FieldByName("DataScadenza")->SetAsDateTime(rtl::EncodeDate(2025, 4, 30));
    // Aliquota 4 and Ritenuta 20 apply only to "FT", "NA" and "PV" with the fixed lines; catalogue
    // mode and "DT" or "AC" get 0 for both.
    const bool professionista = tipologia == "FT" || tipologia == "NA" || tipologia == "PV";
    h.FieldByName("Aliquota")->SetAsFloat(professionista && quanteRighe == 0 ? 4 : 0);
    h.FieldByName("IvaSuContributi")->SetAsBoolean(true);
    h.FieldByName("ContributiCorpoFattura")->SetAsBoolean(true);
    h.FieldByName("Ritenuta")->SetAsFloat(professionista && quanteRighe == 0 ? 20 : 0);
    // Set to 100 for every kind, even when Ritenuta is 0.
    h.FieldByName("RitenutaSul")->SetAsFloat(100);
    // Only "DT" and "AC" get the accompanying and transport fields; other kinds leave them as
    // Append leaves them.
    if (tipologia == "DT" || tipologia == "AC") {
        h.FieldByName("Accompagnatoria")->SetAsBoolean(true);
        h.FieldByName("NumeroColli")->SetAsInteger(3);
        h.FieldByName("Peso")->SetAsFloat(42.5);
        h.FieldByName("UnitaPeso")->SetAsString("kg");
        h.FieldByName("AspettoEsteriore")->SetAsString("Scatole di cartone su bancale");
        h.FieldByName("CuratoreTrasporto")->SetAsString("Vettore");
        h.FieldByName("CausaleTrasporto")->SetAsString("Vendita");
        h.FieldByName("DataTrasporto")->SetAsDateTime(rtl::EncodeDate(2025, 3, 31));
        h.FieldByName("OraTrasporto")->SetAsDateTime(0.375); // 09:00
        h.FieldByName("Vettore")->SetAsString("Trasporti Orobici S.n.c., Seriate");
        h.FieldByName("Destinazione")->SetAsString("Cantiere Rossi Impianti\nVia Roma 4\n24047 Treviglio (BG)");
    }
    h.Post();

    // The line table is emptied and refilled with one record per RigaDiProva, in the order
    // RigheDiProva returns them.
    auto& l = dc.TabellaArticoliInFattura;
    l.EmptyTable();
    for (const RigaDiProva& r : RigheDiProva(tipologia, quanteRighe)) {
        l.Append();
        l.FieldByName("Nome")->SetAsString(r.nome);
        l.FieldByName("Descrizione")->SetAsString(r.descrizione);
        l.FieldByName("Descrittivo")->SetAsBoolean(r.descrittivo);
        l.FieldByName("Quantita")->SetAsFloat(r.quantita);
        l.FieldByName("Misura")->SetAsString(r.misura);
        l.FieldByName("Valuta")->SetAsString("\xE2\x82\xAC");
        l.FieldByName("Prezzo")->SetAsFloat(r.prezzo);
        l.FieldByName("Sconto")->SetAsFloat(r.sconto);
        l.FieldByName("ScontoPercentuale")->SetAsBoolean(r.percentuale);
        l.FieldByName("IVA")->SetAsFloat(r.iva);
        l.FieldByName("Ivato")->SetAsBoolean(r.ivato);
        l.FieldByName("CodiceIva")->SetAsString(r.codiceIva);
        l.FieldByName("DicituraIva")->SetAsString(r.dicituraIva);
        // Expenses and stamp duty bear no contribution.
        l.FieldByName("NoContributi")->SetAsBoolean(r.iva != 22);
        // Same test as the line above: every catalogue line and CONS-01, SOP-02, QE-24 and INT-2P
        // (all at 22) get false, while LIB-77 (4), BOL-01 (0) and the note (0) get true.
        l.FieldByName("NoRitenuta")->SetAsBoolean(r.iva != 22);
        l.Post();
    }
}

// An archive whose documents are the ones the in-document tables hold: opening
// shows them again through the registered display, and every call is recorded.
class ArchivioDiProva : public documents::IServizioArchivio {
public:
    // The archive service points at this object while it lives. The destructor sets the service to
    // null even if another instance registered later, so keep at most one alive at a time.
    ArchivioDiProva() { documents::ImpostaServizioArchivio(this); }
    ~ArchivioDiProva() override { documents::ImpostaServizioArchivio(nullptr); }

    // Records the call, then answers "FT.FT" whatever name is asked for.
    std::string SelezionaArchivio(const std::string& nome) override
    {
        chiamate.push_back("SelezionaArchivio " + nome);
        return "FT.FT";
    }
    // Records the call, then answers "FATTURA" for any kind.
    std::string SelezionaArchivioDaTipologia(const std::string& parte) override
    {
        chiamate.push_back("SelezionaArchivioDaTipologia " + parte);
        return "FATTURA";
    }
    // Every document is offered number 1, and the progressivity check below always passes, so
    // tests never meet a numbering question.
    int ProssimoNumero(int) override { return 1; }
    bool VerificaProgressivita(int, const std::string&, rtl::TDateTime) override { return true; }
    // Records only the number, then hands all four values to MostraDocumento for display, and
    // always reports success.
    bool ApriDocumento(int numero, const std::string& modificatore, const std::string& nome,
                       rtl::TDateTime data) override
    {
        chiamate.push_back("ApriDocumento " + std::to_string(numero));
        documents::MostraDocumento(numero, modificatore, nome, data);
        return true;
    }
    // Registration neither stores nor records anything, so chiamate holds only selections and
    // openings.
    void RegistraDocumento(int, const std::string&, const documents::TAggregazioneImporti&, bool) override {}

    // One entry per recorded call, in call order: the method name, a space, then its argument.
    std::vector<std::string> chiamate;
};

} // namespace testsupport
