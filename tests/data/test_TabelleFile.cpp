// Table files of the data module on a temporary data tree: where each table's
// file lies, two companies saved, switched and reloaded byte for byte, a
// damaged file, the print-format seeding (written only when a kind was added,
// so a read-only company folder opens; rows a colleague seeded at once stay),
// and names that must never become
// paths outside the data folder.
#include "data/StruttureTabelle.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/CartellaSolaLettura.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFolders.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace data;
using datatest::DataTree;
using datatest::Riempi;
using testsupport::TempDir;

namespace {

bool Archiviata(const DefinizioneTabella& d)
{
    return d.nome != "TabellaDitta" && (d.conservazione == Conservazione::Condivisa ||
                                        d.conservazione == Conservazione::Ditta ||
                                        d.conservazione == Conservazione::SecondoCnd);
}

void SalvaTutte(DataTree& t, const std::string& tag)
{
    for (const DefinizioneTabella& d : StruttureTabelle()) {
        if (!Archiviata(d))
            continue;
        memtable::TnuvMemTable& tab = *t.dc->Tabella(d.nome);
        Riempi(tab, tag, 3);
        t.dc->SalvaTabella(tab, "Data", d.file, 1);
    }
}

void Accoda(memtable::TnuvMemTable& t, const char* campo, std::initializer_list<const char*> valori)
{
    for (const char* v : valori) {
        t.Append();
        t.FieldByName(campo)->SetAsString(v);
        t.Post();
    }
}

// The files under a folder, but the records of what this program is writing,
// which are its own and never data.
std::vector<std::string> FileSotto(const std::string& cartella)
{
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::recursive_directory_iterator(cartella))
        if (e.is_regular_file() && e.path().parent_path().filename() != rtl::RecordFolderName)
            v.push_back(std::filesystem::relative(e.path(), cartella).string());
    std::sort(v.begin(), v.end());
    return v;
}

// The company "Alfa", with customers of its own, current: three customers
// and two articles saved.
void AlfaConTabelle(DataTree& t)
{
    TDC& dc = *t.dc;
    t.AggiungiDitta("Alfa", {"Clienti"});
    ASSERT_TRUE(t.Passa("Alfa").empty());
    Riempi(dc.TabellaClienti, "A", 3);
    Riempi(dc.TabellaArticoli, "A", 2);
    dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
    dc.SalvaTabella(dc.TabellaArticoli, "Data", "Articoli", 1);
}

} // namespace

TEST(TabelleFile, CartelleSecondoLaDittaCorrente)
{
    DataTree t;
    TDC& dc = *t.dc;
    // No company yet: every table is shared.
    EXPECT_TRUE(dc.TabellaCondivisa("Clienti"));
    t.AggiungiDitta("Alfa", {"Clienti"});
    EXPECT_FALSE(dc.TabellaCondivisa("Clienti"));
    EXPECT_TRUE(dc.TabellaCondivisa("Articoli"));
    EXPECT_TRUE(dc.TabellaCondivisa("Gruppi")); // no Cnd field for it
    EXPECT_EQ(dc.CartellaTabelle(true, "Data"), t.Dati());
    EXPECT_EQ(dc.CartellaTabelle(false, "Data"), t.Dati() + "Alfa/");
    EXPECT_TRUE(std::filesystem::is_directory(t.Dati() + "Alfa"));
    EXPECT_EQ(dc.CartellaArchivio("FT"), t.Dati() + "Alfa/FT/");
    EXPECT_TRUE(std::filesystem::is_directory(t.Dati() + "Alfa/FT"));
    EXPECT_EQ(dc.PercorsoTabella(false, "FT*"), t.Dati() + "Alfa/FT*.DAT");
    EXPECT_EQ(dc.PercorsoTabella(true, "Ditta"), t.Dati() + "Ditta.DAT");
    EXPECT_EQ(dc.PercorsoDocumento("FT", 12, "A", "Rossi Srl", rtl::EncodeDate(2011, 2, 3)),
              t.Dati() + "Alfa/FT/Doc12.A - Rossi Srl (3-2-2011).pnt");

    // With CndClienti the customers and their bank data both come from the company folder.
    Riempi(dc.TabellaClienti, "Alfa", 2);
    Riempi(dc.TabellaFiscaleClienti, "Alfa", 2);
    dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
    dc.SalvaTabella(dc.TabellaFiscaleClienti, "Data", "FiscaleClienti", 1);
    dc.SalvaTabella(dc.TabellaGruppi, "Data", "Gruppi", 1);
    dc.SalvaTabella(dc.TabellaRiba, "Data", "Riba", 1);
    EXPECT_TRUE(std::filesystem::exists(t.Dati() + "Alfa/Clienti.DAT"));
    EXPECT_TRUE(std::filesystem::exists(t.Dati() + "Alfa/FiscaleClienti.DAT"));
    EXPECT_TRUE(std::filesystem::exists(t.Dati() + "Gruppi.DAT"));
    // Riba always lies in the company folder, whatever the flags.
    EXPECT_TRUE(std::filesystem::exists(t.Dati() + "Alfa/Riba.DAT"));
    dc.TabellaClienti.EmptyTable();
    dc.TabellaFiscaleClienti.EmptyTable();
    EXPECT_TRUE(t.Passa("Alfa").empty());
    EXPECT_EQ(dc.TabellaClienti.RecordCount(), 2);
    EXPECT_EQ(dc.TabellaFiscaleClienti.RecordCount(), 2);
}

