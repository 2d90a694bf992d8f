// Two programs on one data folder: while one is half way through a save, an
// edit or a delete with renumbering of a company, a second program that opens
// that company's archive waits, then is told that the company is in use, and
// leaves the first one's journal alone; the first then completes with every
// index row naming its file. Once the first program is killed, the second
// opens the archive and undoes the stopped operation. The first program is a
// real child process stopped at a step of its operation, on pipes.
// A new document stored while another program stored one under the same
// number takes the next free number, unless the user agreed to replace that
// very row; a delete or a payment made on a list another program has changed
// since acts on the index as its file holds it, and refuses when its row is
// gone or changed. An edit saved after another program renumbered, changed or
// deleted the document stores nothing, and says which and by what. A document
// or a renumbered one never takes a name that another program's file holds.
#include "archive/ArchivioDocumenti.h"
#include "archive/BloccoDitta.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/AltroProgramma.h"

#include "archive/FiltriElenco.h"
#include "archive/ImprontaElenco.h"
#include "archive/SommarioElenco.h"
#include "memtable/TnuvMemTable.h"
#include "archive/PagamentoDocumento.h"
#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "documents/ServizioArchivio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <set>

using namespace archivetest;
using namespace std::chrono_literals;

namespace {

const std::string InUso = "La ditta \"Rossi\" è in uso da un altro programma: riprovare tra qualche istante.";

// A second program running an archive operation that stops at the first step
// of a name, until it is told to go on or is killed.
class AltroProgramma : public testsupport::AltroProgramma {
public:
    AltroProgramma(archive::TArchivioDocumenti& archivio, const std::string& passo,
                   const std::function<bool()>& operazione)
        : testsupport::AltroProgramma([&archivio, passo, operazione](const std::function<void()>& fermati) {
              archivio.OnPasso = [&, fermato = false](const std::string& nome) mutable {
                  if (fermato || nome != passo)
                      return;
                  fermato = true;
                  fermati();
              };
              return operazione();
          })
    {
    }
};

// The files of two snapshots whose bytes differ, or that only one holds.
std::set<std::string> Cambiati(const std::map<std::string, std::string>& prima,
                               const std::map<std::string, std::string>& dopo)
{
    std::set<std::string> cambiati;
    for (const auto& [nome, byte] : prima)
        if (!dopo.count(nome) || dopo.at(nome) != byte)
            cambiati.insert(nome);
    for (const auto& [nome, byte] : dopo)
        if (!prima.count(nome))
            cambiati.insert(nome);
    return cambiati;
}

struct DittaCondivisa : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;

    // Invoices 1 to 4 of 2012 stored.
    DittaCondivisa()
    {
        tree.archivio->AttesaDitta = 300ms;
        Salva(1, "Rossi");
        Salva(2, "Verdi");
        Salva(3, "Bianchi");
        Salva(4, "Gialli");
    }

    void Salva(int numero, const std::string& cliente, int vecchio = -1, double prezzo = 100)
    {
        tree.archivio->ProssimoNumero(2012);
        Componi(numero, cliente, prezzo);
        documents::IstanzaCalcolaImporti().SalvaDocumento(vecchio, "", false, false);
    }
    void Componi(int numero, const std::string& cliente, double prezzo = 100)
    {
        tree.Componi("FT", numero, "", cliente, Giorno(2012, 5, 4), {{"A1", "Consulenza", 1, prezzo}});
    }
    std::vector<std::string> Righe()
    {
        return tree.RigheFatture(2012);
    }
    // The company as the snapshot holds it, its year's list held by this program.
    void TieniLElencoDi(const std::map<std::string, std::string>& istantanea)
    {
        tree.Ripristina(istantanea);
        Righe();
        tree.archivio->ProssimoNumero(2012);
    }
    // The index rows' files, and the files of the invoice folder.
    std::pair<std::set<std::string>, std::set<std::string>> FileERighe()
    {
        Righe();
        std::set<std::string> righe, files;
        auto& e = tree.dc->TabellaFatture;
        for (e.First(); !e.Eof(); e.Next())
            righe.insert(data::TDC::NomeDocumento(e.FieldByName("Fattura")->AsInteger(), "",
                                                  e.FieldByName("Denominazione")->AsString(),
                                                  e.FieldByName("Data")->AsDateTime()) +
                         ".pnt");
        for (const auto& f : std::filesystem::directory_iterator(tree.Ditta() + "FT/"))
            files.insert(f.path().filename().string());
        return {righe, files};
    }
    // Opening the archive is refused with the message after the wait, and
    // leaves every file of the company as it was.
    void RifiutaDiAprire()
    {
        const auto prima = tree.Istantanea();
        const auto inizio = std::chrono::steady_clock::now();
        try {
            tree.archivio->CaricaElencoDocumenti(2012);
            ADD_FAILURE() << "the archive was opened";
        } catch (const archive::EDittaInUso& e) {
            EXPECT_EQ(std::string(e.what()), InUso);
        }
        EXPECT_GE(std::chrono::steady_clock::now() - inizio, tree.archivio->AttesaDitta);
        EXPECT_EQ(Cambiati(prima, tree.Istantanea()), std::set<std::string>{});
    }
};

