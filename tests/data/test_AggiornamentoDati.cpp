// The stored-data version check and upgrade at start-up: a new installation,
// current data, an old-structure installation upgraded once and left alone on
// the next start, the declined upgrade (backup-only mode, nothing written),
// the forced upgrade by argument, an interrupted upgrade, a damaged company
// table that is reported while the start goes on, and a file whose field name
// was damaged, which is never taken for an older structure nor rewritten. The version is the
// data's, not the user's: a colleague's first start on data of this program
// asks nothing; an upgrade waits for a company another program (a real second
// process) holds, then says which one and changes nothing.
#include "data/AggiornamentoStruttura.h"
#include "tests/data/DataTree.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ZipFiles.h"
#include "data/SupportDB.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/AltroProgramma.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/stat.h>

using datatest::DataTree;
using testsupport::TempDir;

namespace {

const int Si = 6, No = 7;

support::TConfigurazione& Cfg() { return *support::ConfigurazioneUtente(); }

// Saves a table of the given fields and rows as a file of an older structure.
void SalvaVecchia(DataTree& t, const std::string& percorso,
                  std::vector<std::pair<std::string, db::TFieldType>> campi,
                  std::vector<std::vector<std::string>> righe)
{
    memtable::TnuvMemTable v;
    for (const auto& [nome, tipo] : campi)
        v.FieldDefs().Add(nome, tipo, tipo == db::ftString ? 128 : 0);
    v.CreateTable();
    if (!v.Active())
        v.Open();
    for (const auto& riga : righe) {
        v.Append();
        for (std::size_t i = 0; i < riga.size(); ++i)
            v.FieldByName(campi[i].first)->SetAsString(riga[i]);
        v.Post();
    }
    std::filesystem::create_directories(std::filesystem::path(percorso).parent_path());
    v.SaveToFileViaFormat(percorso, &t.dc->SaveFormat);
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> Istantanea(const std::string& cartella)
{
    std::map<std::string, std::string> m;
    for (const auto& e : std::filesystem::recursive_directory_iterator(cartella))
        if (e.is_regular_file())
            m[e.path().string()] = TempDir::read(e.path().string());
    return m;
}

// An installation of the earlier structure: one company "Alfa" with its own
// customers (no CodiceIva yet, a user-defined field, one payment mode empty),
// a yearly index and one invoice whose lines lack the later fields.
void InstallazioneVecchia(DataTree& t)
{
    t.AggiungiDitta("Alfa", {"Clienti"});
    t.dc->SalvaTabella(t.dc->TabellaDitta, "Data", "Ditta", 1);
    const std::string alfa = t.Dati() + "Alfa/";
    SalvaVecchia(t, alfa + "Clienti.DAT",
                 {{"Denominazione", db::ftString}, {"Provincia", db::ftString}, {"BancaAppoggio", db::ftString},
                  {"ModalitaPagamento", db::ftString}, {"CstPn_Agente", db::ftString}},
                 {{"Rossi", "MI", "Banca A", "", "Bruno"}, {"Verdi", "TO", "Banca B", "Bonifico", "Carla"}});
    SalvaVecchia(t, alfa + "FT2024.DAT", {{"Fattura", db::ftInteger}, {"Denominazione", db::ftString}},
                 {{"1", "Rossi"}, {"2", "Verdi"}});
    const std::string lavoro = t.dir.path() + "lavoro/";
    SalvaVecchia(t, lavoro + "Articoli.aft", {{"Nome", db::ftString}, {"Prezzo", db::ftFloat}}, {{"A1", "10,5"}});
    SalvaVecchia(t, lavoro + "Cliente.cft", {{"Denominazione", db::ftString}, {"Numero", db::ftInteger}},
                 {{"Rossi", "1"}});
    rtl::TStringList voci;
    voci.Add(lavoro + "Articoli.aft");
    voci.Add(lavoro + "Cliente.cft");
    std::filesystem::create_directories(alfa + "FT");
    ASSERT_TRUE(support::ComprimiFiles(alfa + "FT/Doc1 - Rossi (3-2-2024).pnt", voci, lavoro, true, false));
    Cfg().WriteString("Versioning", "Database", "3.4.9");
}

// A fresh data module over the same tree, as the next start makes it; with
// another program folder, the start of another user (own settings, the same
// shared data folder).
void Riavvia(DataTree& t, std::vector<std::string> argomenti = {"Pennaverde3"}, const std::string& programma = "prog/")
{
    t.dc.reset();
    t.dc = std::make_unique<data::TDC>(t.dir.path() + programma);
    t.dc->Argomenti = std::move(argomenti);
    t.dc->DCCreate();
}

// An installation of this program: company "Alfa" with its customers, a
// yearly index and an invoice, all of the program's structures.
void InstallazioneAttuale(DataTree& t)
{
    t.dc->DCCreate();
    t.AggiungiDitta("Alfa", {"Clienti"});
    t.dc->SalvaTabella(t.dc->TabellaDitta, "Data", "Ditta", 1);
    ASSERT_TRUE(t.Passa("Alfa").empty());
    datatest::Riempi(t.dc->TabellaClienti, "c", 2);
    t.dc->SalvaTabella(t.dc->TabellaClienti, "Data", "Clienti", 1);
    const std::string alfa = t.Dati() + "Alfa/";
    datatest::Riempi(t.dc->TabellaFatture, "f", 1);
    t.dc->TabellaFatture.SaveToFileViaFormat(alfa + "FT2024.DAT", &t.dc->SaveFormat);
    const std::string lavoro = t.dir.path() + "lavoro/";
    std::filesystem::create_directories(lavoro);
    t.dc->TabellaArticoliInFattura.SaveToFileViaFormat(lavoro + "Articoli.aft", &t.dc->SaveFormat);
    t.dc->TabellaClienteInFattura.SaveToFileViaFormat(lavoro + "Cliente.cft", &t.dc->SaveFormat);
    rtl::TStringList voci;
    voci.Add(lavoro + "Articoli.aft");
    voci.Add(lavoro + "Cliente.cft");
    std::filesystem::create_directories(alfa + "FT");
    ASSERT_TRUE(support::ComprimiFiles(alfa + "FT/Doc1 - Rossi (3-2-2024).pnt", voci, lavoro, true, false));
    // Another user's program folder on the same shared data.
    t.dir.write("altro/Config/Ventoblu/Pennaverde3.ini",
                "[Avvio]\r\nUserDir=" + t.dir.path() + "AltroUtente/\r\nSharedDir=" + t.comune + "\r\n");
}

// The file of the document, which no upgrade of current data may write again.
ino_t Inode(const std::string& percorso)
{
    struct stat info {};
    return ::stat(percorso.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST(AggiornamentoDati, NuovaInstallazioneNonChiedeNulla)
{
    DataTree t;
    Cfg().WriteString("Versioning", "Database", "");
    support::ScriptedDialogs dialoghi;
    t.dc->DCCreate();
    EXPECT_TRUE(dialoghi.calls.empty());
    EXPECT_FALSE(t.dc->AggiornamentoRifiutato);
    EXPECT_EQ(Cfg().ReadString("Versioning", "Database", ""), "3.4.13");
    Riavvia(t);
    EXPECT_TRUE(dialoghi.calls.empty());
}

TEST(AggiornamentoDati, VersioniConfrontatePerParti)
{
    DataTree t;
    t.AggiungiDitta("Alfa");
    t.dc->SalvaTabella(t.dc->TabellaDitta, "Data", "Ditta", 1);
    const struct { const char* memorizzata; bool inCorso; bool chiede; } casi[] = {
        {"3.4.13", false, false}, {"3.4.9", false, true},  {"3.4.14", false, false}, {"3.10", false, false},
        {"3.4", false, true},     {"abc", false, false},    {"3.4.13", true, true},   {"1.0.0", false, true}};
    // The version kept with the data decides, whatever the user's settings say;
    // one that is no version ("abc") leaves it to the tables' structure.
    Cfg().WriteString("Versioning", "Database", "1.0.0");
    for (const auto& c : casi) {
        t.dir.write("Comune/Data/Versione.ini", std::string("[Versioning]\nDatabase=") + c.memorizzata +
                                                    "\nAggiornamentoInCorso=" + (c.inCorso ? "1" : "0") + "\n");
        EXPECT_EQ(t.dc->VerificaVersioneDatabase(), c.chiede) << c.memorizzata << " " << c.inCorso;
    }
}

TEST(AggiornamentoDati, ArgomentoCheForzaLAggiornamento)
{
    DataTree t;
    const struct { std::vector<std::string> argomenti; bool forza; } casi[] = {
        {{"p"}, false},
        {{"p", "FORCE_DATA_UPDATE:1"}, true},
        {{"p", " FORCE_DATA_UPDATE: 1 "}, true},
        {{"p", "FORCE_DATA_UPDATE:2"}, false},
        {{"p", "force_data_update:1"}, false},
        {{"p", "FORCE_DATA_UPDATE:0", "FORCE_DATA_UPDATE:1"}, false}, // the first one decides
        {{"FORCE_DATA_UPDATE:1"}, false},                              // the program itself is not an argument
    };
    for (const auto& c : casi) {
        t.dc->Argomenti = c.argomenti;
        EXPECT_EQ(t.dc->ForzaAggiornamentoDati(), c.forza) << c.argomenti.back();
    }
}

TEST(AggiornamentoDati, InstallazioneVecchiaAggiornataUnaVolta)
{
    DataTree t;
    InstallazioneVecchia(t);
    support::ScriptedDialogs dialoghi;
    dialoghi.Answer(Si);
    dialoghi.Answer(Si);
    Riavvia(t);
    ASSERT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_NE(dialoghi.calls[0].caption.find("Aggiornamento tabelle"), std::string::npos);
    EXPECT_NE(dialoghi.calls[1].text.find("diversi minuti"), std::string::npos);
    EXPECT_FALSE(t.dc->AggiornamentoRifiutato);
    EXPECT_EQ(Cfg().ReadString("Versioning", "Database", ""), "3.4.13");
    EXPECT_FALSE(Cfg().ReadBool("Versioning", "AggiornamentoInCorso", true));
    EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 1);

    // The customers gained the current fields, kept their own and every row,
    // and an empty payment mode took the bank text.
    EXPECT_TRUE(t.Passa("Alfa").empty());
    auto& clienti = t.dc->TabellaClienti;
    EXPECT_EQ(clienti.RecordCount(), 2);
    EXPECT_TRUE(data::EsisteCampo(clienti, "CodiceIva"));
    ASSERT_TRUE(data::LocalizzaRecord(clienti, "Denominazione", "Rossi"));
    EXPECT_EQ(clienti.FieldByName("CstPn_Agente")->AsString(), "Bruno");
    EXPECT_EQ(clienti.FieldByName("ModalitaPagamento")->AsString(), "Banca A");
    ASSERT_TRUE(data::LocalizzaRecord(clienti, "Denominazione", "Verdi"));
    EXPECT_EQ(clienti.FieldByName("ModalitaPagamento")->AsString(), "Bonifico");

    // The yearly index and the document's two entries have the current fields.
    memtable::TnuvMemTable indice;
    indice.LoadFromFileViaFormat(t.Dati() + "Alfa/FT2024.DAT", &t.dc->SaveFormat);
    EXPECT_TRUE(data::EsisteCampo(indice, "ImportoTotale"));
    EXPECT_EQ(indice.RecordCount(), 2);
    const std::string estratti = t.dir.path() + "estratti/";
    rtl::TStringList voci;
    voci.Add(estratti + "Articoli.aft");
    voci.Add(estratti + "Cliente.cft");
    ASSERT_TRUE(support::EstraiFiles(t.Dati() + "Alfa/FT/Doc1 - Rossi (3-2-2024).pnt", voci, estratti, false));
    memtable::TnuvMemTable righe;
    righe.LoadFromFileViaFormat(estratti + "Articoli.aft", &t.dc->SaveFormat);
    EXPECT_TRUE(data::EsisteCampo(righe, "CodiceIva"));
    ASSERT_EQ(righe.RecordCount(), 1);
    righe.First();
    EXPECT_DOUBLE_EQ(righe.FieldByName("Prezzo")->AsFloat(), 10.5);
    // The first invoice gave the samples their new structure; the error list is empty.
    EXPECT_TRUE(std::filesystem::exists(t.comune + "TableSamples/Articoli.aft"));
    EXPECT_TRUE(std::filesystem::exists(t.comune + "TableSamples/Cliente.cft"));
    EXPECT_EQ(TempDir::read(support::CartellaDatiUtente("logs") + "import.err"), "");

    // The next start asks nothing and rewrites nothing.
    const auto prima = Istantanea(t.comune);
    Riavvia(t);
    EXPECT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_EQ(Istantanea(t.comune), prima);
}

TEST(AggiornamentoDati, AziendaSenzaDocumentiNonRiscriveICampioni)
{
    DataTree t;
    t.AggiungiDitta("Vuota", {"Clienti"});
    t.dc->SalvaTabella(t.dc->TabellaDitta, "Data", "Ditta", 1);
    SalvaVecchia(t, t.Dati() + "Vuota/Clienti.DAT", {{"Denominazione", db::ftString}}, {});
    Cfg().WriteString("Versioning", "Database", "3.4.9");
    support::ScriptedDialogs dialoghi;
    dialoghi.Answer(Si);
    dialoghi.Answer(Si);
    Riavvia(t);
    EXPECT_EQ(Cfg().ReadString("Versioning", "Database", ""), "3.4.13");
    EXPECT_FALSE(std::filesystem::exists(t.comune + "TableSamples/Articoli.aft"));
    EXPECT_FALSE(std::filesystem::exists(t.comune + "TableSamples/Cliente.cft"));
    EXPECT_EQ(TempDir::read(support::CartellaDatiUtente("logs") + "import.err"), "");
    // An empty table whose structure changed gains no blank row.
    EXPECT_TRUE(t.Passa("Vuota").empty());
    EXPECT_EQ(t.dc->TabellaClienti.RecordCount(), 0);
    EXPECT_TRUE(data::EsisteCampo(t.dc->TabellaClienti, "CodiceIva"));
}

TEST(AggiornamentoDati, AggiornamentoRifiutatoNonScriveNulla)
{
    for (const std::vector<int>& risposte : {std::vector<int>{No}, std::vector<int>{Si, No}}) {
        DataTree t;
        InstallazioneVecchia(t);
        const auto prima = Istantanea(t.comune);
        support::ScriptedDialogs dialoghi;
        for (int r : risposte)
            dialoghi.Answer(r);
        Riavvia(t);
        EXPECT_EQ(dialoghi.calls.size(), risposte.size());
        EXPECT_TRUE(t.dc->AggiornamentoRifiutato);
        EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 0) << "the company table is not loaded";
        EXPECT_EQ(Istantanea(t.comune), prima);
        EXPECT_EQ(Cfg().ReadString("Versioning", "Database", ""), "3.4.9");
        EXPECT_FALSE(Cfg().ReadBool("Versioning", "AggiornamentoInCorso", false));
        // The next start asks again.
        dialoghi.Answer(No);
        Riavvia(t);
        EXPECT_EQ(dialoghi.calls.size(), risposte.size() + 1);
    }
}

TEST(AggiornamentoDati, AggiornamentoForzatoEInterrotto)
{
    DataTree t;
    InstallazioneVecchia(t);
    Cfg().WriteString("Versioning", "Database", "3.4.13");
    support::ScriptedDialogs dialoghi;
    Riavvia(t, {"Pennaverde3", "FORCE_DATA_UPDATE:1"});
    EXPECT_EQ(dialoghi.calls.size(), 1u) << "forced: the question is asked";
    EXPECT_TRUE(t.dc->AggiornamentoRifiutato);

    // An upgrade that was cut off is offered again even with the current version.
    Cfg().WriteBool("Versioning", "AggiornamentoInCorso", true);
    dialoghi.Answer(Si);
    dialoghi.Answer(Si);
    Riavvia(t);
    EXPECT_EQ(dialoghi.calls.size(), 3u);
    EXPECT_FALSE(Cfg().ReadBool("Versioning", "AggiornamentoInCorso", true));
    EXPECT_TRUE(t.Passa("Alfa").empty());
    EXPECT_TRUE(data::EsisteCampo(t.dc->TabellaClienti, "CodiceIva"));
}

TEST(AggiornamentoDati, FileDanneggiatiSegnalatiEAvvioProsegue)
{
    // A damaged company table at start: reported, the program goes on with none.
    DataTree t;
    t.AggiungiDitta("Alfa");
    t.dc->SalvaTabella(t.dc->TabellaDitta, "Data", "Ditta", 1);
    Cfg().WriteString("Versioning", "Database", "3.4.13");
    t.dir.write("Comune/Data/Ditta.DAT", "non una tabella");
    support::ScriptedDialogs dialoghi;
    Riavvia(t);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_NE(dialoghi.calls[0].text.find("tabella delle aziende"), std::string::npos);
    EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 0);
    EXPECT_EQ(TempDir::read(t.Dati() + "Ditta.DAT"), "non una tabella");

    // A damaged file met by the upgrade stops it with its message; the version
    // stays old so the next start offers it again, and the file is untouched.
    DataTree u;
    InstallazioneVecchia(u);
    u.dir.write("Comune/Data/Alfa/Clienti.DAT", "rotto");
    support::ScriptedDialogs altri;
    altri.Answer(Si);
    altri.Answer(Si);
    Riavvia(u);
    // The payment-mode copy that follows meets the same file and says so too.
    ASSERT_EQ(altri.calls.size(), 4u);
    EXPECT_NE(altri.calls[2].text.find("Si è verificato un errore nell'importazione delle tabelle."),
              std::string::npos);
    EXPECT_NE(altri.calls[3].text.find("modalità di pagamento"), std::string::npos);
    EXPECT_EQ(Cfg().ReadString("Versioning", "Database", ""), "3.4.9");
    EXPECT_EQ(TempDir::read(u.Dati() + "Alfa/Clienti.DAT"), "rotto");
    EXPECT_EQ(u.dc->TabellaDitta.RecordCount(), 1) << "the start goes on and loads the companies";
}

TEST(AggiornamentoDati, IlPrimoAvvioDiUnCollegaSuiDatiAttualiNonChiedeNullaENonRiscrive)
{
    // With the version kept with the data, and data written before it was.
    for (const bool conVersione : {true, false}) {
        SCOPED_TRACE(conVersione ? "versione con i dati" : "dati senza versione");
        DataTree t;
        InstallazioneAttuale(t);
        const std::string versione = t.Dati() + "Versione.ini";
        ASSERT_TRUE(std::filesystem::exists(versione));
        if (!conVersione)
            std::filesystem::remove(versione);
        const auto prima = Istantanea(t.comune + "Data/Alfa/");
        support::ScriptedDialogs dialoghi;
        Riavvia(t, {"Pennaverde3"}, "altro/");
        for (const auto& c : dialoghi.calls)
            ADD_FAILURE() << "domanda: " << c.text;
        EXPECT_FALSE(t.dc->AggiornamentoRifiutato);
        EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 1);
        EXPECT_EQ(Istantanea(t.comune + "Data/Alfa/"), prima);
        EXPECT_EQ(Cfg().ReadString("Versioning", "Database", ""), "3.4.13");
        EXPECT_TRUE(std::filesystem::exists(versione));
    }
}

