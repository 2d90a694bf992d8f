// Dataset helpers over small memory tables: copies by name (values travel as
// text) and by position, whole-table copies, searches and reads by name.
#include "data/SupportDB.h"

#include "Support/GestioneEccezioni.h"

#include "memtable/TnuvMemTable.h"
#include "platform/db/BooleanField.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace data;
using memtable::TnuvMemTable;

namespace {

struct Campo {
    const char* nome;
    db::TFieldType tipo;
    int dimensione = 0;
};

std::unique_ptr<TnuvMemTable> Tabella(std::initializer_list<Campo> campi)
{
    auto t = std::make_unique<TnuvMemTable>();
    for (const Campo& c : campi)
        t->FieldDefs().Add(c.nome, c.tipo, c.dimensione);
    t->Open();
    return t;
}

// A row given as texts, one per field in order ("" leaves the field null).
void Riga(TnuvMemTable& t, std::initializer_list<const char*> valori)
{
    t.Append();
    int i = 0;
    for (const char* v : valori) {
        if (*v)
            t.Fields()[i]->SetAsString(v);
        ++i;
    }
    t.Post();
}

std::string Colonna(TnuvMemTable& t, const char* campo)
{
    std::string s;
    for (t.First(); !t.Eof(); t.Next())
        s += (t.FieldByName(campo)->IsNull() ? std::string("<null>") : t.FieldByName(campo)->AsString()) + ";";
    return s;
}

std::unique_ptr<TnuvMemTable> Clienti()
{
    auto t = Tabella({{"Nome", db::ftString, 30}, {"Codice", db::ftString, 8}, {"Fido", db::ftFloat},
                      {"Nascita", db::ftDate}});
    Riga(*t, {"Rossi Srl", "12", "2,5", "03/02/2011"});
    Riga(*t, {"Bianchi", "A7", "", ""});
    Riga(*t, {"Verdi", "30", "100", "01/01/2000"});
    return t;
}

} // namespace

