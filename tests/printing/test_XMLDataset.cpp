// The ".dst" data-set files: the lines written for every kind of value, the
// round trip into a fresh data set, the reader's refusals (version, counts,
// parameters, sizes) and the files checked by xmllint.
#include "printing/XMLDataset.h"

#include "memtable/TnuvMemTable.h"
#include "platform/db/BooleanField.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/db/VectorDataSet.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

using printing::TXMLDataset;
using testsupport::TempDir;
using testsupport::VectorDataSet;

namespace {

rtl::TDateTime OraFissa()
{
    return rtl::ComposeDateTime(rtl::EncodeDate(2024, 3, 7), rtl::EncodeTime(9, 5, 4, 123));
}

const std::string kInizio =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<datapacket version=\"2.000\" destination=\"\" day=\"7\" month=\"3\" year=\"2024\" hour=\"9\" min=\"5\" "
    "sec=\"4\" msec=\"123\">\r\n"
    "<metadata fielddefs=\"yes\" indexdefs=\"no\" recorddata=\"yes\" changes=\"yes\">\r\n";

// A data set with one field of each kind the program's tables use.
void DefinisciCampi(VectorDataSet& ds)
{
    ds.FieldDefs().Add("Codice", db::ftString, 10, true);
    ds.FieldDefs().Add("Descrizione", db::ftString, 80);
    ds.FieldDefs().Add("Quantita", db::ftInteger);
    ds.FieldDefs().Add("Sconto", db::ftSmallint);
    ds.FieldDefs().Add("Prezzo", db::ftFloat);
    ds.FieldDefs().Add("Importo", db::ftCurrency);
    ds.FieldDefs().Add("Attivo", db::ftBoolean);
    ds.FieldDefs().Add("Data", db::ftDate);
    ds.FieldDefs().Add("Ora", db::ftTime);
    ds.FieldDefs().Add("Momento", db::ftDateTime);
}

struct Riga {
    const char* codice;
    std::string descrizione;
    int quantita;
    double prezzo;
    bool attivo;
};

void Aggiungi(VectorDataSet& ds, const Riga& r)
{
    ds.Append();
    ds.FieldByName("Codice")->SetAsString(r.codice);
    ds.FieldByName("Descrizione")->SetAsString(r.descrizione);
    ds.FieldByName("Quantita")->SetAsInteger(r.quantita);
    ds.FieldByName("Sconto")->SetAsInteger(-3);
    ds.FieldByName("Prezzo")->SetAsFloat(r.prezzo);
    ds.FieldByName("Importo")->SetAsCurrency(1234.5L);
    ds.FieldByName("Attivo")->SetAsBoolean(r.attivo);
    ds.FieldByName("Data")->SetAsDateTime(rtl::EncodeDate(2023, 12, 31));
    ds.FieldByName("Ora")->SetAsDateTime(rtl::EncodeTime(17, 45, 30, 0));
    ds.FieldByName("Momento")->SetAsDateTime(rtl::EncodeDate(2024, 1, 2) +
                                             (r.attivo ? 0 : rtl::EncodeTime(8, 30, 15, 0)));
    ds.Post();
}

std::string Scritto(TXMLDataset& xml)
{
    rtl::TStringStream s;
    xml.SaveToStream(&s);
    return s.DataString();
}

// A packet around the given field definitions and record data, for the reader.
std::string Pacchetto(const std::string& versione, const std::string& campi, const std::string& righe,
                      const std::string& conteggio = "0")
{
    return "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<datapacket version=\"" + versione +
           "\" destination=\"\" day=\"1\" month=\"2\" year=\"2024\" hour=\"0\" min=\"0\" sec=\"0\" msec=\"0\">\r\n"
           "<metadata fielddefs=\"yes\" indexdefs=\"no\" recorddata=\"yes\" changes=\"yes\">\r\n"
           "<fielddefs count=\"1\">\r\n" +
           campi + "\r\n</fielddefs>\r\n<indexdefs count=\"0\">\r\n</indexdefs>\r\n</metadata>\r\n" +
           "<recorddata count=\"" + conteggio + "\">\r\n" + righe + "</recorddata>\r\n</datapacket>\r\n";
}

const std::string kCampoNome =
    "<fielddef name=\"Nome\" fieldkind=\"data\" datatype=\"string\" fieldsize=\"20\" displaylabel=\"Nome\" "
    "editmask=\"\" displaywidth=\"20\" fieldindex=\"0\" required=\"false\" readonly=\"false\"/>";

} // namespace

