// The CSV component: the record reader on hostile text, splitting and numbers,
// conversions of each field kind, heading lines, record errors with their line,
// and the export's quoting read back by our reader and by python3's csv module.
#include "printing/CSVTransfer.h"
#include "printing/LettoreCSV.h"

#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

using printing::LettoreCSV;
using printing::RecordCSV;
using printing::TCSVTransfer;
using testsupport::TempDir;

namespace {

struct Letto {
    int riga;
    std::vector<std::string> campi;
    bool errore;
};

std::vector<Letto> Leggi(std::string_view testo, char sep = ',', char del = '"')
{
    std::vector<Letto> out;
    LettoreCSV l(testo, sep, del);
    RecordCSV r;
    while (l.Prossimo(r))
        if (!r.Vuoto) out.push_back({r.Riga, r.Campi, !r.Errore.empty()});
    return out;
}

void Definisci(memtable::TnuvMemTable& t)
{
    t.FieldDefs().Add("Codice", db::ftInteger);
    t.FieldDefs().Add("Nome", db::ftString, 40);
    t.FieldDefs().Add("Sconto", db::ftFloat);
    t.FieldDefs().Add("Prezzo", db::ftCurrency);
    t.FieldDefs().Add("Nascita", db::ftDate);
    t.FieldDefs().Add("Attivo", db::ftBoolean);
    t.FieldDefs().Add("Note", db::ftMemo);
    t.CreateTable();
    t.Open();
}

struct Trasferimento {
    TempDir dir;
    memtable::TnuvMemTable tabella;
    TCSVTransfer csv;
    std::vector<std::pair<int, std::string>> errori;

    Trasferimento()
    {
        Definisci(tabella);
        csv.SetDataset(&tabella);
        csv.SetAutoOpen(false);
        csv.SetSilentExport(true);
        csv.SetDateFormat("DD/MM/YYYY");
        csv.SetCSVMap("$Codice,$Nome,$Sconto,$Prezzo,$Nascita,$Attivo,$Note");
        csv.ExportError = [this](TCSVTransfer&, const std::string& m, int n, printing::TCSVTransferErrorResponse& r) {
            errori.push_back({n, m});
            r = printing::csvtIgnore;
        };
    }
    int Importa(const std::string& testo)
    {
        csv.SetCSVFile(dir.write("in.csv", testo));
        return csv.CSVToDataSet();
    }
    std::string Campo(int riga, const char* nome)
    {
        tabella.SetRecNo(riga);
        return tabella.FieldByName(nome)->AsString();
    }
};

} // namespace

TEST(LettoreCSV, FieldsQuotesAndLineBreaks)
{
    // Delimited fields hold separators, doubled delimiters and line breaks;
    // bare fields keep their text; blanks around delimited fields go.
    auto r = Leggi("\"a,b\",\"say \"\"hi\"\"\",bare x, \"c\" \r\n"
                   "\"two\r\nlines\",2\n"
                   "\n"
                   "ab\"c,,\r"
                   "last");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].campi, (std::vector<std::string>{"a,b", "say \"hi\"", "bare x", "c"}));
    EXPECT_EQ(r[1].riga, 1);
    EXPECT_EQ(r[1].campi, (std::vector<std::string>{"two\r\nlines", "2"}));
    EXPECT_EQ(r[2].riga, 4); // after a two-line record and a blank line
    EXPECT_EQ(r[2].campi, (std::vector<std::string>{"ab\"c", "", ""}));
    EXPECT_EQ(r[3].riga, 5);
    EXPECT_EQ(r[3].campi, (std::vector<std::string>{"last"}));
    for (const Letto& x : r) EXPECT_FALSE(x.errore);
}

TEST(LettoreCSV, MalformedRecordsResumeOnTheNextLine)
{
    // Text after a closing delimiter, and a delimiter never closed: the record
    // fails with its first line and the following lines are read again.
    auto r = Leggi("\"a\"x,1\n"
                   "\"open,2\n"
                   "\"b\",3\n"
                   "\"c\",\"never closed\n");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].errore);
    EXPECT_EQ(r[0].riga, 0);
    EXPECT_TRUE(r[1].errore);
    EXPECT_EQ(r[1].riga, 1);
    EXPECT_FALSE(r[2].errore);
    EXPECT_EQ(r[2].riga, 2);
    EXPECT_EQ(r[2].campi, (std::vector<std::string>{"b", "3"}));
    EXPECT_TRUE(r[3].errore);
    EXPECT_EQ(r[3].riga, 3);
    // A blank as separator splits at blanks and keeps delimited blanks.
    auto b = Leggi("\"a b\" c\n", ' ', '"');
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].campi, (std::vector<std::string>{"a b", "c"}));
}

