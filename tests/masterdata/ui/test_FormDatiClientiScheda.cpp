// The customer card of the registry: the documents of the customer in the year
// and archive chosen, a document opened from its link, and the request for a
// new document of a kind or from a template handed back to the caller.
#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "Support/SimpleDictionary.h"
#include "components/TEventDBGrid.h"
#include "data/DataWrapper.h"
#include "documents/CalcolaImporti.h"
#include "documents/ServizioArchivio.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "platform/widgets/Controls.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/QtApp.h"

#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

using namespace archivetest;
using namespace masterdata;

namespace {

// Fixture: two customers, two Bianchi Srl documents in a year the card must be switched to, and a
// document viewer replaced by callbacks that record what would be shown into `mostrato`.
struct Scheda : ::testing::Test {
    Scheda()
    {
        // A widget application must exist before any form or widget is built.
        testsupport::EnsureWidgetApp();
        auto& clienti = tree.dc->TabellaClienti;
        for (const char* nome : {"Bianchi Srl", "Verdi Spa"}) {
            clienti.Append();
            clienti.FieldByName("Denominazione")->SetAsString(nome);
            clienti.Post();
        }
        // Returns the table to its first row after the appends.
        clienti.First();
        // Two documents of Bianchi Srl in 2024: an invoice and a quote.
        for (const char* parte : {"FT", "PV"}) {
            // One document per archive code, invoice and then quote, each with one line of 2 ×
            // 100; the card later shows this 200 as 244,00 with its VAT. SalvaDocumento saves the
            // document just composed.
            tree.Componi(parte, 1, "", "Bianchi Srl", Giorno(2024, 3, 1), {{"A1", "Consulenza", 2, 100}});
            documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        }
        documents::ImpostaMostraDocumento(
            [this](int n, const std::string& m, const std::string& nome, rtl::TDateTime) {
                mostrato = std::to_string(n) + m + " " + nome;
            },
            [this] { mostrato = "vuoto"; });
    }
    // Clears both callbacks, so a later test never writes into a destroyed fixture.
    ~Scheda() override { documents::ImpostaMostraDocumento({}, {}); }

    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    std::string mostrato;
};

QString Testo(TFormDatiClienti* f)
{
    return f->SchedaCliente->toPlainText();
}

// Clicks the first "Apri" link of the card with the mouse.
void ClickApri(QTextBrowser* b)
{
    // The click lands one character inside the first "Apri", at the centre of that character's
    // cursor rectangle, so it hits the link and not its edge.
    const QTextCursor trovato = b->document()->find("Apri");
    ASSERT_FALSE(trovato.isNull());
    QTextCursor dentro(b->document());
    dentro.setPosition(trovato.selectionStart() + 1);
    const QPoint punto = b->cursorRect(dentro).center();
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, punto);
}

} // namespace

TEST_F(Scheda, ShowsTheDocumentsOfTheYearAndOpensOne)
{
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    ASSERT_TRUE(f);
    bool eseguito = false;
    // Runs inside VisualizzaAnagraficaClienti once the form is shown; `eseguito` proves it ran.
    QTimer::singleShot(0, [&] {
        eseguito = true;
        // QTRY_VERIFY keeps processing events and retrying, because the card may fill in after the
        // show.
        QTRY_VERIFY(Testo(f).contains("Cliente: Bianchi Srl"));
        EXPECT_TRUE(f->PnlDestro->isVisible());
        EXPECT_EQ(f->SelezioneDocumenti->tabText(f->SelezioneDocumenti->currentIndex()), "Fatture");
        EXPECT_EQ(f->BtnAnno->text().toInt(), QDate::currentDate().year());
        EXPECT_FALSE(Testo(f).contains("01/03/2024"));

        // The year menu starts at 2005, and each year has an action named "PopAnno" followed by
        // the year.
        QAction* anno = f->MenuAnno->findChild<QAction*>("PopAnno2024");
        ASSERT_TRUE(anno);
        EXPECT_EQ(f->MenuAnno->actions().first()->text(), "2005");
        anno->trigger();
        EXPECT_EQ(f->BtnAnno->text(), "2024");
        EXPECT_TRUE(Testo(f).contains("01/03/2024")) << Testo(f).toStdString();
        EXPECT_TRUE(Testo(f).contains("Non pagato"));
        EXPECT_TRUE(Testo(f).contains("244,00")) << "the amount with its VAT";

        // Another customer has no documents.
        f->Grid->setCurrentIndex(f->Grid->model()->index(1, 0));
        emit f->Grid->clicked(f->Grid->model()->index(1, 0));
        QTRY_VERIFY(Testo(f).contains("Cliente: Verdi Spa"));
        EXPECT_FALSE(Testo(f).contains("Apri"));
        f->Grid->setCurrentIndex(f->Grid->model()->index(0, 0));
        emit f->Grid->clicked(f->Grid->model()->index(0, 0));
        QTRY_VERIFY(Testo(f).contains("Cliente: Bianchi Srl"));

        // The quotes' tab, then the link opens the quote.
        QTest::mouseClick(f->SelezioneDocumenti, Qt::LeftButton, {},
                          f->SelezioneDocumenti->tabRect(1).center());
        EXPECT_EQ(f->SelezioneDocumenti->currentIndex(), 1);
        EXPECT_TRUE(Testo(f).contains("Preventivo n."));
        ClickApri(f->SchedaCliente);
    });
    // Returns the request for a new document; opening an existing one requests nothing.
    const auto richiesta = VisualizzaAnagraficaClienti(f);
    EXPECT_TRUE(eseguito);
    EXPECT_FALSE(richiesta) << "opening a document asks for none";
    EXPECT_EQ(mostrato, "1 Bianchi Srl");
    // Opening the quote also switches the current archive to PV.
    EXPECT_EQ(archive::ArchivioDocumenti->CodiceArchivioCorrente(), "PV");
    // The form closes itself after a document is opened.
    QTRY_VERIFY(f.isNull());
}

