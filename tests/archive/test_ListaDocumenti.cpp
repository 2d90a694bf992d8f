// The document lists without windows: filters and counters over a yearly
// index, the date-order check, picking lines and recipient from stored
// documents with every merge mode, the detail page and recording a payment.
#include "archive/DettaglioDocumento.h"
#include "archive/FiltriElenco.h"
#include "archive/ListaDocumenti.h"
#include "archive/PagamentoDocumento.h"
#include "archive/PrelievoDocumenti.h"
#include "tests/archive/ArchiveTree.h"

#include "Support/ScriptedDialogs.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace archivetest;

namespace {

// Each test gets its own archive tree and scripted dialogs; the dialogs record every message shown
// (read back through calls) and give the answers queued with Answer.
struct Liste : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;

    // Each document is composed in the tree and then stored through the calculation service after
    // ProssimoNumero for 2011, so the lists below find it in that year's index.
    void Salva(const std::string& parte, int numero, const std::string& cliente, rtl::TDateTime data,
               const std::vector<Riga>& righe, const std::string& modificatore = "")
    {
        tree.Componi(parte, numero, modificatore, cliente, data, righe);
        tree.archivio->ProssimoNumero(2011);
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }
    // The filtered list the tests tick and walk. InvertiSelezione works on its current row, so
    // moving this table's cursor chooses which document is ticked.
    memtable::TnuvMemTable& Elenco() { return tree.dc->TabellaDocumentiFiltrati; }
    memtable::TnuvMemTable& Righe() { return tree.dc->TabellaArticoliInFattura; }
};

// Three invoices of 100, 50 and 50 give a total of 3 documents and 200.
TEST_F(Liste, FiltriContatoriESelezione)
{
    Salva("FT", 1, "Alfa", Giorno(2011, 1, 10), {{"A", "x", 1, 100, 0}});
    Salva("FT", 2, "Beta", Giorno(2011, 2, 10), {{"A", "x", 1, 50, 0}});
    Salva("FT", 3, "Alfa", Giorno(2011, 3, 10), {{"A", "x", 1, 50, 0}});
    archive::TListaDocumenti lista(*tree.dc, *tree.archivio);
    lista.Scheda = "Fatture";
    lista.CambiaAnno(2011);
    EXPECT_EQ(lista.Totale().Numero, 3);
    EXPECT_DOUBLE_EQ(lista.Totale().Importo, 200);

    // Ticking 100.00 and 50.00.
    Elenco().First();
    // The cursor is on invoice 1 (100), then on invoice 2 (Beta, 50). That leaves 2 ticked for 150
    // and invoice 3 unticked for 50. DocumentiSelezionati returns them in list order.
    lista.InvertiSelezione();
    Elenco().Next();
    lista.InvertiSelezione();
    EXPECT_EQ(lista.Selezionati().Numero, 2);
    EXPECT_DOUBLE_EQ(lista.Selezionati().Importo, 150);
    EXPECT_EQ(lista.NonSelezionati().Numero, 1);
    EXPECT_DOUBLE_EQ(lista.NonSelezionati().Importo, 50);
    const auto scelti = lista.DocumentiSelezionati();
    ASSERT_EQ(scelti.size(), 2u);
    EXPECT_EQ(scelti[0].Fattura, 1);
    EXPECT_EQ(scelti[1].Denominazione, "Beta");

    // A filter clears ticks and counters.
    lista.Filtri.FiltroCliente = "Alfa";
    // Filtering again rebuilds the list, so the earlier ticks are gone. Only invoices 1 and 3
    // belong to Alfa.
    lista.FiltraDocumenti();
    EXPECT_EQ(lista.Selezionati().Numero, 0);
    EXPECT_EQ(lista.Totale().Numero, 2);
    lista.Filtri.FiltroCliente = archive::TuttiIClienti;
    lista.Filtri.DataDa = Giorno(2011, 2, 10);
    lista.Filtri.DataA = Giorno(2011, 3, 10);
    // Invoices 2 and 3 fall exactly on the two ends of the range and both pass.
    lista.FiltraDocumenti();
    EXPECT_EQ(lista.Totale().Numero, 2); // both ends included
    lista.Filtri.FiltroPagato = "T";
    lista.FiltraDocumenti();
    // No invoice has been paid, so the paid filter leaves nothing and there is nothing ticked to
    // return.
    EXPECT_EQ(lista.Totale().Numero, 0);
    EXPECT_TRUE(lista.DocumentiSelezionati().empty());

    // Another archive and a year without a file: an empty list.
    lista.Scheda = "DDT";
    lista.CambiaAnno(2011);
    // The index file's name is the firm's prefix, the archive's two-letter code, the year and
    // ".DAT". Nothing was stored as DDT, so the file is absent and the list stays empty without
    // raising.
    EXPECT_EQ(lista.NomeFileElenco(), tree.Ditta() + "DT2011.DAT");
    EXPECT_EQ(lista.Totale().Numero, 0);
    EXPECT_TRUE(Elenco().IsEmpty());
}