struct Caso {
    const char* nome;
    const char* passo; // where the first program stops
    std::function<bool(DittaCondivisa&)> operazione;
    std::vector<std::string> dopo;
};

const std::vector<Caso>& Casi()
{
    static const std::vector<Caso> casi = {
        {"nuovo documento", "nome documento",
         [](DittaCondivisa& t) {
             t.Salva(5, "Neri");
             return true;
         },
         {"1 Rossi", "2 Verdi", "3 Bianchi", "4 Gialli", "5 Neri"}},
        {"modifica", "nome documento",
         [](DittaCondivisa& t) {
             t.Salva(2, "Neri", 2);
             return true;
         },
         {"1 Rossi", "2 Neri", "3 Bianchi", "4 Gialli"}},
        {"eliminazione con rinumerazione", "elenco",
         [](DittaCondivisa& t) {
             t.Righe();
             return t.tree.archivio->EliminaFattura(1, "", true);
         },
         {"1 Verdi", "2 Bianchi", "3 Gialli"}},
    };
    return casi;
}

} // namespace

TEST_F(DittaCondivisa, IlSecondoProgrammaAspettaENonToccaIlLavoroDelPrimo)
{
    const auto prima = tree.Istantanea();
    for (const Caso& c : Casi()) {
        SCOPED_TRACE(c.nome);
        tree.Ripristina(prima);
        AltroProgramma primo(*tree.archivio, c.passo, [&] { return c.operazione(*this); });
        ASSERT_TRUE(primo.Fermo());
        RifiutaDiAprire();
        // The first program completes its operation, and reports it.
        EXPECT_TRUE(primo.Prosegui());
        EXPECT_EQ(Righe(), c.dopo);
        const auto [righe, files] = FileERighe();
        EXPECT_EQ(righe, files);
    }
}

TEST_F(DittaCondivisa, MortoIlPrimoProgrammaIlSecondoRiapreLArchivio)
{
    const auto prima = tree.Istantanea();
    const std::vector<std::string> righePrima = Righe();
    for (const Caso& c : Casi()) {
        SCOPED_TRACE(c.nome);
        tree.Ripristina(prima);
        AltroProgramma primo(*tree.archivio, c.passo, [&] { return c.operazione(*this); });
        ASSERT_TRUE(primo.Fermo());
        // Every operation of the second program is refused, the delete with
        // the message for the user.
        RifiutaDiAprire();
        dialoghi.calls.clear();
        EXPECT_FALSE(tree.archivio->EliminaFattura(1, "", false));
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_EQ(dialoghi.calls[0].text, InUso);
        EXPECT_THROW(Salva(6, "Viola"), archive::EDittaInUso);

        primo.Uccidi();
        // The stopped operation is undone at the opening.
        EXPECT_EQ(Righe(), righePrima);
        EXPECT_EQ(Cambiati(prima, tree.Istantanea()), std::set<std::string>{});
        Salva(5, "Viola");
        EXPECT_EQ(Righe().back(), "5 Viola");
    }
}

