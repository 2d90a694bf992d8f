// Deleting stored documents: without renumbering, with renumbering of the
// later documents of the same suffix (files, index rows, mailing-date and
// bank-receipt rows), a fault at any step leaving the archive as it was, and a
// delete killed after any step leaving, once the archive is opened again (also
// from a copy of the company folder), the archive as it was or the delete
// complete.
#include "archive/ArchivioDocumenti.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/archive/OperazioneFermata.h"
#include "tests/helpers/AltroProgramma.h"

#include "Support/ScriptedDialogs.h"
#include "archive/RibaGenerator.h"
#include "documents/CodaMail.h"
#include "documents/CalcolaImporti.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace archivetest;

namespace {

struct Eliminazione : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    const rtl::TDateTime data = Giorno(2011, 4, 1);

    // The index 1, 2, 3, 4, 4.B, 5 with a mailing date and a receipt for 4 and 5.
    Eliminazione()
    {
        for (auto [n, s] : std::vector<std::pair<int, std::string>>{{1, ""}, {2, ""}, {3, ""}, {4, ""}, {4, "B"}, {5, ""}}) {
            tree.Componi("FT", n, s, "Cliente " + std::to_string(n), data, {{"A", "x", 1, 10}});
            documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        }
        for (int n : {3, 4, 5}) {
            auto& a = tree.dc->TabellaAltroFatture;
            a.Append();
            a.FieldByName("Tipologia")->SetAsString("FT");
            a.FieldByName("Fattura")->SetAsInteger(n);
            a.FieldByName("Modificatore")->SetAsString("");
            a.FieldByName("Anno")->SetAsInteger(2011);
            a.FieldByName("DataInvioMail")->SetAsDateTime(data + n);
            a.Post();
            auto& r = tree.dc->TabellaRiba;
            r.Append();
            r.FieldByName("Tipologia")->SetAsString("FT");
            r.FieldByName("Fattura")->SetAsInteger(n);
            r.FieldByName("Modificatore")->SetAsString("");
            r.FieldByName("Anno")->SetAsInteger(2011);
            r.FieldByName("NumeroAutorizzazione")->SetAsInteger(100 + n);
            r.Post();
        }
        tree.dc->SalvaTabella(tree.dc->TabellaAltroFatture, "Data", "AltroFatture", 1);
        tree.dc->SalvaTabella(tree.dc->TabellaRiba, "Data", "Riba", 1);
        tree.archivio->SelezionaArchivio("Fatture");
        tree.archivio->CaricaElencoDocumenti(2011);
    }

    std::vector<std::string> Elenco()
    {
        std::vector<std::string> righe;
        auto& e = tree.dc->TabellaFatture;
        for (e.First(); !e.Eof(); e.Next()) {
            std::string s = e.FieldByName("Modificatore")->AsString();
            righe.push_back(std::to_string(e.FieldByName("Fattura")->AsInteger()) + (s.empty() ? "" : "." + s) + " " +
                            e.FieldByName("Denominazione")->AsString());
        }
        std::sort(righe.begin(), righe.end());
        return righe;
    }
    bool File(int n, const std::string& s, int cliente)
    {
        return rtl::FileExists(tree.Ditta() + "FT/" +
                               data::TDC::NomeDocumento(n, s, "Cliente " + std::to_string(cliente), data) + ".pnt");
    }
};

