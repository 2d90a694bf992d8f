// Enter on a question whose "Sì" deletes, overwrites or abandons the user's
// work answers "No": on the sample company each such question comes up as the
// program's real box, gets Enter, and nothing is deleted, replaced or
// restored over the data. The questions of a refused save, of a restore and of
// an export's pages answer Enter and Esc with what keeps every file and what
// the user typed.
#include "archive/ArchivioDocumenti.h"
#include "data/DittaInUso.h"
#include "documents/Composizione.h"
#include "documents/FormatiStampa.h"
#include "documents/PassoArticoli.h"
#include "documents/PassoCliente.h"
#include "documents/ServizioArchivio.h"
#include "masterdata/FileCollegati.h"
#include "printing/ExportRP.h"
#include "services/ComandiBackup.h"
#include "services/ImportazioneVecchiaVersione.h"
#include "tests/documents/ServiziFinti.h"
#include "tests/helpers/AziendaEsempioAperta.h"
#include "tests/helpers/CartellaProgramma.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/DomandeDaTastiera.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "platform/db/Field.h"
#include "platform/report/TrpReport.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// A backup of the sample company to offer to "Importa backup".
std::string BackupDellEsempio(testsupport::AziendaEsempioAperta& a)
{
    support::CopiaFile(testsupport::CartellaProgramma() + "libs/Serbolino.so", support::CartellaApplicazione("libs") + "Serbolino.so",
                       false);
    const std::string backup = a.t.dir.path() + "copia.bkp";
    a.dialoghi.Answer(backup);
    services::CreaBackup();
    return backup;
}

// A report of one page, for a picture export.
report::TrpReport ReportDiUnaPagina()
{
    report::TrpReport r;
    r.Layout().Clear();
    report::TrpLayoutPage pagina;
    pagina.Width = 794;
    pagina.Height = 1123;
    report::TrpBand banda;
    banda.Type = report::TrpBandType::btReportTitle;
    banda.Height = 200;
    pagina.Bands.push_back(banda);
    r.Layout().Pages.push_back(pagina);
    r.PrepareReport();
    return r;
}

} // namespace

TEST(InvioSulleDomande, NonEliminaNeSovrascriveNulla)
{
    testsupport::AziendaEsempioAperta a;
    const testsupport::CartellaProgrammaDiProva programma{a.t.dir.path() + "prog/"};
    data::TDC& dc = *a.t.dc;
    archive::TArchivioDocumenti& archivio = *a.archivio;

    // A backup of the sample company, and a file written after it, which a
    // restore would take away.
    const std::string backup = BackupDellEsempio(a);
    ASSERT_TRUE(fs::exists(backup));
    const std::string segno = a.t.dir.write("Utente/segno.txt", "dopo il backup");

    const std::string cartella = a.t.dir.path() + "Collegati/";
    const std::string allegato = a.t.dir.write("Collegati/preventivo.txt", "preventivo");
    const std::string ripristino = a.t.dir.write("Reports.rep", "formati");
    archivio.SelezionaArchivio("Fatture");
    archivio.CaricaElencoDocumenti(2025);
    services::TImportazioneVecchiaVersione vecchiaVersione(dc, archivio);
    dc.TabellaClienti.First();
    const std::string cliente = dc.TabellaClienti.FieldByName("Denominazione")->AsString();
    dc.TabellaArticoli.First();
    const std::string articolo = dc.TabellaArticoli.FieldByName("Nome")->AsString();

    testsupport::DomandeDaTastiera domande;
    const struct {
        const char* nome;
        std::function<bool()> chiedi; // true when the operation went ahead
    } casi[] = {
        {"data fuori sequenza", [&] { return archivio.VerificaProgressivita(100, "", rtl::EncodeDate(2025, 1, 1)); }},
        {"cliente aggiornato", [&] { return documents::ConfermaArchiviazioneCliente(dc.TabellaClienti, cliente); }},
        {"articolo aggiornato", [&] { return documents::ConfermaArticolo(dc.TabellaArticoli, articolo, true); }},
        {"file collegato eliminato", [&] { return masterdata::EliminaCollegamento(cartella, "preventivo.txt"); }},
        {"formati ripristinati", [&] { return documents::ConfermaRipristinoFormati(ripristino); }},
        {"dati sostituiti dalla vecchia versione", [&] { return !vecchiaVersione.ChiediCartellaVecchia().empty(); }},
        {"backup ripristinato", [&] {
             domande.File(backup);
             return services::ImportaBackup();
         }},
    };
    for (const auto& c : casi) {
        domande.Tasto(Qt::Key_Return);
        EXPECT_FALSE(c.chiedi()) << c.nome;
        ASSERT_TRUE(domande.Finito()) << c.nome << ": no question came";
        EXPECT_EQ(domande.predefiniti.back(), "No") << c.nome << ": " << domande.domande.back();
    }
    EXPECT_TRUE(fs::exists(allegato));
    EXPECT_EQ(testsupport::TempDir::read(segno), "dopo il backup");
    EXPECT_EQ(dc.TabellaClienti.FieldByName("Denominazione")->AsString(), cliente);
}

