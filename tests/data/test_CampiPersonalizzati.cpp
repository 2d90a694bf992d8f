// User-defined fields copied into another table: updated in place, appended,
// skipped when the source has none; the target is made again, empty, and open.
#include "data/CampiPersonalizzati.h"

#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

using namespace data;

// Fills a source table whose two "CstPn_" fields differ from the target's, gives the target one
// posted row, then calls AggiornaCampiPersonalizzati with bare names that have no prefix. The
// asserts show the function adds "CstPn_" to each name before looking it up in the source. They
// also check the target's definitions, their order and size, and that the target is open and empty
// once the call returns.
TEST(CampiPersonalizzati, UpdatesAppendsAndSkips)
{
    memtable::TnuvMemTable clienti;
    clienti.FieldDefs().Add("Codice", db::ftString, 10);
    // Size 40 and required here, against size 5 and not required in the target, so the asserts at
    // 39-40 show the definition comes from the source.
    clienti.FieldDefs().Add("CstPn_Zona", db::ftString, 40, true);
    clienti.FieldDefs().Add("CstPn_Sconto", db::ftFloat);
    clienti.Open();

    memtable::TnuvMemTable stampa;
    stampa.FieldDefs().Add("Codice", db::ftString, 10);
    stampa.FieldDefs().Add("CstPn_Zona", db::ftString, 5);
    stampa.FieldDefs().Add("Totale", db::ftFloat);
    stampa.Open();
    // This row exists only so that the record count of 0 at 46 shows the target was emptied.
    stampa.Append();
    stampa.FieldByName("Codice")->SetAsString("C1");
    stampa.Post();

    rtl::TStringList nomi;
    // "Manca" has no "CstPn_Manca" in the source, which is the skipped case.
    for (const char* n : {"Zona", "Sconto", "Manca"}) nomi.Add(n);
    AggiornaCampiPersonalizzati(clienti, stampa, nomi);

    const db::TFieldDefs& defs = stampa.FieldDefs();
    // Three original fields plus the appended CstPn_Sconto make 4; "Manca" adds none.
    ASSERT_EQ(defs.Count(), 4);
    EXPECT_EQ(defs[1].Name(), "CstPn_Zona") << "updated in its place";
    EXPECT_EQ(defs[1].Size(), 40);
    EXPECT_TRUE(defs[1].Required());
    EXPECT_EQ(defs[2].Name(), "Totale");
    EXPECT_EQ(defs[3].Name(), "CstPn_Sconto");
    EXPECT_EQ(defs[3].DataType(), db::ftFloat);
    EXPECT_EQ(defs.IndexOf("CstPn_Manca"), -1);
    EXPECT_TRUE(stampa.Active());
    EXPECT_EQ(stampa.RecordCount(), 0) << "made again, empty";
    stampa.Append();
    // A 29-character value, longer than the old size 5, is read back whole at 50.
    stampa.FieldByName("CstPn_Zona")->SetAsString("Nord-Est, province di confine");
    stampa.Post();
    EXPECT_EQ(stampa.FieldByName("CstPn_Zona")->AsString(), "Nord-Est, province di confine");
}
