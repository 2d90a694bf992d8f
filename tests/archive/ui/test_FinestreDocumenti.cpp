// The archive manager, the document list, the filter dialogs, the merge-mode
// dialog and the detail page offscreen on the sample company's year of
// documents, driven as a user would with clicks and keys; the checks read what
// the tables and files hold afterwards (exports also through xlrd and xmllint).
#include "archive/ui/FormAltroFattura.h"
#include "archive/ui/FormCaricaFattura.h"
#include "archive/ui/FormFiltri.h"
#include "archive/ui/FormListaDocumenti.h"
#include "archive/ui/FormSceltaSommaArticoli.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/QtUserDialogs.h"
#include "archive/ArchivioDocumenti.h"
#include "archive/DettaglioDocumento.h"
#include "components/TEventDBGrid.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SpecialFolders.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "printing/EsportaTabella.h"
#include "printing/ui/AnteprimaStampa.h"
#include "services/AziendaEsempio.h"
#include "services/ui/FormRicercaInTabella.h"
#include "services/ui/FormSuggerimenti.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartellaProgramma.h"
#include "tests/helpers/DomandeDaTastiera.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/SulDialogoFile.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace {

// The shared fixture: a data tree holding the installed sample company, a program folder of the
// test's own, scripted dialogs that record every question and answer from a queue, and an archive
// manager over the tree's data. Members are destroyed in reverse order, so archivio goes before
// dialoghi and the tree.
struct Esempio {
    datatest::DataTree t;
    // The page template goes into a program folder of the test's own.
    testsupport::CartellaProgrammaDiProva programma{t.dir.path() + "prog/"};
    // Installed for the test's life: calls lists each message, question and file dialog asked for,
    // and Answer queues the reply to the next one.
    support::ScriptedDialogs dialoghi;
    // Held by pointer because it can be built only after the sample company is installed into the
    // tree's data, in the constructor.
    std::unique_ptr<archive::TArchivioDocumenti> archivio;

