// No message or question of an archive operation is shown while this program
// holds the company: while each box is open, another program (a real child
// process) takes the company's lock at once. The rebuild tells of its success
// once its index is written, and a rebuild whose folder another program
// changed while the user answered writes nothing and says so.
#include "archive/ArchivioDocumenti.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/AltroProgramma.h"

#include "Support/ScriptedDialogs.h"
#include "archive/FiltriElenco.h"
#include "archive/PagamentoDocumento.h"
#include "documents/CalcolaImporti.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/FolderNames.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

using namespace archivetest;

namespace {

// Another program takes the company's lock without waiting.
bool AltroPrendeLaDitta(const std::string& cartellaDitta)
{
    const std::string file = cartellaDitta + os::BloccoCartella::NomeFile;
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        const bool preso = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        fermati();
        return preso;
    });
    return altro.Fermo() && altro.Prosegui();
}

// Scripted boxes that, while each one is open, see whether another program can
// take the company, and may let it do some work.
struct DialoghiAperti : support::ScriptedDialogs {
    std::string ditta;
    std::vector<bool> libera; // per box: the company was free
    std::function<void()> mentreAperto; // run once, while the next box is open

    int Message(const std::string& testo, const std::string& didascalia, int flags) override
    {
        libera.push_back(AltroPrendeLaDitta(ditta));
        if (mentreAperto)
            std::exchange(mentreAperto, nullptr)();
        return ScriptedDialogs::Message(testo, didascalia, flags);
    }
};

struct MessaggiSenzaBlocco : ::testing::Test {
    ArchiveTree tree;
    DialoghiAperti dialoghi;

    // Invoices 1 to 4 of 2012 stored, their index loaded.
    MessaggiSenzaBlocco()
    {
        dialoghi.ditta = tree.Ditta();
        for (const auto& [numero, cliente] :
             std::vector<std::pair<int, std::string>>{{1, "Rossi"}, {2, "Verdi"}, {3, "Bianchi"}, {4, "Gialli"}})
            Salva(numero, cliente);
        tree.RigheFatture(2012);
    }
    void Salva(int numero, const std::string& cliente)
    {
        tree.archivio->ProssimoNumero(2012);
        tree.Componi("FT", numero, "", cliente, Giorno(2012, 5, 4), {{"A1", "Consulenza", 1, 100}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }
    // Another program runs its work whole, while this one keeps its list.
    void AltroProgrammaFa(const std::function<void()>& lavoro)
    {
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            lavoro();
            fermati();
            return true;
        });
        ASSERT_TRUE(altro.Fermo());
        ASSERT_TRUE(altro.Prosegui());
    }
    void Duplica()
    {
        std::filesystem::copy_file(tree.Ditta() + "FT/Doc4 - Gialli (4-5-2012).pnt",
                                   tree.Ditta() + "FT/Doc4 - Viola (4-5-2012).pnt");
    }
};

} // namespace

TEST_F(MessaggiSenzaBlocco, OgniAvvisoEDomandaLasciaLaDittaLibera)
{
    const std::string indice = tree.archivio->PercorsoElencoDocumenti(2012, "FT");
    struct Caso {
        const char* nome;
        std::function<void(MessaggiSenzaBlocco&)> operazione;
        std::size_t messaggi;
    };
    const Caso casi[] = {
        {"ricostruzione riuscita",
         [&](MessaggiSenzaBlocco& t) {
             std::filesystem::remove(indice);
             // The success is told once the index is written.
             t.dialoghi.mentreAperto = [&] { EXPECT_TRUE(rtl::StampOf(indice).exists); };
             EXPECT_TRUE(t.tree.archivio->RicostruisciElencoDocumenti("FT", 2012));
         },
         1},
        {"ricostruzione con numeri ripetuti",
         [](MessaggiSenzaBlocco& t) {
             t.Duplica();
             t.dialoghi.Answer(support::IDYES); // without them
             t.dialoghi.Answer(support::IDNO);  // no error list
             t.dialoghi.Answer(support::IDYES); // confirmed
             EXPECT_TRUE(t.tree.archivio->RicostruisciElencoDocumenti("FT", 2012));
         },
         3},
        {"numero preso da un altro programma",
         [](MessaggiSenzaBlocco& t) {
             t.AltroProgrammaFa([&] { t.Salva(5, "Neri"); });
             t.tree.Componi("FT", 5, "", "Viola", Giorno(2012, 5, 4), {{"A1", "Consulenza", 1, 100}});
             documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
         },
         1},
        {"eliminazione di un documento eliminato da un altro programma",
         [](MessaggiSenzaBlocco& t) {
             t.AltroProgrammaFa([&] { t.tree.archivio->EliminaFattura(3, "", false); });
             EXPECT_FALSE(t.tree.archivio->EliminaFattura(3, "", false));
         },
         1},
        {"eliminazione di un documento che non c'è",
         [](MessaggiSenzaBlocco& t) { EXPECT_FALSE(t.tree.archivio->EliminaFattura(9, "", false)); }, 1},
        {"pagamento di un documento eliminato da un altro programma",
         [](MessaggiSenzaBlocco& t) {
             t.AltroProgrammaFa([&] { t.tree.archivio->EliminaFattura(2, "", false); });
             EXPECT_FALSE(t.tree.archivio->RegistraPagamento(2, "", true, Giorno(2012, 6, 1)));
         },
         1},
    };
    const auto prima = tree.Istantanea();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        tree.Ripristina(prima);
        tree.RigheFatture(2012);
        dialoghi.libera.clear();
        dialoghi.calls.clear();
        c.operazione(*this);
        EXPECT_EQ(dialoghi.libera, std::vector<bool>(c.messaggi, true));
        EXPECT_TRUE(dialoghi.answers.empty());
    }
}

// Another program stores a document while the user answers the rebuild's
// question: the rebuilt index would leave it out, so nothing is written and
// the user is told to rebuild again.
TEST_F(MessaggiSenzaBlocco, UnaRicostruzioneCambiataMentreSiRispondeNonScriveNulla)
{
    Duplica();
    dialoghi.mentreAperto = [&] { AltroProgrammaFa([&] { Salva(5, "Neri"); }); };
    dialoghi.Answer(support::IDYES); // without them
    dialoghi.Answer(support::IDNO);  // no error list
    dialoghi.Answer(support::IDYES); // confirmed
    EXPECT_FALSE(tree.archivio->RicostruisciElencoDocumenti("FT", 2012));
    ASSERT_FALSE(dialoghi.calls.empty());
    EXPECT_EQ(dialoghi.calls.back().text,
              "Mentre si rispondeva, un altro programma ha cambiato i documenti dell'archivio: l'elenco non è "
              "stato scritto. Ripetere la ricostruzione.");
    const std::vector<std::string> righe{"1 Rossi", "2 Verdi", "3 Bianchi", "4 Gialli", "5 Neri"};
    EXPECT_EQ(tree.RigheFatture(2012), righe);
}
