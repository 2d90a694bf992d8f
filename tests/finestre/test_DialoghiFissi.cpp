// The fixed dialogs of a new document under each window manager: the
// first-number dialog and the four composition steps belong to the main
// window and ask the window manager for no minimise, no maximise and no
// resizing, so it offers neither maximising nor resizing; minimising the main
// window, or the step where the window manager offers it all the same, takes
// the whole program off the screen and brings it back with the dialog above.
// The lines step widens for its entry panel at a side, gives the width back
// when the panel returns below, and opens again with it.
#include "tests/finestre/ProgrammaAperto.h"

#include "archive/ui/FormImpostaPrimaFattura.h"
#include "components/TMinModal.h"
#include "tests/helpers/TitoloIntero.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using documents::TFormAnteprimaFattura;
using namespace finestretest;

namespace {

// The size hints the window gives the window manager, as xprop prints them:
// the smallest size equal to the largest.
bool DimensioneFissa(const QWidget* finestra)
{
    QString minima, massima;
    for (const QString& riga : Esegui("xprop", {"-id", Id(finestra), "WM_NORMAL_HINTS"}).split('\n')) {
        if (riga.contains("minimum size:")) minima = riga.section(':', 1).trimmed();
        if (riga.contains("maximum size:")) massima = riga.section(':', 1).trimmed();
    }
    return !minima.isEmpty() && minima == massima;
}

void VerificaDialogoFisso(QWidget* dialogo)
{
    const std::string nome = dialogo->objectName().toStdString();
    ASSERT_TRUE(Attendi([&] { return AVista(dialogo) && Attiva(dialogo); })) << nome;
    QWidget* principale = components::FinestraPrincipale();
    ASSERT_NE(principale, nullptr);
    EXPECT_TRUE(Proprieta(dialogo, "WM_TRANSIENT_FOR").endsWith(Id(principale)))
        << nome << ": belongs to " << Proprieta(dialogo, "WM_TRANSIENT_FOR").toStdString();
    const QStringList azioni = Atomi(dialogo, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(azioni.contains("_NET_WM_ACTION_CLOSE")) << nome;
    EXPECT_TRUE(azioni.contains("_NET_WM_ACTION_MOVE")) << nome;
    for (const char* vietata : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(azioni.contains(vietata)) << nome << " offers " << vietata;
    // Its smallest and largest size are one: icewm lists resizing among the
    // actions all the same, and does not resize it.
    EXPECT_TRUE(DimensioneFissa(dialogo)) << nome << ": " << Proprieta(dialogo, "WM_NORMAL_HINTS").toStdString();
    if (GestoreFinestre() != "icewm") {
        EXPECT_FALSE(azioni.contains("_NET_WM_ACTION_RESIZE")) << nome << " offers resizing";
    }
    const int decorazioni = DecorazioniChieste(dialogo);
    ASSERT_GE(decorazioni, 0) << nome;
    EXPECT_EQ(decorazioni & 0x60, 0) << nome << ": asks for minimise or maximise buttons";
}

QPushButton* Pulsante(QWidget* finestra, const char* nome)
{
    return finestra->findChild<QPushButton*>(nome);
}

// The four steps of an accompanying invoice, each a fixed dialog that
// belongs to the main window and minimises the program and comes back with it.
// The four steps of an accompanying invoice: on each one what the test does
// there, then the step taken on; the last one closed back to the lines, and
// the composition abandoned there.
void QuattroPassi(Programma& p, documentstest::Pilota& pilota, const std::function<void(QWidget*)>& suOgniPasso,
                  const std::function<void(QWidget*)>& sullUltimo)
{
    const auto passo = [&](const char* nome, std::function<void(QWidget*)> qui, std::function<void(QWidget*)> avanti) {
        pilota.Quando(nome, [qui = std::move(qui), avanti = std::move(avanti)](QWidget* w) {
            if (qui) qui(w);
            avanti(w);
        });
    };
    passo("FormInserimentoCliente", suOgniPasso, [](QWidget* w) {
        QTest::keyClicks(w->findChild<QComboBox*>("EditS_Denominazione")->lineEdit(), "Alfa Costruzioni S.p.A.");
        Pulsante(w, "BtnAvanti")->click();
    });
    passo("FormInserimentoIVA", suOgniPasso, [](QWidget* w) { Pulsante(w, "BtnAvanti")->click(); });
    passo("FormInserimentoArticoli", suOgniPasso, [](QWidget* w) {
        QTest::keyClicks(w->findChild<QComboBox*>("EditS_Nome")->lineEdit(), "BV100");
        Pulsante(w, "BtnFatto")->click();
    });
    passo("FormInserimentoAccompagnatoria", sullUltimo, [&p](QWidget* w) {
        p.dialoghi.Answer(support::IDNO); // back to the lines
        w->close();
    });
    pilota.Quando("FormInserimentoArticoli", [&p](QWidget* w) {
        p.dialoghi.Answer(support::IDYES);
        w->close();
    });
    p.f->findChild<QAction*>("PopupNuovaFatturaAccompagnatoria")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
}

} // namespace

// The four steps of an accompanying invoice, each a fixed dialog that
// belongs to the main window and minimises the program and comes back with it.
TEST(DialoghiFissi, OgniPassoEUnDialogoFissoCheMinimizzaIlProgramma)
{
    Programma p;
    documentstest::Pilota pilota;
    const auto verifica = [&p](QWidget* w) {
        VerificaDialogoFisso(w);
        MinimizzaERiporta(w, *p.f);
    };
    QuattroPassi(p, pilota, verifica, verifica);
}

// The main window's own minimise button with the last step open, one click
// each time, many times in a row: the program leaves at the release of the
// button and stays away (the step is never made active once the window
// manager has taken the main window off the screen), and comes back from the
// task bar with the step active and holding the keys. icewm has shown a
// bounce here; every window manager gets a few rounds. Then the same with
// the window manager late on the release, as a busy machine makes it.
TEST(DialoghiFissi, IlPulsanteDellaPrincipaleMinimizzaIlProgrammaConLUltimoPasso)
{
    Programma p;
    documentstest::Pilota pilota;
    const bool icewm = GestoreFinestre() == "icewm";
    QuattroPassi(p, pilota, {}, [&](QWidget* w) {
        UnClicAllaVolta(w, *p.f, p.f.get(), icewm ? 6 : 2);
        UnClicAllaVolta(w, *p.f, p.f.get(), icewm ? 2 : 1, {}, ClicInRitardoSenzaAttivazioni);
    });
}

// The number a new series starts from, asked above the main window.
TEST(DialoghiFissi, LaPrimaNumerazioneEUnDialogoFisso)
{
    Programma p;
    documentstest::Pilota pilota;
    pilota.Quando("FormImpostaPrimaFattura", [&](QWidget* w) {
        VerificaDialogoFisso(w);
        MinimizzaERiporta(w, *p.f);
        // Back from the rounds the dialog takes the keys as it did: typing
        // and Enter, with no click to bring them to it.
        ProgrammaAlPasso();
        Tasti("ctrl+a");
        Esegui("xdotool", {"type", "41"});
        Tasti("Return");
        if (!Attendi([&] { return !w->isVisible(); })) {
            ADD_FAILURE() << "Enter did not confirm the dialog";
            Clic(Pulsante(w, "BtnConferma"));
        }
    });
    EXPECT_EQ(archive::ChiediNumeroIniziale(archive::TFormImpostaPrimaFattura::Create(), "Fattura"), 41);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
}

TEST(DialoghiFissi, IlPassoArticoliRestituisceLaLarghezzaDelPannelloALato)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    documentstest::Pilota pilota;
    const auto primiPassi = [&] {
        pilota.Quando("FormInserimentoCliente", [](QWidget* w) {
            QTest::keyClicks(w->findChild<QComboBox*>("EditS_Denominazione")->lineEdit(), "Alfa Costruzioni S.p.A.");
            Pulsante(w, "BtnAvanti")->click();
        });
        pilota.Quando("FormInserimentoIVA", [](QWidget* w) { Pulsante(w, "BtnAvanti")->click(); });
    };
    // The window's width as the window manager has it.
    const auto larghezza = [](QWidget* w) { return GeometriaCornice(w).width(); };
    int iniziale = 0;
    primiPassi();
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* w) {
        VerificaDialogoFisso(w);
        iniziale = larghezza(w);
        auto* titolo = w->findChild<QLabel*>("TtlArticoliInseriti");
        ASSERT_NE(titolo, nullptr);
        // Left, then bottom: wider by the panel at least, then as wide as at first.
        for (int lato : {220, 0}) {
            PuntatoreSu(titolo);
            ASSERT_TRUE(Attendi([&] { return titolo->rect().contains(titolo->mapFromGlobal(QCursor::pos())); }));
            Esegui("xdotool", {"click", "--repeat", "2", "--delay", "50", "1"});
            EXPECT_TRUE(Attendi([&] { return lato ? larghezza(w) >= iniziale + lato : larghezza(w) == iniziale; }))
                << "width " << larghezza(w) << ", at first " << iniziale;
            EXPECT_TRUE(DimensioneFissa(w));
        }
        p.dialoghi.Answer(support::IDYES);
        w->close();
    });
    f.findChild<QAction*>("PopupNuovaFattura")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    // The next lines step opens as wide as the first one did.
    primiPassi();
    int riaperta = 0;
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* w) {
        // The frame takes its size a moment after the window is mapped.
        EXPECT_TRUE(Attendi([&] { return AVista(w) && larghezza(w) == iniziale; }));
        riaperta = larghezza(w);
        p.dialoghi.Answer(support::IDYES);
        w->close();
    });
    f.findChild<QAction*>("PopupNuovaFattura")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(riaperta, iniziale);
}