TEST(SupportDB, CopiaPerNomePassaPerIlTesto)
{
    auto sorgente = Clienti();
    // Target: some shared names under other types, one field of its own, none for "Nascita".
    auto destinazione = Tabella({{"Fido", db::ftString, 10}, {"Codice", db::ftInteger}, {"Proprio", db::ftString, 5},
                                 {"Nome", db::ftString, 5}});
    sorgente->First();
    EXPECT_TRUE(AccodaRecordPerNome(*sorgente, *destinazione));
    EXPECT_EQ(destinazione->FieldByName("Fido")->AsString(), "2,5"); // the user's number format
    EXPECT_EQ(destinazione->FieldByName("Codice")->AsInteger(), 12);
    EXPECT_TRUE(destinazione->FieldByName("Proprio")->IsNull());
    EXPECT_EQ(destinazione->FieldByName("Nome")->AsString(), "Rossi"); // cut to the field's size

    // "A7" cannot be a number: the new row is dropped and the error names field and value.
    sorgente->Next();
    try {
        AccodaRecordPerNome(*sorgente, *destinazione);
        ADD_FAILURE() << "nessun errore";
    } catch (const rtl::EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("\"A7\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"Codice\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(destinazione->State(), db::dsBrowse);
    EXPECT_EQ(destinazione->RecordCount(), 1);

    // The silent form gives false and leaves the row being inserted; the error
    // reaches the error entry at level 1 without a text.
    std::vector<support::DatiEccezione> segnalati;
    support::ImpostaMostraEccezione([&](const support::DatiEccezione& d, support::IExceptSender*) { segnalati.push_back(d); });
    EXPECT_FALSE(AppendRecordByFieldName(*sorgente, *destinazione));
    support::ImpostaMostraEccezione(nullptr);
    ASSERT_EQ(segnalati.size(), 1u);
    EXPECT_EQ(segnalati[0].funzione, "CopyRecordByFieldName");
    EXPECT_EQ(segnalati[0].livello, 1);
    EXPECT_EQ(segnalati[0].testo, "");
    EXPECT_EQ(segnalati[0].tipoLanciato, "EConvertError");
    EXPECT_EQ(destinazione->State(), db::dsInsert);
    destinazione->Cancel();
    // Over the current row: a null source makes the number target null.
    auto numeri = Tabella({{"Fido", db::ftFloat}});
    Riga(*numeri, {"7"});
    EXPECT_TRUE(CopyRecordByFieldName(*sorgente, *numeri, false));
    EXPECT_EQ(Colonna(*numeri, "Fido"), "<null>;");
}

// Paired once, a copy serves row after row as the copy by name does; once the
// source has made its fields again the pairing is no longer valid.
TEST(SupportDB, CopiaAccoppiataUnaVolta)
{
    auto sorgente = Clienti();
    auto destinazione = Tabella({{"Nascita", db::ftDate}, {"Codice", db::ftInteger}, {"Nome", db::ftString, 5}});
    const CopiaPerNome copia(*sorgente, *destinazione);
    EXPECT_TRUE(copia.Valida());
    for (sorgente->First(); !sorgente->Eof(); sorgente->Next()) {
        if (sorgente->FieldByName("Codice")->AsString() != "A7") {
            EXPECT_TRUE(AppendRecordByFieldName(copia, *destinazione));
        }
    }
    EXPECT_EQ(Colonna(*destinazione, "Nome"), "Rossi;Verdi;");
    EXPECT_EQ(Colonna(*destinazione, "Codice"), "12;30;");
    EXPECT_EQ(Colonna(*destinazione, "Nascita"), "03/02/2011;01/01/2000;");

    std::vector<support::DatiEccezione> segnalati;
    support::ImpostaMostraEccezione([&](const support::DatiEccezione& d, support::IExceptSender*) { segnalati.push_back(d); });
    sorgente->Locate("Codice", db::Variant("A7"), {});
    EXPECT_FALSE(AppendRecordByFieldName(copia, *destinazione));
    support::ImpostaMostraEccezione(nullptr);
    ASSERT_EQ(segnalati.size(), 1u);
    EXPECT_EQ(segnalati[0].tipoLanciato, "EConvertError");
    EXPECT_EQ(destinazione->State(), db::dsInsert);
    destinazione->Cancel();

    sorgente->Close();
    sorgente->Open();
    EXPECT_FALSE(copia.Valida());
    EXPECT_TRUE(CopiaPerNome(*sorgente, *destinazione).Valida());
}

// A number copied into a field of its own type comes out as the trip through
// its text gives it, bit for bit: amounts, amounts a spacing or two off,
// values the text rounds, zeros of both signs, extremes, and an integer out
// of the target's range.
TEST(SupportDB, UnNumeroCopiatoEQuelloCheDaIlSuoTesto)
{
    const std::vector<double> valori{2.5,         1234.56,   -0.01,     0.1 + 0.2,     1.0 / 3,      -0.0,
                                     0.005,       1e-7,      -1e-7,     9999999999999.99, 1e13 - 0.01, 1e13,
                                     123456.7891, 1e15 + 2,  -4.35e-320, 1.7e308,       0.285,        -80.15,
                                     // one and two spacings of doubles from an amount, about a power of ten
                                     std::nextafter(99.99, 100.0), std::nextafter(99.99, 0.0),
                                     std::nextafter(std::nextafter(99.99, 100.0), 100.0), std::nextafter(100.0, 0.0),
                                     std::nextafter(100.0, 200.0), std::nextafter(-0.01, -1.0),
                                     std::nextafter(9999999999999.99, 0.0), std::nextafter(0.01, 0.0), 4.9e-324};
    auto sorgente = Tabella({{"Importo", db::ftFloat}, {"Numero", db::ftSmallint}});
    auto destinazione = Tabella({{"Importo", db::ftFloat}, {"Numero", db::ftSmallint}});
    auto comeTesto = Tabella({{"Importo", db::ftFloat}});
    for (const double v : valori) {
        SCOPED_TRACE(v);
        sorgente->Append();
        sorgente->FieldByName("Importo")->SetAsFloat(v);
        sorgente->FieldByName("Numero")->SetAsInteger(-7);
        sorgente->Post();
        ASSERT_TRUE(AccodaRecordPerNome(*sorgente, *destinazione));
        comeTesto->Append();
        comeTesto->FieldByName("Importo")->SetAsString(sorgente->FieldByName("Importo")->AsString());
        comeTesto->Post();
        const double copiato = destinazione->FieldByName("Importo")->AsFloat();
        const double atteso = comeTesto->FieldByName("Importo")->AsFloat();
        EXPECT_EQ(std::memcmp(&copiato, &atteso, sizeof copiato), 0) << copiato << " / " << atteso;
        EXPECT_EQ(destinazione->FieldByName("Numero")->AsInteger(), -7);
    }
    // Nulls stay null.
    sorgente->Append();
    sorgente->Post();
    ASSERT_TRUE(AccodaRecordPerNome(*sorgente, *destinazione));
    EXPECT_TRUE(destinazione->FieldByName("Importo")->IsNull());
    EXPECT_TRUE(destinazione->FieldByName("Numero")->IsNull());

    // A number the target's range refuses is reported with its text.
    auto limitato = Tabella({{"Importo", db::ftFloat}, {"Numero", db::ftSmallint}});
    static_cast<db::TFloatField*>(limitato->FieldByName("Importo").Get())->SetMaxValue(100);
    sorgente->First();
    sorgente->Edit();
    sorgente->FieldByName("Importo")->SetAsFloat(1234.56);
    sorgente->Post();
    try {
        AccodaRecordPerNome(*sorgente, *limitato);
        ADD_FAILURE() << "a field up to 100 took 1234,56";
    } catch (const rtl::EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("\"1234,56\""), std::string::npos) << e.what();
    }
    EXPECT_TRUE(limitato->IsEmpty());
}

// The stored form of a field, its null state first.
std::string Memorizzato(const db::TField& f)
{
    std::string byte(static_cast<std::size_t>(f.DataSize()), '\0');
    return f.GetData(byte.data()) ? "valore:" + byte : "<null>";
}

// Texts, dates and true/false copied into fields of their own class store
// what the trip through their text stores, byte for byte: texts cut to a
// shorter field, every Windows-1252 byte, an empty text and a null one (the
// target holds an empty text), the first and last day of the years a date
// writes in four digits, null dates, and true as any nonzero value.
TEST(SupportDB, UnTestoUnaDataEUnSiCopiatiSonoQuelliCheDaIlLoroTesto)
{
    std::string ogniByte;
    for (int b = 1; b < 256; ++b)
        ogniByte += static_cast<char>(b);
    const auto giorno = [](int anno, int mese, int g) { return rtl::EncodeDate(anno, mese, g); };
    struct Caso {
        const char* nome;
        std::string testo; // Windows-1252 bytes; "<null>" leaves the fields null
        double data;       // 0: null
        int si;            // stored value; 99: null
    };
    const Caso casi[] = {
        {"testo piu' lungo del campo corto", "Rossi Srl", giorno(2011, 2, 3), -1},
        {"lettere accentate al taglio", "Citt\xe0 \xe8 gi\xf9", giorno(1899, 12, 30), 0},
        {"ogni byte", ogniByte, giorno(1, 1, 1), 1},
        {"lungo quanto il campo corto", "Verdi", giorno(9999, 12, 31), 99},
        {"testo vuoto", "", giorno(5, 3, 4), 7},
        {"tutto nullo", "<null>", 0, 99},
        {"anni a due cifre", "\x80uro", giorno(99, 12, 31), -1},
        {"anni a tre cifre", "x", giorno(100, 1, 1), 0},
        {"bisestile", "y", giorno(2024, 2, 29), 0},
    };
    const auto tabella = [](int lunghezza) {
        return Tabella({{"Nome", db::ftString, lunghezza}, {"Corto", db::ftString, 5}, {"Giorno", db::ftDate},
                        {"Si", db::ftBoolean}});
    };
    auto sorgente = tabella(255);
    auto copiata = tabella(255);
    auto comeTesto = tabella(255);
    const CopiaPerNome copia(*sorgente, *copiata);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        sorgente->Append();
        if (c.testo != "<null>") {
            for (const char* campo : {"Nome", "Corto"}) {
                std::string byte(256, '\0');
                std::memcpy(byte.data(), c.testo.data(), c.testo.size());
                sorgente->FieldByName(campo)->SetData(byte.data());
            }
        }
        if (c.data != 0)
            sorgente->FieldByName("Giorno")->SetAsDateTime(c.data);
        if (c.si != 99) {
            const std::int16_t si = static_cast<std::int16_t>(c.si);
            sorgente->FieldByName("Si")->SetData(&si);
        }
        sorgente->Post();
        ASSERT_TRUE(AppendRecordByFieldName(copia, *copiata));
        comeTesto->Append();
        for (int i = 0; i < comeTesto->Fields().Count(); ++i)
            comeTesto->Fields()[i]->SetAsString(sorgente->Fields()[i]->AsString());
        comeTesto->Post();
        for (int i = 0; i < comeTesto->Fields().Count(); ++i)
            EXPECT_EQ(Memorizzato(*copiata->Fields()[i]), Memorizzato(*comeTesto->Fields()[i]))
                << comeTesto->Fields()[i]->FieldName();
    }
    copiata->First();
    EXPECT_EQ(copiata->FieldByName("Corto")->AsString(), "Rossi");
    copiata->Last();
    EXPECT_FALSE(copiata->FieldByName("Nome")->IsNull()) << "a null text arrives as an empty one";

    // True and false shown as other texts travel as those texts: "True" is
    // neither "Si" nor "No", and the row is refused naming it.
    auto siNo = Tabella({{"Si", db::ftBoolean}});
    static_cast<db::TBooleanField*>(siNo->FieldByName("Si").Get())->SetDisplayValues("Si;No");
    sorgente->First();
    EXPECT_THROW(AccodaRecordPerNome(*sorgente, *siNo), rtl::EConvertError);
    EXPECT_TRUE(siNo->IsEmpty());
}