namespace {

// This program lists the archive (and proposes number 5), the other stores
// its operation whole, then this one acts on the list it showed.
struct Intreccio {
    const char* nome;
    const char* passo; // where the other program's operation is held, then let go
    std::function<bool(DittaCondivisa&)> altro;
    std::function<bool(DittaCondivisa&)> questo;
    bool riuscito;
    std::vector<std::string> dopo;
    std::string avviso; // what the message to the user begins with, "" none
};

void Intreccia(DittaCondivisa& t, const Intreccio& c)
{
    SCOPED_TRACE(c.nome);
    t.Righe();
    t.tree.archivio->ProssimoNumero(2012);
    {
        AltroProgramma altro(*t.tree.archivio, c.passo, [&] { return c.altro(t); });
        ASSERT_TRUE(altro.Fermo());
        ASSERT_TRUE(altro.Prosegui());
    }
    t.dialoghi.calls.clear();
    t.dialoghi.answers.clear();
    EXPECT_EQ(c.questo(t), c.riuscito);
    if (c.avviso.empty()) {
        EXPECT_TRUE(t.dialoghi.calls.empty()) << t.dialoghi.calls[0].text;
    } else {
        ASSERT_EQ(t.dialoghi.calls.size(), 1u);
        EXPECT_EQ(t.dialoghi.calls[0].text.substr(0, c.avviso.size()), c.avviso);
    }
    const auto [righe, documenti] = t.tree.RigheEDocumenti(2012);
    EXPECT_EQ(righe, c.dopo);
    EXPECT_EQ(documenti, c.dopo);
    const auto [nomi, files] = t.FileERighe();
    EXPECT_EQ(nomi, files);
}

// "Applica" on the row of that number of the list filtered from the index as
// this program loaded it last, ticking it paid on 1 June 2012.
bool Paga(DittaCondivisa& t, int numero)
{
    archive::FiltriElenco filtri;
    filtri.AnnoIntero(2012);
    auto& lista = t.tree.dc->TabellaFattureFiltrate;
    archive::FiltraElenco(t.tree.dc->TabellaFatture, lista, filtri, false);
    EXPECT_TRUE(documents::TrovaDocumento(lista, numero, ""));
    return archive::ApplicaStatoPagamento(*t.tree.archivio, lista, true, "01/06/2012");
}

const std::vector<std::string> Quattro{"1 Rossi 100", "2 Verdi 100", "3 Bianchi 100", "4 Gialli 100"};

std::vector<std::string> Con(std::vector<std::string> righe, std::size_t indice, const std::string& riga)
{
    if (indice < righe.size())
        righe[indice] = riga;
    else
        righe.push_back(riga);
    return righe;
}

} // namespace

TEST_F(DittaCondivisa, UnNuovoDocumentoNonSostituisceQuelloSalvatoNelFrattempoDaUnAltroProgramma)
{
    const auto nuovo = [](int numero, int conferma) {
        return [=](DittaCondivisa& t) {
            // Step 2 asked about the row of that number and the user said Yes.
            if (conferma >= 0)
                t.tree.archivio->ConfermaSovrascrittura(conferma, "");
            t.Componi(numero, "Viola");
            documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
            return true;
        };
    };
    const auto neri = [](DittaCondivisa& t) {
        t.Salva(5, "Neri");
        return true;
    };
    const Intreccio casi[] = {
        {"lo stesso numero proposto a entrambi", "giornale", neri, nuovo(5, -1), true,
         Con(Con(Quattro, 4, "5 Neri 100"), 5, "6 Viola 100"),
         "Il numero 5 è del documento intestato a \"Neri\", salvato nel frattempo da un altro programma"},
        {"sovrascrittura accettata di una riga poi cambiata", "giornale",
         [](DittaCondivisa& t) {
             t.Salva(4, "Gialli", 4, 250);
             return true;
         },
         nuovo(4, 4), true, Con(Con(Quattro, 3, "4 Gialli 250"), 4, "5 Viola 100"),
         "Il numero 4 è del documento intestato a \"Gialli\", salvato nel frattempo da un altro programma"},
        {"sovrascrittura accettata della stessa riga", "giornale", neri, nuovo(4, 4), true,
         Con(Con(Quattro, 3, "4 Viola 100"), 4, "5 Neri 100"), ""},
    };
    const auto prima = tree.Istantanea();
    for (const Intreccio& c : casi) {
        tree.Ripristina(prima);
        Intreccia(*this, c);
    }
}

