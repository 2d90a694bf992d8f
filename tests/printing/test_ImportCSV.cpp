// The import and export through an interface file: the ".hdr" lines, the two
// import modes, cancelling and failing without losing rows, the error lines,
// encodings, and a realistic customer list read back identical.
#include "printing/ImportCSV.h"
#include "printing/InterfacciaCSV.h"

#include "data/StruttureTabelle.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using printing::DatiInterfacciaCSV;
using printing::ImportCSV;
using testsupport::TempDir;

namespace {

void TabellaClienti(memtable::TnuvMemTable& t) { data::CreaStruttura(t, *data::StrutturaTabella("TabellaClienti")); }

std::string Colonna(memtable::TnuvMemTable& t, const char* campo)
{
    std::string out;
    for (t.First(); !t.Eof(); t.Next()) out += (out.empty() ? "" : "|") + t.FieldByName(campo)->AsString();
    return out;
}

// An interface of one heading line reading the customers' name and town.
std::string InterfacciaNomeCitta(TempDir& dir)
{
    DatiInterfacciaCSV dati;
    dati.RigheIntestazione = 1;
    dati.Collegamenti = {"Denominazione", "Citta"};
    const std::string hdr = dir.file("Clienti.hdr");
    printing::ScriviInterfacciaCSV(hdr, dati);
    return hdr;
}

std::vector<std::string> Errori(const ImportCSV& i)
{
    std::vector<std::string> out;
    for (int n = 0; n < i.Errori().Count(); ++n) out.push_back(i.Errori()[n]);
    return out;
}

} // namespace

TEST(InterfacciaCSV, LinesWrittenAndRead)
{
    TempDir dir;
    DatiInterfacciaCSV dati;
    dati.Separatore = ';';
    dati.RigheIntestazione = 1;
    dati.Collegamenti = {"Nome", "", "Prezzo"};
    const std::string file = dir.file("Interfacce/sub/Articoli.hdr");
    printing::ScriviInterfacciaCSV(file, dati);
    EXPECT_EQ(TempDir::read(file), "Separator=;\r\nDelimiter=\"\r\nDateFormat=DD/MM/YYYY\r\nHeaderRows=1\r\n"
                                   "TrueString=True\r\nFalseString=False\r\nIgnoreEmptyRows=True\r\n"
                                   "FieldMapping=$Nome;$(ignore);$Prezzo\r\n");
    const auto letta = printing::LeggiFileInterfacciaCSV(file);
    EXPECT_EQ(letta.Separatore, ';');
    EXPECT_EQ(letta.Delimitatore, '"');
    EXPECT_EQ(letta.RigheIntestazione, 1);
    EXPECT_EQ(letta.MappaCampi, "$Nome;$(ignore);$Prezzo");

    // Keys without regard to case, values not trimmed, blanks and bad numbers.
    rtl::TStringList righe;
    righe.SetText("separator=\r\nDELIMITER=\r\nHeaderRows=uno\r\nFieldMapping= $A\r\n");
    const auto i = printing::LeggiInterfacciaCSV(righe);
    EXPECT_EQ(i.Separatore, ',');
    EXPECT_EQ(i.Delimitatore, '\0');
    EXPECT_EQ(i.RigheIntestazione, 0);
    EXPECT_EQ(i.MappaCampi, " $A");
    // An empty separator box writes a blank.
    dati.Separatore = ' ';
    EXPECT_EQ(printing::RigheInterfacciaCSV(dati)[0], "Separator= ");
    EXPECT_EQ(printing::RigheInterfacciaCSV(dati)[7], "FieldMapping=$Nome $(ignore) $Prezzo");
    EXPECT_EQ(printing::InterfacciaPredefinita()->Text(),
              "FieldMapping=\r\nDateFormat=dd/MM/yyyy\r\nSeparator=,\r\nIgnoreEmptyRows=TRUE\r\nHeaderRows=0\r\n"
              "Delimiter=\"\r\nTrueString=True\r\nFalseString=False\r\n");
    EXPECT_EQ(printing::NomeFileInterfaccia("TabellaAliquoteIva"), "AliquoteIva.hdr");
}

