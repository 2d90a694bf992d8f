// "Replica documento" on the main window offscreen: cancelling the date
// picker ends the command before any customer is asked for or any document is
// stored.
#include "documents/ui/AnteprimaFattura.h"
#include "programma/CollegamentiProgramma.h"

#include "archive/ArchivioDocumenti.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/QtApp.h"

#include "Support/Arrotondamento.h"
#include "Support/FileHelpers.h"
#include "platform/report/prepare/TrpRounding.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace {

TEST(ReplicaDocumento, UnaDataAnnullataNonReplicaNulla)
{
    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;
    testsupport::EnsureWidgetApp();
    support::ImpostaCartellaImmagini(PV_DIST_DIR "/pics/");
    support::CopiaCartella(PV_SOURCE_DIR "/resources/Default/", documents::CartellaFormatiPredefiniti(), false);
    services::InstallaAziendaEsempio(*t.dc, PV_SOURCE_DIR "/resources/Esempio/");
    t.dc->TabellaDitta.First();
    archive::TArchivioDocumenti archivio(*t.dc);
    documents::ImpostaDecimali(2, 2, 5, 5);
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    documents::TFormAnteprimaFattura f;
    programma::CollegaFinestre(f, archivio);
    f.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    archivio.SelezionaArchivioDaTipologia("FT");
    ASSERT_TRUE(archivio.ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15)));
    ASSERT_TRUE(f.Vista().DocumentoMostrato());
    const std::string cartella = archivio.CartellaArchivio("FT");
    const auto contaFile = [&] {
        return std::distance(std::filesystem::directory_iterator(cartella), std::filesystem::directory_iterator());
    };
    const auto prima = contaFile();

    documentstest::Pilota pilota;
    pilota.Quando("FormSelezioneData", [](QWidget* p) {
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAnnulla"), Qt::LeftButton);
    });
    // No customer list may follow: the script has no action for one.
    f.findChild<QAction*>("PopReplicaDocumento")->trigger();
    EXPECT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(contaFile(), prima);
    EXPECT_FALSE(std::filesystem::exists(t.Dati() + "Esempio/FT1899.DAT"));
    support::ImpostaCartellaImmagini("");
}

} // namespace
