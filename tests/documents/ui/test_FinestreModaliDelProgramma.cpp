// The modal windows the main window opens, on the sample company, as a user
// meets them: minimising one minimises the program with it and activating it
// again brings the main window back maximised; the summary preview's tool bar
// goes to the bottom when dragged there and never to a side; the layout
// element editor shows the numbers as the document prints them, saves the
// layout with its own formats and opens again where it was left.
#include "documents/ui/AnteprimaFattura.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "archive/ui/FormCaricaFattura.h"
#include "archive/ui/FormSceltaRiepilogo.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "documents/ui/PannelloStatoServizi.h"
#include "platform/report/layout/TrpLayoutFile.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/rtl/IniFile.h"
#include "printing/ui/AnteprimaStampa.h"
#include "printing/ui/ModificaReport.h"
#include "programma/CollegamentiProgramma.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AziendaEsempioAperta.h"
#include "tests/helpers/Tastiera.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/Lingua.h"
#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

using documents::TFormAnteprimaFattura;

namespace {

struct Programma : testsupport::AziendaEsempioAperta {
    std::unique_ptr<TFormAnteprimaFattura> f;

    Programma()
    {
        support::ImpostaCartellaLingue(testsupport::CartellaProgramma() + "Langs/");
        documents::InstallaFormatiComuni(testsupport::CartellaProgramma() + "Report/");
        dialoghi.Answer(support::IDYES); // import the common styles
        f = std::make_unique<TFormAnteprimaFattura>();
        programma::CollegaFinestre(*f, *archive::ArchivioDocumenti);
        f->showMaximized();
        QApplication::setActiveWindow(f.get());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ~Programma()
    {
        dialoghi.Answer(support::IDYES);
        f->close();
        support::ImpostaCartellaLingue("");
    }

    // The first invoice shown with the common style "Elegante".
    void MostraFatturaElegante()
    {
        archivio->SelezionaArchivioDaTipologia("FT");
        ASSERT_TRUE(archivio->ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15)));
        testsupport::Scegli(f->EditStile, "Elegante");
        ASSERT_EQ(f->Vista().StileCorrente(), "Elegante");
    }


    // The summary's parameters: 2025, then "Riepilogo" (the preview's action
    // comes after this one).
    static void ParametriRiepilogo(documentstest::Pilota& pilota)
    {
        pilota.Quando("FormSceltaRiepilogo", [](QWidget* w) {
            auto* parametri = static_cast<archive::TFormSceltaRiepilogo*>(w);
            testsupport::Scegli(parametri->EditAnno, "2025");
            QTest::mouseClick(parametri->BtnRiepilogo, Qt::LeftButton);
            parametri->reject();
        });
    }
};

// The title bar's minimise button, then a click that activates the window again;
// the window manager's part is in tests/finestre.
void MinimizzaERiattiva(QWidget* modale, QWidget& principale)
{
    const std::string nome = modale->objectName().toStdString();
    ASSERT_TRUE(principale.isMaximized()) << nome;
    modale->setWindowState(modale->windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(principale.isMinimized()) << nome;
    EXPECT_TRUE(modale->isMinimized()) << nome << ": minimised with the program";
    // Activated again: the window manager shows it.
    modale->setWindowState(modale->windowState() & ~Qt::WindowMinimized);
    EXPECT_FALSE(principale.isMinimized()) << nome;
    EXPECT_TRUE(principale.isMaximized()) << nome;
}

// The numbers of the first prepared page, in page order.
std::vector<std::string> Numeri(const report::TrpReport& report)
{
    std::vector<std::string> numeri;
    for (const auto& o : report.PreparedPages().at(0).Objects)
        if (o.IsNumber)
            numeri.push_back(o.Text);
    return numeri;
}

} // namespace

