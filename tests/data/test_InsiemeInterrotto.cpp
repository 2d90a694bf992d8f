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
void FermaAlPasso(rtl::AtomicSaveStage)
{
    if (passi++ == passoFatale) ::_exit(0);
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

// Runs the save in a child stopped at that point (-1: never); true when it stopped.
bool FermaInUnFiglio(int passo, const std::function<void()>& salva)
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
    return WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

// What a kill right after the rename of a file named for it leaves: the file in its place.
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
    const auto rinomina = [](memtable::TnuvMemTable& t, const char* da, const char* a) {
        data::LocalizzaRecord(t, "Denominazione", da);
        t.Edit();
        t.FieldByName("Denominazione")->SetAsString(a);
        t.Post();
    };
    const Operazione operazioni[] = {
        {"rinomina",
         [&](data::TDC& dc) {
             rinomina(dc.TabellaClienti, "Rossi", "Verdi");
             rinomina(dc.TabellaFiscaleClienti, "Rossi", "Verdi");
         }},
        {"aggiunta",
         [](data::TDC& dc) {
             Scrivi(dc.TabellaClienti, "Neri", "Telefono", "03");
             Scrivi(dc.TabellaFiscaleClienti, "Neri", "Abi", "33333");
         }},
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
            Scrivi(dc.TabellaClienti, "Bianchi", "Telefono", "01");
            Scrivi(dc.TabellaFiscaleClienti, "Bianchi", "Abi", "11111");
            Scrivi(dc.TabellaClienti, "Rossi", "Telefono", "02");
            Scrivi(dc.TabellaFiscaleClienti, "Rossi", "Abi", "22222");
            dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
            const Coppia prima = SuDisco(t);
            const std::string clienti = testsupport::TempDir::read(t.Dati() + "Clienti.DAT"),
                              fiscali = testsupport::TempDir::read(t.Dati() + "FiscaleClienti.DAT");
            const auto salva = [&] {
                o.cambia(dc);
                dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
            };
            const auto daCapo = [&] {
                t.dir.write("Comune/Data/Clienti.DAT", clienti);
                t.dir.write("Comune/Data/FiscaleClienti.DAT", fiscali);
                dc.RicaricaTabella(dc.TabellaClienti, "Data", "Clienti");
                dc.RicaricaTabella(dc.TabellaFiscaleClienti, "Data", "FiscaleClienti");
            };
            ASSERT_FALSE(FermaInUnFiglio(-1, salva));
            const Coppia dopo = SuDisco(t);
            ASSERT_NE(dopo, prima);
            int fermate = 0;
            for (int passo = 0;; ++passo) {
                bool finita = false;
                for (const bool rinominato : {false, true}) {
                    SCOPED_TRACE("passo " + std::to_string(passo) + (rinominato ? ", rinomina fatta" : ""));
                    daCapo();
                    if (!FermaInUnFiglio(passo, salva)) {
                        finita = true;
                        break;
                    }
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