    Esempio()
    {
        testsupport::EnsureWidgetApp();
        // Reset to an empty folder in the destructor, so later tests don't inherit the images
        // folder.
        support::ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
        // The sample company supplies the 2025 documents that every test below lists, filters and
        // exports.
        services::InstallaAziendaEsempio(*t.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        archivio = std::make_unique<archive::TArchivioDocumenti>(*t.dc);
        // The installation's template of the detail page.
        std::filesystem::copy_file(testsupport::CartellaSorgenti() + "resources/Html/DettaglioFattura.html",
                                   archive::PercorsoModelloDettaglio(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The body runs before the members are destroyed, so deferred deletions of the list windows
    // happen while archivio and the tables still exist.
    ~Esempio()
    {
        // The list windows free themselves once back in the event loop: before the tables go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        support::ImpostaCartellaImmagini("");
    }
};

// Runs the steps in turn, each once the modal window before it is up.
void Poi(std::function<void()> passo)
{
    // A 0-delay timer runs the step from the event loop of the modal window that the next call
    // opens. A Poi called inside a step is queued in the same way, which is how nested modal
    // dialogs are reached.
    QTimer::singleShot(0, std::move(passo));
}

void ScegliAnno(QComboBox* anni, int anno)
{
    // setCurrentText alone doesn't emit activated, which Qt emits only for user choices; emitting
    // it by hand runs the window's year handler as if the user had picked the year.
    anni->setCurrentText(QString::number(anno));
    emit anni->activated(anni->currentIndex());
}

// The modal dialog now on top, or null when none is open; steps cast it to the dialog they expect.
QWidget* Modale()
{
    return QApplication::activeModalWidget();
}

// Walks the table from First to Eof and leaves the cursor at Eof. The set drops duplicates, so a
// one-element result means every row holds that value.
std::set<std::string> Valori(memtable::TnuvMemTable& tabella, const char* campo)
{
    std::set<std::string> v;
    for (tabella.First(); !tabella.Eof(); tabella.Next())
        v.insert(tabella.FieldByName(campo)->AsString());
    return v;
}

TEST(FormCaricaFattura, FiltriAperturaEDettaglio)
{
    Esempio e;
    auto& elenco = e.t.dc->TabellaFattureFiltrate;
    archive::TFormCaricaFattura f(*e.archivio);
    f.show();
    ScegliAnno(f.EditAnno, 2025);
    // The unfiltered 2025 list has 12 rows; the filters below narrow it.
    EXPECT_EQ(elenco.RecordCount(), 12); // invoices, accompanying invoices and the credit note
    EXPECT_TRUE(f.LabelInfo->text().isEmpty());

    // Customer filter through its dialog.
    Poi([] {
        auto* d = qobject_cast<archive::TFormFiltraCliente*>(Modale());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->EditDenominazione->itemText(0), "Tutti i clienti");
        d->EditDenominazione->setCurrentText("Alfa Costruzioni S.p.A.");
        QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
    });
    // The click opens the customer dialog modally, and the step queued above picks the customer
    // and confirms it.
    QTest::mouseClick(f.BtnFiltraCliente, Qt::LeftButton);
    EXPECT_EQ(Valori(elenco, "Denominazione"), std::set<std::string>{"Alfa Costruzioni S.p.A."});
    EXPECT_EQ(elenco.RecordCount(), 3);

    // Unpaid only; then cancelling the period dialog keeps the other filters.
    Poi([] {
        auto* d = qobject_cast<archive::TFormFiltraPagato*>(Modale());
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
    });
    // Confirming the payment dialog as it opens leaves only unpaid rows ("False"), one of Alfa's
    // three.
    QTest::mouseClick(f.BtnFiltraPagato, Qt::LeftButton);
    EXPECT_EQ(Valori(elenco, "Pagato"), std::set<std::string>{"False"});
    EXPECT_EQ(elenco.RecordCount(), 1);
    // Cancelling the period dialog leaves the period button unchecked, while the customer filter
    // and the single row stay.
    Poi([] { QTest::mouseClick(qobject_cast<archive::TFormFiltraPeriodo*>(Modale())->BtnAnnulla, Qt::LeftButton); });
    QTest::mouseClick(f.BtnFiltraPeriodo, Qt::LeftButton);
    EXPECT_FALSE(f.BtnFiltraPeriodo->isChecked());
    EXPECT_TRUE(f.BtnFiltraCliente->isChecked());
    EXPECT_EQ(elenco.RecordCount(), 1);

    // Nothing matches: an empty list, and "Applica" does nothing.
    QTest::mouseClick(f.BtnFiltraCliente, Qt::LeftButton);
    Poi([] {
        auto* d = qobject_cast<archive::TFormFiltraCliente*>(Modale());
        d->EditDenominazione->setCurrentText("Nessuno");
        QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
    });
    QTest::mouseClick(f.BtnFiltraCliente, Qt::LeftButton);
    EXPECT_TRUE(elenco.IsEmpty());
    QTest::mouseClick(f.BtnApplica, Qt::LeftButton);

    // A new year resets the filters; the detail page follows the list.
    ScegliAnno(f.EditAnno, 2025);
    EXPECT_FALSE(f.BtnFiltraCliente->isChecked());
    EXPECT_EQ(elenco.RecordCount(), 12);
    f.DettaglioDocumentoClick();
    ASSERT_FALSE(archive::FormAltroFattura.isNull());
    EXPECT_TRUE(archive::FormAltroFattura->isVisible());
    EXPECT_TRUE(archive::FormAltroFattura->DettaglioFattura->toPlainText().contains("Alfa Costruzioni S.p.A."));
    f.Grid->setFocus();
    // Down moves the grid to the next row, and the open detail page follows it to that row's
    // customer.
    QTest::keyClick(f.Grid, Qt::Key_Down);
    EXPECT_TRUE(archive::FormAltroFattura->DettaglioFattura->toPlainText().contains("Cartoleria Verdi S.n.c."));

    // Opening the selected document fills the in-document tables and closes.
    const int numero = elenco.FieldByName("Fattura")->AsInteger();
    QTest::mouseClick(f.BtnCarica, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(archive::FormAltroFattura.isNull());
    EXPECT_EQ(e.t.dc->TabellaClienteInFattura.FieldByName("Numero")->AsInteger(), numero);
    EXPECT_EQ(e.t.dc->TabellaClienteInFattura.FieldByName("Denominazione")->AsString(), "Cartoleria Verdi S.n.c.");
}

TEST(FormCaricaFattura, EliminaAnnullataLasciaLArchivioComEra)
{
    Esempio e;
    archive::TFormCaricaFattura f(*e.archivio);
    f.show();
    ScegliAnno(f.EditAnno, 2025);
    const int prima = e.t.dc->TabellaFattureFiltrate.RecordCount();
    // No to the delete question deletes nothing: the count stays as before.
    e.dialoghi.Answer(support::IDNO);
    QTest::mouseClick(f.BtnElimina, Qt::LeftButton);
    EXPECT_EQ(e.t.dc->TabellaFattureFiltrate.RecordCount(), prima);
    // Confirmed without renumbering: the row is gone, the others keep their numbers.
    e.dialoghi.Answer(support::IDYES);
    e.dialoghi.Answer(support::IDNO);
    QTest::mouseClick(f.BtnElimina, Qt::LeftButton);
    EXPECT_EQ(e.t.dc->TabellaFattureFiltrate.RecordCount(), prima - 1);
    e.t.dc->TabellaFattureFiltrate.First();
    // The first row now holds number 2: invoice 1 is gone and the numbers after it were not moved
    // down.
    EXPECT_EQ(e.t.dc->TabellaFattureFiltrate.FieldByName("Fattura")->AsInteger(), 2);
}

// Opened on a year whose invoices break the date order, the window reads
// and lists the year once and says so once: in red under the list and in one
// warning box.
TEST(FormCaricaFattura, UnaSerieFuoriOrdineSiDiceUnaVoltaAllApertura)
{
    Esempio e;
    e.archivio->SelezionaArchivio("Fatture");
    e.archivio->CaricaElencoDocumenti(2025);
    auto& indice = e.t.dc->TabellaFatture;
    // The empty loop only places the cursor on invoice 2, or on Eof when it is missing.
    for (indice.First(); !indice.Eof() && indice.FieldByName("Fattura")->AsInteger() != 2; indice.Next()) {
    }
    ASSERT_FALSE(indice.Eof());
    indice.Edit();
    // Dating invoice 2 at the year's end breaks the date order, and SalvaElencoDocumenti writes
    // this into the year's index that the window reads.
    indice.FieldByName("Data")->SetAsDateTime(rtl::EncodeDate(2025, 12, 31));
    indice.Post();
    e.archivio->SalvaElencoDocumenti(2025);

    archive::TFormCaricaFattura f(*e.archivio);
    // The year is set before show, so the window loads it on opening, with no ScegliAnno.
    f.EditAnno->setCurrentText("2025");
    f.show();
    const std::string testo = "Esistono documenti che non rispettano la sequenza cronologica di emissione (3)";
    EXPECT_EQ(f.LabelInfo->text().toStdString(), testo);
    // Only message boxes with this exact text are counted: the opening must raise exactly one.
    const auto avvisi = std::count_if(e.dialoghi.calls.begin(), e.dialoghi.calls.end(),
                                      [&](const auto& c) { return c.kind == "message" && c.text == testo; });
    EXPECT_EQ(avvisi, 1);
    EXPECT_EQ(e.t.dc->TabellaFattureFiltrate.RecordCount(), 12);
}

// "Elimina" from the keyboard, then Enter on the question: Enter answers "No",
// so the document stays on disk and in the list. "Sì" chosen deletes it, and
// Enter on the renumbering question leaves the other numbers as they are.
TEST(FormCaricaFattura, InvioSulleDomandeNonEliminaNeRinumera)
{
    Esempio e;
    // Answers each question with the keys or buttons queued on it, and records each question's
    // text and default button.
    testsupport::DomandeDaTastiera domande;
    archive::TFormCaricaFattura f(*e.archivio);
    f.show();
    ScegliAnno(f.EditAnno, 2025);
    auto& elenco = e.t.dc->TabellaFattureFiltrate;
    const int prima = elenco.RecordCount();
    elenco.First();
    // The first row's file on disk; deleting the document must remove it, while a refusal must
    // leave it.
    const std::string file = e.archivio->PercorsoDocumento(
        elenco.FieldByName("Fattura")->AsInteger(), elenco.FieldByName("Modificatore")->AsString(),
        elenco.FieldByName("Denominazione")->AsString(), elenco.FieldByName("Data")->AsDateTime());
    ASSERT_TRUE(std::filesystem::exists(file)) << file;

    f.BtnElimina->setFocus();
    // Return is queued for the question, and Space on the focused button presses it from the
    // keyboard.
    domande.Tasto(Qt::Key_Return);
    QTest::keyClick(f.BtnElimina, Qt::Key_Space);
    EXPECT_TRUE(domande.Finito());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(elenco.RecordCount(), prima);

    // Yes is chosen for the delete question, then Return answers the renumbering question with its
    // default.
    domande.Pulsante("Sì");
    domande.Tasto(Qt::Key_Return);
    QTest::keyClick(f.BtnElimina, Qt::Key_Space);
    EXPECT_TRUE(domande.Finito());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(elenco.RecordCount(), prima - 1);
    elenco.First();
    EXPECT_EQ(elenco.FieldByName("Fattura")->AsInteger(), 2);
    EXPECT_EQ(domande.domande, (std::vector<std::string>{"Si desidera eliminare il documento selezionato?",
                                                         "Si desidera eliminare il documento selezionato?",
                                                         "Aggiornare i numeri di documento successivi?"}));
    // Every question defaults to No, which is why Return alone never deletes or renumbers.
    EXPECT_EQ(domande.predefiniti, (std::vector<std::string>{"No", "No", "No"}));
}

// The archive runs modally and stays on top: every question and message it
// raises must open above it and take the input, also when no window is active
// at the moment it opens (as happens right after another box closed).
TEST(FormCaricaFattura, DomandeERisultatiSiApronoSopraLArchivio)
{
    Esempio e;
    support::QtUserDialogs qt;
    support::UserDialogs::SetCurrent(&qt);
    archive::TFormCaricaFattura f(*e.archivio);
    struct Vista {
        std::string testo;
        QWidget* proprietaria;
        bool sopra;
    };
    std::vector<Vista> viste;
    // Answers each box as it comes up with its first button (Yes or OK).
    QTimer risponditore;
    // Polling every 5 ms answers each box soon after it opens, even one raised from inside another
    // handler.
    risponditore.setInterval(5);
    QObject::connect(&risponditore, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        viste.push_back({box->text().toStdString(), box->parentWidget(),
                         bool(box->windowFlags() & Qt::WindowStaysOnTopHint)});
        box->buttons().constFirst()->click();
        // Leaving no active window recreates the case the test covers, where the next box opens
        // while nothing is active.
        QApplication::setActiveWindow(nullptr);
    });
    int primaDopoElimina = -1;
    // The step runs inside f.exec(), so every box appears while the archive is modal.
    Poi([&] {
        ScegliAnno(f.EditAnno, 2025);
        risponditore.start();
        QTest::mouseClick(f.BtnElimina, Qt::LeftButton);
        primaDopoElimina = e.t.dc->TabellaFattureFiltrate.RecordCount();
        // The rebuild raises the last two boxes; the third one's text starts with "La funzione di
        // ripristino".
        QTest::mouseClick(f.BtnRicostruisciArchivio, Qt::LeftButton);
        risponditore.stop();
        f.close();
    });
    // Checked before exec: the archive carries the stay-on-top flag before it is shown.
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    f.exec();
    // The fixture's scripted dialogs become current again before the checks run.
    support::UserDialogs::SetCurrent(&e.dialoghi);
    // 12 rows less the one deleted after the Yes answer leaves 11.
    EXPECT_EQ(primaDopoElimina, 11) << "the document went";
    ASSERT_EQ(viste.size(), 4u);
    EXPECT_EQ(viste[0].testo, "Si desidera eliminare il documento selezionato?");
    EXPECT_EQ(viste[1].testo, "Aggiornare i numeri di documento successivi?");
    EXPECT_EQ(viste[2].testo.rfind("La funzione di ripristino", 0), 0u);
    for (const Vista& v : viste) {
        EXPECT_EQ(v.proprietaria, &f) << v.testo;
        EXPECT_TRUE(v.sopra) << v.testo;
    }
}

// The archive's spreadsheet export in the program's real dialog: the next
// export opens in the folder the last one was saved in, not in the documents
// folder; a name typed without ".xls" over an existing sheet asks about that
// sheet, and No leaves it as it was.
TEST(FormCaricaFattura, EsportazioneXlsSiRiapreDoveLasciataEChiedePrimaDiSostituire)
{
    Esempio e;
    testsupport::TempDir dir;
    // The export needs this library path, which is cleared again at the end of the next test but
    // not in this one.
    printing::ImpostaPercorsoQuadrello(testsupport::CartellaProgramma() + "libs/Quadrello.so");
    archive::TFormCaricaFattura f(*e.archivio);
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ScegliAnno(f.EditAnno, 2025);
    QAction* xls = f.PopupEsportaTabella->findChild<QAction*>("PopEsportaXLS");
    ASSERT_NE(xls, nullptr);
    std::filesystem::create_directories(dir.file("Fogli"));
    // Real file dialogs for this test instead of the scripted answers, so the folder the dialog
    // opens in can be observed.
    const testsupport::DialoghiVeri veri;
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return d.reject();
        // A full path typed without an extension is saved with ".xls" added, as the check below
        // shows.
        QTest::keyClicks(nome, QString::fromStdString(dir.file("Fogli/archivio")));
        QTest::keyClick(nome, Qt::Key_Return);
    });
    xls->trigger();
    ASSERT_TRUE(std::filesystem::exists(dir.file("Fogli/archivio.xls")));
    const std::string foglio = testsupport::TempDir::read(dir.file("Fogli/archivio.xls"));

    std::string cartella;
    testsupport::SostituzioneNegata esito;
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        // Records the folder the second dialog opens in, which must be the one the first export
        // was saved to.
        cartella = rtl::IncludeTrailingPathDelimiter(d.directory().absolutePath().toStdString());
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return d.reject();
        // The bare name resolves to the existing "archivio.xls" in that folder; No is queued for
        // the overwrite question before Return triggers it.
        QTest::keyClicks(nome, "archivio");
        testsupport::RispondiNoAllaDomanda(&d, esito);
        QTest::keyClick(nome, Qt::Key_Return);
        // After No the dialog is still open; it is then rejected, so nothing is written and the
        // sheet's bytes stay the same.
        esito.restaAperto = d.isVisible();
        d.reject();
    });
    xls->trigger();
    EXPECT_EQ(cartella, dir.file("Fogli/"));
    EXPECT_TRUE(esito.restaAperto);
    EXPECT_TRUE(esito.domanda.contains("archivio.xls")) << esito.domanda.toStdString();
    EXPECT_EQ(testsupport::TempDir::read(dir.file("Fogli/archivio.xls")), foglio);
}

