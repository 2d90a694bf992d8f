// The data module as the rest of the program sees it: every table built with
// its fields, sources and report data sets found by name, settings that differ
// per table, the built-in field lists, calculated fields, display settings that
// survive a file load, and the record wrappers.
#include "data/DataWrapper.h"
#include "data/StruttureTabelle.h"
#include "tests/data/DataTree.h"

#include "Support/Configurazioni.h"
#include "masterdata/Diciture.h"
#include "masterdata/TipologieDocumenti.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

using namespace data;
using datatest::DataTree;
using datatest::Riempi;

namespace {

// Checks the data module TDC, reached through a DataTree's dc member, by way of its tables, its
// lookups by name and the master-data helpers that read its tables. Nomi joins a string list into
// "a;b;" form, so a whole list is compared in one assertion. Tests that touch company files first
// add a company with AggiungiDitta, and switch to it with Passa where needed. The wrappers
// TDwCliente and TDataWrapper are checked for taking their values once, and for how they write
// those values into other tables.
std::string Nomi(const rtl::TStringList& l)
{
    std::string s;
    for (int i = 0; i < l.Count(); ++i)
        s += l.Strings(i) + ";";
    return s;
}

} // namespace

TEST(DataModule, TabelleSorgentiEReportPerNome)
{
    DataTree t;
    TDC& dc = *t.dc;
    // There are 33 definitions; each built table must match its definition field by field and in
    // order, and sizes are compared only for ftString fields.
    ASSERT_EQ(StruttureTabelle().size(), 33u);
    for (const DefinizioneTabella& d : StruttureTabelle()) {
        SCOPED_TRACE(d.nome);
        memtable::TnuvMemTable* tab = dc.Tabella(d.nome);
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(tab->Active());
        EXPECT_TRUE(tab->IsEmpty());
        ASSERT_EQ(tab->Fields().Count(), int(d.campi.size()));
        for (std::size_t i = 0; i < d.campi.size(); ++i) {
            const db::TField* f = tab->Fields()[int(i)];
            EXPECT_EQ(f->FieldName(), d.campi[i].nome);
            EXPECT_EQ(f->DataType(), d.campi[i].tipo);
            if (d.campi[i].tipo == db::ftString) {
                EXPECT_EQ(f->Size(), d.campi[i].dimensione);
            }
        }
        // Definitions with an empty sorgente or report have no data source or report data set, so
        // those look-ups are skipped.
        if (!d.sorgente.empty()) {
            EXPECT_EQ(dc.Sorgente(d.sorgente)->DataSet(), tab);
        }
        if (!d.report.empty()) {
            const report::TrpDBDataSet* r = dc.ReportDataSets().Find(d.report);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->Name(), d.report);
        }
    }
    EXPECT_EQ(dc.Sorgente("Nessuna"), nullptr);
    EXPECT_EQ(dc.Tabella("TabellaNessuna"), nullptr);
    // There are 10 report data sets in all, against 33 tables.
    EXPECT_EQ(dc.ReportDataSets().Items().size(), 10u);

    // A layout naming the header's report data set reads the open document's header.
    dc.TabellaClienteInFattura.Append();
    dc.TabellaClienteInFattura.FieldByName("Denominazione")->SetAsString("Rossi Srl");
    dc.TabellaClienteInFattura.Post();
    // The cursor reads the header table, so the row posted just above makes it non-empty;
    // FieldValue is an empty optional for an unknown field name.
    report::TrpDataCursor* cursore = dc.ReportDataSets().Find("reportclienteinfattura")->DataSet();
    cursore->First();
    ASSERT_FALSE(cursore->Eof());
    EXPECT_TRUE(cursore->FieldValue("Denominazione").has_value());
    EXPECT_FALSE(cursore->FieldValue("NonEsiste").has_value());
}