// Enter and Esc on each question: Enter's answer keeps every file as it is or
// only adds one of its own (a refused save stored as a new document), Esc's
// goes no further; either keeps in the composition what the user typed.
TEST(InvioSulleDomande, InvioEdEscTengonoIFileEQuantoScritto)
{
    testsupport::AziendaEsempioAperta a;
    const testsupport::CartellaProgrammaDiProva programma{a.t.dir.path() + "prog/"};
    const std::string backup = BackupDellEsempio(a);
    const std::string segno = a.t.dir.write("Utente/segno.txt", "dopo il backup");
    archive::TArchivioDocumenti& archivio = *a.archivio;
    archivio.SelezionaArchivio("Fatture");
    archivio.CaricaElencoDocumenti(2025);
    documentstest::ServiziFinti servizi;
    documents::TComposizione composizione{servizi, [](documents::TComposizione&, bool) { return nullptr; }};
    report::TrpReport report = ReportDiUnaPagina();
    printing::TExportRP esportazione;
    esportazione.Report = &report;
    const std::string pagina = a.t.dir.write("Esportate/Lista00001.bmp", "esportata prima");

    testsupport::DomandeDaTastiera domande;
    const struct {
        const char* nome;
        std::function<bool()> chiedi; // true when the operation went ahead
        const char* invio;            // the default button
    } casi[] = {
        {"salvataggio come nuovo documento",
         [&] {
             return composizione.OffriSalvataggioComeNuovo(documents::EDocumentoCambiato(
                 "Il documento è stato modificato da un altro programma.", 5, 4));
         },
         "Sì"},
        {"salvataggio nella ditta ripristinata",
         [&] { return composizione.OffriSalvataggioNellaDittaRipristinata(data::TestoDittaSostituita("Esempio")); },
         "Sì"},
        {"salvataggio nella ditta rinominata",
         [&] {
             data::SegnaDittaRinominata(a.t.Dati() + "Esempio", "Esempio Srl");
             const bool salvato = composizione.OffriSalvataggioNellaDittaRinominata("rinominata");
             data::TogliSegnoRinominata(a.t.Dati() + "Esempio");
             return salvato;
         },
         "Sì"},
        {"data fuori sequenza", [&] { return archivio.VerificaProgressivita(100, "", rtl::EncodeDate(2025, 1, 1)); },
         "No"},
        {"backup ripristinato",
         [&] {
             domande.File(backup);
             return services::ImportaBackup();
         },
         "No"},
        {"pagine esportate sostituite",
         [&] { return printing::EsportaPagineImmagine(esportazione, ".bmp", a.t.dir.path() + "Esportate/Lista"); },
         "No"},
    };
    for (const auto& c : casi) {
        domande.Tasto(Qt::Key_Escape);
        EXPECT_FALSE(c.chiedi()) << c.nome;
        ASSERT_TRUE(domande.Finito()) << c.nome << ": no question came";
        EXPECT_EQ(domande.predefiniti.back(), c.invio) << c.nome << ": " << domande.domande.back();
        EXPECT_EQ(domande.uscite.back(), "No") << c.nome << ": " << domande.domande.back();
    }
    EXPECT_EQ(servizi.salvati.size(), 0u);
    EXPECT_EQ(testsupport::TempDir::read(segno), "dopo il backup");
    EXPECT_EQ(testsupport::TempDir::read(pagina), "esportata prima");
}
