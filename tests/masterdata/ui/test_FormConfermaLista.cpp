// The check-list confirmation: a locked list returns every entry on Conferma
// and none on Annulla; an open one returns what is ticked, objects included.
#include "masterdata/ui/FormConfermaLista.h"

#include "components/THintBox.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "tests/helpers/QtApp.h"

#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

// An empty object type, used only so that each entry carries a distinct pointer the tests can
// compare.
struct Documento : rtl::TObject {};

rtl::TStringList Voci(Documento* oggetti)
{
    rtl::TStringList voci;
    // Each entry gets the address of the matching array element, so the array must live as long as
    // the list.
    for (int i = 0; i < 3; ++i) voci.AddObject("Doc" + std::to_string(i + 1) + " - Rossi", &oggetti[i]);
    return voci;
}

} // namespace

TEST(FormConfermaLista, LockedListKeepsEveryTick)
{
    testsupport::EnsureWidgetApp();
    Documento oggetti[3];
    const rtl::TStringList voci = Voci(oggetti);
    TFormConfermaLista* f = TFormConfermaLista::Create();
    // ConfermaElementi waits until the window closes, so the checks and clicks are queued on a
    // zero timer that fires once the window is running.
    QTimer::singleShot(0, [f] {
        EXPECT_EQ(f->windowTitle(), "Conferma replica FT");
        EXPECT_FALSE(f->BtnSelezionaTutti->isEnabled());
        EXPECT_EQ(f->HintBox->GetLines().size(), 1);
        f->Lista->item(1)->setCheckState(Qt::Unchecked); // a locked tick comes back
        f->BtnConferma->click();
    });
    // true locks the list. The unticked entry still comes back, so all three strings and objects
    // are returned.
    auto confermati = ConfermaElementi(f, "Conferma replica FT", "Premere <b>Conferma</b>", voci, true, 320, 460, 90);
    ASSERT_EQ(confermati->Count(), 3);
    EXPECT_EQ(confermati->Strings(1), "Doc2 - Rossi");
    EXPECT_EQ(confermati->Objects(2), &oggetti[2]);

    f = TFormConfermaLista::Create();
    QTimer::singleShot(0, [f] { f->BtnAnnulla->click(); });
    // On Annulla the call returns an empty list, not a null one.
    EXPECT_EQ(ConfermaElementi(f, "Conferma", "", voci, true, 320, 460, 90)->Count(), 0);
}

TEST(FormConfermaLista, OpenListReturnsTheTickedEntries)
{
    testsupport::EnsureWidgetApp();
    Documento oggetti[3];
    const rtl::TStringList voci = Voci(oggetti);
    TFormConfermaLista* f = TFormConfermaLista::Create();
    QTimer::singleShot(0, [f] {
        EXPECT_TRUE(f->BtnInvertiSelezione->isEnabled());
        f->Lista->item(0)->setCheckState(Qt::Checked);
        // Only the first entry is ticked, so inverting leaves the second and third ticked.
        f->BtnInvertiSelezione->click(); // 2 and 3 ticked
        f->BtnConferma->click();
    });
    auto confermati = ConfermaElementi(f, "Conferma", "", voci, false, 320, 460, 90);
    ASSERT_EQ(confermati->Count(), 2);
    EXPECT_EQ(confermati->Strings(0), "Doc2 - Rossi");
    EXPECT_EQ(confermati->Objects(0), &oggetti[1]);
}
