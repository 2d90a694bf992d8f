// The main window's preview controls bound to the document view, driven as a
// user drives them: the style list follows the kind and changes the layout
// from the keyboard, the page panel follows the pages, the zoom steps go past
// their limits as the toolbar's do, and the caption and "Modifica" button
// follow the shown document.
#include "documents/ui/AnteprimaDocumento.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/widgets/Controls.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/DocumentiDiProva.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>

using namespace documents;

namespace {

// Fixture: a temporary program folder with a data controller, the common layouts plus a second
// "FT" layout, and one shown window holding the style list, page panel, "Modifica" button and
// preview, all bound to one document view by TAnteprimaDocumento.
class AnteprimaDocumento : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureWidgetApp(); }

    void SetUp() override
    {
        // Set before any document is prepared, because the report rounds its amounts through these
        // functions.
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        std::filesystem::create_directories(dir.path() + "prog/Config");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        // Two decimals for every kind of amount while the test runs; TearDown puts them back to
        // zero after releasing the binder, so the setting does not outlive the test.
        ImpostaDecimali(2, 2, 2, 2);
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", CartellaFormatiPredefiniti(),
                               false);
        testsupport::CompilaDitta(*dc);
        std::filesystem::create_directories(CartellaReport(false));
        // A copy of the common FT layout saved as "Elegante" in the company's report folder gives
        // the kind a second style, so the list reads Predefinito, Elegante, Crea nuovo.
        std::filesystem::copy_file(CartellaFormatiPredefiniti() + "FT.Predefinito.frf",
                                   CartellaReport(false) + "FT.Elegante.frf",
                                   std::filesystem::copy_options::overwrite_existing);

        vista = std::make_unique<TVistaDocumento>();
        auto* colonna = new QVBoxLayout(&finestra);
        colonna->addWidget(stile = new QComboBox);
        colonna->addWidget(pagina = new widgets::TPanel);
        colonna->addWidget(modifica = new QPushButton("Modifica"));
        colonna->addWidget(anteprima = new report::TrpPreview);
        stile->setObjectName("EditStile");
        pagina->setObjectName("EditPagina");
        // Created only after every control exists, since it is handed each of them; TearDown
        // resets it first.
        binder = std::make_unique<TAnteprimaDocumento>(*vista, finestra, *anteprima, *stile, pagina, modifica);
        finestra.resize(900, 700);
        // Shown so that the focus and key clicks the tests send reach the controls.
        finestra.show();
    }
    void TearDown() override
    {
        binder.reset();
        ImpostaDecimali(0, 0, 0, 0);
    }

    testsupport::TempDir dir;
    testsupport::ArchivioDiProva archivio;
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<TVistaDocumento> vista;
    QWidget finestra;
    QComboBox* stile = nullptr;
    widgets::TPanel* pagina = nullptr;
    QPushButton* modifica = nullptr;
    report::TrpPreview* anteprima = nullptr;
    std::unique_ptr<TAnteprimaDocumento> binder;
};

