// The import from the previous version: a table from the old "Data" folder
// replaces the program's and is saved; a missing file or a declined warning
// changes nothing; the documents of one year become document files of the
// current company (the old name from its 8th character), a header without its
// lines file as a document without lines that opens, after the year prompt
// refused malformed years; every failure of the run kept in "import.err".
#include "services/ImportazioneVecchiaVersione.h"
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/Command.h"

#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "data/SupportDB.h"
#include "Support/ZipFiles.h"
#include "archive/ArchivioDocumenti.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using datatest::DataTree;

namespace {

bool Chiesto(const support::ScriptedDialogs& d, const std::string& testo)
{
    for (const auto& c : d.calls)
        if (c.text.find(testo) != std::string::npos || c.caption.find(testo) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(ImportazioneVecchiaVersione, TabellaSostituitaESalvata)
{
    DataTree t;
    data::TDC& dc = *t.dc;
    services::InstallaAziendaEsempio(dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
    archive::TArchivioDocumenti archivio(dc);
    services::TImportazioneVecchiaVersione importazione(dc, archivio);
    const std::string vecchia = t.dir.path() + "Pennaverde2/";
    fs::create_directories(vecchia + "DATA");
    // The old file, written under another case of its name.
    dc.TabellaArticoli.SaveToFileViaFormat(vecchia + "DATA/articoli.DAT", &dc.SaveFormat);
    dc.TabellaArticoli.Append();
    dc.TabellaArticoli.FieldByName("Nome")->SetAsString("IN-PIU");
    dc.TabellaArticoli.Post();
    ASSERT_EQ(dc.TabellaArticoli.RecordCount(), 13);

    {
        support::ScriptedDialogs d;
        d.Answer(7); // the warning declined
        importazione.PopImportaArticoliClick();
        EXPECT_EQ(dc.TabellaArticoli.RecordCount(), 13);
        EXPECT_TRUE(Chiesto(d, "Conferma importazione"));
    }
    {
        support::ScriptedDialogs d;
        d.Answer(6);
        d.Answer(vecchia);
        importazione.PopImportaClientiClick();
        EXPECT_TRUE(Chiesto(d, "Errore lettura"));
        EXPECT_EQ(dc.TabellaClienti.RecordCount(), 8);
    }
    {
        support::ScriptedDialogs d;
        d.Answer(6);
        d.Answer(vecchia);
        importazione.PopImportaArticoliClick();
        EXPECT_TRUE(Chiesto(d, "Importazione tabella avvenuta con successo"));
        EXPECT_EQ(dc.TabellaArticoli.RecordCount(), 12);
        EXPECT_FALSE(data::LocalizzaRecord(dc.TabellaArticoli, "Nome", "IN-PIU"));
    }
    // Saved: a fresh load reads the imported rows.
    memtable::TnuvMemTable salvata;
    salvata.LoadFromFileViaFormat(t.Dati() + "Esempio/Articoli.DAT", &dc.SaveFormat);
    EXPECT_EQ(salvata.RecordCount(), 12);
}

TEST(ImportazioneVecchiaVersione, DocumentiDellAnno)
{
    DataTree t;
    data::TDC& dc = *t.dc;
    services::InstallaAziendaEsempio(dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
    archive::TArchivioDocumenti archivio(dc);
    services::TImportazioneVecchiaVersione importazione(dc, archivio);
    const std::string vecchia = t.dir.path() + "Vecchia/";
    // The old pairs: the two tables of a stored sample invoice.
    const std::string ft = archivio.CartellaArchivio("FT");
    std::unique_ptr<rtl::TStringList> esempi(support::ElencoFilesFiltrato(ft + "*.pnt", false, true));
    ASSERT_GT(esempi->Count(), 0);
    rtl::TStringList entrate;
    entrate.Add("Cliente.cft");
    entrate.Add("Articoli.aft");
    ASSERT_TRUE(support::EstraiFiles((*esempi)[0], entrate, t.dir.path() + "tabelle/", false));
    const std::string testata = testsupport::TempDir::read(t.dir.path() + "tabelle/Cliente.cft");
    const std::string righe = testsupport::TempDir::read(t.dir.path() + "tabelle/Articoli.aft");
    t.dir.write("Vecchia/FT/Fattura12 - Alfa (3-5-2009).cft", testata);
    t.dir.write("Vecchia/FT/Fattura12 - Alfa (3-5-2009).aft", righe);
    t.dir.write("Vecchia/FT/Fattura13 - Beta (4-5-2009).cft", testata);
    t.dir.write("Vecchia/FT/Fattura14 - Beta (4-5-2010).cft", testata);
    t.dir.write("Vecchia/DT/DocTras1 - Beta (4-6-2009).cft", testata);
    std::ofstream(ft + "Doc5 - Gamma (1-1-2009).pnt") << "da sostituire";
    // A document of another year that the conversion cannot open: listed.
    std::ofstream(ft + "Doc9 - Rotto (1-1-2008).pnt") << "non è un archivio";

    support::ScriptedDialogs d;
    d.Answer(6);
    d.Answer(vecchia);
    // Each refused year is followed by its error box's OK.
    for (const char* risposta : {"99", "1", "20100", "1", "abcd", "1", "2009"})
        d.Answer(risposta);
    importazione.PopImportaFattureClick();
    int formato = 0;
    for (const auto& c : d.calls)
        formato += c.text.find("L'anno deve essere composto da 4 cifre.") != std::string::npos;
    EXPECT_EQ(formato, 3);

    EXPECT_FALSE(fs::exists(ft + "Doc5 - Gamma (1-1-2009).pnt"));
    EXPECT_FALSE(fs::exists(ft + "Doc14 - Beta (4-5-2010).pnt"));
    const auto voci = [&](const std::string& file) {
        return testsupport::RunCommand("unzip -Z1 " + testsupport::ShellQuoted(file) + " | sort").output;
    };
    // A header saved without its lines becomes a document without lines.
    EXPECT_EQ(voci(ft + "Doc12 - Alfa (3-5-2009).pnt"), "Articoli.aft\nCliente.cft\n");
    EXPECT_EQ(voci(ft + "Doc13 - Beta (4-5-2009).pnt"), "Articoli.aft\nCliente.cft\n");
    EXPECT_EQ(voci(archivio.CartellaArchivio("DT") + "Doc1 - Beta (4-6-2009).pnt"), "Articoli.aft\nCliente.cft\n");
    // Every one opens, so the rebuilt indexes list them all.
    const auto documenti = [&](const char* indice) {
        memtable::TnuvMemTable elenco;
        elenco.LoadFromFileViaFormat(t.Dati() + "Esempio/" + indice, &dc.SaveFormat);
        return elenco.RecordCount();
    };
    EXPECT_EQ(documenti("FT2009.DAT"), 2);
    EXPECT_EQ(documenti("DT2009.DAT"), 1);
    // The failure of the first archive pass survives the later passes, and
    // the last word is not a success.
    const std::string errori = testsupport::TempDir::read(services::TImportazioneVecchiaVersione::FileErrori());
    EXPECT_EQ(errori, "Impossibile aprire il file '" + ft + "Doc9 - Rotto (1-1-2008).pnt'.\r\n");
    ASSERT_FALSE(d.calls.empty());
    EXPECT_NE(d.calls.back().caption.find("Importazione incompleta"), std::string::npos);
    EXPECT_NE(d.calls.back().text.find(services::TImportazioneVecchiaVersione::FileErrori()), std::string::npos);
}

TEST(ImportazioneVecchiaVersione, AnnoAnnullato)
{
    DataTree t;
    archive::TArchivioDocumenti archivio(*t.dc);
    services::TImportazioneVecchiaVersione importazione(*t.dc, archivio);
    support::ScriptedDialogs d;
    d.Answer(6);
    d.Answer(t.dir.path());
    importazione.PopImportaFattureClick();
    EXPECT_TRUE(Chiesto(d, "Importazione annullata"));
}