// The main window's own minimise button with the first-number dialog open,
// one click each time, several times in a row: the program leaves at the
// click, stays away, and comes back from the task bar with the dialog active
// and holding the keys. On a dialog just opened, and on one whose main window
// the user clicked first (the window manager focuses it for a moment, the
// program hands the keys back to the dialog). Under a window manager that
// draws no minimise button on the dialog this button is the user's only way.
// The dialog's frame is wide enough for its long title in icewm's title font,
// the largest of the window managers'.
TEST(DialoghiFissi, IlPulsanteDellaPrincipaleMinimizzaIlProgrammaConLaPrimaNumerazione)
{
    Programma p;
    QWidget& principale = *p.f;
    documentstest::Pilota pilota;
    for (const bool primaLaPrincipale : {false, true}) {
        pilota.Quando("FormImpostaPrimaFattura", [&](QWidget* w) {
            // The frame takes its size a moment after the window is mapped.
            const int titolo = testsupport::LarghezzaTitoloIcewm(w->windowTitle());
            EXPECT_TRUE(Attendi([&] { return AVista(w) && GeometriaCornice(w).width() >= titolo; }))
                << w->windowTitle().toStdString() << ": " << GeometriaCornice(w).width() << " < " << titolo;
            std::function<void()> prima;
            if (primaLaPrincipale) prima = [&] { ClicSulTitolo(&principale); };
            UnClicAllaVolta(w, principale, &principale, 3, prima);
            Clic(Pulsante(w, "BtnConferma"));
        });
        EXPECT_EQ(archive::ChiediNumeroIniziale(archive::TFormImpostaPrimaFattura::Create(), "Preventivo"), 1);
        ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    }
}
