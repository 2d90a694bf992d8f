// The document file: two shrunk entries, lines first, version 1.0 and flags 0,
// read back whole; the main window's wrappers and their work folder; entries
// beside the two tables, which nothing unpacks; and hostile files (cut,
// bit-flipped, foreign, short of an entry or holding one twice) that end in a
// clean error with the two tables as they were.
#include "documents/DocumentoFile.h"

#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/zip/Zip.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/Command.h"
#include "tests/platform/zip/ZipTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

struct DocumentoFile : ::testing::Test {
    datatest::DataTree tree;
    support::ScriptedDialogs dialoghi;
    std::string lavoro = tree.dir.file("lavoro/");
    std::string file = tree.dir.file("Doc1 - Rossi (1-2-2011).pnt");

    DocumentoFile()
    {
        tree.AggiungiDitta("Rossi");
        tree.Passa("Rossi");
        datatest::Riempi(tree.dc->TabellaArticoliInFattura, "r", 40);
        datatest::Riempi(tree.dc->TabellaClienteInFattura, "t", 1);
    }
    memtable::TnuvMemTable& Righe() { return tree.dc->TabellaArticoliInFattura; }
    memtable::TnuvMemTable& Testata() { return tree.dc->TabellaClienteInFattura; }
    void Scrivi(const std::string& f) { documents::ScriviDocumentoFile(f, Righe(), Testata(), tree.dc->SaveFormat); }
    void Leggi(const std::string& f) { documents::LeggiDocumentoFile(f, Righe(), Testata(), tree.dc->SaveFormat); }

    // A document file made by hand: the entries stored as they are, in order.
    std::string Archivio(const std::string& nome, const std::vector<std::pair<std::string, std::string>>& entrate)
    {
        std::vector<ziptest::RawEntry> grezze;
        for (const auto& [voce, byte] : entrate) {
            const ziptest::Bytes b = ziptest::ToBytes(byte);
            grezze.push_back({voce, 0, 0, b, static_cast<std::uint32_t>(b.size()), ziptest::Crc(b)});
        }
        return tree.dir.write(nome, ziptest::ToString(ziptest::MakeZip(grezze)));
    }
    // Every file below a folder, as paths relative to it.
    static std::vector<std::string> Contenuto(const std::string& cartella)
    {
        std::vector<std::string> file;
        if (std::filesystem::exists(cartella))
            for (const auto& e : std::filesystem::recursive_directory_iterator(cartella))
                if (!e.is_directory())
                    file.push_back(std::filesystem::relative(e.path(), cartella).string());
        std::sort(file.begin(), file.end());
        return file;
    }
};