TEST(DataModule, ImpostazioniCheDifferiscono)
{
    DataTree t;
    TDC& dc = *t.dc;
    // These eight tables are filtered; TabellaClienti is not.
    for (const char* n : {"TabellaFatture", "TabellaFattureFiltrate", "TabellaAltroFatture", "TabellaDocumenti",
                          "TabellaDocumentiFiltrati", "TabellaRiba", "TabellaRibaDebitore", "TabellaRibaCreditore"})
        EXPECT_TRUE(dc.Tabella(n)->Filtered()) << n;
    EXPECT_FALSE(dc.TabellaClienti.Filtered());
    // foNoPartialCompare is set on TabellaAltroFatture but not on TabellaFatture.
    EXPECT_TRUE(dc.TabellaAltroFatture.FilterOptions().Contains(db::foNoPartialCompare));
    EXPECT_FALSE(dc.TabellaFatture.FilterOptions().Contains(db::foNoPartialCompare));
    EXPECT_EQ(dc.TabellaRiba.IndexDefs().Count(), 1);
    EXPECT_EQ(dc.TabellaTipologieDocumenti.IndexDefs().Count(), 1);

    // The print-format table refuses a second row of a kind.
    dc.TabellaFormati.Append();
    dc.TabellaFormati.FieldByName("Tipologia")->SetAsString("FT");
    dc.TabellaFormati.Post();
    dc.TabellaFormati.Append();
    dc.TabellaFormati.FieldByName("Tipologia")->SetAsString("FT");
    // A second "FT" row throws on Post; Cancel then drops the pending insert.
    EXPECT_THROW(dc.TabellaFormati.Post(), rtl::Exception);
    dc.TabellaFormati.Cancel();

    // Posting ignores the required flag: foreign customers have no province.
    EXPECT_TRUE(dc.TabellaClienti.FieldByName("Provincia")->Required());
    dc.TabellaClienti.Append();
    dc.TabellaClienti.FieldByName("Denominazione")->SetAsString("Müller GmbH");
    // Provincia is left unset, yet Post succeeds.
    EXPECT_NO_THROW(dc.TabellaClienti.Post());

    EXPECT_EQ(dc.TabellaArticoliInFattura.FieldByName("Quantita")->DisplayLabel(), "QUANTc");
    EXPECT_EQ(dc.TabellaClienti.FieldByName("PartitaIVA")->DisplayWidth(), 24);
    EXPECT_EQ(dc.TabellaClientiFiltrati.FieldByName("Selezione")->DisplayLabel(), " ");
}

