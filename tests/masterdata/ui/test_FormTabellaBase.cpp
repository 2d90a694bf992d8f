// What every registry window has from its base: the free search through the
// search window with the fields following the found row, the field search
// buttons, the help line, the "..." and "H" tips, and the commands that wait
// for the CSV import; search and tips over a registry that runs modally.
#include "tests/masterdata/ui/RegistroProva.h"
#include "tests/helpers/CartellaProgramma.h"

#include "Support/FileHelpers.h"
#include "components/TEventDBGrid.h"
#include "components/THintBox.h"
#include "masterdata/ui/FormUnitaMisura.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/ui/FormRicercaInTabella.h"
#include "services/ui/FormSuggerimenti.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <filesystem>

using namespace registriprova;
using namespace masterdata;

namespace {

void Unita(data::TDC& dc, std::initializer_list<std::pair<const char*, const char*>> righe)
{
    for (const auto& [unita, descrizione] : righe) {
        dc.TabellaUnitaMisura.Append();
        dc.TabellaUnitaMisura.FieldByName("Unita")->SetAsString(unita);
        dc.TabellaUnitaMisura.FieldByName("Descrizione")->SetAsString(descrizione);
        dc.TabellaUnitaMisura.Post();
    }
}

// A file of the program folder, written in the test's own program folder.
void FileProgramma(const std::string& cartella, const std::string& nome, const std::string& testo)
{
    std::ofstream(support::CartellaApplicazione(cartella) + nome, std::ios::binary) << testo;
}

} // namespace

TEST(FormTabellaBase, FreeSearchMovesTheGridAndTheFieldsFollow)
{
    Ambiente a;
    Unita(a.DC(), {{"Kg", "Chilogrammi"}, {"Pz", "Pezzi"}, {"Lt", "Litri"}});
    QPointer<TFormUnitaMisura> f = TFormUnitaMisura::Create();
    Mostra(f);
    f->BtnRicercaLibera->click();
    services::TFormRicercaInTabella* ricerca = services::FormRicercaInTabella;
    ASSERT_NE(ricerca, nullptr);
    EXPECT_TRUE(ricerca->isVisible());
    ricerca->EditChiaviRicerca->setText("pezzi");
    ricerca->BtnCercaProssimo->click();
    EXPECT_EQ(Valore(a.DC().TabellaUnitaMisura, "Unita"), "Pz");
    EXPECT_EQ(f->EditS_Descrizione->text(), "Pezzi") << "the window heard of the new row";

    ricerca->Pagine->setCurrentIndex(1);
    auto& p = ricerca->Pannelli[0];
    p.EditCampo->setCurrentIndex(p.EditCampo->findText("Descrizione"));
    p.EditChiaveStr->setText("litri");
    ricerca->BtnCercaProssimo->click();
    EXPECT_EQ(f->EditS_Unita->text(), "Lt");
    delete ricerca;
    f->close();
}

TEST(FormTabellaBase, FieldSearchButtonsFindByPrefixWithoutCase)
{
    struct ConRicerca : TFormUnitaMisura {
        ConRicerca() : TFormUnitaMisura(nullptr)
        {
            auto* b = new widgets::TSpeedButton(EditS_Descrizione->parentWidget());
            b->setObjectName("BtnSrc_Descrizione");
        }
    };
    Ambiente a;
    Unita(a.DC(), {{"Kg", "Chilogrammi"}, {"Pz", "Pezzi"}, {"Lt", "Litri"}});
    auto* f = new ConRicerca;
    f->Inizializza();
    Mostra(f);
    auto* cerca = f->findChild<widgets::TSpeedButton*>("BtnSrc_Descrizione");
    f->EditS_Descrizione->setText("lit");
    cerca->click();
    EXPECT_EQ(f->EditS_Unita->text(), "Lt");
    f->EditS_Descrizione->setText("metri");
    cerca->click();
    ASSERT_FALSE(a.dialoghi.calls.empty());
    EXPECT_EQ(a.dialoghi.calls.back().text, "Nessuna elemento soddisfa il criterio di ricerca.");
    EXPECT_EQ(Valore(a.DC().TabellaUnitaMisura, "Unita"), "Lt") << "the row stays where it was";
    EXPECT_EQ(f->EditS_Descrizione->text(), "Litri");
    f->close();
}

TEST(FormTabellaBase, HelpLineAndTips)
{
    Ambiente a;
    const testsupport::CartellaProgrammaDiProva programma(a.albero.dir.path() + "prog/");
    FileProgramma("Helper", "Helper.ini", "[FormUnitaMisura]\r\nEditS_Unita=Sigla dell'unità (al massimo 6 caratteri)\r\n");
    FileProgramma("Helper", "FormUnitaMisura.hpr", "Le unità si scelgono nelle righe dei documenti.\r\n");
    QPointer<TFormUnitaMisura> f = TFormUnitaMisura::Create();
    Mostra(f);

    TabFino("EditS_Unita");
    EXPECT_EQ(f->LabelInfo->text(), QString::fromUtf8("Sigla dell'unità (al massimo 6 caratteri)"));
    EXPECT_EQ(f->LabelInfo->palette().color(QPalette::WindowText), QColor(Qt::blue));

    // "..." shows the line in full in the tips window, captioned "Messaggio".
    f->BtnEspandiHelper->click();
    QPointer<services::TFormSuggerimenti> messaggio = services::FormSuggerimenti;
    ASSERT_TRUE(messaggio);
    EXPECT_EQ(messaggio->windowTitle(), "Messaggio");
    EXPECT_EQ(messaggio->HintBox->GetLines(), QStringList{QString::fromUtf8("Sigla dell'unità (al massimo 6 caratteri)")});
    messaggio->close();

    // "H" shows the window's own tips file.
    f->BtnFastHint->click();
    QPointer<services::TFormSuggerimenti> rapidi = services::FormSuggerimenti;
    ASSERT_TRUE(rapidi);
    EXPECT_EQ(rapidi->windowTitle(), "Suggerimenti");
    EXPECT_EQ(rapidi->HintBox->GetLines(), QStringList{QString::fromUtf8("Le unità si scelgono nelle righe dei documenti.")});
    rapidi->close();

    // An empty line shows nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f->LabelInfo->clear();
    f->BtnEspandiHelper->click();
    EXPECT_FALSE(services::FormSuggerimenti);
    f->close();
}