// Search, exports and prints of the archive act on the rows it shows: here the
// unpaid documents of 2025.
TEST(FormCaricaFattura, RicercaEsportazioniEStampeDellElencoMostrato)
{
    Esempio e;
    testsupport::TempDir dir;
    printing::ImpostaPercorsoQuadrello(testsupport::CartellaProgramma() + "libs/Quadrello.so");
    support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", support::SottocartellaCondivisa("Default"), false);
    // Rounding functions for the report preparation used by the prints below.
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    auto& elenco = e.t.dc->TabellaFattureFiltrate;
    archive::TFormCaricaFattura f(*e.archivio);
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ScegliAnno(f.EditAnno, 2025);
    const int tutte = elenco.RecordCount();
    Poi([] { QTest::mouseClick(qobject_cast<archive::TFormFiltraPagato*>(Modale())->BtnConferma, Qt::LeftButton); });
    QTest::mouseClick(f.BtnFiltraPagato, Qt::LeftButton);
    const int righe = elenco.RecordCount();
    // The filter must leave more than one row and fewer than all of them, otherwise an export of
    // every row would also pass.
    ASSERT_GT(righe, 1);
    ASSERT_LT(righe, tutte);
    std::vector<std::string> nomi;
    for (elenco.First(); !elenco.Eof(); elenco.Next())
        nomi.push_back(elenco.FieldByName("Denominazione")->AsString());
    // Back to the first row, after the name loop left the cursor at Eof.
    elenco.First();
    const auto voce = [](QMenu* menu, const char* nome) {
        QAction* a = menu->findChild<QAction*>(nome);
        EXPECT_NE(a, nullptr) << nome;
        return a;
    };
    // Runs a shell command and drops the one trailing newline, so its output compares with plain
    // text.
    const auto comando = [](const std::string& riga) {
        std::string uscita = testsupport::RunCommand(riga, false).output;
        if (!uscita.empty() && uscita.back() == '\n')
            uscita.pop_back();
        return uscita;
    };

    // Spreadsheet: headings, then one row per row shown (xlrd).
    e.dialoghi.Answer(dir.file("archivio"));
    voce(f.PopupEsportaTabella, "PopEsportaXLS")->trigger();
    const auto xls = testsupport::RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_xls.py " +
                                             testsupport::ShellQuoted(dir.file("archivio.xls")));
    ASSERT_EQ(xls.exitCode, 0) << xls.output;
    std::vector<std::string> denominazioni;
    // Keeps the cells whose second field is 3 and whose first field is above 0, in order; they
    // must match the names shown, row by row.
    for (const QJsonValue c : QJsonDocument::fromJson(QByteArray::fromStdString(xls.output)).object()["celle"].toArray())
        if (c.toArray()[1].toInt() == 3 && c.toArray()[0].toInt() > 0)
            denominazioni.push_back(c.toArray()[3].toString().toStdString());
    EXPECT_EQ(denominazioni, nomi);

    // HTML: a valid page (xmllint) with a heading row and a row per row shown.
    e.dialoghi.Answer(dir.file("archivio"));
    voce(f.PopupEsportaTabella, "PopEsportaHTML")->trigger();
    const std::string html = testsupport::ShellQuoted(dir.file("archivio.html"));
    EXPECT_EQ(comando("xmllint --html --noout " + html), "");
    // One tr for each row shown plus one for the heading: with righe rows, righe + 1.
    EXPECT_EQ(comando("xmllint --html --xpath 'count(//tr)' " + html), std::to_string(righe + 1));

    // CSV with the default interface: every row shown.
    e.dialoghi.Answer(dir.file("archivio"));
    voce(f.PopupEsportaTabella, "PopEsportaCSV")->trigger();
    const std::string csv = comando("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_csv.py " +
                                    testsupport::ShellQuoted(dir.file("archivio.csv")));
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(csv)).array().size(), righe) << csv;

    // The text list carries the archive's title.
    e.dialoghi.Answer(dir.file("elenco"));
    voce(f.PopupStampa, "PopStampaTXT")->trigger();
    const std::string testo = testsupport::TempDir::read(dir.file("elenco.txt"));
    EXPECT_EQ(testo.rfind("Archivio Fatture", 0), 0u) << testo.substr(0, 80);
    for (const std::string& nome : nomi)
        EXPECT_NE(testo.find(nome), std::string::npos) << nome;

    // "Invia a stampante": the shipped list layout in the preview, above the archive.
    int pagine = -1;
    QWidget* sopraA = nullptr;
    // Runs once the preview is modal: it reads the page count and the preview's parent, then
    // closes the preview so trigger() returns.
    Poi([&] {
        printing::ui::TFormAnteprimaStampa* a = printing::ui::FormAnteprimaStampa;
        ASSERT_NE(a, nullptr);
        pagine = a->Report.PageCount();
        sopraA = a->parentWidget();
        a->close();
    });
    QApplication::setActiveWindow(&f);
    const std::size_t messaggi = e.dialoghi.calls.size();
    voce(f.PopupStampa, "PopInviaStampante")->trigger();
    // Any new scripted call during the print is an error message, and its text is reported.
    if (e.dialoghi.calls.size() > messaggi)
        ADD_FAILURE() << e.dialoghi.calls.back().text;
    EXPECT_GE(pagine, 1);
    EXPECT_EQ(sopraA, &f);

    // The free search moves the list to the row found; the payment bar follows.
    f.BtnRicercaLibera->click();
    services::TFormRicercaInTabella* ricerca = services::FormRicercaInTabella;
    ASSERT_NE(ricerca, nullptr);
    EXPECT_EQ(ricerca->parentWidget(), &f);
    ricerca->EditChiaviRicerca->setText(QString::fromStdString(nomi.back()));
    ricerca->BtnCercaProssimo->click();
    EXPECT_EQ(elenco.FieldByName("Denominazione")->AsString(), nomi.back());
    EXPECT_FALSE(f.CbPagato->isChecked());
    delete ricerca;

    // "..." shows the information line in full.
    support::MostraErroreCampo(f.LabelInfo, "Una riga di prova");
    f.BtnEspandiHelper->click();
    ASSERT_TRUE(services::FormSuggerimenti);
    EXPECT_EQ(services::FormSuggerimenti->windowTitle(), "Messaggio");
    EXPECT_EQ(services::FormSuggerimenti->parentWidget(), &f);
    services::FormSuggerimenti->close();
    printing::ImpostaPercorsoQuadrello("");
}

