// The summary parameters dialog and the customer ledger window offscreen on
// the sample company, driven with keys and clicks: the dates follow the year
// and refuse another year, each variant shows its summary in the print
// preview with the report variables set, the ledger filters, totals and
// prints, the statistics chart follows filters and tabs, and the main
// window's commands open them.
#include "archive/ArchivioDocumenti.h"
#include "archive/MastrinoCliente.h"
#include "components/TEventDBGrid.h"
#include "documents/ui/AnteprimaFattura.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "printing/ui/AnteprimaStampa.h"
#include "archive/ui/ComandiRiepiloghi.h"
#include "archive/ui/FormMastrinoCliente.h"
#include "archive/ui/FormSceltaRiepilogo.h"
#include "archive/ui/FormStatistiche.h"
#include "components/grafici/TChartGraph.h"
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"
#include "tests/helpers/QtApp.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "data/Contesto.h"
#include "data/SupportDB.h"
#include "documents/ArrotondamentoImporti.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QWindow>
#include <QMainWindow>
#include <QTabBar>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using archive::FormMastrinoCliente;
using archive::FormSceltaRiepilogo;

// Runs the action once the next modal window is up and active.
void Poi(QPointer<QWidget> (*finestra)(), const std::function<void()>& azione)
{
    // The zero-delay timer puts the action on the event queue, so it runs only after the caller
    // has gone on to exec() the modal window, from inside that window's own loop. If finestra()
    // returns null, activation is skipped but the action still runs.
    QTimer::singleShot(0, [finestra, azione] {
        if (QWidget* w = finestra()) {
            // Activating the window and waiting for it lets the action's setFocus calls take
            // effect, and lets its hasFocus checks report on this window.
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        azione();
    });
}
// These accessors let Poi read each global form pointer when the timer fires. The forms do not
// exist yet when Poi is called.
QPointer<QWidget> Dialogo() { return FormSceltaRiepilogo.data(); }
QPointer<QWidget> Mastrino() { return FormMastrinoCliente.data(); }
QPointer<QWidget> Statistiche() { return archive::FormStatistiche.data(); }
QPointer<QWidget> Anteprima() { return printing::ui::FormAnteprimaStampa.data(); }

// What the preview held when it came up, read before it is closed.
struct Stampato {
    // -1 means the preview was never read.
    int pagine = -1;
    std::string tipo, cliente, anno, valuta;
    QWidget* proprietaria = nullptr; // the window the preview opened above
    bool modale = false;              // it holds the input while it runs
};
// Fills s from the open preview and then closes it. Closing ends the preview's modal loop, so the
// click that opened it can return. If the preview is missing, ASSERT_NE returns early and s stays
// at its defaults.
void LeggiAnteprima(Stampato& s)
{
    printing::ui::TFormAnteprimaStampa* a = printing::ui::FormAnteprimaStampa;
    ASSERT_NE(a, nullptr);
    s.pagine = a->Report.PageCount();
    // These are the report variables the summary sets in the preview's context, read by name.
    s.tipo = a->Contesto->LeggiValore("TipoDocumento");
    s.cliente = a->Contesto->LeggiValore("Cliente");
    s.anno = a->Contesto->LeggiValore("Anno");
    s.valuta = a->Contesto->LeggiValore("Valuta");
    s.proprietaria = a->parentWidget();
    // The preview counts as modal only when it is the widget Qt reports as the active modal one.
    s.modale = QApplication::activeModalWidget() == a;
    a->close();
}

// Each test gets a fresh data tree. dc is bound to albero.dc, which works because albero is
// declared, and so built, first.
struct Finestre : ::testing::Test {
    datatest::DataTree albero;
    data::TDC& dc = *albero.dc;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;
    support::ScriptedDialogs dialoghi;

    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        // The report rounding functions are installed before any report is prepared.
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        // Code that works through the global data::DC sees this test's tree. TearDown clears the
        // pointer so it does not outlive albero.
        data::DC = &dc;
        // The sample company is installed before the archive manager is built on the same data.
        services::InstallaAziendaEsempio(dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", support::SottocartellaCondivisa("Default"), false);
        archivio = std::make_unique<archive::TArchivioDocumenti>(dc);
    }
    void TearDown() override { data::DC = nullptr; }
};

// Moves the selection with arrow keys, as a user would, so the combo's change handling runs at
// each step. For example, from index 3 to index 1 it sends two Key_Up. A year that is not listed
// fails the ASSERT.
void ScegliAnno(QComboBox* anni, const QString& anno)
{
    anni->setFocus();
    const int indice = anni->findText(anno);
    ASSERT_GE(indice, 0);
    while (anni->currentIndex() > indice)
        QTest::keyClick(anni, Qt::Key_Up);
    while (anni->currentIndex() < indice)
        QTest::keyClick(anni, Qt::Key_Down);
}

void Scrivi(QLineEdit* edit, const QString& testo)
{
    edit->setFocus();
    // selectAll makes the typed text replace the old text rather than append to it.
    edit->selectAll();
    QTest::keyClicks(edit, testo);
    // Tab moves focus out, so the field's check on leaving runs. The tests depend on this when
    // they read the text back.
    QTest::keyClick(edit, Qt::Key_Tab);
}

TEST_F(Finestre, IlRiepilogoSegueLAnnoRifiutaAltreDateEMostraLAnteprima)
{
    archivio->SelezionaArchivio("DDT");
    Stampato stampato;
    int righe = -1;
    QWidget* parametri = nullptr;
    Poi(&Dialogo, [&] {
        archive::TFormSceltaRiepilogo* f = FormSceltaRiepilogo;
        ASSERT_NE(f, nullptr);
        parametri = f;
        EXPECT_EQ(f->windowTitle(), "Parametri riepilogo");
        // The dialog starts on the current year.
        EXPECT_EQ(f->EditAnno->currentText(), QString::number(QDate::currentDate().year()));
        EXPECT_EQ(f->EditDenominazione->currentText(), "Tutti i clienti");
        // The customer list holds one entry per customer plus the "Tutti i clienti" entry.
        EXPECT_EQ(f->EditDenominazione->count(), 1 + dc.TabellaClienti.RecordCount());
        EXPECT_EQ(f->EditTipologia->currentText(), "Fatture");
        ScegliAnno(f->EditAnno, "2025");
        // Choosing a year resets the range to the whole of that year.
        EXPECT_EQ(f->EditDa->text(), "01/01/2025");
        EXPECT_EQ(f->EditA->text(), "31/12/2025");
        // A date of another year is refused and put back.
        Scrivi(f->EditDa, "15/03/2024");
        EXPECT_EQ(f->EditDa->text(), "01/01/2025");
        // dialoghi records every message box the code shows, in order.
        ASSERT_FALSE(dialoghi.calls.empty());
        EXPECT_EQ(dialoghi.calls.back().text, "Selezionare una data compatibile con l'anno di riferimento");
        // A date the calendar lacks is said as such and stays for correction.
        const std::size_t detti = dialoghi.calls.size();
        // An impossible date raises no message when the field is left, since the count stays at
        // detti. The check comes only when the summary button is pressed.
        Scrivi(f->EditA, "31/02/2025");
        EXPECT_EQ(f->EditA->text(), "31/02/2025");
        // If a message did appear, its text is printed with the failure.
        EXPECT_EQ(dialoghi.calls.size(), detti) << dialoghi.calls.back().text;
        QTest::mouseClick(f->BtnRiepilogo, Qt::LeftButton);
        EXPECT_EQ(f->EditA->text(), "31/02/2025");
        ASSERT_EQ(dialoghi.calls.size(), detti + 1);
        EXPECT_EQ(dialoghi.calls.back().text, widgets::AvvisoDataNonValida("31/02/2025").toStdString());
        // After the invalid-date message the dialog stays open, so the date can be corrected.
        EXPECT_TRUE(f->isVisible());
        Scrivi(f->EditA, "30/06/2025");
        EXPECT_EQ(f->EditA->text(), "30/06/2025");
        f->EditDenominazione->setFocus();
        // The editable combo's text is selected so the typed customer name replaces "Tutti i
        // clienti".
        f->EditDenominazione->lineEdit()->selectAll();
        QTest::keyClicks(f->EditDenominazione, "Cartoleria Verdi S.n.c.");
        // This is scheduled before the click, so it fires inside the preview's loop. That lets it
        // count the report table's rows while the preview is still up.
        Poi(&Anteprima, [&] {
            righe = dc.TabellaFattureReport.RecordCount();
            LeggiAnteprima(stampato);
        });
        QTest::mouseClick(f->BtnRiepilogo, Qt::LeftButton);
    });
    // Create builds the global form, and exec runs the Poi action queued above.
    ASSERT_TRUE(archive::TFormSceltaRiepilogo::Create(*archivio));
    EXPECT_EQ(FormSceltaRiepilogo->exec(), QDialog::Accepted);
    EXPECT_TRUE(FormSceltaRiepilogo.isNull()) << "freed when closed";
    // Invoice 2 and credit note 5, both before the end of June.
    EXPECT_EQ(righe, 2);
    // The preview must have prepared at least one page.
    EXPECT_GE(stampato.pagine, 1);
    EXPECT_EQ(stampato.proprietaria, parametri) << "the preview opens above the modal parameters";
    EXPECT_TRUE(stampato.modale);
    EXPECT_EQ(stampato.tipo, "Fatture");
    EXPECT_EQ(stampato.cliente, "Cartoleria Verdi S.n.c.");
    EXPECT_EQ(stampato.anno, "2025");
    EXPECT_EQ(stampato.valuta, "\xE2\x82\xAC.");
    EXPECT_EQ(archivio->ArchivioCorrente(), "DDT") << "the manager's archive is put back";
    // The manager's year stays at the one chosen in the dialog, 2025.
    EXPECT_EQ(archivio->AnnoCorrente(), 2025);
}

TEST_F(Finestre, LeVariantiDelMenuELaTipologiaScelgonoArchivioEOrdine)
{
    Stampato stampato;
    std::vector<int> numeri;
    Poi(&Dialogo, [&] {
        archive::TFormSceltaRiepilogo* f = FormSceltaRiepilogo;
        ScegliAnno(f->EditAnno, "2025");
        f->EditTipologia->setFocus();
        // One Key_Down from the default "Fatture" reaches "Preventivi".
        QTest::keyClick(f->EditTipologia, Qt::Key_Down);
        EXPECT_EQ(f->EditTipologia->currentText(), "Preventivi");
        // The print popup offers four variants, and the fourth sorts by document number.
        ASSERT_EQ(f->PopupStampa->actions().size(), 4);
        EXPECT_EQ(f->PopupStampa->actions()[3]->text(), "Stampa verticale, ordina per numero documento");
        Poi(&Anteprima, [&] {
            auto& r = dc.TabellaFattureReport;
            // The document numbers are read in report-table order while the preview is open, so
            // the test sees the sort the variant chose.
            for (r.First(); !r.Eof(); r.Next())
                numeri.push_back(r.FieldByName("Fattura")->AsInteger());
            LeggiAnteprima(stampato);
        });
        f->PopupStampa->actions()[3]->trigger();
    });
    ASSERT_TRUE(archive::TFormSceltaRiepilogo::Create(*archivio));
    EXPECT_EQ(FormSceltaRiepilogo->exec(), QDialog::Accepted);
    // Numbers 1, 2, 3 in that order confirm the sort by number.
    EXPECT_EQ(numeri, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(stampato.tipo, "Preventivi");

    // "Annulla" closes without a summary.
    Poi(&Dialogo, [] { QTest::mouseClick(FormSceltaRiepilogo->BtnAnnulla, Qt::LeftButton); });
    ASSERT_TRUE(archive::TFormSceltaRiepilogo::Create(*archivio));
    // Cancelling makes exec return 2, a code other than QDialog::Accepted.
    EXPECT_EQ(FormSceltaRiepilogo->exec(), 2);
}

TEST_F(Finestre, IlMastrinoFiltraTotalizzaEStampa)
{
    // Amounts are formatted to two decimals, the same way the totals labels are expected to show
    // them.
    const auto importo = [](long double x) { return QString::fromStdString(documents::FormattaImporto(x, 2)); };
    // The totals are copied out while the form is alive, because it is freed when exec returns.
    archive::TotaliMastrino attesi;
    Stampato stampato;
    Poi(&Mastrino, [&] {
        archive::TFormMastrinoCliente* f = FormMastrinoCliente;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "Mastrino Cliente");
        const int anno = QDate::currentDate().year();
        EXPECT_EQ(f->EditS_DataDal->text(), QStringLiteral("01/01/%1").arg(anno));
        EXPECT_EQ(f->EditS_DataAl->text(), QStringLiteral("31/12/%1").arg(anno));
        // The balance reads zero before any filter has been applied.
        EXPECT_EQ(f->LblSaldo->text(), "0,00");

        // Dates of two years: refused on the information line.
        f->EditS_Denominazione->setFocus();
        // Only the start date moves to 2025, while the end date keeps the current year's end.
        QTest::keyClicks(f->EditS_Denominazione, "Alfa Costruzioni S.p.A.");
        Scrivi(f->EditS_DataDal, "01/01/2025");
        QTest::mouseClick(f->BtnFiltra, Qt::LeftButton);
        // The refusal appears on the information line rather than in a message box. Focus moves to
        // the end date and no rows are loaded.
        EXPECT_EQ(f->LabelInfo->text(), "E' possibile selezionare solo intervalli nello stesso anno.");
        EXPECT_TRUE(f->EditS_DataAl->hasFocus());
        EXPECT_EQ(dc.TabellaMastrino.RecordCount(), 0);

        Scrivi(f->EditS_DataAl, "31/12/2025");
        QTest::mouseClick(f->BtnFiltra, Qt::LeftButton);
        // Five movements of this customer fall in 2025, and the grid shows each of them.
        EXPECT_EQ(dc.TabellaMastrino.RecordCount(), 5);
        EXPECT_EQ(f->Griglia->model()->rowCount(), 5);
        // Column 2 is the debit ("Dare") column.
        EXPECT_EQ(f->Griglia->model()->headerData(2, Qt::Horizontal).toString(), "Dare");
        // The labels are checked against the form's own Totali(), and the balance against its
        // Saldo(), rather than against fixed numbers.
        attesi = f->Totali();
        EXPECT_EQ(f->LblDare->text(), importo(attesi.Dare));
        EXPECT_EQ(f->LblAvere->text(), importo(attesi.Avere));
        EXPECT_EQ(f->LblSaldo->text(), importo(attesi.Saldo()));
        Poi(&Anteprima, [&] { LeggiAnteprima(stampato); });
        QTest::mouseClick(f->BtnStampa, Qt::LeftButton);
        EXPECT_GE(stampato.pagine, 1);
        EXPECT_EQ(stampato.proprietaria, f) << "the preview opens above the ledger";
        EXPECT_TRUE(stampato.modale);

        // Without its layout the print says which file is missing.
        std::filesystem::remove(archive::PercorsoMastrino());
        QTest::mouseClick(f->BtnStampa, Qt::LeftButton);
        ASSERT_FALSE(dialoghi.calls.empty());
        // The caption is checked only by its ending, so any prefix passes.
        EXPECT_TRUE(QString::fromStdString(dialoghi.calls.back().caption).endsWith("Impossibile stampare"));
        EXPECT_EQ(dialoghi.calls.back().text, "Impossibile trovare il file di report.\n\nFile non trovato: '" +
                                                  archive::PercorsoMastrino() + "'");
        // Confirming closes the ledger, and exec returns 1.
        QTest::mouseClick(f->BtnConferma, Qt::LeftButton);
    });
    ASSERT_TRUE(archive::TFormMastrinoCliente::Create(*archivio));
    EXPECT_EQ(FormMastrinoCliente->exec(), 1);
    EXPECT_TRUE(FormMastrinoCliente.isNull());
    // For this customer the debits exceed the credits.
    EXPECT_GT(attesi.Dare, attesi.Avere);

    // From the customer registry: computed at once for the current year.
    Poi(&Mastrino, [&] {
        archive::TFormMastrinoCliente* f = FormMastrinoCliente;
        EXPECT_EQ(f->EditS_Denominazione->currentText(), "Alfa Costruzioni S.p.A.");
        EXPECT_EQ(f->EditS_DataDal->text(), QStringLiteral("01/01/%1").arg(QDate::currentDate().year()));
        // Escape closes the ledger without further checks.
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // Create's result is handed straight to MostraMastrino together with the customer name. The
    // form then opens already filled, as the queued check expects.
    archive::MostraMastrino(archive::TFormMastrinoCliente::Create(*archivio), "Alfa Costruzioni S.p.A.");
}

// The sum of the points of series 1 and their number.
std::pair<double, size_t> Serie(const components::TChartGraph& g)
{
    // An empty chart gives {0, 0}. Otherwise only the first series is summed.
    if (g.Series().empty())
        return {0, 0};
    double somma = 0;
    for (const auto& [x, y] : g.Series()[0].Points)
        somma += y;
    return {somma, g.Series()[0].Points.size()};
}

TEST_F(Finestre, LeStatisticheDisegnanoIlGraficoDeiFiltriEDellaScheda)
{
    // The expected sums come from the 2025 invoice list loaded through the archive manager, so the
    // chart is checked against the same table.
    archivio->SelezionaArchivio("FATTURE");
    double imponibile = 0, iva = 0;
    archivio->CaricaElencoDocumenti(2025);
    for (dc.TabellaFatture.First(); !dc.TabellaFatture.Eof(); dc.TabellaFatture.Next()) {
        imponibile += dc.TabellaFatture.FieldByName("ImportoTotale")->AsFloat();
        iva += dc.TabellaFatture.FieldByName("IVATotale")->AsFloat();
    }
    Poi(&Statistiche, [&] {
        archive::TFormStatistiche* f = archive::FormStatistiche;
        ASSERT_NE(f, nullptr);
        components::TChartGraph& g = f->Chart();
        EXPECT_EQ(f->windowTitle(), "Statistiche");
        EXPECT_EQ(f->EditMese->currentText(), "Tutti i mesi");
        EXPECT_EQ(f->EditDenominazione->currentText(), "Tutti i clienti");
        EXPECT_EQ(f->Tabs->tabText(f->Tabs->currentIndex()), "Importo");
        EXPECT_EQ(g.Title(), "Tutti i clienti");
        EXPECT_EQ(g.XAxisCaption(), "Giorni");
        EXPECT_FALSE(g.LegendVisible());

        // Choosing the year draws the chart.
        ScegliAnno(f->EditAnno, "2025");
        ASSERT_EQ(g.Series().size(), 1u);
        EXPECT_EQ(g.Series()[0].Name, "Importo");
        auto [somma, punti] = Serie(g);
        // There is one point per day of 2025, 365 points, with x running from 1 to 365.
        EXPECT_EQ(punti, 365u);
        EXPECT_NEAR(somma, imponibile, 0.001);
        EXPECT_EQ(g.XFirst(), 1);
        EXPECT_EQ(g.XLast(), 365);
        // A credit note makes the lowest point negative.
        EXPECT_LT(g.YLowest(), 0) << "the credit note of 28 March";

        // The VAT tab, then February alone.
        QTest::mouseClick(f->Tabs, Qt::LeftButton, {}, f->Tabs->tabRect(2).center());
        EXPECT_EQ(g.Series()[0].Name, "Iva");
        std::tie(somma, punti) = Serie(g);
        EXPECT_NEAR(somma, iva, 0.001);
        f->EditMese->setFocus();
        QTest::keyClick(f->EditMese, Qt::Key_Down);
        // From "Tutti i mesi", one step gives the first month and the second gives "Febbraio".
        QTest::keyClick(f->EditMese, Qt::Key_Down);
        EXPECT_EQ(f->EditMese->currentText(), "Febbraio");
        std::tie(somma, punti) = Serie(g);
        // The February chart holds 28 points, one per day.
        EXPECT_EQ(punti, 28u);
        EXPECT_NEAR(somma, 71.28 + 57.30, 0.001) << "invoices 2 and 3";

        // A customer without invoices in February: flat at 0.
        f->EditDenominazione->setCurrentText("Dottoressa Elena Neri");
        std::tie(somma, punti) = Serie(g);
        EXPECT_EQ(somma, 0);
        EXPECT_EQ(g.Title(), "Dottoressa Elena Neri");
        // The chart must also render to a non-empty image.
        EXPECT_FALSE(g.PaintToImage().isNull());
        QTest::mouseClick(f->BtnConferma, Qt::LeftButton);
    });
    ASSERT_TRUE(archive::TFormStatistiche::Create(*archivio));
    EXPECT_EQ(archive::FormStatistiche->exec(), 1);
    EXPECT_TRUE(archive::FormStatistiche.isNull());
}

TEST_F(Finestre, IComandiDellaFinestraPrincipaleApronoLeFinestre)
{
    QMainWindow finestra;
    // The bare window carries objects under the names the wiring looks for. OnClick being set
    // afterwards shows the wiring found them.
    auto* riepilogo = new widgets::TMenuItem(&finestra);
    riepilogo->setObjectName("PopupRiepilogoFatture");
    auto* mastrino = new widgets::TMenuItem(&finestra);
    mastrino->setObjectName("PopupMastrinoCliente");
    auto* pulsante = new QToolButton(&finestra);
    pulsante->setObjectName("BtnRiepilogo");
    auto* statistiche = new QToolButton(&finestra);
    statistiche->setObjectName("BtnStatistiche");
    archive::CollegaComandiRiepiloghi(finestra, *archivio);
    ASSERT_TRUE(riepilogo->OnClick);
    ASSERT_TRUE(mastrino->OnClick);

    bool aperto = false;
    Poi(&Dialogo, [&] {
        // The QPointer converts to true only while the dialog exists.
        aperto = FormSceltaRiepilogo;
        FormSceltaRiepilogo->reject();
    });
    // The click runs the handler, which opens the dialog modally. The queued action then fires
    // inside it and rejects it.
    pulsante->click();
    EXPECT_TRUE(aperto);
    aperto = false;
    Poi(&Dialogo, [&] {
        aperto = FormSceltaRiepilogo;
        FormSceltaRiepilogo->reject();
    });
    riepilogo->OnClick(riepilogo);
    EXPECT_TRUE(aperto);
    aperto = false;
    Poi(&Mastrino, [&] {
        aperto = FormMastrinoCliente;
        // Opened from the main menu, the ledger starts with no customer.
        EXPECT_EQ(FormMastrinoCliente->EditS_Denominazione->currentText(), "");
        FormMastrinoCliente->reject();
    });
    mastrino->OnClick(mastrino);
    EXPECT_TRUE(aperto);
    aperto = false;
    Poi(&Statistiche, [&] {
        aperto = archive::FormStatistiche;
        archive::FormStatistiche->reject();
    });
    statistiche->click();
    EXPECT_TRUE(aperto);

    // The customer registry's ledger button shows the current customer's ledger.
    ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaClienti, "Denominazione", "Alfa Costruzioni S.p.A."));
    masterdata::TFormDatiClienti* clienti = masterdata::TFormDatiClienti::Create();
    ASSERT_NE(clienti, nullptr);
    EXPECT_TRUE(clienti->BtnMastrino->isEnabled());
    std::string cliente;
    Poi(&Mastrino, [&] {
        cliente = FormMastrinoCliente->EditS_Denominazione->currentText().toStdString();
        FormMastrinoCliente->reject();
    });
    clienti->BtnMastrino->click();
    EXPECT_EQ(cliente, "Alfa Costruzioni S.p.A.");
    delete clienti;
    // The global hook is reset so that no later test finds it still set.
    masterdata::MostraMastrinoCliente = nullptr;
}

// Whether the button, as drawn now, shows the picture: every opaque pixel of
// the picture at one place of the button.
bool MostraImmagine(QWidget* pulsante, const QPixmap& immagine)
{
    const QImage disegno = pulsante->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage figura = immagine.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y + figura.height() <= disegno.height(); ++y)
        for (int x = 0; x + figura.width() <= disegno.width(); ++x) {
            bool uguale = true;
            for (int fy = 0; uguale && fy < figura.height(); ++fy)
                for (int fx = 0; uguale && fx < figura.width(); ++fx)
                    uguale = qAlpha(figura.pixel(fx, fy)) < 255 || disegno.pixel(x + fx, y + fy) == figura.pixel(fx, fy);
            if (uguale)
                return true;
        }
    return false;
}

