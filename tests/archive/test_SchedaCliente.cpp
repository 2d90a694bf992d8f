// The customer card: the documents of exactly that customer from a yearly
// index, by number, their state and amount as stored, a missing index, the year menu,
// and links that survive names holding the separator, quotes and percent signs.
#include "archive/ArchivioDocumenti.h"
#include "archive/SchedaCliente.h"
#include "tests/archive/ArchiveTree.h"

#include "memtable/TnuvMemTable.h"

#include <gtest/gtest.h>

using namespace archivetest;

namespace {

// One row of a yearly index as the test writes it; numero is also the day of March in the row's
// date, and pagato alone decides whether a payment date is stored.
struct Documento {
    const char* tipologia;
    int numero;
    const char* modificatore;
    const char* cliente;
    double importo, iva;
    bool pagato;
};

// Writes the year's index of the archive with the rows given.
void ScriviElenco(ArchiveTree& tree, const char* parte, int anno, const std::vector<Documento>& righe)
{
    // The company's invoice table serves as the buffer for the rows. Emptying it first keeps rows
    // from an earlier call out of the saved index.
    auto& elenco = tree.dc->TabellaFatture;
    elenco.EmptyTable();
    for (const Documento& d : righe) {
        elenco.Append();
        elenco.FieldByName("Fattura")->SetAsInteger(d.numero);
        elenco.FieldByName("Modificatore")->SetAsString(d.modificatore);
        // Number 1 gets 1 March of anno, which the card later prints as 01/03/2024.
        elenco.FieldByName("Data")->SetAsDateTime(Giorno(anno, 3, d.numero));
        elenco.FieldByName("Denominazione")->SetAsString(d.cliente);
        elenco.FieldByName("ImportoTotale")->SetAsFloat(d.importo);
        elenco.FieldByName("IVATotale")->SetAsFloat(d.iva);
        elenco.FieldByName("Pagato")->SetAsBoolean(d.pagato);
        // Only paid rows get a payment date, always 30 April. Unpaid rows leave the field unset.
        if (d.pagato) elenco.FieldByName("DataPagamento")->SetAsDateTime(Giorno(anno, 4, 30));
        elenco.FieldByName("Tipologia")->SetAsString(d.tipologia);
        elenco.Post();
    }
    // Selecting the archive by type code before the save sends the index to that archive's file
    // for anno.
    tree.archivio->SelezionaArchivioDaTipologia(parte);
    tree.archivio->SalvaTabellaElenco(elenco, anno);
}

} // namespace