// "Esporta" > "Esporta in formato CSV", chosen with the keyboard, asks for the
// file in the user's documents folder, and the file holds the rows shown.
TEST(FormCaricaFattura, EsportazioneCsvNellaCartellaDocumenti)
{
    Esempio e;
    testsupport::TempDir dir;
    // The documents folder must exist for the save dialog to start in it.
    std::filesystem::create_directories(rtl::SpecialFolderPath(rtl::SpecialFolder::Documents));
    archive::TFormCaricaFattura f(*e.archivio);
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ScegliAnno(f.EditAnno, 2025);
    e.dialoghi.Answer(dir.file("archivio"));
    // Runs once the export popup is open: one Down must reach the CSV entry, and Return chooses
    // it.
    Poi([] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Down);
        EXPECT_EQ(menu->activeAction()->objectName(), "PopEsportaCSV");
        QTest::keyClick(menu, Qt::Key_Return);
    });
    f.BtnEsportaTabella->setFocus();
    // Space on the focused button opens its menu, as the keyboard user would.
    QTest::keyClick(f.BtnEsportaTabella, Qt::Key_Space);
    ASSERT_EQ(e.dialoghi.calls.size(), 1u);
    EXPECT_EQ(e.dialoghi.calls[0].kind, "save");
    const std::string documenti = rtl::SpecialFolderPath(rtl::SpecialFolder::Documents);
    // The scripted save call's text starts with the starting folder followed by "|".
    EXPECT_EQ(e.dialoghi.calls[0].text.substr(0, documenti.size() + 1), documenti + "|");
    EXPECT_TRUE(std::filesystem::exists(dir.file("archivio.csv")));
}

