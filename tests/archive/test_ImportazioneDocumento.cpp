// A document handed over as two table files: the argument text is read with
// and without quotes, good files are stored with the next number and opened,
// and a missing, foreign, damaged or odd file, or a store that fails, is
// refused with the reason and the archive as it was.
#include "archive/PassaggioDocumento.h"
#include "tests/archive/ArchiveTree.h"

#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "platform/rtl/Paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace archivetest;

namespace {

TEST(TestoApriFattura, PrefissoVirgoletteESpazi)
{
    EXPECT_EQ(archive::TestoApriFattura("  PENNAVERDE_OPEN_THIS_FATTURA: \"/a b/r.dat%$%/c/t.dat\"  "),
              "/a b/r.dat%$%/c/t.dat");
    EXPECT_EQ(archive::TestoApriFattura("PENNAVERDE_OPEN_THIS_FATTURA:/r%$%/t"), "/r%$%/t");
    EXPECT_EQ(archive::TestoApriFattura("pennaverde_open_this_fattura:/r%$%/t"), std::nullopt);
    EXPECT_EQ(archive::TestoApriFattura("FORCE_DATA_UPDATE:1"), std::nullopt);
    EXPECT_EQ(archive::TogliVirgolette("\"a \"\"b\"\" c\""), "a \"b\" c");
    // The hand-off arguments of a start, after the program's own path, in their order.
    EXPECT_EQ(archive::ArgomentiApriFattura({"PENNAVERDE_OPEN_THIS_FATTURA:/p%$%/q", "FORCE_DATA_UPDATE:1",
                                             " PENNAVERDE_OPEN_THIS_FATTURA:/a%$%/b", "pennaverde_open_this_fattura:x",
                                             "PENNAVERDE_OPEN_THIS_FATTURA:/c%$%/d"}),
              (std::vector<std::string>{" PENNAVERDE_OPEN_THIS_FATTURA:/a%$%/b", "PENNAVERDE_OPEN_THIS_FATTURA:/c%$%/d"}));
    const auto f = archive::DividiTestoDocumento("\"/x/righe.dat%$%/y/testata.dat\"");
    EXPECT_EQ(f.righe, "/x/righe.dat");
    EXPECT_EQ(f.testata, "/y/testata.dat");
}

struct Importazione : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    std::string righe = tree.dir.file("fuori/righe.dat");
    std::string testata = tree.dir.file("fuori/testata.dat");
    int mostrato = -1;

    Importazione()
    {
        tree.Componi("PV", 0, "Z", "Cliente esterno", Giorno(2011, 9, 8), {{"A", "Articolo", 3, 20}});
        std::filesystem::create_directories(tree.dir.file("fuori"));
        tree.dc->TabellaArticoliInFattura.SaveToFileViaFormat(righe, &tree.dc->SaveFormat);
        tree.dc->TabellaClienteInFattura.SaveToFileViaFormat(testata, &tree.dc->SaveFormat);
        tree.Componi("FT", 1, "", "Altro", Giorno(2011, 1, 1), {});
        documents::ImpostaMostraDocumento([this](int n, auto&&...) { mostrato = n; }, [] {});
    }
    ~Importazione() override { documents::ImpostaMostraDocumento({}, {}); }
};

TEST_F(Importazione, IDueFileDiventanoIlProssimoDocumento)
{
    tree.archivio->SelezionaArchivio("Preventivi");
    tree.Componi("PV", 4, "", "Primo", Giorno(2011, 2, 1), {{"A", "x", 1, 1}});
    documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    tree.archivio->SelezionaArchivio("Fatture");
    ASSERT_TRUE(tree.archivio->ImportaFattura("\"" + righe + "%$%" + testata + "\""));
    EXPECT_EQ(mostrato, 5);
    EXPECT_EQ(tree.archivio->ArchivioCorrente(), "PREVENTIVO");
    EXPECT_TRUE(rtl::FileExists(tree.Ditta() + "PV/Doc5 - Cliente esterno (8-9-2011).pnt"));
    tree.archivio->CaricaElencoDocumenti(2011);
    ASSERT_TRUE(tree.archivio->TrovaDocumento(5, ""));
    EXPECT_DOUBLE_EQ(tree.dc->TabellaFatture.FieldByName("ImportoTotale")->AsFloat(), 60);
}

