// The customer ledger of a program that has not loaded the year's index reads
// the index file for the customer's rows without loading it: its lines and
// totals are those of the ledger made from the loaded index (the name matched
// exactly, case and trailing spaces included; the range's ends included;
// equal dates in the order of the numbers; each total rounded as the index's
// totals are), a missing index is an empty ledger, and a damaged one raises
// the error a whole load raises.
#include "archive/ArchivioDocumenti.h"
#include "archive/ElencoAnnuale.h"
#include "archive/ListaDocumenti.h"
#include "archive/MastrinoCliente.h"
#include "archive/SchedaCliente.h"
#include "archive/SelezioneRiba.h"
#include "tests/archive/ArchiveTree.h"

#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace archivetest;

namespace {

// A row of the index: its customer, its date, its five totals and its payment.
struct RigaIndice {
    int numero;
    std::string cliente;
    rtl::TDateTime data;
    double imponibile, contributi, iva, ritenuta, enasarco;
    rtl::TDateTime pagamento = 0; // 0: not paid
};

struct MastrinoDalFile : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;

    // The index of 2012 written as these rows, in this order.
    void ScriviIndice(const std::vector<RigaIndice>& righe)
    {
        tree.archivio->SelezionaArchivio("FATTURA");
        tree.archivio->CaricaElencoDocumenti(2012);
        auto& e = tree.dc->TabellaFatture;
        for (const RigaIndice& r : righe) {
            e.Append();
            e.FieldByName("Tipologia")->SetAsString("FT");
            e.FieldByName("Fattura")->SetAsInteger(r.numero);
            e.FieldByName("Modificatore")->SetAsString("");
            e.FieldByName("Denominazione")->SetAsString(r.cliente);
            e.FieldByName("Data")->SetAsDateTime(r.data);
            e.FieldByName("ImportoTotale")->SetAsFloat(r.imponibile);
            e.FieldByName("ScontoTotale")->SetAsFloat(0);
            e.FieldByName("AliquotaTotale")->SetAsFloat(r.contributi);
            e.FieldByName("IVATotale")->SetAsFloat(r.iva);
            e.FieldByName("RitenutaTotale")->SetAsFloat(r.ritenuta);
            e.FieldByName("RitenutaEnasarcoTotale")->SetAsFloat(r.enasarco);
            e.FieldByName("Pagato")->SetAsBoolean(r.pagamento != 0);
            if (r.pagamento != 0)
                e.FieldByName("DataPagamento")->SetAsDateTime(r.pagamento);
            e.Post();
        }
        // Written in the order given, as a row that another program's save
        // moved to the end lies after the ones it passed.
        e.SortOn("", e.SortOptions());
        tree.archivio->SalvaElencoDocumenti(2012);
    }

    // The ledger's lines, "date description debit credit", and its totals.
    std::vector<std::string> Mastrino(archive::TArchivioDocumenti& archivio, const std::string& cliente,
                                      rtl::TDateTime da, rtl::TDateTime a)
    {
        const archive::TotaliMastrino t = archive::CalcolaMastrino(*tree.dc, archivio, cliente, da, a);
        char totali[128];
        std::snprintf(totali, sizeof totali, "totali %.6Lf %.6Lf", t.Dare, t.Avere);
        std::vector<std::string> righe;
        auto& m = tree.dc->TabellaMastrino;
        for (m.First(); !m.Eof(); m.Next())
            righe.push_back(m.FieldByName("Data")->AsString() + " " + m.FieldByName("Descrizione")->AsString() + " " +
                            m.FieldByName("Dare")->AsString() + " " + m.FieldByName("Avere")->AsString());
        righe.emplace_back(totali);
        return righe;
    }

