// The designer's window driven offscreen with keys, clicks and a dropped
// field: what reaches the layout file, the preview over the sample rows, the
// question on closing, a read-only file, and the program's run on the
// hand-off's command line with the exit status that tells whether it saved,
// its standard dialogs in Italian on an English system.
#include "outside/Modulista/DatiCampione.h"
#include "outside/Modulista/ProgettoModulo.h"
#include "outside/Modulista/ui/FormModulista.h"
#include "outside/Modulista/ui/PaginaModulo.h"
#include "outside/Modulista/ui/PannelloProprieta.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/outside/Modulista/DatiDiProva.h"

#include "Support/Arrotondamento.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/QtUserDialogs.h"
#include "platform/report/TrpReport.h"
#include "platform/report/layout/TrpLayoutFile.h"
#include "platform/report/prepare/TrpRounding.h"
#include "printing/EditorReport.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/SulDialogoFile.h"
#include "tests/helpers/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using modulista::TDatiCampione;
using modulista::TFormModulista;
using modulista::TProgettoModulo;
using testsupport::TempDir;

namespace {

// The system speaks English before Qt starts.
const bool SistemaInglese = [] {
    setenv("LANG", "en_GB.UTF-8", 1);
    setenv("LANGUAGE", "en_GB:en", 1);
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    return true;
}();

class FormModulista : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testsupport::EnsureWidgetApp();
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    }
    void SetUp() override
    {
        formato = modulistatest::CopiaFormato(dir, "FT.Predefinito.frf");
        cartellaDump = modulistatest::ScriviDump(dir);
        progetto.Apri(formato);
        dati.Carica(cartellaDump, {});
        finestra = std::make_unique<TFormModulista>(progetto, dati);
        finestra->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(finestra.get()));
    }

    // The band and index of a named object of the first page.
    std::pair<int, int> Posto(const std::string& nome) const
    {
        const auto& bande = progetto.Pagina().Bands;
        for (int b = 0; b < static_cast<int>(bande.size()); ++b)
            for (int v = 0; v < static_cast<int>(bande[b].Views.size()); ++v)
                if (bande[b].Views[v].Name == nome)
                    return {b, v};
        return {-1, -1};
    }

    support::ScriptedDialogs dialoghi;
    TempDir dir;
    std::string formato, cartellaDump;
    TProgettoModulo progetto;
    TDatiCampione dati;
    std::unique_ptr<TFormModulista> finestra;
};