// The company's folder and its archive folders are found again whenever they
// changed: renamed in another case (a copy from Windows), removed.
TEST(TabelleFile, CartelleDellaDittaRitrovateQuandoCambiano)
{
    DataTree t;
    TDC& dc = *t.dc;
    t.AggiungiDitta("Alfa", {"Clienti"});
    EXPECT_EQ(dc.CartellaArchivio("FT"), t.Dati() + "Alfa/FT/");
    std::filesystem::rename(t.Dati() + "Alfa/FT", t.Dati() + "Alfa/ft");
    std::filesystem::rename(t.Dati() + "Alfa", t.Dati() + "ALFA");
    EXPECT_EQ(dc.CartellaTabelle(false, "Data"), t.Dati() + "ALFA/");
    EXPECT_EQ(dc.CartellaArchivio("FT"), t.Dati() + "ALFA/ft/");
    std::filesystem::remove_all(t.Dati() + "ALFA");
    EXPECT_EQ(dc.CartellaArchivio("FT"), t.Dati() + "Alfa/FT/");
    EXPECT_TRUE(std::filesystem::is_directory(t.Dati() + "Alfa/FT"));
}

TEST(TabelleFile, DueDitteSalvateCambiateERicaricateByte_per_byte)
{
    DataTree t;
    TDC& dc = *t.dc;
    t.AggiungiDitta("Alfa", {"Clienti", "Articoli", "Formati"});
    t.AggiungiDitta("Beta", {"Clienti", "Articoli", "Appunti", "Contributi", "AliquoteIva", "UnitaMisura",
                             "Commenti", "Diciture", "Formati"});
    dc.SalvaTabella(dc.TabellaDitta, "Data", "Ditta", 1);

    ASSERT_TRUE(t.Passa("Alfa").empty());
    SalvaTutte(t, "A");
    // The structure samples of the in-document tables, with a few rows.
    for (const DefinizioneTabella& d : StruttureTabelle())
        if (d.conservazione == Conservazione::Campione) {
            Riempi(*dc.Tabella(d.nome), "S", 2);
            dc.Tabella(d.nome)->SaveToFileViaFormat(
                dc.CartellaTabelle(true, "TableSamples") + d.file + "." + d.estensione, &dc.SaveFormat);
            dc.Tabella(d.nome)->EmptyTable();
        }
    ASSERT_TRUE(t.Passa("Alfa").empty()); // sorted as loaded, print formats completed
    std::map<std::string, std::string> alfa;
    for (const DefinizioneTabella& d : StruttureTabelle())
        if (Archiviata(d) || d.conservazione == Conservazione::Campione) {
            alfa[d.nome] = t.Bytes(*dc.Tabella(d.nome));
            EXPECT_GE(dc.Tabella(d.nome)->RecordCount(), 2) << d.nome;
        }
    EXPECT_EQ(dc.TabellaFormati.RecordCount(), 3 + 5);

    // A company without its own files: none of Alfa's rows in its per-company tables.
    ASSERT_TRUE(t.Passa("Beta").empty());
    for (const char* n : {"TabellaClienti", "TabellaArticoli", "TabellaAppunti", "TabellaAltroFatture",
                          "TabellaRiba", "TabellaFiscaleClienti", "TabellaDiciture"})
        EXPECT_EQ(dc.Tabella(n)->RecordCount(), 0) << n;
    EXPECT_EQ(dc.TabellaFormati.RecordCount(), 5); // the kinds only, saved in Beta's folder
    EXPECT_TRUE(std::filesystem::exists(t.Dati() + "Beta/Formati.DAT"));
    EXPECT_EQ(dc.TabellaGruppi.RecordCount(), 3); // shared by both companies
    SalvaTutte(t, "B");
    // The tables shared by every company now hold the rows of both.
    for (const DefinizioneTabella& d : StruttureTabelle())
        if (d.nome != "TabellaDitta" && d.conservazione == Conservazione::Condivisa)
            alfa[d.nome] = t.Bytes(*dc.Tabella(d.nome));

    ASSERT_TRUE(t.Passa("Alfa").empty());
    for (const auto& [nome, bytes] : alfa)
        EXPECT_EQ(t.Bytes(*dc.Tabella(nome)), bytes) << nome;
    EXPECT_EQ(dc.TabellaClienti.FieldByName("Denominazione")->AsString().substr(0, 4), "A0è");

    // The company table's own file reloads as written.
    const std::string ditta = t.Bytes(dc.TabellaDitta);
    dc.TabellaDitta.EmptyTable();
    dc.DCCreate();
    EXPECT_EQ(t.Bytes(dc.TabellaDitta), ditta);
    // Every file lies in the shared table folder or the samples' folder.
    for (const std::string& f : FileSotto(t.comune))
        EXPECT_TRUE(f.rfind("Data/", 0) == 0 || f.rfind("TableSamples/", 0) == 0) << f;
}

