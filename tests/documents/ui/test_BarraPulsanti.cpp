// The main window's document tool bar on the sample company: a button opened
// from the keyboard ("Nuovo" with its menu, "Ditta" with the company window)
// keeps the focus once the menu or window is closed with Esc, and is drawn
// released, with the fill of a button at rest, not pressed.
#include "documents/ui/AnteprimaFattura.h"

#include "programma/CollegamentiProgramma.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AziendaEsempioAperta.h"

#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

using documents::TFormAnteprimaFattura;

namespace {

struct Programma : testsupport::AziendaEsempioAperta {
    std::unique_ptr<TFormAnteprimaFattura> f;

    Programma()
    {
        f = std::make_unique<TFormAnteprimaFattura>();
        programma::CollegaFinestre(*f, *archive::ArchivioDocumenti);
        f->showMaximized();
        QApplication::setActiveWindow(f.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
    }
    ~Programma()
    {
        dialoghi.Answer(support::IDYES);
        f->close();
    }
};

// The colour a button is filled with, read inside its border.
QRgb Fondo(QToolButton* pulsante)
{
    return pulsante->grab().toImage().pixel(4, 4);
}

} // namespace

TEST(BarraPulsantiFattura, UnPulsanteApertoDaTastieraTornaRilasciatoDopoEsc)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    // "Archivio" has neither the focus nor the mouse: the look of a button at rest.
    ASSERT_FALSE(f.BtnCarica->hasFocus());
    const QRgb riposo = Fondo(f.BtnCarica);

    f.BtnNuovo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.BtnNuovo, Qt::Key_Space);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "PopupNuovoDocumento");
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
    EXPECT_TRUE(f.BtnNuovo->hasFocus());
    EXPECT_FALSE(f.BtnNuovo->isDown());
    EXPECT_EQ(Fondo(f.BtnNuovo), riposo) << "Nuovo drawn pressed";

    // "Ditta": the company window, closed with Esc; the main window is active
    // again, as the window manager makes it, and gives the focus back.
    documentstest::Pilota pilota;
    pilota.Quando("FormDatiDitta", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    f.BtnDitta->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.BtnDitta, Qt::Key_Space);
    EXPECT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_TRUE(f.BtnDitta->hasFocus());
    EXPECT_FALSE(f.BtnDitta->isDown());
    EXPECT_EQ(Fondo(f.BtnDitta), riposo) << "Ditta drawn pressed";
}