// The whole file of a small table, line by line: definitions, a number and a
// boolean as values, texts and dates as base64, a null, an empty text.
TEST(XMLDataset, FileDiUnaTabellaPiccola)
{
    VectorDataSet ds;
    ds.FieldDefs().Add("Nome", db::ftString, 20, true);
    ds.FieldDefs().Add("Pezzi", db::ftInteger);
    ds.FieldDefs().Add("Fatto", db::ftBoolean);
    ds.Open();
    ds.FieldByName("Nome")->SetDisplayLabel("Nome cliente");
    ds.Append();
    ds.FieldByName("Nome")->SetAsString("Rossi");
    ds.FieldByName("Pezzi")->SetAsInteger(-42);
    ds.FieldByName("Fatto")->SetAsBoolean(true);
    ds.Post();
    ds.Append();
    ds.FieldByName("Nome")->SetAsString("");
    ds.Post();
    ds.First();
    ds.FieldByName("Pezzi")->SetReadOnly(true);

    TXMLDataset xml;
    xml.SetOrologio(OraFissa);
    xml.SetDataSet(&ds);
    const std::string atteso =
        kInizio +
        "<fielddefs count=\"3\">\r\n"
        "<fielddef name=\"Nome\" fieldkind=\"data\" datatype=\"string\" fieldsize=\"20\" displaylabel=\"Nome "
        "cliente\" editmask=\"\" displaywidth=\"20\" fieldindex=\"0\" required=\"true\" readonly=\"false\"/>\r\n"
        "<fielddef name=\"Pezzi\" fieldkind=\"data\" datatype=\"integer\" fieldsize=\"0\" displaylabel=\"Pezzi\" "
        "editmask=\"\" displaywidth=\"" + std::to_string(ds.FieldByName("Pezzi")->DisplayWidth()) +
        "\" fieldindex=\"1\" required=\"false\" readonly=\"true\"/>\r\n"
        "<fielddef name=\"Fatto\" fieldkind=\"data\" datatype=\"boolean\" fieldsize=\"0\" displaylabel=\"Fatto\" "
        "editmask=\"\" displaywidth=\"" + std::to_string(ds.FieldByName("Fatto")->DisplayWidth()) +
        "\" fieldindex=\"2\" required=\"false\" readonly=\"false\"/>\r\n"
        "</fielddefs>\r\n<indexdefs count=\"0\">\r\n</indexdefs>\r\n</metadata>\r\n"
        "<recorddata count=\"2\">\r\n"
        "<row>\r\n<field name=\"Nome\" size=\"5\">\r\n<![CDATA[\r\nUm9zc2k=\r\n]]>\r\n</field>\r\n"
        "<field name=\"Pezzi\" value=\"-42\"/>\r\n<field name=\"Fatto\" value=\"True\"/>\r\n</row>\r\n"
        "<row>\r\n<field name=\"Nome\" size=\"0\">\r\n</field>\r\n"
        "<field name=\"Pezzi\" size=\"-1\"/>\r\n<field name=\"Fatto\" size=\"-1\"/>\r\n</row>\r\n"
        "</recorddata>\r\n</datapacket>\r\n";
    EXPECT_EQ(Scritto(xml), atteso);

    // Read back: the read-only flag does not keep the file's values out.
    VectorDataSet letto;
    TXMLDataset lettore;
    lettore.SetDataSet(&letto);
    EXPECT_TRUE(lettore.SetText(atteso));
    ASSERT_EQ(letto.RecordCount(), 2);
    EXPECT_TRUE(letto.FieldByName("Pezzi")->ReadOnly());
    EXPECT_EQ(letto.FieldByName("Nome")->DisplayLabel(), "Nome cliente");
    EXPECT_EQ(letto.FieldByName("Pezzi")->AsInteger(), -42);
    EXPECT_TRUE(letto.FieldByName("Fatto")->AsBoolean());
    letto.Next();
    EXPECT_FALSE(letto.FieldByName("Nome")->IsNull());
    EXPECT_TRUE(letto.FieldByName("Pezzi")->IsNull());
}