TEST(FormCaricaFattura, CaricaSenzaDocumentiChiedeDiSceglierneUno)
{
    Esempio e;
    archive::TFormCaricaFattura f(*e.archivio);
    f.show();
    // 2005 has no documents in the sample, so the list is empty.
    ScegliAnno(f.EditAnno, 2005);
    ASSERT_TRUE(e.t.dc->TabellaFattureFiltrate.IsEmpty());
    // Carica with no row keeps the window open and explains itself in the label, without a message
    // box.
    QTest::mouseClick(f.BtnCarica, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.LabelInfo->text(), "Nessun documento da caricare: selezionare un documento dell'elenco.");
    EXPECT_TRUE(e.dialoghi.calls.empty()) << e.dialoghi.calls.front().text;
}

TEST(FormListaDocumenti, TotaliDeiDocumentiMostratiEFiltroPerTipo)
{
    Esempio e;
    auto& elenco = e.t.dc->TabellaDocumentiFiltrati;
    auto* f = archive::TFormListaDocumenti::Create(*e.archivio);
    Poi([&] {
        ScegliAnno(f->EditAnno, 2025);
        // The transport documents' tab.
        f->Tabs->setCurrentIndex(2);
        // setCurrentIndex doesn't emit tabBarClicked; emitting it by hand runs the window's tab
        // handler as a click would.
        emit f->Tabs->tabBarClicked(2);
        EXPECT_EQ(Valori(elenco, "Tipologia"), std::set<std::string>{"DT"});
        double somma = 0;
        int righe = 0;
        f->Tabs->setCurrentIndex(0);
        emit f->Tabs->tabBarClicked(0);
        // The total checked below adds five amount columns on each row shown under the first tab,
        // and the row counter follows the loop.
        for (elenco.First(); !elenco.Eof(); elenco.Next(), ++righe)
            somma += elenco.FieldByName("ImportoTotale")->AsFloat() + elenco.FieldByName("IVATotale")->AsFloat() +
                     elenco.FieldByName("AliquotaTotale")->AsFloat() +
                     elenco.FieldByName("RitenutaTotale")->AsFloat() +
                     elenco.FieldByName("RitenutaEnasarcoTotale")->AsFloat();
        EXPECT_EQ(f->EditS_NumTotale->text(), QString::number(righe));
        EXPECT_EQ(f->EditS_ImportoTotale->text().toStdString(),
                  rtl::FormatFloat(" ,0.00;- ,0.00", somma, rtl::FormatSettings::Italian()));
        QTest::mouseClick(f->BtnAnnulla, Qt::LeftButton);
    });
    // ScegliDocumenti runs the list modally and returns false after Annulla.
    EXPECT_FALSE(f->ScegliDocumenti());
}

