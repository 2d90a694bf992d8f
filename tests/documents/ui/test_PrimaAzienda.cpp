// The first start without companies: the main window asks for one, the
// company window opens over it and a company is typed in and added with keys;
// the main window then shows it and its folder is on disk. Renaming the
// current company from "&Aziende" keeps it current under its new name. The
// background backup waits for the first company: before it nothing is saved
// and the status bar says nothing about a backup.
#include "archive/ArchivioDocumenti.h"
#include "documents/ui/AnteprimaFattura.h"
#include "programma/CollegamentiProgramma.h"

#include "masterdata/ui/FormDatiDitta.h"
#include "services/Serbolino.h"
#include "services/ui/ComandiServiziFinestra.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/QtApp.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "platform/os/SynchronizeDispatcher.h"
#include "platform/rtl/DateTime.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

using documents::TFormAnteprimaFattura;
using masterdata::FormDatiDitta;

namespace {

const int Si = 6;

// Runs the step on the company window once it is shown (modally, over the main
// window), then closes it with Escape as a user would.
void SullaFinestraDitte(const std::function<void()>& passo)
{
    auto* attesa = new QTimer;
    QObject::connect(attesa, &QTimer::timeout, [attesa, passo] {
        if (!FormDatiDitta || !FormDatiDitta->isVisible())
            return;
        attesa->stop();
        attesa->deleteLater();
        QApplication::setActiveWindow(FormDatiDitta);
        passo();
        QTest::keyClick(FormDatiDitta, Qt::Key_Escape);
    });
    attesa->start(0);
}

void Digita(QLineEdit* campo, const QString& testo)
{
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(campo, testo);
}

} // namespace

TEST(PrimaAzienda, CreataDallaFinestraPrincipaleConITasti)
{
    testsupport::EnsureWidgetApp();
    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;
    archive::TArchivioDocumenti archivio(*t.dc);
    TFormAnteprimaFattura f;
    programma::CollegaFinestre(f, archivio);

    SullaFinestraDitte([] {
        Digita(FormDatiDitta->EditS_DenominazioneBreve, "Bianchi");
        Digita(FormDatiDitta->EditS_Denominazione, "Studio Bianchi");
        Digita(FormDatiDitta->EditS_Citta, "Lucca");
        FormDatiDitta->BtnAggiungi->setFocus();
        QTest::keyClick(FormDatiDitta->BtnAggiungi, Qt::Key_Space);
    });
    dialoghi.Answer(Si); // "Nessuna azienda definita": Inserire ora?
    f.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    bool chiesta = false;
    for (const auto& c : dialoghi.calls)
        chiesta |= c.caption == "Nessuna azienda definita";
    EXPECT_TRUE(chiesta);
    ASSERT_EQ(t.dc->TabellaDitta.RecordCount(), 1);
    EXPECT_EQ(f.LblAzienda->text(), "Bianchi");
    EXPECT_EQ(t.dc->TabellaDitta.FieldByName("Citta")->AsString(), "Lucca");
    EXPECT_TRUE(f.BtnNuovo->isEnabled());
    EXPECT_TRUE(f.findChild<QAction*>("PopAziende")->isEnabled());
    EXPECT_TRUE(std::filesystem::is_directory(t.Dati() + "Bianchi"));
    EXPECT_TRUE(std::filesystem::exists(t.Dati() + "Ditta.DAT"));

    // A second company, then the first one renamed: it stays the current one.
    SullaFinestraDitte([] {
        Digita(FormDatiDitta->EditS_DenominazioneBreve, "Alfa");
        QTest::keyClick(FormDatiDitta->BtnAggiungi, Qt::Key_Space);
        ASSERT_TRUE(FormDatiDitta->TabellaCorrente->Locate("DenominazioneBreve",
                                                           db::Variant(std::string("Bianchi")), {}));
        FormDatiDitta->AggiornaControlli();
        Digita(FormDatiDitta->EditS_DenominazioneBreve, "Bianchi Due");
        QTest::keyClick(FormDatiDitta->BtnAggiorna, Qt::Key_Space);
    });
    f.findChild<QAction*>("PopAziende")->trigger();
    EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 2);
    EXPECT_EQ(f.LblAzienda->text(), "Bianchi Due");
    EXPECT_EQ(f.PopMenuAziende->actions().size(), 2);
    EXPECT_TRUE(std::filesystem::is_directory(t.Dati() + "Bianchi Due"));
    EXPECT_TRUE(std::filesystem::is_directory(t.Dati() + "Alfa"));
    f.ChiudiSenzaChiedere = true;
    f.close();
}