TEST(ImportCSV, ModesCancelAndFailureKeepTheRows)
{
    TempDir dir;
    memtable::TnuvMemTable t;
    TabellaClienti(t);
    const std::string hdr = InterfacciaNomeCitta(dir);
    const std::string csv = dir.write("c.csv", "Denominazione,Citta\nRossi,Roma\n\"Bianchi, Srl\",Milano\n");

    ImportCSV imp;
    EXPECT_EQ(imp.Importa(t, hdr, csv, true), 2);
    EXPECT_EQ(imp.Importa(t, hdr, csv, true), 2); // "Aggiungi in coda"
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_EQ(imp.Importa(t, hdr, csv, false), 2); // "Importa da zero"
    EXPECT_EQ(Colonna(t, "Denominazione"), "Rossi|Bianchi, Srl");

    // Cancelled at the first report: the table keeps its rows, in either mode.
    imp.Avanzamento = [](int, bool& interrompi) { interrompi = true; };
    for (bool accoda : {false, true}) {
        EXPECT_EQ(imp.Importa(t, hdr, csv, accoda), 0);
        EXPECT_TRUE(imp.Interrotta());
        EXPECT_EQ(Colonna(t, "Denominazione"), "Rossi|Bianchi, Srl");
    }
    // Rows a filter hides come back too.
    t.OnFilterRecord = [](db::TDataSet& ds, bool& accetta) {
        accetta = ds.FieldByName("Denominazione")->AsString() == "Rossi";
    };
    t.SetFiltered(true);
    EXPECT_EQ(imp.Importa(t, hdr, csv, false), 0);
    t.SetFiltered(false);
    EXPECT_EQ(Colonna(t, "Denominazione"), "Rossi|Bianchi, Srl");
    // A file that cannot be read fails "Importa da zero" with the old rows there.
    imp.Avanzamento = nullptr;
    EXPECT_THROW(imp.Importa(t, hdr, dir.file("manca.csv"), false), rtl::EFOpenError);
    EXPECT_THROW(imp.Importa(t, dir.file("manca.hdr"), csv, false), rtl::EFOpenError);
    EXPECT_EQ(Colonna(t, "Denominazione"), "Rossi|Bianchi, Srl");
}

TEST(ImportCSV, ErrorLinesAndEncodings)
{
    TempDir dir;
    memtable::TnuvMemTable t;
    TabellaClienti(t);
    DatiInterfacciaCSV dati;
    dati.Separatore = ';';
    dati.RigheIntestazione = 1;
    dati.Collegamenti = {"Denominazione", "Sconosciuto"};
    const std::string hdr = dir.file("Clienti.hdr");
    printing::ScriviInterfacciaCSV(hdr, dati);
    ImportCSV imp;
    // A field the table lacks fails every data line, each listed once, counted with the heading.
    EXPECT_EQ(imp.Importa(t, hdr, dir.write("a.csv", "A;B\nx;1\ny;2\n"), true), 0);
    EXPECT_EQ(Errori(imp), (std::vector<std::string>{
                               "Error in record 1: TabellaClienti: Field 'Sconosciuto' not found",
                               "Error in record 2: TabellaClienti: Field 'Sconosciuto' not found"}));

    dati.Collegamenti = {"Denominazione", "Citta"};
    printing::ScriviInterfacciaCSV(hdr, dati);
    // UTF-8 with a byte-order mark, Windows-1252, and an empty file.
    EXPECT_EQ(imp.Importa(t, hdr, dir.write("u.csv", "\xEF\xBB\xBFNome;Citta\nCaff\xC3\xA8 s.r.l.;Forl\xC3\xAC\n"), false), 1);
    EXPECT_TRUE(imp.Errori().Count() == 0);
    EXPECT_EQ(Colonna(t, "Citta"), "Forl\xC3\xAC");
    EXPECT_EQ(imp.Importa(t, hdr, dir.write("w.csv", "Nome;Citta\nPerch\xE9;Cant\xF9 \x80\n"), false), 1);
    EXPECT_EQ(Colonna(t, "Citta"), "Cant\xC3\xB9 \xE2\x82\xAC");
    EXPECT_EQ(imp.Importa(t, hdr, dir.write("e.csv", ""), false), 0);
    EXPECT_EQ(imp.Errori().Count(), 0);
    EXPECT_EQ(t.RecordCount(), 0);
}

