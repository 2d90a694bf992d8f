// The print preview window and the export option dialogs, offscreen: the
// print context answers "ContestoStampa." variables, the zoom steps go past
// their limits as specified, every tool-bar button shows its picture and
// hint and is reached from the keyboard, the printer set up is the one the
// print dialog prints on (both dialogs in Italian), the export dialog starts
// in the documents folder and remembers its folder and name, asks before
// replacing the file it writes, extension included, the page
// exports write numbered files, and the option dialogs give back what their
// controls say (or nothing on "Annulla").
#include "printing/ui/AnteprimaStampa.h"
#include "printing/ui/FormExportOptions.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/QtUserDialogs.h"
#include "Support/ui/TraduzioniQt.h"
#include "data/Contesto.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/rtl/SpecialFolders.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/SulDialogoFile.h"
#include "tests/helpers/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

using namespace printing::ui;

namespace {

// Three pages, each with a text that reads the print context.
void Riempi(report::TrpReport& r)
{
    r.Layout().Clear();
    for (int i = 0; i < 3; ++i) {
        report::TrpLayoutPage pagina;
        report::TrpBand banda;
        banda.Type = report::TrpBandType::btReportTitle;
        banda.Height = 100;
        report::TrpView testo;
        testo.Name = "Anno";
        testo.Width = 300;
        testo.Height = 30;
        testo.SetText("Anno [ContestoStampa.Anno]|[XContestoStampa.Anno]|");
        banda.Views = {testo};
        pagina.Bands.push_back(banda);
        r.Layout().Pages.push_back(pagina);
    }
}

class Anteprima : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureWidgetApp(); }
    void SetUp() override
    {
        support::ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
        finestra = new TFormAnteprimaStampa("");
        finestra->setAttribute(Qt::WA_DeleteOnClose, false);
        Riempi(finestra->Report);
    }
    void TearDown() override
    {
        delete finestra;
        support::LiberaCacheImmagini();
        support::ImpostaCartellaImmagini("");
    }

    std::string PrimoTesto()
    {
        return finestra->Report.PreparedPages().at(0).Objects.at(0).Text;
    }

    testsupport::TempDir dir;
    support::ScriptedDialogs dialoghi;
    TFormAnteprimaStampa* finestra = nullptr;
};

// Each call to ShowReport prepares the pages again, so the second call is what picks up the Anno
// value set between the two.
TEST_F(Anteprima, ContextVariablesPagesAndZoom)
{
    finestra->ShowReport();
    EXPECT_EQ(PrimoTesto(), "Anno ||");
    finestra->Contesto->ImpostaValore("Anno", "2010");
    finestra->ShowReport();
    EXPECT_EQ(PrimoTesto(), "Anno 2010||");

    finestra->show();
    // The page field reads current page over total, so three pages give "1/3", and two clicks to
    // the right reach "3/3".
    EXPECT_EQ(finestra->EditPagina->text(), "1/3");
    QTest::mouseClick(finestra->BtnPageRight, Qt::LeftButton);
    QTest::mouseClick(finestra->BtnPageRight, Qt::LeftButton);
    EXPECT_EQ(finestra->EditPagina->text(), "3/3");
    QTest::mouseClick(finestra->BtnPageLeft, Qt::LeftButton);
    EXPECT_EQ(finestra->EditPagina->text(), "2/3");

    // Each row sets a starting zoom, clicks one button and expects a result: 790 plus a step of 20
    // gives 810, past the 800 limit, while at 800 it stays 800; 30 minus 20 gives 10, while at 20
    // it stays 20; 100 gives 120.
    const struct {
        int da;
        // A pointer to member lets one loop click whichever button the row names.
        QToolButton* TFormAnteprimaStampa::*pulsante;
        int a;
    } passi[] = {{790, &TFormAnteprimaStampa::BtnZoomIn, 810}, {800, &TFormAnteprimaStampa::BtnZoomIn, 800},
                 {30, &TFormAnteprimaStampa::BtnZoomOut, 10},  {20, &TFormAnteprimaStampa::BtnZoomOut, 20},
                 {100, &TFormAnteprimaStampa::BtnZoomIn, 120}};
    for (const auto& p : passi) {
        finestra->Anteprima->SetZoom(p.da);
        QTest::mouseClick(finestra->*p.pulsante, Qt::LeftButton);
        // Streaming the starting zoom tells which row failed.
        EXPECT_EQ(finestra->Anteprima->Zoom(), p.a) << p.da;
    }
}

// A picture with more than one colour in it.
bool Disegnata(const QIcon& icona)
{
    // Drawn at 16x16, any pixel that differs from the top-left one counts as a picture, so an
    // empty or single-colour icon gives false.
    const QImage immagine = icona.pixmap(16, 16).toImage();
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x)
            if (immagine.pixel(x, y) != immagine.pixel(0, 0))
                return true;
    return false;
}