TEST_F(Eliminazione, SenzaRinumerazione)
{
    ASSERT_TRUE(tree.archivio->EliminaFattura(3, "", false));
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_EQ(Elenco(), (std::vector<std::string>{"1 Cliente 1", "2 Cliente 2", "4 Cliente 4", "4.B Cliente 4",
                                                  "5 Cliente 5"}));
    EXPECT_FALSE(File(3, "", 3));
    EXPECT_TRUE(File(4, "", 4));
    // The deleted document's mailing date and receipt went with it: the next
    // document stored as number 3 is neither mailed nor on a receipt.
    tree.Componi("FT", 3, "", "Cliente 6", data, {{"A", "x", 1, 10}});
    documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    tree.dc->RicaricaTabella(tree.dc->TabellaAltroFatture, "Data", "AltroFatture");
    tree.dc->RicaricaTabella(tree.dc->TabellaRiba, "Data", "Riba");
    EXPECT_FALSE(tree.archivio->TrovaAltroFattura(3, "", "FT", 2011));
    EXPECT_FALSE(tree.archivio->TrovaRiba(3, "", "FT", 2011));
    // The other documents keep theirs.
    ASSERT_TRUE(tree.archivio->TrovaAltroFattura(4, "", "FT", 2011));
    EXPECT_DOUBLE_EQ(tree.dc->TabellaAltroFatture.FieldByName("DataInvioMail")->AsDateTime(), data + 4);
    ASSERT_TRUE(tree.archivio->TrovaRiba(5, "", "FT", 2011));
    EXPECT_EQ(tree.dc->TabellaRiba.FieldByName("NumeroAutorizzazione")->AsInteger(), 105);
}

TEST_F(Eliminazione, ConRinumerazioneSpostaFileRigheEDateCollegate)
{
    ASSERT_TRUE(tree.archivio->EliminaFattura(3, "", true));
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_EQ(Elenco(), (std::vector<std::string>{"1 Cliente 1", "2 Cliente 2", "3 Cliente 4", "4 Cliente 5",
                                                  "4.B Cliente 4"}));
    EXPECT_TRUE(File(3, "", 4));
    EXPECT_TRUE(File(4, "", 5));
    EXPECT_FALSE(File(5, "", 5));
    EXPECT_TRUE(File(4, "B", 4));
    // The deleted document's rows went; the later ones follow their documents.
    tree.dc->RicaricaTabella(tree.dc->TabellaAltroFatture, "Data", "AltroFatture");
    ASSERT_TRUE(tree.archivio->TrovaAltroFattura(3, "", "FT", 2011));
    EXPECT_DOUBLE_EQ(tree.dc->TabellaAltroFatture.FieldByName("DataInvioMail")->AsDateTime(), data + 4);
    EXPECT_FALSE(tree.archivio->TrovaAltroFattura(5, "", "FT", 2011));
    tree.dc->RicaricaTabella(tree.dc->TabellaRiba, "Data", "Riba");
    ASSERT_TRUE(tree.archivio->TrovaRiba(4, "", "FT", 2011));
    EXPECT_EQ(tree.dc->TabellaRiba.FieldByName("NumeroAutorizzazione")->AsInteger(), 105);
}

TEST_F(Eliminazione, UnFileGiaMancanteNonFermaLaRinumerazione)
{
    std::remove((tree.Ditta() + "FT/" + data::TDC::NomeDocumento(3, "", "Cliente 3", data) + ".pnt").c_str());
    ASSERT_TRUE(tree.archivio->EliminaFattura(3, "", true));
    EXPECT_TRUE(File(3, "", 4));
}

TEST_F(Eliminazione, UnGuastoInOgniPassoRimetteTuttoComEra)
{
    const auto prima = tree.Istantanea();
    // A whole run counts the steps; then each step fails once on the old files.
    std::vector<std::string> passi;
    tree.archivio->OnPasso = [&](const std::string& p) { passi.push_back(p); };
    ASSERT_TRUE(tree.archivio->EliminaFattura(3, "", true));
    const auto dopo = tree.Istantanea();
    ASSERT_GE(passi.size(), 5u);
    for (std::size_t guasto = 0; guasto < passi.size(); ++guasto) {
        SCOPED_TRACE(passi[guasto]);
        for (const auto& [nome, byte] : dopo)
            std::filesystem::remove(tree.Ditta() + nome);
        for (const auto& [nome, byte] : prima)
            tree.dir.write("Comune/Data/Rossi/" + nome, byte);
        tree.dc->RicaricaTabella(tree.dc->TabellaAltroFatture, "Data", "AltroFatture");
        tree.dc->RicaricaTabella(tree.dc->TabellaRiba, "Data", "Riba");
        tree.archivio->CaricaElencoDocumenti(2011);
        const auto elenco = Elenco();
        const std::string altro = tree.Bytes(tree.dc->TabellaAltroFatture);
        std::size_t passo = 0;
        tree.archivio->OnPasso = [&](const std::string&) {
            if (passo++ == guasto)
                throw rtl::EWriteError("guasto simulato");
        };
        EXPECT_FALSE(tree.archivio->EliminaFattura(3, "", true));
        EXPECT_EQ(tree.Istantanea(), prima);
        EXPECT_EQ(Elenco(), elenco);
        EXPECT_EQ(tree.Bytes(tree.dc->TabellaAltroFatture), altro);
    }
}