TEST_F(DittaCondivisa, EliminazioniEPagamentiAgisconoSullElencoComeLoHaScrittoLAltroProgramma)
{
    const auto neri = [](DittaCondivisa& t) {
        t.Salva(5, "Neri");
        return true;
    };
    const auto verdiCambiato = [](DittaCondivisa& t) {
        t.Salva(2, "Verdi", 2, 250);
        return true;
    };
    const auto paga = [](DittaCondivisa& t) { return Paga(t, 2); };
    const auto elimina = [](int numero) {
        return [=](DittaCondivisa& t) { return t.tree.archivio->EliminaFattura(numero, "", false); };
    };
    const std::string rinumerato =
        "Il documento 3 intestato a \"Bianchi\" è stato rinumerato da un altro programma: ora è il documento 2. "
        "Non è stato cambiato nulla.";
    const std::string cambiato = "Il documento 2 intestato a \"Verdi\" è stato modificato da un altro programma";
    const Intreccio casi[] = {
        {"eliminazione dopo un nuovo documento", "giornale", neri, elimina(2), true,
         {"1 Rossi 100", "3 Bianchi 100", "4 Gialli 100", "5 Neri 100"}, ""},
        {"eliminazione di un documento rinumerato", "elenco",
         [](DittaCondivisa& t) { return t.tree.archivio->EliminaFattura(1, "", true); }, elimina(3), false,
         {"1 Verdi 100", "2 Bianchi 100", "3 Gialli 100"}, rinumerato},
        {"eliminazione di un documento cambiato", "giornale", verdiCambiato,
         [](DittaCondivisa& t) { return t.tree.archivio->EliminaFattura(2, "", false); }, false,
         Con(Quattro, 1, "2 Verdi 250"), cambiato},
        {"pagamento dopo un nuovo documento", "giornale", neri, paga, true,
         Con(Con(Quattro, 1, "2 Verdi 100 pagato 01/06/2012"), 4, "5 Neri 100"), ""},
        {"pagamento di un documento cambiato", "giornale", verdiCambiato, paga, false, Con(Quattro, 1, "2 Verdi 250"),
         cambiato},
    };
    const auto prima = tree.Istantanea();
    for (const Intreccio& c : casi) {
        tree.Ripristina(prima);
        Intreccia(*this, c);
    }
}

// This program opens invoice 3 and begins to edit it; another program then
// renumbers, changes or deletes it; step 2 of the composition reads the index
// again. The save of the edit stores nothing and says which and by what; the
// typing stored as a new document takes the number after the highest.
namespace {

// What another program does to a document being edited, and what the
// refused save of the edit says.
struct CasoModifica {
    const char* nome;
    const char* passo; // where the other program's operation is held, then let go
    std::function<bool(DittaCondivisa&)> altro;
    std::string motivo;
    std::vector<std::string> dopo; // the index as the other program left it, when checked
};

} // namespace

TEST_F(DittaCondivisa, LaModificaDiUnDocumentoCambiatoDaUnAltroProgrammaNonSalvaNulla)
{
    const std::string documento = "Il documento 3 intestato a \"Bianchi\"";
    const CasoModifica casi[] = {
        {"rinumerato", "elenco", [](DittaCondivisa& t) { return t.tree.archivio->EliminaFattura(1, "", true); },
         documento + " è stato rinumerato da un altro programma: ora è il documento 2.",
         {"1 Verdi 100", "2 Bianchi 100", "3 Gialli 100"}},
        {"modificato", "giornale",
         [](DittaCondivisa& t) {
             t.Salva(3, "Bianchi", 3, 250);
             return true;
         },
         documento + " è stato modificato da un altro programma.", Con(Quattro, 2, "3 Bianchi 250")},
        {"eliminato", "elenco", [](DittaCondivisa& t) { return t.tree.archivio->EliminaFattura(3, "", false); },
         documento + " non è più nell'archivio: un altro programma lo ha eliminato o rinumerato.",
         {"1 Rossi 100", "2 Verdi 100", "4 Gialli 100"}},
    };
    const auto prima = tree.Istantanea();
    for (const CasoModifica& c : casi) {
        SCOPED_TRACE(c.nome);
        tree.Ripristina(prima);
        Righe();
        ASSERT_TRUE(tree.archivio->CaricaDocumento(3, "", "Bianchi", Giorno(2012, 5, 4)));
        tree.archivio->IniziaModifica(2012);
        {
            AltroProgramma altro(*tree.archivio, c.passo, [&] { return c.altro(*this); });
            ASSERT_TRUE(altro.Fermo());
            ASSERT_TRUE(altro.Prosegui());
        }
        tree.archivio->ProssimoNumero(2012);
        const auto lasciato = tree.Istantanea();
        Componi(3, "Bianchi", 999);
        dialoghi.calls.clear();
        try {
            documents::IstanzaCalcolaImporti().SalvaDocumento(3, "", false, false);
            ADD_FAILURE() << "the edit was stored";
        } catch (const documents::EDocumentoCambiato& e) {
            EXPECT_EQ(e.Message(), c.motivo);
            EXPECT_EQ(e.ProssimoNumero(), std::stoi(c.dopo.back()) + 1);
        }
        EXPECT_TRUE(dialoghi.calls.empty());
        EXPECT_EQ(Cambiati(lasciato, tree.Istantanea()), std::set<std::string>{});

        // Stored as a new document, as the composition offers.
        const int nuovo = std::stoi(c.dopo.back()) + 1;
        Componi(nuovo, "Bianchi", 999);
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        const auto [righe, documenti] = tree.RigheEDocumenti(2012);
        EXPECT_EQ(righe, Con(c.dopo, c.dopo.size(), std::to_string(nuovo) + " Bianchi 999"));
        EXPECT_EQ(documenti, righe);
    }
}