TEST(CSVTransfer, SplittingAndNumbers)
{
    EXPECT_EQ(TCSVTransfer::WordCount("", ","), 1);
    EXPECT_EQ(TCSVTransfer::WordCount("a,,b", ","), 3);
    EXPECT_EQ(TCSVTransfer::ExtractWord(2, "a,,b", ","), "");
    EXPECT_EQ(TCSVTransfer::ExtractWord(3, "a,,b", ","), "b");
    EXPECT_EQ(TCSVTransfer::ExtractWord(4, "a,,b", ","), "");
    EXPECT_EQ(TCSVTransfer::ExtractWord(2, "x\",\"y\",\"z", "\",\""), "y");

    const auto& fs = rtl::FormatSettings::Italian();
    const std::pair<const char*, long double> numeri[] = {
        {"1.234,56", 1234.56L}, {"1,234.56", 1234.56L}, {"12,5", 12.5L}, {"12.5", 12.5L}, {" -3 ", -3.0L}};
    for (const auto& [testo, valore] : numeri) EXPECT_NEAR(double(printing::StrToFloatExt(testo, fs)), double(valore), 1e-9) << testo;
    EXPECT_THROW(printing::StrToFloatExt("abc", fs), rtl::EConvertError);

    TCSVTransfer csv;
    csv.SetCSVMap("$Nome;Fisso;$(ignore)");
    csv.SetSeprator(';');
    ASSERT_EQ(csv.CountMapItems(), 3);
    bool campo = false;
    EXPECT_EQ(csv.GetMapItem(1, campo), "Nome");
    EXPECT_TRUE(campo);
    EXPECT_EQ(csv.GetMapItem(2, campo), "Fisso");
    EXPECT_FALSE(campo);
    EXPECT_EQ(csv.GetCSVRecordItem(2, "\"a\";\"b;c\""), "b;c");
}

TEST(CSVTransfer, ImportsEachFieldKind)
{
    Trasferimento t;
    const int n = t.Importa("7,Rossi,\"1.234,5\",\"1.234,56\",31/12/1970, true ,\"riga 1\r\nriga 2\"\n"
                            "x,Bianchi,abc,12.50,01/02/2003,S,\n"
                            "3,Verdi\n");
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(t.errori.empty());
    EXPECT_EQ(t.Campo(1, "Codice"), "7");
    EXPECT_EQ(t.Campo(1, "Sconto"), "1234,5");
    t.tabella.SetRecNo(1);
    EXPECT_NEAR(double(t.tabella.FieldByName("Prezzo")->AsCurrency()), 1234.56, 1e-9);
    EXPECT_EQ(t.Campo(1, "Nascita"), "31/12/1970");
    EXPECT_TRUE(t.tabella.FieldByName("Attivo")->AsBoolean());
    EXPECT_EQ(t.Campo(1, "Note"), "riga 1\r\nriga 2");
    // Integer and floating texts that are no numbers take DefaultInt; "S" is false.
    EXPECT_EQ(t.Campo(2, "Codice"), "0");
    EXPECT_EQ(t.Campo(2, "Sconto"), "0");
    t.tabella.SetRecNo(2);
    EXPECT_NEAR(double(t.tabella.FieldByName("Prezzo")->AsCurrency()), 12.5, 1e-9);
    EXPECT_FALSE(t.tabella.FieldByName("Attivo")->AsBoolean());
    // A short record leaves the rest empty.
    EXPECT_EQ(t.Campo(3, "Nome"), "Verdi");
    t.tabella.SetRecNo(3);
    EXPECT_TRUE(t.tabella.FieldByName("Nascita")->IsNull());
    EXPECT_FALSE(t.tabella.FieldByName("Attivo")->AsBoolean());
}

