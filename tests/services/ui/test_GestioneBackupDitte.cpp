// The backup manager window's own backup ("Nuovo backup..."), the window opened
// as the program opens it ("Gestione backup") and driven with its button and
// its file dialog, beside another program at work on the same company (a
// real child process): it holds the company as the recovery of a killed
// program leaves it, says which company is in use while that program holds
// it, and keeps nobody waiting while it packs.
#include "tests/services/AlberoBackup.h"

#include "tests/helpers/QtApp.h"
#include "tests/helpers/SulDialogoFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace backuptest;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

struct GestioneBackup : DitteAlLavoro, ::testing::Test {
    GestioneBackup() { testsupport::EnsureWidgetApp(); }

    // Opens "Gestione backup" as the program does and makes a backup into zip
    // (typed as given) with the window's button; the texts of the boxes the
    // window showed, and in elencati the names its list shows after.
    std::vector<std::string> NuovoBackupDallaFinestra(const std::string& zip, QStringList* elencati = nullptr)
    {
        std::vector<std::string> avvisi;
        QTimer caselle;
        QObject::connect(&caselle, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                avvisi.push_back(box->text().toStdString());
                box->close();
            }
        });
        QTimer::singleShot(0, [&] {
            QWidget* gestore = QApplication::activeModalWidget();
            auto* nuovo = gestore ? gestore->findChild<QPushButton*>("BtnNuovoBackup") : nullptr;
            if (!nuovo) {
                ADD_FAILURE() << "no backup manager";
                return;
            }
            testsupport::SulDialogoFile([zip](QFileDialog& d) {
                // The program's own dialog, in Italian.
                auto* vista = d.findChild<QTreeView*>(QStringLiteral("treeView"));
                EXPECT_EQ(vista ? vista->model()->headerData(2, Qt::Horizontal).toString() : QString(), "Tipo");
                EXPECT_EQ(d.nameFilters().value(0), "File di backup (*.bkp)");
                auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QTest::keyClicks(nome, QString::fromStdString(zip));
                QTest::keyClick(nome, Qt::Key_Return);
            });
            caselle.start(0);
            nuovo->click();
            caselle.stop();
            if (auto* lista = gestore->findChild<QTreeWidget*>("ListaBackup"); lista && elencati)
                for (int i = 0; i < lista->topLevelItemCount(); ++i) *elencati << lista->topLevelItem(i)->text(0);
            gestore->close();
        });
        services::Gestionebackup();
        return avvisi;
    }

    static std::string Elenco(const std::string& zip) { return RunCommand("unzip -l " + ShellQuoted(zip)).output; }
};

} // namespace

TEST_F(GestioneBackup, IlBackupDellaFinestraPrendeLeDitteSottoIlLoroBlocco)
{
    // Killed with the document moved aside into its journal's folder: the
    // window's backup holds the document as the recovery puts it back.
    auto ucciso = Elimina("file documento");
    ASSERT_TRUE(ucciso->Fermo());
    ucciso->Uccidi();
    ASSERT_FALSE(fs::exists(utente + documento));
    const std::string zip = dir.path() + "finestra.bkp";
    EXPECT_TRUE(NuovoBackupDallaFinestra(zip).empty());
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuoted(zip)).exitCode, 0);
    EXPECT_TRUE(ContieneParte(Elenco(zip), documento)) << Elenco(zip);
    EXPECT_FALSE(ContieneParte(Elenco(zip), ".salvataggio")) << Elenco(zip);

    // While another program is inside its delete, the window's backup waits,
    // then says which company is in use and writes nothing.
    auto altro = Elimina("file documento");
    ASSERT_TRUE(altro->Fermo());
    const std::string rifiutato = dir.path() + "rifiutato.bkp";
    EXPECT_EQ(NuovoBackupDallaFinestra(rifiutato),
              std::vector<std::string>{
                  "La ditta \"Esempio\" è in uso da un altro programma: riprovare tra qualche istante."});
    EXPECT_FALSE(fs::exists(rifiutato));
    EXPECT_TRUE(altro->Prosegui());
}

TEST_F(GestioneBackup, IlBackupDellaFinestraNonFaAspettareNessuno)
{
    FileGrande("Shared/Data/Esempio/Grande.bin");
    const std::string zip = dir.path() + "finestra.bkp";
    auto altro = PagaQuando([&] { return StaImpacchettando(dir.path(), "finestra.bkp."); });
    EXPECT_TRUE(NuovoBackupDallaFinestra(zip).empty());
    ASSERT_TRUE(altro->Fermo());
    EXPECT_TRUE(altro->Prosegui()) << "the other program paid while the backup packed";
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuoted(zip)).exitCode, 0);
    EXPECT_TRUE(ContieneParte(Elenco(zip), "Shared/Data/Esempio/Grande.bin")) << Elenco(zip);
}

// The window lists its backups with sizes in "kB", as the file dialogs show
// them; "Nuovo backup..." typed without the extension over an existing backup
// asks about that very file, and No leaves it as it was.
TEST_F(GestioneBackup, NuovoBackupChiedePrimaDiSostituireIlFileConLEstensione)
{
    const std::string zip = dir.path() + "finestra.bkp";
    ASSERT_TRUE(NuovoBackupDallaFinestra(zip).empty());
    const std::string scritto = testsupport::TempDir::read(zip);
    QString dimensione;
    testsupport::SostituzioneNegata esito;
    QTimer::singleShot(0, [&] {
        QWidget* gestore = QApplication::activeModalWidget();
        auto* lista = gestore ? gestore->findChild<QTreeWidget*>("ListaBackup") : nullptr;
        auto* nuovo = gestore ? gestore->findChild<QPushButton*>("BtnNuovoBackup") : nullptr;
        if (!lista || !nuovo) {
            ADD_FAILURE() << "no backup manager";
            return;
        }
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(0) == "finestra.bkp") dimensione = lista->topLevelItem(i)->text(2);
        testsupport::NegaSostituzione(QString::fromStdString(dir.path() + "finestra"), esito);
        nuovo->click();
        gestore->close();
    });
    services::Gestionebackup();
    EXPECT_TRUE(dimensione.endsWith(" kB") || dimensione.endsWith(" MB")) << dimensione.toStdString();
    EXPECT_FALSE(dimensione.contains("KiB") || dimensione.contains("MiB")) << dimensione.toStdString();
    EXPECT_TRUE(esito.restaAperto);
    EXPECT_TRUE(esito.domanda.contains("finestra.bkp")) << esito.domanda.toStdString();
    EXPECT_EQ(testsupport::TempDir::read(zip), scritto);
}

// A name typed with a short dotted ending ("backup 15.12") is written with the
// backup extension, and the window lists it.
TEST_F(GestioneBackup, UnNomeConUnPuntoPrendeLEstensioneDelBackup)
{
    QStringList elencati;
    ASSERT_TRUE(NuovoBackupDallaFinestra(dir.path() + "backup 15.12", &elencati).empty());
    EXPECT_FALSE(fs::exists(dir.path() + "backup 15.12"));
    ASSERT_TRUE(fs::exists(dir.path() + "backup 15.12.bkp"));
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuoted(dir.path() + "backup 15.12.bkp")).exitCode, 0);
    EXPECT_TRUE(elencati.contains("backup 15.12.bkp")) << elencati.join(", ").toStdString();
}