    // The same ledger as a program just started makes it, which has not
    // loaded the index; the index stays unloaded.
    std::vector<std::string> MastrinoDaCapo(const std::string& cliente, rtl::TDateTime da, rtl::TDateTime a)
    {
        tree.dc->TabellaFatture.EmptyTable();
        std::vector<std::string> righe;
        // The tree's archive serves again once the new one is gone, whatever
        // the ledger raised.
        const auto ripristina = [&] {
            archive::ArchivioDocumenti = tree.archivio.get();
            documents::ImpostaServizioArchivio(tree.archivio.get());
        };
        try {
            archive::TArchivioDocumenti nuovo(*tree.dc);
            righe = Mastrino(nuovo, cliente, da, a);
        } catch (...) {
            ripristina();
            throw;
        }
        ripristina();
        EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 0) << "the ledger loaded the index";
        return righe;
    }

    // Four bytes of the index file become 0x7f (at 60: "Modificatore" gets
    // another name).
    static void DanneggiaIndice(const std::string& indice, std::streamoff dove)
    {
        std::fstream file(indice, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(dove);
        file.write("\x7f\x7f\x7f\x7f", 4);
    }

    // The same ledger from the loaded index.
    std::vector<std::string> MastrinoDallElenco(const std::string& cliente, rtl::TDateTime da, rtl::TDateTime a)
    {
        tree.archivio->SelezionaArchivio("FATTURA");
        tree.archivio->CaricaElencoDocumenti(2012);
        return Mastrino(*tree.archivio, cliente, da, a);
    }
};

} // namespace

TEST_F(MastrinoDalFile, LeRigheSonoQuelleDellElencoCaricato)
{
    const rtl::TDateTime pagamento = Giorno(2012, 3, 20);
    // Not in number order in the file: a row another program moved to the end.
    ScriviIndice({
        {7, "Rossi", Giorno(2012, 3, 1), 10.005, 0.4049, 2.2011, -2.0049, -0.875, pagamento},
        {1, "Rossi", Giorno(2012, 1, 1), 100, 4, 22.5, 0, 0, Giorno(2012, 2, 10)},
        {2, "Verdi", Giorno(2012, 3, 1), 50, 0, 11, 0, 0},
        {3, "rossi", Giorno(2012, 3, 1), 60, 0, 13.2, 0, 0},
        {4, "Rossi ", Giorno(2012, 3, 1), 70, 0, 15.4, 0, 0},
        {5, "Rossi", Giorno(2012, 3, 1), 33.333, 0, 7.3333, 0, 0, pagamento},
        {6, "Rossi", Giorno(2012, 12, 31), 80, 0, 17.6, -16, 0},
        {8, "Società Più", Giorno(2012, 6, 30), 90.1, 0, 19.82, 0, 0, Giorno(2012, 7, 1)},
        {9, "Rossi", Giorno(2012, 2, 29), 12.5, 0, 2.75, 0, 0},
    });
    struct Caso {
        const char* cliente;
        rtl::TDateTime da, a;
        std::size_t righe; // with the totals' line
    };
    const Caso casi[] = {
        {"Rossi", Giorno(2012, 1, 1), Giorno(2012, 12, 31), 9},
        {"Rossi", Giorno(2012, 1, 2), Giorno(2012, 12, 30), 6},
        {"Rossi", Giorno(2012, 3, 1), Giorno(2012, 3, 1), 5},
        {"rossi", Giorno(2012, 1, 1), Giorno(2012, 12, 31), 2},
        {"Rossi ", Giorno(2012, 1, 1), Giorno(2012, 12, 31), 2},
        {"ROSSI", Giorno(2012, 1, 1), Giorno(2012, 12, 31), 1},
        {"Società Più", Giorno(2012, 1, 1), Giorno(2012, 12, 31), 3},
        {"Nessuno", Giorno(2012, 1, 1), Giorno(2012, 12, 31), 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cliente + std::string(" ") + std::to_string(c.da) + "-" + std::to_string(c.a));
        const std::vector<std::string> dalFile = MastrinoDaCapo(c.cliente, c.da, c.a);
        EXPECT_EQ(dalFile.size(), c.righe);
        EXPECT_EQ(dalFile, MastrinoDallElenco(c.cliente, c.da, c.a));
    }
    // Equal dates go in the order of the numbers, each payment after its
    // invoice; each total is rounded (here to units) before the sum.
    const std::vector<std::string> marzo = MastrinoDaCapo("Rossi", Giorno(2012, 3, 1), Giorno(2012, 3, 31));
    const std::vector<std::string> attese = {"01/03/2012 Fattura n.5 40 0", "01/03/2012 Fattura n.7 9 0",
                                             "20/03/2012 Saldo fattura n.5 0 40",
                                             "20/03/2012 Saldo fattura n.7 0 9", "totali 49.000000 49.000000"};
    EXPECT_EQ(marzo, attese);
}

