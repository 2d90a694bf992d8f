// The shadow panel's pixels, the grid's wheel step and scroll events, the
// modal minimiser and the help header.
#include "components/TDSPanel.h"
#include "components/TEventDBGrid.h"
#include "components/THeaderHelper.h"
#include "components/TMinModal.h"

#include "Support/GestioneEccezioni.h"
#include "Support/ui/Aspetto.h"
#include "platform/rtl/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "tests/helpers/QtApp.h"
#include "tests/platform/db/VectorDataSet.h"

#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace components;

namespace {

// Each test here builds real widgets (panel, grid, dialogs, header), so a widget application must
// exist before the first one is created.
struct Componenti : ::testing::Test {
    void SetUp() override { testsupport::EnsureWidgetApp(); }
};

// In-memory data set of n rows whose Codice runs from 1 to n; the fields are defined before Open,
// and then each row is appended, filled and posted in turn.
struct Righe : testsupport::VectorDataSet {
    explicit Righe(int n)
    {
        FieldDefs().Add("Codice", db::ftInteger);
        FieldDefs().Add("Descrizione", db::ftString, 20);
        Open();
        for (int i = 1; i <= n; ++i) {
            Append();
            FieldByName("Codice")->SetAsInteger(i);
            FieldByName("Descrizione")->SetAsString("Riga " + std::to_string(i));
            Post();
        }
        // Appending leaves the cursor on the last row added; First puts it back on Codice 1, which
        // the wheel test counts from.
        First();
    }
    // The current row's code serves as the cursor position, e.g. 5 after MoveBy(4) from the first
    // row.
    int Codice() { return FieldByName("Codice")->AsInteger(); }
};

// The event goes to the viewport rather than the widget itself, because a scroll area receives
// mouse input on its viewport; w must therefore be a scroll area such as the grid.
void Rotella(QWidget* w, int delta)
{
    // The pixel delta is left empty and the angle delta is (0, delta), so 120 is one notch and a
    // positive delta turns away from the user.
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(static_cast<QAbstractScrollArea*>(w)->viewport(), &e);
}

} // namespace

// With offsets of -5 the face moves right and down by 5 on a 60x40 panel: x = 0 + 5, width = 60 -
// 5 = 55, giving (5, 5, 55, 35).
TEST_F(Componenti, DropShadowWithNegativeOffsetsIsTopLeft)
{
    QWidget genitore;
    genitore.resize(100, 100);
    auto* pannello = new TDSPanel(&genitore);
    pannello->setGeometry(0, 0, 60, 40);
    pannello->SetPanelType(TPanelType::DropShadow);
    pannello->SetXOffSet(-5);
    pannello->SetYOffSet(-5);
    pannello->SetShadowColor(support::clRed);
    pannello->SetColor(support::RGBColore(0, 200, 0));
    // With both bevels off, the green face is expected to reach the panel's bottom-right corner
    // pixel (59, 39).
    pannello->SetBevels(TPanelBevel::bvNone, TPanelBevel::bvNone, 1, 0);
    EXPECT_EQ(pannello->Faccia(), QRect(5, 5, 55, 35)) << "the face moves right and down";
    QImage i(pannello->size(), QImage::Format_RGB32);
    pannello->render(&i);
    // Pixel (1, 1) lies above and left of the face, which starts at (5, 5), so only the shadow
    // covers it.
    EXPECT_EQ(i.pixelColor(1, 1), QColor(Qt::red)) << "shadow at the top left";
    EXPECT_EQ(i.pixelColor(30, 20), QColor(0, 200, 0));
    EXPECT_EQ(i.pixelColor(59, 39), QColor(0, 200, 0));
}

TEST_F(Componenti, TheWheelMovesOneRecordAndReportsIt)
{
    Righe righe(30);
    db::TDataSource sorgente(&righe);
    TEventDBGrid griglia;
    griglia.SetDataSource(&sorgente);
    griglia.resize(300, 120);
    griglia.show();
    // These count the grid's scroll signals; the vertical handler also checks that the signal
    // carries the grid itself.
    int verticali = 0, orizzontali = 0;
    QObject::connect(&griglia, &TEventDBGrid::OnScrollVert, [&](TEventDBGrid* g) {
        EXPECT_EQ(g, &griglia);
        ++verticali;
    });
    QObject::connect(&griglia, &TEventDBGrid::OnScrollHorz, [&] { ++orizzontali; });

    // Moving from row 1 by 4 lands on Codice 5, the starting point for the wheel steps below.
    righe.MoveBy(4);
    ASSERT_EQ(righe.Codice(), 5);
    Rotella(&griglia, 240);
    EXPECT_EQ(righe.Codice(), 4) << "away from the user: one back, whatever the delta";
    // Each turn towards the user moves one row forward regardless of size, 4 to 5 and then to 6,
    // just as 240 moved only one row back.
    Rotella(&griglia, -240);
    Rotella(&griglia, -120);
    EXPECT_EQ(righe.Codice(), 6);
    // A zero delta neither moves the cursor nor reports a scroll, so the three real moves give a
    // count of 3.
    Rotella(&griglia, 0);
    EXPECT_EQ(verticali, 3);

    // A move the data set refuses goes to the application-wide level of the error entry.
    std::vector<support::DatiEccezione> segnalati;
    // Reports are captured instead of shown; the handler is set back to nullptr right after the
    // wheel event, before any ASSERT can return early and leave it pointing at this local vector.
    support::ImpostaMostraEccezione([&](const support::DatiEccezione& d, support::IExceptSender*) { segnalati.push_back(d); });
    // A throwing BeforeScroll makes the data set refuse the move, so the cursor stays on 6.
    righe.BeforeScroll = [](db::TDataSet&) { throw rtl::EDatabaseError("Riga in modifica"); };
    Rotella(&griglia, 120);
    righe.BeforeScroll = nullptr;
    support::ImpostaMostraEccezione(nullptr);
    EXPECT_EQ(righe.Codice(), 6);
    ASSERT_EQ(segnalati.size(), 1u);
    EXPECT_EQ(segnalati[0].livello, 0);
    EXPECT_EQ(segnalati[0].funzione, "MouseWheel");
    EXPECT_EQ(segnalati[0].messaggio, "Riga in modifica");
    EXPECT_EQ(verticali, 3) << "no scroll event for a refused move";

    // A scroll bar step reports through the same vertical signal, taking the count to 4, and
    // leaves the horizontal one untouched.
    griglia.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(verticali, 4);
    EXPECT_EQ(orizzontali, 0);

    // One column per field in field order; column 1 points at the very field object of
    // Descrizione.
    const std::vector<ColonnaGriglia> colonne = ColonneGriglia(griglia);
    ASSERT_EQ(colonne.size(), 2u);
    EXPECT_EQ(colonne[1].titolo, "Descrizione");
    EXPECT_EQ(colonne[1].campo, righe.FieldByName("Descrizione").Get());
}