TEST(CSVTransfer, BadRecordsAreReportedWithTheirLine)
{
    Trasferimento t;
    t.csv.SetHeaderRows(1);
    const int n = t.Importa("\n"                                   // 0 blank, before the heading
                            "Codice,Nome,Sconto\n"                 // 1 heading
                            "1,Buono\n"                            // 2
                            "2,Data,0,0,31/02/2001\n"              // 3 bad date
                            "3,Soldi,0,dieci\n"                    // 4 bad money
                            "4,Troppi,0,0,,,,extra\n"              // 5 too many fields
                            "5,\"aperto\n"                         // 6 delimiter never closed
                            "6,Emoji \xF0\x9F\x98\x80\n"           // 7 not in Windows-1252
                            "7,\"Fine\",0,0,,,,\n");               // 8 trailing empty field is fine
    EXPECT_EQ(n, 2);
    std::vector<int> righe;
    for (const auto& [riga, messaggio] : t.errori) righe.push_back(riga);
    EXPECT_EQ(righe, (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_NE(t.errori[0].second.find("31/02/2001"), std::string::npos) << t.errori[0].second;
    EXPECT_NE(t.errori[2].second.find("8 campi"), std::string::npos) << t.errori[2].second;
    EXPECT_EQ(t.tabella.RecordCount(), 2);
    EXPECT_EQ(t.Campo(2, "Nome"), "Fine");

    // Without SilentExport the first bad record ends the import with its error.
    Trasferimento s;
    s.csv.SetSilentExport(false);
    EXPECT_THROW(s.Importa("1,a\n2,b,0,y\n"), rtl::EDatabaseError);
    EXPECT_EQ(s.tabella.RecordCount(), 1);
    EXPECT_EQ(s.tabella.State(), db::dsBrowse);
}

TEST(CSVTransfer, MissingFileAndUnknownField)
{
    Trasferimento t;
    t.csv.SetCSVFile(t.dir.file("manca.csv"));
    EXPECT_THROW(t.csv.CSVToDataSet(), rtl::EFOpenError);
    t.csv.SetCSVMap("$Codice,$Sconosciuto");
    EXPECT_EQ(t.Importa("1,a\n2,b\n"), 0);
    ASSERT_EQ(t.errori.size(), 2u);
    EXPECT_NE(t.errori[0].second.find("Sconosciuto"), std::string::npos);
    // "(ignore)" feeds no field, whatever its case.
    t.errori.clear();
    t.csv.SetCSVMap("$Codice,$(IGNORE),$Nome");
    EXPECT_EQ(t.Importa("1,x,Uno\n"), 1);
    EXPECT_EQ(t.Campo(1, "Nome"), "Uno");
}

TEST(CSVTransfer, ExportQuotesAndReadsBack)
{
    Trasferimento t;
    t.Importa("1,\"Virgola, \"\"virgolette\"\"\",1.5,10.25,05/06/2007,True,\"a\r\nb\"\n"
              "2,,0,0,,False,\n");
    ASSERT_TRUE(t.errori.empty());
    const std::string uscita = t.dir.file("out.csv");
    t.csv.SetCSVFile(uscita);
    t.csv.SetCSVMap("");
    t.csv.SetTrueString("Si");
    t.csv.SetFalseString("No");
    EXPECT_EQ(t.csv.DataSetToCSV(), 2);
    EXPECT_EQ(TempDir::read(uscita),
              "\"1\",\"Virgola, \"\"virgolette\"\"\",\"1,5\",\"10,25\",\"05/06/2007\",\"Si\",\"a\r\nb\"\r\n"
              "\"2\",\"\",\"0\",\"0\",\"\",\"No\",\"\"\r\n");

    // Without delimiters only the values that need it are quoted.
    t.csv.SetUseDelimiter(false);
    t.csv.SetSeprator(';');
    t.csv.SetCSVMap("");
    t.csv.DataSetToCSV();
    EXPECT_EQ(TempDir::read(uscita), "1;\"Virgola, \"\"virgolette\"\"\";1,5;10,25;05/06/2007;Si;\"a\r\nb\"\r\n"
                                     "2;;0;0;;No;\r\n");

    // What python3's csv module reads is what the table holds.
    const auto py = testsupport::RunCommand(
        "/usr/bin/python3 -c 'import csv,sys; r=list(csv.reader(open(sys.argv[1],newline=\"\",encoding=\"utf-8\"),"
        "delimiter=\";\")); print(len(r), repr(r[0][1]), repr(r[0][6]))' " +
        testsupport::ShellQuoted(uscita));
    EXPECT_EQ(py.output, "2 'Virgola, \"virgolette\"' 'a\\r\\nb'\n");

    // A literal map item is written as it is; "$(ignore)" is no field.
    t.csv.SetCSVMap("$Codice;fisso");
    t.csv.DataSetToCSV();
    EXPECT_EQ(TempDir::read(uscita), "1;fisso\r\n2;fisso\r\n");
    t.csv.SetCSVMap("$(ignore)");
    EXPECT_THROW(t.csv.DataSetToCSV(), rtl::EDatabaseError);
    EXPECT_EQ(TempDir::read(uscita), "1;fisso\r\n2;fisso\r\n"); // left as it was

    memtable::TnuvMemTable vuota;
    Definisci(vuota);
    TCSVTransfer e;
    e.SetDataset(&vuota);
    e.SetCSVFile(t.dir.file("vuoto.csv"));
    EXPECT_EQ(e.DataSetToCSV(), 0);
    EXPECT_EQ(TempDir::read(t.dir.file("vuoto.csv")), "");
}