TEST(SupportDB, CopiaTuttiRecordEPerTabella)
{
    auto sorgente = Clienti();
    auto destinazione = Tabella({{"Nome", db::ftString, 30}, {"Nascita", db::ftDate}});
    Riga(*destinazione, {"Gia' presente", ""});
    sorgente->First();
    sorgente->Next();
    EXPECT_EQ(CopiaTuttiRecord(*sorgente, *destinazione, true), 3);
    EXPECT_EQ(Colonna(*destinazione, "Nome"), "Gia' presente;Rossi Srl;Bianchi;Verdi;"); // a memory table keeps its rows
    EXPECT_EQ(Colonna(*destinazione, "Nascita"), "<null>;03/02/2011;<null>;01/01/2000;");
    EXPECT_EQ(sorgente->FieldByName("Nome")->AsString(), "Bianchi"); // position kept

    auto vuota = Tabella({{"Nome", db::ftString, 30}});
    EXPECT_EQ(CopiaTuttiRecord(*vuota, *destinazione, false), 0);
    EXPECT_EQ(destinazione->RecordCount(), 4);

    EXPECT_TRUE(CopiaTabellaPerNome(*sorgente, *destinazione));
    EXPECT_EQ(Colonna(*destinazione, "Nome"), "Rossi Srl;Bianchi;Verdi;");
    EXPECT_EQ(sorgente->FieldByName("Nome")->AsString(), "Bianchi");
    // An empty source leaves the table empty: no blank row is made up.
    EXPECT_TRUE(CopiaTabellaPerNome(*vuota, *destinazione));
    EXPECT_EQ(destinazione->RecordCount(), 0);
}

