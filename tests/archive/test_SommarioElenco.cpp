// The first new document of a program just started, when nothing read the
// year's index: its number and the date order come from the index's summary,
// and the document's row goes at the end of the index, the same bytes a save
// from the whole index writes. Another program's save in between is seen; a
// program killed between the row and the summary, a stale or damaged summary,
// and changes that cannot be counted leave the index read whole, and right.
#include "archive/ArchivioDocumenti.h"
#include "archive/MastrinoCliente.h"
#include "archive/SommarioElenco.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/CartellaDiRete.h"

#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "documents/DocumentoFile.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/FileTick.h"
#include "platform/rtl/Paths.h"
#include "platform/zip/UnZip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace archivetest;

namespace {

constexpr int Anno = 2012;

// Whether a file's bytes were read since it was made: the reads the kernel
// notes of that file, whoever made them.
class LettureDelFile {
public:
    explicit LettureDelFile(const std::string& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(::inotify_add_watch(fd_, file.c_str(), IN_ACCESS), 0) << file;
    }
    ~LettureDelFile() { ::close(fd_); }
    LettureDelFile(const LettureDelFile&) = delete;
    LettureDelFile& operator=(const LettureDelFile&) = delete;
    bool Lette() const
    {
        char evento[4096];
        return ::read(fd_, evento, sizeof evento) > 0;
    }

private:
    int fd_;
};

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
        EXPECT_NE(dialoghi.calls.back().text.find("(fattura " + std::to_string(posteriore) + ")."), std::string::npos);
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
    // The summary's stored bytes: in the index file's attribute, or in the
    // file beside it where the file system keeps no attributes.
    std::string Accanto() const { return tree.Ditta() + ".sommario-" + rtl::ExtractFileName(Indice()); }
    std::string Valore() const
    {
        std::string byte(4096, '\0');
        const ssize_t n = ::getxattr(Indice().c_str(), "user.pennaverde.elenco", byte.data(), byte.size());
        if (n < 0 && errno == ENOTSUP)
            return std::filesystem::exists(Accanto()) ? testsupport::TempDir::read(Accanto()) : std::string();
        byte.resize(n < 0 ? 0 : std::size_t(n));
        return byte;
    }
    void ScriviValore(const std::string& byte) const
    {
        if (::setxattr(Indice().c_str(), "user.pennaverde.elenco", byte.data(), byte.size(), 0) != 0) {
            ASSERT_EQ(errno, ENOTSUP);
            ScriviFile(Accanto(), byte);
        }
    }
    static void ScriviFile(const std::string& percorso, const std::string& byte)
    {
        std::ofstream(percorso, std::ios::binary | std::ios::trunc) << byte;
    }
    // The company's files as in the snapshot, and the index read whole once:
    // its summary holds. The files put back are new files, which carry no
    // attribute; the summary beside the index, put back with it, goes too:
    // the disk may give the new index the number of the inode it had, and
    // that summary would then hold by the index's bytes, its times being
    // another file's, and be kept.
    void RiparteDa(const std::map<std::string, std::string>& istantanea)
    {
        tree.Ripristina(istantanea);
        std::filesystem::remove(Accanto());
        Riavvia();
        tree.archivio->NumeroProposto(Anno);
    }
    void DopoOgniScritturaDiUnAltroProgramma();
    void UnSommarioCheNonDescriveIlFileNonSiUsa();
    void QuandoITempiNonBastanoSiLeggonoIByte();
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
    EXPECT_EQ(tree.RigheFatture(Anno),
              (std::vector<std::string>{"1 Cliente 1", "2 Cliente 2", "3 Cliente 3", "4 Cliente 4", "5 Cliente 5"}));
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
// row is there and before the summary follows it: the next start first
// finishes or undoes the stopped save; the summary then holds for the index
// put back, and the index with the row added is read whole. Either way the
// next document is stored right after it.
TEST_F(SommarioElenco, UnProgrammaFermatoDuranteLAggiuntaLasciaLElencoGiusto)
{
    const auto istantanea = tree.Istantanea();
    const std::vector<std::string> prima = tree.RigheFatture(Anno);
    const struct {
        const char* passo;
        int righe;
        bool letto;
    } casi[] = {{"nome documento", 4, false}, {"sommario", 5, true}};
    for (const auto& [passo, righe, letto] : casi) {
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
        EXPECT_EQ(Letto(), letto);
        EXPECT_FALSE(std::filesystem::exists(tree.Ditta() + ".salvataggio/giornale"));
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

// Every write of another program that keeps the summary (a real process of
// its own) leaves it describing the index: a program started after it gives
// the first document the number and the date-order answer of a whole read,
// and stores its row at the end, without reading the index, not even its
// bytes to check them. A write that
// does not touch the index (a customer saved) leaves the summary as it was.
void SommarioElenco::DopoOgniScritturaDiUnAltroProgramma()
{
    // Document numero ("Cliente numero", of 1 March + numero) opened, edited
    // to another amount and date, and stored again.
    const auto modifica = [&](int numero, rtl::TDateTime data) {
        const std::string cliente = "Cliente " + std::to_string(numero);
        if (!tree.archivio->CaricaDocumento(numero, "", cliente, Giorno(Anno, 3, numero)))
            return false;
        tree.archivio->IniziaModifica(Anno);
        tree.Componi("FT", numero, "", cliente, data, {{"A1", "Consulenza", 2, 150}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(numero, "", false, false);
        return true;
    };
    // Each write tells whether it succeeded: the other program, a copy of
    // this one, would find in the test's own result the failures of earlier
    // cases too.
    const struct Caso {
        const char* nome;
        std::function<bool()> scrivi;
    } casi[] = {
        {"nuovo documento",
         [&] {
             Salva(tree.archivio->NumeroProposto(Anno), "Nuovo", Giorno(Anno, 3, 20));
             return true;
         }},
        {"modifica", [&] { return modifica(2, Giorno(Anno, 3, 2)); }},
        // The document of the highest number and the latest date moves back.
        {"modifica dell'ultimo", [&] { return modifica(4, Giorno(Anno, 2, 1)); }},
        {"pagamento",
         [&] {
             tree.archivio->CaricaElencoDocumenti(Anno);
             return tree.archivio->RegistraPagamento(4, "", true, Giorno(Anno, 6, 1));
         }},
        {"eliminazione con rinumerazione",
         [&] {
             tree.archivio->CaricaElencoDocumenti(Anno);
             return tree.archivio->EliminaFattura(2, "", true);
         }},
        {"cliente salvato",
         [&] {
             auto& clienti = tree.dc->TabellaClienti;
             clienti.Append();
             clienti.FieldByName("Denominazione")->SetAsString("Cliente nuovo");
             clienti.Post();
             tree.dc->SalvaTabella(clienti, "Data", "Clienti", 1);
             return true;
         }},
        {"ricostruzione",
         [&] {
             dialoghi.Answer(support::IDOK);
             return tree.archivio->RicostruisciElencoDocumenti("FT", Anno);
         }},
    };
    const auto prima = tree.Istantanea();
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        RiparteDa(prima);
        {
            testsupport::AltroProgramma altro([&](const std::function<void()>&) {
                Riavvia();
                return caso.scrivi();
            });
            ASSERT_TRUE(altro.Prosegui());
        }
        // A program started now knows the summary holds without loading the
        // index: beside the index, the times prove it and the bytes are not
        // read; from the attribute, whose own store leaves times that prove
        // nothing, they are compared with it.
        {
            const bool accanto = std::filesystem::exists(Accanto());
            const LettureDelFile letture(Indice());
            Riavvia();
            tree.archivio->NumeroProposto(Anno);
            EXPECT_EQ(letture.Lette(), !accanto) << "the index's bytes read, the summary beside it: " << accanto;
            EXPECT_FALSE(Letto()) << "the index was read whole";
        }
        // What a whole read of the index gives.
        Riavvia();
        std::vector<std::string> attese = tree.RigheFatture(Anno);
        const int numero = tree.archivio->ProssimoNumero(Anno);
        const int posteriore = tree.archivio->PrimoDocumentoPosteriore(numero, "", Giorno(Anno, 3, 3));

        Riavvia();
        EXPECT_EQ(tree.archivio->NumeroProposto(Anno), numero);
        EXPECT_FALSE(tree.archivio->NumeroPreso(numero, ""));
        EXPECT_TRUE(tree.archivio->VerificaProgressivita(numero, "", Giorno(Anno, 12, 1)));
        EXPECT_FALSE(Letto()) << "the index was read whole";
        dialoghi.Answer(support::IDNO);
        EXPECT_EQ(tree.archivio->VerificaProgressivita(numero, "", Giorno(Anno, 3, 3)), posteriore < 0);
        EXPECT_EQ(dialoghi.calls.size(), posteriore < 0 ? 0u : 1u);
        dialoghi.calls.clear();
        Riavvia();
        tree.archivio->NumeroProposto(Anno);
        Salva(numero, "Primo", Giorno(Anno, 12, 1));
        EXPECT_FALSE(Letto()) << "the index was read whole";
        EXPECT_TRUE(dialoghi.calls.empty());
        attese.push_back(std::to_string(numero) + " Primo");
        EXPECT_EQ(tree.RigheFatture(Anno), attese);
        dialoghi.calls.clear();
    }
}

TEST_F(SommarioElenco, DopoOgniScritturaIlPrimoDocumentoNonLeggeLElenco)
{
    DopoOgniScritturaDiUnAltroProgramma();
}

// A program that read the index only to show it (the customer ledger reads
// its file without loading it, the archive's list loads it) makes the summary
// at its first write: a program started after that write takes its number
// from the summary, without reading the index, and the number and the date
// order are the whole index's.
TEST_F(SommarioElenco, DopoIlMastrinoLaPrimaScritturaLasciaIlSommario)
{
    Riavvia();
    archive::CalcolaMastrino(*tree.dc, *tree.archivio, "Cliente 2", Giorno(Anno, 1, 1), Giorno(Anno, 12, 31));
    ASSERT_EQ(tree.dc->TabellaMastrino.RecordCount(), 1);
    EXPECT_FALSE(Letto()) << "the ledger loaded the index";
    tree.archivio->PreparaElenco(Anno);
    ASSERT_TRUE(Letto());
    Salva(tree.archivio->NumeroProposto(Anno), "Cliente 5", Giorno(Anno, 5, 5));

    Riavvia();
    EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 6);
    EXPECT_FALSE(Letto()) << "the summary holds";
    ChiedeLOrdine(6, Giorno(Anno, 4, 4), 5, support::IDNO);
    tree.archivio->CaricaElencoDocumenti(Anno);
    EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 5);
}

// A summary that does not describe the index file as it is now is never
// used, and the index is read whole: the number and the date-order question
// are those of the whole index. So after a program that does not know the
// summary (a release before it) rewrote a row in place, keeping the file's
// size and inode, and after the index's time of data was then put back
// (touch -r), or a summary of the index as it was forged with that time;
// with a summary copied back after a delete; with the file put back with its
// attributes; damaged or cut short; with the company copied into new files.
// Read whole, the index has its summary again.
void SommarioElenco::UnSommarioCheNonDescriveIlFileNonSiUsa()
{
    // An older program moves document 3 to 20 July, writing the index's bytes
    // over the old ones: its size and inode stay.
    const auto riscriviAlSuoPosto = [&] {
        testsupport::AltroProgramma altro([&](const std::function<void()>&) {
            Riavvia();
            return tree.SpostaAlSuoPosto(Anno, 3, Giorno(Anno, 7, 20));
        });
        ASSERT_TRUE(altro.Prosegui());
    };
    std::string copiato, fileCopiato;
    struct stat indice {};
    // The summary as it was, now naming the index's time of data and no time
    // of change, as the summary's layout lies, its digest made again.
    const auto falsifica = [&] {
        ASSERT_EQ(::stat(Indice().c_str(), &indice), 0);
        std::string corpo = copiato.substr(0, copiato.size() - 20);
        const std::int64_t tempoDati = std::int64_t(indice.st_mtim.tv_sec) * 1000000000 + indice.st_mtim.tv_nsec;
        for (int i = 0; i < 8; ++i) {
            corpo[std::size_t(36 + i)] = char(std::uint64_t(tempoDati) >> (8 * i) & 0xff);
            corpo[std::size_t(44 + i)] = 0;
        }
        corpo[52] = 1;
        ScriviValore(corpo + support::TSecHash::Bytes(support::TSecHash().HashText(corpo)));
    };
    const struct Caso {
        const char* nome;
        std::function<void()> guasta;
        int numero;
        int posteriore; // the document dated after 25 June, when one is
    } casi[] = {
        {"riscritto al suo posto da un programma precedente", riscriviAlSuoPosto, 5, 3},
        {"tempo rimesso dopo la riscrittura al suo posto",
         [&] {
             ASSERT_EQ(::stat(Indice().c_str(), &indice), 0);
             riscriviAlSuoPosto();
             const struct timespec tempi[2] = {indice.st_atim, indice.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, Indice().c_str(), tempi, 0), 0);
         },
         5, 3},
        {"sommario falsificato con il tempo dopo la riscrittura",
         [&] {
             copiato = Valore();
             riscriviAlSuoPosto();
             falsifica();
         },
         5, 3},
        {"sommario ricopiato dopo un'eliminazione",
         [&] {
             copiato = Valore();
             testsupport::AltroProgramma altro([&](const std::function<void()>&) {
                 Riavvia();
                 tree.archivio->CaricaElencoDocumenti(Anno);
                 return tree.archivio->EliminaFattura(2, "", true);
             });
             ASSERT_TRUE(altro.Prosegui());
             ScriviValore(copiato);
         },
         4, -1},
        {"file rimesso con i suoi attributi",
         [&] {
             copiato = Valore();
             fileCopiato = testsupport::TempDir::read(Indice());
             riscriviAlSuoPosto();
             const std::string rimesso = tree.Ditta() + "rimesso";
             ScriviFile(rimesso, fileCopiato);
             ASSERT_EQ(std::rename(rimesso.c_str(), Indice().c_str()), 0);
             ScriviValore(copiato);
         },
         5, -1},
        {"danneggiato",
         [&] {
             std::string byte = Valore();
             byte[byte.size() / 2] ^= 1;
             ScriviValore(byte);
         },
         5, -1},
        {"troncato", [&] { ScriviValore(Valore().substr(0, 30)); }, 5, -1},
        {"copiata in nuovi file", [&] { tree.CopiaInNuoviFile(); }, 5, -1},
    };
    const auto prima = tree.Istantanea();
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        RiparteDa(prima);
        Riavvia();
        ASSERT_EQ(tree.archivio->NumeroProposto(Anno), 5);
        ASSERT_FALSE(Letto()) << "the summary does not hold before the case";
        caso.guasta();
        // A program started now, a process of its own: it reads the index
        // whole, asks about the date order as the whole index says, and
        // leaves the summary of what it read.
        testsupport::AltroProgramma nuovo([&](const std::function<void()>&) {
            Riavvia();
            const bool numero = tree.archivio->NumeroProposto(Anno) == caso.numero;
            const bool letto = Letto();
            dialoghi.Answer(support::IDNO);
            const bool ordine =
                tree.archivio->VerificaProgressivita(caso.numero, "", Giorno(Anno, 6, 25)) == (caso.posteriore < 0);
            const bool domanda =
                caso.posteriore < 0
                    ? dialoghi.calls.empty()
                    : dialoghi.calls.size() == 1 &&
                          dialoghi.calls.back().text.find("(fattura " + std::to_string(caso.posteriore) + ").") !=
                              std::string::npos;
            return numero && letto && ordine && domanda;
        });
        EXPECT_TRUE(nuovo.Prosegui());
        // Read whole, it has its summary again.
        Riavvia();
        EXPECT_EQ(tree.archivio->NumeroProposto(Anno), caso.numero);
        EXPECT_FALSE(Letto());
    }
}