TEST(TabelleFile, FileDanneggiatoNonFermaLeAltreTabelle)
{
    struct Caso {
        const char* nome;
        std::function<std::string(const std::string&)> guasta;
        const char* motivo; // what the load says after the file's name
    };
    const char* troncato = "\" finisce prima della tabella: è stato troncato";
    const char* guasto = "\" non si legge come tabella";
    // Four bytes 0x7f in the field definitions, or in the rows.
    const auto sovrascritto = [](std::size_t dove) {
        return [dove](std::string b) { return b.replace(dove, 4, "\x7f\x7f\x7f\x7f"); };
    };
    const Caso casi[] = {
        {"troncato", [](const std::string& b) { return b.substr(0, b.size() / 2); }, troncato},
        {"troncato nella testata", [](const std::string& b) { return b.substr(0, 6); }, troncato},
        {"non una tabella", [](const std::string&) { return std::string("questo non è un file di tabella"); }, guasto},
        {"vuoto", [](const std::string&) { return std::string(); }, troncato},
        {"0x7f a 300", sovrascritto(300), guasto},
        {"0x7f a 900", sovrascritto(900), guasto},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        DataTree t;
        TDC& dc = *t.dc;
        ASSERT_NO_FATAL_FAILURE(AlfaConTabelle(t));
        const std::string file = t.Dati() + "Alfa/Clienti.DAT";
        const std::string guasto = c.guasta(TempDir::read(file));
        t.dir.write("Comune/Data/Alfa/Clienti.DAT", guasto);

        const auto errori = t.Passa("Alfa");
        ASSERT_EQ(errori.size(), 1u);
        EXPECT_EQ(errori[0].tabella, "TabellaClienti");
        EXPECT_EQ(errori[0].file, file);
        EXPECT_FALSE(errori[0].messaggio.empty());
        // In the user's words, whatever the reader met.
        EXPECT_EQ(errori[0].messaggio.find("Il file \"" + file + c.motivo), 0u) << errori[0].messaggio;
        EXPECT_EQ(dc.TabellaArticoli.RecordCount(), 2);
        EXPECT_EQ(dc.TabellaClienti.RecordCount(), 0);
        EXPECT_EQ(dc.TabellaFormati.RecordCount(), 5);
        // The damaged file stays for the user to restore; nothing saves over
        // it, and the refusal gives the load's reason.
        try {
            dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
            ADD_FAILURE() << "saved over the damaged file";
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), "Il file della tabella \"Clienti\" non è stato letto: la tabella non "
                                             "viene salvata, per non sostituire il file.\n" +
                                                 errori[0].messaggio);
        }
        EXPECT_EQ(TempDir::read(file), guasto);
    }
}