TEST_F(Anteprima, ToolBarButtonsShowTheirPictureAndHint)
{
    const struct {
        QToolButton* TFormAnteprimaStampa::*pulsante;
        const char* suggerimento;
    } pulsanti[] = {
        {&TFormAnteprimaStampa::BtnStampa, "Stampa il documento correntemente visualizzato."},
        {&TFormAnteprimaStampa::BtnImpostaStampa, "Visualizza il pannello di impostazione delle stampanti."},
        {&TFormAnteprimaStampa::BtnEsporta, "Esporta il documento in formato PDF."},
        {&TFormAnteprimaStampa::BtnZoomIn, "Ingandisce l'anteprima di stampa."},
        {&TFormAnteprimaStampa::BtnNormalZoom, "Riporta l'anteprima alle dimensioni standard."},
        {&TFormAnteprimaStampa::BtnZoomOut, "Riduce l'anteprima di stampa."},
        {&TFormAnteprimaStampa::BtnPageLeft, "Passa alla pagina precedente."},
        {&TFormAnteprimaStampa::BtnPageRight, "Passa alla pagina successiva."},
        {&TFormAnteprimaStampa::BtnRicerca, "Cerca il testo indicato a fianco nel documento."},
        {&TFormAnteprimaStampa::BtnChiudiPagina, "Chiudi"}};
    for (const auto& p : pulsanti) {
        QToolButton* b = finestra->*p.pulsante;
        EXPECT_TRUE(Disegnata(b->icon())) << b->objectName().toStdString();
        EXPECT_EQ(b->toolTip().toStdString(), p.suggerimento);
        // Tested with & because wider policies such as StrongFocus include the TabFocus bit that
        // lets Tab reach the button.
        EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus) << b->objectName().toStdString();
    }

    // From the keyboard: the export button opens the export menu.
    finestra->ShowReport();
    finestra->show();
    // The key press only reaches the focused button in an active window; the assert stops the test
    // rather than sending keys nowhere.
    QApplication::setActiveWindow(finestra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(finestra));
    finestra->BtnEsporta->setFocus();
    QTest::keyClick(finestra->BtnEsporta, Qt::Key_Space);
    // QTRY_VERIFY polls, because the menu can show only after further event processing.
    QTRY_VERIFY(finestra->PopupEsportaStampa->isVisible());
    EXPECT_EQ(finestra->PopupEsportaStampa->actions().front()->text(), "Esporta come PDF (Standard, *.PDF)");
    // Hidden again so the open menu does not outlive the check.
    finestra->PopupEsportaStampa->hide();
}

