// The program's own file and folder dialogs, real ones, on a system whose
// language is English: column titles and kinds of file in Italian, columns
// wide enough for what they show, each filter written once and matching
// either case, the folder browser the same dialog; a dialog given no folder
// opens where the last dialog of its kind was left, else in the user's
// documents folder, never in the working folder, whatever folder the caller
// proposes; a save dialog asks about replacing the file it really writes,
// extension included; a folder selected in the list is entered whatever name
// is typed; the name column takes the width left; a path whose folder is
// missing, or not writable for a save, is refused in the dialog.
#include "Support/ui/QtUserDialogs.h"

#include "Support/ui/LarghezzaTitolo.h"
#include "Support/ui/TraduzioniQt.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SpecialFolders.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/SolaLetturaNelProcesso.h"
#include "tests/helpers/SulDialogoFile.h"
#include "tests/helpers/TempDir.h"
#include "tests/helpers/TitoloIntero.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

namespace {

// The system speaks English before Qt starts.
const bool Inglese = [] {
    setenv("LANG", "en_GB.UTF-8", 1);
    setenv("LANGUAGE", "en_GB:en", 1);
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    return true;
}();

struct Ambiente {
    testsupport::TempDir dir;
    support::QtUserDialogs dialoghi;

    Ambiente()
    {
        EXPECT_TRUE(Inglese);
        testsupport::EnsureWidgetApp();
        EXPECT_TRUE(support::InstallaTraduzioniQt(*qApp));
        EXPECT_EQ(QLocale::system().language(), QLocale::English);
        support::UserDialogs::SetCurrent(&dialoghi);
    }
    ~Ambiente() { support::UserDialogs::SetCurrent(nullptr); }
};

struct Elenco {
    QStringList titoli, tagliati; // column titles, and the texts a column cuts
    std::map<QString, QStringList> righe; // name: size, kind, date
};

// What the file list shows once the names are listed.
Elenco Leggi(QFileDialog& d, const QStringList& nomi)
{
    Elenco e;
    auto* vista = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!vista) {
        ADD_FAILURE() << "no file list";
        return e;
    }
    const QAbstractItemModel* modello = vista->model();
    const auto leggi = [&] {
        e.righe.clear();
        for (int r = 0; r < modello->rowCount(vista->rootIndex()); ++r) {
            QStringList celle;
            for (int c = 1; c < 4; ++c) celle << modello->index(r, c, vista->rootIndex()).data().toString();
            e.righe[modello->index(r, 0, vista->rootIndex()).data().toString()] = celle;
        }
        for (const QString& n : nomi)
            if (!e.righe.count(n)) return false;
        return true;
    };
    if (!QTest::qWaitFor(leggi)) {
        QStringList elencati;
        for (const auto& [nome, celle] : e.righe) elencati << nome;
        ADD_FAILURE() << "listed: " << elencati.join(", ").toStdString();
    }
    const QFontMetrics metrica = vista->fontMetrics();
    QHeaderView* intestazione = vista->header();
    for (int c = 0; c < intestazione->count(); ++c) {
        e.titoli << modello->headerData(c, Qt::Horizontal).toString();
        if (intestazione->sectionSize(c) < intestazione->sectionSizeHint(c)) e.tagliati << e.titoli.back();
    }
    for (const auto& [nome, celle] : e.righe)
        for (int c = 1; c < 4; ++c)
            if (metrica.horizontalAdvance(celle[c - 1]) + 2 * metrica.averageCharWidth() > intestazione->sectionSize(c))
                e.tagliati << celle[c - 1];
    return e;
}

} // namespace