// The amounts column shows what the archive manager shows: thousands
// separated, the totals' decimals ("1.422,30").
TEST(FormListaDocumenti, ImportiConIlSeparatoreDelleMigliaia)
{
    Esempio e;
    auto& elenco = e.t.dc->TabellaDocumentiFiltrati;
    auto* f = archive::TFormListaDocumenti::Create(*e.archivio);
    Poi([&] {
        ScegliAnno(f->EditAnno, 2025);
        QAbstractItemModel* modello = f->Griglia->model();
        const int colonna = modello->columnCount() - 1;
        // The amounts column is the last one, headed "Imp. a pagare".
        ASSERT_EQ(modello->headerData(colonna, Qt::Horizontal).toString(), "Imp. a pagare");
        bool migliaia = false;
        elenco.First();
        for (int riga = 0; riga < modello->rowCount(); ++riga, elenco.Next()) {
            const double importo = elenco.FieldByName("ImportoComplessivo")->AsFloat();
            const QString testo = modello->index(riga, colonna).data().toString();
            EXPECT_EQ(testo.toStdString(), documents::FormattaTotale(importo));
            // At least one amount of 1000 or more must show the thousands dot, e.g. 1422.3 shown
            // as "1.422,30".
            migliaia = migliaia || (importo >= 1000 && testo.contains('.'));
        }
        EXPECT_TRUE(migliaia) << "the sample has amounts of thousands";
        QTest::mouseClick(f->BtnAnnulla, Qt::LeftButton);
    });
    EXPECT_FALSE(f->ScegliDocumenti());
}

