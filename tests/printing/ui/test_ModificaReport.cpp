// The layout element editor and the new print format dialog, driven offscreen
// on a company layout: an element moved, resized, re-worded and re-fonted is
// saved with every other property as it was (fractional frame widths
// included), the selectors never reach the saved file nor the PDF, the
// backup comes back on "Ripristina"; the new format dialog refuses what it
// must and copies the base layout.
#include "printing/ui/CreaNuovoReport.h"
#include "printing/ui/ModificaReport.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/FormatiStampa.h"
#include "platform/report/layout/TrpLayoutFile.h"
#include "platform/report/prepare/TrpRounding.h"
#include "printing/EditorReport.h"
#include "printing/ModificaReport.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/DocumentiDiProva.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

using namespace printing;
using namespace printing::ui;

namespace {

// Each test gets a fresh temporary program folder, a data module on it, the default formats copied
// in, and the company style "Elegante" saved in the report folder from the default invoice layout
// with one frame changed.
class EditorFormati : public ::testing::Test {
protected:
    // The widget application must exist before any widget is made, so it is set up once for the
    // whole suite.
    static void SetUpTestSuite() { testsupport::EnsureWidgetApp(); }

    void SetUp() override
    {
        // The rounding functions are registered before any report is prepared, since the first
        // test prepares "Elegante" with normal rounding.
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        // The data module is built on "prog/", whose Config folder has to exist first.
        std::filesystem::create_directories(dir.path() + "prog/Config");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        // TearDown sets these back to zero, so later suites do not inherit two decimals.
        documents::ImpostaDecimali(2, 2, 2, 2);
        // The default formats are copied so that "FT.Predefinito.frf" exists as the base for the
        // company style.
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/",
                               documents::CartellaFormatiPredefiniti(), false);
        testsupport::CompilaDitta(*dc);
        std::filesystem::create_directories(documents::CartellaReport(false));
        // The company's style, with a fractional frame on the header.
        report::TrpLayout layout;
        report::LoadLayoutFromFile(layout, documents::CartellaFormatiPredefiniti() + "FT.Predefinito.frf");
        report::TrpView* intestazione = layout.FindObject("MemoIntestazione");
        // The width 1.75 is fractional on purpose: the first test expects it back unchanged after
        // a save.
        intestazione->Frame = {report::frLeft | report::frBottom, 0x336699, 1.75, 1};
        // Layout files are named "FT.<style>.frf"; the new format test relies on the same pattern.
        elegante = documents::CartellaReport(false) + "FT.Elegante.frf";
        report::SaveLayoutToFile(layout, elegante);
    }
    void TearDown() override { documents::ImpostaDecimali(0, 0, 0, 0); }

    report::TrpLayout Leggi(const std::string& file)
    {
        report::TrpLayout l;
        report::LoadLayoutFromFile(l, file);
        return l;
    }

    // The editor on "Elegante", shown without a modal loop.
    TFormModificaReport* Apri()
    {
        auto* editor = new TFormModificaReport();
        // The test owns the editor through a unique_ptr, so deleting it on close would free it
        // twice.
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        editor->Report.LoadFromFile(elegante);
        editor->Stile = "Elegante";
        editor->show();
        // Focus and simulated keys reach the widgets offscreen only when the editor is the active
        // window.
        QApplication::setActiveWindow(editor);
        return editor;
    }

    // Selecting all first makes the typed text replace the old value rather than append to it;
    // Return commits it.
    static void Scrivi(QDoubleSpinBox* box, const char* testo)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, testo);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // dir is declared first, so it outlives archivio and dc, which are built on its folder.
    testsupport::TempDir dir;
    testsupport::ArchivioDiProva archivio;
    std::unique_ptr<data::TDC> dc;
    // Answers are queued with Answer and used in order by the modal boxes; every box shown is
    // recorded in calls.
    support::ScriptedDialogs dialoghi;
    std::string elegante;
};

