// Rebuilding a yearly index from the document files: the rebuilt index equals
// the saved one, names are read back into number, suffix, recipient and date,
// bad files are listed and left out, and refusing writes nothing.
#include "archive/RicostruzioneElenco.h"
#include "tests/archive/ArchiveTree.h"

#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <gtest/gtest.h>

using namespace archivetest;

namespace {

struct Ricostruzione : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;

    void Salva(const std::string& parte, int n, const std::string& s, const std::string& cliente, rtl::TDateTime d)
    {
        tree.Componi(parte, n, s, cliente, d, {{"A", "x", 2, 10}, {"B", "y", 1, 5, 10}});
        auto& t = tree.dc->TabellaClienteInFattura;
        t.Edit();
        t.FieldByName("Pagato")->SetAsBoolean(n % 2 == 0);
        t.FieldByName("DataScadenza")->SetAsDateTime(d + 30);
        t.Post();
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }

    // The loaded index as the texts of its fields, row by row. Protetta is not
    // kept in the document file, so a rebuilt row cannot know it.
    std::vector<std::string> Righe()
    {
        std::vector<std::string> righe;
        auto& e = tree.dc->TabellaFatture;
        for (e.First(); !e.Eof(); e.Next()) {
            std::string riga;
            for (int i = 0; i < e.Fields().Count(); ++i)
                if (e.Fields()[i]->FieldName() != "Protetta")
                    riga += e.Fields()[i]->FieldName() + "=" + e.Fields()[i]->AsString() + ";";
            righe.push_back(riga);
        }
        return righe;
    }
};

TEST_F(Ricostruzione, LIndiceRicostruitoEQuelloSalvato)
{
    Salva("FT", 1, "", "Rossi", Giorno(2011, 1, 10));
    Salva("NA", 2, "", "Rossi - Bianchi", Giorno(2011, 5, 3));
    Salva("FT", 2, "B", "Verdi", Giorno(2011, 6, 1));
    Salva("FT", 1, "", "Altro anno", Giorno(2012, 1, 1));
    const std::string indice = tree.archivio->PercorsoElencoDocumenti(2011, "FT");
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    const auto salvato = Righe();
    std::filesystem::remove(indice);

    tree.archivio->SelezionaArchivio("Preventivi");
    ASSERT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    EXPECT_EQ(tree.archivio->ArchivioCorrente(), "PREVENTIVI");
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text, "La ricostruzione dell'archivio fatture è andata a buon fine.");
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_EQ(Righe(), salvato);
}

TEST_F(Ricostruzione, FileIllegibiliSonoElencatiERifiutareNonScriveNulla)
{
    Salva("FT", 1, "", "Rossi", Giorno(2011, 1, 10));
    const std::string cartella = "Comune/Data/Rossi/FT/";
    tree.dir.write(cartella + "Doc-3 - X (1-1-2011).pnt", "x");
    tree.dir.write(cartella + "DocA - X (1-1-2011).pnt", "x");
    tree.dir.write(cartella + "Doc4 - Guasto (1-1-2011).pnt", "non è uno zip");
    const auto prima = tree.Istantanea();
    dialoghi.Answer(support::IDOK); // the damaged document's error box
    dialoghi.Answer(support::IDNO); // no error list
    dialoghi.Answer(support::IDNO); // do not confirm
    EXPECT_FALSE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    EXPECT_EQ(tree.Istantanea(), prima);
    const auto& c = dialoghi.calls;
    auto domanda = std::find_if(c.begin(), c.end(), [](const auto& x) { return x.caption == "Errore ricostruzione"; });
    ASSERT_NE(domanda, c.end());
    EXPECT_NE(domanda->text.find("ricostruire i dati di 3 documenti"), std::string::npos);

    // Saving the list and confirming writes an index of the one good file.
    const std::string elenco = tree.dir.file("errori.txt");
    dialoghi.Answer(support::IDOK);
    dialoghi.Answer(support::IDYES);
    dialoghi.Answer(elenco);
    dialoghi.Answer(support::IDYES);
    EXPECT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    const std::string testo = testsupport::TempDir::read(elenco);
    EXPECT_NE(testo.find("Doc-3 - X (1-1-2011).pnt' (non è stato possibile ricostruire il numero fattura)"),
              std::string::npos);
    EXPECT_NE(testo.find("DocA - X (1-1-2011).pnt' ( "), std::string::npos);
    EXPECT_NE(testo.find("Doc4 - Guasto"), std::string::npos);
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 1);
}

TEST(NomeFile, NumeroSuffissoEData)
{
    std::string s;
    EXPECT_EQ(archive::NumeroDaNomeFile("Doc12.B - Rossi - Bianchi (3-5-2011).pnt", s), 12);
    EXPECT_EQ(s, "B");
    EXPECT_EQ(archive::NumeroDaNomeFile("Doc7 - X (1-1-2011).pnt", s), 7);
    EXPECT_EQ(s, "");
    EXPECT_THROW(archive::NumeroDaNomeFile("DocA - X (1-1-2011).pnt", s), rtl::EConvertError);
    EXPECT_EQ(archive::DataDaNomeFile("3-5-2011", 2000), rtl::EncodeDate(2011, 5, 3));
    EXPECT_EQ(archive::DataDaNomeFile("3-2011", 2000), rtl::EncodeDate(2011, 1, 3));
    EXPECT_EQ(archive::DataDaNomeFile("x-y-z", 2009), rtl::EncodeDate(2009, 1, 1));
    EXPECT_THROW(archive::DataDaNomeFile("31-2-2011", 2011), rtl::EConvertError);
}

} // namespace
