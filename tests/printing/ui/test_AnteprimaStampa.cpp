// The print preview window and the export option dialogs, offscreen: the
// print context answers "ContestoStampa." variables, the zoom steps go past
// their limits as specified, the export dialog remembers its folder and
// name, the page exports write numbered files, and the option dialogs give
// back what their controls say (or nothing on "Annulla").
#include "printing/ui/AnteprimaStampa.h"
#include "printing/ui/FormExportOptions.h"

#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "data/Contesto.h"
#include "platform/report/ui/TrpPreview.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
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
        finestra = new TFormAnteprimaStampa("");
        finestra->setAttribute(Qt::WA_DeleteOnClose, false);
        Riempi(finestra->Report);
    }
    void TearDown() override { delete finestra; }

    std::string PrimoTesto()
    {
        return finestra->Report.PreparedPages().at(0).Objects.at(0).Text;
    }

    testsupport::TempDir dir;
    support::ScriptedDialogs dialoghi;
    TFormAnteprimaStampa* finestra = nullptr;
};

TEST_F(Anteprima, ContextVariablesPagesAndZoom)
{
    finestra->ShowReport();
    EXPECT_EQ(PrimoTesto(), "Anno ||");
    finestra->Contesto->ImpostaValore("Anno", "2010");
    finestra->ShowReport();
    EXPECT_EQ(PrimoTesto(), "Anno 2010||");

    finestra->show();
    EXPECT_EQ(finestra->EditPagina->text(), "1/3");
    QTest::mouseClick(finestra->BtnPageRight, Qt::LeftButton);
    QTest::mouseClick(finestra->BtnPageRight, Qt::LeftButton);
    EXPECT_EQ(finestra->EditPagina->text(), "3/3");
    QTest::mouseClick(finestra->BtnPageLeft, Qt::LeftButton);
    EXPECT_EQ(finestra->EditPagina->text(), "2/3");

    const struct {
        int da;
        QToolButton* TFormAnteprimaStampa::*pulsante;
        int a;
    } passi[] = {{790, &TFormAnteprimaStampa::BtnZoomIn, 810}, {800, &TFormAnteprimaStampa::BtnZoomIn, 800},
                 {30, &TFormAnteprimaStampa::BtnZoomOut, 10},  {20, &TFormAnteprimaStampa::BtnZoomOut, 20},
                 {100, &TFormAnteprimaStampa::BtnZoomIn, 120}};
    for (const auto& p : passi) {
        finestra->Anteprima->SetZoom(p.da);
        QTest::mouseClick(finestra->*p.pulsante, Qt::LeftButton);
        EXPECT_EQ(finestra->Anteprima->Zoom(), p.a) << p.da;
    }
}

TEST_F(Anteprima, ExportsRememberTheDialogAndWriteNumberedPages)
{
    finestra->ShowReport();
    // TXT: the first dialog starts in the program folder.
    dialoghi.Answer(dir.file("Lista.txt"));
    finestra->Esporta(4);
    EXPECT_EQ(dialoghi.calls.back().kind, "save");
    EXPECT_EQ(dialoghi.calls.back().caption, "Esporta");
    EXPECT_TRUE(std::filesystem::exists(dir.file("Lista.txt")));
    // TXT again keeps the name; CSV clears it.
    finestra->Esporta(4);
    EXPECT_EQ(finestra->DialogoEsporta.NomeFile, "Lista.txt");
    finestra->Esporta(5);
    EXPECT_EQ(finestra->DialogoEsporta.NomeFile, "");
    EXPECT_EQ(finestra->DialogoEsporta.Cartella, dir.path());

    dialoghi.Answer(dir.file("Lista.jpg"));
    finestra->Esporta(3);
    for (const char* nome : {"Lista00001.JPG", "Lista00002.JPG", "Lista00003.JPG"})
        EXPECT_FALSE(QImage(QString::fromStdString(dir.file(nome))).isNull()) << nome;
    dialoghi.Answer(dir.file("Pagine.pdf"));
    finestra->Esporta(1);
    EXPECT_TRUE(std::filesystem::exists(dir.file("Pagine.PDF")));

    // The two rich items have no export: no dialog.
    const auto chiamate = dialoghi.calls.size();
    finestra->Esporta(8);
    finestra->Esporta(10);
    EXPECT_EQ(dialoghi.calls.size(), chiamate);
    EXPECT_EQ(finestra->PopupEsportaStampa->actions().size(), 13);
}