// An open dialog: Italian titles and kinds ("File ZIP", not the system's
// "Zip archive"), dates as "14/12/2026 10:30", nothing cut; the filters
// "File PDF (*.pdf)" and "Tutti i file (*.*)" written once, the first listing
// "Fattura.PDF" too.
TEST(DialogoFile, ApriInItalianoConIFiltriScrittiUnaVolta)
{
    Ambiente a;
    a.dir.write("Fattura.PDF", "%PDF-1.4");
    a.dir.write("archivio.zip", "PK\x05\x06" + std::string(18, '\0'));
    std::filesystem::create_directories(a.dir.file("Anno 2025"));
    QStringList filtri;
    Elenco pdf, tutti;
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* tipi = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!tipi || !nome) {
            ADD_FAILURE() << "no filter or name field";
            return d.reject();
        }
        for (int i = 0; i < tipi->count(); ++i) filtri << tipi->itemText(i);
        pdf = Leggi(d, {"Fattura.PDF", "Anno 2025"});
        tipi->setFocus();
        QTest::keyClick(tipi, Qt::Key_Down);
        tutti = Leggi(d, {"Fattura.PDF", "Anno 2025", "archivio.zip"});
        nome->setText(QStringLiteral("Fattura.PDF"));
        QTest::keyClick(nome, Qt::Key_Return);
    });
    EXPECT_EQ(a.dialoghi.OpenFileName("Apri documento", a.dir.path(), "File PDF (*.pdf)|*.PDF|Tutti i file (*.*)|*.*"),
              a.dir.file("Fattura.PDF"));
    EXPECT_EQ(filtri, (QStringList{"File PDF (*.pdf)", "Tutti i file (*.*)"}));
    EXPECT_FALSE(pdf.righe.count("archivio.zip"));
    EXPECT_EQ(tutti.titoli, (QStringList{"Nome", "Dimensione", "Tipo", "Data di modifica"}));
    EXPECT_TRUE(tutti.tagliati.isEmpty()) << tutti.tagliati.join(" | ").toStdString();
    ASSERT_TRUE(tutti.righe.count("archivio.zip") && tutti.righe.count("Anno 2025"));
    EXPECT_EQ(tutti.righe["archivio.zip"][1], "File ZIP");
    EXPECT_EQ(tutti.righe["Fattura.PDF"][1], "File PDF");
    EXPECT_EQ(tutti.righe["Anno 2025"][1], "Cartella");
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").match(tutti.righe["archivio.zip"][2]).hasMatch())
        << tutti.righe["archivio.zip"][2].toStdString();
}

// The folder browser is the same dialog, showing folders only, and answers
// the folder chosen.
TEST(DialogoFile, LaCartellaSiSceglieNelloStessoDialogo)
{
    Ambiente a;
    std::filesystem::create_directories(a.dir.file("Pennaverde 2.9/Data"));
    a.dir.write("Leggimi.txt", "testo");
    bool soloCartelle = false;
    Elenco elenco;
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        soloCartelle = d.fileMode() == QFileDialog::Directory && d.testOption(QFileDialog::ShowDirsOnly);
        elenco = Leggi(d, {"Pennaverde 2.9"});
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return d.reject();
        nome->setText(QString::fromStdString(a.dir.file("Pennaverde 2.9")));
        QTest::keyClick(nome, Qt::Key_Return);
    });
    EXPECT_EQ(rtl::ExcludeTrailingPathDelimiter(
                  a.dialoghi.FolderName("Seleziona la cartella contenente la vecchia versione", a.dir.path())),
              a.dir.file("Pennaverde 2.9"));
    EXPECT_TRUE(soloCartelle);
    EXPECT_EQ(elenco.titoli, (QStringList{"Nome", "Dimensione", "Tipo", "Data di modifica"}));
    EXPECT_FALSE(elenco.righe.count("Leggimi.txt"));
    ASSERT_TRUE(elenco.righe.count("Pennaverde 2.9"));
    EXPECT_EQ(elenco.righe["Pennaverde 2.9"][1], "Cartella");
    EXPECT_TRUE(elenco.tagliati.isEmpty()) << elenco.tagliati.join(" | ").toStdString();
}