TEST_F(Eliminazione, UnaRinominaImpossibileAnnullaEDiceErrore)
{
    // A stray file holds the name document 5 would take.
    tree.dir.write("Comune/Data/Rossi/FT/" + data::TDC::NomeDocumento(4, "", "Cliente 5", data) + ".pnt", "x");
    const auto prima = tree.Istantanea();
    EXPECT_FALSE(tree.archivio->EliminaFattura(3, "", true));
    EXPECT_EQ(tree.Istantanea(), prima);
    ASSERT_FALSE(dialoghi.calls.empty());
    EXPECT_NE(dialoghi.calls.back().text.find("Errore nella ridefinizione dei numeri di fattura."), std::string::npos);
}

TEST_F(Eliminazione, UnNumeroAssenteNonCambiaNulla)
{
    const auto prima = tree.Istantanea();
    EXPECT_FALSE(tree.archivio->EliminaFattura(9, "", true));
    EXPECT_EQ(tree.Istantanea(), prima);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_NE(dialoghi.calls[0].text.find("Impossibile trovare la fattura."), std::string::npos);
}

// ---- a delete killed after each of its steps ----

// What a user sees once the archive is open: every row of the year's index
// has its file (number, suffix, customer) and no other file is there, no
// number is taken twice, and the mailing dates and receipts in memory belong
// to the documents they were made for (customer n: day n, receipt 100 + n).
void ControllaCoerenza(ArchiveTree& tree, rtl::TDateTime data)
{
    std::map<std::string, std::string> clienti;
    std::set<std::string> attesi;
    auto& e = tree.dc->TabellaFatture;
    for (e.First(); !e.Eof(); e.Next()) {
        const std::string chiave = e.FieldByName("Fattura")->AsString() + "." + e.FieldByName("Modificatore")->AsString();
        const std::string cliente = e.FieldByName("Denominazione")->AsString();
        EXPECT_TRUE(clienti.emplace(chiave, cliente).second) << "two rows for " << chiave;
        attesi.insert(data::TDC::NomeDocumento(e.FieldByName("Fattura")->AsInteger(),
                                               e.FieldByName("Modificatore")->AsString(), cliente, data) +
                      ".pnt");
    }
    std::set<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(tree.Ditta() + "FT/"))
        files.insert(f.path().filename().string());
    EXPECT_EQ(files, attesi);
    const auto segue = [&](memtable::TnuvMemTable& t, const auto& valore) {
        std::map<std::string, int> righe;
        for (t.First(); !t.Eof(); t.Next()) {
            const std::string chiave = t.FieldByName("Fattura")->AsString() + ".";
            ++righe[chiave];
            const auto c = clienti.find(chiave);
            if (c != clienti.end()) {
                EXPECT_EQ(c->second, "Cliente " + std::to_string(valore(t))) << "row of number " << chiave;
            }
        }
        for (const auto& [chiave, cliente] : clienti)
            if (cliente != "Cliente 1" && cliente != "Cliente 2" && chiave.back() == '.') {
                EXPECT_EQ(righe[chiave], 1) << "rows of number " << chiave;
            }
    };
    segue(tree.dc->TabellaAltroFatture,
          [&](db::TDataSet& t) { return int(t.FieldByName("DataInvioMail")->AsDateTime() - data); });
    segue(tree.dc->TabellaRiba, [](db::TDataSet& t) { return t.FieldByName("NumeroAutorizzazione")->AsInteger() - 100; });
}