TEST_F(Anteprima, FirstExportStartsInTheProgramFolder)
{
    finestra->Esporta(0); // cancelled
    EXPECT_EQ(dialoghi.calls.back().kind, "save");
    EXPECT_EQ(finestra->DialogoEsporta.Cartella, support::PercorsoEseguibile());
}

// Runs the dialog with `azione` done on it once it is shown.
template <typename F>
std::unique_ptr<report::TrpExportOptions> Con(TFormExportOptions& d, F azione)
{
    QTimer::singleShot(0, &d, [&d, azione] { azione(d); });
    return EseguiOpzioniEsportazione(d);
}

TEST(OpzioniEsportazione, DialogsGiveBackWhatTheyShow)
{
    testsupport::EnsureWidgetApp();
    TFormExportOptions base;
    EXPECT_EQ(Con(base, [](TFormExportOptions& d) { QTest::mouseClick(d.BtnAnnulla, Qt::LeftButton); }), nullptr);

    auto o = Con(base, [](TFormExportOptions& d) {
        d.EditScalaX->setValue(2.5);
        d.EditElementiEsportazione->setCurrentIndex(2);
        d.ChkEliminaRigheVuote->setChecked(true);
        QTest::mouseClick(d.BtnConferma, Qt::LeftButton);
    });
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->ScaleX, 2.5);
    EXPECT_EQ(o->ScaleY, 1);
    EXPECT_TRUE(o->RemoveEmptyRows);
    EXPECT_TRUE(o->OnlyChosenBands);
    EXPECT_EQ(o->Bands, (std::set<report::TrpBandType>{report::TrpBandType::btMasterHeader,
                                                        report::TrpBandType::btMasterData,
                                                        report::TrpBandType::btMasterFooter}));

    TFormXlsExportOptions xls;
    xls.EditScalaX->setValue(3);
    o = Con(xls, [](TFormExportOptions& d) {
        auto& x = static_cast<TFormXlsExportOptions&>(d);
        x.ChkStessoFont->setChecked(true);
        x.Font.Name = "DejaVu Sans";
        QTest::keyClick(&d, Qt::Key_Return);
    });
    auto* opzioniXls = dynamic_cast<report::TrpXLSExportOptions*>(o.get());
    ASSERT_NE(opzioniXls, nullptr);
    EXPECT_EQ(opzioniXls->ScaleX, 1);
    EXPECT_FALSE(opzioniXls->ExportPictures);
    EXPECT_FALSE(xls.EditScalaX->isEnabled());
    EXPECT_TRUE(opzioniXls->SameFont);
    EXPECT_EQ(opzioniXls->Font.Name, "DejaVu Sans");
    EXPECT_FALSE(opzioniXls->OnlyChosenBands);

    TFormHtmlExportOptions html;
    o = Con(html, [](TFormExportOptions& d) {
        d.EditElementiEsportazione->setCurrentIndex(1);
        QTest::mouseClick(d.BtnConferma, Qt::LeftButton);
    });
    auto* opzioniHtml = dynamic_cast<report::TrpIHtmExportOptions*>(o.get());
    ASSERT_NE(opzioniHtml, nullptr);
    EXPECT_TRUE(opzioniHtml->FillPage);
    EXPECT_EQ(opzioniHtml->Bands.size(), 11u);
}

} // namespace