std::uint16_t Parola(const std::string& b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

TEST_F(DocumentoFile, DueEntrateRistretteRilette)
{
    const std::string righe = tree.Bytes(Righe()), testata = tree.Bytes(Testata());
    Scrivi(file);
    EXPECT_FALSE(rtl::FileExists(lavoro + "Articoli.aft"));
    EXPECT_FALSE(rtl::FileExists(lavoro + "Cliente.cft"));
    const std::string byte = testsupport::TempDir::read(file);
    const std::size_t seconda = byte.find("PK\x03\x04", 4);
    ASSERT_NE(seconda, std::string::npos);
    for (std::size_t intestazione : {std::size_t{0}, seconda}) {
        EXPECT_EQ(Parola(byte, intestazione + 4), 10); // version needed 1.0
        EXPECT_EQ(Parola(byte, intestazione + 6), 0);  // flags
        EXPECT_EQ(Parola(byte, intestazione + 8), 1);  // shrunk
    }
    EXPECT_EQ(byte.substr(30, Parola(byte, 26)), "Articoli.aft");
    EXPECT_EQ(byte.substr(seconda + 30, Parola(byte, seconda + 26)), "Cliente.cft");
    EXPECT_EQ(testsupport::RunCommand("unzip -t " + testsupport::ShellQuoted(file)).exitCode, 0);

    Righe().EmptyTable();
    Testata().EmptyTable();
    Leggi(file);
    EXPECT_EQ(tree.Bytes(Righe()), righe);
    EXPECT_EQ(tree.Bytes(Testata()), testata);

    // A document without lines keeps the table's structure.
    Righe().EmptyTable();
    Scrivi(file);
    datatest::Riempi(Righe(), "x", 3);
    Leggi(file);
    EXPECT_EQ(Righe().RecordCount(), 0);
    EXPECT_TRUE(Righe().FindField("Descrizione"));
}

TEST_F(DocumentoFile, FileOstiliLascianoLeTabelleComErano)
{
    Scrivi(file);
    const std::string buono = testsupport::TempDir::read(file);
    const std::string righe = tree.Bytes(Righe()), testata = tree.Bytes(Testata());
    std::vector<std::pair<std::string, std::string>> casi = {
        {"vuoto", ""}, {"non zip", "Questo non è un documento"}, {"metà", buono.substr(0, buono.size() / 2)},
        {"senza coda", buono.substr(0, buono.size() - 10)}};
    for (std::size_t at : {60u, 300u, 900u}) { // inside the shrunk data
        std::string guasto = buono;
        guasto[at % guasto.size()] ^= 0x10;
        casi.push_back({"bit " + std::to_string(at), guasto});
    }
    for (const auto& [nome, byte] : casi) {
        SCOPED_TRACE(nome);
        const std::string f = tree.dir.write("ostile.pnt", byte);
        EXPECT_THROW(Leggi(f), rtl::Exception);
        EXPECT_EQ(tree.Bytes(Righe()), righe);
        EXPECT_EQ(tree.Bytes(Testata()), testata);
        EXPECT_FALSE(rtl::FileExists(lavoro + "Cliente.cft"));
    }
    EXPECT_THROW(Leggi(tree.dir.file("manca.pnt")), rtl::EFOpenError);

    // An archive with only the header entry, and one whose lines entry is no table.
    const std::string soloTestata = tree.dir.write("x/Cliente.cft", tree.Bytes(Testata()));
    const std::string finte = tree.dir.write("x/Articoli.aft", "non una tabella");
    for (const std::vector<std::string>& entrate : {std::vector<std::string>{soloTestata},
                                                    std::vector<std::string>{finte, soloTestata}}) {
        zip::TZip zip;
        zip.SetArchiveName(tree.dir.file("parziale.pnt"));
        zip.FileList() = entrate;
        zip.SetOverwrite(true);
        ASSERT_TRUE(zip.Run());
        EXPECT_THROW(Leggi(tree.dir.file("parziale.pnt")), rtl::Exception);
        EXPECT_EQ(tree.Bytes(Righe()), righe);
        EXPECT_EQ(tree.Bytes(Testata()), testata);
    }
}

TEST_F(DocumentoFile, LeOperazioniDellaFinestraPrincipale)
{
    ASSERT_TRUE(documents::ComprimiFileFattura(file, lavoro));
    EXPECT_FALSE(rtl::FileExists(lavoro + "Articoli.aft"));
    ASSERT_TRUE(documents::EstraiFileFattura(file, lavoro));
    EXPECT_TRUE(rtl::FileExists(lavoro + "Articoli.aft"));
    EXPECT_TRUE(rtl::FileExists(lavoro + "Cliente.cft"));
    // A missing file extracts nothing and leaves no earlier entry behind.
    ASSERT_TRUE(documents::EstraiFileFattura(tree.dir.file("manca.pnt"), lavoro));
    EXPECT_FALSE(rtl::FileExists(lavoro + "Cliente.cft"));
    EXPECT_TRUE(dialoghi.calls.empty());

    // A damaged file is reported and extracts nothing usable.
    tree.dir.write("guasto.pnt", "PK\x03\x04 rotto");
    EXPECT_FALSE(documents::EstraiFileFattura(tree.dir.file("guasto.pnt"), lavoro));
    EXPECT_FALSE(rtl::FileExists(lavoro + "Cliente.cft"));
    EXPECT_FALSE(dialoghi.calls.empty());
    // A folder that cannot take the file is reported too.
    dialoghi.calls.clear();
    EXPECT_FALSE(documents::ComprimiFileFattura(tree.dir.file("manca/cartella/x.pnt"), lavoro));
    EXPECT_FALSE(dialoghi.calls.empty());
}

// Entries beside the two tables (a mail being sent, a layout designer's data)
// are never unpacked; the two are found whatever their case; an archive that
// holds either of them twice is refused, since either copy could be the one.
TEST_F(DocumentoFile, SoloLeDueEntrateNoteSonoLette)
{
    const std::string righe = tree.Bytes(Righe()), testata = tree.Bytes(Testata());
    const std::string temp = support::CartellaTemp();
    std::ofstream(temp + "Mail.eml") << "la mail in partenza";
    const auto tempPrima = Contenuto(temp);

    const std::string conAltre = Archivio("altre.pnt", {{"Mail.eml", "mail piantata"},
                                                        {"ARTICOLI.AFT", righe},
                                                        {"DataSets/Fattura.dst", "dati piantati"},
                                                        {"cliente.CFT", testata},
                                                        {"Note.txt", "nota"}});
    Righe().EmptyTable();
    Testata().EmptyTable();
    Leggi(conAltre);
    EXPECT_EQ(tree.Bytes(Righe()), righe);
    EXPECT_EQ(tree.Bytes(Testata()), testata);
    ASSERT_TRUE(documents::EstraiFileFatturaInTemp(conAltre));
    EXPECT_EQ(testsupport::TempDir::read(temp + "Mail.eml"), "la mail in partenza");
    EXPECT_EQ(testsupport::TempDir::read(temp + "Articoli.aft"), righe);
    EXPECT_EQ(testsupport::TempDir::read(temp + "Cliente.cft"), testata);
    std::filesystem::remove(temp + "Articoli.aft");
    std::filesystem::remove(temp + "Cliente.cft");
    EXPECT_EQ(Contenuto(temp), tempPrima);
    EXPECT_TRUE(dialoghi.calls.empty());

    const struct {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> entrate;
    } doppi[] = {
        {"testata due volte", {{"Articoli.aft", righe}, {"Cliente.cft", testata}, {"Cliente.cft", "altro"}}},
        {"righe due volte, altro caso", {{"Articoli.aft", righe}, {"articoli.aft", righe}, {"Cliente.cft", testata}}},
    };
    for (const auto& caso : doppi) {
        SCOPED_TRACE(caso.nome);
        const std::string f = Archivio("doppio.pnt", caso.entrate);
        EXPECT_THROW(Leggi(f), rtl::EReadError);
        EXPECT_EQ(tree.Bytes(Righe()), righe);
        EXPECT_EQ(tree.Bytes(Testata()), testata);
        dialoghi.calls.clear();
        EXPECT_FALSE(documents::EstraiFileFattura(f, lavoro));
        EXPECT_TRUE(Contenuto(lavoro).empty());
        EXPECT_FALSE(dialoghi.calls.empty());
    }
    EXPECT_EQ(Contenuto(temp), tempPrima);
}

} // namespace