TEST_F(EditorFormati, AnElementMovedReworedAndRefontedIsSavedWithEverythingElseAsItWas)
{
    // The layout as it was before editing, used to prove that nothing but the edited element
    // changed.
    const report::TrpLayout prima = Leggi(elegante);
    std::unique_ptr<TFormModificaReport> editor(Apri());
    // The full company layout passes the check, and the element selector lists 7 entries.
    ASSERT_TRUE(VerificaFormato(*editor));
    EXPECT_EQ(editor->EditModifica->count(), 7);
    // The header is the element selected when the editor opens.
    EXPECT_EQ(editor->SelectedName(), "MemoIntestazione");
    // The selectors are drawn in the preview: red, dotted, the selected one thicker.
    const report::TrpView* vista = editor->Report.FindObject("MemoIntestazione");
    EXPECT_EQ(vista->Frame.Color, 255);
    EXPECT_EQ(vista->Frame.Width, 2);
    EXPECT_EQ(editor->Report.FindObject("MemoFondoPagina")->Frame.Width, 1);

    // The comma is the decimal separator: "10,9" is saved as 10 and "80,5" as 80, so the fraction
    // is dropped, not rounded.
    Scrivi(editor->EditX, "10,9");
    Scrivi(editor->EditY, "100");
    Scrivi(editor->EditW, "420");
    Scrivi(editor->EditH, "80,5");
    editor->EditMemo->setFocus();
    editor->EditMemo->selectAll();
    QTest::keyClicks(editor->EditMemo, "Tipografia Verdi");
    // Moving the focus away from the memo is what writes its text into the element before the
    // save.
    editor->BtnSalvaReport->setFocus(); // leaving the text writes it
    report::TrpFont font = vista->Font;
    font.Name = "DejaVu Serif";
    font.Bold = true;
    // The font is set through the model, so no modal font dialog is opened.
    editor->Modello().ImpostaFont("MemoIntestazione", font);
    QTest::mouseClick(editor->BtnAlignCenter, Qt::LeftButton);
    QTest::mouseClick(editor->BtnAlignBottom, Qt::LeftButton);

    // The answer is queued before the click because the question is asked modally inside the save.
    dialoghi.Answer(support::IDNO); // not the preferred style
    QTest::mouseClick(editor->BtnSalvaReport, Qt::LeftButton);
    ASSERT_EQ(dialoghi.calls.back().text, "Si desidera impostare come formato preferito?");

    report::TrpLayout dopo = Leggi(elegante);
    report::TrpView* salvata = dopo.FindObject("MemoIntestazione");
    EXPECT_EQ(salvata->Left, 10);
    EXPECT_EQ(salvata->Top, 100);
    EXPECT_EQ(salvata->Width, 420);
    EXPECT_EQ(salvata->Height, 80);
    EXPECT_EQ(salvata->Text(), "Tipografia Verdi");
    EXPECT_EQ(salvata->Font.Name, "DejaVu Serif");
    EXPECT_TRUE(salvata->Font.Bold);
    // The code expected after the centre and bottom buttons.
    EXPECT_EQ(salvata->Alignment, 18);
    // The header's own fractional frame survives, even though the editor draws a selector frame on
    // it in the preview.
    EXPECT_EQ(salvata->Frame, (report::TrpFrame{report::frLeft | report::frBottom, 0x336699, 1.75, 1}));
    // Put the changed properties back: the rest of the layout is untouched.
    *salvata = *prima.FindObject("MemoIntestazione");
    EXPECT_TRUE(dopo == prima);

    // No selector reaches a printed page.
    report::TrpReport stampa;
    // The company's data sets give the fields their values during preparation.
    stampa.DataSetScopes = {&dc->ReportDataSets()};
    stampa.LoadFromFile(elegante);
    stampa.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    for (const auto& p : stampa.PreparedPages())
        for (const auto& o : p.Objects)
            EXPECT_FALSE(o.PenColor == 255 && o.PenStyle == 2) << "a selector was printed";
    stampa.ExportTo("TrpTNPDFExportFilter", dir.file("stampa.pdf"));
    // An independent checker has to accept the exported PDF.
    EXPECT_EQ(testsupport::RunCommand("qpdf --check " + dir.file("stampa.pdf")).exitCode, 0);
}

