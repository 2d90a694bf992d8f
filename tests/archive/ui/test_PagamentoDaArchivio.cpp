// A payment recorded with "Applica" in the archive manager, opened from the
// main window on the sample company's year of invoices and driven with keys
// and clicks: the index and the document file on disk both carry it, and a
// rebuild of the index from the files keeps it. A payment or a delete that
// another program's change of the list refuses leaves the list read again.
#include "archive/ui/FormCaricaFattura.h"

#include "archive/ui/FinestreArchivio.h"
#include "components/TEventDBGrid.h"
#include "data/DataModule.h"
#include "documents/DocumentoFile.h"
#include "documents/ui/AnteprimaFattura.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "programma/CollegamentiProgramma.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/AziendaEsempioAperta.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

const int Si = 6, No = 7;
const int Anno = 2025;

// The sample's unpaid invoices and the payment dates typed for them.
struct Pagamento {
    int numero;
    const char* cliente;
    rtl::TDateTime data;
    const char* pagata;
};
const Pagamento Pagamenti[] = {{10, "Associazione Culturale Il Torchio", rtl::EncodeDate(2025, 10, 6), "05/01/2026"},
                               {11, "Libreria Ferrari & Figli S.r.l.", rtl::EncodeDate(2025, 11, 20), "06/01/2026"},
                               {12, "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 12, 15), "07/01/2026"}};

struct Gestione : testsupport::AziendaEsempioAperta {
    documents::TFormAnteprimaFattura principale;
    archive::TFormCaricaFattura gestione{*archivio, &principale};

    Gestione()
    {
        programma::CollegaFinestre(principale, *archivio);
        archive::CollegaFinestreArchivio(*archivio);
        archive::FormCaricaFattura = &gestione;
        principale.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // What the start said (no language file, no layouts to import) is not this test's.
        dialoghi.calls.clear();
    }
    ~Gestione()
    {
        dialoghi.Answer(Si);
        principale.close();
    }

    // "Archivio" in the main window, the script run in the manager, which it closes.
    ::testing::AssertionResult ApriArchivio(const std::function<void(archive::TFormCaricaFattura&)>& azione)
    {
        documentstest::Pilota pilota;
        pilota.Quando("FormCaricaFattura", [&](QWidget*) {
            ScegliAnno();
            azione(gestione);
            QTest::mouseClick(gestione.BtnAnnulla, Qt::LeftButton);
        });
        QTest::mouseClick(principale.BtnCarica, Qt::LeftButton);
        if (pilota.Finito())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << pilota.Mancante().toStdString();
    }

    // The year of the sample's documents, chosen with the keyboard.
    void ScegliAnno()
    {
        QComboBox* anni = gestione.EditAnno;
        anni->setFocus();
        const int indice = anni->findText(QString::number(Anno));
        ASSERT_GE(indice, 0);
        while (anni->currentIndex() != indice)
            QTest::keyClick(anni, anni->currentIndex() > indice ? Qt::Key_Up : Qt::Key_Down);
    }

    // Moves down the grid from its first row to the invoice of that number.
    void VaiAlDocumento(int numero)
    {
        memtable::TnuvMemTable& elenco = t.dc->TabellaFattureFiltrate;
        gestione.Grid->setFocus();
        QTest::keyClick(gestione.Grid, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 40 && elenco.FieldByName("Fattura")->AsInteger() != numero; ++i)
            QTest::keyClick(gestione.Grid, Qt::Key_Down);
        ASSERT_EQ(elenco.FieldByName("Fattura")->AsInteger(), numero);
    }

    // The payment of an invoice as the year's index file holds it ("" when
    // unpaid; the date otherwise).
    std::string PagamentoNellIndice(int numero)
    {
        memtable::TnuvMemTable indice;
        indice.LoadFromFileViaFormat(t.Dati() + "Esempio/FT" + std::to_string(Anno) + ".DAT", &t.dc->SaveFormat);
        for (indice.First(); !indice.Eof(); indice.Next())
            if (indice.FieldByName("Fattura")->AsInteger() == numero)
                return indice.FieldByName("Pagato")->AsBoolean() ? indice.FieldByName("DataPagamento")->AsString()
                                                                 : "";
        return "nessuna riga";
    }

    // The same, as the document's own file holds it.
    std::string PagamentoNelDocumento(const Pagamento& p)
    {
        documents::ScorsaDocumenti scorsa(t.dc->SaveFormat);
        scorsa.Leggi(archivio->CartellaArchivio("FT") +
                     data::TDC::NomeDocumento(p.numero, "", p.cliente, p.data) + ".pnt");
        db::TDataSet& testata = scorsa.Testata();
        testata.First();
        return testata.FieldByName("Pagato")->AsBoolean() ? testata.FieldByName("DataPagamento")->AsString() : "";
    }

    // The rows of a list as "number customer".
    static std::vector<std::string> Righe(memtable::TnuvMemTable& elenco)
    {
        std::vector<std::string> righe;
        for (elenco.First(); !elenco.Eof(); elenco.Next())
            righe.push_back(elenco.FieldByName("Fattura")->AsString() + " " +
                            elenco.FieldByName("Denominazione")->AsString());
        std::sort(righe.begin(), righe.end());
        return righe;
    }
    // The rows of the year's index file.
    std::vector<std::string> RigheNelFile()
    {
        memtable::TnuvMemTable indice;
        indice.LoadFromFileViaFormat(t.Dati() + "Esempio/FT" + std::to_string(Anno) + ".DAT", &t.dc->SaveFormat);
        return Righe(indice);
    }

    std::size_t FileArchivio()
    {
        const std::filesystem::directory_iterator voci(archivio->CartellaArchivio("FT"));
        return std::size_t(std::distance(begin(voci), end(voci)));
    }
};

TEST(PagamentoDaArchivio, ApplicaScriveIndiceEDocumentoELaRicostruzioneLoTiene)
{
    Gestione g;
    const std::size_t file = g.FileArchivio();
    ASSERT_TRUE(g.ApriArchivio([&](archive::TFormCaricaFattura& f) {
        for (const Pagamento& p : Pagamenti) {
            SCOPED_TRACE(p.numero);
            g.VaiAlDocumento(p.numero);
            EXPECT_FALSE(f.CbPagato->isChecked());
            QTest::mouseClick(f.CbPagato, Qt::LeftButton);
            f.EditDataPagamento->setFocus();
            QTest::keyClick(f.EditDataPagamento, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f.EditDataPagamento, p.pagata);
            QTest::mouseClick(f.BtnApplica, Qt::LeftButton);
            EXPECT_TRUE(f.CbPagato->isChecked());
            EXPECT_EQ(f.EditDataPagamento->text().toStdString(), p.pagata);
        }
    }));
    for (const auto& c : g.dialoghi.calls)
        ADD_FAILURE() << "message: " << c.text;
    for (const Pagamento& p : Pagamenti) {
        SCOPED_TRACE(p.numero);
        EXPECT_EQ(g.PagamentoNellIndice(p.numero), p.pagata);
        EXPECT_EQ(g.PagamentoNelDocumento(p), p.pagata);
    }
    // The other invoices of the customers and the folder are as they were.
    EXPECT_EQ(g.PagamentoNelDocumento({1, "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15), ""}),
              g.PagamentoNellIndice(1));
    EXPECT_EQ(g.FileArchivio(), file);

    // The index rebuilt from the files keeps the payments.
    g.dialoghi.calls.clear();
    g.dialoghi.Answer(Si);
    ASSERT_TRUE(g.ApriArchivio([](archive::TFormCaricaFattura& f) {
        QTest::mouseClick(f.BtnRicostruisciArchivio, Qt::LeftButton);
    }));
    ASSERT_EQ(g.dialoghi.calls.size(), 2u);
    EXPECT_EQ(g.dialoghi.calls[1].text, "La ricostruzione dell'archivio fatture è andata a buon fine.");
    for (const Pagamento& p : Pagamenti) {
        SCOPED_TRACE(p.numero);
        EXPECT_EQ(g.PagamentoNellIndice(p.numero), p.pagata);
    }
}

// A payment date the calendar lacks is refused on the information line, and
// the text typed stays in "In data" for correction; nothing is stored.
TEST(PagamentoDaArchivio, UnaDataCheNonEsisteRestaDaCorreggere)
{
    Gestione g;
    ASSERT_TRUE(g.ApriArchivio([&](archive::TFormCaricaFattura& f) {
        g.VaiAlDocumento(10);
        QTest::mouseClick(f.CbPagato, Qt::LeftButton);
        f.EditDataPagamento->setFocus();
        QTest::keyClick(f.EditDataPagamento, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.EditDataPagamento, "31/02/2026");
        QTest::mouseClick(f.BtnApplica, Qt::LeftButton);
        EXPECT_EQ(f.EditDataPagamento->text(), "31/02/2026");
        EXPECT_TRUE(f.CbPagato->isChecked());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.EditDataPagamento; }));
        EXPECT_EQ(f.LabelInfo->text(), widgets::AvvisoDataNonValida("31/02/2026"));
        EXPECT_NE(f.LabelInfo->text().indexOf("non esiste"), -1) << f.LabelInfo->text().toStdString();
    }));
    for (const auto& c : g.dialoghi.calls)
        ADD_FAILURE() << "message: " << c.text;
    EXPECT_EQ(g.PagamentoNellIndice(10), "");
}

// Another program deletes invoice 2 with renumbering while the manager shows
// the year: "Applica" or "Elimina" on invoice 10, now another customer's, is
// refused, and the manager then lists the rows as the index file holds them,
// with no row left that names a file that is gone.
TEST(PagamentoDaArchivio, UnRifiutoPerUnAltroProgrammaRileggeLElenco)
{
    for (const bool elimina : {false, true}) {
        SCOPED_TRACE(elimina ? "Elimina" : "Applica");
        Gestione g;
        std::vector<std::string> mostrate, nelFile;
        ASSERT_TRUE(g.ApriArchivio([&](archive::TFormCaricaFattura& f) {
            g.VaiAlDocumento(10);
            testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
                const bool eliminata = g.archivio->EliminaFattura(2, "", true);
                fermati();
                return eliminata;
            });
            ASSERT_TRUE(altro.Fermo());
            ASSERT_TRUE(altro.Prosegui());
            if (elimina) {
                g.dialoghi.Answer(Si);
                g.dialoghi.Answer(No);
                QTest::mouseClick(f.BtnElimina, Qt::LeftButton);
            } else {
                QTest::mouseClick(f.CbPagato, Qt::LeftButton);
                f.EditDataPagamento->setFocus();
                QTest::keyClick(f.EditDataPagamento, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(f.EditDataPagamento, "05/01/2026");
                QTest::mouseClick(f.BtnApplica, Qt::LeftButton);
            }
            mostrate = Gestione::Righe(g.t.dc->TabellaFattureFiltrate);
            nelFile = g.RigheNelFile();
        }));
        EXPECT_EQ(mostrate, nelFile);
        EXPECT_EQ(std::count(mostrate.begin(), mostrate.end(), "10 Associazione Culturale Il Torchio"), 0);
        const auto& domande = g.dialoghi.calls;
        ASSERT_FALSE(domande.empty());
        EXPECT_NE(domande.back().text.find("un altro programma"), std::string::npos) << domande.back().text;
        EXPECT_EQ(g.PagamentoNellIndice(9), "") << "nothing paid";
    }
}

} // namespace

