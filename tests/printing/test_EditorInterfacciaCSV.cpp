// The interface editor's logic: heading columns, connections by hand and by
// name, the lines it writes, the sample limits and the try-out.
#include "printing/EditorInterfacciaCSV.h"
#include "printing/ImportCSV.h"

#include "data/StruttureTabelle.h"
#include "memtable/TnuvMemTable.h"
#include "platform/rtl/Exceptions.h"
#include "Support/FileHelpers.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using printing::EditorInterfacciaCSV;
using testsupport::TempDir;

// EstraiCampi trims blanks around each field but keeps every other character: the ';' in "b;"
// stays when ',' separates, and the quotes stay around "Nome". An empty field between two
// separators is kept, the empty piece after a final separator is dropped, and an empty line gives
// no fields.
TEST(EditorInterfacciaCSV, ColumnsOfTheHeading)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(printing::EstraiCampi("  a , b;", ','), (V{"a", "b;"}));
    EXPECT_EQ(printing::EstraiCampi("a,,b,", ','), (V{"a", "", "b"}));
    EXPECT_EQ(printing::EstraiCampi("\"Nome\";Citta", ';'), (V{"\"Nome\"", "Citta"}));
    EXPECT_EQ(printing::EstraiCampi("", ','), V{});
}

TEST(EditorInterfacciaCSV, ConnectionsAndWrittenLines)
{
    TempDir dir;
    EditorInterfacciaCSV e;
    e.ImpostaCampiTabella({"Nome", "Descrizione", "Prezzo"});
    e.ImpostaSeparatore(";");
    // The sample's heading is taken from its first non-blank line, so the leading newline is
    // skipped, "  nome" is trimmed and the data row "x;1;2" is not read as columns.
    e.CaricaEsempio(dir.write("a.csv", "\n  nome;\"Prezzo\";Altro\nx;1;2\n"));
    EXPECT_EQ(e.ColonneCSV(), (std::vector<std::string>{"nome", "\"Prezzo\"", "Altro"}));
    // Returns how many columns it connected. Only "nome" finds a field ("Nome", whatever the
    // case); the quotes kept on "\"Prezzo\"" stop it matching, and "Altro" has no field.
    EXPECT_EQ(e.CollegaAutomaticamente(), 1); // the quoted name finds nothing
    EXPECT_EQ(e.Collegamento(0), 0);
    // Collega takes (sample column, table field): column 2 goes to field 1, then to field 2, and
    // keeps only the last.
    e.Collega(2, 1);
    e.Collega(2, 2); // moved, not added
    // Field 7 is past the three table fields, so column 1 stays unconnected, which Collegamento
    // reports as -1.
    e.Collega(1, 7); // no such field: nothing
    EXPECT_EQ(e.Collegamento(1), -1);
    // Dati takes the delimiter, date format, heading rows and the true and false strings.
    // FieldMapping lists one entry per sample column: column 0 gives $Nome, unconnected column 1
    // gives $(ignore), and column 2 gives $Prezzo.
    auto righe = printing::RigheInterfacciaCSV(e.Dati("", "DD/MM/YY", 1, "S", "N"));
    EXPECT_EQ(righe, (std::vector<std::string>{"Separator=;", "Delimiter=", "DateFormat=DD/MM/YY", "HeaderRows=1",
                                               "TrueString=S", "FalseString=N", "IgnoreEmptyRows=True",
                                               "FieldMapping=$Nome;$(ignore);$Prezzo"}));

    // Reloading clears every connection; a sample without a non-blank line
    // fails and keeps the columns; an unreadable one changes nothing.
    e.CaricaEsempio(dir.file("a.csv"));
    // All three columns come out as $(ignore) because the reload dropped the connections made
    // above.
    EXPECT_EQ(printing::RigheInterfacciaCSV(e.Dati("\"", "", 0, "", "")).back(),
              "FieldMapping=$(ignore);$(ignore);$(ignore)");
    e.Collega(0, 2);
    // A sample with only blank lines throws EListError. The three columns survive, but the
    // connection made just before is gone.
    EXPECT_THROW(e.CaricaEsempio(dir.write("b.csv", "\n  \n")), rtl::EListError);
    EXPECT_EQ(e.ColonneCSV().size(), 3u);
    EXPECT_EQ(e.Collegamento(0), -1);
    e.Collega(0, 2);
    // A file that cannot be opened throws EFOpenError before anything changes, so column 0 keeps
    // field 2.
    EXPECT_THROW(e.CaricaEsempio(dir.file("manca.csv")), rtl::EFOpenError);
    EXPECT_EQ(e.Collegamento(0), 2);
    std::string larga;
    // Builds MassimoColonne + 1 pieces "cN;" and then "x", which is one heading of MassimoColonne
    // + 2 columns, enough to go past the limit.
    for (int i = 0; i <= EditorInterfacciaCSV::MassimoColonne; ++i) larga += "c" + std::to_string(i) + ";";
    EXPECT_THROW(e.CaricaEsempio(dir.write("c.csv", larga + "x\n")), rtl::Exception);
    EXPECT_EQ(e.ColonneCSV().size(), 3u);
    // An empty separator box makes the separator a blank.
    e.ImpostaSeparatore("");
    EXPECT_EQ(e.Separatore(), ' ');
}

// ProvaInterfacciaCSV gives the scratch table the real table's structure and imports the sample
// into it. It returns the rows taken, and it leaves the real table and the application data folder
// untouched.
TEST(EditorInterfacciaCSV, TryOutIntoAScratchTable)
{
    TempDir dir;
    memtable::TnuvMemTable clienti, prova;
    data::CreaStruttura(clienti, *data::StrutturaTabella("TabellaClienti"));
    EditorInterfacciaCSV e;
    std::vector<std::string> campi;
    // The connectable fields are the real table's field names, in definition order.
    for (int i = 0; i < clienti.FieldDefs().Count(); ++i) campi.push_back(clienti.FieldDefs()[i].Name());
    e.ImpostaCampiTabella(campi);
    const std::string esempio = dir.write("c.csv", "Denominazione,Citta\n\"Rossi\",\"Roma\"\n\"Verdi\",\"Bari\",\"x\"\n");
    e.CaricaEsempio(esempio);
    e.CollegaAutomaticamente();
    printing::ImportCSV imp;
    // Only the "Rossi" row comes in. The "Verdi" row has three values for a two-column heading and
    // becomes the one error recorded in imp.
    EXPECT_EQ(printing::ProvaInterfacciaCSV(e.Dati("\"", "DD/MM/YYYY", 1, "True", "False"), clienti, prova, esempio, imp), 1);
    EXPECT_EQ(imp.Errori().Count(), 1);
    EXPECT_EQ(prova.FieldDefs().Count(), clienti.FieldDefs().Count());
    prova.First();
    EXPECT_EQ(prova.FieldByName("Citta")->AsString(), "Roma");
    EXPECT_EQ(clienti.RecordCount(), 0);
    // The try-out leaves no testintf.hdr behind in the application data folder.
    EXPECT_FALSE(std::filesystem::exists(support::CartellaDatiApplicazione() + "testintf.hdr"));
    // A second try-out starts from an empty scratch table.
    EXPECT_EQ(printing::ProvaInterfacciaCSV(e.Dati("\"", "DD/MM/YYYY", 1, "True", "False"), clienti, prova, esempio, imp), 1);
    // Still one row after the second call, so the scratch table was emptied first and did not
    // gather two rows.
    EXPECT_EQ(prova.RecordCount(), 1);
}