TEST_F(Eliminazione, UnaEliminazioneUccisaDopoOgniPassoLasciaUnoStatoCoerente)
{
    const auto prima = tree.Istantanea();
    const std::string salvataggio = tree.Ditta() + ".salvataggio/";
    for (const bool rinumera : {true, false}) {
        SCOPED_TRACE(rinumera ? "con rinumerazione" : "senza rinumerazione");
        // The archive as it is stored, loaded as the program loads it at start.
        const auto ripristina = [&] {
            tree.Ripristina(prima);
            tree.dc->RicaricaTabella(tree.dc->TabellaAltroFatture, "Data", "AltroFatture");
            tree.dc->RicaricaTabella(tree.dc->TabellaRiba, "Data", "Riba");
            tree.archivio->CaricaElencoDocumenti(2011);
        };
        const auto elimina = [&] { tree.archivio->EliminaFattura(3, "", rinumera); };

        // The whole delete: its state, its steps and its atomic renames.
        ripristina();
        int passi = 0;
        tree.archivio->OnPasso = [&](const std::string&) { ++passi; };
        static int rinomine;
        rinomine = 0;
        rtl::SetAtomicSaveHook([](rtl::AtomicSaveStage s) { rinomine += s == rtl::AtomicSaveStage::Named; });
        elimina();
        rtl::SetAtomicSaveHook(nullptr);
        tree.archivio->OnPasso = nullptr;
        const auto dopo = tree.Istantanea();
        ASSERT_NE(dopo, prima);
        ASSERT_GE(passi, 3);
        ASSERT_GE(rinomine, 1);

        std::vector<Fermata> fermate;
        for (int p = 0; p < passi; ++p)
            fermate.push_back({p, -1, false});
        for (int r = 0; r < rinomine; ++r)
            fermate.push_back({-1, r, false});
        fermate.push_back({-1, rinomine - 1, true});
        // The bank receipts, which the delete drops or moves in both modes, are written last.
        const std::string ultimo = "Riba.DAT";
        for (const Fermata& f : fermate)
            for (const bool copiata : {false, true}) {
                SCOPED_TRACE("passo " + std::to_string(f.passo) + ", rinomina " + std::to_string(f.rinomina) +
                             (f.rinominato ? " fatta" : "") + (copiata ? ", cartella copiata" : ""));
                ripristina();
                ASSERT_TRUE(FermaInUnFiglio(*tree.archivio, f, elimina));
                if (f.rinominato)
                    for (const auto& e : std::filesystem::directory_iterator(tree.Ditta()))
                        if (e.path().filename().string().rfind("." + ultimo + ".", 0) == 0)
                            std::filesystem::rename(e.path(), tree.Ditta() + ultimo);
                if (copiata)
                    tree.CopiaInNuoviFile();
                // The program started again: the tables as the kill left them,
                // then the archive opened.
                tree.dc->RicaricaTabella(tree.dc->TabellaAltroFatture, "Data", "AltroFatture");
                tree.dc->RicaricaTabella(tree.dc->TabellaRiba, "Data", "Riba");
                const std::string giornale = rtl::FileExists(salvataggio + "giornale")
                                                 ? testsupport::TempDir::read(salvataggio + "giornale")
                                                 : std::string();
                tree.archivio->CaricaElencoDocumenti(2011);
                const auto recuperato = tree.Istantanea();
                EXPECT_TRUE(recuperato == prima || recuperato == dopo);
                if (f.rinominato) {
                    EXPECT_EQ(recuperato, dopo);
                }
                ControllaCoerenza(tree, data);
                for (const auto& e : std::filesystem::directory_iterator(salvataggio))
                    ADD_FAILURE() << "left behind: " << e.path();
                // A recovery stopped just before it removed the journal runs again
                // and changes nothing.
                if (!giornale.empty()) {
                    tree.dir.write("Comune/Data/Rossi/.salvataggio/giornale", giornale);
                    tree.archivio->CaricaElencoDocumenti(2011);
                    EXPECT_EQ(tree.Istantanea(), recuperato);
                    ControllaCoerenza(tree, data);
                }
            }
    }
}