TEST_F(Anteprima, ThePrinterSetUpIsTheOneStampaPrintsOn)
{
    // The Italian Qt translations make the standard dialog buttons read "Annulla" and
    // "Orizzontale"; without them the text checks below would fail, so the test stops.
    ASSERT_TRUE(support::InstallaTraduzioniQt(*qApp));
    finestra->ShowReport();
    finestra->show();
    documentstest::Pilota pilota;
    const QPrinter* impostata = nullptr;
    // The handlers are registered by dialog name before the clicks that open those dialogs; the
    // check after the print click asks the helper whether every one was reached.
    pilota.Quando("SetupStampante", [&](QWidget* w) {
        auto* dialogo = static_cast<QPageSetupDialog*>(w);
        // Keep the printer the page set-up edits, so that the print dialog can be shown to receive
        // the same object.
        impostata = dialogo->printer();
        auto* pulsanti = dialogo->findChild<QDialogButtonBox*>();
        ASSERT_NE(pulsanti, nullptr);
        EXPECT_EQ(pulsanti->button(QDialogButtonBox::Cancel)->text().remove('&'), "Annulla");
        auto* orizzontale = dialogo->findChild<QRadioButton*>("landscape");
        ASSERT_NE(orizzontale, nullptr);
        EXPECT_EQ(orizzontale->text().remove('&'), "Orizzontale");
        // Landscape is chosen so the print dialog can prove it got the set-up printer and not a
        // default one, which would be portrait.
        orizzontale->click();
        EXPECT_TRUE(orizzontale->isChecked());
        QTest::mouseClick(pulsanti->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    pilota.Quando("DialogoStampa", [&](QWidget* w) {
        auto* dialogo = static_cast<QPrintDialog*>(w);
        // The same pointer, not only equal settings.
        EXPECT_EQ(dialogo->printer(), impostata);
        EXPECT_EQ(dialogo->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        auto* pulsanti = dialogo->findChild<QDialogButtonBox*>();
        ASSERT_NE(pulsanti, nullptr);
        EXPECT_EQ(pulsanti->button(QDialogButtonBox::Cancel)->text().remove('&'), "Annulla");
        // Cancel, so nothing is sent to a printer.
        QTest::mouseClick(pulsanti->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QTest::mouseClick(finestra->BtnImpostaStampa, Qt::LeftButton);
    ASSERT_NE(impostata, nullptr);
    EXPECT_EQ(impostata->pageLayout().orientation(), QPageLayout::Landscape);
    QTest::mouseClick(finestra->BtnStampa, Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    ASSERT_NE(impostata, nullptr);
}

TEST_F(Anteprima, ExportsRememberTheDialogAndWriteNumberedPages)
{
    finestra->ShowReport();
    // TXT: the first dialog starts in the program folder.
    dialoghi.Answer(dir.file("Lista.txt"));
    // The number picks the export by its menu position: here 4 writes TXT, 5 CSV, 3 JPG, 1 PDF and
    // 2 BMP.
    finestra->Esporta(4);
    EXPECT_EQ(dialoghi.calls.back().kind, "save");
    EXPECT_EQ(dialoghi.calls.back().caption, "Esporta");
    EXPECT_TRUE(std::filesystem::exists(dir.file("Lista.txt")));
    // TXT again keeps the name; CSV clears it.
    finestra->Esporta(4);
    // Repeating the same format keeps the remembered name, while switching format clears it and
    // keeps the folder last chosen.
    EXPECT_EQ(finestra->DialogoEsporta.NomeFile, "Lista.txt");
    finestra->Esporta(5);
    EXPECT_EQ(finestra->DialogoEsporta.NomeFile, "");
    EXPECT_EQ(finestra->DialogoEsporta.Cartella, dir.path());

    dialoghi.Answer(dir.file("Lista.jpg"));
    finestra->Esporta(3);
    // Image exports write one file per page, with a five-digit page number before the extension:
    // pages 1 to 3 of "Lista.jpg" give Lista00001.jpg to Lista00003.jpg.
    for (const char* nome : {"Lista00001.jpg", "Lista00002.jpg", "Lista00003.jpg"})
        EXPECT_FALSE(QImage(QString::fromStdString(dir.file(nome))).isNull()) << nome;
    // The chosen name as typed; a lower-case extension only where there is none.
    dialoghi.Answer(dir.file("Pagine.PDF"));
    finestra->Esporta(1);
    dialoghi.Answer(dir.file("Testo"));
    finestra->Esporta(4);
    dialoghi.Answer(dir.file("Immagini"));
    finestra->Esporta(2);
    for (const char* nome : {"Pagine.PDF", "Testo.txt", "Immagini00001.bmp", "Immagini00003.bmp"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(nome))) << nome;
    // The upper-case extension is kept as typed, so no lower-case twin is written beside it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Pagine.pdf")));

    // The two rich items have no export: no dialog.
    const auto chiamate = dialoghi.calls.size();
    finestra->Esporta(8);
    finestra->Esporta(10);
    EXPECT_EQ(dialoghi.calls.size(), chiamate);
    // The menu holds 13 entries, the two without an export included.
    EXPECT_EQ(finestra->PopupEsportaStampa->actions().size(), 13);
}

// "Esporta come TXT" in the program's real dialog, typed "Lista" where
// "Lista.txt" lies: the dialog asks about "Lista.txt", and No leaves it.
TEST_F(Anteprima, ExportAsksBeforeReplacingTheFileWithItsExtension)
{
    finestra->ShowReport();
    // A file already there with known content; it must be unchanged at the end.
    dir.write("Lista.txt", "di prima");
    support::QtUserDialogs qt;
    // Real Qt dialogs, so the question about replacing the file is asked by the program itself;
    // the scripted ones are put back before any check.
    support::UserDialogs::SetCurrent(&qt);
    testsupport::SostituzioneNegata esito;
    // The helper types "Lista", without extension, into the file dialog, refuses the replacement
    // and records the question and whether the dialog stayed open.
    testsupport::NegaSostituzione(QString::fromStdString(dir.file("Lista")), esito);
    // Menu entry 4 is the TXT export, the same one as Esporta(4).
    finestra->PopupEsportaStampa->actions().at(4)->trigger();
    support::UserDialogs::SetCurrent(&dialoghi);
    EXPECT_TRUE(esito.restaAperto);
    EXPECT_TRUE(esito.domanda.contains("Lista.txt")) << esito.domanda.toStdString();
    EXPECT_EQ(testsupport::TempDir::read(dir.file("Lista.txt")), "di prima");
}

TEST_F(Anteprima, FirstExportStartsInTheDocumentsFolder)
{
    // The home folder while there is no documents folder.
    finestra->Esporta(0); // cancelled
    EXPECT_EQ(dialoghi.calls.back().kind, "save");
    // No documents folder exists yet, so the starting folder falls back to the home folder.
    EXPECT_EQ(finestra->DialogoEsporta.Cartella, rtl::HomeFolder());
    const std::string documenti = rtl::SpecialFolderPath(rtl::SpecialFolder::Documents);
    std::filesystem::create_directories(documenti);
    // A second window, made after the folder exists, because the first one keeps the folder it
    // remembered.
    TFormAnteprimaStampa seconda("");
    seconda.Esporta(0);
    EXPECT_EQ(seconda.DialogoEsporta.Cartella, documenti);
    // rfind with position 0 is true only when the dialog's starting text begins with the documents
    // path.
    EXPECT_EQ(dialoghi.calls.back().text.rfind(documenti, 0), 0u) << dialoghi.calls.back().text;
}

// Runs the dialog with `azione` done on it once it is shown.
template <typename F>
std::unique_ptr<report::TrpExportOptions> Con(TFormExportOptions& d, F azione)
{
    // The action is queued with delay 0, so it runs once the dialog's event loop is up; the
    // reference to d is used only while EseguiOpzioniEsportazione is running the dialog.
    QTimer::singleShot(0, &d, [&d, azione] { azione(d); });
    return EseguiOpzioniEsportazione(d);
}

TEST(OpzioniEsportazione, DialogsGiveBackWhatTheyShow)
{
    testsupport::EnsureWidgetApp();
    TFormExportOptions base;
    // Annulla gives back no options at all.
    EXPECT_EQ(Con(base, [](TFormExportOptions& d) { QTest::mouseClick(d.BtnAnnulla, Qt::LeftButton); }), nullptr);

    // The same base dialog is run a second time, now with its controls changed.
    auto o = Con(base, [](TFormExportOptions& d) {
        d.EditScalaX->setValue(2.5);
        // Entry 2 of the elements choice turns on OnlyChosenBands with the three master bands,
        // header, data and footer.
        d.EditElementiEsportazione->setCurrentIndex(2);
        d.ChkEliminaRigheVuote->setChecked(true);
        QTest::mouseClick(d.BtnConferma, Qt::LeftButton);
    });
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->ScaleX, 2.5);
    // ScaleY was not touched, so it keeps its starting value of 1.
    EXPECT_EQ(o->ScaleY, 1);
    EXPECT_TRUE(o->RemoveEmptyRows);
    EXPECT_TRUE(o->OnlyChosenBands);
    EXPECT_EQ(o->Bands, (std::set<report::TrpBandType>{report::TrpBandType::btMasterHeader,
                                                        report::TrpBandType::btMasterData,
                                                        report::TrpBandType::btMasterFooter}));

    TFormXlsExportOptions xls;
    // Set to 3 before the run, yet the result has ScaleX 1 and the control is disabled: the XLS
    // dialog disables this field and its value is not used.
    xls.EditScalaX->setValue(3);
    o = Con(xls, [](TFormExportOptions& d) {
        auto& x = static_cast<TFormXlsExportOptions&>(d);
        x.ChkStessoFont->setChecked(true);
        x.Font.Name = "DejaVu Sans";
        // Return confirms the dialog just as BtnConferma does.
        QTest::keyClick(&d, Qt::Key_Return);
    });
    // dynamic_cast checks that the XLS dialog gives back the XLS options type and not only the
    // base one.
    auto* opzioniXls = dynamic_cast<report::TrpXLSExportOptions*>(o.get());
    ASSERT_NE(opzioniXls, nullptr);
    EXPECT_EQ(opzioniXls->ScaleX, 1);
    EXPECT_FALSE(opzioniXls->ExportPictures);
    EXPECT_FALSE(xls.EditScalaX->isEnabled());
    EXPECT_TRUE(opzioniXls->SameFont);
    EXPECT_EQ(opzioniXls->Font.Name, "DejaVu Sans");
    // Unlike the base dialog after entry 2, the XLS dialog's starting choice does not restrict the
    // bands.
    EXPECT_FALSE(opzioniXls->OnlyChosenBands);

    TFormHtmlExportOptions html;
    o = Con(html, [](TFormExportOptions& d) {
        // On the HTML dialog, entry 1 gives 11 bands and FillPage set.
        d.EditElementiEsportazione->setCurrentIndex(1);
        QTest::mouseClick(d.BtnConferma, Qt::LeftButton);
    });
    auto* opzioniHtml = dynamic_cast<report::TrpIHtmExportOptions*>(o.get());
    ASSERT_NE(opzioniHtml, nullptr);
    EXPECT_TRUE(opzioniHtml->FillPage);
    EXPECT_EQ(opzioniHtml->Bands.size(), 11u);
}

} // namespace