TEST_F(Scheda, AsksForANewDocumentOfAKindOrFromATemplate)
{
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    QTimer::singleShot(0, [&] {
        // The second customer, Verdi Spa, is chosen before the quote is requested.
        f->Grid->setCurrentIndex(f->Grid->model()->index(1, 0));
        emit f->Grid->clicked(f->Grid->model()->index(1, 0));
        QAction* preventivo = f->PopupNuovoDocumento->findChild<QAction*>("PopupPreventivo");
        ASSERT_TRUE(preventivo);
        preventivo->trigger();
    });
    auto richiesta = VisualizzaAnagraficaClienti(f);
    ASSERT_TRUE(richiesta);
    EXPECT_EQ(richiesta->LeggiValore("TipologiaDocumento"), "Preventivo");
    EXPECT_EQ(richiesta->LeggiValore("Modello"), "");
    // The request carries the chosen customer as a data wrapper, whose name is checked.
    auto* cliente = dynamic_cast<data::TDataWrapper*>(richiesta->LeggiOggetto("ClienteSelezionato"));
    ASSERT_TRUE(cliente);
    EXPECT_EQ(cliente->Valore("Denominazione"), "Verdi Spa");

    // A ".pnt" file in the shared Templates folder appears in the menu as a template named without
    // its extension.
    std::ofstream(support::SottocartellaCondivisa("Templates") + "Modello A.pnt") << "x";
    QPointer<TFormDatiClienti> g = TFormDatiClienti::Create();
    QTimer::singleShot(0, [&] {
        g->Grid->setCurrentIndex(g->Grid->model()->index(0, 0));
        emit g->Grid->clicked(g->Grid->model()->index(0, 0));
        const QList<QAction*> modelli = g->PopupFatturaDaModello->actions();
        ASSERT_EQ(modelli.size(), 1);
        EXPECT_EQ(modelli.front()->text(), "Modello A");
        modelli.front()->trigger();
    });
    richiesta = VisualizzaAnagraficaClienti(g);
    ASSERT_TRUE(richiesta);
    // A request from a template leaves the document kind empty and names only the template.
    EXPECT_EQ(richiesta->LeggiValore("TipologiaDocumento"), "");
    EXPECT_EQ(richiesta->LeggiValore("Modello"), "Modello A");
    cliente = dynamic_cast<data::TDataWrapper*>(richiesta->LeggiOggetto("ClienteSelezionato"));
    ASSERT_TRUE(cliente);
    EXPECT_EQ(cliente->Valore("Denominazione"), "Bianchi Srl");

    // Closed without a request, and the pick mode without the card.
    QPointer<TFormDatiClienti> h = TFormDatiClienti::Create();
    // Closing the form without asking for anything returns no request.
    QTimer::singleShot(0, [&] { h->close(); });
    EXPECT_FALSE(VisualizzaAnagraficaClienti(h));
    QPointer<TFormDatiClienti> s = TFormDatiClienti::Create();
    QTimer::singleShot(0, [&] {
        // In pick mode the card panel stays hidden.
        EXPECT_FALSE(s->PnlDestro->isVisible());
        s->close();
    });
    EXPECT_FALSE(ScegliCliente(s));
}