// An index file that is not a table makes CambiaAnno raise. The list and counters stay empty, and
// the file's bytes are left exactly as they were.
TEST_F(Liste, UnIndiceDanneggiatoLasciaLaListaVuotaESegnala)
{
    Salva("FT", 1, "Alfa", Giorno(2011, 1, 10), {{"A", "x", 1, 100}});
    std::ofstream(tree.Ditta() + "FT2011.DAT", std::ios::binary | std::ios::trunc) << "non una tabella";
    archive::TListaDocumenti lista(*tree.dc, *tree.archivio);
    EXPECT_ANY_THROW(lista.CambiaAnno(2011));
    EXPECT_TRUE(Elenco().IsEmpty());
    EXPECT_EQ(lista.Totale().Numero, 0);
    EXPECT_EQ(testsupport::TempDir::read(tree.Ditta() + "FT2011.DAT"), "non una tabella");
}

TEST_F(Liste, OrdineCronologicoPerSerie)
{
    struct Caso {
        std::vector<std::tuple<int, std::string, int>> righe; // number, suffix, day of March
        bool fuori;
        std::string testo;
    };
    // Case one: number 2 is dated 5 March after number 1 on 10 March in the same series, so "(2)"
    // is reported. Case two: suffix "A" puts number 2 in a series of its own, so the rest run in
    // order. Case three: the offender is shown as number, dot and suffix.
    const Caso casi[] = {
        {{{1, "", 10}, {2, "", 5}, {3, "", 12}}, true, "(2)"},
        {{{1, "", 10}, {2, "A", 5}, {3, "", 12}}, false, ""},
        {{{6, "B", 10}, {7, "B", 5}}, true, "(7.B)"},
    };
    for (const Caso& c : casi) {
        auto& indice = tree.dc->TabellaFatture;
        // The index is emptied for each case so rows of the previous case do not mix in.
        indice.EmptyTable();
        for (const auto& [n, m, g] : c.righe) {
            indice.Append();
            indice.FieldByName("Fattura")->SetAsInteger(n);
            indice.FieldByName("Modificatore")->SetAsString(m);
            indice.FieldByName("Data")->SetAsDateTime(Giorno(2011, 3, g));
            indice.Post();
        }
        archive::FiltriElenco filtri;
        // A whole-year filter lets every row through, so only the order check decides the result.
        filtri.AnnoIntero(2011);
        const archive::EsitoFiltro esito = archive::FiltraElenco(indice, tree.dc->TabellaFattureFiltrate, filtri, false);
        EXPECT_EQ(esito.FuoriOrdine, c.fuori);
        if (c.fuori) {
            EXPECT_NE(archive::TestoSequenzaNonCronologica(esito.NumeroFuoriOrdine, esito.ModificatoreFuoriOrdine)
                          .find(c.testo),
                      std::string::npos);
        }
    }
    EXPECT_EQ(archive::TestoSequenzaNonCronologica(7, "B"),
              "Esistono documenti che non rispettano la sequenza cronologica di emissione (7.B)");
}

