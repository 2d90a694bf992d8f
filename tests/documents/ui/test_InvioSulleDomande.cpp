// Enter on a question whose "Sì" deletes, overwrites or abandons the user's
// work answers "No": on the sample company each such question comes up as the
// program's real box, gets Enter, and nothing is deleted, replaced or
// restored over the data.
#include "archive/ArchivioDocumenti.h"
#include "documents/FormatiStampa.h"
#include "documents/PassoArticoli.h"
#include "documents/PassoCliente.h"
#include "masterdata/FileCollegati.h"
#include "services/ComandiBackup.h"
#include "services/ImportazioneVecchiaVersione.h"
#include "tests/helpers/AziendaEsempioAperta.h"
#include "tests/helpers/CartellaProgramma.h"
#include "tests/helpers/DomandeDaTastiera.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

TEST(InvioSulleDomande, NonEliminaNeSovrascriveNulla)
{
    testsupport::AziendaEsempioAperta a;
    const testsupport::CartellaProgrammaDiProva programma{a.t.dir.path() + "prog/"};
    data::TDC& dc = *a.t.dc;
    archive::TArchivioDocumenti& archivio = *a.archivio;

    // A backup of the sample company to offer to "Importa backup", and a file
    // written after it, which a restore would take away.
    support::CopiaFile(PV_DIST_DIR "/libs/Serbolino.so", support::CartellaApplicazione("libs") + "Serbolino.so",
                       false);
    const std::string backup = a.t.dir.path() + "copia.bkp";
    a.dialoghi.Answer(backup);
    services::CreaBackup();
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