TEST_F(AnteprimaDocumento, ControlliSeguonoIlDocumento)
{
    // With nothing shown the button is disabled, the caption is the program name alone and the
    // page panel reads 1/1.
    vista->MostraDocumentoVuoto();
    EXPECT_FALSE(modifica->isEnabled());
    EXPECT_EQ(finestra.windowTitle(), "Pennaverde");
    EXPECT_EQ(pagina->Caption(), "1/1");

    // The 150 passed here must yield more than two pages, as the assert below checks, so the
    // next-page step has a page to go to.
    testsupport::CompilaDocumento(*dc, "FT", 150);
    vista->MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    const int pagine = vista->Report.PageCount();
    ASSERT_GT(pagine, 2);
    EXPECT_TRUE(modifica->isEnabled());
    EXPECT_EQ(finestra.windowTitle(), "Pennaverde - Doc27 - Rossi Impianti S.r.l. (31-3-2025)");
    ASSERT_EQ(stile->count(), 3);
    EXPECT_EQ(stile->itemText(0), "Predefinito");
    EXPECT_EQ(stile->itemText(1), "Elegante");
    EXPECT_EQ(stile->itemText(2), "Crea nuovo");
    EXPECT_EQ(stile->currentIndex(), 0);
    EXPECT_EQ(anteprima->Report(), &vista->Report);
    EXPECT_EQ(anteprima->ZoomMode(), report::TrpPreviewZoom::pzPageWidth);
    EXPECT_EQ(pagina->Caption(), QString("1/%1").arg(pagine));
    // One step forward moves the panel from 1/N to 2/N with N unchanged.
    binder->PopupPaginaSuccessivaClick();
    EXPECT_EQ(pagina->Caption(), QString("2/%1").arg(pagine));

    // Another style from the keyboard shows the document again with it, from its first page.
    stile->setFocus();
    // Down on the list at index 0 selects index 1, "Elegante": the view reloads the report from
    // FT.Elegante.frf and the panel goes back to 1/N.
    QTest::keyClick(stile, Qt::Key_Down);
    EXPECT_EQ(vista->StileCorrente(), "Elegante");
    EXPECT_EQ(vista->Report.FileName(), CartellaReport(false) + "FT.Elegante.frf");
    EXPECT_EQ(pagina->Caption(), QString("1/%1").arg(pagine));

    vista->MostraDocumentoVuoto();
    EXPECT_FALSE(modifica->isEnabled());
    // The list keeps index 1 even though the empty document has no style of its own.
    EXPECT_EQ(stile->currentIndex(), 1) << "the chosen style stays for the next document";
}

// Printing runs through QPrinter; here the printer writes a PDF file that
// poppler reads back.
TEST_F(AnteprimaDocumento, StampaSuUnaStampante)
{
    testsupport::CompilaDocumento(*dc, "FT", 150);
    vista->MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    const std::string pdf = dir.file("stampa.pdf");
    {
        // The printer lives only inside this block, so printing ends before pdfinfo reads the file
        // back.
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(QString::fromStdString(pdf));
        binder->StampaSu(stampante);
    }
    const std::string info = testsupport::RunCommand("pdfinfo '" + pdf + "'").output;
    // pdfinfo pads "Pages:" with spaces; the count must equal the report's own, and each page must
    // be A4 (595 x 842 points).
    EXPECT_NE(info.find("Pages:           " + std::to_string(vista->Report.PageCount())), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
    const std::string testo = testsupport::RunCommand("pdftotext '" + pdf + "' -").output;
    EXPECT_NE(testo.find("ART1150"), std::string::npos);
    EXPECT_NE(testo.find("Totale a Pagare"), std::string::npos);
}

TEST_F(AnteprimaDocumento, PassiDelloZoom)
{
    testsupport::CompilaDocumento(*dc, "FT");
    vista->MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    const struct {
        int da;
        bool avanti;
        int a;
    } passi[] = {{790, true, 810}, {800, true, 800}, {100, true, 120}, {30, false, 10}, {20, false, 20}, {120, false, 100}};
    for (const auto& p : passi) {
        binder->ImpostaZoom(p.da);
        p.avanti ? binder->BtnZoomInClick() : binder->BtnZoomOutClick();
        EXPECT_EQ(anteprima->Zoom(), p.a) << p.da;
    }
    // The normal-zoom button leaves the fixed percentage for page-width fitting.
    binder->BtnNormalZoomClick();
    EXPECT_EQ(anteprima->ZoomMode(), report::TrpPreviewZoom::pzPageWidth);
}

TEST_F(AnteprimaDocumento, FormatoPredefinitoNonModificabile)
{
    testsupport::CompilaDocumento(*dc, "FT");
    vista->MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    int editor = 0;
    // Counts each time the layout editor would open; the shown document uses the common style, so
    // the click must leave it at zero.
    vista->OnEditorFormato = [&](const std::string&) { ++editor; };
    support::ScriptedDialogs dialoghi;
    modifica->setFocus();
    binder->BtnModificaReportClick();
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_NE(dialoghi.calls[0].text.find("Il report predefinito non"), std::string::npos);
    EXPECT_EQ(editor, 0);
    // Focus was on the button before the click; after the refusal it sits on the style list.
    EXPECT_EQ(finestra.focusWidget(), stile);
}

} // namespace