TEST_F(EditorFormati, RestoreBringsBackTheLayoutAsLoadedAndAlignmentSparesThePicture)
{
    // The raw bytes, so the restore can be checked byte for byte.
    const std::string originale = testsupport::TempDir::read(elegante);
    std::unique_ptr<TFormModificaReport> editor(Apri());
    // Opening the editor writes a backup identical to the file as loaded.
    EXPECT_EQ(testsupport::TempDir::read(PercorsoBackup(elegante)), originale);
    Scrivi(editor->EditX, "5");
    // Cancelling the preferred format question still saves the file but keeps the editor open.
    dialoghi.Answer(support::IDCANCEL); // saved, the editor stays
    QTest::mouseClick(editor->BtnSalvaReport, Qt::LeftButton);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_NE(testsupport::TempDir::read(elegante), originale);

    // The restore is confirmed, and the file is back to the exact bytes of the backup.
    dialoghi.Answer(support::IDYES);
    QTest::mouseClick(editor->BtnRipristina, Qt::LeftButton);
    EXPECT_EQ(testsupport::TempDir::read(elegante), originale);

    // Elements are selected by the name kept as the item data; the picture element enables the
    // image controls.
    editor->EditModifica->setCurrentIndex(editor->EditModifica->findData("ImgLogo"));
    EXPECT_TRUE(editor->EditImg->isEnabled());
    const int prima = editor->Report.FindObject("ImgLogo")->Alignment;
    // An alignment button leaves the picture's alignment as it was.
    QTest::mouseClick(editor->BtnAlignRight, Qt::LeftButton);
    EXPECT_EQ(editor->Report.FindObject("ImgLogo")->Alignment, prima);

    // A logo that is not a picture is refused, and the layout keeps its own.
    const std::string logo = editor->Report.FindObject("ImgLogo")->Picture;
    // The written file's path is the answer to the file chooser; its content is not an image.
    dialoghi.Answer(dir.write("finto.bmp", "non sono un'immagine"));
    QTest::mouseClick(editor->BtnImg, Qt::LeftButton);
    EXPECT_EQ(editor->Report.FindObject("ImgLogo")->Picture, logo);
    // The refusal message mentions the image.
    EXPECT_NE(dialoghi.calls.back().text.find("immagine"), std::string::npos);
}

TEST_F(EditorFormati, ALayoutWithoutAnElementFailsTheCheckAndTheOptionalOneIsLeftOut)
{
    // Removing an optional element still passes the check, and the selector loses it: 6 entries.
    report::TrpLayout l = Leggi(elegante);
    for (auto& p : l.Pages)
        for (auto& b : p.Bands)
            std::erase_if(b.Views, [](const report::TrpView& v) { return v.Name == "MemoModalitaPagamento"; });
    report::SaveLayoutToFile(l, elegante);
    std::unique_ptr<TFormModificaReport> editor(Apri());
    EXPECT_TRUE(VerificaFormato(*editor));
    EXPECT_EQ(editor->EditModifica->count(), 6);

    // l still lacks the first element; now a required one goes too, and the check fails on the
    // reloaded layout.
    for (auto& p : l.Pages)
        for (auto& b : p.Bands)
            std::erase_if(b.Views, [](const report::TrpView& v) { return v.Name == "MemoCompetenze"; });
    report::SaveLayoutToFile(l, elegante);
    editor->Report.LoadFromFile(elegante);
    EXPECT_FALSE(VerificaFormato(*editor));

    // Valid pairs map to codes; an out of range value gives -1.
    EXPECT_EQ(CodiceAllineamento(0, 0), 24);
    EXPECT_EQ(CodiceAllineamento(3, 2), 19);
    EXPECT_EQ(CodiceAllineamento(1, -1), -1);
}