TEST_F(SommarioElenco, UnSommarioCheNonDescriveIlFileNonSiUsa)
{
    UnSommarioCheNonDescriveIlFileNonSiUsa();
}

// A program with the year loaded, its stamp of the index read past the
// tick of the index's last change, sees an older program's edit in place
// whose time of data was then put back (touch -r): the index's time of
// change moved, and the delete with renumbering keeps the edit.
TEST_F(SommarioElenco, LAnnoCaricatoVedeUnaModificaColTempoDeiDatiRimesso)
{
    while (!rtl::StampSettled(rtl::StampOf(Indice()), rtl::FileSystemNow(tree.Ditta())))
        std::this_thread::yield();
    Riavvia();
    tree.archivio->CaricaElencoDocumenti(Anno);
    struct stat indice {};
    ASSERT_EQ(::stat(Indice().c_str(), &indice), 0);
    testsupport::AltroProgramma altro([&](const std::function<void()>&) {
        Riavvia();
        return tree.SpostaAlSuoPosto(Anno, 3, Giorno(Anno, 7, 20));
    });
    ASSERT_TRUE(altro.Prosegui());
    const struct timespec tempi[2] = {indice.st_atim, indice.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, Indice().c_str(), tempi, 0), 0);

    ASSERT_TRUE(tree.archivio->EliminaFattura(4, "", true));
    Riavvia();
    tree.archivio->CaricaElencoDocumenti(Anno);
    EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 3);
    ASSERT_TRUE(tree.archivio->TrovaDocumento(3, ""));
    EXPECT_EQ(tree.dc->TabellaFatture.FieldByName("Data")->AsDateTime(), Giorno(Anno, 7, 20));
}

