// Reading a few fields of a table file's rows without loading it: the values
// are the ones a table loaded from the same file gives through its fields
// (texts cut to the field's size and at a zero byte, Windows-1252 read as
// UTF-8, empty dates, currency at four decimals, dates as their field keeps
// them, older versions of a row and deleted rows passed over), in every file
// version; a damaged file fails with the filer's message.
#include "TableFileBytes.h"

#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvTableFileScan.h"

#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace memtable;
using namespace memtable::testing;

namespace {

// Each row of the file as the loaded table's fields give it, and as the
// scan gives it, one line a row.
struct Righe {
    std::vector<std::string> caricate, lette;
};

std::string Riga(const std::vector<std::string>& campi, const std::vector<std::string>& valori)
{
    std::string riga;
    for (std::size_t i = 0; i < campi.size(); ++i)
        riga += campi[i] + "=" + valori[i] + ";";
    return riga;
}

std::string Numero(double x)
{
    char testo[64];
    std::snprintf(testo, sizeof testo, "%.17g", x);
    return testo;
}

// The fields named are of type: 'T' text, 'N' number, 'I' integer, 'B' flag, 'D' date.
Righe Leggi(const std::string& file, const std::vector<std::string>& campi, const std::string& tipi)
{
    Righe r;
    TnuvMemTable t;
    TnuvBinaryStreamFormat formato;
    formato.sfDef = {sfSaveDef, sfLoadDef};
    t.LoadFromFileViaFormat(file, &formato);
    for (t.First(); !t.Eof(); t.Next()) {
        std::vector<std::string> valori;
        for (std::size_t i = 0; i < campi.size(); ++i) {
            const db::TField& f = *t.FieldByName(campi[i]);
            switch (tipi[i]) {
            case 'T': valori.push_back(f.AsString()); break;
            case 'N': valori.push_back(Numero(f.AsFloat())); break;
            case 'I': valori.push_back(std::to_string(f.AsInteger())); break;
            case 'B': valori.push_back(f.AsBoolean() ? "1" : "0"); break;
            default: valori.push_back(Numero(f.AsDateTime())); break;
            }
        }
        r.caricate.push_back(Riga(campi, valori));
    }
    TnuvTableFileScan scan(file, campi);
    std::string scratch;
    while (scan.Next()) {
        std::vector<std::string> valori;
        for (std::size_t i = 0; i < campi.size(); ++i) {
            const int n = int(i);
            switch (tipi[i]) {
            case 'T': valori.emplace_back(scan.Text(n, scratch)); break;
            case 'N': valori.push_back(Numero(scan.Float(n))); break;
            case 'I': valori.push_back(std::to_string(scan.Integer(n))); break;
            case 'B': valori.push_back(scan.Boolean(n) ? "1" : "0"); break;
            default: valori.push_back(Numero(scan.DateTime(n))); break;
            }
        }
        r.lette.push_back(Riga(campi, valori));
    }
    return r;
}

std::string Definizioni()
{
    return ListBegin + FieldDef("Nome", "String", 5, 5) + FieldDef("Pagato", "Boolean", 0, 5) +
           FieldDef("Importo", "Float", 0, 10) + FieldDef("Prezzo", "Currency", 0, 10) +
           FieldDef("Numero", "Integer", 0, 10) + FieldDef("Note", "Memo", 0, 10) + FieldDef("Data", "Date", 0, 10) +
           FieldDef("Creato", "DateTime", 0, 18) + FieldDef("Ora", "Time", 0, 10) + ListEnd + ListBegin + ListEnd;
}

std::string Valori(const std::string& nome, bool pagato, long double importo, int numero, long double data)
{
    return False + Str(nome) + False + (pagato ? True : False) + False + Float(importo) + False +
           Float(importo / 3) + False + Int(numero) + False + Str("nota lunga") + False + Float(data) + False +
           Float(data) + False + Float(data - 40000);
}

// Rows of every kind the load meets: a name longer than its field with a
// letter of Windows-1252, one with a zero byte, nulls, zero dates, a row with
// an older version, a deleted row.
std::string FileDiProva()
{
    const std::string nulli = True + True + True + True + True + True + True + True + True;
    return Header251() + Definizioni() + ListBegin +                                    //
           ListBegin + Status(0) + Valori("Caff\xE8 lungo", true, 12.345, 7, 40545.75L) + ListEnd + //
           ListBegin + Status(0) + nulli + ListEnd +                                     //
           ListBegin + Status(1) + Valori(std::string("A\0B", 3), false, 1.0L / 3, 70000, 0) +
           Status(2) + Valori("Vecchio", true, 5, 8, 40000) + ListEnd + //
           ListBegin + Status(3) + Valori("Tolto", true, 9, 9, 40600) + ListEnd +      //
           ListBegin + Status(0) + Valori("Rossi", false, -2.5, -3, 40545) + ListEnd + //
           ListEnd;
}

const std::vector<std::string> TuttiICampi = {"Nome",   "Pagato", "Importo", "Prezzo", "Numero",
                                              "Data",   "Creato", "Ora"};
const std::string TuttiITipi = "TBNNIDDD";

} // namespace