// Given a bare name, a dialog opens in the user's documents folder the first
// time, never in the working folder; each kind (its title) then opens where it
// was last left, whatever another kind chose meanwhile.
TEST(DialogoFile, OgniTipoDiDialogoRicordaLaSuaCartella)
{
    Ambiente a;
    const std::string documenti = rtl::IncludeTrailingPathDelimiter(rtl::SpecialFolderPath(rtl::SpecialFolder::Documents));
    std::filesystem::create_directories(documenti);
    std::filesystem::create_directories(a.dir.file("Esportati"));
    std::filesystem::create_directories(a.dir.file("Backup"));
    QDir::setCurrent(QString::fromStdString(a.dir.file("Backup")));
    // Answers the next dialog with the name in the folder, after noting where it opened.
    const auto rispondi = [](std::string& cartella, const std::string& file) {
        testsupport::SulDialogoFile([&cartella, file](QFileDialog& d) {
            cartella = rtl::IncludeTrailingPathDelimiter(d.directory().absolutePath().toStdString());
            auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!nome) return d.reject();
            if (file.empty()) return d.reject();
            nome->setText(QString::fromStdString(file));
            QTest::keyClick(nome, Qt::Key_Return);
        });
    };
    std::string esporta, backup, campione;
    rispondi(esporta, a.dir.file("Esportati/Doc1.pdf"));
    EXPECT_EQ(a.dialoghi.SaveFileName("Esporta documento", "Doc1.pdf", "File PDF (*.pdf)|*.PDF", ".pdf"),
              a.dir.file("Esportati/Doc1.pdf"));
    EXPECT_EQ(esporta, documenti) << "not the working folder";
    rispondi(backup, a.dir.file("Backup/copia.bkp"));
    a.dialoghi.SaveFileName("Salva backup", a.dir.file("Backup/"), "File di backup (*.bkp)|*.bkp", ".bkp");
    rispondi(campione, "");
    a.dialoghi.OpenFileName("File CSV d'esempio", "", "File CSV (*.CSV)|*.CSV");
    EXPECT_EQ(campione, documenti) << "not the backup's folder";
    rispondi(esporta, "");
    a.dialoghi.SaveFileName("Esporta documento", "Doc2.pdf", "File PDF (*.pdf)|*.PDF", ".pdf");
    EXPECT_EQ(esporta, a.dir.file("Esportati/"));
}

// A name typed without its extension names the file really written: the save
// dialog adds the extension before it asks whether to replace the file. No
// keeps the dialog open and the file as it was; Yes answers the whole name. A
// folder's name still opens the folder.
TEST(DialogoFile, SalvandoChiedeSulFileConLEstensione)
{
    Ambiente a;
    a.dir.write("prova.bkp", "vecchio");
    std::filesystem::create_directories(a.dir.file("Anno 2025"));
    const char* filtro = "File di backup (*.bkp)|*.bkp|Tutti i file (*.*)|*.*";

    testsupport::SostituzioneNegata negata;
    testsupport::NegaSostituzione("prova", negata);
    EXPECT_EQ(a.dialoghi.SaveFileName("Salva backup", a.dir.path(), filtro, ".bkp"), "");
    EXPECT_TRUE(negata.restaAperto);
    EXPECT_TRUE(negata.domanda.contains("prova.bkp")) << negata.domanda.toStdString();
    EXPECT_EQ(testsupport::TempDir::read(a.dir.file("prova.bkp")), "vecchio");

    QString domanda;
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return d.reject();
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            domanda = box ? box->text() : QString();
            if (box) box->button(QMessageBox::Yes)->click();
        });
        nome->selectAll();
        QTest::keyClicks(nome, "prova");
        QTest::keyClick(nome, Qt::Key_Return);
    });
    EXPECT_EQ(a.dialoghi.SaveFileName("Salva backup", a.dir.path(), filtro, ".bkp"), a.dir.file("prova.bkp"));
    EXPECT_TRUE(domanda.contains("prova.bkp")) << domanda.toStdString();

    QString aperta;
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return d.reject();
        nome->selectAll();
        QTest::keyClicks(nome, "Anno 2025");
        QTest::keyClick(nome, Qt::Key_Return);
        aperta = d.directory().absolutePath();
        nome->selectAll();
        QTest::keyClicks(nome, "copia");
        QTest::keyClick(nome, Qt::Key_Return);
    });
    EXPECT_EQ(a.dialoghi.SaveFileName("Salva backup", a.dir.path(), filtro, ".bkp"),
              a.dir.file("Anno 2025/copia.bkp"));
    EXPECT_EQ(rtl::IncludeTrailingPathDelimiter(aperta.toStdString()), a.dir.file("Anno 2025/"));
}

