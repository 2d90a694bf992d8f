// The CSV interface windows driven as a user would: the table chooser, the
// editor with its sample, keyboard and automatic connections, the try-out
// and its result grid, and the interface file that confirming writes.
#include "printing/ui/FormatoSorgenteCSV.h"
#include "printing/ui/RisultatoImportazione.h"
#include "printing/ui/TabellaDaImportare.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/QtUserDialogs.h"
#include "components/TEventDBGrid.h"
#include "platform/widgets/Controls.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/SulDialogoFile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace printing::ui;

namespace {

// Each test gets a widget application, a data tree with the company "Prova" created and made
// current, and scripted dialogs.
struct Ambiente {
    Ambiente()
    {
        testsupport::EnsureWidgetApp();
        albero.AggiungiDitta("Prova");
        albero.Passa("Prova");
    }
    datatest::DataTree albero;
    support::ScriptedDialogs dialoghi;
};

// Runs the steps on the modal window that opens next, once it is up.
template <typename Finestra>
void QuandoModale(std::function<void(Finestra&)> passi)
{
    // The lambda has no context object; while no modal window of the wanted type is up, it queues
    // itself again, so it keeps retrying until one opens.
    QTimer::singleShot(0, [passi] {
        // qobject_cast gives null when no modal window is active or when it is of another type.
        auto* f = qobject_cast<Finestra*>(QApplication::activeModalWidget());
        if (!f) {
            QuandoModale<Finestra>(passi);
            return;
        }
        passi(*f);
    });
}

void Seleziona(QListWidget* lista, int riga)
{
    // Clicks the centre of the item through the viewport, as a mouse does; the list must be shown
    // for the rectangle to be non-empty.
    QRect r = lista->visualItemRect(lista->item(riga));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

TEST(InterfacciaCSV, ChooserEditorTryOutAndConfirm)
{
    Ambiente a;
    // A header with three columns, a quoted row whose value holds the separator, and a row with a
    // fourth field: one row that imports and one that fails, as the try-out counts below.
    const std::string esempio = a.albero.dir.write(
        "esempio.csv", "DENOMINAZIONE;Indirizzo;Comune\n\"Rossi; Srl\";Via Roma 1;Roma\nBianchi;Corso Po 2;Torino;x\n");
    const std::string interfaccia = support::SottocartellaCondivisa("Interfacce") + "Clienti.hdr";

    // Create fills the global FormTabellaDaImportare; the QPointer turns null once the window is
    // deleted, which the checks at the end rely on.
    TFormTabellaDaImportare::Create();
    QPointer<TFormTabellaDaImportare> scelta = FormTabellaDaImportare;
    ASSERT_TRUE(scelta);
    scelta->show();
    // Nothing selected: the message, and the chooser stays.
    scelta->BtnConferma->click();
    ASSERT_EQ(a.dialoghi.calls.size(), 1u);
    EXPECT_EQ(a.dialoghi.calls[0].text, "Selezionare una tabella.");
    EXPECT_TRUE(scelta->isVisible());
    a.dialoghi.calls.clear();

    bool visto = false;
    int righeProva = -1;
    // Queued before the confirm that opens the editor modally; that confirm returns only after
    // these steps close the editor.
    QuandoModale<TFormFormatoSorgenteCSV>([&](TFormFormatoSorgenteCSV& e) {
        visto = true;
        EXPECT_EQ(e.TitoloFormato->text(), "Archivio Clienti");
        EXPECT_EQ(e.LstCampiTbl->item(0)->text(), "Denominazione");
        // Confirming without a sample writes nothing.
        e.BtnConferma->click();
        EXPECT_EQ(a.dialoghi.calls.back().text, "E' necessario indicare un file CSV da utilizzare come base d'esempio.");
        EXPECT_FALSE(std::filesystem::exists(interfaccia));

        // The separator is set before browsing, so the sample is split on ';' into its three
        // columns.
        e.EditSeparatore->setText(";");
        // The queued path is what the next file dialog gives back.
        a.dialoghi.Answer(esempio);
        e.BtnSfogliaFileCSV->click();
        ASSERT_EQ(e.LstCampiCSV->count(), 3);
        EXPECT_EQ(e.LstCampiCSV->item(2)->text(), "Comune");
        EXPECT_TRUE(e.BtnAutomatico->isEnabled());
        e.BtnAutomatico->click();
        // Two of the three columns are connected automatically; Comune is the one connected by
        // hand below.
        EXPECT_EQ(a.dialoghi.calls.back().text, "Trovate 2 corrispondenze su 3 campi.");
        EXPECT_EQ(a.dialoghi.calls.back().caption, "Pennaverde - Risultati collegamento automatico");

        // "Comune" goes to "Citta": the column by keyboard, the field by a click.
        e.LstCampiCSV->setFocus();
        e.LstCampiCSV->setCurrentRow(1);
        // Down moves from row 1 to row 2, Comune, and the field list follows the current column's
        // connection.
        QTest::keyClick(e.LstCampiCSV, Qt::Key_Down);
        EXPECT_EQ(e.LstCampiTbl->currentRow(), -1) << "Comune is connected to nothing yet";
        const int citta = e.LstCampiTbl->row(e.LstCampiTbl->findItems("Citta", Qt::MatchExactly).front());
        Seleziona(e.LstCampiTbl, citta);
        // Back on column 0, the field list shows its connection at row 0.
        Seleziona(e.LstCampiCSV, 0);
        EXPECT_EQ(e.LstCampiTbl->currentRow(), 0);
        // One header row, so the header line is not read as data; it is written as HeaderRows=1.
        e.EditRigheHeader->setValue(1);

        // The try-out: its counts, no detail, then the grid of the rows read.
        a.dialoghi.Answer(1);
        // One answer for each of the try-out's two messages, the counts and then the question
        // about the detail.
        a.dialoghi.Answer(7);
        // Queued before the try-out so its result window, opened modally, is read and closed.
        QuandoModale<TFormRisultatoImportazione>([&](TFormRisultatoImportazione& r) {
            righeProva = r.DbGriglia->model()->rowCount();
            r.BtnAnnulla->click();
        });
        e.BtnTest->click();
        const auto& c = a.dialoghi.calls;
        ASSERT_GE(c.size(), 2u);
        EXPECT_EQ(c[c.size() - 2].text, "Sono state importate 1 righe. Sono stati rilevati errori su 1 righe.");
        EXPECT_EQ(c.back().text, "Si desidera visualizzare il dettaglio degli errori in importazione?");
        // TabellaTest holds the rows the try-out read: the first data row's Comune, "Roma", landed
        // in Citta.
        EXPECT_EQ(e.TabellaTest.FieldByName("Citta")->AsString(), "Roma");
        EXPECT_FALSE(std::filesystem::exists(support::CartellaDatiApplicazione() + "testintf.hdr"));
        e.BtnConferma->click();
    });
    Seleziona(scelta->ListaTabelle, 1);
    scelta->BtnConferma->click();
    EXPECT_TRUE(visto);
    EXPECT_EQ(righeProva, 1);
    // The windows free themselves with deferred deletion, so posted deletes are run before the
    // QPointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(scelta) << "the chooser closes and frees itself";
    EXPECT_FALSE(FormFormatoSorgenteCSV);
    std::ifstream in(interfaccia, std::ios::binary);
    std::string testo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Lines end in CRLF, and the mapping lists one field per CSV column, in column order.
    EXPECT_EQ(testo, "Separator=;\r\nDelimiter=\"\r\nDateFormat=DD/MM/YYYY\r\nHeaderRows=1\r\nTrueString=True\r\n"
                     "FalseString=False\r\nIgnoreEmptyRows=True\r\nFieldMapping=$Denominazione;$Indirizzo;$Citta\r\n");
    EXPECT_EQ(a.albero.dc->TabellaClienti.RecordCount(), 0) << "the try-out never touches the table";
}

TEST(InterfacciaCSV, CancellingTheEditorClosesTheChooser)
{
    Ambiente a;
    TFormTabellaDaImportare::Create();
    QPointer<TFormTabellaDaImportare> scelta = FormTabellaDaImportare;
    scelta->show();
    std::string titolo;
    QuandoModale<TFormFormatoSorgenteCSV>([&](TFormFormatoSorgenteCSV& e) {
        titolo = e.TitoloFormato->text().toStdString();
        e.BtnAnnulla->click();
    });
    // Down to the last entry with the keyboard, then Enter on the list.
    scelta->ListaTabelle->setFocus();
    for (int i = 0; i < 4; ++i) QTest::keyClick(scelta->ListaTabelle, Qt::Key_Down);
    QTest::keyClick(scelta->ListaTabelle, Qt::Key_Return);
    // Enter on the list opens the editor for the last table, as its title shows.
    EXPECT_EQ(titolo, "Archivio Aliquote IVA");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(scelta);
    // Cancelling the editor writes no interface file for that table.
    EXPECT_FALSE(std::filesystem::exists(support::SottocartellaCondivisa("Interfacce") + "AliquoteIva.hdr"));
}

namespace {

// The names the file dialog's list shows in its folder, the files it would
// refuse (greyed) left out.
QStringList FileElencati(const QListView& elenco)
{
    QStringList nomi;
    const QAbstractItemModel* modello = elenco.model();
    // rootIndex is the folder the list shows; only its column 0 names are read.
    for (int r = 0; r < modello->rowCount(elenco.rootIndex()); ++r) {
        const QModelIndex voce = modello->index(r, 0, elenco.rootIndex());
        // Items without ItemIsEnabled are the ones the current filter refuses.
        if (modello->flags(voce) & Qt::ItemIsEnabled) nomi << voce.data().toString();
    }
    return nomi;
}

} // namespace

// The sample's "..." opens the program's real file dialog with its CSV
// filter chosen, each filter written once: it lists the CSV files of the
// folder the user goes to, and the one picked is read.
TEST(InterfacciaCSV, IlDialogoDelFileDEsempioElencaIFileCsv)
{
    Ambiente a;
    const std::string esempio = a.albero.dir.write("campioni/esempio.csv", "DENOMINAZIONE;Comune\nRossi;Roma\n");
    // A non-CSV file in the same folder, which the CSV filter must leave out of the listing.
    a.albero.dir.write("campioni/note.txt", "altro");
    QStringList filtri;
    QString filtroScelto;
    support::QtUserDialogs qt;
    // Real Qt dialogs, so the program's own file dialog opens; the scripted ones are put back
    // after browsing.
    support::UserDialogs::SetCurrent(&qt);
    TFormTabellaDaImportare::Create();
    QPointer<TFormTabellaDaImportare> scelta = FormTabellaDaImportare;
    ASSERT_TRUE(scelta);
    scelta->show();
    QStringList elencati;
    QuandoModale<TFormFormatoSorgenteCSV>([&](TFormFormatoSorgenteCSV& e) {
        e.EditSeparatore->setText(";");
        testsupport::SulDialogoFile([&](QFileDialog& d) {
            filtri = d.nameFilters();
            filtroScelto = d.selectedNameFilter();
            auto* nome = d.findChild<QLineEdit*>("fileNameEdit");
            auto* elenco = d.findChild<QListView*>("listView");
            ASSERT_TRUE(nome && elenco);
            // Into the sample's folder as a user goes there: its path, then Enter.
            nome->selectAll();
            QTest::keyClicks(nome, QString::fromStdString(a.albero.dir.file("campioni")));
            // The completion list that typing opened is left aside.
            if (nome->completer() && nome->completer()->popup()->isVisible())
                nome->completer()->popup()->hide();
            QTest::keyClick(nome, Qt::Key_Return);
            // When typing the path did not reach the folder, the failure is recorded and the
            // dialog rejected, so the steps still end.
            if (d.directory().absolutePath().toStdString() != a.albero.dir.file("campioni")) {
                ADD_FAILURE() << d.directory().absolutePath().toStdString();
                d.reject();
                return;
            }
            // qWaitFor polls because the file model fills the folder's entries asynchronously.
            if (!QTest::qWaitFor([&] {
                    elencati = FileElencati(*elenco);
                    return elencati.contains("esempio.csv");
                })) {
                ADD_FAILURE() << "the sample is never listed: " << elencati.join(", ").toStdString();
                d.reject();
                return;
            }
            nome->selectAll();
            QTest::keyClicks(nome, "esempio.csv");
            QTest::keyClick(nome, Qt::Key_Return);
        });
        e.BtnSfogliaFileCSV->click();
        support::UserDialogs::SetCurrent(&a.dialoghi);
        // The picked file's path lands in the edit, and its two columns are read.
        EXPECT_EQ(e.EditFileCSV->text().toStdString(), esempio);
        EXPECT_EQ(e.LstCampiCSV->count(), 2);
        e.BtnAnnulla->click();
    });
    Seleziona(scelta->ListaTabelle, 1);
    scelta->BtnConferma->click();
    EXPECT_EQ(elencati, QStringList{"esempio.csv"});
    // The two filters each appear once, and the CSV one is the one chosen when the dialog opens.
    EXPECT_EQ(filtri, (QStringList{"Tutti i file (*.*)", "File CSV (*.CSV)"}));
    EXPECT_EQ(filtroScelto, "File CSV (*.CSV)");
}