TEST(SupportDB, AccodaPerPosizione)
{
    auto sorgente = Clienti();
    sorgente->First();
    sorgente->Next(); // Bianchi: null amount and date
    auto uguale = Tabella({{"Nome", db::ftString, 30}, {"Codice", db::ftString, 8}, {"Fido", db::ftFloat},
                           {"Nascita", db::ftDate}});
    EXPECT_TRUE(AccodaRecordPerPosizione(*sorgente, *uguale));
    EXPECT_EQ(Colonna(*uguale, "Fido"), "<null>;");
    EXPECT_EQ(Colonna(*uguale, "Codice"), "A7;");

    struct Caso {
        const char* nome;
        std::unique_ptr<TnuvMemTable> tabella;
    };
    Caso casi[] = {
        {"stessi nomi in altro ordine",
         Tabella({{"Nome", db::ftString, 30}, {"Codice", db::ftString, 8}, {"Nascita", db::ftDate},
                  {"Fido", db::ftFloat}})},
        {"un campo in meno", Tabella({{"Nome", db::ftString, 30}, {"Codice", db::ftString, 8}, {"Fido", db::ftFloat}})},
    };
    for (Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(AccodaRecordPerPosizione(*sorgente, *c.tabella));
        EXPECT_EQ(c.tabella->RecordCount(), 0);
        EXPECT_EQ(c.tabella->State(), db::dsBrowse);
    }
}