// Picks invoices 12 and 15 of the list by mode.
struct Prelievo : Liste {
    // The base's tree is built before this member, so the list can bind to its tables.
    archive::TListaDocumenti lista{*tree.dc, *tree.archivio};

    // Invoice 12 is stored with a priced line A, a note line marked Descrittivo after composing,
    // and a line B. Invoice 15 has one line A. Every row of the list is then ticked.
    void SetUp() override
    {
        tree.Componi("FT", 12, "", "Alfa", Giorno(2011, 1, 10),
                     {{"A", "Carta", 2, 10}, {"", "Nota", 0, 0}, {"B", "Buste", 1, 3}});
        Righe().First();
        Righe().Next();
        Righe().Edit();
        Righe().FieldByName("Descrittivo")->SetAsBoolean(true);
        Righe().Post();
        tree.archivio->ProssimoNumero(2011);
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        Salva("FT", 15, "Beta", Giorno(2011, 2, 10), {{"A", "Carta lucida", 1, 12}});
        lista.CambiaAnno(2011);
        for (Elenco().First(); !Elenco().Eof(); Elenco().Next())
            lista.InvertiSelezione();
    }
    // Name, price and quantity of each line, in table order.
    std::vector<std::tuple<std::string, double, double>> Linee()
    {
        std::vector<std::tuple<std::string, double, double>> v;
        for (Righe().First(); !Righe().Eof(); Righe().Next())
            v.emplace_back(Righe().FieldByName("Nome")->AsString(), Righe().FieldByName("Prezzo")->AsFloat(),
                           Righe().FieldByName("Quantita")->AsFloat());
        return v;
    }
};

TEST_F(Prelievo, ModiDiAggregazione)
{
    using L = std::vector<std::tuple<std::string, double, double>>;
    // Modes -1, 0 and 1 keep all four lines. Modes 2 to 4 fold the two A lines into one at the
    // first A's place, with quantity 2+1=3. The price taken is 12 for mode 2, 10 for mode 3 and
    // (10+12)/2=11 for mode 4, not the quantity-weighted 32/3.
    const std::pair<int, L> casi[] = {
        {-1, {{"A", 10, 2}, {"", 0, 0}, {"B", 3, 1}, {"A", 12, 1}}},
        {0, {{"A", 10, 2}, {"", 0, 0}, {"B", 3, 1}, {"A", 12, 1}}},
        {1, {{"A", 10, 2}, {"", 0, 0}, {"B", 3, 1}, {"A", 12, 1}}},
        {2, {{"A", 12, 3}, {"", 0, 0}, {"B", 3, 1}}},
        {3, {{"A", 10, 3}, {"", 0, 0}, {"B", 3, 1}}},
        {4, {{"A", 11, 3}, {"", 0, 0}, {"B", 3, 1}}},
    };
    for (const auto& [modo, attese] : casi) {
        // Importing appends, so the lines are emptied before each mode.
        Righe().EmptyTable();
        archive::TPrelievoDocumenti p(*tree.archivio, Righe(), nullptr);
        p.Scelta.Modalita = modo;
        EXPECT_EQ(p.ImportaDocumentiSelezionati(lista.DocumentiSelezionati(), "FT"), "Rif. FT 12, 15");
        // Any message the import showed is printed with a failure.
        EXPECT_EQ(Linee(), attese) << "modo " << modo << (dialoghi.calls.empty() ? "" : dialoghi.calls[0].text);
    }
    // Mode 4 is the plain mean, and keeps the first line's description.
    Righe().EmptyTable();
    archive::TPrelievoDocumenti p(*tree.archivio, Righe(), nullptr);
    p.Scelta.Modalita = 4;
    // A reference line goes before the three Z lines. After folding, the last line is the single Z
    // with price (10+20+60)/3=30, quantity 3 and the first Z's description.
    p.RigaRiferimento(1, Giorno(2011, 1, 1), "FT");
    for (double prezzo : {10.0, 20.0, 60.0}) {
        Righe().Append();
        Righe().FieldByName("Nome")->SetAsString("Z");
        Righe().FieldByName("Descrizione")->SetAsString("d" + std::to_string(int(prezzo)));
        Righe().FieldByName("Prezzo")->SetAsFloat(prezzo);
        Righe().FieldByName("Quantita")->SetAsFloat(1);
        Righe().Post();
    }
    p.AggregaArticoli(Righe());
    Righe().Last();
    EXPECT_DOUBLE_EQ(Righe().FieldByName("Prezzo")->AsFloat(), 30);
    EXPECT_DOUBLE_EQ(Righe().FieldByName("Quantita")->AsFloat(), 3);
    EXPECT_EQ(Righe().FieldByName("Descrizione")->AsString(), "d10");
}