TEST_F(EditorFormati, TheDesignerHandOffPassesItsArgumentsAndSaysWhenTheProgramIsMissing)
{
    // The layout path goes first and verbatim, quotes included, then "DC", then the data set
    // names.
    const auto argomenti = ArgomentiEditorReport("/a/FT.\"Mio\".frf", "/tmp/DataSets/");
    ASSERT_GE(argomenti.size(), 4u);
    EXPECT_EQ(argomenti[0], "/a/FT.\"Mio\".frf");
    EXPECT_EQ(argomenti[1], "DC");
    EXPECT_NE(std::find(argomenti.begin(), argomenti.end(), "ReportArticoliInFattura"), argomenti.end());

    std::vector<bool> stati;
    // The designer program cannot be started here: the call fails, and the callback is called with
    // false and then with true.
    EXPECT_FALSE(ApriEditorReport(elegante, [&](bool a) { stati.push_back(a); }));
    EXPECT_EQ(stati, (std::vector<bool>{false, true}));
    // The message names the missing program.
    EXPECT_NE(dialoghi.calls.back().text.find("Modulista"), std::string::npos);

    std::vector<std::string> dump;
    // The returned folder ends with a separator, since file names are joined to it directly.
    const std::string cartella = EsportaDataSets(dump);
    EXPECT_GT(dump.size(), 20u);
    EXPECT_TRUE(std::filesystem::exists(cartella + "TabellaDitta.dst"));
}

TEST_F(EditorFormati, NewFormatRefusesWhatItMustAndCopiesTheBase)
{
    // The dialog lives on the stack, so it must not delete itself when it closes.
    TFormCreaNuovoReport dialogo;
    dialogo.setAttribute(Qt::WA_DeleteOnClose, false);
    dialogo.show();
    // Only the style in the company's report folder is offered as a base.
    ASSERT_EQ(dialogo.EditFormatoFatture->count(), 1);
    EXPECT_EQ(dialogo.EditFormatoFatture->itemText(0), "Elegante");

    // A slash is dropped while typing.
    QTest::keyClicks(dialogo.EditNomeFormato, "Nuo/vo");
    EXPECT_EQ(dialogo.EditNomeFormato->text(), "Nuovo");

    // A blank name, a name with a dot, and the name of an existing style are all refused.
    const struct {
        const char* nome;
        const char* errore;
    } rifiutati[] = {{"   ", "Indicare un nome per il nuovo formato"},
                     {"Con.punto", "Indicare un nome per il nuovo formato"},
                     {"Elegante", "Non è stato possibile creare il formato indicato"}};
    // Refusing the existing name must leave that style's file untouched.
    const std::string eleganteOriginale = testsupport::TempDir::read(elegante);
    for (const auto& r : rifiutati) {
        dialogo.EditNomeFormato->setText(r.nome);
        QTest::mouseClick(dialogo.BtnConferma, Qt::LeftButton);
        EXPECT_EQ(dialoghi.calls.back().text, r.errore) << r.nome;
        EXPECT_TRUE(dialogo.isVisible()) << r.nome;
        EXPECT_TRUE(dialogo.NuovoStile.empty());
    }
    EXPECT_EQ(testsupport::TempDir::read(elegante), eleganteOriginale);

    // The leading space is kept: the new style is " Nuovo", and its file is a byte copy of the
    // base.
    dialogo.EditNomeFormato->setText(" Nuovo");
    QTest::mouseClick(dialogo.BtnConferma, Qt::LeftButton);
    EXPECT_EQ(dialogo.NuovoStile, " Nuovo");
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(testsupport::TempDir::read(documents::CartellaReport(false) + "FT. Nuovo.frf"), eleganteOriginale);

    // Without a base layout of the kind.
    std::filesystem::remove(elegante);
    std::filesystem::remove(documents::CartellaReport(false) + "FT. Nuovo.frf");
    TFormCreaNuovoReport vuoto;
    vuoto.setAttribute(Qt::WA_DeleteOnClose, false);
    vuoto.show();
    vuoto.EditNomeFormato->setText("Altro");
    QTest::mouseClick(vuoto.BtnConferma, Qt::LeftButton);
    EXPECT_EQ(dialoghi.calls.back().text, "Selezionare un formato base");
}

} // namespace
