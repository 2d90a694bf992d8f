// A customer and its bank data saved as one, the saving program killed at
// every point where a file of the pair (or the pair's journal) is written:
// its temporary file open, written, named, and right after the rename. A
// rename, an add and a delete, each with its bank data: after the next start
// (the tables read again) the two files hold both halves as before or both
// as after, never half of the pair, and no journal is left. On the disk, and
// on a share-like mount (no hard links, or no rename flags and times to the
// second).
#include "data/GiornaleInsieme.h"
#include "data/SupportDB.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartellaDiRete.h"
#include "Support/ScriptedDialogs.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using datatest::DataTree;

namespace {

int passi = 0, passoFatale = -1;
// The child stopped at a point ends with this code plus the point's stage.
constexpr int Fermato = 20;
void FermaAlPasso(rtl::AtomicSaveStage fase)
{
    if (passi++ == passoFatale) ::_exit(Fermato + int(fase));
}

using Righe = std::map<std::string, std::string>;
struct Coppia {
    Righe clienti, fiscali;
    bool operator==(const Coppia&) const = default;
};

Righe SulFile(DataTree& t, const char* file, const char* campo)
{
    memtable::TnuvMemTable letta;
    letta.LoadFromFileViaFormat(t.Dati() + file + ".DAT", &t.dc->SaveFormat);
    Righe righe;
    for (letta.First(); !letta.Eof(); letta.Next())
        righe[letta.FieldByName("Denominazione")->AsString()] = letta.FieldByName(campo)->AsString();
    return righe;
}

Coppia SuDisco(DataTree& t)
{
    return {SulFile(t, "Clienti", "Telefono"), SulFile(t, "FiscaleClienti", "Abi")};
}

void Scrivi(memtable::TnuvMemTable& t, const std::string& nome, const char* campo, const std::string& valore)
{
    if (data::LocalizzaRecord(t, "Denominazione", nome)) t.Edit();
    else {
        t.Append();
        t.FieldByName("Denominazione")->SetAsString(nome);
    }
    t.FieldByName(campo)->SetAsString(valore);
    t.Post();
}

// A customer and its bank data.
void ScriviCoppia(data::TDC& dc, const std::string& nome, const std::string& telefono, const std::string& abi)
{
    Scrivi(dc.TabellaClienti, nome, "Telefono", telefono);
    Scrivi(dc.TabellaFiscaleClienti, nome, "Abi", abi);
}

void Rinomina(memtable::TnuvMemTable& t, const char* da, const char* a)
{
    data::LocalizzaRecord(t, "Denominazione", da);
    t.Edit();
    t.FieldByName("Denominazione")->SetAsString(a);
    t.Post();
}

// The bytes of the pair's two files.
struct FileCoppia {
    std::string clienti, fiscali;
};
FileCoppia LeggiCoppia(DataTree& t)
{
    return {testsupport::TempDir::read(t.Dati() + "Clienti.DAT"),
            testsupport::TempDir::read(t.Dati() + "FiscaleClienti.DAT")};
}
// Writes them back, and the program reads the tables again.
void RimettiCoppia(DataTree& t, const FileCoppia& file)
{
    t.dir.write("Comune/Data/Clienti.DAT", file.clienti);
    t.dir.write("Comune/Data/FiscaleClienti.DAT", file.fiscali);
    t.dc->RicaricaTabella(t.dc->TabellaClienti, "Data", "Clienti");
    t.dc->RicaricaTabella(t.dc->TabellaFiscaleClienti, "Data", "FiscaleClienti");
}

// Runs the save in a child stopped at that point (-1: never); true when it
// stopped, at the stage given in fase.
bool FermaInUnFiglio(int passo, const std::function<void()>& salva, rtl::AtomicSaveStage* fase = nullptr)
{
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        passi = 0;
        passoFatale = passo;
        rtl::SetAtomicSaveHook(&FermaAlPasso);
        try {
            salva();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(2);
    }
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) != 3) << "the save failed";
    const bool fermato = WIFEXITED(stato) && WEXITSTATUS(stato) >= Fermato;
    if (fermato && fase) *fase = rtl::AtomicSaveStage(WEXITSTATUS(stato) - Fermato);
    return fermato;
}

