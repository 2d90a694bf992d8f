// The first new document of a program just started, when nothing read the
// year's index: its number and the date order come from the index's summary,
// and the document's row goes at the end of the index, the same bytes a save
// from the whole index writes. Another program's save in between is seen; a
// program killed between the row and the summary, a stale or damaged summary,
// and changes that cannot be counted leave the index read whole, and right.
#include "archive/ArchivioDocumenti.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/CartellaDiRete.h"

#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "documents/DocumentoFile.h"
#include "platform/zip/UnZip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include <sys/stat.h>
#include <sys/xattr.h>

using namespace archivetest;

namespace {

constexpr int Anno = 2012;

struct SommarioElenco : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;

    // Invoices 1 to 3 stored, and a program started that stored its first
    // one, 4: the index's summary holds from then on.
    SommarioElenco()
    {
        for (int numero = 1; numero <= 3; ++numero) {
            tree.archivio->ProssimoNumero(Anno);
            Salva(numero, "Cliente " + std::to_string(numero), Giorno(Anno, 3, numero));
        }
        Riavvia();
        Salva(tree.archivio->NumeroProposto(Anno), "Cliente 4", Giorno(Anno, 3, 4));
    }

    // A program started anew: nothing of the archive read.
    void Riavvia()
    {
        tree.archivio = std::make_unique<archive::TArchivioDocumenti>(*tree.dc);
        tree.archivio->SelezionaArchivio("Fatture");
        tree.dc->TabellaFatture.EmptyTable();
    }
    void Salva(int numero, const std::string& cliente, rtl::TDateTime data)
    {
        tree.Componi("FT", numero, "", cliente, data, {{"A1", "Consulenza", 1, 100}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }
    // A program just started asks whether number numero of that date breaks
    // the order, answered risposta: the question names the later document.
    void ChiedeLOrdine(int numero, rtl::TDateTime data, int posteriore, int risposta)
    {
        Riavvia();
        tree.archivio->NumeroProposto(Anno);
        dialoghi.Answer(risposta);
        EXPECT_EQ(tree.archivio->VerificaProgressivita(numero, "", data), risposta == support::IDYES);
        ASSERT_FALSE(dialoghi.calls.empty());
        EXPECT_NE(dialoghi.calls.back().text.find("(fattura " + std::to_string(posteriore) + ")."),
                  std::string::npos);
    }
    std::string Indice() const { return tree.archivio->PercorsoElencoDocumenti(Anno, "FT"); }
    // The company's files, each document as its two tables: the entries of a
    // document carry the time they were written at, which two saves made
    // seconds apart do not share.
    std::map<std::string, std::string> FileConIDocumentiLetti() const
    {
        auto files = tree.Istantanea();
        for (auto& [nome, byte] : files) {
            if (!nome.ends_with(".pnt"))
                continue;
            zip::TUnZip documento;
            documento.SetArchiveName(tree.Ditta() + nome);
            std::vector<std::string> tabelle;
            EXPECT_TRUE(documento.ExtractToMemory({documents::EntrataArticoli, documents::EntrataCliente}, tabelle))
                << nome;
            byte = tabelle.empty() ? std::string() : tabelle[0] + '\0' + tabelle[1];
        }
        return files;
    }
    // Whether the index was read into the table.
    bool Letto() const { return tree.dc->TabellaFatture.RecordCount() > 1; }
};

// The proposal, the date order, the taken number and the save of a program
// just started read no row of the index; the index then holds what a save
// from the whole index writes, and every program reads it so.
TEST_F(SommarioElenco, IlPrimoDocumentoVaInCodaSenzaLeggereLElenco)
{
    const auto prima = tree.Istantanea();
    Riavvia();
    EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 5);
    EXPECT_TRUE(tree.archivio->VerificaProgressivita(5, "", Giorno(Anno, 3, 4)));
    EXPECT_TRUE(tree.archivio->VerificaProgressivita(5, "B", Giorno(Anno, 1, 1)));
    EXPECT_FALSE(tree.archivio->NumeroPreso(5, ""));
    EXPECT_FALSE(Letto());
    Salva(5, "Cliente 5", Giorno(Anno, 3, 5));
    EXPECT_FALSE(Letto());
    EXPECT_TRUE(dialoghi.calls.empty());
    const auto inCoda = FileConIDocumentiLetti();

    // The same save from the whole index, on the files as they were.
    tree.Ripristina(prima);
    Riavvia();
    EXPECT_EQ(tree.archivio->ProssimoNumero(Anno), 5);
    Salva(5, "Cliente 5", Giorno(Anno, 3, 5));
    EXPECT_EQ(FileConIDocumentiLetti(), inCoda);
    EXPECT_EQ(tree.RigheFatture(Anno), (std::vector<std::string>{"1 Cliente 1", "2 Cliente 2", "3 Cliente 3",
                                                                 "4 Cliente 4", "5 Cliente 5"}));
}

// A number up to the highest, or a date before the latest of the suffix, is
// answered from the index, read then; the table is never taken for the
// year's index after a row went at the end of it.
TEST_F(SommarioElenco, CioCheIlSommarioNonSaLoDiceLElenco)
{
    Riavvia();
    tree.archivio->NumeroProposto(Anno);
    EXPECT_TRUE(tree.archivio->NumeroPreso(2, ""));
    ChiedeLOrdine(5, Giorno(Anno, 3, 2), 3, support::IDNO);

    Riavvia();
    Salva(tree.archivio->NumeroProposto(Anno), "Cliente 5", Giorno(Anno, 3, 5));
    EXPECT_EQ(tree.archivio->ProssimoNumero(Anno), 6);
    EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 5);
}