TEST(AggiornamentoDati, UnAggiornamentoForzatoNonRiscriveIDocumentiGiaAttuali)
{
    DataTree t;
    InstallazioneAttuale(t);
    const std::string documento = t.Dati() + "Alfa/FT/Doc1 - Rossi (3-2-2024).pnt";
    const ino_t inode = Inode(documento);
    const std::string byte = TempDir::read(documento);
    support::ScriptedDialogs dialoghi;
    dialoghi.Answer(Si);
    dialoghi.Answer(Si);
    Riavvia(t, {"Pennaverde3", "FORCE_DATA_UPDATE:1"});
    EXPECT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_EQ(Inode(documento), inode);
    EXPECT_EQ(TempDir::read(documento), byte);
    // The entries extracted to be checked do not stay in the work folder.
    EXPECT_FALSE(std::filesystem::exists(t.comune + "ImportsTemp/Articoli.aft"));
    EXPECT_FALSE(std::filesystem::exists(t.comune + "ImportsTemp/Cliente.cft"));
}

// A version file that cannot be read is said to be so, never taken for an
// older version: the tables' structure decides, and the start goes on.
TEST(AggiornamentoDati, UnFileDellaVersioneIlleggibileNonEUnaVersionePrecedente)
{
    const struct {
        const char* nome;
        const char* contenuto; // null: a folder of that name
    } casi[] = {{"vuoto", ""},
                {"illeggibile", "\x01\xff\x7fPK\x03\x04"},
                {"non una versione", "[Versioning]\nDatabase=abc\n"},
                {"cartella", nullptr}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        DataTree t;
        InstallazioneAttuale(t);
        const std::string versione = t.Dati() + "Versione.ini";
        std::filesystem::remove(versione);
        if (c.contenuto)
            t.dir.write("Comune/Data/Versione.ini", c.contenuto);
        else
            std::filesystem::create_directories(versione + "/sotto");
        support::ScriptedDialogs dialoghi;
        Riavvia(t);
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_EQ(dialoghi.calls[0].text, "Il file della versione dei dati \"" + versione +
                                              "\" non è leggibile: la versione dei dati sarà ricavata dalla "
                                              "struttura delle tabelle.");
        EXPECT_FALSE(t.dc->AggiornamentoRifiutato);
        EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 1);
        // A file is written again with the data's version; a folder stays, and
        // each start says so and goes on.
        dialoghi.calls.clear();
        Riavvia(t);
        EXPECT_EQ(dialoghi.calls.size(), c.contenuto ? 0u : 1u);
        EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 1);
        if (c.contenuto) {
            EXPECT_NE(TempDir::read(versione).find("Database=3.4.13"), std::string::npos);
        }
    }
    // Forced, the upgrade runs to its end beside the folder.
    DataTree t;
    InstallazioneAttuale(t);
    std::filesystem::remove(t.Dati() + "Versione.ini");
    std::filesystem::create_directories(t.Dati() + "Versione.ini/sotto");
    support::ScriptedDialogs dialoghi;
    dialoghi.Answer(Si); // unreadable (an information)
    dialoghi.Answer(Si);
    dialoghi.Answer(Si);
    Riavvia(t, {"Pennaverde3", "FORCE_DATA_UPDATE:1"});
    EXPECT_FALSE(t.dc->AggiornamentoRifiutato);
    EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 1);
    EXPECT_FALSE(Cfg().ReadBool("Versioning", "AggiornamentoInCorso", true));
}