// A file damaged after the load: the save that reads it to carry its changes
// in says so in the user's words, naming it, and leaves it as it is.
TEST(TabelleFile, FileDanneggiatoDopoLaLetturaVieneNominatoAlSalvataggio)
{
    for (const std::size_t dove : {300u, 900u}) {
        SCOPED_TRACE(dove);
        DataTree t;
        TDC& dc = *t.dc;
        ASSERT_NO_FATAL_FAILURE(AlfaConTabelle(t));
        const std::string file = t.Dati() + "Alfa/Clienti.DAT";
        std::string guasto = TempDir::read(file);
        guasto.replace(dove, 4, "\x7f\x7f\x7f\x7f");
        t.dir.write("Comune/Data/Alfa/Clienti.DAT", guasto);
        Riempi(dc.TabellaClienti, "B", 1);
        try {
            dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
            ADD_FAILURE() << "saved over the damaged file";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()).find("Il file \"" + file + "\" "), 0u) << e.what();
        }
        EXPECT_EQ(TempDir::read(file), guasto);
    }
}

// A table saved with the table of the rows that belong to its rows, as one:
// when the second cannot be written (its file is damaged), the first gets its
// file back as it was and keeps in memory what was not saved.
TEST(TabelleFile, TabelleSalvateInsiemeONessuna)
{
    DataTree t;
    TDC& dc = *t.dc;
    t.AggiungiDitta("Alfa");
    ASSERT_TRUE(t.Passa("Alfa").empty());
    Riempi(dc.TabellaClienti, "A", 2);
    dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
    t.dir.write("Comune/Data/FiscaleClienti.DAT", "guasto");
    ASSERT_EQ(t.Passa("Alfa").size(), 1u);
    const std::string clienti = t.Dati() + "Clienti.DAT", prima = TempDir::read(clienti);
    Riempi(dc.TabellaClienti, "B", 1);
    {
        const TDC::TabelleInsieme insieme(dc, dc.TabellaClienti,
                                          {{&dc.TabellaFiscaleClienti, "Data", "FiscaleClienti"}});
        EXPECT_THROW(dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1), rtl::EDatabaseError);
    }
    EXPECT_EQ(TempDir::read(clienti), prima);
    EXPECT_EQ(TempDir::read(t.Dati() + "FiscaleClienti.DAT"), "guasto");
    EXPECT_EQ(dc.TabellaClienti.RecordCount(), 3);
    // Alone, the customers are saved.
    dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
    EXPECT_EQ(TempDir::read(clienti), t.Bytes(dc.TabellaClienti));
}

// A lock file that is not a regular file is refused at once and named: the
// tables of its folder are not read, and a save says so rather than calling
// the table damaged.
TEST(TabelleFile, UnFileDiBloccoNonNormaleVieneNominato)
{
    struct Caso {
        const char* nome;
        std::function<void(const std::string&)> crea;
    };
    const Caso casi[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }},
        {"cartella", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"collegamento", [](const std::string& p) { std::filesystem::create_symlink("Clienti.DAT", p); }},
        {"socket",
         [](const std::string& p) {
             sockaddr_un indirizzo{};
             indirizzo.sun_family = AF_UNIX;
             ASSERT_LT(p.size(), sizeof indirizzo.sun_path);
             p.copy(indirizzo.sun_path, p.size());
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo), 0);
             ::close(s);
         }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        DataTree t;
        TDC& dc = *t.dc;
        ASSERT_NO_FATAL_FAILURE(AlfaConTabelle(t));
        const std::string blocco = t.Dati() + "Alfa/.blocco";
        std::filesystem::remove(blocco);
        c.crea(blocco);
        const std::string clienti = TempDir::read(t.Dati() + "Alfa/Clienti.DAT");

        const auto errori = t.Passa("Alfa");
        ASSERT_FALSE(errori.empty());
        for (const ErroreCaricamento& e : errori)
            EXPECT_NE(e.messaggio.find("\"" + blocco + "\" non è un file normale"), std::string::npos) << e.messaggio;
        try {
            dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
            ADD_FAILURE() << "saved";
        } catch (const rtl::Exception& e) {
            const std::string testo = e.what();
            EXPECT_NE(testo.find("\"" + blocco + "\" non è un file normale"), std::string::npos) << testo;
            EXPECT_EQ(testo.find("danneggiato"), std::string::npos) << testo;
        }
        EXPECT_EQ(TempDir::read(t.Dati() + "Alfa/Clienti.DAT"), clienti);
    }
}