TEST_F(Componenti, MinimisingAModalWindowMinimisesTheProgramAndActivatingItBringsItBack)
{
    QMainWindow principale;
    principale.show();
    auto* modale = new QDialog(&principale);
    // The minimiser finds the main window through the dialog's parent and adds the minimise button
    // hint to the dialog.
    auto* minimizzatore = new TMinModal(modale);
    EXPECT_TRUE(minimizzatore->Installato());
    EXPECT_EQ(minimizzatore->MainWindow(), &principale);
    EXPECT_TRUE(modale->windowFlags() & Qt::WindowMinimizeButtonHint) << "asks the window manager for the button";
    int avvisi = 0;
    QObject::connect(minimizzatore, &TMinModal::OnMinimize, [&] { ++avvisi; });
    modale->show();

    // Minimising the dialog signals once, minimises the main window as well and leaves the dialog
    // minimised.
    modale->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(avvisi, 1);
    EXPECT_TRUE(principale.isMinimized());
    EXPECT_TRUE(modale->isMinimized()) << "never left alone on screen";

    // An activation older than the minimising changes nothing.
    QEvent attivazione(QEvent::WindowActivate);
    QApplication::sendEvent(modale, &attivazione);
    EXPECT_TRUE(principale.isMinimized());
    // Activated again: the window manager shows it, and the main window comes back.
    modale->setWindowState(modale->windowState() & ~Qt::WindowMinimized);
    EXPECT_FALSE(principale.isMinimized());
    EXPECT_FALSE(modale->isMinimized());

    // The main window minimised (its dialogs go with it through the window
    // manager); closing the modal window then brings the main window back.
    principale.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(avvisi, 1);
    modale->hide();
    EXPECT_FALSE(principale.isMinimized());

    QFrame cornice;
    // A temporary minimiser on a bare frame with no window above it reports itself as not
    // installed.
    EXPECT_FALSE(TMinModal(&cornice).Installato()) << "a frame that no form owns";
}

TEST_F(Componenti, AModalWindowAboveAnotherMinimisesEveryWindowAndBringsThemBackAsTheyWere)
{
    QMainWindow principale;
    // The main window starts maximised, so the check after restoring shows that this state
    // survives the minimise.
    principale.showMaximized();
    auto* parametri = new QDialog(&principale);
    parametri->show();
    auto* anteprima = new QDialog(parametri);
    // The main window is found across two levels of parents: preview, parameters, main.
    auto* minimizzatore = new TMinModal(anteprima);
    anteprima->show();
    EXPECT_EQ(minimizzatore->MainWindow(), &principale);

    // The dialogs of the main window go with it through the window manager.
    anteprima->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(principale.isMinimized());

    // The main window restored (from a task bar) brings the others back.
    principale.setWindowState(principale.windowState() & ~Qt::WindowMinimized);
    EXPECT_TRUE(principale.isMaximized());
    EXPECT_FALSE(anteprima->isMinimized());
}

TEST_F(Componenti, TheHelpHeaderCollapsesAndExpandsBack)
{
    THeaderHelper aiuto;
    // Setting the height before resize also sets the current height, here 150.
    aiuto.SetHeightBeforeResize(150);
    EXPECT_EQ(aiuto.height(), 150);
    aiuto.SetHelpLines({"Premere <b>H</b>"});
    EXPECT_EQ(aiuto.GetHelpLines(), QStringList({"Premere <b>H</b>"}));
    int ridimensionamenti = 0;
    QObject::connect(&aiuto, &THeaderHelper::OnHelperResize, [&] { ++ridimensionamenti; });

    // Each click toggles the header, first down to the title height and then back to 150, and
    // raises one resize signal, so two in all.
    aiuto.ButtonHelpClick();
    EXPECT_TRUE(aiuto.Collassato());
    EXPECT_EQ(aiuto.height(), aiuto.TitleHeight());
    aiuto.ButtonHelpClick();
    EXPECT_EQ(aiuto.height(), 150);
    EXPECT_EQ(ridimensionamenti, 2);
}