// The box that answers a short question under a short title ("Salva con
// nome", replacing "a.xls": the toolkit's own question; "Sostituire?": the
// program's) is as wide as icewm needs to show that title whole.
TEST(DialogoFile, LeDomandeMostranoIlTitoloIntero)
{
    Ambiente a;
    support::AllargaMessaggiPerTitolo(*qApp);
    a.dir.write("a.xls", "vecchio");
    struct Letta {
        QString titolo;
        int larghezza = 0;
    };
    std::vector<Letta> lette;
    // Reads the next box once it is up, then answers No.
    std::function<void()> leggi = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return QTimer::singleShot(0, leggi);
        lette.push_back({box->windowTitle(), box->frameGeometry().width()});
        box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
    };
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return d.reject();
        nome->selectAll();
        QTest::keyClicks(nome, "a");
        QTimer::singleShot(0, leggi);
        QTest::keyClick(nome, Qt::Key_Return);
        d.reject();
    });
    EXPECT_EQ(a.dialoghi.SaveFileName("Salva con nome", a.dir.path(), "File Excel (*.xls)|*.XLS", ".xls"), "");
    QTimer::singleShot(0, leggi);
    a.dialoghi.Message("Sostituire?", "Salva con nome", support::MB_YESNO | support::MB_ICONQUESTION);
    ASSERT_EQ(lette.size(), 2u);
    for (const Letta& l : lette) {
        EXPECT_EQ(l.titolo, "Salva con nome");
        EXPECT_GE(l.larghezza, testsupport::LarghezzaTitoloIcewm(l.titolo));
    }
    EXPECT_EQ(testsupport::TempDir::read(a.dir.file("a.xls")), "vecchio");
}

// A caller's absolute folder (the exports propose the documents folder each
// time) does not send a kind of dialog back there once it was left elsewhere;
// the proposed file name comes along.
TEST(DialogoFile, LaCartellaDelTipoVinceSulPercorsoAssoluto)
{
    Ambiente a;
    std::filesystem::create_directories(a.dir.file("Documenti"));
    std::filesystem::create_directories(a.dir.file("Fogli"));
    std::string cartella, proposto;
    const auto guarda = [&](const std::string& file) {
        testsupport::SulDialogoFile([&cartella, &proposto, file](QFileDialog& d) {
            cartella = rtl::IncludeTrailingPathDelimiter(d.directory().absolutePath().toStdString());
            auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!nome) return d.reject();
            proposto = nome->text().toStdString();
            if (file.empty()) return d.reject();
            nome->setText(QString::fromStdString(file));
            QTest::keyClick(nome, Qt::Key_Return);
        });
    };
    guarda(a.dir.file("Fogli/elenco.xls"));
    a.dialoghi.SaveFileName("Salva con nome", a.dir.file("Documenti/"), "File Excel (*.xls)|*.XLS", ".xls");
    EXPECT_EQ(cartella, a.dir.file("Documenti/"));
    guarda("");
    a.dialoghi.SaveFileName("Salva con nome", a.dir.file("Documenti/"), "File Excel (*.xls)|*.XLS", ".xls");
    EXPECT_EQ(cartella, a.dir.file("Fogli/"));
    guarda("");
    a.dialoghi.SaveFileName("Salva con nome", a.dir.file("Documenti/Clienti.xls"), "File Excel (*.xls)|*.XLS", ".xls");
    EXPECT_EQ(cartella, a.dir.file("Fogli/"));
    EXPECT_EQ(proposto, "Clienti.xls");
}

// The name column takes the width the other columns leave: in a wide dialog a
// long document name shows whole, and the size column says "kB".
TEST(DialogoFile, IlNomeUsaLoSpazioCheResta)
{
    Ambiente a;
    const QString lungo = "Fattura 1234.A - Tipografia Rossi e Figli S.r.l. (14-12-2026).pdf";
    a.dir.write(lungo.toStdString(), std::string(3000, 'x'));
    Elenco elenco;
    int nome = 0, serve = 0, data = 0, dataServe = 0;
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        d.resize(1400, d.height());
        elenco = Leggi(d, {lungo});
        auto* vista = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!vista) return d.reject();
        EXPECT_TRUE(QTest::qWaitFor([&] { return vista->viewport()->width() > 900; })) << "the list did not widen";
        nome = vista->header()->sectionSize(0);
        serve = vista->fontMetrics().horizontalAdvance(lungo) + vista->iconSize().width() + 24;
        data = vista->header()->sectionSize(3);
        dataServe = vista->header()->sectionSizeHint(3) + 6 * vista->fontMetrics().averageCharWidth();
        d.reject();
    });
    a.dialoghi.OpenFileName("Apri documento", a.dir.path(), "File PDF (*.pdf)|*.PDF");
    EXPECT_GE(nome, serve) << "the name is cut";
    EXPECT_LE(data, dataServe) << "the date column takes the space";
    ASSERT_TRUE(elenco.righe.count(lungo));
    EXPECT_TRUE(elenco.righe[lungo][0].endsWith(" kB")) << elenco.righe[lungo][0].toStdString();
}