TEST(TabelleFile, RigheCheRomponoUnIndiceUnico)
{
    DataTree t;
    TDC& dc = *t.dc;
    t.AggiungiDitta("Alfa", {"Formati"});
    ASSERT_TRUE(t.Passa("Alfa").empty());
    dc.TabellaFormati.Append();
    dc.TabellaFormati.FieldByName("Tipologia")->SetAsString("ZZ");
    dc.TabellaFormati.Post();
    dc.SalvaTabella(dc.TabellaFormati, "Data", "Formati", 1);
    // The same file with the new row's kind turned into the first row's.
    const std::string file = t.Dati() + "Alfa/Formati.DAT";
    std::string bytes = TempDir::read(file);
    const std::string zz("\x06\x02ZZ", 4);
    ASSERT_EQ(bytes.find(zz), bytes.rfind(zz));
    bytes.replace(bytes.find(zz), zz.size(), std::string("\x06\x02FT", 4));
    t.dir.write("Comune/Data/Alfa/Formati.DAT", bytes);

    const auto errori = t.Passa("Alfa");
    ASSERT_EQ(errori.size(), 1u);
    EXPECT_EQ(errori[0].tabella, "TabellaFormati");
    EXPECT_EQ(dc.TabellaFormati.RecordCount(), 0);
    EXPECT_EQ(TempDir::read(file), bytes);
}

TEST(TabelleFile, RicaricaFallitaLasciaLaTabellaComEra)
{
    DataTree t;
    TDC& dc = *t.dc;
    Riempi(dc.TabellaGruppi, "G", 2);
    dc.SalvaTabella(dc.TabellaGruppi, "Data", "Gruppi", 1);
    t.dir.write("Comune/Data/Gruppi.DAT", "TPF0 guasto");
    EXPECT_THROW(dc.RicaricaTabella(dc.TabellaGruppi, "Data", "Gruppi"), rtl::Exception);
    EXPECT_EQ(dc.TabellaGruppi.RecordCount(), 2);
}

// Whether a save would change the file: a table as read or written holds
// what its file does; a row changed, added or deleted since does not, nor a
// table loaded by other means.
TEST(TabelleFile, TabellaComeLettaFinoAlPrimoCambiamento)
{
    DataTree t;
    TDC& dc = *t.dc;
    auto& gruppi = dc.TabellaGruppi;
    dc.RicaricaTabella(gruppi, "Data", "Gruppi");
    EXPECT_TRUE(dc.TabellaComeLetta(gruppi)) << "no file, no rows";
    Riempi(gruppi, "G", 2);
    EXPECT_FALSE(dc.TabellaComeLetta(gruppi));
    dc.SalvaTabella(gruppi, "Data", "Gruppi", 1);
    EXPECT_TRUE(dc.TabellaComeLetta(gruppi));
    const std::function<void()> cambiamenti[] = {
        [&] {
            gruppi.First();
            gruppi.Edit();
            gruppi.Fields()[0]->SetAsString("Cambiato");
            gruppi.Post();
        },
        [&] { Riempi(gruppi, "H", 1); },
        [&] {
            gruppi.First();
            gruppi.Delete();
        },
        [&] { gruppi.LoadFromFileViaFormat(t.Dati() + "Gruppi.DAT", &dc.SaveFormat); },
    };
    for (const auto& cambia : cambiamenti) {
        dc.RicaricaTabella(gruppi, "Data", "Gruppi");
        EXPECT_TRUE(dc.TabellaComeLetta(gruppi));
        cambia();
        EXPECT_FALSE(dc.TabellaComeLetta(gruppi));
    }
}