// The ledger's "Filtra", opened from the main window's command, is a picture
// button: its normal picture, its "_Over" one under the pointer and its
// "_Down" one while pressed; the click filters.
TEST(PulsanteImmagine, FiltraMostraLeSueTreImmagini)
{
    testsupport::FinestraPrincipaleAperta p;
    const QPixmap* normale = support::ImmagineDaCache("BtnFiltra", true);
    const QPixmap* sopra = support::ImmagineDaCache("BtnFiltra_Over", true);
    const QPixmap* premuto = support::ImmagineDaCache("BtnFiltra_Down", true);
    ASSERT_TRUE(normale && sopra && premuto);
    bool primaNormale = false, sopraMostrata = false, premutoMostrata = false, dopoNormale = false;
    // These start true because they are expected to end false, so a callback that never runs
    // cannot pass them.
    bool sopraNormale = true, premutoSopra = true;
    // The pilot runs the callback when the ledger window appears. Finito reports whether it ran,
    // and Mancante names what did not happen.
    documentstest::Pilota pilota;
    pilota.Quando("FormMastrinoCliente", [&](QWidget* w) {
        auto* filtra = w->findChild<QPushButton*>("BtnFiltra");
        auto* griglia = w->findChild<QWidget*>("Griglia");
        ASSERT_TRUE(filtra && griglia);
        // The pointer as the window system moves it over the window.
        QWindow* finestra = w->windowHandle();
        // Points are mapped into the dialog's coordinates because the events go to its window
        // handle.
        const QPoint centro = filtra->mapTo(w, filtra->rect().center());
        // The grid's centre serves as a point off the button.
        const QPoint fuori = griglia->mapTo(w, griglia->rect().center());
        QTest::mouseMove(finestra, fuori);
        primaNormale = MostraImmagine(filtra, *normale);
        QTest::mouseMove(finestra, centro);
        sopraMostrata = MostraImmagine(filtra, *sopra);
        // Under the pointer, the normal picture must no longer be visible.
        sopraNormale = MostraImmagine(filtra, *normale);
        QTest::mousePress(finestra, Qt::LeftButton, {}, centro);
        premutoMostrata = MostraImmagine(filtra, *premuto);
        // While the button is pressed, the hover picture must be gone.
        premutoSopra = MostraImmagine(filtra, *sopra);
        QTest::mouseRelease(finestra, Qt::LeftButton, {}, centro);
        QTest::mouseMove(finestra, fuori);
        dopoNormale = MostraImmagine(filtra, *normale);
        // Rejecting ends the ledger's modal loop, so trigger() returns.
        static_cast<QDialog*>(w)->reject();
    });
    // The ledger is opened through the main window's own action, not created directly.
    p.f->findChild<QAction*>("PopupMastrinoCliente")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_TRUE(primaNormale);
    EXPECT_TRUE(sopraMostrata);
    EXPECT_FALSE(sopraNormale);
    EXPECT_TRUE(premutoMostrata);
    EXPECT_FALSE(premutoSopra);
    EXPECT_TRUE(dopoNormale);
}

} // namespace