// Every refusal says why: a file not named, missing, no file at all (a
// folder, a FIFO, a link: none is waited on or followed), no table, or not
// the table it should be; and a document whose store fails.
TEST_F(Importazione, FileMancantiOEstraneiSonoRifiutatiDicendoPerche)
{
    tree.dir.write("fuori/estraneo.dat", "non è una tabella");
    tree.dc->TabellaDitta.SaveToFileViaFormat(tree.dir.file("fuori/ditta.dat"), &tree.dc->SaveFormat);
    const std::string fifo = tree.dir.file("fuori/fifo.dat"), link = tree.dir.file("fuori/link.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    std::filesystem::create_symlink(testata, link);
    const std::string nonNormale = "\" non è un file normale (è una cartella, un collegamento o un file speciale)";
    const struct Caso {
        std::string argomento, perche;
    } casi[] = {
        {righe + "%$%" + tree.dir.file("fuori/manca.dat"),
         "Il file della testata \"" + tree.dir.file("fuori/manca.dat") + "\" non esiste."},
        {righe, "Il passaggio del documento non indica il file della testata."},
        {tree.dir.file("fuori/estraneo.dat") + "%$%" + testata,
         "Il file delle righe \"" + tree.dir.file("fuori/estraneo.dat") + "\" non è una tabella leggibile"},
        {righe + "%$%" + tree.dir.file("fuori/ditta.dat"),
         "Il file della testata \"" + tree.dir.file("fuori/ditta.dat") + "\" non contiene il campo \"Tipologia\"."},
        {testata + "%$%" + righe, "Il file della testata \"" + righe + "\" non contiene il campo \"Tipologia\"."},
        {righe + "%$%" + tree.dir.file("fuori"), "Il file \"" + tree.dir.file("fuori") + nonNormale},
        {righe + "%$%" + fifo, "Il file \"" + fifo + nonNormale},
        {fifo + "%$%" + testata, "Il file \"" + fifo + nonNormale},
        {righe + "%$%" + link, "Il file \"" + link + nonNormale},
    };
    const auto prima = tree.Istantanea();
    // A refusal that waits on the FIFO fails here instead of hanging.
    ::alarm(60);
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.argomento);
        dialoghi.calls.clear();
        EXPECT_FALSE(tree.archivio->ImportaFattura(caso.argomento));
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_EQ(dialoghi.calls[0].text.rfind("Il documento non è stato importato. " + caso.perche, 0), 0u)
            << dialoghi.calls[0].text;
        EXPECT_EQ(tree.Istantanea(), prima);
    }
    // Good files whose store fails: the year's index is no file.
    const std::string indice = tree.Ditta() + "PV2011.DAT";
    ASSERT_EQ(::mkfifo(indice.c_str(), 0666), 0);
    dialoghi.calls.clear();
    EXPECT_FALSE(tree.archivio->ImportaFattura(righe + "%$%" + testata));
    ::alarm(0);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text.rfind("Il documento non è stato importato. Il file \"" + indice + nonNormale, 0),
              0u)
        << dialoghi.calls[0].text;
    EXPECT_EQ(tree.Istantanea(), prima);
    EXPECT_EQ(mostrato, -1);
}

// A number or a date the program cannot store is refused before anything is
// stored, with the file, the row and the field in the message.
TEST_F(Importazione, NumeriEDateNonAmmessiSonoRifiutati)
{
    const double infinito = std::numeric_limits<double>::infinity();
    struct Caso {
        const char* campo;
        std::function<void(data::TDC&)> altera;
    };
    // The file of the lines or of the header written again with one value changed.
    const auto valore = [this](const char* tabella, const char* campo, double v) {
        return [=, this](data::TDC& dc) {
            const bool suRighe = std::string(tabella) == "righe";
            auto& t = suRighe ? dc.TabellaArticoliInFattura : dc.TabellaClienteInFattura;
            t.Last();
            t.Edit();
            t.FieldByName(campo)->SetAsFloat(v);
            t.Post();
            t.SaveToFileViaFormat(suRighe ? righe : testata, &dc.SaveFormat);
        };
    };
    const Caso casi[] = {
        {"Prezzo", valore("righe", "Prezzo", 1e308)},
        {"Prezzo", valore("righe", "Prezzo", -infinito)},
        {"Prezzo", valore("righe", "Prezzo", -1e12)},
        {"Quantita", valore("righe", "Quantita", std::nan(""))},
        {"ImportoTotale", valore("testata", "ImportoTotale", infinito)},
        {"Data", [this](data::TDC& dc) {
             // A header whose date is a number field holding no number.
             auto& t = dc.TabellaClienteInFattura;
             memtable::TnuvMemTable altra;
             for (int i = 0; i < t.Fields().Count(); ++i) {
                 const db::TField& f = *t.Fields()[i];
                 altra.FieldDefs().Add(f.FieldName(), f.FieldName() == "Data" ? db::ftFloat : f.DataType(), f.Size());
             }
             altra.Open();
             altra.Append();
             for (int i = 0; i < t.Fields().Count(); ++i)
                 if (t.Fields()[i]->FieldName() != "Data")
                     altra.Fields()[i]->SetAsVariant(t.Fields()[i]->AsVariant());
             altra.FieldByName("Data")->SetAsFloat(std::nan(""));
             altra.Post();
             altra.SaveToFileViaFormat(testata, &dc.SaveFormat);
         }},
    };
    const auto prima = tree.Istantanea();
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.campo);
        tree.Componi("PV", 0, "Z", "Cliente esterno", Giorno(2011, 9, 8), {{"A", "Articolo", 3, 20}});
        tree.dc->TabellaArticoliInFattura.SaveToFileViaFormat(righe, &tree.dc->SaveFormat);
        tree.dc->TabellaClienteInFattura.SaveToFileViaFormat(testata, &tree.dc->SaveFormat);
        caso.altera(*tree.dc);
        dialoghi.calls.clear();
        EXPECT_FALSE(tree.archivio->ImportaFattura(righe + "%$%" + testata));
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        const std::string& testo = dialoghi.calls[0].text;
        EXPECT_EQ(testo.rfind("Il documento non è stato importato. Il file ", 0), 0u) << testo;
        EXPECT_NE(testo.find(std::string("\"") + caso.campo + "\""), std::string::npos) << testo;
        EXPECT_EQ(tree.Istantanea(), prima);
    }
    EXPECT_EQ(mostrato, -1);
}

TEST_F(Importazione, SoloDallaFinestraPrincipale)
{
    tree.archivio->FinestraPrincipaleAttiva = [] { return false; };
    const auto prima = tree.Istantanea();
    EXPECT_FALSE(tree.archivio->ImportaFattura(righe + "%$%" + testata));
    EXPECT_EQ(tree.Istantanea(), prima);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text,
              "Per poter importare delle fatture è necessario tornare nella schermata principale");
}

} // namespace
