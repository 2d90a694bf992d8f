// The data module's tables, field by field, and how a table is built from its
// definition. The field lists are the shared data model: table files, document
// files, layouts and copies by position all rely on their order.
#include "data/StruttureTabelle.h"

#include "masterdata/TipologieDocumenti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"

namespace data {
namespace {

using db::TFieldType;
using Campi = std::vector<DefinizioneCampo>;

// The short builders each make a field of one type. Only S sets a size; the others keep the
// struct's default dimensione of 0. Settings are layered by wrapping one call in another, as in
// Didascalia(Larghezza(S("CodiceFiscale", 24), 24), "Codice Fiscale").
DefinizioneCampo S(const char* nome, int dimensione) { return {nome, db::ftString, dimensione}; }
DefinizioneCampo I(const char* nome) { return {nome, db::ftInteger}; }
DefinizioneCampo F(const char* nome) { return {nome, db::ftFloat}; }
DefinizioneCampo B(const char* nome) { return {nome, db::ftBoolean}; }
DefinizioneCampo D(const char* nome) { return {nome, db::ftDate}; }
DefinizioneCampo T(const char* nome) { return {nome, db::ftTime}; }
DefinizioneCampo DT(const char* nome) { return {nome, db::ftDateTime}; }

// The label reaches the field object through ImpostaVisualizzazione. An empty label leaves
// whatever label the field already has.
DefinizioneCampo Etichetta(DefinizioneCampo c, const char* etichetta)
{
    c.etichetta = etichetta;
    return c;
}
// The caption the windows show beside the field, where its own words differ.
DefinizioneCampo Didascalia(DefinizioneCampo c, const char* didascalia)
{
    c.didascalia = didascalia;
    return c;
}
// The format only takes effect on a numeric field object: ImpostaVisualizzazione casts to
// TNumericField and skips any other field.
DefinizioneCampo Formato(DefinizioneCampo c, const char* formato)
{
    c.formato = formato;
    return c;
}
// A width of 0 or less is never applied, because ImpostaVisualizzazione only sets it when it is
// greater than 0.
DefinizioneCampo Larghezza(DefinizioneCampo c, int larghezza)
{
    c.larghezza = larghezza;
    return c;
}
// Replaces any list the field already had. ValoreMostrato later reads these pairs to turn a stored
// value into the text the list shows.
DefinizioneCampo Valori(DefinizioneCampo c, std::vector<std::pair<std::string, std::string>> valori)
{
    c.valori = std::move(valori);
    return c;
}
// A document kind's code, shown by the kind's plural name ("FT": "Fatture").
DefinizioneCampo TipoDocumento(DefinizioneCampo c)
{
    // Appends one pair per document kind, in the order TipologieDocumenti returns them, after any
    // pairs the field already holds.
    for (const masterdata::TipologiaDocumento& t : masterdata::TipologieDocumenti())
        c.valori.emplace_back(t.tipoDocumento, t.descrizionePlurale);
    return c;
}
DefinizioneCampo Obbligatorio(DefinizioneCampo c)
{
    // Passed to FieldDefs().Add as the required flag when CreaStruttura builds the table.
    c.obbligatorio = true;
    return c;
}
DefinizioneCampo Calcolato(DefinizioneCampo c)
{
    // CreaStruttura leaves such a field out of the field definitions and adds it as a calculated
    // field object after the table is created.
    c.calcolato = true;
    return c;
}

// Joins two lists keeping the order: a's fields first, then b's. CampiRigaIndice() +
// Campi{B("Selezione"), F("ImportoComplessivo")} gives 20 fields, the index row's eighteen at the
// same positions they hold in every index table.
Campi operator+(Campi a, const Campi& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The eighteen fields every document index row starts with.
Campi CampiRigaIndice()
{
    return {I("Fattura"), S("Modificatore", 5), D("Data"), S("Denominazione", 128), F("Aliquota"),
            F("IVA"), F("Ritenuta"), F("ImportoTotale"), F("ScontoTotale"), F("AliquotaTotale"),
            F("IVATotale"), F("RitenutaTotale"), F("RitenutaEnasarcoTotale"), D("DataScadenza"),
            B("Pagato"), D("DataPagamento"), S("Tipologia", 2), B("Protetta")};
}

// The same index definition is given to TabellaFatture, TabellaDocumenti, TabellaDocumentiFiltrati
// and TabellaRiba. It indexes Tipologia with no options set.
const DefinizioneIndice IndiceTipologia{"TabellaFattureIndex0", "Tipologia", {}};

DefinizioneTabella Tabella(const char* nome, Campi campi)
{
    // A new table starts with the struct defaults: Conservazione::Memoria, no file, no index, not
    // filtered, and no source or report.
    DefinizioneTabella t;
    t.nome = nome;
    t.campi = std::move(campi);
    return t;
}

DefinizioneTabella Collegata(DefinizioneTabella t, const char* sorgente = "", const char* report = "")
{
    // An empty name binds nothing. The defaults let a call give a source only, as with
    // "SourceFatture".
    t.sorgente = sorgente;
    t.report = report;
    return t;
}

DefinizioneTabella Archiviata(DefinizioneTabella t, Conservazione c, const char* file, const char* ordinamento = "")
{
    t.conservazione = c;
    t.file = file;
    // Every archived table gets the "DAT" extension, and its Cnd rule name is its file name unless
    // the caller overwrites regola afterwards. An empty ordinamento means no sort after a load.
    t.estensione = "DAT";
    t.regola = file;
    t.ordinamento = ordinamento;
    return t;
}

DefinizioneTabella ComeCampione(DefinizioneTabella t, const char* file, const char* estensione)
{
    // Unlike Archiviata, this sets no regola and no ordinamento, and it takes the sample's own
    // extension.
    t.conservazione = Conservazione::Campione;
    t.file = file;
    t.estensione = estensione;
    return t;
}

DefinizioneTabella ConChiave(DefinizioneTabella t, const char* chiave)
{
    // Fields are separated by ';', as in "Tipologia;Fattura;Modificatore;Anno".
    t.chiave = chiave;
    return t;
}

// How the windows name the table and its rows.
DefinizioneTabella Nominata(DefinizioneTabella t, const char* titolo, const char* nomeRiga = "")
{
    t.titolo = titolo;
    t.nomeRiga = nomeRiga;
    return t;
}

DefinizioneTabella ConContatore(DefinizioneTabella t, const char* contatore)
{
    t.contatore = contatore;
    return t;
}

// Rows that follow a stored document by its number: a delete with
// renumbering moves them, and a save checks their documents in the index.
DefinizioneTabella PerDocumento(DefinizioneTabella t)
{
    t.perDocumento = true;
    return t;
}

// The default false keeps partial compare in the filter options. TabellaAltroFatture,
// TabellaRibaDebitore and TabellaRibaCreditore pass true.
DefinizioneTabella Filtrata(DefinizioneTabella t, bool confrontoEsatto = false)
{
    t.filtrata = true;
    t.confrontoEsatto = confrontoEsatto;
    return t;
}

DefinizioneTabella ConIndice(DefinizioneTabella t, DefinizioneIndice indice)
{
    // Appends, so repeated calls add indexes in call order.
    t.indici.push_back(std::move(indice));
    return t;
}

std::vector<DefinizioneTabella> Costruisci()
{
    // The push order here is the order StruttureTabelle returns. StrutturaTabella returns the
    // first table with a matching name.
    std::vector<DefinizioneTabella> v;

    v.push_back(Collegata(ComeCampione(Tabella("TabellaArticoliInFattura",
        {S("Nome", 64), S("Descrizione", 1024), B("Descrittivo"), Etichetta(F("Quantita"), "QUANTc"),
         S("Misura", 5), S("Valuta", 4), F("Prezzo"), B("ScontoPercentuale"), F("Sconto"), F("IVA"),
         B("Ivato"), S("CodiceIva", 16), S("DicituraIva", 128), B("NoContributi"), B("NoRitenuta"),
         B("NoRitenutaEnasarco")}), "Articoli", "aft"), "SourceArticoliInFattura"));

    v.push_back(Collegata(Nominata(Archiviata(Tabella("TabellaClienti",
        {Didascalia(S("Denominazione", 128), "Denominazione Cliente"),
         Didascalia(Larghezza(S("CodiceFiscale", 24), 24), "Codice Fiscale"),
         Didascalia(Larghezza(S("PartitaIVA", 24), 24), "Partita IVA"), S("Indirizzo", 128), S("Citta", 32),
         S("CAP", 5), Obbligatorio(S("Provincia", 4)), S("Stato", 16), S("Telefono", 24),
         Didascalia(S("TelefonoAlternativo", 24), "Telefono alternativo"), S("Fax", 24),
         Didascalia(S("IndirizzoMail", 64), "Indirizzo e-mail"), S("BancaAppoggio", 128),
         Didascalia(S("ModalitaPagamento", 128), "Banca Appoggio/Modalita Pagamento Abituali"),
         Didascalia(S("Destinazione", 1024), "Intestazione destinazione"),
         Didascalia(S("CodiceIva", 16), "Aliquota Iva Cliente")}),
        Conservazione::SecondoCnd, "Clienti", "Denominazione"), "Clienti"), "SourceClienti", "ReportClienti"));

    v.push_back(Collegata(ComeCampione(Tabella("TabellaClienteInFattura",
        {S("Denominazione", 128), Larghezza(S("CodiceFiscale", 24), 24), Larghezza(S("PartitaIVA", 24), 24),
         S("Indirizzo", 128), S("Citta", 32), S("CAP", 5), S("Provincia", 4), S("Stato", 16),
         S("IndirizzoMail", 64), S("Telefono", 24), S("TelefonoAlternativo", 24), S("Fax", 24),
         S("BancaAppoggio", 128), S("Destinazione", 1024), F("Iva"), B("IvaSuContributi"), F("Aliquota"),
         F("Ritenuta"), F("RitenutaSul"), F("RitenutaTotale"), B("RitenutaSuContributi"),
         F("RitenutaEnasarco"), F("RitenutaEnasarcoSul"), F("RitenutaEnasarcoTotale"),
         B("RitenutaEnasarcoSuContributi"), I("Numero"), S("Modificatore", 5), D("Data"),
         S("Commenti", 512), I("IdContributo"), S("Dicitura", 24), B("ContributiCorpoFattura"),
         F("ImportoTotale"), F("ScontoTotale"), F("AliquotaTotale"), F("IVATotale"), B("Accompagnatoria"),
         I("NumeroColli"), F("Peso"), S("UnitaPeso", 4), S("AspettoEsteriore", 128),
         S("ModalitaPagamento", 128), S("CuratoreTrasporto", 24), S("CausaleTrasporto", 64),
         D("DataTrasporto"), T("OraTrasporto"), D("DataRitiro"), T("OraRitiro"), S("Vettore", 128),
         S("Tipologia", 2), D("DataScadenza"), S("CodiceIva", 16), B("Pagato"), D("DataPagamento")}),
        "Cliente", "cft"), "SourceClienteInFattura", "ReportClienteInFattura"));

    v.push_back(Collegata(Archiviata(Tabella("TabellaDitta",
        {S("DenominazioneBreve", 32), S("Denominazione", 192), S("CodiceFiscale", 24), S("PartitaIVA", 24),
         S("Indirizzo", 128), S("Citta", 32), S("CAP", 5), S("Provincia", 4), S("NumeroTelefono", 16),
         S("NumeroFax", 16), S("NumeroCellulare", 16), S("IndirizzoMail", 64), S("Banca", 64),
         S("IBAN", 34), S("BIC", 11), S("Abi", 5), S("Cab", 5), S("Conto", 12), S("CodiceSIA", 5),
         I("Colore"), B("CndArticoli"), B("CndClienti"), B("CndAppunti"), B("CndContributi"),
         B("CndAliquoteIva"), B("CndUnitaMisura"), B("CndCommenti"), B("CndDiciture"), B("CndFormati")}),
        Conservazione::Condivisa, "Ditta"), "SourceDitta", "ReportDitta"));
    // Set directly because this table is not wrapped in Nominata, and its nomeRiga stays empty.
    v.back().titolo = "Aziende";

    // Not archived and not filtered: it only has the index row's fields, bound to a source and a
    // report.
    v.push_back(Collegata(Tabella("TabellaFattureReport", CampiRigaIndice()), "SourceFattureReport",
                        "ReportDocumenti"));

    // The unit as long as a document line and the units window take it, so
    // that a unit chosen from the list is stored whole.
    v.push_back(Collegata(Nominata(Archiviata(Tabella("TabellaArticoli",
        {Didascalia(S("Nome", 64), "Nome Articolo"), Didascalia(S("Descrizione", 1024), "Descrizione Articolo"),
         B("Descrittivo"), Didascalia(S("Misura", 5), "Unità di misura"), F("Prezzo"), B("ScontoPercentuale"),
         F("Sconto"), Didascalia(S("CodiceIva", 16), "Codice Iva"), Didascalia(F("IVA"), "Aliquota Iva"), B("Ivato"),
         Didascalia(S("DicituraIva", 128), "Dicitura aliquota Iva"), B("NoContributi"), B("NoRitenuta"),
         B("NoRitenutaEnasarco")}),
        Conservazione::SecondoCnd, "Articoli", "Nome"), "Articoli"), "SourceArticoli", "ReportArticoli"));

    {
        // Not built through Archiviata, so file and regola stay empty. The conservation and
        // extension are set by hand, since an IndiceAnnuale file is named by archive and year.
        // Here Selezione comes before ImportoComplessivo, while campiDocumenti lists them the
        // other way round.
        DefinizioneTabella t = Filtrata(ConIndice(Tabella("TabellaFatture",
            CampiRigaIndice() + Campi{B("Selezione"), Formato(F("ImportoComplessivo"), "0.00")}), IndiceTipologia));
        t.conservazione = Conservazione::IndiceAnnuale;
        t.estensione = "DAT";
        v.push_back(Collegata(std::move(t), "SourceFatture"));
    }

    // The printed lines hold every text a line holds: the name as long as the line's.
    v.push_back(Collegata(ComeCampione(Tabella("TabellaStampaArticoli",
        {S("Nome", 64), S("Descrizione", 1024), B("Descrittivo"), Etichetta(F("Quantita"), "QUANTc"),
         S("Misura", 5), F("Prezzo"), F("PrezzoScontato"), F("PrezzoIvato"), B("ScontoPercentuale"),
         F("Sconto"), S("Valuta", 4), S("CodiceIva", 16), F("IVA"), B("Ivato"), F("ImportoTotale")}),
        "StampaArticoli", "DAT"), "SourceStampaArticoli", "ReportArticoliInFattura"));

    // The number of a new contribution is given against the file at the save.
    v.push_back(Collegata(ConContatore(Nominata(Archiviata(Tabella("TabellaContributi",
        {Didascalia(I("IdContributo"), "Numero"), Didascalia(S("DescContributo", 64), "Descrizione"),
         Didascalia(S("LabelContributo", 20), "Dicitura in finestra"),
         Didascalia(S("Dicitura", 24), "Dicitura in stampa"), F("Aliquota"),
         Didascalia(B("IvaSuContributi"), "Applica IVA"), F("Ritenuta"),
         Didascalia(F("RitenutaSul"), "Ritenuta % sul"),
         Didascalia(B("RitenutaSuContributi"), "Applica Ritenuta d'Acconto"),
         Didascalia(F("RitenutaEnasarco"), "Enasarco"), Didascalia(F("RitenutaEnasarcoSul"), "Enasarco % sul"),
         Didascalia(B("RitenutaEnasarcoSuContributi"), "Applica Ritenuta Enasarco"),
         Didascalia(B("ContributiCorpoFattura"), "Riporta in corpo fattura")}),
        Conservazione::SecondoCnd, "Contributi", "IdContributo"), "Contributi", "DescContributo"), "IdContributo"),
        "SourceContributi"));

    // Same twenty names as TabellaFatture, but with no display format on ImportoComplessivo and no
    // index.
    v.push_back(Collegata(Filtrata(Tabella("TabellaFattureFiltrate",
        CampiRigaIndice() + Campi{B("Selezione"), F("ImportoComplessivo")})),
        "SourceFattureFiltrate", "ReportSourceDocumenti"));

    v.push_back(Collegata(Tabella("TabellaMastrino",
        {D("Data"), S("Descrizione", 128), Formato(F("Dare"), "0.00"), Formato(F("Avere"), "0.00"),
         Formato(F("Totale"), "0.00"), S("Cliente", 128), S("Valuta", 4)}), "SourceMastrino", "ReportMastrini"));

    // Bound to a source only, with no report.
    v.push_back(Collegata(Tabella("TabellaRiepilogo", {S("Descrizione", 128), F("Importo")}), "SourceRiepilogo"));

    // Not passed through Collegata, so it has no data source and no report data set.
    v.push_back(Nominata(Archiviata(Tabella("TabellaAppunti",
        {Didascalia(S("Appunto", 128), "Titolo"), Didascalia(S("MemoAppunto", 2048), "Nota"),
         Didascalia(I("Priorita"), "Priorità"), Didascalia(D("DataScadenza"), "Scadenza"),
         Didascalia(T("OraScadenza"), "Ora"), B("Allarme"), Didascalia(I("OrePreavviso"), "Preavviso (ore)"),
         Didascalia(I("MinutiPreavviso"), "Preavviso (minuti)")}),
        Conservazione::SecondoCnd, "Appunti", "DataScadenza"), "Appunti e note"));

    // A memory table with no source or report: filled and read only by code.
    v.push_back(Tabella("TabellaRiepilogoIva",
        {S("CodiceIva", 16), S("DescrizioneIva", 128), F("Imponibile"), F("Aliquota"), F("Importo")}));

    v.push_back(Collegata(Nominata(Archiviata(Tabella("TabellaAliquoteIva",
        {Didascalia(S("CodiceIva", 16), "Cod. Aliquota"), Didascalia(F("IVA"), "Aliquota"),
         Didascalia(S("DicituraIva", 128), "Dicitura")}), Conservazione::SecondoCnd, "AliquoteIva"), "Aliquote IVA"),
        "SourceAliquoteIva"));

    v.push_back(Tabella("TabellaRiepilogoContributi",
        {F("ImportoContributo"), S("CodiceIva", 16), F("Iva"), S("DicituraIva", 28)}));

    v.push_back(Collegata(Tabella("TabellaDettaglioCalcolo", {S("Descrizione", 96), F("Importo")}),
                        "SourceDettaglioCalcolo", "ReportDettaglioCalcolo"));

    // Sorted by Tipologia then Fattura after a load. Versions of a row are paired on four fields,
    // and the filter compares exactly.
    v.push_back(PerDocumento(Filtrata(ConChiave(Archiviata(Tabella("TabellaAltroFatture",
        {S("Tipologia", 2), I("Fattura"), S("Modificatore", 5), D("Data"), D("DataInvioMail"), I("Anno")}),
        Conservazione::Ditta, "AltroFatture", "Tipologia;Fattura"), "Tipologia;Fattura;Modificatore;Anno"), true)));

    v.push_back(Nominata(Archiviata(Tabella("TabellaUnitaMisura", {S("Unita", 6), S("Descrizione", 32)}),
                                    Conservazione::SecondoCnd, "UnitaMisura"), "Unità di misura"));

    v.push_back(Nominata(Archiviata(Tabella("TabellaDiciture",
        {Didascalia(S("IdDicitura", 32), "Codice dicitura"), S("Dicitura", 256)}),
        Conservazione::SecondoCnd, "Diciture"), "Diciture stampa"));

    // The row is named to the user by IdCommento. Two rows are the same row only when both
    // IdCommento and IdTipologia match.
    v.push_back(Nominata(ConChiave(Archiviata(Tabella("TabellaCommenti",
        {Didascalia(S("IdCommento", 32), "Codice commento"),
         Valori(Didascalia(S("IdTipologia", 2), "Tipologia commento"),
                {{"CM", "Commenti"}, {"PM", "Modalità di pagamento"}}),
         S("Commento", 1024)}), Conservazione::SecondoCnd, "Commenti"), "IdCommento;IdTipologia"),
        "Commenti", "IdCommento"));

    {
        DefinizioneTabella t = Nominata(Archiviata(Tabella("TabellaFiscaleClienti",
            {Didascalia(S("Denominazione", 128), "Denominazione Cliente"), S("Abi", 5), S("Cab", 5),
             Didascalia(S("Conto", 12), "Conto corrente"), S("Banca", 128), S("Filiale", 128)}),
            Conservazione::SecondoCnd, "FiscaleClienti"), "Dati bancari dei clienti");
        // Overwritten after Archiviata: the file stays "FiscaleClienti", but the Cnd flag asked
        // for is the customers' one.
        t.regola = "Clienti"; // the customers' bank data lie beside the customers
        v.push_back(std::move(t));
    }

    // Built once and shared, so the two tables below have the same fields in the same order.
    const Campi campiDocumenti = CampiRigaIndice() + Campi{Formato(F("ImportoComplessivo"), "0.00"), B("Selezione")};
    v.push_back(Collegata(Filtrata(ConIndice(Tabella("TabellaDocumenti", campiDocumenti), IndiceTipologia)),
                        "SourceDocumenti"));
    v.push_back(Collegata(Filtrata(ConIndice(Tabella("TabellaDocumentiFiltrati", campiDocumenti), IndiceTipologia)),
                        "SourceDocumentiFiltrati"));

    // Filtered and indexed by Tipologia like the document tables, but with no data source or
    // report.
    v.push_back(PerDocumento(Filtrata(ConIndice(ConChiave(Archiviata(Tabella("TabellaRiba",
        {I("NumeroAutorizzazione"), I("Fattura"), S("Modificatore", 5), D("Data"), S("Tipologia", 2),
         D("DataRiba"), I("Anno")}), Conservazione::Ditta, "Riba"), "Tipologia;Fattura;Modificatore;Anno"),
        IndiceTipologia))));

    // The Tipologia field is 5 wide here and lists the document kinds. Its index is primary and
    // unique, so a second row with the same kind is refused.
    v.push_back(ConIndice(Nominata(Archiviata(Tabella("TabellaFormati", {TipoDocumento(S("Tipologia", 5)), S("Formato", 256)}),
                                              Conservazione::SecondoCnd, "Formati"), "Formati stampa"),
                          {"FormatiTipologiaIdx", "Tipologia", {db::ixPrimary, db::ixUnique}}));

    // Indexed on TipoDocumento with no options, so duplicate codes are allowed here.
    v.push_back(ConIndice(Tabella("TabellaTipologieDocumenti",
        {S("TipoArchivio", 2), S("TipoDocumento", 2), S("Descrizione", 32), S("DescrizionePlurale", 32)}),
        {"TipologieDocIdx", "TipoDocumento", {}}));

    // Exact-compare filtered. The source is left empty and only the report name is set.
    // DescrizioneDebitore and CapDebitore are calculated, not stored.
    v.push_back(Collegata(Filtrata(Tabella("TabellaRibaDebitore",
        {I("ProgressivoDisposizione"), D("DataScadenza"), F("Importo"), S("NumeroDocumento", 16),
         D("DataDocumento"), I("AbiDebitore"), I("CabDebitore"), S("ContoDebitore", 12),
         S("BancaDebitore", 128), S("FilialeDebitore", 128), S("CodiceDebitore", 16),
         Calcolato(S("DescrizioneDebitore", 60)), S("RiferimentoDebito", 80), S("CodiceFiscaleDebitore", 16),
         S("IndirizzoDebitore", 30), Calcolato(S("CapDebitore", 5)), S("LocalitaDebitore", 25),
         S("SportelloDebitore", 30), S("TipoDocDebitore", 1), S("RichiestaEsito", 1), S("StampaAvviso", 1),
         S("ChiaveControllo", 16)}), true), "", "SourceRibaDebitore"));

    // ProvinciaFinanza and NomeSupporto are calculated. The table has no source or report binding.
    v.push_back(Filtrata(Tabella("TabellaRibaCreditore",
        {I("AbiAzienda"), I("CabAzienda"), S("ContoAzienda", 12), S("CodiceSia", 5),
         S("DescrizioneAzienda", 96), I("NumeroAutorizzazione"), DT("DataAutorizzazione"),
         Calcolato(S("ProvinciaFinanza", 15)), Calcolato(S("NomeSupporto", 20)), DT("DataCreazione"),
         I("NumeroRecord"), I("NumeroDisposizioni"), F("ImportoDisposizioni")}), true));

    // Only a source is bound. Selezione carries a one-space label, so its column shows no heading
    // text.
    v.push_back(Collegata(Tabella("TabellaClientiFiltrati",
        {S("Denominazione", 128), Larghezza(S("CodiceFiscale", 24), 24), Larghezza(S("PartitaIVA", 24), 24),
         S("Indirizzo", 128), S("Citta", 32), S("CAP", 5), Obbligatorio(S("Provincia", 4)), S("Stato", 16),
         S("Telefono", 24), S("TelefonoAlternativo", 24), S("Fax", 24), S("IndirizzoMail", 64),
         S("BancaAppoggio", 128), S("Destinazione", 1024), S("CodiceIva", 16), Etichetta(B("Selezione"), " ")}),
        "ScrClientiFiltrati"));

    // Condivisa: kept in the shared table folder whichever company is open. Rows pair on customer
    // plus group.
    v.push_back(Nominata(ConChiave(Archiviata(Tabella("TabellaGruppiClienti",
        {Didascalia(S("Denominazione", 128), "Cliente"), S("Gruppo", 64)}), Conservazione::Condivisa, "GruppiClienti"),
        "Denominazione;Gruppo"), "Associazione Gruppi Clienti"));
    v.push_back(Nominata(Archiviata(Tabella("TabellaGruppi", {S("Gruppo", 64)}), Conservazione::Condivisa, "Gruppi"),
                         "Gruppi"));
    v.push_back(Nominata(Archiviata(Tabella("TabellaTrasporto",
        {S("Identificativo", 32), S("Vettore", 128), Didascalia(S("CausaleTrasporto", 64), "Causale traporto"),
         Didascalia(S("AspettoEsteriore", 128), "Aspetto esteriore dei beni"),
         Didascalia(S("CuratoreTrasporto", 24), "Trasporto a cura del"), I("NumeroColli"), F("Peso"),
         Didascalia(S("UnitaPeso", 4), "Unità di peso")}),
        Conservazione::Condivisa, "Trasporto"), "Dati trasporto predefiniti"));
    return v;
}

// Each setting is applied only when the definition holds a non-default value, so a default leaves
// the field object's own setting in place.
void ImpostaVisualizzazione(db::TField& campo, const DefinizioneCampo& c)
{
    if (!c.etichetta.empty())
        campo.SetDisplayLabel(c.etichetta);
    if (c.larghezza > 0)
        campo.SetDisplayWidth(c.larghezza);
    if (!c.formato.empty())
        if (auto* numero = dynamic_cast<db::TNumericField*>(&campo))
            numero->SetDisplayFormat(c.formato);
}

} // namespace

std::vector<std::string> CampiElencoDocumenti()
{
    std::vector<std::string> nomi;
    for (const DefinizioneCampo& c : CampiRigaIndice())
        nomi.push_back(c.nome);
    return nomi;
}

const std::vector<DefinizioneTabella>& StruttureTabelle()
{
    // A function-local static: built on the first call and kept for the whole run. Pointers
    // returned by StrutturaTabella and CampoDefinito therefore stay valid.
    static const std::vector<DefinizioneTabella> tabelle = Costruisci();
    return tabelle;
}

const DefinizioneTabella* StrutturaTabella(std::string_view nome)
{
    // A linear, case-sensitive search; the first table with that exact name wins.
    for (const DefinizioneTabella& t : StruttureTabelle())
        if (t.nome == nome)
            return &t;
    return nullptr;
}

const DefinizioneCampo* CampoDefinito(const DefinizioneTabella& tabella, std::string_view nome)
{
    // Fields are compared by exact name; with duplicate names the first one is returned.
    for (const DefinizioneCampo& c : tabella.campi)
        if (c.nome == nome)
            return &c;
    return nullptr;
}

std::string ValoreMostrato(const DefinizioneCampo& campo, const std::string& valore)
{
    // The first pair whose value matches gives the text. For IdTipologia, "PM" gives "Modalità di
    // pagamento", while "XX", or any value of a field without a list, comes back unchanged.
    for (const auto& [v, testo] : campo.valori)
        if (v == valore)
            return testo;
    return valore;
}

void CreaStruttura(memtable::TnuvMemTable& tabella, const DefinizioneTabella& definizione)
{
    tabella.SetName(definizione.nome);
    // Clearing first means a table that already had definitions gets exactly this definition's
    // fields, not a mix of old and new.
    tabella.FieldDefs().Clear();
    for (const DefinizioneCampo& c : definizione.campi)
        if (!c.calcolato)
            tabella.FieldDefs().Add(c.nome, c.tipo, c.dimensione, c.obbligatorio);
    tabella.IndexDefs().Clear();
    for (const DefinizioneIndice& i : definizione.indici)
        tabella.IndexDefs().Add(i.nome, i.campi, i.opzioni);
    tabella.SetAttachedAutoRefresh(true);
    tabella.SetAttachMaxCount(1);
    tabella.SetLocaleID(1024);
    // Texts are kept at their length, not at their declared width: a customer
    // row holds a few short texts in fields declared hundreds of bytes wide.
    tabella.SetPerformance(memtable::TnuvPerformance::mtpfSmall);
    // The table is created from the field definitions alone, so the calculated fields do not exist
    // yet.
    tabella.CreateTable();

    // Calculated fields take their place among the data fields, as listed.
    for (std::size_t i = 0; i < definizione.campi.size(); ++i) {
        const DefinizioneCampo& c = definizione.campi[i];
        if (!c.calcolato)
            continue;
        // Each field object is built from the definition's type and size and then moved to its
        // listed position. In TabellaRibaDebitore there are 20 stored fields, so
        // DescrizioneDebitore lands at 20 and moves to 11, then CapDebitore lands at 21 and moves
        // to 15. Going in ascending order means every earlier position is already filled when a
        // field is moved.
        auto campo = db::CreateFieldOfType(c.tipo, c.dimensione);
        campo->SetFieldName(c.nome);
        campo->SetFieldKind(db::fkCalculated);
        db::TField* aggiunto = tabella.Fields().Add(std::move(campo));
        tabella.Fields().SetFieldIndex(aggiunto, static_cast<int>(i));
    }
    // Runs after the calculated fields are added, so they also get their label, width and format.
    ApplicaImpostazioniCampi(tabella, definizione);
    if (definizione.filtrata) {
        // Filtering is switched on with no filter text set here.
        tabella.SetFiltered(true);
        if (definizione.confrontoEsatto)
            tabella.SetFilterOptions({db::foNoPartialCompare});
    }
    // Opened last, after the fields, indexes and filter settings are all in place.
    tabella.Open();
}

void ApplicaImpostazioniCampi(memtable::TnuvMemTable& tabella, const DefinizioneTabella& definizione)
{
    // Looks up fields by name, so fields are matched whatever their position. A definition with no
    // matching field object is skipped.
    for (const DefinizioneCampo& c : definizione.campi)
        if (db::TField* campo = tabella.FindField(c.nome).Get())
            ImpostaVisualizzazione(*campo, c);
}

} // namespace data