// A folder selected in the list, then the button (it reads "Apri"): the
// dialog enters the folder whatever the name field holds, a name with full
// stops and without its extension too, saving and opening; the button then
// saves or opens the file in that folder, never the one of the same name in
// the folder left. Opening, a name typed without its extension enables the
// button when the name with it names a file, as Enter opens it.
TEST(DialogoFile, LaCartellaSceltaNellElencoSiApreQualunqueNomeSiaScritto)
{
    Ambiente a;
    const char* filtro = "File di backup (*.bkp)|*.bkp|Tutti i file (*.*)|*.*";
    struct Caso {
        bool salva;
        QString scritto;
    };
    for (const Caso& caso : {Caso{true, "sera 16.12"}, Caso{true, "sera 16.12.bkp"}, Caso{false, "sera 16.12"},
                             Caso{false, "sera 16.12.bkp"}}) {
        const std::string nomeCaso = (caso.salva ? "saving " : "opening ") + caso.scritto.toStdString();
        // A folder of its own each time: the folder the last dialog entered is
        // gone, so the dialog opens in the one given. Opening, the file in the
        // folder and one of that name in the folder left; saving, neither.
        const std::string base = a.dir.file(nomeCaso + "/");
        std::filesystem::create_directories(base + "Serale 2026");
        if (!caso.salva)
            for (const char* file : {"sera 16.12.bkp", "Serale 2026/sera 16.12.bkp"}) a.dir.write(nomeCaso + "/" + file, file);
        QString testoPulsante, cartella, nomeDopo;
        bool apertoDopo = false, abilitatoSenzaEstensione = false, disabilitatoSenzaFile = true;
        testsupport::SulDialogoFile([&](QFileDialog& d) {
            auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* vista = d.findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* pulsanti = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (!nome || !vista || !pulsanti) return d.reject();
            QPushButton* pulsante = pulsanti->button(caso.salva ? QDialogButtonBox::Save : QDialogButtonBox::Open);
            // The dialog takes the typing as a user's (its list follows the
            // name) only while the name holds the keys; a busy machine
            // activates the dialog late, and the activation gives the keys
            // back to the button clicked last. The user clicks the name.
            const auto tastiAlNome = [&] {
                d.activateWindow();
                EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }, 20000));
                QTest::mouseClick(nome, Qt::LeftButton);
                EXPECT_TRUE(QTest::qWaitFor([&] { return nome->hasFocus(); }, 20000));
            };
            const auto scrivi = [&] {
                tastiAlNome();
                nome->selectAll();
                QTest::keyClicks(nome, caso.scritto);
                if (nome->completer() && nome->completer()->popup()) nome->completer()->popup()->hide();
            };
            scrivi();
            Leggi(d, {"Serale 2026"});
            QModelIndex riga;
            for (int r = 0; r < vista->model()->rowCount(vista->rootIndex()); ++r)
                if (vista->model()->index(r, 0, vista->rootIndex()).data().toString() == "Serale 2026")
                    riga = vista->model()->index(r, 0, vista->rootIndex());
            vista->scrollTo(riga);
            QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(riga).center());
            testoPulsante = pulsante->text().remove('&');
            QTest::mouseClick(pulsante, Qt::LeftButton);
            apertoDopo = d.isVisible();
            cartella = d.directory().absolutePath();
            if (!apertoDopo) return;
            nomeDopo = nome->text();
            if (!caso.salva) {
                scrivi();
                // Qt's dialog sets its button again as the folder's listing
                // arrives from its file system model, after the typing.
                tastiAlNome();
                QTest::keyClicks(nome, "x");
                // On a busy machine the listing takes its time to arrive.
                disabilitatoSenzaFile = QTest::qWaitFor([&] { return !pulsante->isEnabled(); }, 20000);
                QTest::keyClick(nome, Qt::Key_Backspace);
                abilitatoSenzaEstensione = QTest::qWaitFor([&] { return pulsante->isEnabled(); }, 20000);
            }
            QTest::mouseClick(pulsante, Qt::LeftButton);
        });
        const std::string scelto = caso.salva ? a.dialoghi.SaveFileName("Salva backup", base, filtro, ".bkp")
                                              : a.dialoghi.OpenFileName("Apri backup", base, filtro, ".bkp");
        std::filesystem::remove_all(base);
        EXPECT_EQ(testoPulsante, "Apri") << nomeCaso;
        EXPECT_TRUE(apertoDopo) << nomeCaso << ": the dialog closed on the folder";
        EXPECT_EQ(rtl::IncludeTrailingPathDelimiter(cartella.toStdString()), base + "Serale 2026/") << nomeCaso;
        EXPECT_EQ(scelto, base + "Serale 2026/sera 16.12.bkp") << nomeCaso;
        if (caso.salva) EXPECT_EQ(nomeDopo, caso.scritto) << nomeCaso << ": the name typed stays";
        else {
            EXPECT_TRUE(abilitatoSenzaEstensione) << nomeCaso << ": the button is greyed where Enter opens";
            EXPECT_TRUE(disabilitatoSenzaFile) << nomeCaso << ": the button opens a name that names no file";
        }
    }
}