TEST(AggiornamentoDati, LAggiornamentoAspettaLaDittaInUsoEDiceQualeSenzaCambiareNulla)
{
    DataTree t;
    InstallazioneVecchia(t);
    const std::string alfa = t.Dati() + "Alfa";
    // The other program holds the company, as in the middle of a save.
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        const os::BloccoCartella blocco(alfa, std::chrono::milliseconds(0));
        fermati();
        return blocco.Preso();
    });
    ASSERT_TRUE(altro.Fermo());
    const auto prima = Istantanea(t.comune);
    support::ScriptedDialogs dialoghi;
    dialoghi.Answer(Si);
    dialoghi.Answer(Si);
    Riavvia(t);
    ASSERT_EQ(dialoghi.calls.size(), 3u);
    EXPECT_EQ(dialoghi.calls[2].text,
              "Impossibile aggiornare le tabelle: la ditta \"Alfa\" è in uso da un altro programma. Chiudere "
              "Pennaverde sugli altri computer che usano gli stessi dati e riprovare.");
    EXPECT_TRUE(t.dc->AggiornamentoRifiutato);
    EXPECT_EQ(Istantanea(t.comune), prima);
    EXPECT_TRUE(altro.Prosegui());

    // Once the other program is done, the next start upgrades.
    dialoghi.Answer(Si);
    dialoghi.Answer(Si);
    Riavvia(t);
    EXPECT_EQ(dialoghi.calls.size(), 5u);
    EXPECT_FALSE(t.dc->AggiornamentoRifiutato);
    EXPECT_TRUE(t.Passa("Alfa").empty());
    EXPECT_TRUE(data::EsisteCampo(t.dc->TabellaClienti, "CodiceIva"));
}