// A file written by the Windows program holds Windows-1252 bytes: its texts and
// names arrive as the same characters.
TEST(XMLDataset, FileInWindows1252)
{
    const std::string campo =
        "<fielddef name=\"Quantit\xE0\" fieldkind=\"data\" datatype=\"string\" fieldsize=\"20\" "
        "displaylabel=\"Quantit\xE0\"/>";
    // "Caffè" in Windows-1252 is 43 61 66 66 E8.
    const std::string riga = "<row>\r\n<field name=\"Quantit\xE0\" size=\"5\">\r\n<![CDATA[\r\nQ2FmZug=\r\n]]>\r\n"
                             "</field>\r\n</row>\r\n";
    VectorDataSet ds;
    TXMLDataset xml;
    xml.SetDataSet(&ds);
    EXPECT_TRUE(xml.SetText(Pacchetto("2.000", campo, riga, "1")));
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("Quantità")->AsString(), "Caffè");
}

// Every kind of value comes back the same from a file; the data set the writer
// read is left open on the row it stood on.
TEST(XMLDataset, AndataERitorno)
{
    TempDir dir;
    VectorDataSet ds;
    DefinisciCampi(ds);
    ds.Open();
    const std::string lunga(58, 'z');
    Aggiungi(ds, {"A1", "Caffè \"arabica\" <250g> & più", 3, 2.5, true});
    Aggiungi(ds, {"B2", "riga uno\r\nriga due", 70000, -1e-20, false});
    Aggiungi(ds, {"C3", lunga, 0, 1.7976931348623157e308, true});
    Aggiungi(ds, {"D4", std::string(57, 'q'), -5, 0.1, false});
    ds.Append();
    ds.FieldByName("Codice")->SetAsString("E5"); // everything else null
    ds.Post();
    ds.First();
    ds.Next();

    TXMLDataset xml;
    xml.SetOrologio(OraFissa);
    xml.SetDataSet(&ds);
    xml.SaveToFile(dir.file("Articoli.dst"));
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.FieldByName("Codice")->AsString(), "B2");
    EXPECT_FALSE(ds.ControlsDisabled());

    const std::string file = TempDir::read(dir.file("Articoli.dst"));
    // 57 bytes make one line of 76 characters, 58 bytes a second line of 4.
    std::string q, z;
    for (int k = 0; k < 19; ++k) q += "cXFx", z += "enp6";
    EXPECT_NE(file.find("size=\"57\">\r\n<![CDATA[\r\n" + q + "\r\n]]>"), std::string::npos);
    EXPECT_NE(file.find("size=\"58\">\r\n<![CDATA[\r\n" + z + "\r\neg==\r\n]]>"), std::string::npos);
    EXPECT_NE(file.find("<field name=\"Prezzo\" value=\"-1E-20\"/>"), std::string::npos);
    // Dates as yyyy-mm-dd, times in the long time format, no time at midnight.
    EXPECT_NE(file.find("<field name=\"Data\" size=\"10\">\r\n<![CDATA[\r\nMjAyMy0xMi0zMQ==\r\n]]>"),
              std::string::npos);
    EXPECT_NE(file.find("<field name=\"Ora\" size=\"8\">\r\n<![CDATA[\r\nMTc6NDU6MzA=\r\n]]>"),
              std::string::npos);
    EXPECT_NE(file.find("<field name=\"Momento\" size=\"10\">\r\n<![CDATA[\r\nMjAyNC0wMS0wMg==\r\n]]>"),
              std::string::npos);
    // A number that 15 digits would push past the largest double keeps all 17.
    EXPECT_NE(file.find("<field name=\"Prezzo\" value=\"1.7976931348623157E308\"/>"), std::string::npos);
    EXPECT_NE(file.find("<field name=\"Importo\" value=\"1234.5\"/>"), std::string::npos);
    EXPECT_NE(file.find("<field name=\"Sconto\" value=\"-3\"/>"), std::string::npos);
    EXPECT_NE(file.find("<field name=\"Attivo\" value=\"False\"/>"), std::string::npos);
    const auto xmllint = testsupport::RunCommand("xmllint --noout " + testsupport::ShellQuoted(dir.file("Articoli.dst")));
    EXPECT_EQ(xmllint.exitCode, 0) << xmllint.output;

    VectorDataSet letto;
    TXMLDataset lettore;
    lettore.SetDataSet(&letto);
    EXPECT_TRUE(lettore.LoadFromFile(dir.file("Articoli.dst")));
    EXPECT_EQ(lettore.GetText(), "");
    EXPECT_FLOAT_EQ(lettore.PacketVersion(), 2.0f);
    EXPECT_DOUBLE_EQ(lettore.PacketTime(), OraFissa());
    EXPECT_EQ(lettore.RecordCount(), 5);
    EXPECT_EQ(lettore.FieldDefCount(), 10);
    EXPECT_EQ(lettore.IndexDefCount(), 0);
    EXPECT_TRUE(lettore.HasFieldDefs());
    EXPECT_FALSE(lettore.HasIndexDefs());
    EXPECT_TRUE(lettore.HasRecordData());
    EXPECT_TRUE(lettore.HasChanges());

    ASSERT_EQ(letto.FieldCount(), ds.FieldCount());
    for (int i = 0; i < ds.FieldCount(); ++i) {
        EXPECT_EQ(letto.Fields()[i]->FieldName(), ds.Fields()[i]->FieldName());
        EXPECT_EQ(letto.Fields()[i]->DataType(), ds.Fields()[i]->DataType());
        EXPECT_EQ(letto.Fields()[i]->Size(), ds.Fields()[i]->Size());
        EXPECT_EQ(letto.Fields()[i]->Required(), ds.Fields()[i]->Required());
    }
    ASSERT_EQ(letto.RecordCount(), 5);
    ds.First();
    letto.First();
    for (int r = 0; r < 5; ++r, ds.Next(), letto.Next()) {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const db::TField* atteso = ds.Fields()[i];
            const db::TField* visto = letto.Fields()[i];
            EXPECT_EQ(visto->IsNull(), atteso->IsNull()) << r << " " << atteso->FieldName();
            EXPECT_EQ(visto->AsString(), atteso->AsString()) << r << " " << atteso->FieldName();
        }
    }
    letto.First();
    EXPECT_EQ(letto.FieldByName("Descrizione")->AsString(), "Caffè \"arabica\" <250g> & più");
    EXPECT_DOUBLE_EQ(letto.FieldByName("Prezzo")->AsFloat(), 2.5);
}