// Another program stores a document between this one's proposal and its
// save: the taken number and its date are seen, and the document takes the
// next number.
TEST_F(SommarioElenco, IlDocumentoDiUnAltroProgrammaNelFrattempoSiVede)
{
    Riavvia();
    ASSERT_EQ(tree.archivio->NumeroProposto(Anno), 5);
    testsupport::AltroProgramma altro([&](const std::function<void()>&) {
        Riavvia();
        Salva(tree.archivio->NumeroProposto(Anno), "Altro", Giorno(Anno, 6, 1));
        return true;
    });
    ASSERT_TRUE(altro.Prosegui());

    EXPECT_TRUE(tree.archivio->NumeroPreso(5, ""));
    ChiedeLOrdine(6, Giorno(Anno, 3, 5), 5, support::IDYES);
    dialoghi.Answer(support::IDOK);
    Salva(5, "Cliente 5", Giorno(Anno, 6, 2));
    ASSERT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_NE(dialoghi.calls[1].text.find("salvato con il numero 6."), std::string::npos);
    EXPECT_EQ(tree.RigheFatture(Anno), (std::vector<std::string>{"1 Cliente 1", "2 Cliente 2", "3 Cliente 3",
                                                                 "4 Cliente 4", "5 Altro", "6 Cliente 5"}));
    Riavvia();
    EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 7);
    EXPECT_FALSE(Letto());
}

// A program killed while its row goes at the end of the index, or once the
// row is there and before the summary follows it: the next start has the
// index read whole, as the stopped save left it, and stores right after it.
TEST_F(SommarioElenco, UnProgrammaFermatoDuranteLAggiuntaLasciaLElencoGiusto)
{
    const auto istantanea = tree.Istantanea();
    const std::vector<std::string> prima = tree.RigheFatture(Anno);
    for (const auto& [passo, righe] : {std::pair{"nome documento", 4}, std::pair{"sommario", 5}}) {
        SCOPED_TRACE(passo);
        tree.Ripristina(istantanea);
        Riavvia();
        tree.archivio->NumeroProposto(Anno);
        Riavvia();
        const int numero = tree.archivio->NumeroProposto(Anno);
        ASSERT_FALSE(Letto());
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            tree.archivio->OnPasso = [&](const std::string& nome) {
                if (nome == passo)
                    fermati();
            };
            Salva(numero, "Fermato", Giorno(Anno, 4, 1));
            return true;
        });
        ASSERT_TRUE(altro.Fermo());
        altro.Uccidi();

        Riavvia();
        EXPECT_EQ(tree.archivio->NumeroProposto(Anno), righe + 1);
        EXPECT_TRUE(Letto());
        std::vector<std::string> attese = prima;
        if (righe == 5)
            attese.push_back("5 Fermato");
        EXPECT_EQ(tree.RigheFatture(Anno), attese);
        Riavvia();
        Salva(tree.archivio->NumeroProposto(Anno), "Dopo", Giorno(Anno, 4, 2));
        attese.push_back(std::to_string(righe + 1) + " Dopo");
        EXPECT_EQ(tree.RigheFatture(Anno), attese);
    }
}