// A file under a document's name that is not the file of an index row, made
// before the save looked or while it wrote: the file stays as it is, and the
// document takes the next number whose name is free. The same file at the name
// a renumbering gives a later document stops the delete, with every file as
// it was.
TEST_F(DittaCondivisa, UnFileGiaPresenteSulNomeDiUnDocumentoRestaComE)
{
    const std::string estraneo = tree.Ditta() + "FT/Doc5 - Neri (4-5-2012).pnt";
    const std::string suoi = "un file che il programma non ha scritto";
    const auto prima = tree.Istantanea();
    for (const bool primaDelSalvataggio : {true, false}) {
        SCOPED_TRACE(primaDelSalvataggio ? "prima del salvataggio" : "durante il salvataggio");
        tree.Ripristina(prima);
        Righe();
        dialoghi.calls.clear();
        if (primaDelSalvataggio) {
            tree.dir.write("Comune/Data/Rossi/FT/Doc5 - Neri (4-5-2012).pnt", suoi);
            Salva(5, "Neri");
            ASSERT_EQ(dialoghi.calls.size(), 1u);
            EXPECT_EQ(dialoghi.calls[0].text,
                      "Il file \"Doc5 - Neri (4-5-2012).pnt\" c'era già, senza essere un documento dell'elenco, e "
                      "resta com'è: questo documento è stato salvato con il numero 6.");
        } else {
            AltroProgramma salva(*tree.archivio, "file documento", [&] {
                Salva(5, "Neri");
                return true;
            });
            ASSERT_TRUE(salva.Fermo());
            tree.dir.write("Comune/Data/Rossi/FT/Doc5 - Neri (4-5-2012).pnt", suoi);
            EXPECT_TRUE(salva.Prosegui());
        }
        EXPECT_EQ(testsupport::TempDir::read(estraneo), suoi);
        const auto [righe, documenti] = tree.RigheEDocumenti(2012);
        EXPECT_EQ(righe, Con(Quattro, 4, "6 Neri 100"));
        EXPECT_EQ(documenti, righe);
        auto [nomi, files] = FileERighe();
        nomi.insert("Doc5 - Neri (4-5-2012).pnt");
        EXPECT_EQ(nomi, files);
    }

    // Invoice 1 deleted with renumbering: the name invoice 2 moves to is taken
    // while the delete is under way.
    tree.Ripristina(prima);
    const std::string preso = tree.Ditta() + "FT/Doc1 - Verdi (4-5-2012).pnt";
    {
        AltroProgramma elimina(*tree.archivio, "inizio", [&] {
            Righe();
            return tree.archivio->EliminaFattura(1, "", true);
        });
        ASSERT_TRUE(elimina.Fermo());
        tree.dir.write("Comune/Data/Rossi/FT/Doc1 - Verdi (4-5-2012).pnt", suoi);
        EXPECT_FALSE(elimina.Prosegui());
    }
    EXPECT_EQ(testsupport::TempDir::read(preso), suoi);
    std::filesystem::remove(preso);
    EXPECT_EQ(Cambiati(prima, tree.Istantanea()), std::set<std::string>{});
}

