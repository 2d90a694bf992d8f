// Templates and replication: a template is written with its description and
// a document made from it is stored as any other; a replication to three
// customers numbers the copies one after the other and shows only the last.
#include "archive/ModelliDocumento.h"
#include "tests/archive/ArchiveTree.h"

#include "Support/ScriptedDialogs.h"
#include "data/DataWrapper.h"
#include "documents/CalcolaImporti.h"
#include "documents/DocumentoFile.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/Command.h"

#include <gtest/gtest.h>

using namespace archivetest;

namespace {

// Each test builds its own archive tree; the scripted dialogs answer the boxes an operation opens,
// in the order the answers were queued.
struct Modelli : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
};

TEST_F(Modelli, UnModelloSalvatoCreaUnDocumento)
{
    tree.Componi("DT", 0, "", "Modello", Giorno(2011, 1, 1), {{"A", "Trasporto", 2, 15}});
    rtl::TStringList descrizione;
    descrizione.Add("Consegna mensile");
    descrizione.Add("al magazzino");
    // The trailing space is dropped from the name: the files checked below are Mensile.nts and
    // Mensile.pnt.
    ASSERT_TRUE(archive::SalvaModello("Mensile ", descrizione));
    const std::string base = archive::CartellaModelli() + "Mensile";
    // Each description line is written followed by CR LF, the last one included.
    EXPECT_EQ(testsupport::TempDir::read(base + ".nts"), "Consegna mensile\r\nal magazzino\r\n");
    // An exit code of 0 from unzip -t means the template's .pnt is a readable zip archive.
    EXPECT_EQ(testsupport::RunCommand("unzip -t " + testsupport::ShellQuoted(base + ".pnt")).exitCode, 0);
    // Saving again replaces both files; an empty description gives an empty file.
    ASSERT_TRUE(archive::SalvaModello("Mensile", rtl::TStringList()));
    EXPECT_EQ(testsupport::TempDir::read(base + ".nts"), "");

    // Names with a slash, colon or pipe, and empty or blank names, are each expected to be
    // refused.
    for (const char* nome : {"a/b", "x:y", "", "  ", "p|q"}) {
        SCOPED_TRACE(nome);
        EXPECT_FALSE(archive::SalvaModello(nome, descrizione));
    }

    // A document from the template keeps its kind and lines.
    tree.Componi("FT", 9, "", "Altro", Giorno(2011, 1, 1), {});
    // Reading the template's file into the open document replaces the FT kind and empty lines
    // composed just above with the template's DT ones.
    documents::LeggiDocumentoFile(base + ".pnt", tree.dc->TabellaArticoliInFattura, tree.dc->TabellaClienteInFattura,
                                  tree.dc->SaveFormat);
    auto& t = tree.dc->TabellaClienteInFattura;
    EXPECT_EQ(t.FieldByName("Tipologia")->AsString(), "DT");
    // The DT archive is selected before asking for a number, so n comes from DT's 2011 sequence;
    // it is 1 here, as the stored name Doc1 shows.
    tree.archivio->SelezionaArchivioDaTipologia("DT");
    const int n = tree.archivio->ProssimoNumero(2011);
    t.Edit();
    t.FieldByName("Numero")->SetAsInteger(n);
    t.FieldByName("Denominazione")->SetAsString("Cliente vero");
    t.FieldByName("Data")->SetAsDateTime(Giorno(2011, 3, 3));
    t.Post();
    documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    EXPECT_TRUE(rtl::FileExists(tree.Ditta() + "DT/Doc1 - Cliente vero (3-3-2011).pnt"));
}

