// The first-number dialog and the new-template dialog offscreen, driven as a
// user would: typing into the fields and pressing the buttons.
#include "archive/ui/FormImpostaPrimaFattura.h"
#include "archive/ui/FormNuovoModello.h"
#include "archive/ModelliDocumento.h"
#include "archive/ui/FinestreArchivio.h"
#include "data/ui/Avanzamento.h"
#include "documents/CalcolaImporti.h"
#include "tests/archive/ArchiveTree.h"

#include "Support/ScriptedDialogs.h"
#include "platform/rtl/Paths.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TitoloIntero.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace archivetest;

namespace {

// Runs the action once the modal loop has started.
void AlloStart(const std::function<void()>& azione)
{
    // QTimer::singleShot with a 0 delay only posts the action to the event loop, so it runs once
    // the modal loop of the exec call that follows is spinning, with the dialog already shown;
    // called directly, it would run before the dialog existed on screen.
    QTimer::singleShot(0, azione);
}

TEST(FormImpostaPrimaFattura, ConfermaRifiutaEChiude)
{
    testsupport::EnsureWidgetApp();
    auto* f = archive::TFormImpostaPrimaFattura::Create();
    ASSERT_NE(f, nullptr);
    AlloStart([f] {
        EXPECT_EQ(f->windowTitle(), "Imposta numero iniziale - Preventivo");
        EXPECT_EQ(f->LabelPrimoDocumento->text(), "Numero Preventivo");
        // Wide enough for its title as icewm draws it beside its buttons.
        EXPECT_TRUE(testsupport::TitoloIntero(*f))
            << f->width() << " < " << testsupport::LarghezzaTitoloIcewm(f->windowTitle());
        QTest::mouseClick(f->BtnConferma, Qt::LeftButton);
    });
    // The kind passed here ("Preventivo") sets the title and label checked by the queued step;
    // confirming without typing returns the default first number, 1.
    EXPECT_EQ(archive::ChiediNumeroIniziale(f, "Preventivo"), 1);
    EXPECT_TRUE(archive::FormImpostaPrimaFattura.isNull());

    // 0, or nothing, confirmed with the button or with Enter: the user is told
    // what the number may be and goes back to the field, the dialog stays.
    support::ScriptedDialogs dialoghi;
    // Second round: refused values must keep the dialog open, record one plain message each and
    // put the user back in the field.
    f = archive::TFormImpostaPrimaFattura::Create();
    AlloStart([f, &dialoghi] {
        f->EditS_PrimaFattura->clear();
        // Typing "-0" leaves only "0", since the field refuses a sign; with a minus refused,
        // negative numbers can't be typed at all.
        QTest::keyClicks(f->EditS_PrimaFattura, "-0");
        EXPECT_EQ(f->EditS_PrimaFattura->text(), "0"); // no sign can be typed
        QTest::mouseClick(f->BtnConferma, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible()); // 0 does not confirm
        EXPECT_EQ(dialoghi.calls.size(), 1u);
        // The message states the accepted range, 1 up to the largest 32-bit signed int; the
        // ternary keeps the check from indexing an empty call list.
        EXPECT_EQ(dialoghi.calls.empty() ? "" : dialoghi.calls[0].text, "Il numero del primo documento deve essere un numero intero da 1 a "
                                          "2147483647.");
        EXPECT_EQ(f->focusWidget(), f->EditS_PrimaFattura);
        // After the refusal the field has focus with the "0" selected, so the next key replaces
        // it.
        EXPECT_EQ(f->EditS_PrimaFattura->selectedText(), "0");
        // Backspace deletes the selected "0" and leaves the field empty; Return on the empty field
        // is refused the same way, which makes the second message.
        QTest::keyClick(f->EditS_PrimaFattura, Qt::Key_Backspace);
        QTest::keyClick(f->EditS_PrimaFattura, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(dialoghi.calls.size(), 2u);
        QTest::keyClicks(f->EditS_PrimaFattura, "120");
        QTest::keyClick(f->EditS_PrimaFattura, Qt::Key_Return);
    });
    // "120" typed into the emptied field and confirmed with Return comes back as the call's
    // result.
    EXPECT_EQ(archive::ChiediNumeroIniziale(f, "Fattura"), 120);

    f = archive::TFormImpostaPrimaFattura::Create();
    // reject() cancels the dialog, which ChiediNumeroIniziale reports as -1.
    AlloStart([f] { f->reject(); });
    EXPECT_EQ(archive::ChiediNumeroIniziale(f, "DDT"), -1);
}

TEST(FormNuovoModello, SalvaIlModelloOResta)
{
    testsupport::EnsureWidgetApp();
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    tree.Componi("FT", 1, "", "Modello", Giorno(2011, 1, 1), {{"A", "x", 1, 10}});

    auto* f = archive::TFormNuovoModello::Create();
    ASSERT_NE(f, nullptr);
    QPointer<archive::TFormNuovoModello> guardia(f);
    AlloStart([f] {
        QTest::keyClicks(f->EditNome, "a/b");
        QTest::mouseClick(f->BtnConferma, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        f->EditNome->setText("Canone ");
        f->EditDescrizione->setPlainText("Canone mensile\nassistenza");
        QTest::mouseClick(f->BtnConferma, Qt::LeftButton);
    });
    EXPECT_EQ(f->exec(), 1);
    const std::string base = archive::CartellaModelli() + "Canone";
    EXPECT_TRUE(rtl::FileExists(base + ".pnt"));
    // The description's line break is stored as CRLF, and a CRLF closes the last line too.
    EXPECT_EQ(testsupport::TempDir::read(base + ".nts"), "Canone mensile\r\nassistenza\r\n");
    EXPECT_FALSE(rtl::FileExists(archive::CartellaModelli() + "a"));
    // Deferred deletions run only when DeferredDelete events are delivered; sending them here lets
    // the QPointer go null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guardia.isNull());
}

TEST(FinestreArchivio, IlProgressoDellaReplicaUsaLaFinestraDiAvanzamento)
{
    testsupport::EnsureWidgetApp();
    ArchiveTree tree;
    // Links the archive's progress reports to the windows, so the Progresso calls below drive
    // data::FormAvanzamento.
    archive::CollegaFinestreArchivio(*tree.archivio);
    // Step 0 of 3 opens the progress window, with the first argument as its title.
    tree.archivio->Progresso("Replica documenti", "In attesa", 0, 3);
    ASSERT_FALSE(data::FormAvanzamento.isNull());
    EXPECT_EQ(data::FormAvanzamento->windowTitle(), "Replica documenti");
    tree.archivio->Progresso("Replica documenti", "Replica documento 1/3", 1, 3);
    EXPECT_EQ(data::FormAvanzamento->LblAvanzamento->text(), "Replica documento 1/3");
    // A step of -1 closes the window: afterwards the guarded pointer is null.
    tree.archivio->Progresso("", "", -1, 3);
    EXPECT_TRUE(data::FormAvanzamento.isNull());
}

// Esc on the progress window of an index rebuild stops it: the old index stays.
TEST(FinestreArchivio, EscSullAvanzamentoFermaLaRicostruzione)
{
    testsupport::EnsureWidgetApp();
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    archive::CollegaFinestreArchivio(*tree.archivio);
    // Three saved invoices give the rebuild documents to go through, so it is still running when
    // Esc arrives.
    for (int n = 1; n <= 3; ++n) {
        tree.Componi("FT", n, "", "Cliente", Giorno(2011, 1, n), {{"A", "x", 1, 10}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }
    // A snapshot of the archive taken before the rebuild; comparing it afterwards proves that the
    // stopped rebuild left the old index as it was.
    const auto prima = tree.Istantanea();
    bool premuto = false;
    // The timer fires inside the rebuild's own event processing, once the progress window is up;
    // an ASSERT inside the lambda only leaves the lambda.
    QTimer::singleShot(0, [&] {
        ASSERT_FALSE(data::FormAvanzamento.isNull());
        EXPECT_EQ(data::FormAvanzamento->windowTitle(), "Ricostruzione archivio");
        QTest::keyClick(data::FormAvanzamento.data(), Qt::Key_Escape);
        premuto = true;
    });
    EXPECT_FALSE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    EXPECT_TRUE(premuto);
    EXPECT_EQ(tree.Istantanea(), prima);
    EXPECT_TRUE(dialoghi.calls.empty());
    EXPECT_TRUE(data::FormAvanzamento.isNull() || !data::FormAvanzamento->isVisible());
    // The stop is not carried over: Interrotto reads false once the rebuild has returned.
    EXPECT_FALSE(tree.archivio->Interrotto());
}

} // namespace