TEST(TableFileScan, LeggeCiCheLaTabellaCaricataMostra)
{
    testsupport::TempDir dir;
    const std::string file = dir.write("Prova.DAT", FileDiProva());
    const Righe r = Leggi(file, TuttiICampi, TuttiITipi);
    ASSERT_EQ(r.caricate.size(), 4u);
    EXPECT_EQ(r.lette, r.caricate);
    // A few fields asked for in another order, the others passed over.
    const Righe alcuni = Leggi(file, {"Data", "nome"}, "DT");
    EXPECT_EQ(alcuni.lette, alcuni.caricate);
    EXPECT_EQ(alcuni.lette[0], "Data=40545;nome=Caffè;");
}

TEST(TableFileScan, VersioniPrecedentiDelFile)
{
    for (const char* nome : {"v100.DAT", "v200.DAT", "v230.DAT", "v249.DAT", "v250.DAT"}) {
        SCOPED_TRACE(nome);
        const Righe r = Leggi(testsupport::CartellaFixture() + "memtable/" + nome, {"Nome", "N", "D"}, "TID");
        ASSERT_EQ(r.caricate.size(), 2u);
        EXPECT_EQ(r.lette, r.caricate);
    }
}

TEST(TableFileScan, UnFileDanneggiatoDaLErroreDelLettore)
{
    testsupport::TempDir dir;
    const std::string buono = FileDiProva();
    const auto errore = [&](const std::string& byte, const std::vector<std::string>& campi) -> std::string {
        const std::string file = dir.write("Danneggiato.DAT", byte);
        try {
            TnuvTableFileScan scan(file, campi);
            while (scan.Next()) {
            }
        } catch (const rtl::Exception& e) {
            return e.Message();
        }
        return "nessun errore";
    };
    EXPECT_EQ(errore(buono.substr(0, buono.size() - 40), {"Nome"}), "Stream read error");
    EXPECT_EQ(errore(buono.substr(0, 30), {"Nome"}), "Stream read error");
    EXPECT_EQ(errore("XXXX" + buono.substr(4), {"Nome"}), "Invalid stream format");
    EXPECT_EQ(errore(buono, {"Nome", "Cliente"}), "Field 'Cliente' not found");
    std::string stato = buono;
    const std::string riga = ListBegin + Status(0) + Valori("Rossi", false, -2.5, -3, 40545) + ListEnd;
    stato.replace(stato.find(riga), riga.size(), ListBegin + Status(7) + riga.substr(3));
    EXPECT_EQ(errore(stato, {"Nome"}), "Invalid property value");
    EXPECT_EQ(errore(buono, {"Nome"}), "nessun errore");
}