// A rebuild that runs before the archive was opened again first undoes a
// delete stopped after its renames: the rebuilt index names every document by
// its old number, as the mailing dates and receipts still do.
TEST_F(Eliminazione, UnaRicostruzioneDopoUnaEliminazioneUccisaLAnnullaPrima)
{
    // Stopped at the step after the two renames ("inizio", "file documento", two renumberings).
    ASSERT_TRUE(FermaInUnFiglio(*tree.archivio, {4, -1, false}, [&] { tree.archivio->EliminaFattura(3, "", true); }));
    EXPECT_TRUE(File(3, "", 4));
    ASSERT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_EQ(Elenco(), (std::vector<std::string>{"1 Cliente 1", "2 Cliente 2", "3 Cliente 3", "4 Cliente 4",
                                                  "4.B Cliente 4", "5 Cliente 5"}));
    ControllaCoerenza(tree, data);
}

// The copies of the tables a delete will write take their names with its
// journal's, in one flush of the save folder: a power cut may leave the
// journal without them, before anything stored changed. The archive opens as
// it was, and nothing is set aside.
TEST_F(Eliminazione, UnGiornaleSenzaLeCopieDelleTabelleLasciaLArchivioComEra)
{
    const auto prima = tree.Istantanea();
    // Stopped once the journal is written ("inizio").
    ASSERT_TRUE(FermaInUnFiglio(*tree.archivio, {0, -1, false}, [&] { tree.archivio->EliminaFattura(3, "", true); }));
    const std::string salvataggio = tree.Ditta() + ".salvataggio/";
    ASSERT_TRUE(rtl::FileExists(salvataggio + "giornale"));
    int copie = 0;
    for (const auto& e : std::filesystem::directory_iterator(salvataggio))
        if (e.path().filename().string().starts_with("tabella") && std::filesystem::remove(e.path()))
            ++copie;
    ASSERT_GE(copie, 1);
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_EQ(tree.Istantanea(), prima);
    EXPECT_FALSE(std::filesystem::exists(tree.Ditta() + ".salvataggio-scartato-1"));
    ControllaCoerenza(tree, data);
}

// The journal a save writes is read as it was before deletes shared it: a save
// killed once its new document was in place is undone at the next opening.
TEST_F(Eliminazione, UnGiornaleLasciatoDaUnSalvataggioSiRecupera)
{
    const std::string indice = tree.Ditta() + "FT2011.DAT";
    const std::string nuovo = "FT/" + data::TDC::NomeDocumento(6, "", "Cliente 6", data) + ".pnt";
    tree.dir.write("Comune/Data/Rossi/" + nuovo, "documento nuovo");
    tree.dir.write("Comune/Data/Rossi/.salvataggio/giornale",
                   "Pennaverde3 salvataggio documento\nelenco=FT2011.DAT\nelencoPrima=" +
                       ImprontaGiornale(indice) + "\ndocumento=" + nuovo + "\nfine\n");
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_FALSE(File(6, "", 6));
    EXPECT_EQ(Elenco().size(), 6u);
    ControllaCoerenza(tree, data);
    EXPECT_FALSE(rtl::FileExists(tree.Ditta() + ".salvataggio/giornale"));
}

} // namespace