// An empty table is a packet with a count of 0 and no row; reading it appends
// nothing and raises no count error. A closed data set is written and closed again.
TEST(XMLDataset, TabellaVuotaEChiusa)
{
    VectorDataSet ds;
    DefinisciCampi(ds);
    TXMLDataset xml;
    xml.SetDataSet(&ds);
    const std::string file = Scritto(xml);
    EXPECT_FALSE(ds.Active());
    EXPECT_NE(file.find("<recorddata count=\"0\">\r\n</recorddata>\r\n</datapacket>\r\n"), std::string::npos);

    VectorDataSet letto;
    TXMLDataset lettore;
    lettore.SetDataSet(&letto);
    EXPECT_TRUE(lettore.SetText(file));
    EXPECT_EQ(letto.FieldCount(), 10);
    EXPECT_TRUE(letto.Active());
    EXPECT_EQ(letto.RecordCount(), 0);
}

// What the reader refuses, and where it stops: the rows already read stay.
TEST(XMLDataset, LetturaInterrotta)
{
    const std::string riga = "<row>\r\n<field name=\"Nome\" size=\"5\">\r\n<![CDATA[\r\nUm9zc2k=\r\n]]>\r\n"
                             "</field>\r\n</row>\r\n";
    struct Caso {
        const char* nome;
        std::string testo;
        bool riuscito;
        int campi, righe;
    };
    const Caso casi[] = {
        {"versione 1.000", Pacchetto("1.000", kCampoNome, riga), true, 1, 1},
        {"versione 2.500", Pacchetto("2.500", kCampoNome, riga), false, 0, 0},
        {"senza data", "<datapacket version=\"2.000\" hour=\"0\">\r\n<metadata>\r\n<fielddefs count=\"1\">\r\n" +
                           kCampoNome + "\r\n</fielddefs>\r\n</metadata>\r\n</datapacket>\r\n",
         false, 0, 0},
        {"conteggio 3 con 2 righe", Pacchetto("2.000", kCampoNome, riga + riga, "3"), false, 1, 2},
        {"conteggio 0 non controllato", Pacchetto("2.000", kCampoNome, riga + riga, "0"), true, 1, 2},
        {"tre parametri", Pacchetto("2.000", kCampoNome, riga + "<row><field name=\"Nome\" size=\"1\" x=\"1\">"
                                                                 "</field></row>\r\n"),
         false, 1, 1},
        {"parametri inattesi", Pacchetto("2.000", kCampoNome, riga + "<row><field nome=\"Nome\" size=\"1\">"
                                                                     "</field></row>\r\n"),
         false, 1, 1},
        {"dimensione sbagliata", Pacchetto("2.000", kCampoNome, riga + "<row><field name=\"Nome\" size=\"4\">"
                                                                       "<![CDATA[Um9zc2k=]]></field></row>\r\n"),
         false, 1, 1},
        {"numero illeggibile", Pacchetto("2.000", kCampoNome, "<row><field name=\"Nome\" size=\"x\"/></row>"),
         false, 1, 0},
        {"campo sconosciuto", Pacchetto("2.000", kCampoNome, "<row><field name=\"Altro\" size=\"-1\"/></row>"),
         false, 1, 0},
        {"senza recorddata", Pacchetto("2.000", kCampoNome, "").substr(0, Pacchetto("2.000", kCampoNome, "").find("<recorddata")) + "</datapacket>", true, 1, 0},
        {"non XML", "solo testo", true, 0, 0},
    };
    for (const auto& c : casi) {
        VectorDataSet ds;
        ds.FieldDefs().Add("Vecchio", db::ftInteger);
        TXMLDataset xml;
        xml.SetDataSet(&ds);
        rtl::TStringStream s(c.testo);
        EXPECT_EQ(xml.LoadFromStream(&s), c.riuscito) << c.nome;
        if (c.campi == 0) {
            EXPECT_EQ(ds.FieldDefs().Count(), 1) << c.nome; // untouched
            EXPECT_EQ(ds.FieldDefs()[0].Name(), "Vecchio") << c.nome;
            continue;
        }
        EXPECT_EQ(ds.FieldCount(), c.campi) << c.nome;
        if (ds.Active()) EXPECT_EQ(ds.RecordCount(), c.righe) << c.nome;
        else EXPECT_EQ(c.righe, 0) << c.nome;
    }
}