// A walk over many documents reads each whole into its scratch tables, whether
// its definitions are those of the document before it or not.
TEST_F(DocumentoFile, UnaScorsaLeggeOgniDocumentoConLeSueDefinizioni)
{
    const auto testata = [&](const std::string& nome) {
        Testata().Edit();
        Testata().FieldByName("Denominazione")->SetAsString(nome);
        Testata().Post();
    };
    testata("Rossi");
    Scrivi(tree.dir.file("a.pnt"));
    testata("Verdi");
    datatest::Riempi(Righe(), "s", 2);
    Scrivi(tree.dir.file("b.pnt"));
    // A header written by another structure: two fields only.
    memtable::TnuvMemTable altra;
    altra.FieldDefs().Add("Numero", db::ftInteger);
    altra.FieldDefs().Add("Denominazione", db::ftString, 40);
    altra.Open();
    altra.Append();
    altra.FieldByName("Numero")->SetAsInteger(9);
    altra.FieldByName("Denominazione")->SetAsString("Neri");
    altra.Post();
    Archivio("c.pnt", {{"Articoli.aft", tree.Bytes(Righe())}, {"Cliente.cft", tree.Bytes(altra)}});

    documents::ScorsaDocumenti scorsa(tree.dc->SaveFormat);
    const struct {
        const char* file;
        const char* denominazione;
        int campi, righe;
    } attesi[] = {{"a.pnt", "Rossi", Testata().Fields().Count(), 40},
                  {"b.pnt", "Verdi", Testata().Fields().Count(), 42},
                  {"c.pnt", "Neri", 2, 42},
                  {"a.pnt", "Rossi", Testata().Fields().Count(), 40},
                  {"a.pnt", "Rossi", Testata().Fields().Count(), 40}};
    for (const auto& a : attesi) {
        SCOPED_TRACE(a.file);
        scorsa.Leggi(tree.dir.file(a.file));
        EXPECT_EQ(scorsa.Testata().Fields().Count(), a.campi);
        ASSERT_EQ(scorsa.Testata().RecordCount(), 1);
        scorsa.Testata().First();
        EXPECT_EQ(scorsa.Testata().FieldByName("Denominazione")->AsString(), a.denominazione);
        EXPECT_EQ(scorsa.Righe().RecordCount(), a.righe);
    }
}