// A file whose field name was damaged (4 bytes of it overwritten) lacks a
// field of its table, as a file of an older structure does: it is damaged,
// not older. The start judging the data by their structure says so and asks
// nothing; an upgrade meets it, says so and stops, and the payment-mode copy
// leaves the damaged customers alone. The file keeps its bytes and the
// program's table does not take the damaged field.
TEST(AggiornamentoDati, UnNomeDiCampoDanneggiatoNonEUnaStrutturaPrecedente)
{
    const struct {
        const char* file;
        const char* campo;
        memtable::TnuvMemTable data::TDC::* tabella;
    } files[] = {{"FT2024.DAT", "Modificatore", &data::TDC::TabellaFatture},
                 {"Clienti.DAT", "Provincia", &data::TDC::TabellaClienti}};
    for (const auto& f : files)
        for (const bool versioneVecchia : {false, true}) {
            SCOPED_TRACE(std::string(f.file) + (versioneVecchia ? ", versione vecchia" : ", senza versione"));
            DataTree t;
            InstallazioneAttuale(t);
            // A customer whose bank the payment-mode copy would carry over.
            auto& clienti = t.dc->TabellaClienti;
            clienti.First();
            clienti.Edit();
            clienti.FieldByName("BancaAppoggio")->SetAsString("Banca A");
            clienti.FieldByName("ModalitaPagamento")->SetAsString("");
            clienti.Post();
            t.dc->SalvaTabella(clienti, "Data", "Clienti", 1);
            if (versioneVecchia)
                t.dir.write("Comune/Data/Versione.ini", "[Versioning]\r\nDatabase=3.4.9\r\n");
            else
                std::filesystem::remove(t.Dati() + "Versione.ini");
            const std::string percorso = t.Dati() + "Alfa/" + f.file;
            std::string byte = TempDir::read(percorso);
            const std::size_t nome = byte.find(f.campo);
            ASSERT_NE(nome, std::string::npos);
            byte.replace(nome + 2, 4, "\x7f\x7f\x7f\x7f");
            t.dir.write("Comune/Data/Alfa/" + std::string(f.file), byte);

            support::ScriptedDialogs dialoghi;
            if (versioneVecchia) {
                dialoghi.Answer(Si);
                dialoghi.Answer(Si);
            }
            Riavvia(t);
            const std::string danneggiato = "Il file \"" + percorso +
                                            "\" non si legge come tabella (un campo ha un nome che la tabella non "
                                            "conosce): è danneggiato.";
            if (versioneVecchia) {
                // The two questions, the stopped upgrade; the customers' copy
                // stopped too; the next start offers the upgrade again.
                ASSERT_EQ(dialoghi.calls.size(), f.campo == std::string("Provincia") ? 4u : 3u);
                EXPECT_NE(dialoghi.calls[2].text.find("Si è verificato un errore nell'importazione delle tabelle."),
                          std::string::npos);
                EXPECT_NE(dialoghi.calls[2].text.find(danneggiato), std::string::npos) << dialoghi.calls[2].text;
                EXPECT_NE(TempDir::read(t.Dati() + "Versione.ini").find("Database=3.4.9"), std::string::npos);
            } else {
                ASSERT_EQ(dialoghi.calls.size(), 1u);
                EXPECT_EQ(dialoghi.calls[0].text.rfind(danneggiato, 0), 0u) << dialoghi.calls[0].text;
            }
            EXPECT_FALSE(t.dc->AggiornamentoRifiutato);
            EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 1) << "the start goes on";
            EXPECT_EQ(TempDir::read(percorso), byte);
            const auto& definizioni = ((*t.dc).*f.tabella).FieldDefs();
            for (int i = 0; i < definizioni.Count(); ++i)
                EXPECT_EQ(definizioni[i].Name().find('\x7f'), std::string::npos);
        }
}