// A summary that no longer holds is never used: after another write of the
// company, damaged, cut short, with the company copied into new files, or
// where the changes cannot be counted (another user may write the folder and
// not the lock file) the index is read whole; read so under a lock that
// wrote nothing, it has its summary again.
TEST_F(SommarioElenco, UnSommarioCheNonValePiuNonSiUsa)
{
    const char* attributo = "user.pennaverde.elenco";
    const auto sommario = [&] {
        std::string byte(4096, '\0');
        const ssize_t n = ::getxattr(Indice().c_str(), attributo, byte.data(), byte.size());
        byte.resize(n < 0 ? 0 : std::size_t(n));
        return byte;
    };
    const auto scrivi = [&](const std::string& byte) {
        ASSERT_EQ(::setxattr(Indice().c_str(), attributo, byte.data(), byte.size(), 0), 0);
    };
    const std::string bloccoDitta = tree.Ditta() + os::BloccoCartella::NomeFile;
    const struct Caso {
        const char* nome;
        std::function<void()> guasta, ripara;
    } casi[] = {
        {"un'altra scrittura", [&] { tree.archivio->RendiModificabile(4, "", Anno); }, [] {}},
        {"danneggiato",
         [&] {
             std::string byte = sommario();
             byte[byte.size() / 2] ^= 1;
             scrivi(byte);
         },
         [] {}},
        {"troncato", [&] { scrivi(sommario().substr(0, 30)); }, [] {}},
        {"copiata in nuovi file", [&] { tree.CopiaInNuoviFile(); }, [] {}},
        {"modifiche non contate", [&] { ASSERT_EQ(::chmod(bloccoDitta.c_str(), 0444), 0); },
         [&] { ASSERT_EQ(::chmod(bloccoDitta.c_str(), 0666), 0); }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        Riavvia();
        tree.archivio->NumeroProposto(Anno);
        Riavvia();
        ASSERT_EQ(tree.archivio->NumeroProposto(Anno), 5);
        ASSERT_FALSE(Letto()) << "the summary does not hold before the case";
        caso.guasta();
        Riavvia();
        EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 5);
        EXPECT_TRUE(Letto());
        EXPECT_EQ(sommario().empty(), std::string(caso.nome) == "modifiche non contate");
        caso.ripara();
    }
}

// On a share that keeps no extended attributes there is no summary: every
// first document reads the index whole, and stores right.
TEST_F(SommarioElenco, SenzaAttributiEstesiLElencoSiLeggeIntero)
{
    testsupport::CartellaDiRete rete(tree.comune, testsupport::Condivisione::SenzaFlag);
    if (!rete.Montata())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    for (int numero = 5; numero <= 6; ++numero) {
        Riavvia();
        EXPECT_EQ(tree.archivio->NumeroProposto(Anno), numero);
        EXPECT_TRUE(Letto());
        Salva(numero, "Cliente " + std::to_string(numero), Giorno(Anno, 3, numero));
    }
    EXPECT_EQ(tree.RigheFatture(Anno), (std::vector<std::string>{"1 Cliente 1", "2 Cliente 2", "3 Cliente 3",
                                                                 "4 Cliente 4", "5 Cliente 5", "6 Cliente 6"}));
}

// Reading the company counts no change of it, so that a summary outlives
// the reads of every program; a write counts one, and so does finishing a
// save another program left half way.
TEST_F(SommarioElenco, SoloChiScriveContaUnaModifica)
{
    using namespace std::chrono_literals;
    const auto modifiche = [&] {
        return os::BloccoCartella(tree.Ditta(), 0ms, os::UsoCartella::Lettura).Modifiche().modifiche;
    };
    const struct Caso {
        const char* nome;
        std::function<void()> fai;
        std::uint64_t contate;
    } casi[] = {
        {"elenco letto", [&] { tree.archivio->CaricaElencoDocumenti(Anno); }, 0},
        {"numero proposto", [&] { Riavvia(); tree.archivio->NumeroProposto(Anno); }, 0},
        {"tabelle della ditta", [&] { tree.dc->LoadTabelle(); }, 0},
        {"pagamento", [&] { tree.archivio->RegistraPagamento(2, "", true, Giorno(Anno, 6, 1)); }, 1},
        {"salvataggio", [&] { Salva(tree.archivio->NumeroProposto(Anno), "Nuovo", Giorno(Anno, 6, 2)); }, 1},
        {"salvataggio fermato, poi finito da chi legge",
         [&] {
             testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
                 tree.archivio->OnPasso = [&](const std::string& nome) {
                     if (nome == "nome documento")
                         fermati();
                 };
                 Salva(tree.archivio->ProssimoNumero(Anno), "Fermato", Giorno(Anno, 6, 3));
                 return true;
             });
             ASSERT_TRUE(altro.Fermo());
             altro.Uccidi();
             tree.archivio->CaricaElencoDocumenti(Anno);
         },
         2},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const std::uint64_t prima = modifiche();
        caso.fai();
        EXPECT_EQ(modifiche(), prima + caso.contate);
    }
}

} // namespace