TEST_F(Modelli, ReplicaATreClienti)
{
    const rtl::TDateTime data = Giorno(2011, 6, 1);
    // The source is number 41 and marked paid, so the copies should take 42 to 44 and keep the
    // payment.
    tree.Componi("FT", 41, "", "Sorgente", Giorno(2011, 5, 1), {{"A", "x", 1, 100}});
    auto& t = tree.dc->TabellaClienteInFattura;
    t.Edit();
    t.FieldByName("Pagato")->SetAsBoolean(true);
    t.Post();
    documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);

    auto& clienti = tree.dc->TabellaClienti;
    std::vector<std::unique_ptr<data::TDwCliente>> istantanee;
    for (const char* nome : {"Alfa", "Beta", "Gamma"}) {
        clienti.Append();
        clienti.FieldByName("Denominazione")->SetAsString(nome);
        clienti.Post();
        // Each snapshot is taken right after its Post, so it holds that one customer; unique_ptr
        // keeps the addresses in elenco valid while the vector grows.
        istantanee.push_back(std::make_unique<data::TDwCliente>(clienti));
    }
    std::vector<const data::TDwCliente*> elenco;
    for (const auto& i : istantanee)
        elenco.push_back(i.get());

    // With no ConfermaElementi callback set, the confirmation is refused.
    EXPECT_FALSE(tree.archivio->ConfermaReplica(elenco, data)); // no confirmation window
    std::vector<std::string> voci;
    // The callback hands back every item it was shown, confirming all three copies.
    tree.archivio->ConfermaElementi = [&](const std::string& didascalia, const std::string&,
                                          const std::vector<std::string>& v) {
        EXPECT_EQ(didascalia, "Conferma replica FT");
        voci = v;
        return v;
    };
    ASSERT_TRUE(tree.archivio->ConfermaReplica(elenco, data));
    ASSERT_EQ(voci.size(), 3u);
    EXPECT_NE(voci[0].find("Doc42 - Alfa (1-6-2011)"), std::string::npos);
    EXPECT_NE(voci[2].find("Doc44 - Gamma (1-6-2011)"), std::string::npos);

    std::vector<std::string> etichette;
    tree.archivio->Progresso = [&](const std::string&, const std::string& e, int, int) { etichette.push_back(e); };
    std::vector<int> mostrati;
    // Each shown document number is recorded; only the last copy, 44, should be shown.
    documents::ImpostaMostraDocumento([&](int n, auto&&...) { mostrati.push_back(n); }, [] {});
    ASSERT_TRUE(tree.archivio->ReplicaDocumenti(elenco, data));
    documents::ImpostaMostraDocumento({}, {});
    EXPECT_EQ(mostrati, std::vector<int>{44});
    // Each progress label counts the copies already made, from 0/3 to 2/3, then comes finalisation
    // and an empty label at the end.
    EXPECT_EQ(etichette, (std::vector<std::string>{"In attesa", "Replica documento 0/3", "Replica documento 1/3",
                                                   "Replica documento 2/3", "Finalizzazione", ""}));
    for (auto [n, nome] : std::vector<std::pair<int, std::string>>{{42, "Alfa"}, {43, "Beta"}, {44, "Gamma"}})
        EXPECT_TRUE(rtl::FileExists(tree.Ditta() + "FT/" + data::TDC::NomeDocumento(n, "", nome, data) + ".pnt"));
    // The 2011 index is reloaded so the row of copy 43 can be read back and its Pagato flag
    // checked.
    tree.archivio->CaricaElencoDocumenti(2011);
    ASSERT_TRUE(tree.archivio->TrovaDocumento(43, ""));
    EXPECT_TRUE(tree.dc->TabellaFatture.FieldByName("Pagato")->AsBoolean());
}

TEST_F(Modelli, UnaDataFuoriOrdineChiedeUnaVoltaERifiutareNonCreaNulla)
{
    tree.Componi("FT", 1, "", "Sorgente", Giorno(2011, 5, 1), {{"A", "x", 1, 100}});
    documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    tree.dc->TabellaClienti.Append();
    tree.dc->TabellaClienti.FieldByName("Denominazione")->SetAsString("Alfa");
    tree.dc->TabellaClienti.Post();
    data::TDwCliente alfa(tree.dc->TabellaClienti);
    const auto prima = tree.Istantanea();
    // The single question about 1 April, earlier than the source's 1 May, is answered No; the
    // snapshot comparison shows that nothing was written, even with the customer listed twice.
    dialoghi.Answer(support::IDNO);
    EXPECT_FALSE(tree.archivio->ReplicaDocumenti({&alfa, &alfa}, Giorno(2011, 4, 1)));
    EXPECT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(tree.Istantanea(), prima);
}

} // namespace