TEST(ImportCSV, EachValueCutToItsFieldIsListedWithItsRow)
{
    TempDir dir;
    memtable::TnuvMemTable t;
    TabellaClienti(t);
    const std::string hdr = InterfacciaNomeCitta(dir);
    const std::string lungo(300, 'R');
    std::string accentato; // 128 characters of two bytes each fit whole
    for (int i = 0; i < 128; ++i) accentato += "\xC3\xA8";
    const std::string csv = dir.write("c.csv", "Denominazione,Citta\n" + lungo + ",Roma\nBianchi," +
                                                   std::string(40, 'M') + "\n" + accentato + ",Pisa\n");
    ImportCSV imp;
    EXPECT_EQ(imp.Importa(t, hdr, csv, true), 3);
    EXPECT_EQ(Errori(imp),
              (std::vector<std::string>{
                  "Error in record 1: il valore del campo 'Denominazione' ha 300 caratteri ed è stato troncato ai primi 128",
                  "Error in record 2: il valore del campo 'Citta' ha 40 caratteri ed è stato troncato ai primi 32"}));
    EXPECT_EQ(Colonna(t, "Denominazione"), std::string(128, 'R') + "|Bianchi|" + accentato);
}

// A customer list of a few thousand rows with every kind of awkward value: the
// bad rows are listed, the good ones imported; the export of the table reads
// back identical and python3's csv module reads it.
TEST(ImportCSV, CustomerListRoundTrip)
{
    TempDir dir;
    memtable::TnuvMemTable t;
    TabellaClienti(t);
    const char* campi[] = {"Denominazione", "Indirizzo", "Citta", "CAP", "Provincia", "Telefono", "Destinazione"};
    DatiInterfacciaCSV dati;
    dati.Separatore = ';';
    dati.RigheIntestazione = 1;
    for (const char* c : campi) dati.Collegamenti.push_back(c);
    const std::string hdr = dir.file("Clienti.hdr");
    printing::ScriviInterfacciaCSV(hdr, dati);

    std::mt19937 caso(7);
    std::string testo = "Denominazione;Indirizzo;Citta;CAP;Provincia;Telefono;Destinazione\r\n";
    std::vector<int> righeCattive;
    int riga = 1, buone = 0;
    for (int i = 0; i < 3000; ++i, ++riga) {
        const std::string n = std::to_string(i);
        switch (caso() % 10) {
        case 0:
            testo += "\"Rossi; \"\"Il Forno\"\" " + n + "\";Via Roma 1;Roma;00100;RM;06 123;\"Piano 2\r\nScala B\"\r\n";
            ++riga; // the record spans two lines
            ++buone;
            break;
        case 1:
            righeCattive.push_back(riga);
            testo += "Troppi " + n + ";a;b;c;d;e;f;g\r\n";
            break;
        case 2:
            righeCattive.push_back(riga);
            testo += "\"Aperto " + n + ";Via;Citta\r\n";
            break;
        default:
            testo += "Caff\xC3\xA8 " + n + ";Corso Italia " + n + ";Forl\xC3\xAC;47121;FC\r\n";
            ++buone;
        }
        if (i % 500 == 0) {
            testo += "\r\n";
            ++riga;
        }
    }
    ImportCSV imp;
    EXPECT_EQ(imp.Importa(t, hdr, dir.write("clienti.csv", testo), false), buone);
    ASSERT_EQ(imp.Errori().Count(), static_cast<int>(righeCattive.size()));
    for (std::size_t k = 0; k < righeCattive.size(); ++k)
        EXPECT_TRUE(imp.Errori()[static_cast<int>(k)].starts_with("Error in record " + std::to_string(righeCattive[k]) + ": "))
            << imp.Errori()[static_cast<int>(k)];

    // Export through the same interface, import into an empty table, export again.
    const std::string primo = dir.file("export1.csv"), secondo = dir.file("export2.csv");
    EXPECT_EQ(imp.Esporta(t, hdr, primo), buone);
    memtable::TnuvMemTable copia;
    TabellaClienti(copia);
    DatiInterfacciaCSV tutti;
    tutti.Separatore = ';';
    for (int f = 0; f < t.Fields().Count(); ++f) tutti.Collegamenti.push_back(t.Fields()[f]->FieldName());
    printing::ScriviInterfacciaCSV(hdr, tutti);
    EXPECT_EQ(imp.Importa(copia, hdr, primo, false), buone);
    EXPECT_EQ(imp.Errori().Count(), 0);
    EXPECT_EQ(imp.Esporta(copia, hdr, secondo), buone);
    EXPECT_EQ(TempDir::read(primo), TempDir::read(secondo));
    for (const char* c : campi) EXPECT_EQ(Colonna(t, c), Colonna(copia, c)) << c;

    const auto py = testsupport::RunCommand(
        "/usr/bin/python3 -c 'import csv,sys; r=list(csv.reader(open(sys.argv[1],newline=\"\",encoding=\"utf-8\"),"
        "delimiter=\";\")); print(len(r), len(set(map(len, r))), sum(1 for x in r if x[14]==\"Piano 2\\r\\nScala B\"))' " +
        testsupport::ShellQuoted(primo));
    int conOnde = 0;
    for (t.First(); !t.Eof(); t.Next()) conOnde += t.FieldByName("Destinazione")->AsString() == "Piano 2\r\nScala B";
    EXPECT_EQ(py.output, std::to_string(buone) + " 1 " + std::to_string(conOnde) + "\n");
}