namespace {

// Another program's writes of the year's index while this one holds it: a
// document stored, one changed, one deleted with renumbering, the index
// rebuilt; each stops at the step named once it wrote what it changes.
const std::vector<Caso>& ScrittureDellAltro()
{
    static const std::vector<Caso> casi = {
        {"nuovo documento", "giornale",
         [](DittaCondivisa& t) {
             t.Salva(5, "Neri");
             return true;
         },
         {}},
        {"modifica", "giornale",
         [](DittaCondivisa& t) {
             t.Salva(2, "Verdi", 2, 250);
             return true;
         },
         {}},
        {"eliminazione con rinumerazione", "elenco",
         [](DittaCondivisa& t) { return t.tree.archivio->EliminaFattura(2, "", true); }, {}},
        // The file of invoice 2 gone, the index rebuilt from the others: it
        // stops once the index is written.
        {"ricostruzione", "ricostruito",
         [](DittaCondivisa& t) {
             std::filesystem::remove(t.tree.archivio->PercorsoDocumento(2, "", "Verdi", Giorno(2012, 5, 4)));
             t.dialoghi.Answer(support::IDOK);
             const bool riuscita = t.tree.archivio->RicostruisciElencoDocumenti("FT", 2012);
             t.tree.archivio->OnPasso("ricostruito");
             return riuscita;
         },
         {}},
    };
    return casi;
}

// The other program's write, run to its end.
void ScriviComeLAltro(DittaCondivisa& t, const Caso& c)
{
    AltroProgramma altro(*t.tree.archivio, c.passo, [&] { return c.operazione(t); });
    ASSERT_TRUE(altro.Fermo());
    ASSERT_TRUE(altro.Prosegui());
}

} // namespace

// This program holds the year's list; another program stores a document,
// changes one or deletes one and renumbers the later ones. The list this
// program reads again then holds, value for value and in the same order,
// what reading the index whole gives, and it read only what the other
// program changed: its store was kept, not emptied and filled again.
TEST_F(DittaCondivisa, DopoUnAltroProgrammaLElencoRilettoEQuelloCheLeggerebbeIntero)
{
    const auto contenuto = [&] {
        std::vector<std::string> righe;
        auto& e = tree.dc->TabellaFatture;
        for (e.First(); !e.Eof(); e.Next()) {
            std::string riga;
            for (int i = 0; i < e.Fields().Count(); ++i)
                riga += e.Fields()[i]->AsString() + '|';
            righe.push_back(riga);
        }
        return righe;
    };
    const auto prima = tree.Istantanea();
    for (const Caso& c : ScrittureDellAltro()) {
        SCOPED_TRACE(c.nome);
        TieniLElencoDi(prima);
        const std::int32_t righeTenute = tree.dc->TabellaFatture.Common().DataID();
        ScriviComeLAltro(*this, c);
        if (HasFatalFailure())
            return;
        tree.archivio->ProssimoNumero(2012);
        EXPECT_EQ(tree.dc->TabellaFatture.Common().DataID(), righeTenute);
        const std::vector<std::string> riletto = contenuto();
        tree.archivio->CaricaElencoDocumenti(2012);
        EXPECT_NE(tree.dc->TabellaFatture.Common().DataID(), righeTenute);
        EXPECT_EQ(riletto, contenuto());
        // The next save of this program goes on from the list read again.
        Salva(6, "Viola");
        const auto [righe, documenti] = tree.RigheEDocumenti(2012);
        EXPECT_EQ(righe.back(), "6 Viola 100");
        EXPECT_EQ(documenti, righe);
    }
}

// After another program's write of the index (ScrittureDellAltro), this
// program's next save keeps the index's summary right: the summary stored
// with the index gives what the index loaded whole gives (its highest number,
// the latest dates, its end and its bytes).
TEST_F(DittaCondivisa, DopoUnAltroProgrammaIlSalvataggioSeguenteTieneGiustoIlSommario)
{
    const std::string indice = tree.archivio->PercorsoElencoDocumenti(2012, "FT");
    const auto prima = tree.Istantanea();
    for (const Caso& c : ScrittureDellAltro()) {
        SCOPED_TRACE(c.nome);
        TieniLElencoDi(prima);
        ScriviComeLAltro(*this, c);
        if (HasFatalFailure())
            return;
        Salva(7, "Viola");

        const std::optional<archive::SommarioElenco> tenuto = archive::SommarioValido(indice);
        ASSERT_TRUE(tenuto);
        const std::string byte = testsupport::TempDir::read(indice);
        memtable::TnuvMemTable intero;
        intero.LoadFromFileViaFormat(indice, &tree.dc->SaveFormat);
        const archive::SommarioElenco atteso =
            archive::SommarioDi(intero, std::int64_t(byte.size()) - 1, archive::ImprontaByte(byte));
        EXPECT_EQ(tenuto->ultimo, atteso.ultimo);
        EXPECT_EQ(tenuto->ultimeDate, atteso.ultimeDate);
        EXPECT_EQ(tenuto->fine, atteso.fine);
        EXPECT_EQ(tenuto->impronta, atteso.impronta);
    }
}