TEST(FormListaDocumenti, DueRigheDaUnaFatturaInUnaNuova)
{
    Esempio e;
    auto& righe = e.t.dc->TabellaArticoliInFattura;
    // Emptied first, so after the merge the table holds only the lines taken from the ticked
    // invoice.
    righe.EmptyTable();
    auto* f = archive::TFormListaDocumenti::Create(*e.archivio);
    Poi([&] {
        ScegliAnno(f->EditAnno, 2025);
        // Invoice 2 of Cartoleria Verdi: two lines.
        auto& elenco = e.t.dc->TabellaDocumentiFiltrati;
        elenco.First();
        elenco.Next();
        ASSERT_EQ(elenco.FieldByName("Fattura")->AsInteger(), 2);
        const QRect cella = f->Griglia->visualRect(f->Griglia->model()->index(1, 0));
        // A click in column 0 of grid row 1 ticks invoice 2, and the selection count becomes 1.
        QTest::mouseClick(f->Griglia->viewport(), Qt::LeftButton, {}, cella.center());
        EXPECT_EQ(f->EditS_NumSelezionati->text(), "1");
        // A click on another column does not tick.
        QTest::mouseClick(f->Griglia->viewport(), Qt::LeftButton, {},
                          f->Griglia->visualRect(f->Griglia->model()->index(0, 3)).center());
        EXPECT_EQ(f->EditS_NumSelezionati->text(), "1");
        Poi([] {
            auto* d = qobject_cast<archive::TFormSceltaSommaArticoli*>(Modale());
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->ChkRiferimenti->isChecked());
            // Mode 2 disables the references box; back in mode 0, the box is unchecked before
            // confirming.
            d->SelezionaModalita(2);
            EXPECT_FALSE(d->ChkRiferimenti->isEnabled());
            d->SelezionaModalita(0);
            d->ChkRiferimenti->setChecked(false);
            QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnConferma, Qt::LeftButton);
    });
    // Fills righe from the ticked documents and returns true once both dialogs have been
    // confirmed.
    EXPECT_TRUE(f->ScegliDocumentiRighe(righe));
    std::vector<std::string> nomi;
    for (righe.First(); !righe.Eof(); righe.Next())
        nomi.push_back(righe.FieldByName("Nome")->AsString());
    EXPECT_EQ(nomi, (std::vector<std::string>{"CARTA-A4", "BUSTE-DL"}));
}