// The payment reads its document through the in-document tables, which hold
// the document shown in the main window: the shown one stays there, paid as
// well when it is the one paid, so "Modifica" keeps acting on it.
TEST(PagamentoDaArchivio, IlDocumentoMostratoRestaQuelloSuCuiSiAgisce)
{
    Gestione g;
    const Pagamento& mostrato = Pagamenti[2];
    g.archivio->SelezionaArchivioDaTipologia("FT");
    ASSERT_TRUE(g.archivio->ApriDocumento(mostrato.numero, "", mostrato.cliente, mostrato.data));
    db::TDataSet& testata = g.t.dc->TabellaClienteInFattura;
    const std::size_t righe = std::size_t(g.t.dc->TabellaArticoliInFattura.RecordCount());
    auto paga = [&](const Pagamento& p) {
        ASSERT_TRUE(g.ApriArchivio([&](archive::TFormCaricaFattura& f) {
            g.VaiAlDocumento(p.numero);
            QTest::mouseClick(f.CbPagato, Qt::LeftButton);
            f.EditDataPagamento->setFocus();
            QTest::keyClick(f.EditDataPagamento, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f.EditDataPagamento, p.pagata);
            QTest::mouseClick(f.BtnApplica, Qt::LeftButton);
        }));
        EXPECT_EQ(g.PagamentoNellIndice(p.numero), p.pagata);
        testata.First();
        EXPECT_EQ(testata.FieldByName("Numero")->AsInteger(), mostrato.numero);
        EXPECT_EQ(testata.FieldByName("Denominazione")->AsString(), mostrato.cliente);
        EXPECT_EQ(std::size_t(g.t.dc->TabellaArticoliInFattura.RecordCount()), righe);
    };

    paga(Pagamenti[0]);
    EXPECT_FALSE(testata.FieldByName("Pagato")->AsBoolean());
    paga(mostrato);
    EXPECT_TRUE(testata.FieldByName("Pagato")->AsBoolean());
    EXPECT_EQ(testata.FieldByName("DataPagamento")->AsString(), mostrato.pagata);
    for (const auto& c : g.dialoghi.calls)
        ADD_FAILURE() << "message: " << c.text;
}