TEST_F(Prelievo, RigheDiRiferimentoDescrittiveEAccodamento)
{
    // Lines already entered stay, the picked ones follow.
    Righe().EmptyTable();
    Righe().Append();
    Righe().FieldByName("Nome")->SetAsString("A");
    Righe().FieldByName("Quantita")->SetAsFloat(5);
    Righe().Post();
    archive::TPrelievoDocumenti p(*tree.archivio, Righe(), nullptr);
    // With these choices, each picked document is preceded by a "Rif.FATTURA" line naming its
    // number and date. Invoice 12's descriptive note line is not imported, unlike in the mode
    // test. The line entered beforehand stays first and is not folded with the picked A.
    p.Scelta = {0, true, true};
    p.ImportaDocumentiSelezionati(lista.DocumentiSelezionati(), "FT");
    std::vector<std::string> nomi, descrizioni;
    for (Righe().First(); !Righe().Eof(); Righe().Next()) {
        nomi.push_back(Righe().FieldByName("Nome")->AsString());
        descrizioni.push_back(Righe().FieldByName("Descrizione")->AsString());
    }
    EXPECT_EQ(nomi, (std::vector<std::string>{"A", "Rif.FATTURA", "A", "B", "Rif.FATTURA", "A"}));
    EXPECT_EQ(descrizioni[1], "Riferimento FATTURA n.12 del 10/01/2011");
    EXPECT_EQ(descrizioni[4], "Riferimento FATTURA n.15 del 10/02/2011");
}

TEST_F(Prelievo, DestinatarioDalPrimoSenzaDataERiferimentiInCommento)
{
    auto& testata = tree.dc->TabellaClienteInFattura;
    // Given a header table, the import also fills the recipient.
    archive::TPrelievoDocumenti p(*tree.archivio, Righe(), &testata);
    p.Scelta = {};
    const std::string rif = p.ImportaDocumentiSelezionati(lista.DocumentiSelezionati(), "FT");
    p.RiferimentiInCommento(rif);
    ASSERT_EQ(testata.RecordCount(), 1);
    testata.First();
    // The recipient comes from the first picked document, Alfa, with its date left empty.
    EXPECT_EQ(testata.FieldByName("Denominazione")->AsString(), "Alfa");
    EXPECT_TRUE(testata.FieldByName("Data")->IsNull());
    EXPECT_EQ(testata.FieldByName("Commenti")->AsString(), "Rif. FT 12, 15");
    EXPECT_EQ(Righe().RecordCount(), 4);

    // A document file gone behind its row: reported, the others still come.
    std::filesystem::remove(tree.archivio->PercorsoDocumento(12, "", "Alfa", Giorno(2011, 1, 10)));
    dialoghi.calls.clear();
    p.ImportaDocumentiSelezionati(lista.DocumentiSelezionati(), "FT");
    EXPECT_EQ(Righe().RecordCount(), 1);
    ASSERT_FALSE(dialoghi.calls.empty());
    EXPECT_NE(dialoghi.calls[0].text.find("Errore nell'importazione dal documento."), std::string::npos);

    // Nothing ticked: the targets stay empty.
    const std::string vuoto = p.ImportaDocumentiSelezionati({}, "FT");
    EXPECT_EQ(vuoto, "");
    EXPECT_TRUE(Righe().IsEmpty());
    EXPECT_TRUE(testata.IsEmpty());
}