TEST(TabelleFile, CaricamentoTrovaIlFileInAltreMaiuscole)
{
    DataTree t;
    TDC& dc = *t.dc;
    Riempi(dc.TabellaTrasporto, "T", 2);
    dc.SalvaTabella(dc.TabellaTrasporto, "Data", "Trasporto", 1);
    std::filesystem::rename(t.Dati() + "Trasporto.DAT", t.Dati() + "trasporto.dat");
    dc.TabellaTrasporto.EmptyTable();
    dc.CaricaTabellaDaFile(true, dc.TabellaTrasporto, "Data", "Trasporto", "", ".dat");
    EXPECT_EQ(dc.TabellaTrasporto.RecordCount(), 2);
    // A save replaces that file rather than adding a second spelling.
    dc.SalvaTabella(dc.TabellaTrasporto, "Data", "Trasporto", 1);
    EXPECT_EQ(FileSotto(t.Dati()), (std::vector<std::string>{".blocco", "trasporto.dat"}));

    // The same for a company folder and an archive folder.
    t.AggiungiDitta("Alfa", {"Clienti"});
    Riempi(dc.TabellaClienti, "A", 2);
    dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
    std::filesystem::create_directory(t.Dati() + "Alfa/ft");
    std::filesystem::rename(t.Dati() + "Alfa", t.Dati() + "ALFA");
    EXPECT_TRUE(t.Passa("Alfa").empty());
    EXPECT_EQ(dc.TabellaClienti.RecordCount(), 2);
    EXPECT_EQ(dc.CartellaArchivio("FT"), t.Dati() + "ALFA/ft/");
    EXPECT_FALSE(std::filesystem::exists(t.Dati() + "Alfa"));
}

TEST(TabelleFile, OrdinamentoDopoIlCaricamento)
{
    DataTree t;
    TDC& dc = *t.dc;
    Accoda(dc.TabellaGruppi, "Gruppo", {"Zeta", "alfa", "Beta"});
    dc.SalvaTabella(dc.TabellaGruppi, "Data", "Gruppi", 1);
    auto ordine = [&] {
        std::string s;
        for (dc.TabellaGruppi.First(); !dc.TabellaGruppi.Eof(); dc.TabellaGruppi.Next())
            s += dc.TabellaGruppi.FieldByName("Gruppo")->AsString() + ",";
        return s;
    };
    dc.CaricaTabellaOrdinata(true, dc.TabellaGruppi, "Data", "Gruppi", "   ");
    EXPECT_EQ(ordine(), "Zeta,alfa,Beta,");
    dc.CaricaTabellaOrdinata(true, dc.TabellaGruppi, "Data", "Gruppi", " Gruppo ");
    EXPECT_EQ(ordine(), "alfa,Beta,Zeta,");
    // Without a file, the sort still applies to the rows there are.
    Accoda(dc.TabellaGruppi, "Gruppo", {"Delta"});
    dc.CaricaTabellaOrdinata(true, dc.TabellaGruppi, "Data", "Mancante", "Gruppo");
    EXPECT_EQ(ordine(), "alfa,Beta,Delta,Zeta,");
}

TEST(TabelleFile, FormatiDiStampaPerOgniTipoDiDocumento)
{
    DataTree t;
    TDC& dc = *t.dc;
    support::ConfigurazioneUtente()->WriteString("FormatiStampa", "FormatoStampaNA", "Elegante");
    t.AggiungiDitta("Alfa");
    ASSERT_TRUE(t.Passa("Alfa").empty());
    std::string righe;
    for (dc.TabellaFormati.First(); !dc.TabellaFormati.Eof(); dc.TabellaFormati.Next())
        righe += dc.TabellaFormati.FieldByName("Tipologia")->AsString() + "=" +
                 dc.TabellaFormati.FieldByName("Formato")->AsString() + ";";
    EXPECT_EQ(righe, "FT=;NA=Elegante;AC=;PV=;DT=;");
    EXPECT_TRUE(std::filesystem::exists(t.Dati() + "Formati.DAT"));
    // A second load adds nothing.
    ASSERT_TRUE(t.Passa("Alfa").empty());
    EXPECT_EQ(dc.TabellaFormati.RecordCount(), 5);
    ASSERT_NE(dc.ElencoUnitaMisura, nullptr);
    EXPECT_EQ(dc.ElencoUnitaMisura->Count(), 0);
}

