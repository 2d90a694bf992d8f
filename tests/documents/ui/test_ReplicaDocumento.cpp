// "Replica documento" on the main window offscreen: cancelling the date
// picker ends the command before any customer is asked for or any document is
// stored; a typed date that does not exist keeps the picker open.
#include "documents/ui/AnteprimaFattura.h"
#include "programma/CollegamentiProgramma.h"
#include "tests/helpers/CartelleDiBuild.h"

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
#include "platform/widgets/Edits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The main window showing the sample's invoice 1, wired as the program does.
struct FatturaMostrata {
    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;
    std::unique_ptr<documents::TFormAnteprimaFattura> f;
    std::string cartella;

    FatturaMostrata()
    {
        testsupport::EnsureWidgetApp();
        support::ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", documents::CartellaFormatiPredefiniti(), false);
        services::InstallaAziendaEsempio(*t.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        t.dc->TabellaDitta.First();
        archivio = std::make_unique<archive::TArchivioDocumenti>(*t.dc);
        documents::ImpostaDecimali(2, 2, 5, 5);
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        f = std::make_unique<documents::TFormAnteprimaFattura>();
        programma::CollegaFinestre(*f, *archivio);
        f->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        archivio->SelezionaArchivioDaTipologia("FT");
        EXPECT_TRUE(archivio->ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15)));
        EXPECT_TRUE(f->Vista().DocumentoMostrato());
        cartella = archivio->CartellaArchivio("FT");
        // What the start said (no language file, no layouts to import) is not these tests'.
        dialoghi.calls.clear();
    }
    ~FatturaMostrata() { support::ImpostaCartellaImmagini(""); }

    std::ptrdiff_t FileArchivio() const
    {
        return std::distance(std::filesystem::directory_iterator(cartella), std::filesystem::directory_iterator());
    }
};

TEST(ReplicaDocumento, UnaDataAnnullataNonReplicaNulla)
{
    FatturaMostrata m;
    const auto prima = m.FileArchivio();

    documentstest::Pilota pilota;
    pilota.Quando("FormSelezioneData", [](QWidget* p) {
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAnnulla"), Qt::LeftButton);
    });
    // No customer list may follow: the script has no action for one.
    m.f->findChild<QAction*>("PopReplicaDocumento")->trigger();
    EXPECT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(m.FileArchivio(), prima);
    EXPECT_FALSE(std::filesystem::exists(m.t.Dati() + "Esempio/FT1899.DAT"));
}

// A date typed in the picker that the calendar lacks is refused with a message
// that says so; the text stays for correction and the picker stays open, never
// taking the grid's day instead.
TEST(ReplicaDocumento, UnaDataCheNonEsisteRestaDaCorreggere)
{
    FatturaMostrata m;
    const auto prima = m.FileArchivio();
    const std::vector<QString> date = {"31/11/2026", "99/99/2026"};

    documentstest::Pilota pilota;
    pilota.Quando("FormSelezioneData", [&](QWidget* p) {
        auto* edit = p->findChild<widgets::TDateEdit*>("EditData");
        auto* conferma = p->findChild<QPushButton*>("BtnConferma");
        for (const QString& data : date) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, data);
            QTest::mouseClick(conferma, Qt::LeftButton);
            EXPECT_TRUE(p->isVisible()) << data.toStdString();
            EXPECT_EQ(edit->text(), data);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }));
        }
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAnnulla"), Qt::LeftButton);
    });
    m.f->findChild<QAction*>("PopReplicaDocumento")->trigger();
    EXPECT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    std::vector<std::string> messaggi;
    for (const auto& c : m.dialoghi.calls)
        if (c.kind == "message") messaggi.push_back(c.text);
    EXPECT_EQ(messaggi, (std::vector<std::string>{
                            "La data \"31/11/2026\" non esiste nel calendario: correggere il giorno o il mese.",
                            "La data \"99/99/2026\" non esiste nel calendario: correggere il giorno o il mese."}));
    EXPECT_EQ(m.FileArchivio(), prima);
}

} // namespace
