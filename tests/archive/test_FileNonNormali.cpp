// A FIFO, a device or a symbolic link at the year's index or at a document
// file: the index's load, the next number, a new document, show, edit and
// rebuild never wait on it, name the file when they refuse it, write nothing
// through a link outside the data folder and never take the odd file for no
// file (numbering again from 1, writing a fresh index over it). Each
// operation runs in a child process that the test waits for a bounded time;
// on the disk and on a share-like mount.
#include "documents/CalcolaImporti.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/CartellaDiRete.h"
#include "tests/helpers/TestoDaUnFiglio.h"

#include "Support/ScriptedDialogs.h"
#include "Support/UserDialogs.h"
#include "platform/rtl/Paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace archivetest;
namespace fs = std::filesystem;

namespace {

const std::string InizioErrore = "Errore nel trattamento in ricostruzione archivio della fattura: '";

mode_t Tipo(const std::string& percorso)
{
    struct stat info {};
    return ::lstat(percorso.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// On the disk, or on a share whose "now" a touch takes from the server's
// clock or from this machine's (as an SMB client gives it).
enum class Dove { Disco, CondivisaOraDelServer, CondivisaOraDelClient };

struct FileNonNormali : ::testing::TestWithParam<Dove> {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<testsupport::CartellaDiRete> rete;

    std::string Indice() const { return tree.Ditta() + "FT2012.DAT"; }
    std::string Documento() const { return tree.Ditta() + "FT/Doc2 - Verdi (4-5-2012).pnt"; }

    // Invoices 1 Rossi, 2 Verdi and 3 Bianchi of 4 May 2012; on a share-like
    // mount when the parameter says so.
    void SetUp() override
    {
        for (const char* cliente : {"Rossi", "Verdi", "Bianchi"})
            Salva(tree.archivio->ProssimoNumero(2012), cliente, -1);
        rete = testsupport::CondivisaAlSecondoSe(GetParam() != Dove::Disco, tree.comune,
                                                 GetParam() == Dove::CondivisaOraDelClient ? testsupport::Ora::DelClient
                                                                                          : testsupport::Ora::DelServer);
        if (rete && !rete->Montata())
            GTEST_SKIP() << "FUSE cannot be mounted here";
    }

    void Salva(int numero, const std::string& cliente, int vecchio, double prezzo = 100)
    {
        tree.Componi("FT", numero, "", cliente, Giorno(2012, 5, 4), {{"A1", "Consulenza", 1, prezzo}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(vecchio, "", false, false);
    }
};

TEST_P(FileNonNormali, SiRifiutanoSubitoNominandoIlFile)
{
    const auto iniziale = tree.Istantanea();
    // A copy of the file outside the data folder, where a link may lead.
    const std::string fuori = tree.dir.file("fuori/copia");
    struct Strano {
        const char* nome;
        std::function<int(const std::string&)> crea;
    };
    std::vector<Strano> strani = {
        {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666); }},
        {"collegamento fuori dalla cartella", [&](const std::string& p) { return ::symlink(fuori.c_str(), p.c_str()); }},
    };
    // Only root makes a device: the null one, which takes any write.
    if (::geteuid() == 0)
        strani.push_back({"dispositivo", [](const std::string& p) {
                              return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3));
                          }});
    // Where the odd file lies, and whether an operation that does not read
    // that file goes on as usual.
    struct Posto {
        const char* nome;
        std::string file;
    };
    const Posto posti[] = {{"all'indice", Indice()}, {"a un documento", Documento()}};
    struct Operazione {
        const char* nome;
        std::function<std::string()> esegui;
        bool leggeIndice, leggeDocumento;
    };
    const Operazione operazioni[] = {
        {"caricamento dell'indice",
         [&] {
             tree.archivio->CaricaElencoDocumenti(2012);
             return std::string("caricato");
         },
         true, false},
        {"prossimo numero", [&] { return std::to_string(tree.archivio->NumeroProposto(2012)); }, true, false},
        {"nuovo documento",
         [&] {
             Salva(tree.archivio->ProssimoNumero(2012), "Nuovo", -1);
             return std::string("salvato");
         },
         true, false},
        {"mostra",
         [&] {
             return std::string(tree.archivio->ApriDocumento(2, "", "Verdi", Giorno(2012, 5, 4)) ? "mostrato"
                                                                                                 : "non mostrato");
         },
         false, true},
        // The document shown before the odd file came, then edited.
        {"modifica",
         [&] {
             Salva(2, "Verdi", 2, 250);
             return std::string("salvato");
         },
         true, true},
        // The list of the documents it could not read is saved, and read
        // here.
        {"ricostruzione",
         [&] {
             dialoghi.Answer(support::IDYES);
             std::string esito =
                 tree.archivio->RicostruisciElencoDocumenti("FT", 2012) ? "ricostruito" : "non ricostruito";
             const std::string salvato = "è stato salvato nel file \"";
             for (const support::ScriptedDialogs::Call& c : dialoghi.calls)
                 if (const std::size_t da = c.text.find(salvato); da != std::string::npos)
                     esito += "\nerrori: " + testsupport::TempDir::read(c.text.substr(
                                                 da + salvato.size(), c.text.rfind('"') - da - salvato.size()));
             return esito;
         },
         true, true},
    };
    for (const Strano& strano : strani)
        for (const Posto& posto : posti)
            for (const Operazione& op : operazioni) {
                SCOPED_TRACE(std::string(strano.nome) + " " + posto.nome + ", " + op.nome);
                tree.Ripristina(iniziale);
                fs::remove_all(tree.Ditta() + ".salvataggio");
                const std::string& originale = iniziale.at(posto.file.substr(tree.Ditta().size()));
                tree.dir.write("fuori/copia", originale);
                ASSERT_TRUE(tree.archivio->ApriDocumento(2, "", "Verdi", Giorno(2012, 5, 4)));
                dialoghi.calls.clear();
                ASSERT_TRUE(fs::remove(posto.file));
                ASSERT_EQ(strano.crea(posto.file), 0) << std::strerror(errno);
                const mode_t tipo = Tipo(posto.file);

                // A child that waits on the file for a minute is taken for hung.
                const testsupport::TestoDelFiglio esito = testsupport::TestoDaUnFiglio(
                    [&] {
                        std::string testo;
                        try {
                            testo = op.esegui();
                        } catch (const std::exception& e) {
                            testo = std::string("eccezione: ") + e.what();
                        }
                        for (const support::ScriptedDialogs::Call& c : dialoghi.calls)
                            testo += "\nmessaggio: " + c.text;
                        return testo;
                    },
                    60000);
                ASSERT_TRUE(esito.finito) << "waited on the file";
                EXPECT_EQ(testsupport::TempDir::read(fuori), originale) << "written through the link";
                const bool lettoLi = posto.file == Indice() ? op.leggeIndice : op.leggeDocumento;
                if (lettoLi && (posto.file == Indice() || std::string(op.nome) != "ricostruzione")) {
                    EXPECT_NE(esito.testo.find("\"" + posto.file + "\" non è un file normale"), std::string::npos)
                        << esito.testo;
                    EXPECT_EQ(Tipo(posto.file), tipo) << "the odd file was replaced";
                } else if (lettoLi) {
                    // The rebuild lists the document it could not read, and
                    // asks before writing an index without it.
                    EXPECT_NE(esito.testo.find("errori: " + InizioErrore + fs::path(posto.file).filename().string()),
                              std::string::npos)
                        << esito.testo;
                    EXPECT_EQ(Tipo(posto.file), tipo) << "the odd file was replaced";
                } else {
                    EXPECT_EQ(esito.testo.find("non è un file normale"), std::string::npos) << esito.testo;
                }
                // An index taken for none numbers the next document 1.
                if (posto.file == Indice()) {
                    EXPECT_FALSE(rtl::FileExists(tree.Ditta() + "FT/Doc1 - Nuovo (4-5-2012).pnt"));
                }
                fs::remove(posto.file);
            }
}

INSTANTIATE_TEST_SUITE_P(SulDiscoESuUnaCondivisione, FileNonNormali,
                         ::testing::Values(Dove::Disco, Dove::CondivisaOraDelServer, Dove::CondivisaOraDelClient),
                         [](const ::testing::TestParamInfo<Dove>& i) {
                             return i.param == Dove::Disco                   ? "Disco"
                                    : i.param == Dove::CondivisaOraDelServer ? "CondivisaOraDelServer"
                                                                             : "CondivisaOraDelClient";
                         });

} // namespace