TEST(DataModule, CampiIncorporatiDeiDocumenti)
{
    DataTree t;
    TDC& dc = *t.dc;
    // The built-in list has 16 names, from "Nome" at 0 to "NoRitenutaEnasarco" at 15; the header
    // list has 54.
    ASSERT_EQ(dc.CampiArticoliInFattura->Count(), 16);
    EXPECT_EQ(dc.CampiArticoliInFattura->Strings(0), "Nome");
    EXPECT_EQ(dc.CampiArticoliInFattura->Strings(15), "NoRitenutaEnasarco");
    EXPECT_EQ(dc.CampiClienteInFattura->Count(), 54);

    // A sample carrying a user-defined field gives the lines table that field;
    // the built-in list stays as it was.
    memtable::TnuvMemTable campione;
    // The sample copies each definition of the lines table by name, type and size, and adds
    // CstPn_Colore; it is saved as Articoli.aft in the shared TableSamples folder using
    // dc.SaveFormat.
    for (int i = 0; i < dc.TabellaArticoliInFattura.FieldDefs().Count(); ++i) {
        const db::TFieldDef& d = dc.TabellaArticoliInFattura.FieldDefs()[i];
        campione.FieldDefs().Add(d.Name(), d.DataType(), d.Size());
    }
    campione.FieldDefs().Add("CstPn_Colore", db::ftString, 20);
    campione.Open();
    campione.SaveToFileViaFormat(support::SottocartellaCondivisa("TableSamples") + "Articoli.aft", &dc.SaveFormat);
    t.AggiungiDitta("Alfa");
    // Passa returns an empty string on success; after the switch the lines table has 17 fields
    // including CstPn_Colore, while the built-in list stays at 16.
    ASSERT_TRUE(t.Passa("Alfa").empty());
    EXPECT_EQ(dc.TabellaArticoliInFattura.Fields().Count(), 17);
    EXPECT_TRUE(dc.TabellaArticoliInFattura.FindField("CstPn_Colore"));
    EXPECT_EQ(dc.CampiArticoliInFattura->Count(), 16);

    // User-defined fields travel to the print table by name; booleans as booleans.
    memtable::TnuvMemTable stampa;
    stampa.FieldDefs().Add("CstPn_Colore", db::ftString, 20);
    stampa.FieldDefs().Add("CstPn_Urgente", db::ftBoolean);
    stampa.FieldDefs().Add("Nome", db::ftString, 60);
    stampa.Open();
    memtable::TnuvMemTable righe;
    righe.FieldDefs().Add("Nome", db::ftString, 60);
    righe.FieldDefs().Add("CstPn_Colore", db::ftString, 20);
    righe.FieldDefs().Add("CstPn_Urgente", db::ftBoolean);
    righe.Open();
    righe.Append();
    righe.FieldByName("Nome")->SetAsString("Vite");
    righe.FieldByName("CstPn_Colore")->SetAsString("rosso");
    righe.FieldByName("CstPn_Urgente")->SetAsBoolean(true);
    righe.Post();
    stampa.Append();
    // The print table must be in append state; only "CstPn_" fields are copied by name, so Nome
    // stays null although both tables have it.
    TDC::CopiaCampiPersonalizzati(righe, stampa);
    stampa.Post();
    EXPECT_EQ(stampa.FieldByName("CstPn_Colore")->AsString(), "rosso");
    EXPECT_TRUE(stampa.FieldByName("CstPn_Urgente")->AsBoolean());
    EXPECT_TRUE(stampa.FieldByName("Nome")->IsNull()); // not a user-defined field
}

TEST(DataModule, CampiCalcolatiEFormatiDopoUnCaricamento)
{
    DataTree t;
    TDC& dc = *t.dc;
    // The bank-receipt code writes the debtor's calculated fields; they keep
    // their place among the fields and their values through post and fetch.
    auto& debitore = dc.TabellaRibaDebitore;
    // Field 11 is the calculated DescrizioneDebitore; the value set through Edit and Post is still
    // there after First.
    EXPECT_EQ(debitore.Fields()[11]->FieldName(), "DescrizioneDebitore");
    EXPECT_EQ(debitore.Fields()[11]->FieldKind(), db::fkCalculated);
    debitore.Append();
    debitore.FieldByName("ProgressivoDisposizione")->SetAsInteger(1);
    debitore.Post();
    debitore.Edit();
    debitore.FieldByName("DescrizioneDebitore")->SetAsString("Rossi Srl");
    debitore.Post();
    debitore.First();
    EXPECT_EQ(debitore.FieldByName("DescrizioneDebitore")->AsString(), "Rossi Srl");

    // A yearly index written by the program and read again keeps "0.00" on its total.
    t.AggiungiDitta("Alfa");
    Riempi(dc.TabellaFatture, "F", 2);
    // The table is written to file as "FT2011" under "Data", emptied, and read back; its 2 rows,
    // the "0.00" format and the single index definition must survive the round trip.
    dc.SalvaTabellaSuFile(false, dc.TabellaFatture, "Data", "FT2011", 1);
    dc.TabellaFatture.EmptyTable();
    dc.CaricaTabellaDat(false, dc.TabellaFatture, "Data", "FT2011");
    EXPECT_EQ(dc.TabellaFatture.RecordCount(), 2);
    // The cast yields null if the loaded field is no longer numeric; the ASSERT stops the test
    // before it is dereferenced.
    auto* totale = dynamic_cast<db::TNumericField*>(dc.TabellaFatture.FieldByName("ImportoComplessivo").Get());
    ASSERT_NE(totale, nullptr);
    EXPECT_EQ(totale->DisplayFormat(), "0.00");
    EXPECT_EQ(dc.TabellaFatture.IndexDefs().Count(), 1);
}