TEST(FormSceltaSommaArticoli, AnnullaDaModoMenoUno)
{
    testsupport::EnsureWidgetApp();
    auto* d = archive::TFormSceltaSommaArticoli::Create();
    Poi([d] {
        // Annulla gives mode -1 with references off, whatever mode was selected first.
        d->SelezionaModalita(3);
        QTest::mouseClick(d->BtnAnnulla, Qt::LeftButton);
    });
    const archive::SceltaAggregazione s = archive::ChiediModalitaAggregazione(d);
    EXPECT_EQ(s.Modalita, -1);
    EXPECT_FALSE(s.Riferimenti);

    d = archive::TFormSceltaSommaArticoli::Create();
    // Return straight away confirms the defaults: mode 0, references on, descriptive lines kept.
    Poi([d] { QTest::keyClick(d, Qt::Key_Return); });
    const archive::SceltaAggregazione subito = archive::ChiediModalitaAggregazione(d);
    EXPECT_EQ(subito.Modalita, 0);
    EXPECT_TRUE(subito.Riferimenti);
    EXPECT_FALSE(subito.IgnoraDescrittive);
}

TEST(FormFiltraPeriodo, ApreSullAnnoScelto)
{
    testsupport::EnsureWidgetApp();
    auto* d = archive::TFormFiltraPeriodo::Create();
    // Set before exec, so the fields open on the first and last day of that year.
    d->Anno = 2010;
    Poi([d] {
        EXPECT_EQ(d->EditDataStart->text(), "01/01/2010");
        EXPECT_EQ(d->EditDataStop->text(), "31/12/2010");
        d->close();
    });
    // Closing the window is not a confirmation, so exec doesn't return 1; the dialog is then
    // deleted here.
    EXPECT_NE(d->exec(), 1);
    delete d;
}

} // namespace