// After another program's write of the index (ScrittureDellAltro), the
// summary it stored holds for the index this program reads again only while
// it describes the bytes read: stored with a highest number of its own, this
// program's next save goes on from it when the file is as the other program
// left it, and not once a program that does not keep the summary changed a
// row of the file in place or cut the file short; what the save stores then
// describes the file.
TEST_F(DittaCondivisa, IlSommarioDellAltroProgrammaValeSoloPerIByteCheDescrive)
{
    const std::string indice = tree.archivio->PercorsoElencoDocumenti(2012, "FT");
    const auto prima = tree.Istantanea();
    enum Dopo { Niente, CambiatoSulPosto, Accorciato };
    const char* const nomi[] = {"left as written", "a name changed in place", "cut short by a row"};
    for (const Caso& c : ScrittureDellAltro())
        for (const Dopo dopo : {Niente, CambiatoSulPosto, Accorciato}) {
            SCOPED_TRACE(c.nome + std::string(", ") + nomi[dopo]);
            TieniLElencoDi(prima);
            AltroProgramma altro(*tree.archivio, c.passo, [&] {
                if (!c.operazione(*this))
                    return false;
                std::optional<archive::SommarioElenco> sommario = archive::SommarioValido(indice);
                if (!sommario)
                    return false;
                sommario->ultimo = 900;
                archive::RegistraSommario(indice, *sommario);
                std::string byte = testsupport::TempDir::read(indice);
                if (dopo == CambiatoSulPosto) {
                    std::fstream file(indice, std::ios::in | std::ios::out | std::ios::binary);
                    file.seekp(std::streamoff(byte.find("Rossi") + 4));
                    file.put('o');
                } else if (dopo == Accorciato) {
                    memtable::TnuvMemTable tabella;
                    tabella.LoadFromFileViaFormat(indice, &tree.dc->SaveFormat);
                    tabella.Last();
                    tabella.Delete();
                    byte = tabella.SaveToStringViaFormat(&tree.dc->SaveFormat);
                    std::ofstream(indice, std::ios::binary | std::ios::trunc) << byte;
                }
                return true;
            });
            ASSERT_TRUE(altro.Fermo());
            ASSERT_TRUE(altro.Prosegui());
            Salva(7, "Viola");

            const std::optional<archive::SommarioElenco> tenuto = archive::SommarioValido(indice);
            ASSERT_TRUE(tenuto);
            EXPECT_EQ(tenuto->ultimo, dopo == Niente ? 900 : 7);
            const std::string byte = testsupport::TempDir::read(indice);
            EXPECT_EQ(tenuto->impronta, archive::ImprontaByte(byte));
            EXPECT_EQ(tenuto->fine + 1, std::int64_t(byte.size()));
        }
}

namespace {

// "Modifica" of the invoice shown, then "Fatto", its line's price changed or
// not: what the refusal says, empty when the edit was stored.
std::string Modifica(DittaCondivisa& t, int numero, bool cambiata)
{
    t.tree.archivio->IniziaModifica(2012);
    if (cambiata) {
        auto& righe = t.tree.dc->TabellaArticoliInFattura;
        righe.First();
        righe.Edit();
        righe.FieldByName("Prezzo")->SetAsFloat(999);
        righe.Post();
    }
    try {
        documents::IstanzaCalcolaImporti().SalvaDocumento(numero, "", false, false);
    } catch (const documents::EDocumentoCambiato& e) {
        return e.Message();
    }
    return {};
}

} // namespace