// Declining the start question leaves only the company commands; the first
// company made later through "&Tabelle" > "&Aziende" enables the rest at once.
TEST(PrimaAzienda, CreataDopoAverRifiutatoAbilitaIComandi)
{
    testsupport::EnsureWidgetApp();
    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;
    archive::TArchivioDocumenti archivio(*t.dc);
    TFormAnteprimaFattura f;
    programma::CollegaFinestre(f, archivio);
    dialoghi.Answer(7); // "Nessuna azienda definita": No
    f.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.BtnNuovo->isEnabled());
    EXPECT_TRUE(f.BtnDitta->isEnabled());

    SullaFinestraDitte([] {
        Digita(FormDatiDitta->EditS_DenominazioneBreve, "Bianchi");
        QTest::keyClick(FormDatiDitta->BtnAggiungi, Qt::Key_Space);
    });
    f.findChild<QAction*>("PopAziende")->trigger();
    ASSERT_EQ(t.dc->TabellaDitta.RecordCount(), 1);
    EXPECT_EQ(f.LblAzienda->text(), "Bianchi");
    EXPECT_TRUE(f.BtnNuovo->isEnabled());
    EXPECT_TRUE(f.BtnClienti->isEnabled());
    EXPECT_TRUE(f.findChild<QAction*>("PopupNuovaFattura")->isEnabled());
    f.ChiudiSenzaChiedere = true;
    f.close();
}

// The program's start with no company: the background backup timer fires while
// there is nothing of the user's stored, and no backup is made or announced;
// once the first company is added it runs while the program is still open, and
// the status bar says it is done once the archive is on disk.
TEST(PrimaAzienda, BackupAutomaticoSoloDopoLaPrimaAzienda)
{
    testsupport::EnsureWidgetApp();
    static const bool sincronizzazione = (os::InstallSynchronizeDispatcher(), true);
    (void)sincronizzazione;
    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;
    archive::TArchivioDocumenti archivio(*t.dc);
    TFormAnteprimaFattura f;
    programma::CollegaFinestre(f, archivio);
    std::vector<std::string> stati;
    services::CollegaBackupEAggiornamenti(f, [&](const std::string& testo, int colore) {
        stati.push_back(testo);
        f.MostraStatoServizi(testo, colore);
    });
    dialoghi.Answer(7); // "Nessuna azienda definita": No
    f.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* timer = f.findChild<QTimer*>("TimerBackupAuto");
    auto* stato = f.findChild<QLabel*>("StatusMessage");
    ASSERT_TRUE(timer && stato);
    const QString iniziale = stato->text();
    const std::string archivioDiOggi = services::PercorsoBackupBackground(rtl::Date());

    // The timer fires on its own after the start and, with nothing stored,
    // keeps looking.
    QSignalSpy scatti(timer, &QTimer::timeout);
    ASSERT_TRUE(scatti.wait(15000));
    QCoreApplication::processEvents();
    EXPECT_EQ(stato->text(), iniziale);
    EXPECT_TRUE(timer->isActive());

    SullaFinestraDitte([] {
        Digita(FormDatiDitta->EditS_DenominazioneBreve, "Bianchi");
        QTest::keyClick(FormDatiDitta->BtnAggiungi, Qt::Key_Space);
    });
    f.findChild<QAction*>("PopAziende")->trigger();
    ASSERT_EQ(t.dc->TabellaDitta.RecordCount(), 1);
    // Nothing was backed up before the company, so nothing was recorded.
    EXPECT_EQ(support::ConfigurazioneUtente()->ReadDate("Backup", "UltimoBackupBackground", 0), 0);
    EXPECT_TRUE(stati.empty());
    const auto dopoLAzienda = std::filesystem::file_time_type::clock::now();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stati.empty() && stati.back() != "Backup automatico in corso"; },
                                60000));
    EXPECT_EQ(stati, (std::vector<std::string>{"Backup automatico in corso", "Backup automatico concluso con successo"}));
    EXPECT_EQ(stato->text(), "Backup automatico concluso con successo");
    ASSERT_TRUE(std::filesystem::exists(archivioDiOggi));
    EXPECT_GE(std::filesystem::last_write_time(archivioDiOggi), dopoLAzienda);
    f.ChiudiSenzaChiedere = true;
    f.close();
}