TEST(DataModule, AvvioSenzaTabellaDitteEConUna)
{
    {
        DataTree t;
        // With no company file saved, DCCreate leaves TabellaDitta open and empty and
        // AggiornamentoRifiutato false.
        t.dc->DCCreate();
        EXPECT_TRUE(t.dc->TabellaDitta.Active());
        EXPECT_TRUE(t.dc->TabellaDitta.IsEmpty());
        EXPECT_FALSE(t.dc->AggiornamentoRifiutato);
        EXPECT_EQ(DC, t.dc.get());
        EXPECT_NE(t.dc->IdMessaggioApriFattura, t.dc->IdMessaggioAggiornaTabella);
    }
    // Once the first DataTree is destroyed, the global DC is nullptr again.
    EXPECT_EQ(DC, nullptr);
    DataTree t;
    t.AggiungiDitta("Alfa");
    t.AggiungiDitta("Beta");
    t.dc->SalvaTabella(t.dc->TabellaDitta, "Data", "Ditta", 1);
    t.dc->TabellaDitta.EmptyTable();
    // The two companies saved as "Ditta" are read back by DCCreate after the table was emptied.
    t.dc->DCCreate();
    EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 2);
}

TEST(DataModule, ElencoTipiDocumento)
{
    DataTree t;
    auto& tipi = t.dc->TabellaTipologieDocumenti;
    // A second call gives the same list; afterwards the table holds 5 rows with its cursor at Eof.
    EXPECT_EQ(Nomi(*masterdata::ElencoTipiDocumento(tipi)), "FT;NA;AC;PV;DT;");
    EXPECT_EQ(Nomi(*masterdata::ElencoTipiDocumento(tipi)), "FT;NA;AC;PV;DT;");
    EXPECT_EQ(tipi.RecordCount(), 5);
    EXPECT_TRUE(tipi.Eof());
}

TEST(DataModule, DiciturePredefiniteESostituite)
{
    DataTree t;
    auto& diciture = t.dc->TabellaDiciture;
    // There are 35 standard entries in "key=text" form.
    EXPECT_EQ(masterdata::DicitureStandard().Count(), 35);
    EXPECT_EQ(masterdata::DicitureStandard().Strings(0), "Riep.FT.Totale=Totale");
    EXPECT_EQ(masterdata::LeggiDicitura("Riep.PV.TotaleFattura", diciture), "Totale Preventivo");
    // With no override the standard text is returned, and an unknown key comes back unchanged.
    EXPECT_EQ(masterdata::LeggiDicitura("Riep.NA.TotaleFattura", diciture), "Totale Fattura");
    EXPECT_EQ(masterdata::LeggiDicitura("Riep.XX.Altro", diciture), "Riep.XX.Altro");
    // These are two override rows whose keys differ only in case; the exact-spelling lookup
    // returns "Imponibile", and Riep.NA.Totale still gets the standard text.
    for (const char* chiave : {"Riep.FT.Totale", "riep.ft.totale"}) {
        diciture.Append();
        diciture.FieldByName("IdDicitura")->SetAsString(chiave);
        diciture.FieldByName("Dicitura")->SetAsString(std::string(chiave) == "Riep.FT.Totale" ? "Imponibile" : "x");
        diciture.Post();
    }
    EXPECT_EQ(masterdata::LeggiDicitura("Riep.FT.Totale", diciture), "Imponibile");
    EXPECT_EQ(masterdata::LeggiDicitura("Riep.NA.Totale", diciture), "Totale");
    diciture.EmptyTable();
    diciture.Append();
    diciture.FieldByName("IdDicitura")->SetAsString("Riep.DT.Totale");
    diciture.Post();
    // An override row whose Dicitura was never set gives "" rather than the standard text.
    EXPECT_EQ(masterdata::LeggiDicitura("Riep.DT.Totale", diciture), ""); // an empty override stands
    masterdata::LiberaDicitureStandard();
    // A second release of the standard list must not fail.
    masterdata::LiberaDicitureStandard();
}

