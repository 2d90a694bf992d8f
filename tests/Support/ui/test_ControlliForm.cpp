// Control helpers: showing a control on nested pages, finding, enabling and
// destroying controls, the text a control shows, and the field-error label.
#include "Support/ui/ControlliForm.h"

#include "Support/GestioneEccezioni.h"
#include "Support/ScriptedDialogs.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "tests/helpers/QtApp.h"

#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace support;

namespace {

// Each test builds real widgets, so the fixture makes sure a widget application exists before any
// of them is created.
struct Controlli : ::testing::Test {
    void SetUp() override { testsupport::EnsureWidgetApp(); }
};

} // namespace

TEST_F(Controlli, MostraControlloBringsEveryPageForward)
{
    QWidget finestra;
    auto* esterno = new widgets::TPageControl(&finestra);
    esterno->addTab(new QWidget, "Uno");
    auto* paginaEsterna = new QWidget;
    esterno->addTab(paginaEsterna, "Due");
    auto* interno = new widgets::TPageControl(paginaEsterna);
    interno->addTab(new QWidget, "A");
    interno->addTab(new QWidget, "B");
    auto* paginaInterna = new QWidget;
    interno->addTab(paginaInterna, "C");
    auto* edit = new widgets::TEdit(paginaInterna);
    finestra.show();
    QApplication::setActiveWindow(&finestra);

    // The edit sits on page C (index 2) of the inner control, which itself sits on page "Due"
    // (index 1) of the outer one, so both controls must switch pages.
    MostraControllo(edit);
    EXPECT_EQ(esterno->currentIndex(), 1);
    EXPECT_EQ(interno->currentIndex(), 2);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(Controlli, FindEnableAndDestroy)
{
    QWidget finestra;
    auto* pannello = new widgets::TPanel(&finestra);
    pannello->setObjectName("Pannello");
    auto* interno = new widgets::TPanel(pannello);
    new widgets::TEdit(interno);
    new widgets::TLabel(pannello);
    auto* voce = new widgets::TMenuItem(&finestra);

    // The lookup is by object name and is case-sensitive: "pannello" finds nothing.
    EXPECT_EQ(TrovaControllo("Pannello", &finestra), pannello);
    EXPECT_EQ(TrovaControllo("pannello", &finestra), nullptr);
    // Disabling reaches the grandchild panel and the menu item, not only the window's direct
    // widgets.
    AbilitaComponenti(&finestra, false);
    EXPECT_FALSE(interno->isEnabled());
    EXPECT_FALSE(voce->isEnabled());

    // With false only the children go and the panel itself stays; the QPointer then tells whether
    // passing true destroys the panel too.
    DistruggiControlliFigli(pannello, false);
    EXPECT_TRUE(pannello->findChildren<QWidget*>().isEmpty());
    QPointer<QWidget> resta(pannello);
    DistruggiControlliFigli(pannello, true);
    EXPECT_TRUE(resta.isNull());
}

TEST_F(Controlli, TestoControlloByClass)
{
    QWidget finestra;
    finestra.setWindowTitle("Titolo");
    auto* label = new widgets::TLabel(&finestra);
    label->setText("Etichetta");
    auto* piatto = new widgets::TFlatButton(&finestra);
    piatto->setText("Piatto");
    auto* bottone = new widgets::TBitBtn(&finestra);
    bottone->setText("Bottone");
    auto* memo = new widgets::TMemo(&finestra);
    memo->setPlainText("riga");
    auto* data = new widgets::TDateEdit(&finestra);
    data->setText("01/02/2024");
    EXPECT_EQ(TestoControllo(label), "Etichetta");
    // The flat button gives an empty text, while the bit button, memo, date edit and label give
    // theirs and a plain window gives its title.
    EXPECT_EQ(TestoControllo(piatto), "") << "a flat button is neither listed nor an edit";
    EXPECT_EQ(TestoControllo(bottone), "Bottone");
    EXPECT_EQ(TestoControllo(memo), "riga");
    EXPECT_EQ(TestoControllo(data), "01/02/2024");
    EXPECT_EQ(TestoControllo(&finestra), "Titolo");
}

TEST_F(Controlli, FieldErrorsTurnTheLabelRed)
{
    QWidget finestra;
    auto* l = new QVBoxLayout(&finestra);
    auto* etichetta = new widgets::TLabel;
    auto* primo = new widgets::TEdit;
    auto* secondo = new widgets::TEdit;
    l->addWidget(etichetta);
    l->addWidget(primo);
    l->addWidget(secondo);
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    primo->setFocus();

    // An empty message is returned as is, leaves the label empty and moves no focus; a non-empty
    // one focuses the given control.
    EXPECT_EQ(MostraErroreControllo(etichetta, "", secondo), "");
    EXPECT_TRUE(primo->hasFocus()) << "an empty message moves no focus";
    EXPECT_EQ(etichetta->text(), "");
    ErroreFormatoCampo(etichetta);
    EXPECT_EQ(etichetta->text(), "Il campo specificato non è nel formato corretto");
    EXPECT_EQ(etichetta->palette().color(QPalette::WindowText), QColor(Qt::red));
    MostraErroreControllo(etichetta, "Manca", secondo);
    EXPECT_TRUE(secondo->hasFocus());
    // With no label the message is still returned.
    EXPECT_EQ(MostraErroreCampo(nullptr, "x"), "x");
}

TEST_F(Controlli, AWindowThatFailsToBeMadeIsReportedNotThrown)
{
    struct Rotta : QWidget {
        Rotta() { throw std::runtime_error("risorsa mancante"); }
    };
    ScriptedDialogs dialogs;
    std::vector<DatiEccezione> segnalati;
    // The handler records each report and then passes it on to the level-based display, so the
    // scripted dialog is reached too.
    ImpostaMostraEccezione([&](const DatiEccezione& d, IExceptSender* s) {
        segnalati.push_back(d);
        MostraEccezionePerLivello(d, s);
    });
    EXPECT_EQ(CreaFormSicura<Rotta>(), nullptr);
    // The handler captures a local vector by reference, so it is cleared before the vector goes
    // out of scope.
    ImpostaMostraEccezione(nullptr);
    ASSERT_EQ(segnalati.size(), 1u);
    EXPECT_EQ(segnalati[0].funzione, "Create");
    EXPECT_EQ(segnalati[0].livello, 1);
    EXPECT_EQ(segnalati[0].messaggio, "risorsa mancante");
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "Errore nella creazione della finestra.");
}