// Tags are found in any letter case; attribute names only as written. A label
// holding a double quote is written as an entity and read back whole.
TEST(XMLDataset, MaiuscoleEVirgolette)
{
    std::string testo = Pacchetto("2.000", kCampoNome, "<ROW><FIELD name=\"Nome\" SIZE=\"-1\"/></ROW>");
    VectorDataSet ds;
    TXMLDataset xml;
    xml.SetDataSet(&ds);
    EXPECT_FALSE(xml.SetText(testo));
    EXPECT_EQ(ds.FieldCount(), 1);
    EXPECT_EQ(ds.RecordCount(), 0); // the row was begun, then the item refused and the row dropped
    EXPECT_EQ(ds.State(), db::dsBrowse);

    VectorDataSet origine;
    origine.FieldDefs().Add("Nome", db::ftString, 20);
    origine.Open();
    origine.FieldByName("Nome")->SetDisplayLabel("Il \"nome\" <ditta>");
    origine.FieldByName("Nome")->SetEditMask(">aa;0;_");
    TXMLDataset scrittore;
    scrittore.SetDataSet(&origine);
    const std::string file = Scritto(scrittore);
    EXPECT_NE(file.find("displaylabel=\"Il &quot;nome&quot; &lt;ditta&gt;\" editmask=\"&gt;aa;0;_\""),
              std::string::npos);
    VectorDataSet letto;
    xml.SetDataSet(&letto);
    EXPECT_TRUE(xml.SetText(file));
    EXPECT_EQ(letto.FieldByName("Nome")->DisplayLabel(), "Il \"nome\" <ditta>");
    EXPECT_EQ(letto.FieldByName("Nome")->EditMask(), ">aa;0;_");
}