// The same damage in an entry of a document of an older installation: the
// upgrade lists the document, leaves it as it is and upgrades the others.
TEST(AggiornamentoDati, UnDocumentoConUnNomeDiCampoDanneggiatoRestaComE)
{
    DataTree t;
    InstallazioneVecchia(t);
    const std::string lavoro = t.dir.path() + "lavoro/";
    SalvaVecchia(t, lavoro + "Articoli.aft", {{"Nome", db::ftString}, {"Prezzo", db::ftFloat}}, {{"A2", "3"}});
    SalvaVecchia(t, lavoro + "Cliente.cft", {{"Denominazione", db::ftString}, {"Numero", db::ftInteger}},
                 {{"Verdi", "2"}});
    std::string byte = TempDir::read(lavoro + "Cliente.cft");
    const std::size_t nome = byte.find("Numero");
    ASSERT_NE(nome, std::string::npos);
    byte.replace(nome + 2, 4, "\x7f\x7f\x7f\x7f");
    t.dir.write("lavoro/Cliente.cft", byte);
    rtl::TStringList voci;
    voci.Add(lavoro + "Articoli.aft");
    voci.Add(lavoro + "Cliente.cft");
    const std::string documento = t.Dati() + "Alfa/FT/Doc2 - Verdi (4-2-2024).pnt";
    ASSERT_TRUE(support::ComprimiFiles(documento, voci, lavoro, true, false));
    const std::string prima = TempDir::read(documento);

    support::ScriptedDialogs dialoghi;
    dialoghi.Answer(Si);
    dialoghi.Answer(Si);
    Riavvia(t);
    EXPECT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_EQ(Cfg().ReadString("Versioning", "Database", ""), "3.4.13");
    EXPECT_EQ(TempDir::read(documento), prima);
    const std::string errori = TempDir::read(support::CartellaDatiUtente("logs") + "import.err");
    EXPECT_NE(errori.find("Impossibile aggiornare il file '" + documento + "': Il file \""), std::string::npos)
        << errori;
    EXPECT_NE(errori.find("(un campo ha un nome che la tabella non conosce): è danneggiato."), std::string::npos);
    const auto& definizioni = t.dc->TabellaClienteInFattura.FieldDefs();
    for (int i = 0; i < definizioni.Count(); ++i)
        EXPECT_EQ(definizioni[i].Name().find('\x7f'), std::string::npos);
    // The other document was upgraded.
    const std::string estratti = t.dir.path() + "estratti/";
    voci.Clear();
    voci.Add(estratti + "Articoli.aft");
    ASSERT_TRUE(support::EstraiFiles(t.Dati() + "Alfa/FT/Doc1 - Rossi (3-2-2024).pnt", voci, estratti, false));
    memtable::TnuvMemTable righe;
    righe.LoadFromFileViaFormat(estratti + "Articoli.aft", &t.dc->SaveFormat);
    EXPECT_TRUE(data::EsisteCampo(righe, "CodiceIva"));
}