// What a kill right after the rename of a file named for it (its bytes
// written and flushed) leaves: the file in its place.
void CompletaRinomine(const std::string& cartella)
{
    for (const auto& e : std::filesystem::directory_iterator(cartella)) {
        const std::string nome = e.path().filename().string();
        const std::size_t ultimo = nome.rfind('.'), penultimo = ultimo == std::string::npos || ultimo == 0
                                                                     ? std::string::npos
                                                                     : nome.rfind('.', ultimo - 1);
        if (nome.size() < 2 || nome[0] != '.' || penultimo == std::string::npos || penultimo == 0) continue;
        const std::string pid = nome.substr(penultimo + 1, ultimo - penultimo - 1);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::filesystem::rename(e.path(), cartella + nome.substr(1, penultimo - 1));
    }
}

} // namespace

TEST(InsiemeInterrotto, UnClienteEISuoiDatiBancariRestanoInteri)
{
    struct Operazione {
        const char* nome;
        std::function<void(data::TDC&)> cambia;
    };
    const Operazione operazioni[] = {
        {"rinomina",
         [](data::TDC& dc) {
             Rinomina(dc.TabellaClienti, "Rossi", "Verdi");
             Rinomina(dc.TabellaFiscaleClienti, "Rossi", "Verdi");
         }},
        {"aggiunta",
         [](data::TDC& dc) { ScriviCoppia(dc, "Neri", "03", "33333"); }},
        {"eliminazione",
         [](data::TDC& dc) {
             for (memtable::TnuvMemTable* t : {&dc.TabellaClienti, &dc.TabellaFiscaleClienti}) {
                 data::LocalizzaRecord(*t, "Denominazione", "Bianchi");
                 t->Delete();
             }
         }},
    };
    struct Supporto {
        const char* nome;
        std::optional<testsupport::Condivisione> condivisione;
        testsupport::Tempi tempi = testsupport::Tempi::Esatti;
    };
    const Supporto supporti[] = {{"disco", std::nullopt},
                                 {"rete senza link", testsupport::Condivisione::SenzaLink},
                                 {"rete senza flag, al secondo", testsupport::Condivisione::SenzaFlag,
                                  testsupport::Tempi::AlSecondo}};
    for (const Supporto& s : supporti) {
        for (const Operazione& o : operazioni) {
            SCOPED_TRACE(std::string(s.nome) + ", " + o.nome);
            DataTree t;
            data::TDC& dc = *t.dc;
            std::unique_ptr<testsupport::CartellaDiRete> rete;
            if (s.condivisione) {
                std::filesystem::create_directories(t.comune);
                rete = std::make_unique<testsupport::CartellaDiRete>(t.comune, *s.condivisione, s.tempi);
                if (!rete->Montata()) GTEST_SKIP() << "FUSE cannot be mounted here";
            }
            t.AggiungiDitta("Alfa");
            ASSERT_TRUE(t.Passa("Alfa").empty());
            const data::TDC::TabelleInsieme insieme(dc, dc.TabellaClienti,
                                                    {{&dc.TabellaFiscaleClienti, "Data", "FiscaleClienti"}});
            ScriviCoppia(dc, "Bianchi", "01", "11111");
            ScriviCoppia(dc, "Rossi", "02", "22222");
            dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
            const Coppia prima = SuDisco(t);
            const FileCoppia file = LeggiCoppia(t);
            const auto salva = [&] {
                o.cambia(dc);
                dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
            };
            const auto daCapo = [&] { RimettiCoppia(t, file); };
            ASSERT_FALSE(FermaInUnFiglio(-1, salva));
            const Coppia dopo = SuDisco(t);
            ASSERT_NE(dopo, prima);
            int fermate = 0;
            for (int passo = 0;; ++passo) {
                bool finita = false;
                for (const bool rinominato : {false, true}) {
                    SCOPED_TRACE("passo " + std::to_string(passo) + (rinominato ? ", rinomina fatta" : ""));
                    daCapo();
                    rtl::AtomicSaveStage fase{};
                    if (!FermaInUnFiglio(passo, salva, &fase)) {
                        finita = true;
                        break;
                    }
                    // Only a file named for the rename is renamed next.
                    if (rinominato && fase != rtl::AtomicSaveStage::Named) continue;
                    ++fermate;
                    if (rinominato) CompletaRinomine(t.Dati());
                    // The program started again: the tables read.
                    dc.RicaricaTabella(dc.TabellaClienti, "Data", "Clienti");
                    dc.RicaricaTabella(dc.TabellaFiscaleClienti, "Data", "FiscaleClienti");
                    const Coppia ora = SuDisco(t);
                    EXPECT_TRUE(ora == prima || ora == dopo);
                    EXPECT_FALSE(rtl::FileExists(data::PercorsoGiornaleInsieme(t.Dati())));
                    // And the program's tables hold what the files hold.
                    EXPECT_EQ(dc.TabellaClienti.RecordCount(), int(ora.clienti.size()));
                    EXPECT_EQ(dc.TabellaFiscaleClienti.RecordCount(), int(ora.fiscali.size()));
                }
                if (finita) break;
            }
            // The journal, then each file of the pair: three points apiece.
            EXPECT_GE(fermate, 2 * 9);
        }
    }
}