// Misuse and file errors reach the caller with the component's messages.
TEST(XMLDataset, ErroriAlChiamante)
{
    TempDir dir;
    TXMLDataset xml;
    rtl::TStringStream s;
    EXPECT_THROW(xml.SaveToFile(dir.file("x.dst")), rtl::EDatabaseError);
    EXPECT_THROW(xml.SaveToStream(&s), rtl::EDatabaseError);
    EXPECT_THROW(xml.LoadFromFile(dir.file("x.dst")), rtl::EDatabaseError);
    EXPECT_THROW(xml.LoadFromStream(&s), rtl::EDatabaseError);
    EXPECT_THROW(xml.Execute(), rtl::EDatabaseError);

    VectorDataSet ds;
    DefinisciCampi(ds);
    xml.SetDataSet(&ds);
    EXPECT_THROW(xml.SaveToStream(nullptr), rtl::EDatabaseError);
    try {
        xml.LoadFromFile(dir.file("manca.dst"));
        FAIL();
    } catch (const rtl::EFOpenError& e) {
        EXPECT_STREQ(e.what(), "File does not exist");
    }
    dir.write("vuoto.dst", "");
    EXPECT_THROW(xml.LoadFromFile(dir.file("vuoto.dst")), rtl::EFOpenError);
    EXPECT_THROW(xml.SaveToFile(dir.file("manca/x.dst")), rtl::EStreamError);

    {
        VectorDataSet breve;
        xml.SetDataSet(&breve);
        EXPECT_EQ(xml.DataSet(), &breve);
    }
    EXPECT_EQ(xml.DataSet(), nullptr); // cleared when the data set went away
}

