// The archive on a shared folder that behaves as many network shares do: no
// rename without replacing, and in one mode no hard links either. Saves,
// edits under the same and a longer name, payments, deletes with renumbering
// and the rebuild work there; a program killed at any rename, link or unlink of a save
// or a delete, or of the recovery that follows, leaves after the next start
// every confirmed document under exactly one name, the state before or after
// the operation, nothing set aside, and every later operation working.
#include "archive/ArchivioDocumenti.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/CartellaDiRete.h"

#include "archive/FiltriElenco.h"
#include "archive/PagamentoDocumento.h"
#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "platform/db/Field.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace archivetest;
using testsupport::Condivisione;

namespace {

using Righe = std::vector<std::string>;

struct SuCartellaDiRete : ::testing::TestWithParam<Condivisione> {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<testsupport::CartellaDiRete> rete;
    const Righe tre = {"1 Rossi 100", "2 Verdi 100", "3 Bianchi 100"};

    // Invoices 1 Rossi, 2 Verdi and 3 Bianchi of 4 May 2012; then the shared
    // data folder is seen through the share.
    void SetUp() override
    {
        for (const char* cliente : {"Rossi", "Verdi", "Bianchi"})
            Salva(tree.archivio->ProssimoNumero(2012), cliente, -1);
        rete = std::make_unique<testsupport::CartellaDiRete>(tree.comune, GetParam());
        if (!rete->Montata())
            GTEST_SKIP() << "FUSE cannot be mounted here";
    }

    // Stores the document of the number and customer (an edit of vecchio when it is 0 or more).
    void Salva(int numero, const std::string& cliente, int vecchio, double prezzo = 100)
    {
        tree.Componi("FT", numero, "", cliente, Giorno(2012, 5, 4), {{"A1", "Consulenza", 1, prezzo}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(vecchio, "", false, false);
    }
    // "Applica" on the year's list: the document paid on the date.
    void Paga(int numero, const std::string& data)
    {
        archive::FiltriElenco filtri;
        filtri.AnnoIntero(2012);
        tree.archivio->CaricaElencoDocumenti(2012);
        archive::FiltraElenco(tree.dc->TabellaFatture, tree.dc->TabellaFattureFiltrate, filtri, false);
        ASSERT_TRUE(documents::TrovaDocumento(tree.dc->TabellaFattureFiltrate, numero, ""));
        ASSERT_TRUE(archive::ApplicaStatoPagamento(*tree.archivio, tree.dc->TabellaFattureFiltrate, true, data));
    }
    // The company folder as a snapshot holds it, with no save folder, set aside or not.
    void Ripristina(const std::map<std::string, std::string>& istantanea)
    {
        for (const auto& f : fs::directory_iterator(tree.Ditta()))
            if (f.path().filename().string().starts_with(".salvataggio"))
                fs::remove_all(f.path());
        tree.Ripristina(istantanea);
    }
    // The customer of an index row.
    std::string Cliente(int numero)
    {
        tree.archivio->CaricaElencoDocumenti(2012);
        EXPECT_TRUE(tree.archivio->TrovaDocumento(numero, ""));
        return tree.dc->TabellaFatture.FieldByName("Denominazione")->AsString();
    }

    // The archive opened as at a start, its rows as "number customer total":
    // each row's file holds that document, the invoice folder holds those
    // files and no other, and nothing was set aside or left in the save folder.
    Righe Apri()
    {
        const auto [righe, documenti] = tree.RigheEDocumenti(2012);
        EXPECT_EQ(documenti, righe);
        std::set<std::string> attesi, files;
        auto& e = tree.dc->TabellaFatture;
        for (e.First(); !e.Eof(); e.Next())
            attesi.insert(data::TDC::NomeDocumento(e.FieldByName("Fattura")->AsInteger(), "",
                                                   e.FieldByName("Denominazione")->AsString(),
                                                   e.FieldByName("Data")->AsDateTime()) +
                          ".pnt");
        for (const auto& f : fs::directory_iterator(tree.Ditta() + "FT/"))
            files.insert(f.path().filename().string());
        EXPECT_EQ(files, attesi);
        for (const auto& f : fs::directory_iterator(tree.Ditta()))
            if (f.path().filename().string().starts_with(".salvataggio-scartato"))
                ADD_FAILURE() << "set aside: " << f.path();
        if (fs::exists(tree.Ditta() + ".salvataggio"))
            for (const auto& f : fs::directory_iterator(tree.Ditta() + ".salvataggio"))
                ADD_FAILURE() << "left behind: " << f.path();
        return righe;
    }

    // From whatever state the archive opened in: an edit under the same name,
    // an edit under a longer name, a delete with renumbering and a rebuild
    // each do what they should.
    void OperazioniSeguenti()
    {
        Righe righe = Apri();
        ASSERT_GE(righe.size(), 2u);
        const std::string primo = Cliente(1), secondo = Cliente(2);
        Salva(1, primo, 1, 555);
        righe[0] = "1 " + primo + " 555";
        EXPECT_EQ(Apri(), righe);
        Salva(2, secondo + " Srl", 2);
        righe[1] = "2 " + secondo + " Srl 100";
        EXPECT_EQ(Apri(), righe);
        EXPECT_TRUE(tree.archivio->EliminaFattura(1, "", true));
        righe.erase(righe.begin());
        for (std::size_t i = 0; i < righe.size(); ++i)
            righe[i] = std::to_string(i + 1) + righe[i].substr(righe[i].find(' '));
        EXPECT_EQ(Apri(), righe);
        EXPECT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2012));
        EXPECT_EQ(Apri(), righe);
    }