// A rename of a customer with its bank data killed between the files of the
// pair; then a program that does not heed the journal (an earlier release,
// emulated by setting the journal aside for its save) writes one of the two
// files. The next opening puts back only what the stopped save wrote: the
// file written since stays as it is, named to the user.
TEST(InsiemeInterrotto, UnFileScrittoDopoDaUnAltroProgrammaRestaComE)
{
    struct Caso {
        const char* nome;
        const char* file;  // the one the earlier release writes
        const char* campo; // and the field it writes
    };
    const Caso casi[] = {{"i clienti", "Clienti", "Telefono"}, {"i dati bancari", "FiscaleClienti", "Abi"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        DataTree t;
        data::TDC& dc = *t.dc;
        support::ScriptedDialogs dialoghi;
        t.AggiungiDitta("Alfa");
        ASSERT_TRUE(t.Passa("Alfa").empty());
        std::optional<data::TDC::TabelleInsieme> insieme;
        insieme.emplace(dc, dc.TabellaClienti,
                        std::vector<data::TDC::TabellaCollegata>{{&dc.TabellaFiscaleClienti, "Data", "FiscaleClienti"}});
        ScriviCoppia(dc, "Rossi", "02", "22222");
        dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
        const Coppia prima = SuDisco(t);
        const FileCoppia file = LeggiCoppia(t);
        const auto salva = [&] {
            Rinomina(dc.TabellaClienti, "Rossi", "Verdi");
            Rinomina(dc.TabellaFiscaleClienti, "Rossi", "Verdi");
            dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
        };
        // The first point where the customers are written and their bank data not yet.
        bool aMeta = false;
        for (int passo = 0; !aMeta; ++passo) {
            std::filesystem::remove(data::PercorsoGiornaleInsieme(t.Dati()));
            RimettiCoppia(t, file);
            ASSERT_TRUE(FermaInUnFiglio(passo, salva)) << "the save ended before the bank data";
            const FileCoppia ora = LeggiCoppia(t);
            aMeta = ora.clienti != file.clienti && ora.fiscali == file.fiscali;
        }
        const std::string giornale = data::PercorsoGiornaleInsieme(t.Dati());
        ASSERT_TRUE(rtl::FileExists(giornale));

        // The earlier release reads the file as it is and adds "Vecchio", alone.
        std::filesystem::rename(giornale, giornale + ".via");
        insieme.reset();
        dc.RicaricaTabella(dc.TabellaClienti, "Data", "Clienti");
        dc.RicaricaTabella(dc.TabellaFiscaleClienti, "Data", "FiscaleClienti");
        memtable::TnuvMemTable& tabella = std::string(c.file) == "Clienti" ? dc.TabellaClienti : dc.TabellaFiscaleClienti;
        Scrivi(tabella, "Vecchio", c.campo, "09");
        dc.SalvaTabella(tabella, "Data", c.file, 1);
        const std::string scritto = testsupport::TempDir::read(t.Dati() + c.file + ".DAT");
        std::filesystem::rename(giornale + ".via", giornale);

        // This release opens the folder again.
        dialoghi.calls.clear();
        dc.RicaricaTabella(dc.TabellaClienti, "Data", "Clienti");
        dc.RicaricaTabella(dc.TabellaFiscaleClienti, "Data", "FiscaleClienti");
        EXPECT_FALSE(rtl::FileExists(giornale));
        EXPECT_EQ(testsupport::TempDir::read(t.Dati() + c.file + ".DAT"), scritto) << "the later write undone";
        const Coppia ora = SuDisco(t);
        EXPECT_EQ(ora.clienti.count("Vecchio") + ora.fiscali.count("Vecchio"), 1u);
        // The other file of the pair holds what it held before the stopped save.
        EXPECT_EQ(std::string(c.file) == "Clienti" ? ora.fiscali : ora.clienti,
                  std::string(c.file) == "Clienti" ? prima.fiscali : prima.clienti);
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_NE(dialoghi.calls[0].text.find("\n" + t.Dati() + c.file + ".DAT"), std::string::npos)
            << dialoghi.calls[0].text;
        EXPECT_NE(dialoghi.calls[0].text.find("restano come sono"), std::string::npos) << dialoghi.calls[0].text;
    }
}
