// The save journal as the next opening of the archive finds it. A journal that
// names files outside the company folder, a save folder that is a link or
// holds links, a journal that cannot be read whole and one whose offsets or
// copies do not fit the files they name are never acted on: the save folder is
// set aside under another name, the log says so, and the archive opens as its
// files stand. Temporary files of atomic saves that were killed go.
#include "archive/ArchivioDocumenti.h"
#include "tests/archive/ArchiveTree.h"

#include "Support/FileHelpers.h"
#include "Support/RapportoErrore.h"
#include "Support/ScriptedDialogs.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/DateTime.h"
#include "tests/helpers/SalvataggioInterrotto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace archivetest;

namespace {

// Bytes as the journal writes them, in hexadecimal.
std::string Hex(const std::string& testo)
{
    std::string cifre;
    for (const unsigned char c : testo) {
        char due[3];
        std::snprintf(due, sizeof due, "%02x", c);
        cifre += due;
    }
    return cifre;
}

// An invoice of the fixture's day, by the path the journal names it with.
std::string Documento(int numero, const std::string& cliente)
{
    return "FT/" + data::TDC::NomeDocumento(numero, "", cliente, Giorno(2012, 5, 4)) + ".pnt";
}

struct Giornale : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    const std::string indice = tree.Ditta() + "FT2012.DAT";

    // Invoices 1 and 2 of 2012, and a file of the user's own outside the company folder.
    Giornale()
    {
        for (auto [numero, cliente] : {std::pair{1, "Rossi"}, std::pair{2, "Verdi"}}) {
            tree.Componi("FT", numero, "", cliente, Giorno(2012, 5, 4), {{"A1", "Consulenza", 1, 100}});
            documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        }
        tree.dir.write("fuori/vittima.txt", "da non toccare");
    }

    // A journal with the program's first and last lines around the given ones.
    void ScriviGiornale(const std::string& righe)
    {
        tree.dir.write("Comune/Data/Rossi/.salvataggio/giornale",
                       "Pennaverde3 salvataggio documento\n" + righe + "fine\n");
    }
    void ScriviNelSalvataggio(const std::string& nome, const std::string& byte)
    {
        tree.dir.write("Comune/Data/Rossi/.salvataggio/" + nome, byte);
    }
    // The archive opened: the year's rows as "number customer".
    std::vector<std::string> Apri()
    {
        return tree.RigheFatture(2012);
    }
    // Every file and link below a folder, by path relative to it, with its bytes
    // (a link: where it leads).
    static std::map<std::string, std::string> Contenuto(const std::string& cartella)
    {
        std::map<std::string, std::string> voci;
        for (const auto& e : fs::recursive_directory_iterator(cartella)) {
            const std::string nome = fs::relative(e.path(), cartella).string();
            if (e.is_symlink())
                voci[nome] = "-> " + fs::read_symlink(e.path()).string();
            else if (e.is_regular_file())
                voci[nome] = testsupport::TempDir::read(e.path().string());
        }
        return voci;
    }
    std::map<std::string, std::string> Fuori() { return Contenuto(tree.dir.file("fuori")); }
    std::map<std::string, std::string> Archivio() { return Contenuto(tree.Ditta() + "FT"); }
    static std::string Log()
    {
        const std::string file =
            support::CartellaRapportoErrore() + "Log_" + support::DataPerNomeFile(rtl::Date(), true) + ".log";
        return fs::exists(file) ? testsupport::TempDir::read(file) : std::string();
    }
    // The save folder was set aside as ".salvataggio-scartato-n", with the log
    // line that says so, and nothing else of the archive changed.
    void ControllaMessoDaParte(int n, const std::map<std::string, std::string>& archivio)
    {
        const std::string scartato = tree.Ditta() + ".salvataggio-scartato-" + std::to_string(n);
        EXPECT_TRUE(fs::exists(fs::symlink_status(scartato))) << scartato;
        EXPECT_FALSE(fs::exists(fs::symlink_status(tree.Ditta() + ".salvataggio")));
        EXPECT_NE(Log().find("messa da parte come \"" + scartato + "\""), std::string::npos) << Log();
        EXPECT_EQ(Archivio(), archivio);
    }
};