// A path typed with "~" is read as the home folder, saving and opening,
// before the dialog decides on it: a folder is entered (the name field
// emptied for the file's name), a file gets its extension in the folder it
// names (the question about replacing it names that file) and an open dialog
// finds it there, its button enabled, from whatever folder the dialog shows.
TEST(DialogoFile, UnPercorsoConLaTildeSiLeggeComeLaCartellaPersonale)
{
    Ambiente a;
    const char* filtro = "File di backup (*.bkp)|*.bkp|Tutti i file (*.*)|*.*";
    const std::string casa = rtl::HomeFolder();
    std::filesystem::create_directories(casa + "A cartella 1.1");
    std::filesystem::create_directories(a.dir.file("Altrove"));
    struct Caso {
        bool salva;
        QStringList scritti; // each typed, then the button
        std::string atteso;  // below the home folder
        bool esiste = false; // the file is there before
    };
    const Caso casi[] = {
        {true, {"~/A cartella 1.1", "bk 1.2"}, "A cartella 1.1/bk 1.2.bkp"},
        {true, {"~/A cartella 1.1/bk 1.2"}, "A cartella 1.1/bk 1.2.bkp"},
        {true, {"~/A cartella 1.1/bk 1.2"}, "A cartella 1.1/bk 1.2.bkp", true},
        {true, {"~/A cartella 1.1/bk 1.2.BKP"}, "A cartella 1.1/bk 1.2.BKP"},
        {false, {"~/A cartella 1.1", "bk 1.2"}, "A cartella 1.1/bk 1.2.bkp", true},
        {false, {"~/A cartella 1.1/bk 1.2"}, "A cartella 1.1/bk 1.2.bkp", true},
        {false, {"~/A cartella 1.1/bk 1.2.bkp"}, "A cartella 1.1/bk 1.2.bkp", true},
    };
    for (const Caso& caso : casi) {
        const std::string nomeCaso =
            (caso.salva ? "saving " : "opening ") + caso.scritti.join(", then ").toStdString() +
            (caso.esiste ? " (there)" : "");
        const std::string atteso = casa + caso.atteso;
        if (caso.esiste) std::ofstream(atteso) << "copia";
        QStringList cartelle, campi;
        testsupport::SostituzioneNegata domanda; // the question, answered Yes
        testsupport::SulDialogoFile([&](QFileDialog& d) {
            auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* pulsanti = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (!nome || !pulsanti) return d.reject();
            QPushButton* pulsante = pulsanti->button(caso.salva ? QDialogButtonBox::Save : QDialogButtonBox::Open);
            for (const QString& scritto : caso.scritti) {
                nome->setFocus();
                nome->selectAll();
                QTest::keyClicks(nome, scritto);
                if (nome->completer() && nome->completer()->popup()) nome->completer()->popup()->hide();
                EXPECT_TRUE(QTest::qWaitFor([&] { return pulsante->isEnabled(); }, 20000))
                    << nomeCaso << ": the button is greyed for " << scritto.toStdString();
                if (caso.salva && caso.esiste) testsupport::RispondiAllaDomanda(&d, domanda, QMessageBox::Yes);
                QTest::mouseClick(pulsante, Qt::LeftButton);
                if (!d.isVisible()) return;
                cartelle << d.directory().absolutePath();
                campi << nome->text();
            }
            d.reject();
        });
        const std::string scelto = caso.salva ? a.dialoghi.SaveFileName("Salva backup", a.dir.file("Altrove/"), filtro, ".bkp")
                                              : a.dialoghi.OpenFileName("Apri backup", a.dir.file("Altrove/"), filtro, ".bkp");
        EXPECT_EQ(scelto, atteso) << nomeCaso;
        if (caso.scritti.size() > 1) {
            EXPECT_EQ(cartelle.value(0).toStdString() + "/", casa + "A cartella 1.1/") << nomeCaso << ": not entered";
            EXPECT_EQ(campi.value(0), "") << nomeCaso << ": the name field keeps the folder's path";
        }
        if (caso.salva && caso.esiste) {
            EXPECT_TRUE(domanda.domanda.contains("bk 1.2.bkp")) << nomeCaso << ": " << domanda.domanda.toStdString();
        }
        std::filesystem::remove(atteso);
    }
}

