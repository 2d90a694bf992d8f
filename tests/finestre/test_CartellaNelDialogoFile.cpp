// The backup's save dialog under a window manager, with the real pointer and
// keys: a name with full stops typed without its extension, a folder clicked
// once in the list, then the button, which reads "Apri": the dialog enters the
// folder and keeps the name; the button, "Salva" again, saves the backup in
// that folder. A path typed with "~" reads as the home folder: a folder is
// entered, a name typed without its extension is saved there with it, and
// the open dialog finds the backup from such a name.
#include "tests/finestre/ServerX.h"

#include "Support/ui/QtUserDialogs.h"
#include "Support/ui/TraduzioniQt.h"
#include "components/PosizioneDalServer.h"
#include "platform/rtl/SpecialFolders.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <fstream>

using namespace finestretest;

TEST(CartellaNelDialogoFile, LaCartellaCliccataSiApreEIlBackupVaLi)
{
    testsupport::EnsureWidgetApp();
    components::PosizioneDalServer(); // as the program's application object does
    support::InstallaTraduzioniQt(*qApp);
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.file("Serale 2026"));
    support::QtUserDialogs dialoghi;
    support::UserDialogs::SetCurrent(&dialoghi);
    QString testoPulsante, cartella, nome;
    QTimer::singleShot(0, [&] {
        QPointer<QFileDialog> d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        const auto fine = [&d] {
            if (d && d->isVisible()) d->reject();
        };
        auto* campo = d->findChild<QLineEdit*>("fileNameEdit");
        auto* vista = d->findChild<QTreeView*>("treeView");
        auto* pulsanti = d->findChild<QDialogButtonBox*>("buttonBox");
        if (!campo || !vista || !pulsanti) return fine();
        QPushButton* salva = pulsanti->button(QDialogButtonBox::Save);
        ASSERT_TRUE(Attendi([&] { return AVista(d) && Attiva(d); }));
        Clic(campo);
        Tasti("ctrl+a");
        Esegui("xdotool", {"type", "--delay", "20", "sera 16.12"});
        EXPECT_TRUE(Attendi([&] { return campo->text() == "sera 16.12"; })) << campo->text().toStdString();
        if (campo->completer() && campo->completer()->popup()) campo->completer()->popup()->hide();
        QModelIndex riga;
        EXPECT_TRUE(Attendi([&] {
            for (int r = 0; r < vista->model()->rowCount(vista->rootIndex()); ++r)
                if (vista->model()->index(r, 0, vista->rootIndex()).data().toString() == "Serale 2026")
                    riga = vista->model()->index(r, 0, vista->rootIndex());
            return riga.isValid();
        }));
        Clic(vista->viewport(), vista->visualRect(riga).center());
        EXPECT_TRUE(Attendi([&] { return salva->text().remove('&') == "Apri"; })) << salva->text().toStdString();
        testoPulsante = salva->text().remove('&');
        Clic(salva);
        Attendi([&] { return !d || !d->isVisible() || d->directory().dirName() == "Serale 2026"; });
        if (!d || !d->isVisible()) return;
        cartella = d->directory().absolutePath();
        nome = campo->text();
        EXPECT_TRUE(Attendi([&] { return salva->text().remove('&') == "Salva"; })) << salva->text().toStdString();
        Clic(salva);
        if (!Attendi([&] { return !d || !d->isVisible(); })) fine();
    });
    const std::string scelto =
        dialoghi.SaveFileName("Salva backup", dir.path(), "File di backup (*.bkp)|*.bkp|Tutti i file (*.*)|*.*", ".bkp");
    support::UserDialogs::SetCurrent(nullptr);
    EXPECT_EQ(testoPulsante, "Apri");
    EXPECT_EQ(cartella.toStdString() + "/", dir.file("Serale 2026/")) << "the dialog did not enter the folder";
    EXPECT_EQ(nome, "sera 16.12");
    EXPECT_EQ(scelto, dir.file("Serale 2026/sera 16.12.bkp"));
}

// The user types, with the real keys, "~/A cartella 1.1" in the backup's
// save dialog and presses Enter: the dialog enters that folder of the home
// folder, its name field empty; "bk 1.2" and Enter save the backup there,
// extension added. In the open dialog, "~/A cartella 1.1/bk 1.2" enables
// "Apri", whose click opens that backup.
TEST(CartellaNelDialogoFile, UnPercorsoConLaTildeSiLeggeComeLaCartellaPersonale)
{
    testsupport::EnsureWidgetApp();
    components::PosizioneDalServer();
    support::InstallaTraduzioniQt(*qApp);
    testsupport::TempDir dir;
    const std::string cartella = rtl::HomeFolder() + "A cartella 1.1/";
    std::filesystem::create_directories(cartella);
    support::QtUserDialogs dialoghi;
    support::UserDialogs::SetCurrent(&dialoghi);
    const char* filtro = "File di backup (*.bkp)|*.bkp|Tutti i file (*.*)|*.*";
    // The name typed as a user types it, into the field clicked first.
    const auto scrivi = [](QLineEdit* campo, const QString& testo) {
        Clic(campo);
        Tasti("ctrl+a");
        Esegui("xdotool", {"type", "--delay", "20", testo});
        EXPECT_TRUE(Attendi([&] { return campo->text() == testo; })) << campo->text().toStdString();
        if (campo->completer() && campo->completer()->popup()) campo->completer()->popup()->hide();
    };
    QString entrata, campoDopo;
    QTimer::singleShot(0, [&] {
        QPointer<QFileDialog> d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        auto* campo = d->findChild<QLineEdit*>("fileNameEdit");
        if (!campo) return d->reject();
        ASSERT_TRUE(Attendi([&] { return AVista(d) && Attiva(d); }));
        scrivi(campo, "~/A cartella 1.1");
        Tasti("Return");
        Attendi([&] { return !d || !d->isVisible() || d->directory().dirName() == "A cartella 1.1"; });
        if (!d || !d->isVisible()) return;
        entrata = d->directory().absolutePath();
        campoDopo = campo->text();
        scrivi(campo, "bk 1.2");
        Tasti("Return");
        if (!Attendi([&] { return !d || !d->isVisible(); })) d->reject();
    });
    EXPECT_EQ(dialoghi.SaveFileName("Salva backup", dir.path(), filtro, ".bkp"), cartella + "bk 1.2.bkp");
    EXPECT_EQ(entrata.toStdString() + "/", cartella) << "the dialog did not enter the folder";
    EXPECT_EQ(campoDopo, "");

    std::ofstream(cartella + "bk 1.2.bkp") << "copia";
    bool abilitato = false;
    QTimer::singleShot(0, [&] {
        QPointer<QFileDialog> d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        auto* campo = d->findChild<QLineEdit*>("fileNameEdit");
        auto* pulsanti = d->findChild<QDialogButtonBox*>("buttonBox");
        if (!campo || !pulsanti) return d->reject();
        QPushButton* apri = pulsanti->button(QDialogButtonBox::Open);
        ASSERT_TRUE(Attendi([&] { return AVista(d) && Attiva(d); }));
        scrivi(campo, "~/A cartella 1.1/bk 1.2");
        abilitato = Attendi([&] { return apri->isEnabled(); });
        Clic(apri);
        if (!Attendi([&] { return !d || !d->isVisible(); })) d->reject();
    });
    EXPECT_EQ(dialoghi.OpenFileName("Apri backup", dir.path(), filtro, ".bkp"), cartella + "bk 1.2.bkp");
    EXPECT_TRUE(abilitato) << "Apri greyed";
    support::UserDialogs::SetCurrent(nullptr);
}