TEST_F(Giornale, UnGiornaleCheNominaFileFuoriDallaDittaNonSiUsa)
{
    const std::string fuori = tree.dir.file("fuori");
    const std::string risalita = "../../../fuori/";
    // An index that is not there, as before: the save is undone.
    const std::string registrazione = "elenco=FT2099.DAT\nelencoPrima=\n";
    const std::string eliminazione = "tabella=FT2099.DAT\ntabellaPrima=\n";
    struct Caso {
        const char* nome;
        std::string righe;
        std::function<void()> prepara;
    };
    const Caso casi[] = {
        {"documento risalendo", registrazione + "documento=" + risalita + "vittima.txt\n", {}},
        {"documento assoluto", registrazione + "documento=" + fuori + "/vittima.txt\n", {}},
        {"documento per un collegamento", registrazione + "documento=collegamento/vittima.txt\n",
         [&] { fs::create_directory_symlink(fuori, tree.Ditta() + "collegamento"); }},
        {"documento nella cartella di salvataggio", registrazione + "documento=.salvataggio/giornale\n", {}},
        {"file sostituito risalendo",
         registrazione + "documento=FT/nuovo.pnt\nsostituito=" + risalita + "vittima.txt\n",
         [&] { ScriviNelSalvataggio("vecchio1", "al posto della vittima"); }},
        {"documento eliminato risalendo", "eliminato=" + risalita + "nuovo.txt\n" + eliminazione,
         [&] { ScriviNelSalvataggio("eliminato", "creato fuori"); }},
        {"rinumerazione risalendo",
         "eliminato=\nspostaDa=FT/preso.pnt\nspostaA=" + risalita + "vittima.txt\n" + eliminazione, {}},
        {"tabella risalendo", "eliminato=\ntabella=" + risalita + "vittima.txt\ntabellaPrima=\n", {}},
        {"copia collegata fuori", registrazione + "documento=FT/nuovo.pnt\nsostituito=FT/preso.pnt\n",
         [&] { fs::create_symlink(fuori + "/vittima.txt", tree.Ditta() + ".salvataggio/vecchio1"); }},
        // No journal at all: the folder alone was swept.
        {"cartella di salvataggio collegata", "",
         [&] {
             fs::remove_all(tree.Ditta() + ".salvataggio");
             fs::create_directory_symlink(fuori, tree.Ditta() + ".salvataggio");
         }},
    };
    const auto fuoriPrima = Fuori();
    const auto archivioPrima = Archivio();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(tree.Ditta() + ".salvataggio");
        fs::remove_all(tree.Ditta() + ".salvataggio-scartato-1");
        fs::remove(tree.Ditta() + "collegamento");
        if (!c.righe.empty())
            ScriviGiornale(c.righe);
        if (c.prepara)
            c.prepara();
        EXPECT_EQ(Apri(), (std::vector<std::string>{"1 Rossi", "2 Verdi"}));
        EXPECT_EQ(Fuori(), fuoriPrima);
        ControllaMessoDaParte(1, archivioPrima);
    }
}

