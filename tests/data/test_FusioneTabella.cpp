// The rules by which a table's changes go into a file another program wrote
// since it was read, on small tables of name and telephone (the name the key):
// the same change made by both, a row deleted by both, equal rows repeated, a
// renamed row against the other's change of another field, a row of one key
// added by both; a field only the file has, and one it no longer has.
#include "data/FusioneTabella.h"
#include "memtable/TnuvMemTable.h"

#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace data;

namespace {

using Righe = std::vector<std::pair<std::string, std::string>>;

void Riempi(memtable::TnuvMemTable& t, const Righe& righe)
{
    t.FieldDefs().Add("Nome", db::ftString, 20, false);
    t.FieldDefs().Add("Telefono", db::ftString, 20, false);
    t.CreateTable();
    t.Open();
    for (const auto& [nome, telefono] : righe) {
        t.Append();
        t.FieldByName("Nome")->SetAsString(nome);
        t.FieldByName("Telefono")->SetAsString(telefono);
        t.Post();
    }
}

std::vector<std::string> Contenuto(memtable::TnuvMemTable& t)
{
    std::vector<std::string> righe;
    for (t.First(); !t.Eof(); t.Next())
        righe.push_back(t.FieldByName("Nome")->AsString() + "=" + t.FieldByName("Telefono")->AsString());
    std::sort(righe.begin(), righe.end());
    return righe;
}

struct Caso {
    const char* nome;
    Righe base, mia, disco;
    std::vector<std::string> risultato; // the file after the save, sorted; empty when contested
    std::string contesa;                // the contested row's key
};

const Caso Casi[] = {
    {"modifica accanto a un'aggiunta altrui", {{"A", "1"}, {"B", "1"}}, {{"A", "2"}, {"B", "1"}},
     {{"A", "1"}, {"B", "1"}, {"C", "1"}}, {"A=2", "B=1", "C=1"}, ""},
    {"la stessa modifica da entrambi", {{"A", "1"}, {"B", "1"}}, {{"A", "2"}, {"B", "1"}}, {{"A", "2"}, {"B", "1"}},
     {"A=2", "B=1"}, ""},
    {"eliminata da entrambi", {{"A", "1"}, {"B", "1"}}, {{"B", "1"}}, {{"B", "1"}}, {"B=1"}, ""},
    {"la stessa riga aggiunta da entrambi", {{"A", "1"}}, {{"A", "1"}, {"C", "3"}}, {{"A", "1"}, {"C", "3"}},
     {"A=1", "C=3"}, ""},
    {"righe uguali ripetute: ne va una sola", {{"A", "1"}, {"A", "1"}}, {{"A", "1"}}, {{"A", "1"}, {"A", "1"}, {"B", "1"}},
     {"A=1", "B=1"}, ""},
    {"una chiave aggiunta da entrambi con valori diversi", {{"A", "1"}}, {{"A", "1"}, {"C", "1"}},
     {{"A", "1"}, {"C", "2"}}, {}, "C"},
    {"rinominata qui, il telefono cambiato dall'altro", {{"A", "1"}}, {{"A2", "1"}}, {{"A", "5"}}, {"A2=5"}, ""},
    {"rinominata in modi diversi", {{"A", "1"}}, {{"A2", "1"}}, {{"A3", "1"}}, {}, "A"},
    {"eliminata qui, il telefono cambiato dall'altro", {{"A", "1"}, {"B", "1"}}, {{"B", "1"}}, {{"A", "5"}, {"B", "1"}},
     {}, "A"},
    {"rinominata dall'altro, eliminata qui", {{"A", "1"}, {"B", "1"}}, {{"B", "1"}}, {{"A3", "1"}, {"B", "1"}}, {}, "A"},
};

} // namespace

TEST(FusioneTabella, RegoleDiUnaTabellaCambiataDaEntrambi)
{
    for (const Caso& c : Casi) {
        SCOPED_TRACE(c.nome);
        memtable::TnuvMemTable base, mia, disco;
        Riempi(base, c.base);
        Riempi(mia, c.mia);
        Riempi(disco, c.disco);
        const std::vector<std::string> prima = Contenuto(disco);
        const std::vector<RigaContesa> contese = FondiModifiche(base, mia, disco, {"Nome"});
        if (c.contesa.empty()) {
            EXPECT_TRUE(contese.empty());
            EXPECT_EQ(Contenuto(disco), c.risultato);
        } else {
            ASSERT_EQ(contese.size(), 1u);
            EXPECT_EQ(contese.front().riga, c.contesa);
            EXPECT_EQ(Contenuto(disco), prima) << "a contested save changes nothing";
        }
    }
}

// The other program gave the table a field of its own: its values stay where
// this program changes another field, and in rows it deletes none is lost
// unseen. A change of a field the file no longer has is refused.
TEST(FusioneTabella, UnCampoCheQuestoProgrammaNonConosce)
{
    memtable::TnuvMemTable base, mia, disco;
    Riempi(base, {{"A", "1"}, {"B", "1"}});
    Riempi(mia, {{"A", "2"}, {"B", "1"}});
    disco.FieldDefs().Add("Nome", db::ftString, 20, false);
    disco.FieldDefs().Add("Telefono", db::ftString, 20, false);
    disco.FieldDefs().Add("CstPn_Sdi", db::ftString, 10, false);
    disco.CreateTable();
    disco.Open();
    for (const char* nome : {"A", "B"}) {
        disco.Append();
        disco.FieldByName("Nome")->SetAsString(nome);
        disco.FieldByName("Telefono")->SetAsString("1");
        disco.FieldByName("CstPn_Sdi")->SetAsString(std::string("X") + nome);
        disco.Post();
    }
    EXPECT_TRUE(FondiModifiche(base, mia, disco, {"Nome"}).empty());
    std::vector<std::string> righe;
    for (disco.First(); !disco.Eof(); disco.Next())
        righe.push_back(disco.FieldByName("Nome")->AsString() + "=" + disco.FieldByName("Telefono")->AsString() + "," +
                        disco.FieldByName("CstPn_Sdi")->AsString());
    std::sort(righe.begin(), righe.end());
    EXPECT_EQ(righe, (std::vector<std::string>{"A=2,XA", "B=1,XB"}));

    // Deleting here a row whose new field the other filled is a contested change.
    memtable::TnuvMemTable senzaB;
    Riempi(senzaB, {{"A", "2"}});
    const std::vector<RigaContesa> contese = FondiModifiche(mia, senzaB, disco, {"Nome"});
    ASSERT_EQ(contese.size(), 1u);
    EXPECT_EQ(contese.front().riga, "B");

    // The other removed the field this program changed.
    memtable::TnuvMemTable soloNomi;
    soloNomi.FieldDefs().Add("Nome", db::ftString, 20, false);
    soloNomi.CreateTable();
    soloNomi.Open();
    for (const char* nome : {"A", "B"}) {
        soloNomi.Append();
        soloNomi.FieldByName("Nome")->SetAsString(nome);
        soloNomi.Post();
    }
    EXPECT_THROW(FondiModifiche(base, mia, soloNomi, {"Nome"}, "Clienti"), EStrutturaCambiata);
    EXPECT_EQ(soloNomi.RecordCount(), 2);
}