TEST(SupportDB, LocalizzaELeggi)
{
    auto t = Clienti();
    EXPECT_FALSE(LocalizzaRecord(*t, "Nome", "bianchi"));
    EXPECT_TRUE(LocalizzaRecordParziale(*t, "Nome", "bianc"));
    EXPECT_EQ(t->FieldByName("Nome")->AsString(), "Bianchi");
    EXPECT_TRUE(LocalizzaRecord(*t, "Nome", "Verdi"));
    EXPECT_TRUE(LocalizzaRecordMultiplo(*t, "Nome;Codice", {"Rossi Srl", "12"}));
    EXPECT_EQ(t->FieldByName("Nome")->AsString(), "Rossi Srl");
    EXPECT_FALSE(LocalizzaRecordMultiplo(*t, "Nome;Codice", {"Rossi Srl", "13"}));

    LocalizzaRecord(*t, "Nome", "Rossi Srl");
    EXPECT_TRUE(EsisteCampo(*t, "fido"));
    EXPECT_FALSE(EsisteCampo(*t, "Manca"));
    EXPECT_EQ(ValoreCampo(*t, "FIDO"), "2,5");
    EXPECT_EQ(ValoreCampo(*t, "Manca"), "");
    EXPECT_EQ(ValoreCampoIntero(*t, "Codice"), 12);
    EXPECT_EQ(ValoreCampoIntero(*t, "Manca"), -1);
    LocalizzaRecord(*t, "Nome", "Bianchi");
    EXPECT_EQ(ValoreCampoIntero(*t, "Codice"), -1); // "A7"
    EXPECT_EQ(ValoreCampoIntero(*t, "Fido"), 0);     // null reads 0

    auto nomi = NomiCampi(*t);
    ASSERT_EQ(nomi->Count(), 4);
    EXPECT_EQ(nomi->Strings(0), "Nome");
    EXPECT_EQ(nomi->Strings(3), "Nascita");
    const db::Variant riga = RecordComeVariant(*t);
    ASSERT_EQ(riga.ArrayHighBound(), 3);
    EXPECT_EQ(riga.ArrayItem(0).AsString(), "Bianchi");
    EXPECT_TRUE(riga.ArrayItem(2).IsNull());
}