TEST(FinestreModaliDelProgramma, MinimizzareUnaFinestraModaleMinimizzaIlProgrammaEAttivarlaLoRiporta)
{
    Programma p;
    p.MostraFatturaElegante();
    TFormAnteprimaFattura& f = *p.f;
    // Made at the start, as the program makes it.
    archive::TFormCaricaFattura archivioDocumenti(*p.archivio, &f);
    archive::FormCaricaFattura = &archivioDocumenti;
    const auto pulsante = [](QAbstractButton* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
    const struct {
        const char* finestra;
        std::function<void()> apri;
        // The windows on the way, scripted before the one minimised.
        std::function<void(documentstest::Pilota&)> prima;
    } casi[] = {
        {"FormAnteprimaStampa", pulsante(f.BtnRiepilogo), &Programma::ParametriRiepilogo},
        {"FormModificaReport", pulsante(f.BtnModificaReport)},
        {"FormImpostazioniCustom", pulsante(f.BtnImpostazioni)},
        {"FormLogViewer",
         [&] {
             for (const char* nome : {"LedGreen", "LedYellow", "LedRed"})
                 if (auto* luce = f.PnlResizeStatusMessage->findChild<QWidget*>(nome); luce && luce->isVisible()) {
                     QTest::mouseDClick(luce, Qt::LeftButton);
                     return;
                 }
             ADD_FAILURE() << "no light on the status panel";
         }},
        {"FormCaricaFattura", pulsante(f.BtnCarica)},
        {"FormListaDocumenti", [&] { f.findChild<QAction*>("PopupStampaMultipla")->trigger(); }},
    };
    for (const auto& caso : casi) {
        documentstest::Pilota pilota;
        if (caso.prima)
            caso.prima(pilota);
        bool minimizzata = false;
        pilota.Quando(caso.finestra, [&](QWidget* w) {
            MinimizzaERiattiva(w, f);
            minimizzata = true;
            w->close();
        });
        caso.apri();
        ASSERT_TRUE(pilota.Finito()) << caso.finestra << " " << pilota.Mancante().toStdString();
        EXPECT_TRUE(minimizzata) << caso.finestra;
    }
}

TEST(FinestreModaliDelProgramma, LaBarraDellAnteprimaDiUnRiepilogoVaInBassoMaiDiLato)
{
    Programma p;
    documentstest::Pilota pilota;
    Programma::ParametriRiepilogo(pilota);
    pilota.Quando("FormAnteprimaStampa", [](QWidget* w) {
        auto* anteprima = static_cast<printing::ui::TFormAnteprimaStampa*>(w);
        QToolBar* barra = anteprima->BarraPulsantiStampa;
        QMainWindow* cornice = anteprima->CorniceBarra;
        // Drags the bar by its handle to a point of the frame.
        const auto trascina = [&](QPoint punto) {
            QStyleOptionToolBar opzioni;
            opzioni.initFrom(barra);
            opzioni.features = QStyleOptionToolBar::Movable;
            opzioni.state |= QStyle::State_Horizontal;
            const QPoint presa = barra->style()->subElementRect(QStyle::SE_ToolBarHandle, &opzioni, barra).center();
            QTest::mousePress(barra, Qt::LeftButton, {}, presa);
            const QPoint arrivo = cornice->mapToGlobal(punto);
            for (int passo = 1; passo <= 10; ++passo) {
                const QPoint globale = barra->mapToGlobal(presa) + (arrivo - barra->mapToGlobal(presa)) * passo / 10;
                QTest::mouseMove(barra, barra->mapFromGlobal(globale));
            }
            QTest::mouseRelease(barra, Qt::LeftButton, {}, barra->mapFromGlobal(arrivo));
            // It settles in its place at the end of a short slide.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !barra->isFloating(); }));
        };
        ASSERT_EQ(cornice->toolBarArea(barra), Qt::TopToolBarArea);
        trascina(QPoint(4, cornice->height() / 2));
        EXPECT_EQ(cornice->toolBarArea(barra), Qt::TopToolBarArea) << "the left side is refused";
        // Dropped on the pages' bottom edge, above the status bar.
        trascina(QPoint(cornice->width() / 2, anteprima->BarraStato->mapTo(cornice, QPoint()).y() - 10));
        EXPECT_EQ(cornice->toolBarArea(barra), Qt::BottomToolBarArea);
        EXPECT_GT(barra->mapTo(cornice, QPoint()).y(), anteprima->Anteprima->mapTo(cornice, QPoint()).y())
            << "below the pages";
        // The pages keep their pop-up menu.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(50, 50),
                               anteprima->Anteprima->mapToGlobal(QPoint(50, 50)));
        QApplication::sendEvent(anteprima->Anteprima, &menu);
        EXPECT_TRUE(anteprima->PopupAnteprima->isVisible());
        anteprima->PopupAnteprima->close();
        // Its buttons still work from there.
        const int pagina = anteprima->Anteprima->Zoom();
        QTest::mouseClick(anteprima->BtnZoomIn, Qt::LeftButton);
        EXPECT_EQ(anteprima->Anteprima->Zoom(), pagina + 20);
        w->close();
    });
    QTest::mouseClick(p.f->BtnRiepilogo, Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
}

TEST(FinestreModaliDelProgramma, LEditorDiUnoStileMostraINumeriComeLaStampaESalvaIFormatiDelloStile)
{
    Programma p;
    p.MostraFatturaElegante();
    const std::string file = p.f->Vista().Report.FileName();
    report::TrpLayout prima;
    report::LoadLayoutFromFile(prima, file);
    const std::vector<std::string> stampati = Numeri(p.f->Vista().Report);
    ASSERT_FALSE(stampati.empty());

    documentstest::Pilota pilota;
    std::vector<std::string> nellEditor;
    pilota.Quando("FormModificaReport", [&](QWidget* w) {
        auto* editor = static_cast<printing::ui::TFormModificaReport*>(w);
        nellEditor = Numeri(editor->Report);
        // Made smaller by the user, then saved without making it preferred.
        editor->showNormal();
        editor->resize(1000, 700);
        p.dialoghi.Answer(support::IDNO);
        QTest::mouseClick(editor->BtnSalvaReport, Qt::LeftButton);
    });
    QTest::mouseClick(p.f->BtnModificaReport, Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(nellEditor, stampati) << "the quantities as the document shows them (\"4\", not \"4,00\")";

    report::TrpLayout dopo;
    report::LoadLayoutFromFile(dopo, file);
    EXPECT_TRUE(dopo == prima) << "saved with the style's own number formats";

    // The next time it opens as it was left, as far as the screen holds it
    // (the offscreen screen is narrower than the size left, and the window
    // no narrower than its controls need).
    rtl::TIniFile ini(support::ConfigurazioneUtente()->FileIni());
    EXPECT_FALSE(ini.ReadString("FormModificaReport", "Geometry", "").empty());
    QSize misura, attesa;
    bool massimizzata = true;
    pilota.Quando("FormModificaReport", [&](QWidget* w) {
        misura = w->size();
        const QSize cornice = w->frameGeometry().size() - w->size();
        attesa = QSize(1000, 700)
                     .boundedTo(w->screen()->availableGeometry().size() - cornice)
                     .expandedTo(w->minimumSizeHint());
        massimizzata = w->isMaximized();
        w->close();
    });
    QTest::mouseClick(p.f->BtnModificaReport, Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_FALSE(massimizzata);
    EXPECT_EQ(misura, attesa);
}