TEST(SchedaCliente, ListsTheCustomersOwnDocumentsAsStored)
{
    ArchiveTree tree;
    // The rows are out of number order, one differs from the customer only in case, and one is
    // another customer's. The credit note carries negative totals.
    ScriviElenco(tree, "FT", 2024,
                 {{"NA", 3, "/B", "Bianchi Srl", -100, -22, false},
                  {"FT", 1, "", "Bianchi Srl", 1000, 220, true},
                  {"FT", 2, "", "BIANCHI SRL", 50, 11, false},
                  {"AC", 4, "", "Verdi", 10, 0, false}});
    memtable::TnuvMemTable docs;
    archive::PreparaTabellaDocs(docs);
    EXPECT_EQ(archive::CodiceArchivioScheda("Fatture"), "FT");
    EXPECT_EQ(archive::CodiceArchivioScheda("Preventivi"), "PV");
    EXPECT_EQ(archive::CodiceArchivioScheda("DDT"), "DT");
    // Every row is loaded whatever its customer; only the text below keeps one customer's
    // documents.
    archive::CaricaDocumentiScheda(docs, tree.archivio->PercorsoElencoDocumenti(2024, "FT"), tree.dc->SaveFormat);
    ASSERT_EQ(docs.RecordCount(), 4);

    const std::string html = archive::TestoSchedaCliente(docs, "Bianchi Srl");
    EXPECT_EQ(html.find("<HEAD></HEAD>\n<BODY>\n<STRONG>Cliente:</STRONG> Bianchi Srl<P>\n"), 0u);
    EXPECT_NE(html.find("<STRONG>Fattura n. </STRONG> 1<STRONG> del </STRONG>01/03/2024<BR/>"), std::string::npos);
    EXPECT_NE(html.find("<STRONG>Stato:</STRONG> Pagato il 30/04/2024<BR/>"), std::string::npos);
    // 1000 plus 220, printed with a dot for thousands and a comma for decimals.
    EXPECT_NE(html.find("<STRONG>Importo:</STRONG> 1.220,00<P>"), std::string::npos);
    // A credit note's totals are summed as they are stored.
    EXPECT_NE(html.find("Nota d&#39;accredito n. </STRONG> 3/B<STRONG> del </STRONG>03/03/2024"), std::string::npos);
    // -100 plus -22 gives -122,00: the sign is kept as stored, not flipped for the credit note.
    EXPECT_NE(html.find("<STRONG>Stato:</STRONG> Non pagato <BR/>\n<STRONG>Importo:</STRONG> -122,00<P>"),
              std::string::npos);
    EXPECT_EQ(html.find("n. </STRONG> 2<"), std::string::npos) << "another spelling of the name is another customer";
    // The file's rows follow the saves; the card lists them by number.
    EXPECT_LT(html.find("n. </STRONG> 1<"), html.find("n. </STRONG> 3/B<"));
    EXPECT_EQ(html.find("Verdi"), std::string::npos);
    // The last 14 characters are exactly "<HR/>\n</BODY>\n".
    EXPECT_EQ(html.substr(html.size() - 14), "<HR/>\n</BODY>\n");
    // The link joins type, number, modifier (empty here), name and date with '?', with the space
    // and slashes percent-encoded.
    EXPECT_NE(html.find("<A HREF='FT?1??Bianchi%20Srl?01%2F03%2F2024'>Apri</A>"), std::string::npos);

    // A year without its index: only the customer's line.
    archive::CaricaDocumentiScheda(docs, tree.archivio->PercorsoElencoDocumenti(2023, "FT"), tree.dc->SaveFormat);
    // A missing index leaves the table empty rather than failing, and the four rows loaded before
    // are gone.
    EXPECT_EQ(docs.RecordCount(), 0);
    EXPECT_EQ(archive::TestoSchedaCliente(docs, "Bianchi Srl"),
              "<HEAD></HEAD>\n<BODY>\n<STRONG>Cliente:</STRONG> Bianchi Srl<P>\n<HR/>\n</BODY>\n");
}

TEST(SchedaCliente, LinksCarryAnyNameAndRefuseOthers)
{
    const std::string nome = "Rossi & Figli 'Tipografia' 100% ok?";
    const std::string link = archive::CollegamentoDocumento("NA", 12, "/A", nome, Giorno(2024, 2, 29));
    // Exactly four separators: the '?' inside the name must come out encoded.
    EXPECT_EQ(std::count(link.begin(), link.end(), '?'), 4);
    // No quote survives, so the link fits inside the single-quoted HREF.
    EXPECT_EQ(link.find('\''), std::string::npos);
    const auto d = archive::DocumentoDaCollegamento(link);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->tipologia, "NA");
    EXPECT_EQ(d->numero, 12);
    EXPECT_EQ(d->modificatore, "/A");
    EXPECT_EQ(d->nome, nome);
    EXPECT_EQ(d->data, Giorno(2024, 2, 29));
    // The HTML escapes what the link holds.
    memtable::TnuvMemTable vuota;
    archive::PreparaTabellaDocs(vuota);
    EXPECT_NE(archive::TestoSchedaCliente(vuota, "A<b>&").find("A&lt;b&gt;&amp;<P>"), std::string::npos);

    // In order: empty, too few fields, a number that is not numeric, no type, 31 February, one
    // field too many.
    for (const char* errato : {"", "FT?1??x", "FT?uno??x?01/01/2024", "?1??x?01/01/2024", "FT?1??x?31/02/2024",
                               "FT?1??x?01/01/2024?altro"})
        EXPECT_FALSE(archive::DocumentoDaCollegamento(errato)) << errato;
}

TEST(SchedaCliente, YearsRunFrom2005ToNextYear)
{
    // From 2005 to the year after the one given: 2027 - 2005 + 1 = 23 years.
    const auto anni = archive::AnniScheda(2026);
    EXPECT_EQ(anni.front(), 2005);
    EXPECT_EQ(anni.back(), 2027);
    EXPECT_EQ(anni.size(), 23u);
}