// A typed path whose folder does not exist (saving or opening), or, saving, a
// folder this user cannot write in, is refused in the dialog itself: a message
// in Italian names the folder and the reason, the dialog stays open with the
// name as typed, and nothing is made anywhere. A file of a read-only folder
// still opens.
TEST(DialogoFile, UnaCartellaCheMancaOChiusaSiDiceNelDialogo)
{
    Ambiente a;
    const char* filtro = "File di backup (*.bkp)|*.bkp|Tutti i file (*.*)|*.*";
    const std::string base = a.dir.file("Base/");
    std::filesystem::create_directories(base + "Chiusa");
    std::ofstream(base + "Chiusa/sera.bkp") << "un backup";
    const testsupport::SolaLetturaNelProcesso chiusa(base + "Chiusa");
    ASSERT_TRUE(chiusa) << chiusa.Motivo();
    const QString b = QString::fromStdString(base);
    struct Caso {
        bool salva;
        QString scritto;
        QString messaggio; // how the message begins
    };
    const Caso casi[] = {
        {true, "$HOME/sera", "La cartella \"" + b + "$HOME\" non esiste.\nControllare il percorso e riprovare."},
        {true, "~nessunutente/sera", "La cartella \"" + b + "~nessunutente\" non esiste."},
        {true, b + "Manca/Anche/sera.bkp", "La cartella \"" + b + "Manca/Anche\" non esiste."},
        {false, b + "Manca/sera.bkp", "La cartella \"" + b + "Manca\" non esiste."},
        {true, b + "Chiusa/nuovo", "Impossibile salvare nella cartella \"" + b + "Chiusa\": "},
    };
    for (const Caso& caso : casi) {
        const std::string nomeCaso = (caso.salva ? "saving " : "opening ") + caso.scritto.toStdString();
        testsupport::PercorsoRifiutato esito;
        testsupport::ScriviPercorsoRifiutato(caso.scritto, esito);
        const std::string scelto = caso.salva ? a.dialoghi.SaveFileName("Salva dove manca", base, filtro, ".bkp")
                                              : a.dialoghi.OpenFileName("Apri dove manca", base, filtro, ".bkp");
        EXPECT_EQ(scelto, "") << nomeCaso;
        EXPECT_TRUE(esito.messaggio.startsWith(caso.messaggio)) << nomeCaso << ": " << esito.messaggio.toStdString();
        EXPECT_TRUE(esito.restaAperto) << nomeCaso;
        EXPECT_EQ(esito.nomeDopo, caso.scritto) << nomeCaso << ": the name typed stays";
    }
    std::vector<std::string> fatti;
    for (const auto& voce : std::filesystem::recursive_directory_iterator(a.dir.path()))
        if (voce.path().string().find("$HOME") != std::string::npos ||
            voce.path().string().find("nessunutente") != std::string::npos ||
            voce.path().string().rfind(base, 0) == 0)
            fatti.push_back(voce.path().string());
    std::sort(fatti.begin(), fatti.end());
    EXPECT_EQ(fatti, (std::vector<std::string>{base + "Chiusa", base + "Chiusa/sera.bkp"}));

    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return d.reject();
        nome->selectAll();
        QTest::keyClicks(nome, b + "Chiusa/sera");
        QTest::keyClick(nome, Qt::Key_Return);
        if (d.isVisible()) d.reject();
    });
    EXPECT_EQ(a.dialoghi.OpenFileName("Apri dove manca", base, filtro, ".bkp"), base + "Chiusa/sera.bkp");
}