// The row the grid shows as current, its cells joined.
QString RigaCorrente(QAbstractItemView* griglia)
{
    QStringList celle;
    const QModelIndex corrente = griglia->currentIndex();
    for (int c = 0; c < griglia->model()->columnCount(); ++c)
        celle << corrente.siblingAtColumn(c).data().toString();
    return celle.join('|');
}

// The main window runs a registry modally, which blocks every window it does
// not own: the search and the tips belong to it, so keys typed through the
// window system reach them, and they leave when the registry closes.
TEST(FormTabellaBase, SearchAndTipsServeTheRegistryRunningModally)
{
    Ambiente a;
    const testsupport::CartellaProgrammaDiProva programma(a.albero.dir.path() + "prog/");
    Unita(a.DC(), {{"Kg", "Chilogrammi"}, {"Pz", "Pezzi"}, {"Lt", "Litri"}});
    FileProgramma("Helper", "FormUnitaMisura.hpr", "Le unità si scelgono nelle righe dei documenti.\r\n");
    FileProgramma("Helper", "Helper.ini", "[FormRicercaInTabella]\r\nEditChiaviRicerca=Parole da cercare\r\n");
    QPointer<TFormUnitaMisura> f = TFormUnitaMisura::Create();
    QPointer<services::TFormRicercaInTabella> ricerca;
    QPointer<services::TFormSuggerimenti> suggerimenti;
    QTimer::singleShot(0, [&] {
        QApplication::setActiveWindow(f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        QTest::mouseClick(f->BtnRicercaLibera, Qt::LeftButton);
        ricerca = services::FormRicercaInTabella;
        ASSERT_TRUE(ricerca && ricerca->isVisible());
        EXPECT_EQ(ricerca->parentWidget(), f.data()) << "above the registry that asked";
        QApplication::setActiveWindow(ricerca); // the user clicks into it
        ASSERT_TRUE(QTest::qWaitForWindowActive(ricerca));
        ricerca->CheckCaseSensitive->setFocus();
        ricerca->EditChiaviRicerca->setFocus();
        EXPECT_EQ(ricerca->LabelInfo->text(), "Parole da cercare") << "the help line of the field entered";
        for (const char lettera : std::string("pezzi"))
            QTest::keyClick(ricerca->windowHandle(), lettera);
        QTest::keyClick(ricerca->windowHandle(), Qt::Key_Return); // "Prossimo", the default button
        EXPECT_EQ(ricerca->EditChiaviRicerca->text(), "pezzi");
        EXPECT_TRUE(RigaCorrente(f->Grid).contains("Pezzi")) << RigaCorrente(f->Grid).toStdString();
        EXPECT_EQ(f->EditS_Descrizione->text(), "Pezzi");

        // "H" twice: one tips window, above the registry.
        QTest::mouseClick(f->BtnFastHint, Qt::LeftButton);
        QTest::mouseClick(f->BtnFastHint, Qt::LeftButton);
        suggerimenti = services::FormSuggerimenti;
        ASSERT_TRUE(suggerimenti);
        EXPECT_EQ(suggerimenti->parentWidget(), f.data());
        int aperte = 0;
        for (auto* s : f->findChildren<services::TFormSuggerimenti*>()) aperte += s->isVisible();
        EXPECT_EQ(aperte, 1);
        f->close();
    });
    f->exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(suggerimenti.isNull()) << "the tips went with the registry";
    ASSERT_TRUE(ricerca) << "the search window stays the program's";
    EXPECT_FALSE(ricerca->isVisible());
    EXPECT_EQ(ricerca->parentWidget(), nullptr);

    // A registry freed while the search is open leaves the search alive.
    auto* g = TFormUnitaMisura::Create();
    Mostra(g);
    g->BtnRicercaLibera->click();
    EXPECT_EQ(ricerca->parentWidget(), g);
    delete g;
    ASSERT_TRUE(ricerca);
    EXPECT_EQ(ricerca->parentWidget(), nullptr);
    delete ricerca;
}

// The CSV import waits for its commands; the exports and the list prints are ready.
TEST(FormTabellaBase, TransferCommandsAreThere)
{
    Ambiente a;
    QPointer<TFormUnitaMisura> f = TFormUnitaMisura::Create();
    for (QAction* voce : f->PopupImportaTabella->actions()) EXPECT_TRUE(voce->isEnabled()) << voce->text().toStdString();
    for (QAction* voce : {f->PopEsportaCSV, f->PopEsportaXLS, f->PopEsportaHTML, f->PopInviaStampante, f->PopStampaTXT, f->PopStampaRTF,
                          f->PopStampaCSV, f->PopStampaHTML})
        EXPECT_TRUE(voce->isEnabled()) << voce->text().toStdString();
    EXPECT_EQ(f->PopupImportaDaZero->text(), "Importa da zero");
    EXPECT_EQ(f->PopStampaHTML->text(), "Stampa su file HTML");
    f->close();
}