TEST_F(MastrinoDalFile, UnIndiceMancanteOdanneggiato)
{
    // No index of the year: an empty ledger.
    EXPECT_EQ(MastrinoDaCapo("Rossi", Giorno(2012, 1, 1), Giorno(2012, 12, 31)),
              std::vector<std::string>{"totali 0.000000 0.000000"});

    ScriviIndice({{1, "Rossi", Giorno(2012, 1, 1), 100, 0, 22, 0, 0}, {2, "Rossi", Giorno(2012, 2, 1), 100, 0, 22, 0, 0}});
    const std::string indice = tree.archivio->PercorsoElencoDocumenti(2012, "FT");
    const auto dimensione = std::filesystem::file_size(indice);
    const std::string copia = indice + ".copia";
    std::filesystem::copy_file(indice, copia);
    // Cut short, its field definitions damaged (a type, a field's name), or
    // not an index at all: the whole load's error, naming the file in
    // Italian, and no lines.
    enum class Danno { Troncato, Definizioni, NomeCampo, NonUnIndice };
    for (const Danno danno : {Danno::Troncato, Danno::Definizioni, Danno::NomeCampo, Danno::NonUnIndice}) {
        SCOPED_TRACE(int(danno));
        std::filesystem::copy_file(copia, indice, std::filesystem::copy_options::overwrite_existing);
        if (danno == Danno::Troncato) {
            std::filesystem::resize_file(indice, dimensione - 20);
        } else if (danno != Danno::NonUnIndice) {
            DanneggiaIndice(indice, danno == Danno::Definizioni ? 20 : 60);
        } else {
            std::ofstream(indice, std::ios::binary | std::ios::trunc) << "non è un indice";
        }
        std::string errore, erroreCaricando;
        try {
            MastrinoDaCapo("Rossi", Giorno(2012, 1, 1), Giorno(2012, 12, 31));
        } catch (const rtl::EDatabaseError& e) {
            errore = e.what();
        }
        EXPECT_EQ(tree.dc->TabellaMastrino.RecordCount(), 0);
        try {
            archive::CaricaElencoAnnuale(*tree.archivio, 2012);
        } catch (const rtl::EDatabaseError& e) {
            erroreCaricando = e.what();
        }
        EXPECT_NE(errore.find("Impossibile leggere l'elenco dei documenti dell'anno 2012"), std::string::npos)
            << errore;
        EXPECT_NE(errore.find("\"" + indice + "\""), std::string::npos) << errore;
        EXPECT_EQ(errore, erroreCaricando);
    }
}

