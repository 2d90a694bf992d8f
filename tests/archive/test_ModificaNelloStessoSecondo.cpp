// A colleague's change written within the second this program read the
// year's index, on a share that keeps times to the second, its clock on time,
// behind or ahead of this machine's by a few seconds, and a touch there
// stamped by the share (as NFS does) or by this machine's clock (as an SMB
// client does): a row edited in place leaves the index's size and times as
// they were there. The same after the share's clock went back 4 s since this
// program loaded the year, into the second of the colleague's last write. The
// program with the year loaded still sees it before it deletes with
// renumbering and before it checks a new document's date order; one that
// keeps the index's summary sees an older program's edit in place, and on a
// share whose time of change follows its time of data, as FAT's does, one
// whose time of data was then put back. The summary's hidden file beside the
// index is refused at once, never waited on, when it is no plain file.
#include "archive/ArchivioDocumenti.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/CartellaDiRete.h"

#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileTick.h"
#include "platform/rtl/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace archivetest;

namespace {

constexpr int Anno = 2012;

// The share's clock ahead of this machine's by that many seconds, and the
// clock a touch there is stamped with.
struct NelloStessoSecondo : ::testing::TestWithParam<std::tuple<int, testsupport::Ora>> {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<testsupport::CartellaDiRete> rete;
    std::map<std::string, std::string> iniziale;

    // Invoices 1 to 4, "Cliente n" of n March; then the shared data seen
    // through a share that keeps times to the second and no extended
    // attributes.
    void SetUp() override { Monta(std::get<0>(GetParam()), std::get<1>(GetParam())); }
    void Monta(int scarto, testsupport::Ora ora, testsupport::Cambio cambio = testsupport::Cambio::Proprio)
    {
        for (int numero = 1; numero <= 4; ++numero) {
            tree.archivio->ProssimoNumero(Anno);
            Salva(numero, "Cliente " + std::to_string(numero), Giorno(Anno, 3, numero));
        }
        rete = std::make_unique<testsupport::CartellaDiRete>(tree.comune, testsupport::Condivisione::SenzaFlag,
                                                             testsupport::Tempi::AlSecondo, scarto, ora, cambio);
        if (!rete->Montata())
            GTEST_SKIP() << "FUSE cannot be mounted here";
        iniziale = tree.Istantanea();
    }