// A journal is on disk, flushed, before a save touches anything: one that
// cannot be read whole was never acted on.
TEST_F(Giornale, UnGiornaleIlleggibileSiMetteDaParteELArchivioSiApre)
{
    const std::string illeggibili[] = {
        "",
        std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10),
        "Pennaverde3 salvataggio documento\nelenco=FT2012.DAT\nelencoPrima=\ndocumento=FT/Doc3",
        "Pennaverde3 salvataggio documento\nelenco=FT2012.DAT\nelencoPrima=\ndocumento=FT/a.pnt\nelencoDa=12x\nfine\n",
        "Pennaverde3 salvataggio documento\nelenco=FT2012.DAT\nsconosciuto=1\nfine\n",
    };
    const auto archivio = Archivio();
    int n = 0;
    for (const std::string& byte : illeggibili) {
        SCOPED_TRACE(byte);
        tree.dir.write("Comune/Data/Rossi/.salvataggio/giornale", byte);
        ScriviNelSalvataggio("nuovo.pnt", "mezzo documento");
        EXPECT_EQ(Apri(), (std::vector<std::string>{"1 Rossi", "2 Verdi"}));
        ControllaMessoDaParte(++n, archivio);
        const std::string scartato = tree.Ditta() + ".salvataggio-scartato-" + std::to_string(n) + "/";
        EXPECT_EQ(testsupport::TempDir::read(scartato + "giornale"), byte);
        EXPECT_EQ(testsupport::TempDir::read(scartato + "nuovo.pnt"), "mezzo documento");
    }
    // The archive works on: the next save is stored.
    tree.archivio->ProssimoNumero(2012);
    tree.Componi("FT", 3, "", "Neri", Giorno(2012, 5, 6), {{"A1", "Consulenza", 1, 100}});
    documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    EXPECT_EQ(Apri(), (std::vector<std::string>{"1 Rossi", "2 Verdi", "3 Neri"}));
}

// Offsets, sizes and copies are checked against the files they name before
// anything is written: none of these may cut the index, make it a sparse giant
// or put foreign bytes in its place.
TEST_F(Giornale, UnGiornaleCheNonCombaciaConLIndiceNonLoTocca)
{
    const std::string byte = testsupport::TempDir::read(indice);
    const std::uint64_t dimensione = byte.size();
    const std::string inPosto = "elenco=FT2012.DAT\ndocumento=FT/nuovo.pnt\n";
    const std::string unTera = "1099511627776";
    struct Caso {
        const char* nome;
        std::string righe;
    };
    const Caso casi[] = {
        {"oltre la fine", inPosto + "elencoPrima=1099511627777\nelencoDa=" + unTera +
                              "\nelencoPrimaByte=00\nelencoDopoByte=01\n"},
        {"dall'inizio, vuoto", inPosto + "elencoPrima=0\nelencoDa=0\nelencoPrimaByte=\nelencoDopoByte=01\n"},
        {"senza dimensione di prima", inPosto + "elencoPrima=\nelencoDa=10\nelencoPrimaByte=00\nelencoDopoByte=01\n"},
        {"byte di prima che non fanno la dimensione",
         inPosto + "elencoPrima=" + std::to_string(dimensione) + "\nelencoDa=" + std::to_string(dimensione - 1) +
             "\nelencoPrimaByte=00000000\nelencoDopoByte=01\n"},
        {"indice più lungo di ogni scrittura",
         inPosto + "elencoPrima=11\nelencoDa=10\nelencoPrimaByte=00\nelencoDopoByte=01\n"},
        {"indice scritto intero senza impronta", "elenco=FT2012.DAT\nelencoPrima=" + std::to_string(dimensione) +
                                                      "\ndocumento=FT/nuovo.pnt\n"},
        // An undone delete whose copy of the index is not the file it held.
        {"copia diversa", "eliminato=\ntabella=FT2012.DAT\ntabellaPrima=" + std::to_string(dimensione) + ":" +
                              std::string(40, 'a') + "\ntabella=FT2099.DAT\ntabellaPrima=\n"},
    };
    const auto archivio = Archivio();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(tree.Ditta() + ".salvataggio-scartato-1");
        ScriviGiornale(c.righe);
        ScriviNelSalvataggio("tabella1", "indice falso");
        EXPECT_EQ(Apri(), (std::vector<std::string>{"1 Rossi", "2 Verdi"}));
        EXPECT_EQ(fs::file_size(indice), dimensione);
        EXPECT_EQ(testsupport::TempDir::read(indice), byte);
        ControllaMessoDaParte(1, archivio);
    }
}

