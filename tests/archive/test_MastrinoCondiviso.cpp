// The customer ledger on a data folder shared with another program: computed
// again with nothing changed, it reads no index; after another program stored,
// paid or deleted a document, or damaged the year's index, it shows what a
// program started afresh would show, or the damaged index's error. The
// summary by customer alike. The other program is a real child process.
#include "archive/ArchivioDocumenti.h"
#include "archive/MastrinoCliente.h"
#include "archive/Riepilogo.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/AltroProgramma.h"

#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace archivetest;

namespace {

struct MastrinoCondiviso : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;

    // Invoices 1 to 4 of 2012, three of them to Rossi.
    MastrinoCondiviso()
    {
        Salva(1, "Rossi", Giorno(2012, 2, 1));
        Salva(2, "Verdi", Giorno(2012, 3, 1));
        Salva(3, "Rossi", Giorno(2012, 4, 1));
        Salva(4, "Rossi", Giorno(2012, 5, 1));
    }

    void Salva(int numero, const std::string& cliente, rtl::TDateTime data, double prezzo = 100)
    {
        tree.archivio->ProssimoNumero(2012);
        tree.Componi("FT", numero, "", cliente, data, {{"A1", "Consulenza", 1, prezzo}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }

    // Rossi's ledger of 2012 computed by this archive service, a line as
    // "date description debit credit".
    std::vector<std::string> Mastrino(archive::TArchivioDocumenti& archivio)
    {
        archive::CalcolaMastrino(*tree.dc, archivio, "Rossi", Giorno(2012, 1, 1), Giorno(2012, 12, 31));
        std::vector<std::string> righe;
        auto& m = tree.dc->TabellaMastrino;
        for (m.First(); !m.Eof(); m.Next())
            righe.push_back(m.FieldByName("Data")->AsString() + " " + m.FieldByName("Descrizione")->AsString() + " " +
                            m.FieldByName("Dare")->AsString() + " " + m.FieldByName("Avere")->AsString());
        return righe;
    }
    // The same ledger as a program started afresh computes it.
    std::vector<std::string> MastrinoDaCapo()
    {
        archive::TArchivioDocumenti nuovo(*tree.dc);
        const std::vector<std::string> righe = Mastrino(nuovo);
        // The service under test stays the one the program uses.
        archive::ArchivioDocumenti = tree.archivio.get();
        documents::ImpostaServizioArchivio(tree.archivio.get());
        return righe;
    }
};

// Runs the work in another program, a process of its own, to its end.
bool InUnAltroProgramma(const std::function<bool()>& lavoro)
{
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        fermati();
        return lavoro();
    });
    return altro.Fermo() && altro.Prosegui();
}

TEST_F(MastrinoCondiviso, IlMastrinoRilettoDopoUnAltroProgrammaEQuelloDiUnProgrammaAppenaAvviato)
{
    const std::vector<std::string> primo = Mastrino(*tree.archivio);
    ASSERT_EQ(primo.size(), 3u);
    EXPECT_EQ(primo, MastrinoDaCapo());

    // Nothing changed: the index loaded is used as it is.
    const std::int32_t caricato = tree.dc->TabellaFatture.Common().DataID();
    EXPECT_EQ(Mastrino(*tree.archivio), primo);
    EXPECT_EQ(tree.dc->TabellaFatture.Common().DataID(), caricato) << "the index was read again";

    struct Caso {
        const char* nome;
        std::function<bool(MastrinoCondiviso&)> altro;
        const char* riga;  // the line it adds, or takes away when absent
        bool presente;
    };
    const Caso casi[] = {
        {"nuovo documento",
         [](MastrinoCondiviso& t) {
             t.Salva(5, "Rossi", Giorno(2012, 6, 1), 250);
             return true;
         },
         "01/06/2012 Fattura n.5", true},
        {"pagamento",
         [](MastrinoCondiviso& t) { return t.tree.archivio->RegistraPagamento(1, "", true, Giorno(2012, 7, 1)); },
         "01/07/2012 Saldo fattura n.1", true},
        {"eliminazione con rinumerazione",
         [](MastrinoCondiviso& t) { return t.tree.archivio->EliminaFattura(3, "", true); }, "01/05/2012 Fattura n.4",
         false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Mastrino(*tree.archivio);
        ASSERT_TRUE(InUnAltroProgramma([&] { return c.altro(*this); }));
        const std::vector<std::string> dopo = Mastrino(*tree.archivio);
        EXPECT_EQ(dopo, MastrinoDaCapo());
        bool trovata = false;
        for (const std::string& riga : dopo)
            trovata = trovata || riga.rfind(c.riga, 0) == 0;
        EXPECT_EQ(trovata, c.presente);
    }

    // An index another program left damaged is reported, not shown as it was read.
    std::ofstream(tree.archivio->PercorsoElencoDocumenti(2012, "FT"), std::ios::binary | std::ios::trunc)
        << "non è un indice";
    try {
        Mastrino(*tree.archivio);
        ADD_FAILURE() << "a damaged index must raise";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Impossibile leggere l'elenco dei documenti dell'anno 2012"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(tree.dc->TabellaMastrino.RecordCount(), 0);
}

// Rossi's summary of 2012 made by an archive service, a row as "number date".
std::vector<std::string> Riepilogo(MastrinoCondiviso& t, archive::TArchivioDocumenti& archivio)
{
    archive::ParametriRiepilogo p;
    p.Da = Giorno(2012, 1, 1);
    p.A = Giorno(2012, 12, 31);
    p.Cliente = "Rossi";
    p.Anno = 2012;
    archive::RiempiRiepilogo(*t.tree.dc, archivio, p);
    std::vector<std::string> righe;
    auto& r = t.tree.dc->TabellaFattureReport;
    for (r.First(); !r.Eof(); r.Next())
        righe.push_back(r.FieldByName("Fattura")->AsString() + " " + r.FieldByName("Data")->AsString());
    return righe;
}

TEST_F(MastrinoCondiviso, IlRiepilogoRifattoLeggeLIndiceSoloDopoUnAltroProgramma)
{
    tree.archivio->SelezionaArchivio("FATTURE");
    const std::vector<std::string> primo = Riepilogo(*this, *tree.archivio);
    EXPECT_EQ(primo, (std::vector<std::string>{"1 01/02/2012", "3 01/04/2012", "4 01/05/2012"}));

    // Nothing changed: the index loaded is used as it is.
    const std::int32_t caricato = tree.dc->TabellaFatture.Common().DataID();
    EXPECT_EQ(Riepilogo(*this, *tree.archivio), primo);
    EXPECT_EQ(tree.dc->TabellaFatture.Common().DataID(), caricato) << "the index was read again";

    ASSERT_TRUE(InUnAltroProgramma([&] {
        Salva(5, "Rossi", Giorno(2012, 6, 1), 250);
        return true;
    }));
    const std::vector<std::string> dopo = Riepilogo(*this, *tree.archivio);
    EXPECT_EQ(dopo, (std::vector<std::string>{"1 01/02/2012", "3 01/04/2012", "4 01/05/2012", "5 01/06/2012"}));
    archive::TArchivioDocumenti nuovo(*tree.dc);
    nuovo.SelezionaArchivio("FATTURE");
    EXPECT_EQ(Riepilogo(*this, nuovo), dopo);
    archive::ArchivioDocumenti = tree.archivio.get();
    documents::ImpostaServizioArchivio(tree.archivio.get());
}

} // namespace