    // Runs the operation in a child process killed by the share at its nth
    // rename, link or unlink; false when the operation ended before that.
    bool UccisaAlPasso(int n, const std::function<void()>& operazione)
    {
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            rete->UccidiAlPasso(::getpid(), n);
            try {
                operazione();
            } catch (...) {
            }
            ::_exit(0);
        }
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        rete->UccidiAlPasso(0, 0);
        return WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL;
    }

    // The operations of the kill test, each with the index after it.
    struct Operazione {
        const char* nome;
        std::function<void(SuCartellaDiRete&)> esegui;
        Righe dopo;
    };
    static std::vector<Operazione> Operazioni()
    {
        return {
            {"nuovo documento", [](SuCartellaDiRete& t) { t.Salva(4, "Neri", -1); },
             {"1 Rossi 100", "2 Verdi 100", "3 Bianchi 100", "4 Neri 100"}},
            {"modifica con lo stesso nome", [](SuCartellaDiRete& t) { t.Salva(2, "Verdi", 2, 777); },
             {"1 Rossi 100", "2 Verdi 777", "3 Bianchi 100"}},
            {"modifica con un nome più lungo", [](SuCartellaDiRete& t) { t.Salva(1, "Rossi Mario", 1); },
             {"1 Rossi Mario 100", "2 Verdi 100", "3 Bianchi 100"}},
            {"pagamento", [](SuCartellaDiRete& t) { t.Paga(1, "01/06/2012"); },
             {"1 Rossi 100 pagato 01/06/2012", "2 Verdi 100", "3 Bianchi 100"}},
            {"eliminazione con rinumerazione",
             [](SuCartellaDiRete& t) { t.tree.archivio->EliminaFattura(1, "", true); },
             {"1 Verdi 100", "2 Bianchi 100"}},
        };
    }
};

std::string NomeModo(const ::testing::TestParamInfo<Condivisione>& modo)
{
    return modo.param == Condivisione::SenzaLink ? "SenzaLink" : "SenzaFlag";
}

TEST_P(SuCartellaDiRete, OgniOperazioneRiesce)
{
    Salva(4, "Neri", -1);
    EXPECT_EQ(Apri(), (Righe{"1 Rossi 100", "2 Verdi 100", "3 Bianchi 100", "4 Neri 100"}));
    Salva(2, "Verdi", 2, 777);
    Salva(1, "Rossi Mario", 1);
    EXPECT_EQ(Apri(), (Righe{"1 Rossi Mario 100", "2 Verdi 777", "3 Bianchi 100", "4 Neri 100"}));
    ASSERT_TRUE(tree.archivio->EliminaFattura(1, "", true));
    EXPECT_EQ(Apri(), (Righe{"1 Verdi 777", "2 Bianchi 100", "3 Neri 100"}));
    EXPECT_TRUE(dialoghi.calls.empty()) << dialoghi.calls[0].text;
    OperazioniSeguenti();
}

// Every rename, link and unlink of each operation in turn is the last thing
// the program does; the next start finds the state before or after it.
TEST_P(SuCartellaDiRete, UnaUccisioneInOgniChiamataLasciaUnoStatoCoerente)
{
    const auto prima = tree.Istantanea();
    for (const Operazione& o : Operazioni()) {
        int n = 1;
        for (;; ++n) {
            SCOPED_TRACE(std::string(o.nome) + ", chiamata " + std::to_string(n));
            Ripristina(prima);
            tree.archivio->CaricaElencoDocumenti(2012);
            if (!UccisaAlPasso(n, [&] { o.esegui(*this); }))
                break;
            // Left with its journal, the operation is finished or undone by the
            // start; the archive then works on as after any other.
            const bool interrotta = fs::exists(tree.Ditta() + ".salvataggio/giornale");
            const Righe righe = Apri();
            EXPECT_TRUE(righe == tre || righe == o.dopo) << ::testing::PrintToString(righe);
            if (interrotta)
                OperazioniSeguenti();
        }
        // The whole operation, for the count of its calls.
        EXPECT_GE(n, 4) << o.nome;
        EXPECT_EQ(Apri(), o.dopo) << o.nome;
    }
}

// A kill at a move of a delete, an edit or a payment, then one at each rename, link or
// unlink of the recovery at the next start, which moves the documents back
// (the deleted one, the renumbered ones, the edited one's old file under its
// own name or under another): the start after that still finds the state
// before or after the operation.
TEST_P(SuCartellaDiRete, UnRecuperoUccisoInOgniChiamataSiRiprende)
{
    const auto prima = tree.Istantanea();
    const auto apri = [&] { tree.archivio->CaricaElencoDocumenti(2012); };
    for (const Operazione& o : Operazioni()) {
        // A new document's recovery moves nothing back.
        if (std::string(o.nome) == "nuovo documento")
            continue;
        // Every kill of the operation after which the next start has a journal to act on.
        for (int n = 1;; ++n) {
            Ripristina(prima);
            apri();
            if (!UccisaAlPasso(n, [&] { o.esegui(*this); }))
                break;
            if (!fs::exists(tree.Ditta() + ".salvataggio/giornale"))
                continue;
            const auto uccisa = tree.Istantanea();
            for (int m = 1;; ++m) {
                SCOPED_TRACE(std::string(o.nome) + ", chiamata " + std::to_string(n) + ", recupero " +
                             std::to_string(m));
                Ripristina(uccisa);
                if (!UccisaAlPasso(m, apri))
                    break;
                const Righe righe = Apri();
                EXPECT_TRUE(righe == tre || righe == o.dopo) << ::testing::PrintToString(righe);
            }
        }
    }
    OperazioniSeguenti();
}

INSTANTIATE_TEST_SUITE_P(Condivisioni, SuCartellaDiRete,
                         ::testing::Values(Condivisione::SenzaFlag, Condivisione::SenzaLink), NomeModo);

} // namespace