// When the index's times no longer show that nothing wrote it since the
// summary was stored (its bytes written again as they were, or the summary
// stored within the tick of the index's last change), a program started then
// reads the index's bytes, and uses the summary only because they are those
// it names.
void SommarioElenco::QuandoITempiNonBastanoSiLeggonoIByte()
{
    const struct Caso {
        const char* nome;
        bool soloAccanto; // where the summary lies beside the index
        std::function<void()> fai;
    } casi[] = {
        {"stessi byte riscritti", false,
         [&] {
             const std::string byte = testsupport::TempDir::read(Indice());
             const int fd = ::open(Indice().c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(fd, byte.data(), byte.size(), 0), ssize_t(byte.size()));
             ::close(fd);
         }},
        {"sommario accanto scritto nell'istante dell'indice", true,
         [&] {
             struct stat indice {};
             ASSERT_EQ(::stat(Indice().c_str(), &indice), 0);
             const struct timespec tempi[2] = {indice.st_ctim, indice.st_ctim};
             ASSERT_EQ(::utimensat(AT_FDCWD, Accanto().c_str(), tempi, 0), 0);
         }},
    };
    const auto prima = tree.Istantanea();
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        RiparteDa(prima);
        if (caso.soloAccanto && !std::filesystem::exists(Accanto()))
            continue;
        caso.fai();
        testsupport::AltroProgramma nuovo([&](const std::function<void()>&) {
            const LettureDelFile letture(Indice());
            Riavvia();
            return tree.archivio->NumeroProposto(Anno) == 5 && letture.Lette() && !Letto();
        });
        EXPECT_TRUE(nuovo.Prosegui());
    }
}