// A row written over its old bytes leaves the index its size: a journal that
// says so is acted on only when the bytes fit inside the index as it is.
TEST_F(Giornale, UnaRigaSovrascrittaCheNonCombaciaConLIndiceNonLoTocca)
{
    const std::string byte = testsupport::TempDir::read(indice);
    const std::string dimensione = std::to_string(byte.size());
    const std::string inPosto = "elenco=FT2012.DAT\ndocumento=FT/nuovo.pnt\n";
    const std::pair<const char*, std::string> casi[] = {
        {"byte di lunghezza diversa",
         inPosto + "elencoPrima=" + dimensione + "\nelencoDa=10\nelencoPrimaByte=00\nelencoDopoByte=0102\n"},
        {"indice di altra dimensione", inPosto + "elencoPrima=" + std::to_string(byte.size() + 1) +
                                           "\nelencoDa=10\nelencoPrimaByte=00\nelencoDopoByte=01\n"},
        {"fino alla fine dell'indice", inPosto + "elencoPrima=" + dimensione + "\nelencoDa=" +
                                           std::to_string(byte.size() - 1) +
                                           "\nelencoPrimaByte=00\nelencoDopoByte=01\n"},
        {"segno sconosciuto", inPosto + "elencoPrima=" + dimensione +
                                  "\nelencoDa=10\nelencoPrimaByte=00\nelencoDopoByte=01\nelencoSovrascritto=2\n"},
    };
    const auto archivio = Archivio();
    for (const auto& [nome, righe] : casi) {
        SCOPED_TRACE(nome);
        fs::remove_all(tree.Ditta() + ".salvataggio-scartato-1");
        ScriviGiornale(righe + (std::string(nome) == "segno sconosciuto" ? "" : "elencoSovrascritto=1\n"));
        EXPECT_EQ(Apri(), (std::vector<std::string>{"1 Rossi", "2 Verdi"}));
        EXPECT_EQ(testsupport::TempDir::read(indice), byte);
        ControllaMessoDaParte(1, archivio);
    }
}

// A journal acts on the index only where each byte holds what the journal says
// was there before or after (a write stopped half way), and never removes or
// writes over a file that its operation did not make: an index a delete did
// not find, a document in the new one's place while the new one is still in
// the save folder, a file in the place of one the operation moved aside.
TEST_F(Giornale, UnGiornaleCheNonProvaCiòCheHaFattoNonToccaNulla)
{
    const std::string byte = testsupport::TempDir::read(indice);
    const std::string dimensione = std::to_string(byte.size());
    const std::size_t verdi = byte.find("Verdi");
    ASSERT_NE(verdi, std::string::npos);
    const std::string inPosto = "elenco=FT2012.DAT\ndocumento=FT/nuovo.pnt\nelencoPrima=" + dimensione + "\n";
    const std::string intero = "elenco=FT2012.DAT\nelencoPrima=" + ImprontaGiornale(indice) + "\n";
    const std::string eliminazione = "tabella=FT2012.DAT\ntabellaPrima=" + ImprontaGiornale(indice) + "\n";
    struct Caso {
        const char* nome;
        std::string righe;
        std::map<std::string, std::string> nelSalvataggio;
    };
    const Caso casi[] = {
        {"riga rinominata", inPosto + "elencoDa=" + std::to_string(verdi) + "\nelencoPrimaByte=" + Hex("Bianc") +
                                "\nelencoDopoByte=" + Hex("Viola") + "\nelencoSovrascritto=1\n"},
        {"byte nell'intestazione", inPosto + "elencoDa=1\nelencoPrimaByte=" + Hex("xxxx") +
                                       "\nelencoDopoByte=" + Hex("yyyy") + "\nelencoSovrascritto=1\n"},
        {"coda falsa", inPosto + "elencoDa=" + std::to_string(byte.size() - 16) + "\nelencoPrimaByte=" +
                           Hex(std::string(16, 'x')) + "\nelencoDopoByte=" + Hex(std::string(8, 'y')) + "\n"},
        {"riga spostata sopra byte estranei",
         inPosto + "elencoDa=" + std::to_string(byte.size() - 1) + "\nelencoPrimaByte=00\nelencoDopoByte=00" +
             "\nelencoSpostataDa=" + std::to_string(verdi) + "\nelencoSpostataPrimaByte=" + Hex("Bianc") +
             "\nelencoSpostataDopoByte=" + Hex("Viola") + "\n"},
        {"indice che non c'era", "eliminato=\ntabella=FT2012.DAT\ntabellaPrima=\n" + eliminazione},
        {"indice che non c'è", "elenco=FT2099.DAT\nelencoPrima=\ndocumento=" + Documento(2, "Verdi") + "\n"},
        {"indice di un altro archivio", "elenco=NA2012.DAT\nelencoPrima=\ndocumento=" + Documento(2, "Verdi") + "\n"},
        {"documento nuovo ancora da parte", intero + "documento=" + Documento(2, "Verdi") + "\n",
         {{"nuovo.pnt", "nuovo"}}},
        {"posto del file sostituito preso", intero + "documento=FT/altro.pnt\nsostituito=" + Documento(1, "Rossi") + "\n",
         {{"vecchio1", "estraneo"}}},
        {"posto del documento eliminato preso", "eliminato=" + Documento(1, "Rossi") + "\n" + eliminazione,
         {{"eliminato", "estraneo"}}},
    };
    const auto archivio = Archivio();
    const auto ditta = tree.Istantanea();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        tree.Ripristina(ditta);
        fs::remove_all(tree.Ditta() + ".salvataggio-scartato-1");
        ScriviGiornale(c.righe);
        for (const auto& [nome, contenuto] : c.nelSalvataggio)
            ScriviNelSalvataggio(nome, contenuto);
        try {
            EXPECT_EQ(Apri(), (std::vector<std::string>{"1 Rossi", "2 Verdi"}));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "l'archivio non si apre: " << e.what();
        }
        EXPECT_EQ(fs::exists(indice) ? testsupport::TempDir::read(indice) : "(nessun indice)", byte);
        ControllaMessoDaParte(1, archivio);
    }
}

