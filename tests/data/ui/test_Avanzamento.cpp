// The progress window offscreen: its parts and geometry, start and update,
// freeing itself on close; and a menu filled from the rows of a table.
#include "data/ui/Avanzamento.h"
#include "data/ui/MenuDaTabella.h"

#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "tests/helpers/QtApp.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace data;

TEST(Avanzamento, AvviaAggiornaEChiudi)
{
    testsupport::EnsureWidgetApp();
    // Create sets the global FormAvanzamento, and every later line reads the window through it.
    // The assertion stops the test before any of those lines could dereference a null pointer.
    TFormAvanzamento::Create();
    ASSERT_FALSE(FormAvanzamento.isNull());
    TFormAvanzamento& f = *FormAvanzamento;
    EXPECT_EQ(f.windowTitle(), "Avanzamento");
    EXPECT_EQ(f.size(), QSize(222, 78));
    EXPECT_EQ(f.findChild<QLabel*>("LblAvanzamento"), f.LblAvanzamento);
    EXPECT_TRUE(f.LblAvanzamento->font().bold());
    EXPECT_EQ(f.LblAvanzamento->pos(), QPoint(10, 15));
    EXPECT_EQ(f.Avanzamento->geometry(), QRect(10, 33, 200, 19));
    EXPECT_EQ(f.Avanzamento->maximum(), 100);

    // Avvia shows the window without making it modal. It replaces the title and label text set at
    // creation with the two strings given.
    f.Avvia("Stato aggiornamento", "In attesa");
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.isModal());
    EXPECT_EQ(f.windowTitle(), "Stato aggiornamento");
    EXPECT_EQ(f.LblAvanzamento->text(), "In attesa");

    // Position 2 of 4: half the bar.
    f.Aggiorna("Salvataggio campi", 2, 4);
    // Aggiorna rescales the bar to the total it is given rather than keeping the maximum of 100
    // from creation, so position 2 of 4 gives value 2 with maximum 4.
    EXPECT_EQ(f.Avanzamento->maximum(), 4);
    EXPECT_EQ(f.Avanzamento->value(), 2);
    EXPECT_EQ(f.LblAvanzamento->text(), "Salvataggio campi");
    // Grabbing paints the window offscreen, so a non-null image shows it rendered with the updated
    // values.
    const QImage immagine = f.grab().toImage();
    EXPECT_FALSE(immagine.isNull());

    // Closed, the window frees itself and the global forgets it.
    f.close();
    // Freeing on close goes through deferred-delete events, so they are delivered here before the
    // global pointer is expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FormAvanzamento.isNull());
}

TEST(MenuDaTabella, UnaVocePerRiga)
{
    testsupport::EnsureWidgetApp();
    // The table is open but has no rows, so filling the menu from it must still drop the old item.
    memtable::TnuvMemTable ditte;
    ditte.FieldDefs().Add("DenominazioneBreve", db::ftString, 32);
    ditte.Open();
    QMenu menu;
    menu.addAction("Vecchia voce");
    int scelto = -1;
    QString testo;
    // The fill removes every existing action, even when the table is empty and no callback is
    // given.
    RiempiMenuDaTabella(menu, ditte, "DenominazioneBreve", 7, {});
    EXPECT_TRUE(menu.actions().isEmpty());

    for (const char* nome : {"Alfa", "Beta", "Gamma"}) {
        ditte.Append();
        ditte.FieldByName("DenominazioneBreve")->SetAsString(nome);
        ditte.Post();
    }
    // The cursor is moved to the second row before the fill, to check that the fill leaves it
    // there.
    ditte.First();
    ditte.Next();
    // Each action gets the row's text and the number passed (7) as its data, and the callback
    // receives the action that was triggered.
    RiempiMenuDaTabella(menu, ditte, "DenominazioneBreve", 7, [&](QAction* voce) {
        scelto = voce->data().toInt();
        testo = voce->text();
    });
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[2]->text(), "Gamma");
    EXPECT_EQ(ditte.FieldByName("DenominazioneBreve")->AsString(), "Beta"); // position kept
    menu.actions()[0]->trigger();
    EXPECT_EQ(scelto, 7);
    EXPECT_EQ(testo, "Alfa");
}