// A byte field with a value cannot be written: the caller hears of it, the file
// already there stays whole, and the data set is left as it was.
TEST(XMLDataset, CampoBinarioRifiutato)
{
    TempDir dir;
    VectorDataSet ds;
    ds.FieldDefs().Add("Nome", db::ftString, 20);
    ds.FieldDefs().Add("Impronta", db::ftBytes, 4);
    ds.Open();
    ds.Append();
    ds.FieldByName("Nome")->SetAsString("vuoto");
    ds.Post();
    ds.Append();
    ds.FieldByName("Nome")->SetAsString("pieno");
    ds.FieldByName("Impronta")->SetAsString("abcd");
    ds.Post();
    ds.First();

    TXMLDataset xml;
    xml.SetDataSet(&ds);
    dir.write("Tabella.dst", "precedente");
    try {
        xml.SaveToFile(dir.file("Tabella.dst"));
        FAIL() << "a byte value was written";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "BinaryFields are not handled!");
    }
    EXPECT_EQ(TempDir::read(dir.file("Tabella.dst")), "precedente");
    EXPECT_EQ(ds.FieldByName("Nome")->AsString(), "vuoto");
    EXPECT_FALSE(ds.ControlsDisabled());

    // Null byte values are written like any null.
    ds.Last();
    ds.Delete();
    xml.SaveToFile(dir.file("Tabella.dst"));
    EXPECT_NE(TempDir::read(dir.file("Tabella.dst")).find("<field name=\"Impronta\" size=\"-1\"/>"),
              std::string::npos);
}

// A calculated field is written with its kind and its value, and read back as a
// calculated field of the same name.
TEST(XMLDataset, CampoCalcolato)
{
    VectorDataSet ds;
    ds.FieldDefs().Add("Prezzo", db::ftFloat);
    ds.FieldDefs()[0].CreateField(ds);
    auto ivato = std::make_unique<db::TFloatField>();
    ivato->SetFieldName("Ivato");
    ivato->SetFieldKind(db::fkCalculated);
    ds.Fields().Add(std::move(ivato));
    ds.OnCalcFields = [](db::TDataSet& d) {
        d.FieldByName("Ivato")->SetAsFloat(d.FieldByName("Prezzo")->AsFloat() * 1.22);
    };
    ds.Open();
    ds.Append();
    ds.FieldByName("Prezzo")->SetAsFloat(100);
    ds.Post();

    TXMLDataset xml;
    xml.SetDataSet(&ds);
    const std::string file = Scritto(xml);
    EXPECT_NE(file.find("<fielddef name=\"Ivato\" fieldkind=\"calculated\" datatype=\"float\""), std::string::npos);
    EXPECT_NE(file.find("<field name=\"Ivato\" value=\"122\"/>"), std::string::npos);

    VectorDataSet letto;
    TXMLDataset lettore;
    lettore.SetDataSet(&letto);
    EXPECT_TRUE(lettore.SetText(file));
    ASSERT_EQ(letto.FieldCount(), 2);
    EXPECT_EQ(letto.FieldByName("Ivato")->FieldKind(), db::fkCalculated);
    EXPECT_DOUBLE_EQ(letto.FieldByName("Prezzo")->AsFloat(), 100);
}

// Damaged files (cut anywhere, or one byte changed into markup) end reading
// cleanly: no error escapes, and the data set is never left half way through a row.
TEST(XMLDataset, FileDanneggiati)
{
    VectorDataSet ds;
    ds.FieldDefs().Add("Nome", db::ftString, 20);
    ds.FieldDefs().Add("Pezzi", db::ftInteger);
    ds.Open();
    for (const char* nome : {"Rossi", "Bianchi"}) {
        ds.Append();
        ds.FieldByName("Nome")->SetAsString(nome);
        ds.FieldByName("Pezzi")->SetAsInteger(7);
        ds.Post();
    }
    TXMLDataset xml;
    xml.SetDataSet(&ds);
    const std::string file = Scritto(xml);

    std::vector<std::string> danneggiati;
    for (std::size_t n = 0; n < file.size(); ++n) danneggiati.push_back(file.substr(0, n));
    for (std::size_t n = 0; n < file.size(); n += 3)
        for (const char c : {'"', '>', '<', ' ', '='}) {
            std::string f = file;
            f[n] = c;
            danneggiati.push_back(f);
        }
    int completi = 0;
    for (const auto& f : danneggiati) {
        VectorDataSet letto;
        TXMLDataset lettore;
        lettore.SetDataSet(&letto);
        bool riuscito = false;
        ASSERT_NO_THROW(riuscito = lettore.SetText(f)) << f;
        EXPECT_TRUE(letto.State() == db::dsBrowse || letto.State() == db::dsInactive) << f;
        if (riuscito && letto.Active() && letto.RecordCount() == 2) ++completi;
    }
    EXPECT_GT(completi, 0); // damage to unread parts (say, the metadata flags) is harmless
}