TEST_F(FormModulista, ClickKeysDragAndDropEditTheLayoutAndCtrlSSavesIt)
{
    auto* pagina = finestra->Pagina;
    const auto [banda, oggetto] = Posto("DenominazioneDitta");
    ASSERT_GE(banda, 0);
    const double sinistra = progetto.Pagina().Bands[banda].Views[oggetto].Left;
    const double alto = progetto.Pagina().Bands[banda].Views[oggetto].Top;

    // A click selects; arrows move by a grid step, Shift+arrow resizes, Ctrl+arrow moves one pixel.
    QTest::mouseClick(pagina, Qt::LeftButton, {}, pagina->AreaOggetto(banda, oggetto).center());
    ASSERT_EQ(progetto.OggettoSelezionato()->Name, "DenominazioneDitta");
    EXPECT_EQ(finestra->Proprieta->EditNome->text(), "DenominazioneDitta");
    const double larghezza = progetto.OggettoSelezionato()->Width;
    QTest::keyClick(pagina, Qt::Key_Right);
    QTest::keyClick(pagina, Qt::Key_Right);
    QTest::keyClick(pagina, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(pagina, Qt::Key_Right, Qt::ShiftModifier);
    const auto* v = progetto.OggettoSelezionato();
    EXPECT_EQ(v->Left, TProgettoModulo::Aggancia(TProgettoModulo::Aggancia(sinistra + 4) + 4));
    EXPECT_EQ(v->Top, alto + 1);
    EXPECT_EQ(v->Width, TProgettoModulo::Aggancia(larghezza + 4));
    EXPECT_TRUE(finestra->windowTitle().endsWith(" *"));

    // Dragging with the mouse moves it and lands on the grid.
    const double primaDelTrascinamento = v->Left;
    const QPoint centro = pagina->AreaOggetto(banda, oggetto).center();
    QTest::mousePress(pagina, Qt::LeftButton, {}, centro);
    QMouseEvent movimento(QEvent::MouseMove, centro + QPoint(21, 0), pagina->mapToGlobal(centro + QPoint(21, 0)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pagina, &movimento);
    QTest::mouseRelease(pagina, Qt::LeftButton, {}, centro + QPoint(21, 0));
    EXPECT_EQ(progetto.OggettoSelezionato()->Left, TProgettoModulo::Aggancia(primaDelTrascinamento + 21));

    // Undo and redo from the keyboard.
    QTest::keyClick(finestra.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(progetto.OggettoSelezionato()->Left, primaDelTrascinamento);
    QTest::keyClick(finestra.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(progetto.OggettoSelezionato()->Left, TProgettoModulo::Aggancia(primaDelTrascinamento + 21));

    // A field of the list dropped onto the band becomes a field object there.
    const auto campi = finestra->ListaCampi->findItems("NumeroFax", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(campi.size(), 1);
    EXPECT_EQ(campi.front()->parent()->text(0), "ReportDitta");
    QMimeData trascinato;
    trascinato.setData(modulista::kTipoCampo, "ReportDitta\nNumeroFax");
    const QPoint rilascio = pagina->AreaBanda(banda).topLeft() + QPoint(300, 150);
    const std::size_t oggetti = progetto.Pagina().Bands[banda].Views.size();
    // The events of a drag from the list that ends on the canvas.
    QDragEnterEvent entrata(rilascio, Qt::CopyAction, &trascinato, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pagina, &entrata);
    ASSERT_TRUE(entrata.isAccepted());
    QDragMoveEvent passaggio(rilascio, Qt::CopyAction, &trascinato, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pagina, &passaggio);
    ASSERT_TRUE(passaggio.isAccepted());
    QDropEvent caduta(rilascio, Qt::CopyAction, &trascinato, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pagina, &caduta);
    ASSERT_EQ(progetto.Pagina().Bands[banda].Views.size(), oggetti + 1);
    const auto* campo = progetto.OggettoSelezionato();
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->Text(), "[ReportDitta.\"NumeroFax\"]");
    EXPECT_EQ(campo->Top, 152);
    EXPECT_EQ(progetto.Selezionato.Banda, banda);

    // The property panel edits the text; the change reaches the layout at once.
    finestra->Proprieta->EditTesto->setFocus();
    finestra->Proprieta->EditTesto->selectAll();
    QTest::keyClicks(finestra->Proprieta->EditTesto, "Fax [ReportDitta.\"NumeroFax\"]");
    EXPECT_EQ(progetto.OggettoSelezionato()->Text(), "Fax [ReportDitta.\"NumeroFax\"]");
    QTest::keyClick(finestra->Proprieta->CheckGrassetto, Qt::Key_Space);
    EXPECT_TRUE(progetto.OggettoSelezionato()->Font.Bold);

    // The preview prepares the layout over the dumped rows.
    finestra->AzioneAnteprima->trigger();
    ASSERT_NE(finestra->ReportAnteprima(), nullptr);
    EXPECT_TRUE(finestra->FinestraAnteprima()->isVisible());
    bool trovato = false;
    for (const auto& p : finestra->ReportAnteprima()->PreparedPages())
        for (const auto& o : p.Objects)
            trovato |= o.Text == "Fax " + modulistatest::kFaxDiProva;
    EXPECT_TRUE(trovato);

    QTest::keyClick(finestra.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialoghi.calls.empty()) << dialoghi.calls.front().text;
    report::TrpLayout salvato;
    report::LoadLayoutFromFile(salvato, formato);
    EXPECT_TRUE(salvato == progetto.Layout());
    EXPECT_EQ(salvato.FindObject("DenominazioneDitta")->Left, TProgettoModulo::Aggancia(primaDelTrascinamento + 21));
    EXPECT_FALSE(finestra->windowTitle().endsWith(" *"));
}

TEST_F(FormModulista, BandsAndObjectsAreAddedAndRemovedFromTheToolBar)
{
    const std::size_t bande = progetto.Pagina().Bands.size();
    finestra->AzioneBanda->menu()->findChild<QAction*>("BandaReportTitle")->trigger();
    ASSERT_EQ(progetto.Pagina().Bands.size(), bande + 1);
    // The new title band prints first and is selected: new objects go into it.
    EXPECT_EQ(progetto.OrdineBande().front(), static_cast<int>(bande));
    for (QAction* a : {finestra->AzioneTesto, finestra->AzioneLinea, finestra->AzioneRiquadro, finestra->AzioneImmagine}) {
        progetto.Selezionato = {static_cast<int>(bande), -1};
        a->trigger();
    }
    const auto& titolo = progetto.Pagina().Bands[bande];
    ASSERT_EQ(titolo.Views.size(), 4u);
    EXPECT_EQ(titolo.Views[0].Kind, report::TrpViewKind::Memo);
    EXPECT_EQ(titolo.Views[1].Kind, report::TrpViewKind::Line);
    EXPECT_EQ(titolo.Views[2].Kind, report::TrpViewKind::Shape);
    EXPECT_EQ(titolo.Views[3].Kind, report::TrpViewKind::Picture);

    // The field chosen in the list is added with Ctrl+D.
    const auto campi = finestra->ListaCampi->findItems("Denominazione", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(campi.isEmpty());
    finestra->ListaCampi->setCurrentItem(campi.front());
    progetto.Selezionato = {static_cast<int>(bande), -1};
    QTest::keyClick(finestra.get(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(titolo.Views.size(), 5u);
    EXPECT_EQ(titolo.Views[4].Text(), "[" + campi.front()->parent()->text(0).toStdString() + ".\"Denominazione\"]");

    // Delete removes the selected object, then with the band selected the band.
    finestra->Pagina->setFocus();
    QTest::keyClick(finestra->Pagina, Qt::Key_Delete);
    EXPECT_EQ(titolo.Views.size(), 4u);
    QTest::keyClick(finestra->Pagina, Qt::Key_Delete);
    EXPECT_EQ(progetto.Pagina().Bands.size(), bande);
}

TEST_F(FormModulista, ClosingAsksAboutUnsavedEditsAndAReadOnlyFileKeepsThem)
{
    namespace fs = std::filesystem;
    const std::string originale = TempDir::read(formato);
    fs::permissions(formato, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    progetto.AggiungiBanda(report::TrpBandType::btReportTitle);

    QTest::keyClick(finestra.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_NE(dialoghi.calls.back().text.find("sola lettura"), std::string::npos);
    EXPECT_EQ(TempDir::read(formato), originale);
    EXPECT_TRUE(progetto.Modificato());

    // Cancel keeps the window; Yes tries to save, fails on the read-only file and keeps it too.
    dialoghi.Answer(support::IDCANCEL);
    EXPECT_FALSE(finestra->close());
    dialoghi.Answer(support::IDYES);
    EXPECT_FALSE(finestra->close());
    EXPECT_NE(dialoghi.calls.back().text.find("sola lettura"), std::string::npos);
    EXPECT_TRUE(finestra->isVisible());

    fs::permissions(formato, fs::perms::owner_write, fs::perm_options::add);
    dialoghi.Answer(support::IDYES);
    EXPECT_TRUE(finestra->close());
    EXPECT_NE(TempDir::read(formato), originale);
    EXPECT_TRUE(progetto.Salvato());
}

// The designer run as the hand-off starts it: with the layout, "DC", the dump
// folder and the data set names; the window is driven once it shows.
int Esegui(const std::vector<std::string>& argomenti, const std::function<void(TFormModulista&)>& azioni)
{
    // Looks for the window at each turn of the event loop until it shows.
    QTimer cerca;
    QObject::connect(&cerca, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFormModulista*>(w); f && f->isVisible()) {
                cerca.stop();
                // Its shortcuts answer once it is the active window, as for a user.
                f->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(f));
                azioni(*f);
                if (!f->close()) {
                    ADD_FAILURE() << "the designer stayed open";
                    emit f->Chiusa();
                }
                return;
            }
    });
    cerca.start(0);
    return modulista::EseguiModulista(argomenti);
}

TEST(AvvioModulista, TheHandOffsCommandLineIsEditedSavedAndTheExitStatusTellsIt)
{
    testsupport::EnsureWidgetApp();
    support::ScriptedDialogs dialoghi;
    TempDir dir;
    const std::string formato = modulistatest::CopiaFormato(dir, "NA.Predefinito.frf");
    const std::string originale = TempDir::read(formato);
    const auto argomenti = printing::ArgomentiEditorReport(formato, modulistatest::ScriviDump(dir));
    ASSERT_EQ(argomenti[1], "DC");

    // Closed without edits: nothing saved, status 1.
    EXPECT_EQ(Esegui(argomenti, [](TFormModulista&) {}), modulista::EsitoNonSalvato);
    EXPECT_EQ(TempDir::read(formato), originale);

    // Edited and saved with Ctrl+S: status 0 and the edit is in the file.
    int campi = 0;
    EXPECT_EQ(Esegui(argomenti,
                     [&](TFormModulista& f) {
                         campi = f.ListaCampi->topLevelItemCount();
                         QTest::keyClick(f.Pagina, Qt::Key_Tab);
                         QTest::keyClick(f.Pagina, Qt::Key_Down, Qt::ControlModifier);
                         QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
                     }),
              modulista::EsitoSalvato);
    EXPECT_GT(campi, 5);
    EXPECT_NE(TempDir::read(formato), originale);
    EXPECT_TRUE(dialoghi.calls.empty());

    // Edited, then at the question the user declines: status 1, the file as it was.
    const std::string salvato = TempDir::read(formato);
    dialoghi.Answer(support::IDNO);
    EXPECT_EQ(Esegui(argomenti,
                     [](TFormModulista& f) {
                         QTest::keyClick(f.Pagina, Qt::Key_Tab);
                         QTest::keyClick(f.Pagina, Qt::Key_Right);
                     }),
              modulista::EsitoNonSalvato);
    EXPECT_EQ(TempDir::read(formato), salvato);

    // A layout that cannot be opened: the message, status 2, nothing written.
    dialoghi.calls.clear();
    auto mancante = argomenti;
    mancante[0] = dir.file("manca.frf");
    EXPECT_EQ(modulista::EseguiModulista(mancante), modulista::EsitoNonAperto);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_NE(dialoghi.calls.back().text.find("manca.frf"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("manca.frf")));
}

// On a system that speaks English, the designer's "Carica immagine" dialog
// is Qt's own in Italian, as in the invoicing program.
TEST(AvvioModulista, IlDialogoCaricaImmagineParlaItaliano)
{
    ASSERT_TRUE(SistemaInglese);
    testsupport::EnsureWidgetApp();
    // The real dialogs; the question on closing is declined.
    struct Dialoghi : support::QtUserDialogs {
        int Message(const std::string&, const std::string&, int) override { return support::IDNO; }
    } dialoghi;
    support::UserDialogs::SetCurrent(&dialoghi);
    TempDir dir;
    const auto argomenti = printing::ArgomentiEditorReport(modulistatest::CopiaFormato(dir, "FT.Predefinito.frf"),
                                                           modulistatest::ScriviDump(dir));
    QString cerca, apri;
    bool attivo = false;
    Esegui(argomenti, [&](TFormModulista& f) {
        f.AzioneImmagine->trigger();
        auto* carica = f.findChild<QPushButton*>("BtnImmagine");
        attivo = carica && carica->isEnabled();
        if (!attivo) return;
        testsupport::SulDialogoFile([&](QFileDialog& d) {
            if (auto* etichetta = d.findChild<QLabel*>("lookInLabel")) cerca = etichetta->text();
            if (auto* pulsanti = d.findChild<QDialogButtonBox*>("buttonBox"))
                if (QPushButton* p = pulsanti->button(QDialogButtonBox::Open)) apri = p->text();
            d.reject();
        });
        QTest::mouseClick(carica, Qt::LeftButton);
    });
    support::UserDialogs::SetCurrent(nullptr);
    ASSERT_TRUE(attivo);
    EXPECT_FALSE(cerca.isEmpty());
    EXPECT_NE(cerca, "Look in:");
    EXPECT_FALSE(apri.isEmpty());
    EXPECT_NE(apri.remove('&'), "Open");
}

TEST(AvvioModulista, TheProgramLiesWhereTheHandOffStartsItAndRefusesAMissingLayout)
{
    const std::string programma = testsupport::CartellaProgramma() + "libs/Modulista";
    ASSERT_TRUE(std::filesystem::exists(programma));
    const auto esito = testsupport::RunCommand(testsupport::ShellQuoted(programma));
    EXPECT_EQ(esito.exitCode, modulista::EsitoNonAperto);
    EXPECT_NE(esito.output.find("Uso: Modulista"), std::string::npos) << esito.output;
}

} // namespace