// Journals set down so that each byte of the index is one of theirs, chosen
// one at a time, or that name a listed document as the save's new one: none of
// them renames a row, breaks the index, leaves a moved row twice or removes a
// document. A journal acts on a region it names only when the region holds
// exactly its bytes before or after, unless it carries the digests of those
// bytes; a journal of the earlier form, without digests, is still finished.
TEST_F(Giornale, UnGiornaleCheScegleIByteUnoAllaVoltaNonToccaNulla)
{
    const std::string byte = testsupport::TempDir::read(indice);
    const std::string dimensione = std::to_string(byte.size());
    const std::size_t verdi = byte.find("Verdi");
    ASSERT_NE(verdi, std::string::npos);
    // The index's tail from a row on, and the same with its last byte changed:
    // the old bytes a journal claims are anything that ends as the tail does.
    const std::size_t da = verdi - 8;
    const std::string coda = byte.substr(da);
    std::string codaFalsa = coda, garbuglio(coda.size(), '\x7f');
    codaFalsa.back() ^= 1;
    garbuglio.back() = coda.back();
    const std::string inPosto = "elenco=FT2012.DAT\ndocumento=FT/nuovo.pnt\nelencoPrima=" + dimensione + "\n";
    const std::pair<const char*, std::string> casi[] = {
        {"riga rinominata un byte alla volta",
         inPosto + "elencoDa=" + std::to_string(verdi) + "\nelencoPrimaByte=" + Hex("Neroi") +
             "\nelencoDopoByte=" + Hex("Verdx") + "\nelencoSovrascritto=1\n"},
        {"coda che rompe l'indice", inPosto + "elencoDa=" + std::to_string(da) + "\nelencoPrimaByte=" +
                                        Hex(garbuglio) + "\nelencoDopoByte=" + Hex(codaFalsa) + "\n"},
        {"riga spostata due volte",
         inPosto + "elencoDa=" + std::to_string(byte.size() - 1) + "\nelencoPrimaByte=" + Hex(byte.substr(byte.size() - 1)) +
             "\nelencoDopoByte=" + Hex(byte.substr(byte.size() - 1)) + "\nelencoSpostataDa=" + std::to_string(verdi) +
             "\nelencoSpostataPrimaByte=" + Hex("Rossi") + "\nelencoSpostataDopoByte=" + Hex("Verdx") + "\n"},
        {"impronte che non sono dei byte",
         inPosto + "elencoDa=" + std::to_string(verdi) + "\nelencoPrimaByte=" + Hex("Neroi") +
             "\nelencoDopoByte=" + Hex("Verdx") + "\nelencoSovrascritto=1\nelencoImpronte=" +
             std::string(40, 'a') + ":" + std::string(40, 'b') + "\n"},
        {"documento dell'archivio come nuovo",
         "elenco=FT2012.DAT\nelencoPrima=" + ImprontaGiornale(indice) + "\ndocumento=" + Documento(2, "Verdi") + "\n"},
    };
    const auto archivio = Archivio();
    const auto ditta = tree.Istantanea();
    for (const auto& [nome, righe] : casi) {
        SCOPED_TRACE(nome);
        tree.Ripristina(ditta);
        fs::remove_all(tree.Ditta() + ".salvataggio-scartato-1");
        ScriviGiornale(righe);
        try {
            EXPECT_EQ(Apri(), (std::vector<std::string>{"1 Rossi", "2 Verdi"}));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "l'archivio non si apre: " << e.what();
        }
        EXPECT_EQ(testsupport::TempDir::read(indice), byte);
        ControllaMessoDaParte(1, archivio);
    }

    // A journal of the earlier form (no digests) whose index holds exactly the
    // save's bytes: the save is finished, the copy of the replaced file goes.
    tree.Ripristina(ditta);
    fs::remove_all(tree.Ditta() + ".salvataggio-scartato-1");
    ScriviGiornale("elenco=FT2012.DAT\ndocumento=" + Documento(2, "Verdi") + "\nsostituito=" + Documento(2, "Verdi") +
                   "\nelencoPrima=" + dimensione + "\nelencoDa=" + std::to_string(verdi) + "\nelencoPrimaByte=" +
                   Hex("Bianc") + "\nelencoDopoByte=" + Hex("Verdi") + "\nelencoSovrascritto=1\n");
    ScriviNelSalvataggio("vecchio1", "il documento di prima");
    EXPECT_EQ(Apri(), (std::vector<std::string>{"1 Rossi", "2 Verdi"}));
    EXPECT_EQ(testsupport::TempDir::read(indice), byte);
    EXPECT_EQ(Archivio(), archivio);
    EXPECT_FALSE(fs::exists(tree.Ditta() + ".salvataggio/giornale"));
    EXPECT_FALSE(fs::exists(tree.Ditta() + ".salvataggio/vecchio1"));
    EXPECT_FALSE(fs::exists(tree.Ditta() + ".salvataggio-scartato-1"));
}

// A save killed right before its rename leaves a temporary file beside the
// index; the opening removes it by the path its save recorded, and leaves a
// user's file named as one.
TEST_F(Giornale, LAperturaTogliePoiFileTemporaneiDiSalvataggiUccisi)
{
    const std::string dellUtente = ".FT2012.DAT.999999999.abcDEF";
    tree.dir.write("Comune/Data/Rossi/" + dellUtente, "dell'utente");
    ASSERT_TRUE(testsupport::UccidiDuranteIlSalvataggio(testsupport::Momento::Nominato, [&](int i) {
        rtl::AtomicSave(tree.Ditta() + "Riba.DAT", std::string(std::size_t(10 + i), 'r'));
    }));
    const auto avanzi = rtl::AtomicSaveTemporaries();
    ASSERT_EQ(avanzi.size(), 1u);
    EXPECT_EQ(Apri(), (std::vector<std::string>{"1 Rossi", "2 Verdi"}));
    EXPECT_FALSE(fs::exists(avanzi[0]));
    EXPECT_EQ(testsupport::TempDir::read(tree.Ditta() + dellUtente), "dell'utente");
}

} // namespace