// A declared size beyond what a field can take is refused before any row is
// made: the reader fails and the data set stays closed.
TEST(XMLDataset, DimensioneEnormeRifiutata)
{
    std::string campo = kCampoNome;
    campo.replace(campo.find("fieldsize=\"20\""), 14, "fieldsize=\"1000000000\"");
    memtable::TnuvMemTable letto;
    TXMLDataset lettore;
    lettore.SetDataSet(&letto);
    bool riuscito = true;
    ASSERT_NO_THROW(riuscito = lettore.SetText(Pacchetto("2.000", campo, "")));
    EXPECT_FALSE(riuscito);
    EXPECT_FALSE(letto.Active());
}

// A memory table as the program hands it over: its texts (held as Windows-1252
// in the rows) are written as UTF-8, memos of any length included, and a
// memory table reads the file back.
TEST(XMLDataset, TabellaInMemoria)
{
    memtable::TnuvMemTable tabella;
    tabella.FieldDefs().Add("Articolo", db::ftString, 30);
    tabella.FieldDefs().Add("Note", db::ftMemo);
    tabella.FieldDefs().Add("Prezzo", db::ftCurrency);
    tabella.Open();
    std::string lunga;
    for (int i = 0; i < 3000; ++i) lunga += "riga " + std::to_string(i) + " perché €\r\n";
    const std::pair<std::string, std::string> righe[] = {
        {"Caffè", "Tostatura \"media\" <scura> & più\r\nsecondo rigo"}, {"Lunga", lunga}, {"Vuota", ""}};
    for (const auto& [articolo, note] : righe) {
        tabella.Append();
        tabella.FieldByName("Articolo")->SetAsString(articolo);
        tabella.FieldByName("Note")->SetAsString(note);
        tabella.FieldByName("Prezzo")->SetAsCurrency(12.34L);
        tabella.Post();
    }

    TempDir dir;
    TXMLDataset xml;
    xml.SetDataSet(&tabella);
    xml.SaveToFile(dir.file("Articoli.dst"));
    const std::string file = TempDir::read(dir.file("Articoli.dst"));
    EXPECT_NE(file.find("<field name=\"Articolo\" size=\"6\">\r\n<![CDATA[\r\nQ2FmZsOo\r\n]]>"), std::string::npos);
    EXPECT_NE(file.find("<field name=\"Note\" size=\"" + std::to_string(lunga.size()) + "\">"), std::string::npos);
    EXPECT_NE(file.find("<fielddef name=\"Note\" fieldkind=\"data\" datatype=\"memo\""), std::string::npos);
    const auto xmllint = testsupport::RunCommand("xmllint --noout " + testsupport::ShellQuoted(dir.file("Articoli.dst")));
    EXPECT_EQ(xmllint.exitCode, 0) << xmllint.output;

    memtable::TnuvMemTable letta;
    TXMLDataset lettore;
    lettore.SetDataSet(&letta);
    ASSERT_TRUE(lettore.LoadFromFile(dir.file("Articoli.dst")));
    ASSERT_EQ(letta.RecordCount(), 3);
    letta.First();
    for (const auto& [articolo, note] : righe) {
        EXPECT_EQ(letta.FieldByName("Articolo")->AsString(), articolo);
        EXPECT_EQ(letta.FieldByName("Note")->AsString(), note) << articolo;
        EXPECT_EQ(letta.FieldByName("Prezzo")->AsString(), "12,34");
        letta.Next();
    }
}