// A number the program cannot store is an error of its line, not a row: the
// other lines are imported.
TEST(ImportCSV, NumbersOutOfRangeAreErrorsOfTheirLine)
{
    TempDir dir;
    memtable::TnuvMemTable t;
    data::CreaStruttura(t, *data::StrutturaTabella("TabellaArticoli"));
    DatiInterfacciaCSV dati;
    dati.Separatore = ';';
    dati.Collegamenti = {"Nome", "Prezzo"};
    const std::string hdr = dir.file("Articoli.hdr");
    printing::ScriviInterfacciaCSV(hdr, dati);
    const std::string csv = dir.write("a.csv", "A1;12,50\n"
                                               "A2;1e400\n"          // beyond a double: infinite
                                               "A3;1e308\n"          // a double, far beyond any amount
                                               "A4;-1000000000000\n" // just beyond the range
                                               "A5;999999999999\n"   // the largest allowed
                                               "A6;-0,5\n");
    ImportCSV imp;
    EXPECT_EQ(imp.Importa(t, hdr, csv, false), 3);
    EXPECT_EQ(Colonna(t, "Nome"), "A1|A5|A6");
    EXPECT_EQ(Colonna(t, "Prezzo"), "12,5|999999999999|-0,5");
    const std::vector<std::string> errori = Errori(imp);
    ASSERT_EQ(errori.size(), 3u) << ::testing::PrintToString(errori);
    EXPECT_EQ(errori[0], "Error in record 1: Il campo \"Prezzo\" non contiene un numero valido.");
    for (const int i : {1, 2})
        EXPECT_NE(errori[i].find("del campo \"Prezzo\" è fuori dai limiti ammessi"), std::string::npos) << errori[i];
}