// This program shows invoice 4 as "Carica" opens it; another program then
// pays it, changes it, renumbers or deletes it, or stores a replica of it
// (same recipient, date and lines) as number 5 and deletes number 3 with
// renumbering, so that the replica takes the invoice's number. "Modifica"
// starts from the invoice as it was shown: its save, with the lines changed
// or not, stores nothing and says what became of it. With nothing done
// meanwhile, a payment or an unlock made by this program, or a replica
// stored by the other, the edit is stored.
TEST_F(DittaCondivisa, LaModificaParteDalDocumentoComeEraMostrato)
{
    const std::string documento = "Il documento 4 intestato a \"Gialli\"";
    const std::string rinumerato = documento + " è stato rinumerato da un altro programma: ora è il documento 3.";
    const std::string modificato = documento + " è stato modificato da un altro programma.";
    const CasoModifica casi[] = {
        {"pagato", "giornale",
         [](DittaCondivisa& t) {
             t.Righe();
             return Paga(t, 4);
         },
         documento + " è stato segnato come pagato da un altro programma."},
        {"modificato", "giornale",
         [](DittaCondivisa& t) {
             t.Salva(4, "Gialli", 4, 250);
             return true;
         },
         modificato},
        {"rinumerato", "elenco", [](DittaCondivisa& t) { return t.tree.archivio->EliminaFattura(1, "", true); },
         rinumerato},
        {"eliminato", "elenco", [](DittaCondivisa& t) { return t.tree.archivio->EliminaFattura(4, "", false); },
         documento + " non è più nell'archivio: un altro programma lo ha eliminato o rinumerato."},
        {"replicato e rinumerato", "giornale",
         [](DittaCondivisa& t) {
             t.Salva(5, "Gialli");
             t.Righe();
             return t.tree.archivio->EliminaFattura(3, "", true);
         },
         rinumerato},
    };
    const auto prima = tree.Istantanea();
    const auto mostra = [&] {
        tree.Ripristina(prima);
        Righe();
        ASSERT_TRUE(tree.archivio->ApriDocumento(4, "", "Gialli", Giorno(2012, 5, 4)));
    };
    for (const CasoModifica& c : casi)
        for (const bool cambiata : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (cambiata ? ", righe cambiate" : ", nulla cambiato"));
            mostra();
            {
                AltroProgramma altro(*tree.archivio, c.passo, [&] { return c.altro(*this); });
                ASSERT_TRUE(altro.Fermo());
                ASSERT_TRUE(altro.Prosegui());
            }
            const auto lasciato = tree.Istantanea();
            dialoghi.calls.clear();
            EXPECT_EQ(Modifica(*this, 4, cambiata), c.motivo);
            EXPECT_TRUE(dialoghi.calls.empty());
            EXPECT_EQ(Cambiati(lasciato, tree.Istantanea()), std::set<std::string>{});
        }

    // Nothing done meanwhile, or the invoice paid or unlocked by this
    // program: stored, the payment kept.
    struct Proprio {
        const char* nome;
        std::function<bool(DittaCondivisa&)> fatto;
        std::string dopo;
    };
    const Proprio propri[] = {
        {"nulla fatto", [](DittaCondivisa&) { return true; }, "4 Gialli 999"},
        {"pagato da questo programma", [](DittaCondivisa& t) { return Paga(t, 4); },
         "4 Gialli 999 pagato 01/06/2012"},
        {"sprotetto da questo programma",
         [](DittaCondivisa& t) {
             // Stored protected first, and shown so.
             t.Componi(4, "Gialli");
             documents::IstanzaCalcolaImporti().SalvaDocumento(4, "", true, false);
             return t.tree.archivio->RendiModificabile(4, "", 2012);
         },
         "4 Gialli 999"},
    };
    for (const Proprio& p : propri) {
        SCOPED_TRACE(p.nome);
        mostra();
        ASSERT_TRUE(p.fatto(*this));
        EXPECT_EQ(Modifica(*this, 4, true), "");
        const auto [righe, documenti] = tree.RigheEDocumenti(2012);
        EXPECT_EQ(righe, Con(Quattro, 3, p.dopo));
        EXPECT_EQ(documenti, righe);
    }

    // A replica stored by another program leaves the invoice as it was shown:
    // the edit is stored, the replica stays.
    mostra();
    {
        AltroProgramma altro(*tree.archivio, "giornale", [&] {
            Salva(5, "Gialli");
            return true;
        });
        ASSERT_TRUE(altro.Fermo());
        ASSERT_TRUE(altro.Prosegui());
    }
    EXPECT_EQ(Modifica(*this, 4, true), "");
    const auto [righe, documenti] = tree.RigheEDocumenti(2012);
    EXPECT_EQ(righe, Con(Con(Quattro, 3, "4 Gialli 999"), 4, "5 Gialli 100"));
    EXPECT_EQ(documenti, righe);
}
