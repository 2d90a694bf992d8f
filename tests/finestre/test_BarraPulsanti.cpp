// The main window's tool bar under openbox, with the real pointer and keys: a
// button is drawn hovered only while the pointer is over it, also after a menu
// item lying over it opened a modal window, and a button whose menu was closed
// with Esc is drawn at rest.
#include "tests/finestre/ProgrammaAperto.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using documents::TFormAnteprimaFattura;
using namespace finestretest;

namespace {

// The colour a button is filled with, read inside its border.
QRgb Fondo(QToolButton* pulsante)
{
    return pulsante->grab().toImage().pixel(4, 4);
}

using Aspetti = QHash<QString, QRgb>;

// How each enabled button of the window looks now.
Aspetti AspettoPulsanti(TFormAnteprimaFattura& f)
{
    Aspetti aspetti;
    for (auto* b : f.findChildren<widgets::TFlatSpeedButton*>())
        if (b->isVisible() && b->isEnabled()) aspetti.insert(b->objectName(), Fondo(b));
    return aspetti;
}

// The buttons that look otherwise than at rest, by name.
QStringList NonARiposo(TFormAnteprimaFattura& f, const Aspetti& riposo)
{
    QStringList nomi;
    const Aspetti ora = AspettoPulsanti(f);
    for (auto i = ora.cbegin(); i != ora.cend(); ++i)
        if (riposo.value(i.key()) != i.value() || f.findChild<QWidget*>(i.key())->underMouse()) nomi << i.key();
    return nomi;
}

// A point of the main window away from every button: the middle of the page.
void PuntatoreLontano(TFormAnteprimaFattura& f)
{
    PuntatoreSu(&f, QPoint(f.width() / 2, f.height() * 2 / 3));
}

} // namespace

TEST(BarraPulsanti, UnaVoceDiMenuSopraUnPulsanteNonLasciaIlPulsanteIlluminato)
{
    Programma p;
    p.MostraFattura();
    TFormAnteprimaFattura& f = *p.f;
    PuntatoreLontano(f);
    ASSERT_TRUE(f.BtnModifica->isEnabled());
    ASSERT_TRUE(Attendi([&] { return !f.BtnModifica->underMouse(); }));
    const Aspetti riposo = AspettoPulsanti(f);

    // The pointer over a button lights it.
    PuntatoreSu(f.BtnModifica);
    EXPECT_TRUE(Attendi([&] { return NonARiposo(f, riposo) == QStringList{"BtnModifica"}; }));
    PuntatoreLontano(f);
    EXPECT_TRUE(Attendi([&] { return NonARiposo(f, riposo).isEmpty(); }));

    // "Documenti" > "Mastrino Cliente", whose item lies over the tool bar; the
    // ledger is closed with Esc and the pointer goes away.
    documentstest::Pilota pilota;
    pilota.Quando("FormMastrinoCliente", [](QWidget* w) {
        ASSERT_TRUE(Attendi([&] { return AVista(w) && Attiva(w); }));
        Tasti("Escape");
    });
    Clic(f.MainMenu, f.MainMenu->actionGeometry(f.MenuDocumenti->menuAction()).center());
    ASSERT_TRUE(Attendi([&] { return f.MenuDocumenti->isVisible(); }));
    QAction* mastrino = f.findChild<QAction*>("PopupMastrinoCliente");
    Clic(f.MenuDocumenti, f.MenuDocumenti->actionGeometry(mastrino).center());
    EXPECT_TRUE(Attendi([&] { return pilota.Finito() && !QApplication::activeModalWidget(); }))
        << pilota.Mancante().toStdString();
    ASSERT_TRUE(Attendi([&] { return Attiva(&f); }));
    PuntatoreLontano(f);
    EXPECT_TRUE(Attendi([&] { return NonARiposo(f, riposo).isEmpty(); }))
        << "drawn hovered: " << NonARiposo(f, riposo).join(", ").toStdString();
}

TEST(BarraPulsanti, IlMenuDiNuovoChiusoConEscLasciaNuovoARiposo)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    PuntatoreLontano(f);
    ASSERT_TRUE(Attendi([&] { return !f.BtnNuovo->underMouse(); }));
    const Aspetti riposo = AspettoPulsanti(f);
    Clic(f.BtnNuovo);
    ASSERT_TRUE(Attendi([&] { return f.PopupNuovoDocumento->isVisible(); }));
    Tasti("Escape");
    ASSERT_TRUE(Attendi([&] { return !f.PopupNuovoDocumento->isVisible(); }));
    PuntatoreLontano(f);
    EXPECT_TRUE(Attendi([&] { return !f.BtnNuovo->isDown() && NonARiposo(f, riposo).isEmpty(); }))
        << "drawn otherwise than at rest: " << NonARiposo(f, riposo).join(", ").toStdString();
}