    // A program started anew: nothing of the archive read.
    void Riavvia()
    {
        tree.archivio = std::make_unique<archive::TArchivioDocumenti>(*tree.dc);
        tree.archivio->SelezionaArchivio("Fatture");
        tree.dc->TabellaFatture.EmptyTable();
    }
    void Salva(int numero, const std::string& cliente, rtl::TDateTime data, int vecchio = -1)
    {
        tree.Componi("FT", numero, "", cliente, data, {{"A1", "Consulenza", 1, 100}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(vecchio, "", false, false);
    }
    std::string Indice() const { return tree.archivio->PercorsoElencoDocumenti(Anno, "FT"); }
    std::string Accanto() const { return tree.Ditta() + ".sommario-" + rtl::ExtractFileName(Indice()); }
    // The index's file and times as the share gives them.
    std::tuple<ino_t, off_t, time_t, time_t> StatoIndice() const
    {
        struct stat info {};
        EXPECT_EQ(::stat(Indice().c_str(), &info), 0);
        return {info.st_ino, info.st_size, info.st_mtime, info.st_ctime};
    }

    // On the company as it was at the start, this program reads (leggi),
    // then another program, a process of its own, changes the index
    // (scrivi); again until the change fell within the second of the read:
    // the index's file and times the same before and after it.
    void NelloStessoSecondoDi(const std::function<void()>& leggi, const std::function<bool()>& scrivi)
    {
        for (int prova = 0; prova < 10; ++prova) {
            tree.Ripristina(iniziale);
            Riavvia();
            leggi();
            const auto prima = StatoIndice();
            testsupport::AltroProgramma altro([&](const std::function<void()>&) { return scrivi(); });
            ASSERT_TRUE(altro.Prosegui());
            if (StatoIndice() == prima)
                return;
        }
        FAIL() << "no change fell within the second of the read";
    }

    // The colleague pays document 2 (its row written over the old one); this
    // program loads the year (leggi) once the share's clock is 4 s past the
    // second of that write, and the clock then goes back 4 s; the colleague
    // moves document 3 (scrivi); again until the move fell within the second
    // of the payment: the index's file and times as they were at the load.
    void DopoIlPassoIndietro(const std::function<void()>& leggi, const std::function<bool()>& scrivi)
    {
        for (int prova = 0; prova < 10; ++prova) {
            tree.Ripristina(iniziale);
            Riavvia();
            testsupport::AltroProgramma paga([&](const std::function<void()>&) {
                Riavvia();
                tree.archivio->CaricaElencoDocumenti(Anno);
                return tree.archivio->RegistraPagamento(2, "", true, Giorno(Anno, 5, 2));
            });
            ASSERT_TRUE(paga.Prosegui());
            const auto pagato = StatoIndice();
            while (rtl::FileSystemNow(tree.Ditta()) / 1000000000 < std::get<2>(pagato) + 4)
                std::this_thread::yield();
            leggi();
            rete->SpostaOrologio(-4);
            testsupport::AltroProgramma altro([&](const std::function<void()>&) { return scrivi(); });
            ASSERT_TRUE(altro.Prosegui());
            if (StatoIndice() == pagato)
                return;
        }
        FAIL() << "no change fell within the second of the payment";
    }

    // A colleague moves document 3 to 20 July: its row keeps its length and
    // is written over the old one, and its file takes the new date's name.
    bool SpostaIlTre()
    {
        Riavvia();
        if (!tree.archivio->CaricaDocumento(3, "", "Cliente 3", Giorno(Anno, 3, 3)))
            return false;
        tree.archivio->IniziaModifica(Anno);
        Salva(3, "Cliente 3", Giorno(Anno, 7, 20), 3);
        return true;
    }
    // A program of a release before the summary does the same to the index,
    // writing its bytes over the old ones.
    bool SpostaIlTreAlSuoPosto()
    {
        Riavvia();
        return tree.SpostaAlSuoPosto(Anno, 3, Giorno(Anno, 7, 20));
    }
    // This program asks whether number numero of 25 June keeps the order,
    // answered "No": the question names document 3, dated later.
    void ChiedeDelTre(int numero)
    {
        dialoghi.Answer(support::IDNO);
        EXPECT_FALSE(tree.archivio->VerificaProgressivita(numero, "", Giorno(Anno, 6, 25)));
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_NE(dialoghi.calls.back().text.find("(fattura 3)."), std::string::npos);
        dialoghi.calls.clear();
    }
};

// This program deletes document 4 with renumbering: the index keeps the
// colleague's row 3, whose file it names.
TEST_P(NelloStessoSecondo, LEliminazioneConRinumerazioneTieneLaModificaDelCollega)
{
    NelloStessoSecondoDi([&] { tree.archivio->CaricaElencoDocumenti(Anno); }, [&] { return SpostaIlTre(); });
    ASSERT_TRUE(tree.archivio->EliminaFattura(4, "", true));
    const auto [righe, documenti] = tree.RigheEDocumenti(Anno);
    EXPECT_EQ(righe, (std::vector<std::string>{"1 Cliente 1 100", "2 Cliente 2 100", "3 Cliente 3 100"}));
    EXPECT_EQ(documenti, righe);
    ASSERT_TRUE(tree.archivio->TrovaDocumento(3, ""));
    EXPECT_EQ(tree.dc->TabellaFatture.FieldByName("Data")->AsDateTime(), Giorno(Anno, 7, 20));
}

// A new document's date-order question sees the colleague's row, whether
// this program proposed the number before the change or after it.
TEST_P(NelloStessoSecondo, LaProgressivitaDelNuovoDocumentoVedeLaModificaDelCollega)
{
    for (const bool propostoPrima : {true, false}) {
        SCOPED_TRACE(propostoPrima ? "proposto prima" : "proposto dopo");
        NelloStessoSecondoDi(
            [&] {
                tree.archivio->CaricaElencoDocumenti(Anno);
                if (propostoPrima) {
                    EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 5);
                }
            },
            [&] { return SpostaIlTre(); });
        if (!propostoPrima) {
            EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 5);
        }
        ChiedeDelTre(5);
    }
}

// The same after the share's clock went back into the second of the
// colleague's payment, read by this program at the load.
TEST_P(NelloStessoSecondo, DopoLOrologioTornatoIndietroSiVedeLaModificaDelCollega)
{
    DopoIlPassoIndietro([&] { tree.archivio->CaricaElencoDocumenti(Anno); }, [&] { return SpostaIlTre(); });
    ASSERT_TRUE(tree.archivio->EliminaFattura(4, "", true));
    const auto [righe, documenti] = tree.RigheEDocumenti(Anno);
    EXPECT_EQ(righe, (std::vector<std::string>{"1 Cliente 1 100", "2 Cliente 2 100 pagato 02/05/2012",
                                               "3 Cliente 3 100"}));
    ASSERT_TRUE(tree.archivio->TrovaDocumento(3, ""));
    EXPECT_EQ(tree.dc->TabellaFatture.FieldByName("Data")->AsDateTime(), Giorno(Anno, 7, 20));

    DopoIlPassoIndietro(
        [&] {
            tree.archivio->CaricaElencoDocumenti(Anno);
            EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 5);
        },
        [&] { return SpostaIlTre(); });
    ChiedeDelTre(5);
}