// A company whose print formats are complete opens from a folder that cannot
// be written (a colleague's share mounted read-only) without an error: the
// formats file is written only when a kind was added, and is left as it is.
TEST(TabelleFile, FormatiCompletiNonSiRiscrivonoELaDittaSiApreInSolaLettura)
{
    DataTree t;
    t.AggiungiDitta("Alfa", {"Formati"});
    ASSERT_TRUE(t.Passa("Alfa").empty());
    const std::string formati = t.Dati() + "Alfa/Formati.DAT";
    ASSERT_TRUE(std::filesystem::exists(formati));
    const auto scritto = std::filesystem::last_write_time(formati);
    ASSERT_TRUE(t.Passa("Alfa").empty());
    EXPECT_EQ(std::filesystem::last_write_time(formati), scritto);

    std::string motivo;
    const auto esito = testsupport::InCartellaSolaLettura(
        t.Dati() + "Alfa",
        [&] {
            std::string testo;
            for (const ErroreCaricamento& e : t.Passa("Alfa"))
                testo += e.tabella + ": " + e.messaggio + "\n";
            return testo + std::to_string(t.dc->TabellaFormati.RecordCount());
        },
        motivo);
    if (!esito)
        GTEST_SKIP() << motivo;
    EXPECT_EQ(*esito, "5");
}

// Two programs open a company that has no print formats yet at once: both
// add a row per kind, the colleague stores its rows first, with a format of
// its own settings. Nobody typed the rows added here: the colleague's stay,
// the save here is not refused, and the file holds one row per kind.
TEST(TabelleFile, FormatiAggiuntiDaDueProgrammiInsieme)
{
    DataTree t;
    TDC& dc = *t.dc;
    support::ConfigurazioneUtente()->WriteString("FormatiStampa", "FormatoStampaFT", "Moderno");
    t.AggiungiDitta("Alfa");
    dc.TabellaDitta.Locate("DenominazioneBreve", db::Variant("Alfa"), {});
    // This program has read the company's formats: no file yet.
    dc.CaricaTabellaDat(dc.TabellaCondivisa("Formati"), dc.TabellaFormati, "Data", "Formati");
    ASSERT_EQ(dc.TabellaFormati.RecordCount(), 0);
    testsupport::AltroProgramma collega([&](const std::function<void()>& fermati) {
        support::ConfigurazioneUtente()->WriteString("FormatiStampa", "FormatoStampaFT", "Elegante");
        const bool aperta = t.Passa("Alfa").empty() && dc.TabellaFormati.RecordCount() == 5;
        support::ConfigurazioneUtente()->WriteString("FormatiStampa", "FormatoStampaFT", "Moderno");
        fermati();
        return aperta;
    });
    ASSERT_TRUE(collega.Fermo());
    ASSERT_TRUE(collega.Prosegui());
    EXPECT_NO_THROW(dc.InizializzaFormati());

    const auto righe = [&](memtable::TnuvMemTable& tabella) {
        std::map<std::string, std::string> formati;
        for (tabella.First(); !tabella.Eof(); tabella.Next())
            formati[tabella.FieldByName("Tipologia")->AsString()] += tabella.FieldByName("Formato")->AsString() + ";";
        return formati;
    };
    const std::map<std::string, std::string> attese = {
        {"AC", ";"}, {"DT", ";"}, {"FT", "Elegante;"}, {"NA", ";"}, {"PV", ";"}};
    memtable::TnuvMemTable file;
    file.LoadFromFileViaFormat(t.Dati() + "Formati.DAT", &dc.SaveFormat);
    EXPECT_EQ(righe(file), attese);
    EXPECT_EQ(righe(dc.TabellaFormati), attese);
    // The next opening finds the formats complete.
    EXPECT_TRUE(t.Passa("Alfa").empty());
    EXPECT_EQ(righe(dc.TabellaFormati), attese);
}