// The same ledger asked again reads the file again only when it changed
// since: a change another program wrote in place at once, the file as long
// as before, is seen all the same.
TEST_F(MastrinoDalFile, LoStessoMastrinoRichiestoDiNuovoVedeIlFileComeE)
{
    ScriviIndice({
        {1, "Rossi", Giorno(2012, 1, 1), 100, 0, 22, 0, 0},
        {2, "Verdi", Giorno(2012, 2, 1), 50, 0, 11, 0, 0},
    });
    const rtl::TDateTime da = Giorno(2012, 1, 1), a = Giorno(2012, 12, 31);
    const std::vector<std::string> prima = MastrinoDaCapo("Rossi", da, a);
    ASSERT_EQ(prima.size(), 2u);
    EXPECT_EQ(MastrinoDaCapo("Rossi", da, a), prima);
    EXPECT_EQ(MastrinoDaCapo("Rossi", Giorno(2012, 1, 2), a).size(), 1u);

    // Invoice 2 becomes Rossi's, written over its bytes.
    const std::string indice = tree.archivio->PercorsoElencoArchivio(2012);
    std::string byte;
    {
        std::ifstream in(indice, std::ios::binary);
        byte.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t dove = byte.find("Verdi");
    ASSERT_NE(dove, std::string::npos);
    {
        std::fstream file(indice, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(std::streamoff(dove));
        file.write("Rossi", 5);
    }
    EXPECT_EQ(MastrinoDaCapo("Rossi", da, a).size(), 3u);
    EXPECT_EQ(MastrinoDaCapo("Verdi", da, a).size(), 1u);
}

// An index whose field definitions lost a field's name is refused on every
// path that reads the year, naming the file in Italian without the reader's
// English, and none of its rows is read; the index table keeps its own
// fields, and the rebuild from the documents replaces the file.
TEST_F(MastrinoDalFile, UnCampoDellIndiceSenzaNome)
{
    ScriviIndice({{1, "Rossi", Giorno(2012, 1, 1), 100, 0, 22, 0, 0}});
    const std::string indice = tree.archivio->PercorsoElencoArchivio(2012);
    const std::string copia = indice + ".copia";
    std::filesystem::copy_file(indice, copia);
    const rtl::TDateTime da = Giorno(2012, 1, 1), a = Giorno(2012, 12, 31);
    struct Caso {
        const char* percorso;
        bool caricatoPrima; // the year's index loaded before the file was damaged
        std::function<void()> leggi;
    };
    const Caso casi[] = {
        {"caricamento intero", false, [&] { tree.archivio->CaricaElencoDocumenti(2012); }},
        {"elenco dell'anno", false, [&] { archive::CaricaElencoAnnuale(*tree.archivio, 2012); }},
        {"primo mastrino dal file", false, [&] { MastrinoDaCapo("Rossi", da, a); }},
        {"rilettura per leggere dopo la scrittura di un collega", true,
         [&] { archive::PreparaElencoAnnuale(*tree.archivio, 2012); }},
        {"rilettura per scrivere dopo la scrittura di un collega", true,
         [&] { tree.archivio->ProssimoNumero(2012); }},
        {"mastrino dall'elenco dopo la scrittura di un collega", true, [&] { Mastrino(*tree.archivio, "Rossi", da, a); }},
        // The readers of the file into tables of their own.
        {"lista dei documenti", false,
         [&] {
             archive::TListaDocumenti lista(*tree.dc, *tree.archivio);
             lista.Scheda = "Fatture";
             lista.CambiaAnno(2012);
         }},
        {"scheda del cliente", false,
         [&] {
             memtable::TnuvMemTable documenti;
             archive::PreparaTabellaDocs(documenti);
             try {
                 archive::CaricaDocumentiScheda(documenti, indice, tree.dc->SaveFormat);
             } catch (...) {
                 EXPECT_EQ(archive::TestoSchedaCliente(documenti, "Rossi").find("Fattura"), std::string::npos);
                 throw;
             }
         }},
        {"ricevute bancarie", false, [&] { archive::ScegliDocumentiRiba(*tree.dc, *tree.archivio, 2012); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.percorso);
        std::filesystem::copy_file(copia, indice, std::filesystem::copy_options::overwrite_existing);
        if (c.caricatoPrima)
            tree.archivio->CaricaElencoDocumenti(2012);
        DanneggiaIndice(indice, 60);
        std::string errore;
        try {
            c.leggi();
        } catch (const std::exception& e) {
            errore = e.what();
        }
        EXPECT_NE(errore.find("Il file \"" + indice + "\" non si legge come tabella (manca il campo \"Modificatore\")"),
                  std::string::npos)
            << errore;
        EXPECT_EQ(errore.find("not found"), std::string::npos) << errore;
        EXPECT_EQ(errore.find("Field"), std::string::npos) << errore;
        auto& elenco = tree.dc->TabellaFatture;
        EXPECT_EQ(elenco.RecordCount(), 0);
        EXPECT_TRUE(elenco.FindField("Modificatore"));
    }

    // The rebuild from the document files needs nothing of the damaged file.
    std::filesystem::remove(indice);
    tree.Componi("FT", 1, "", "Rossi", Giorno(2012, 1, 1), {{"A", "Articolo", 1, 10, 22}});
    documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    DanneggiaIndice(indice, 60);
    EXPECT_THROW(tree.archivio->CaricaElencoDocumenti(2012), rtl::EReadError);
    EXPECT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2012));
    tree.archivio->CaricaElencoDocumenti(2012);
    EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 1);
    EXPECT_TRUE(tree.archivio->TrovaDocumento(1, ""));
}
