// The archive manager, the document list, the filter dialogs, the merge-mode
// dialog and the detail page offscreen on the sample company's year of
// documents, driven as a user would with clicks and keys; the checks read what
// the tables and files hold afterwards.
#include "archive/ui/FormAltroFattura.h"
#include "archive/ui/FormCaricaFattura.h"
#include "archive/ui/FormFiltri.h"
#include "archive/ui/FormListaDocumenti.h"
#include "archive/ui/FormSceltaSommaArticoli.h"

#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "archive/ArchivioDocumenti.h"
#include "archive/DettaglioDocumento.h"
#include "components/TEventDBGrid.h"
#include "data/DataModule.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/NumberText.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartellaProgramma.h"
#include "tests/helpers/QtApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace {

struct Esempio {
    datatest::DataTree t;
    // The page template goes into a program folder of the test's own.
    testsupport::CartellaProgrammaDiProva programma{t.dir.path() + "prog/"};
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;

    Esempio()
    {
        testsupport::EnsureWidgetApp();
        support::ImpostaCartellaImmagini(PV_DIST_DIR "/pics/");
        services::InstallaAziendaEsempio(*t.dc, PV_SOURCE_DIR "/resources/Esempio/");
        archivio = std::make_unique<archive::TArchivioDocumenti>(*t.dc);
        // The installation's template of the detail page.
        std::filesystem::copy_file(PV_SOURCE_DIR "/resources/Html/DettaglioFattura.html",
                                   archive::PercorsoModelloDettaglio(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~Esempio()
    {
        // The list windows free themselves once back in the event loop: before the tables go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        support::ImpostaCartellaImmagini("");
    }
};

// Runs the steps in turn, each once the modal window before it is up.
void Poi(std::function<void()> passo)
{
    QTimer::singleShot(0, std::move(passo));
}

void ScegliAnno(QComboBox* anni, int anno)
{
    anni->setCurrentText(QString::number(anno));
    emit anni->activated(anni->currentIndex());
}

QWidget* Modale()
{
    return QApplication::activeModalWidget();
}

std::set<std::string> Valori(memtable::TnuvMemTable& tabella, const char* campo)
{
    std::set<std::string> v;
    for (tabella.First(); !tabella.Eof(); tabella.Next())
        v.insert(tabella.FieldByName(campo)->AsString());
    return v;
}

TEST(FormCaricaFattura, FiltriAperturaEDettaglio)
{
    Esempio e;
    auto& elenco = e.t.dc->TabellaFattureFiltrate;
    archive::TFormCaricaFattura f(*e.archivio);
    f.show();
    ScegliAnno(f.EditAnno, 2025);
    EXPECT_EQ(elenco.RecordCount(), 12); // invoices, accompanying invoices and the credit note
    EXPECT_TRUE(f.LabelInfo->text().isEmpty());

    // Customer filter through its dialog.
    Poi([] {
        auto* d = qobject_cast<archive::TFormFiltraCliente*>(Modale());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->EditDenominazione->itemText(0), "Tutti i clienti");
        d->EditDenominazione->setCurrentText("Alfa Costruzioni S.p.A.");
        QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
    });
    QTest::mouseClick(f.BtnFiltraCliente, Qt::LeftButton);
    EXPECT_EQ(Valori(elenco, "Denominazione"), std::set<std::string>{"Alfa Costruzioni S.p.A."});
    EXPECT_EQ(elenco.RecordCount(), 3);

    // Unpaid only; then cancelling the period dialog keeps the other filters.
    Poi([] {
        auto* d = qobject_cast<archive::TFormFiltraPagato*>(Modale());
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
    });
    QTest::mouseClick(f.BtnFiltraPagato, Qt::LeftButton);
    EXPECT_EQ(Valori(elenco, "Pagato"), std::set<std::string>{"False"});
    EXPECT_EQ(elenco.RecordCount(), 1);
    Poi([] { QTest::mouseClick(qobject_cast<archive::TFormFiltraPeriodo*>(Modale())->BtnAnnulla, Qt::LeftButton); });
    QTest::mouseClick(f.BtnFiltraPeriodo, Qt::LeftButton);
    EXPECT_FALSE(f.BtnFiltraPeriodo->isChecked());
    EXPECT_TRUE(f.BtnFiltraCliente->isChecked());
    EXPECT_EQ(elenco.RecordCount(), 1);

    // Nothing matches: an empty list, and "Applica" does nothing.
    QTest::mouseClick(f.BtnFiltraCliente, Qt::LeftButton);
    Poi([] {
        auto* d = qobject_cast<archive::TFormFiltraCliente*>(Modale());
        d->EditDenominazione->setCurrentText("Nessuno");
        QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
    });
    QTest::mouseClick(f.BtnFiltraCliente, Qt::LeftButton);
    EXPECT_TRUE(elenco.IsEmpty());
    QTest::mouseClick(f.BtnApplica, Qt::LeftButton);

    // A new year resets the filters; the detail page follows the list.
    ScegliAnno(f.EditAnno, 2025);
    EXPECT_FALSE(f.BtnFiltraCliente->isChecked());
    EXPECT_EQ(elenco.RecordCount(), 12);
    f.DettaglioDocumentoClick();
    ASSERT_FALSE(archive::FormAltroFattura.isNull());
    EXPECT_TRUE(archive::FormAltroFattura->isVisible());
    EXPECT_TRUE(archive::FormAltroFattura->DettaglioFattura->toPlainText().contains("Alfa Costruzioni S.p.A."));
    f.Grid->setFocus();
    QTest::keyClick(f.Grid, Qt::Key_Down);
    EXPECT_TRUE(archive::FormAltroFattura->DettaglioFattura->toPlainText().contains("Cartoleria Verdi S.n.c."));

    // Opening the selected document fills the in-document tables and closes.
    const int numero = elenco.FieldByName("Fattura")->AsInteger();
    QTest::mouseClick(f.BtnCarica, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(archive::FormAltroFattura.isNull());
    EXPECT_EQ(e.t.dc->TabellaClienteInFattura.FieldByName("Numero")->AsInteger(), numero);
    EXPECT_EQ(e.t.dc->TabellaClienteInFattura.FieldByName("Denominazione")->AsString(), "Cartoleria Verdi S.n.c.");
}

TEST(FormCaricaFattura, EliminaAnnullataLasciaLArchivioComEra)
{
    Esempio e;
    archive::TFormCaricaFattura f(*e.archivio);
    f.show();
    ScegliAnno(f.EditAnno, 2025);
    const int prima = e.t.dc->TabellaFattureFiltrate.RecordCount();
    e.dialoghi.Answer(support::IDNO);
    QTest::mouseClick(f.BtnElimina, Qt::LeftButton);
    EXPECT_EQ(e.t.dc->TabellaFattureFiltrate.RecordCount(), prima);
    // Confirmed without renumbering: the row is gone, the others keep their numbers.
    e.dialoghi.Answer(support::IDYES);
    e.dialoghi.Answer(support::IDNO);
    QTest::mouseClick(f.BtnElimina, Qt::LeftButton);
    EXPECT_EQ(e.t.dc->TabellaFattureFiltrate.RecordCount(), prima - 1);
    e.t.dc->TabellaFattureFiltrate.First();
    EXPECT_EQ(e.t.dc->TabellaFattureFiltrate.FieldByName("Fattura")->AsInteger(), 2);
}

TEST(FormCaricaFattura, CaricaSenzaDocumentiChiedeDiSceglierneUno)
{
    Esempio e;
    archive::TFormCaricaFattura f(*e.archivio);
    f.show();
    ScegliAnno(f.EditAnno, 2005);
    ASSERT_TRUE(e.t.dc->TabellaFattureFiltrate.IsEmpty());
    QTest::mouseClick(f.BtnCarica, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.LabelInfo->text(), "Nessun documento da caricare: selezionare un documento dell'elenco.");
    EXPECT_TRUE(e.dialoghi.calls.empty()) << e.dialoghi.calls.front().text;
}

TEST(FormListaDocumenti, TotaliDeiDocumentiMostratiEFiltroPerTipo)
{
    Esempio e;
    auto& elenco = e.t.dc->TabellaDocumentiFiltrati;
    auto* f = archive::TFormListaDocumenti::Create(*e.archivio);
    Poi([&] {
        ScegliAnno(f->EditAnno, 2025);
        // The transport documents' tab.
        f->Tabs->setCurrentIndex(2);
        emit f->Tabs->tabBarClicked(2);
        EXPECT_EQ(Valori(elenco, "Tipologia"), std::set<std::string>{"DT"});
        double somma = 0;
        int righe = 0;
        f->Tabs->setCurrentIndex(0);
        emit f->Tabs->tabBarClicked(0);
        for (elenco.First(); !elenco.Eof(); elenco.Next(), ++righe)
            somma += elenco.FieldByName("ImportoTotale")->AsFloat() + elenco.FieldByName("IVATotale")->AsFloat() +
                     elenco.FieldByName("AliquotaTotale")->AsFloat() +
                     elenco.FieldByName("RitenutaTotale")->AsFloat() +
                     elenco.FieldByName("RitenutaEnasarcoTotale")->AsFloat();
        EXPECT_EQ(f->EditS_NumTotale->text(), QString::number(righe));
        EXPECT_EQ(f->EditS_ImportoTotale->text().toStdString(),
                  rtl::FormatFloat(" ,0.00;- ,0.00", somma, rtl::FormatSettings::Italian()));
        QTest::mouseClick(f->BtnAnnulla, Qt::LeftButton);
    });
    EXPECT_FALSE(f->ScegliDocumenti());
}

TEST(FormListaDocumenti, DueRigheDaUnaFatturaInUnaNuova)
{
    Esempio e;
    auto& righe = e.t.dc->TabellaArticoliInFattura;
    righe.EmptyTable();
    auto* f = archive::TFormListaDocumenti::Create(*e.archivio);
    Poi([&] {
        ScegliAnno(f->EditAnno, 2025);
        // Invoice 2 of Cartoleria Verdi: two lines.
        auto& elenco = e.t.dc->TabellaDocumentiFiltrati;
        elenco.First();
        elenco.Next();
        ASSERT_EQ(elenco.FieldByName("Fattura")->AsInteger(), 2);
        const QRect cella = f->Griglia->visualRect(f->Griglia->model()->index(1, 0));
        QTest::mouseClick(f->Griglia->viewport(), Qt::LeftButton, {}, cella.center());
        EXPECT_EQ(f->EditS_NumSelezionati->text(), "1");
        // A click on another column does not tick.
        QTest::mouseClick(f->Griglia->viewport(), Qt::LeftButton, {},
                          f->Griglia->visualRect(f->Griglia->model()->index(0, 3)).center());
        EXPECT_EQ(f->EditS_NumSelezionati->text(), "1");
        Poi([] {
            auto* d = qobject_cast<archive::TFormSceltaSommaArticoli*>(Modale());
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->ChkRiferimenti->isChecked());
            d->SelezionaModalita(2);
            EXPECT_FALSE(d->ChkRiferimenti->isEnabled());
            d->SelezionaModalita(0);
            d->ChkRiferimenti->setChecked(false);
            QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnConferma, Qt::LeftButton);
    });
    EXPECT_TRUE(f->ScegliDocumentiRighe(righe));
    std::vector<std::string> nomi;
    for (righe.First(); !righe.Eof(); righe.Next())
        nomi.push_back(righe.FieldByName("Nome")->AsString());
    EXPECT_EQ(nomi, (std::vector<std::string>{"CARTA-A4", "BUSTE-DL"}));
}

TEST(FormSceltaSommaArticoli, AnnullaDaModoMenoUno)
{
    testsupport::EnsureWidgetApp();
    auto* d = archive::TFormSceltaSommaArticoli::Create();
    Poi([d] {
        d->SelezionaModalita(3);
        QTest::mouseClick(d->BtnAnnulla, Qt::LeftButton);
    });
    const archive::SceltaAggregazione s = archive::ChiediModalitaAggregazione(d);
    EXPECT_EQ(s.Modalita, -1);
    EXPECT_FALSE(s.Riferimenti);

    d = archive::TFormSceltaSommaArticoli::Create();
    Poi([d] { QTest::keyClick(d, Qt::Key_Return); });
    const archive::SceltaAggregazione subito = archive::ChiediModalitaAggregazione(d);
    EXPECT_EQ(subito.Modalita, 0);
    EXPECT_TRUE(subito.Riferimenti);
    EXPECT_FALSE(subito.IgnoraDescrittive);
}

TEST(FormFiltraPeriodo, ApreSullAnnoScelto)
{
    testsupport::EnsureWidgetApp();
    auto* d = archive::TFormFiltraPeriodo::Create();
    d->Anno = 2010;
    Poi([d] {
        EXPECT_EQ(d->EditDataStart->text(), "01/01/2010");
        EXPECT_EQ(d->EditDataStop->text(), "31/12/2010");
        d->close();
    });
    EXPECT_NE(d->exec(), 1);
    delete d;
}

} // namespace