TEST(DataWrapper, IstantaneaDelClienteNellaTestata)
{
    DataTree t;
    TDC& dc = *t.dc;
    auto& clienti = dc.TabellaClienti;
    clienti.Append();
    clienti.FieldByName("Denominazione")->SetAsString("Rossi Srl");
    clienti.FieldByName("PartitaIVA")->SetAsString("01234567890");
    clienti.FieldByName("ModalitaPagamento")->SetAsString("Bonifico a 30 gg");
    clienti.FieldByName("Destinazione")->SetAsString("Via Roma 1\r\nMilano");
    clienti.Post();

    // The snapshot is taken from the customer's current row when the wrapper is built, so the
    // later rename is not seen; it holds 16 values, and an unknown name gives "".
    TDwCliente cliente;
    clienti.Edit();
    clienti.FieldByName("Denominazione")->SetAsString("Cambiato");
    clienti.Post();
    EXPECT_EQ(cliente.Valore("Denominazione"), "Rossi Srl"); // taken once, when made
    EXPECT_EQ(cliente.Valore("Manca"), "");
    EXPECT_EQ(cliente.Snapshot().Count(), 16);

    auto& testata = dc.TabellaClienteInFattura;
    testata.Append();
    testata.FieldByName("Numero")->SetAsInteger(12);
    testata.FieldByName("Data")->SetAsDateTime(40000);
    testata.FieldByName("Denominazione")->SetAsString("Da sostituire");
    testata.Post();
    // Modifica writes the snapshot into the header by field name and returns true; Numero and Data
    // keep the values set before.
    EXPECT_TRUE(cliente.Modifica(testata));
    EXPECT_EQ(testata.FieldByName("Denominazione")->AsString(), "Rossi Srl");
    EXPECT_EQ(testata.FieldByName("PartitaIVA")->AsString(), "01234567890");
    EXPECT_EQ(testata.FieldByName("ModalitaPagamento")->AsString(), "Bonifico a 30 gg");
    EXPECT_EQ(testata.FieldByName("Destinazione")->AsString(), "Via Roma 1\r\nMilano");
    EXPECT_EQ(testata.FieldByName("Numero")->AsInteger(), 12);
    EXPECT_EQ(testata.FieldByName("Data")->AsDateTime(), 40000);
}

TEST(DataWrapper, DataNullaEValoreNonConvertibile)
{
    memtable::TnuvMemTable a;
    a.FieldDefs().Add("Nome", db::ftString, 20);
    a.FieldDefs().Add("Scadenza", db::ftDate);
    a.FieldDefs().Add("Codice", db::ftString, 5);
    a.Open();
    a.Append();
    a.FieldByName("Nome")->SetAsString("Uno");
    a.FieldByName("Codice")->SetAsString("X1");
    a.Post();
    // The wrapper takes a's current row; the date that was never set reads as "".
    TDataWrapper w(a);
    EXPECT_EQ(w.Valore("Scadenza"), "");

    memtable::TnuvMemTable b;
    b.FieldDefs().Add("Scadenza", db::ftDate);
    b.FieldDefs().Add("Nome", db::ftString, 20);
    b.Open();
    b.Append();
    b.FieldByName("Scadenza")->SetAsDateTime(40000);
    b.Post();
    // The copy into b nulls Scadenza and copies Nome; Codice, which b lacks, is passed over.
    EXPECT_TRUE(w.Modifica(b));
    EXPECT_TRUE(b.FieldByName("Scadenza")->IsNull());
    EXPECT_EQ(b.FieldByName("Nome")->AsString(), "Uno");

    memtable::TnuvMemTable c;
    c.FieldDefs().Add("Codice", db::ftInteger);
    c.Open();
    // "X1" cannot go into an integer field, so EDatabaseError is thrown after the append, which
    // leaves c in dsInsert.
    EXPECT_THROW(w.Inserisci(c), rtl::EDatabaseError); // the field layer's conversion error
    EXPECT_EQ(c.State(), db::dsInsert);
}
