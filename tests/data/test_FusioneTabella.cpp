// The rules by which a table's changes go into a file another program wrote
// since it was read, on small tables of name and telephone (the name the key):
// the same change made by both, a row deleted by both, equal rows repeated, a
// renamed row against the other's change of another field, a row of one key
// added by both, a row the other deleted beside one it added; a field only the
// file has, and one it no longer has; the message naming only the fields in
// conflict, as the user reads them.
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
    // The other's rename is a row deleted and a row added: deleted by both, the added row stays.
    {"rinominata dall'altro, eliminata qui", {{"A", "1"}, {"B", "1"}}, {{"B", "1"}}, {{"A3", "1"}, {"B", "1"}},
     {"A3=1", "B=1"}, ""},
    // The other deleted a row and added another whose telephone is the same:
    // the change made here to the deleted row is not carried into the added one.
    {"eliminata dall'altro che ne ha aggiunta un'altra", {{"Zeta", ""}, {"B", "1"}}, {{"Zeta", "111"}, {"B", "1"}},
     {{"Walter", ""}, {"B", "1"}}, {}, "Zeta"},
    {"rinominata dall'altro, modificata qui", {{"A", "1"}, {"B", "1"}}, {{"A", "2"}, {"B", "1"}},
     {{"A3", "1"}, {"B", "1"}}, {}, "A"},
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

// A row changed here that the other's version no longer holds: the refusal
// says the other deleted it when it added no row, names the new name when a
// row it added holds every other value as read, and else names the rows it
// added.
TEST(FusioneTabella, LaRigaScomparsaDiceCheCosaNeHaFattoLAltro)
{
    struct Sorte {
        const char* nome;
        Righe disco;
        std::string testo;
    };
    const Sorte casi[] = {
        {"eliminata", {{"B", "1"}}, "l'altro programma l'ha eliminata"},
        {"rinominata", {{"A3", "1"}, {"B", "1"}}, "l'altro programma le ha cambiato nome in \"A3\""},
        {"rinominata con altri dati, o eliminata", {{"A3", "4"}, {"B", "1"}},
         "l'altro programma l'ha eliminata o le ha cambiato nome (righe che ha aggiunto: \"A3\")"},
    };
    for (const Sorte& c : casi) {
        SCOPED_TRACE(c.nome);
        memtable::TnuvMemTable base, mia, disco;
        Riempi(base, {{"A", "1"}, {"B", "1"}});
        Riempi(mia, {{"A", "2"}, {"B", "1"}});
        Riempi(disco, c.disco);
        const std::vector<RigaContesa> contese = FondiModifiche(base, mia, disco, {"Nome"});
        ASSERT_EQ(contese.size(), 1u);
        EXPECT_EQ(SorteRiga(contese.front()), c.testo);
        const std::string messaggio = ETabellaCambiata("Clienti", contese).what();
        EXPECT_NE(messaggio.find("La riga \"A\" non è più nel file: " + c.testo + "; la modifica fatta qui"),
                  std::string::npos)
            << messaggio;
        EXPECT_NE(std::string(ERigaNonScelta("A", true, c.testo).what()).find(c.testo + ", e nessun'altra riga"),
                  std::string::npos);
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

// The message names the fields in conflict as the user reads them, and no
// other: a field only the other changed is not listed, nor one nobody
// changed; a row deleted here names the field the other changed, even one
// this program does not know.
TEST(FusioneTabella, IlMessaggioNominaSoloICampiInConflittoComeLiLeggeLUtente)
{
    const auto tabella = [](memtable::TnuvMemTable& t, const std::vector<std::string>& campi,
                            const std::vector<std::vector<std::string>>& righe) {
        for (const std::string& c : campi) t.FieldDefs().Add(c, db::ftString, 20, false);
        t.CreateTable();
        t.Open();
        for (const auto& riga : righe) {
            t.Append();
            for (std::size_t i = 0; i < campi.size(); ++i) t.FieldByName(campi[i])->SetAsString(riga[i]);
            t.Post();
        }
    };
    const std::vector<std::string> campi = {"Denominazione", "Citta", "NumeroFax", "PartitaIVA", "CodiceSIA"};
    memtable::TnuvMemTable base, mia, disco;
    tabella(base, campi, {{"Neri", "Roma", "06 1", "123", "S1"}});
    tabella(mia, campi, {{"Neri", "Roma", "06 2", "123", "S2"}});
    tabella(disco, campi, {{"Neri", "Milano", "06 3", "123", "S3"}});
    const std::vector<RigaContesa> contese = FondiModifiche(base, mia, disco, {"Denominazione"});
    ASSERT_EQ(contese.size(), 1u);
    const std::string messaggio = ETabellaCambiata("Clienti", contese).what();
    EXPECT_NE(messaggio.find("\n    Numero fax: \"06 3\" nell'altro programma, \"06 2\" qui"), std::string::npos)
        << messaggio;
    EXPECT_NE(messaggio.find("\n    Codice SIA: \"S3\" nell'altro programma, \"S2\" qui"), std::string::npos)
        << messaggio;
    for (const char* fuori : {"Citt", "NumeroFax", "Partita", "Denominazione:"})
        EXPECT_EQ(messaggio.find(fuori), std::string::npos) << fuori << " in: " << messaggio;

    // Deleted here; the other changed a field of its own and a user field.
    const std::vector<std::string> suoi = {"Denominazione", "Citta", "TestoRiga", "CstPn_Sdi"};
    memtable::TnuvMemTable letta, senza, sua;
    tabella(letta, {"Denominazione", "Citta"}, {{"Neri", "Roma"}});
    tabella(senza, {"Denominazione", "Citta"}, {});
    tabella(sua, suoi, {{"Neri", "Roma", "nuovo", "LIB7"}});
    const std::vector<RigaContesa> eliminata = FondiModifiche(letta, senza, sua, {"Denominazione"});
    ASSERT_EQ(eliminata.size(), 1u);
    const std::string testo = ETabellaCambiata("Clienti", eliminata).what();
    EXPECT_NE(testo.find("eliminata qui, è stata modificata dall'altro programma"), std::string::npos) << testo;
    EXPECT_NE(testo.find("\n    Testo riga: \"nuovo\" nell'altro programma, prima \"\""), std::string::npos) << testo;
    EXPECT_NE(testo.find("\n    Sdi: \"LIB7\" nell'altro programma"), std::string::npos) << testo;
    EXPECT_EQ(testo.find("Citt"), std::string::npos) << testo;
}