// A walk checks every lines entry: one damaged or not a table is refused,
// first or after documents of a known structure, also when its checksum is
// right and only its rows fail to load.
TEST_F(DocumentoFile, UnaScorsaDelleTestateControllaLeRighe)
{
    const auto testata = [&](const std::string& nome) {
        Testata().Edit();
        Testata().FieldByName("Denominazione")->SetAsString(nome);
        Testata().Post();
        return tree.Bytes(Testata());
    };
    const std::string righe = tree.Bytes(Righe());
    Archivio("a.pnt", {{"Articoli.aft", righe}, {"Cliente.cft", testata("Rossi")}});
    const std::string verdi = testata("Verdi");
    Scrivi(tree.dir.file("b.pnt"));
    Archivio("non-tabella.pnt", {{"Articoli.aft", "non una tabella"}, {"Cliente.cft", verdi}});
    Archivio("righe-tagliate.pnt", {{"Articoli.aft", righe.substr(0, 40)}, {"Cliente.cft", verdi}});
    // The definitions whole, the rows' list cut short of its end.
    Archivio("righe-senza-fine.pnt", {{"Articoli.aft", righe.substr(0, righe.size() - 2)}, {"Cliente.cft", verdi}});
    std::string guasto = Archivio("crc.pnt", {{"Articoli.aft", righe}, {"Cliente.cft", verdi}});
    std::string byte = testsupport::TempDir::read(guasto);
    byte[byte.find("TPF0") + righe.size() - 3] ^= 0x01;  // inside the lines' rows, stored as they are
    tree.dir.write("crc.pnt", byte);
    memtable::TnuvMemTable altre;
    altre.FieldDefs().Add("Nome", db::ftString, 20);
    altre.Open();
    altre.Append();
    altre.FieldByName("Nome")->SetAsString("solo");
    altre.Post();
    Archivio("altre-righe.pnt", {{"Articoli.aft", tree.Bytes(altre)}, {"Cliente.cft", verdi}});

    documents::ScorsaDocumenti scorsa(tree.dc->SaveFormat);
    const struct {
        const char* file;
        const char* denominazione;  // null: refused
        int righe;
    } attesi[] = {{"non-tabella.pnt", nullptr, 0},   {"a.pnt", "Rossi", 40},
                  {"non-tabella.pnt", nullptr, 0},   {"a.pnt", "Rossi", 40},
                  {"crc.pnt", nullptr, 0},           {"b.pnt", "Verdi", 40},
                  {"altre-righe.pnt", "Verdi", 1},   {"righe-tagliate.pnt", nullptr, 0},
                  {"b.pnt", "Verdi", 40},            {"righe-senza-fine.pnt", nullptr, 0},
                  {"b.pnt", "Verdi", 40}};
    for (const auto& a : attesi) {
        SCOPED_TRACE(a.file);
        if (!a.denominazione) {
            EXPECT_THROW(scorsa.Leggi(tree.dir.file(a.file)), rtl::Exception);
            continue;
        }
        scorsa.Leggi(tree.dir.file(a.file));
        ASSERT_EQ(scorsa.Testata().RecordCount(), 1);
        scorsa.Testata().First();
        EXPECT_EQ(scorsa.Testata().FieldByName("Denominazione")->AsString(), a.denominazione);
        EXPECT_EQ(scorsa.Righe().RecordCount(), a.righe);
    }
}