// A mailing date and a receipt recorded by one program for the document its
// user saw as number 4, while another program deletes number 3 and moves the
// later documents down: the rows go with the document or are refused naming
// it, never written under a number that now names another document.
TEST(RigheCollegateConUnCollega, NonFinisconoSuUnAltroDocumento)
{
    struct Caso {
        const char* nome;
        bool primaIlCollega; // the colleague's delete is written before this program's save
    };
    for (const Caso& c : {Caso{"il collega elimina prima", true}, Caso{"il collega elimina dopo", false}}) {
        SCOPED_TRACE(c.nome);
        ArchiveTree tree;
        support::ScriptedDialogs dialoghi;
        const rtl::TDateTime data = Giorno(2011, 4, 1);
        for (int n = 1; n <= 5; ++n) {
            tree.Componi("FT", n, "", "Cliente " + std::to_string(n), data + n, {{"A", "x", 1, 10}});
            documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        }
        tree.archivio->SelezionaArchivio("Fatture");
        tree.archivio->CaricaElencoDocumenti(2011);
        // Document 1 was mailed and collected before: its rows stay as they are.
        const auto registra = [&](int numero, rtl::TDateTime quando) {
            ASSERT_TRUE(tree.archivio->TrovaDocumento(numero, ""));
            const auto& riga = tree.dc->TabellaFatture;
            documents::TStrutturaMail mail;
            mail.NumeroDocumento = numero;
            mail.Tipologia = "FT";
            mail.DataDocumento = riga.FieldByName("Data")->AsDateTime();
            mail.NomeDestinatario = riga.FieldByName("Denominazione")->AsString();
            mail.StatoInvio = documents::TStatoInvio::Inviata;
            documents::TCodaMail(tree.dc->TabellaAltroFatture).RegistraInvioMail(mail);
            archive::TDatiRibaCBI run;
            run.DataCreazione = quando;
            archive::TRibaGenerator(*tree.dc).RegistraRicevuta(archive::TDatiRicevutaCBI(riga), run);
        };
        registra(1, data + 10);
        tree.dc->SalvaTabella(tree.dc->TabellaAltroFatture, "Data", "AltroFatture", 1);
        tree.dc->SalvaTabella(tree.dc->TabellaRiba, "Data", "Riba", 1);

        testsupport::AltroProgramma collega([&](const std::function<void()>& fermati) {
            fermati();
            return tree.archivio->EliminaFattura(3, "", true);
        });
        ASSERT_TRUE(collega.Fermo());
        if (c.primaIlCollega) ASSERT_TRUE(collega.Prosegui());
        // This program's user mails and collects "Cliente 4", number 4 as listed here.
        registra(4, data + 20);
        std::vector<std::string> rifiuti;
        for (auto [tabella, file] : {std::pair{&tree.dc->TabellaAltroFatture, "AltroFatture"},
                                     std::pair{&tree.dc->TabellaRiba, "Riba"}})
            try {
                tree.dc->SalvaTabella(*tabella, "Data", file, 1);
            } catch (const rtl::Exception& e) {
                rifiuti.push_back(e.what());
            }
        if (!c.primaIlCollega) ASSERT_TRUE(collega.Prosegui());

        // The rows on disk, each with the customer of the document its number names now.
        tree.archivio->CaricaElencoDocumenti(2011);
        const auto righe = [&](memtable::TnuvMemTable& tabella, const char* file) {
            tree.dc->RicaricaTabella(tabella, "Data", file);
            std::vector<std::string> v;
            for (tabella.First(); !tabella.Eof(); tabella.Next()) {
                const int n = tabella.FieldByName("Fattura")->AsInteger();
                EXPECT_TRUE(tree.archivio->TrovaDocumento(n, ""));
                v.push_back(std::to_string(n) + " " + tree.dc->TabellaFatture.FieldByName("Denominazione")->AsString());
            }
            std::sort(v.begin(), v.end());
            return v;
        };
        const std::vector<std::string> attese =
            c.primaIlCollega ? std::vector<std::string>{"1 Cliente 1"}
                             : std::vector<std::string>{"1 Cliente 1", "3 Cliente 4"};
        EXPECT_EQ(righe(tree.dc->TabellaAltroFatture, "AltroFatture"), attese);
        EXPECT_EQ(righe(tree.dc->TabellaRiba, "Riba"), attese);
        if (c.primaIlCollega) {
            // Refused naming the document as the user saw it, and where it is now.
            ASSERT_EQ(rifiuti.size(), 2u);
            for (const std::string& r : rifiuti) {
                EXPECT_NE(r.find("Il documento \"Fattura 4 del 2011 (Cliente 4)\" non è più il numero 4"),
                          std::string::npos) << r;
                EXPECT_NE(r.find("ora è il numero 3"), std::string::npos) << r;
            }
        } else {
            EXPECT_TRUE(rifiuti.empty());
        }
    }
}