// A program that stored document 5 at the end of the index, without reading
// it, keeps the summary it stored: an older program's edit in place within
// that second is seen by its next document.
TEST_P(NelloStessoSecondo, IlSommarioTenutoVedeLaModificaAlSuoPosto)
{
    NelloStessoSecondoDi(
        [&] {
            // The first program started reads the index whole and stores its
            // summary; the next one stores document 5 by it.
            tree.archivio->NumeroProposto(Anno);
            Riavvia();
            Salva(tree.archivio->NumeroProposto(Anno), "Cliente 5", Giorno(Anno, 3, 5));
            ASSERT_EQ(tree.dc->TabellaFatture.RecordCount(), 1) << "the index was read whole";
        },
        [&] { return SpostaIlTreAlSuoPosto(); });
    EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 6);
    ChiedeDelTre(6);
}

// Anything but a plain file where the summary lies beside the index, or
// where its next store goes through, is refused at once by a program's
// first new document, with a message naming it; removed, the next document
// is stored.
TEST_P(NelloStessoSecondo, UnFileNonNormaleDelSommarioSiRifiutaSubito)
{
    const auto fifo = [](const std::string& file) { return ::mkfifo(file.c_str(), 0666); };
    const auto cartella = [](const std::string& file) { return ::mkdir(file.c_str(), 0777); };
    const auto collegamento = [&](const std::string& file) { return ::symlink(Indice().c_str(), file.c_str()); };
    const struct Caso {
        const char* nome;
        std::string file;
        std::function<int(const std::string&)> crea;
    } casi[] = {
        {"FIFO al posto del sommario", Accanto(), fifo},
        {"FIFO dove passa il prossimo sommario", Accanto() + ".nuovo", fifo},
        {"cartella al posto del sommario", Accanto(), cartella},
        {"collegamento al posto del sommario", Accanto(), collegamento},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        tree.Ripristina(iniziale);
        ASSERT_EQ(caso.crea(caso.file), 0);
        testsupport::AltroProgramma nuovo([&](const std::function<void()>&) {
            // A program that waits on the file is ended: the case fails.
            ::alarm(30);
            Riavvia();
            try {
                Salva(tree.archivio->NumeroProposto(Anno), "Nuovo", Giorno(Anno, 4, 1));
            } catch (const rtl::EFOpenError& e) {
                return e.Message() == "Il file del sommario dell'elenco \"" + caso.file +
                                          "\" non è un file normale (è una cartella, un collegamento o un file "
                                          "speciale): eliminarlo o rinominarlo e riprovare.";
            }
            return false;
        });
        EXPECT_TRUE(nuovo.Prosegui());
        std::filesystem::remove_all(caso.file);
        Riavvia();
        Salva(tree.archivio->NumeroProposto(Anno), "Dopo", Giorno(Anno, 4, 1));
        EXPECT_EQ(tree.RigheFatture(Anno).back(), "5 Dopo");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orologi, NelloStessoSecondo,
    ::testing::Combine(::testing::Values(0, -3, 3),
                       ::testing::Values(testsupport::Ora::DelServer, testsupport::Ora::DelClient)),
    [](const ::testing::TestParamInfo<std::tuple<int, testsupport::Ora>>& info) {
        const int scarto = std::get<0>(info.param);
        return (scarto == 0 ? std::string("InOrario")
                            : (scarto < 0 ? "Indietro" : "Avanti") + std::to_string(std::abs(scarto)) + "s") +
               (std::get<1>(info.param) == testsupport::Ora::DelServer ? "OraDelServer" : "OraDelClient");
    });

// On a share whose time of change follows its time of data, as FAT's does,
// an older program's edit in place whose time of data was then put back
// (touch -r) leaves the index's times as the summary stored beside it at a
// later second names them: the next document still sees the edit.
struct CambioComeIDati : NelloStessoSecondo {
    void SetUp() override { Monta(0, testsupport::Ora::DelServer, testsupport::Cambio::ComeDati); }
};

TEST_F(CambioComeIDati, IlSommarioAccantoNonSiCredeDopoUnaModificaColTempoDeiDatiRimesso)
{
    // A program started past the second of the index's last change reads
    // it whole and stores its summary.
    while (::time(nullptr) <= std::get<2>(StatoIndice()))
        std::this_thread::yield();
    std::filesystem::remove(Accanto());
    Riavvia();
    EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 5);
    ASSERT_TRUE(std::filesystem::exists(Accanto()));
    struct stat indice {};
    ASSERT_EQ(::stat(Indice().c_str(), &indice), 0);
    testsupport::AltroProgramma altro([&](const std::function<void()>&) { return SpostaIlTreAlSuoPosto(); });
    ASSERT_TRUE(altro.Prosegui());
    const struct timespec tempi[2] = {indice.st_atim, indice.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, Indice().c_str(), tempi, 0), 0);
    ASSERT_EQ(StatoIndice(), std::make_tuple(indice.st_ino, indice.st_size, indice.st_mtime, indice.st_ctime));
    Riavvia();
    EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 5);
    ChiedeDelTre(5);
}

} // namespace