TEST_F(SommarioElenco, QuandoITempiNonBastanoSiLeggonoIByte)
{
    QuandoITempiNonBastanoSiLeggonoIByte();
}

// A program that has just read the whole index, the file's stamp taken before
// its reading, checks the summary against the bytes it holds: bytes that are
// not the summary's fail it, and bytes held of another state of the file
// are not taken for its own, which is read.
TEST_F(SommarioElenco, IByteAppenaLettiValgonoSoloPerLoStatoInCuiSonoStatiLetti)
{
    const std::string indice = Indice();
    const std::string byte = testsupport::TempDir::read(indice);
    std::string altri = byte;
    altri[altri.size() / 2] ^= 1;
    // The same bytes written again: other times, which prove nothing, and a
    // state no summary was found valid for yet.
    const auto riscrivi = [&] {
        const rtl::FileStamp prima = rtl::StampOf(indice);
        while (rtl::StampOf(indice) == prima) {
            const int fd = ::open(indice.c_str(), O_WRONLY);
            EXPECT_EQ(::pwrite(fd, byte.data(), byte.size(), 0), ssize_t(byte.size()));
            ::close(fd);
        }
        return rtl::StampOf(indice);
    };
    const auto preso = [&] { return rtl::FileSystemNow(rtl::ExtractFilePath(indice)); };
    const rtl::FileStamp letto = riscrivi();
    EXPECT_FALSE(archive::SommarioValido(indice, {altri, letto, preso()}));
    EXPECT_TRUE(archive::SommarioValido(indice, {byte, letto, preso()}));
    riscrivi();
    EXPECT_TRUE(archive::SommarioValido(indice, {altri, letto, preso()}));
}

// On a share that keeps no extended attributes the summary lies in a hidden
// file beside the index, and holds as it does elsewhere.
TEST_F(SommarioElenco, SenzaAttributiEstesiIlSommarioStaAccanto)
{
    testsupport::CartellaDiRete rete(tree.comune, testsupport::Condivisione::SenzaFlag);
    if (!rete.Montata())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    char byte[1];
    ASSERT_LT(::getxattr(Indice().c_str(), "user.pennaverde.elenco", byte, sizeof byte), 0);
    ASSERT_EQ(errno, ENOTSUP);
    // The first start there reads the index whole, and leaves its summary.
    Riavvia();
    EXPECT_EQ(tree.archivio->NumeroProposto(Anno), 5);
    EXPECT_TRUE(Letto());
    EXPECT_FALSE(Valore().empty());
    const auto inizio = tree.Istantanea();
    DopoOgniScritturaDiUnAltroProgramma();
    tree.Ripristina(inizio);
    UnSommarioCheNonDescriveIlFileNonSiUsa();
    tree.Ripristina(inizio);
    QuandoITempiNonBastanoSiLeggonoIByte();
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
        {"numero proposto",
         [&] {
             Riavvia();
             tree.archivio->NumeroProposto(Anno);
         },
         0},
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