TEST(TabelleFile, ElencoUnitaMisuraDallaTabella)
{
    DataTree t;
    TDC& dc = *t.dc;
    Accoda(dc.TabellaUnitaMisura, "Unita", {"pz", "kg", "m²"});
    dc.CaricaUnitaMisura();
    ASSERT_EQ(dc.ElencoUnitaMisura->Count(), 3);
    EXPECT_EQ(dc.ElencoUnitaMisura->Strings(2), "m²");
    EXPECT_TRUE(dc.TabellaUnitaMisura.Eof());
}

TEST(TabelleFile, NomiDeiDocumenti)
{
    struct Caso {
        std::string prefisso;
        int numero;
        std::string modificatore, nome;
        int anno, mese, giorno;
        std::string atteso;
    };
    const Caso casi[] = {
        {"Doc", 7, "", "Bianchi", 2010, 12, 25, "Doc7 - Bianchi (25-12-2010)"},
        {"Doc", 7, "bis", "Bianchi", 2010, 12, 25, "Doc7.bis - Bianchi (25-12-2010)"},
        {"Doc", 12, "A", "Rossi Srl", 2011, 2, 3, "Doc12.A - Rossi Srl (3-2-2011)"},
        {"Fattura", 1, "", "Verdi & C.", 2009, 1, 1, "Fattura1 - Verdi & C. (1-1-2009)"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(TDC::NomeFileDocumento(c.prefisso, c.numero, c.modificatore, c.nome,
                                         rtl::EncodeDate(c.anno, c.mese, c.giorno)),
                  c.atteso);
    EXPECT_EQ(TDC::NomeDocumento(7, "", "Bianchi", rtl::EncodeDate(2010, 12, 25)), "Doc7 - Bianchi (25-12-2010)");
}

TEST(TabelleFile, NomiCheNonDiventanoPercorsi)
{
    DataTree t;
    TDC& dc = *t.dc;
    const rtl::TDateTime data = rtl::EncodeDate(2020, 5, 1);
    t.AggiungiDitta("Alfa");
    // A customer's name with "/" cannot name a document file; ".." stays a plain part of the name.
    EXPECT_THROW(dc.PercorsoDocumento("FT", 1, "", "Rossi/Bianchi", data), rtl::Exception);
    EXPECT_THROW(dc.PercorsoDocumento("FT", 1, "../..", "Rossi", data), rtl::Exception);
    EXPECT_EQ(dc.PercorsoDocumento("FT", 1, "", "..", data), t.Dati() + "Alfa/FT/Doc1 - .. (1-5-2020).pnt");
    EXPECT_THROW(dc.CartellaArchivio("../FT"), rtl::Exception);
}

TEST(TabelleFile, DittaConUnNomeCheNonPuoEssereUnaCartella)
{
    for (const char* breve : {"..", "../Fuori", "a/b", "", "C:\\x"}) {
        SCOPED_TRACE(breve);
        DataTree u;
        u.AggiungiDitta(breve, {"Clienti"});
        EXPECT_THROW(u.dc->CartellaTabelle(false, "Data"), rtl::Exception);
        EXPECT_THROW(u.dc->PercorsoTabella(false, "Clienti"), rtl::Exception);
        Riempi(u.dc->TabellaClienti, "X", 1);
        EXPECT_THROW(u.dc->SalvaTabella(u.dc->TabellaClienti, "Data", "Clienti", 1), rtl::Exception);
        // The company's own tables are reported; the shared ones load.
        const auto errori = u.Passa(breve);
        std::vector<std::string> tabelle;
        for (const auto& e : errori)
            tabelle.push_back(e.tabella);
        EXPECT_EQ(tabelle, (std::vector<std::string>{"TabellaAltroFatture", "TabellaFiscaleClienti", "TabellaRiba",
                                                     "TabellaClienti"}));
        EXPECT_EQ(u.dc->TabellaClienti.RecordCount(), 0);
        // Nothing was written anywhere but the shared table folder itself (its
        // table and its lock file).
        for (const std::string& f : FileSotto(u.dir.path()))
            EXPECT_TRUE(f == "Comune/Data/Formati.DAT" || f == "Comune/Data/.blocco" || f.rfind("Utente/", 0) == 0 ||
                        f.rfind("prog/", 0) == 0)
                << f;
    }
}