TEST_F(Liste, PaginaDiDettaglio)
{
    // The document has suffix "A" and a customer name holding an ampersand.
    Salva("FT", 12, "Alfa & C.", Giorno(2011, 1, 10), {{"A", "x", 2, 50}}, "A");
    archive::TListaDocumenti lista(*tree.dc, *tree.archivio);
    lista.CambiaAnno(2011);
    rtl::TStringList pagina;
    pagina.Add("[IdDocumento] [IdDocumento] [iddocumento] [TipoDocumento]");
    pagina.Add("[Denominazione]|[DataDocumento]|[DataPagamento]|[InvioMail]|[Riba]");
    pagina.Add("[ImportoTotale]|[IvaTotale]|[ImportoComplessivo]");
    archive::CompilaDettaglio(pagina, Elenco(), *tree.archivio);
    // Every exact "[IdDocumento]" becomes number plus suffix. The lower-case placeholder is left
    // as written, so matching is case-sensitive.
    EXPECT_EQ(pagina[0], "12A 12A [iddocumento] Fattura");
    // The ampersand is written as an HTML entity. Unpaid, not mailed and not a Riba shows as "-".
    EXPECT_EQ(pagina[1], "Alfa &amp; C.|10/01/2011|-|-|-");
    // Each total at the configured decimals.
    EXPECT_EQ(pagina[2], documents::FormattaTotale(100) + "|" + documents::FormattaTotale(22) + "|" +
                             documents::FormattaTotale(122));
}

TEST_F(Liste, PagamentoNellElencoNellIndiceENelDocumento)
{
    Salva("FT", 1, "Alfa", Giorno(2011, 1, 10), {{"A", "x", 1, 100}});
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->ProssimoNumero(2011);
    archive::FiltriElenco filtri;
    filtri.AnnoIntero(2011);
    auto& elenco = tree.dc->TabellaFattureFiltrate;
    archive::FiltraElenco(tree.dc->TabellaFatture, elenco, filtri, false);

    // 31 February is not a date. The call returns false and the row stays unpaid.
    EXPECT_FALSE(archive::ApplicaStatoPagamento(*tree.archivio, elenco, true, "31/02/2011"));
    EXPECT_FALSE(elenco.FieldByName("Pagato")->AsBoolean());
    ASSERT_TRUE(archive::ApplicaStatoPagamento(*tree.archivio, elenco, true, "15/03/2011"));
    // Reloads the year and the document. It returns the payment date as the index holds it and as
    // the document's header holds it.
    const auto leggi = [&] {
        tree.archivio->ProssimoNumero(2011);
        tree.archivio->CaricaDocumento(1, "", "Alfa", Giorno(2011, 1, 10));
        return std::make_pair(tree.dc->TabellaFatture.FieldByName("DataPagamento")->AsString(),
                              tree.dc->TabellaClienteInFattura.FieldByName("DataPagamento")->AsString());
    };
    EXPECT_EQ(leggi(), std::make_pair(std::string("15/03/2011"), std::string("15/03/2011")));

    // Unticking a paid row: Yes clears the date everywhere, No keeps it.
    archive::FiltraElenco(tree.dc->TabellaFatture, elenco, filtri, false);
    dialoghi.Answer(support::IDNO);
    ASSERT_TRUE(archive::ApplicaStatoPagamento(*tree.archivio, elenco, false, "15/03/2011"));
    EXPECT_EQ(leggi().first, "15/03/2011");
    archive::FiltraElenco(tree.dc->TabellaFatture, elenco, filtri, false);
    // The row is marked paid again, so the second unticking asks the question about a paid row.
    elenco.Edit();
    elenco.FieldByName("Pagato")->SetAsBoolean(true);
    elenco.Post();
    // Answering Yes empties the date in the list row, in the index and in the stored document.
    dialoghi.Answer(support::IDYES);
    ASSERT_TRUE(archive::ApplicaStatoPagamento(*tree.archivio, elenco, false, "15/03/2011"));
    EXPECT_TRUE(elenco.FieldByName("DataPagamento")->IsNull());
    EXPECT_EQ(leggi(), std::make_pair(std::string(), std::string()));
}

} // namespace
