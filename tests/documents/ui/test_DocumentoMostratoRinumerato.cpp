// The document shown in the main window follows a delete in the archive
// manager: quote 3 is shown, quote 2 is deleted with renumbering, and the main
// window shows the same quote as number 2; "Modifica" then "Fatto" store it
// once, under number 2. Deleting the shown quote closes it, as "Chiudi
// documento" would. The checks read the files of the quotes' folder.
#include "documents/ui/AnteprimaFattura.h"

#include "archive/ui/FormCaricaFattura.h"
#include "components/TEventDBGrid.h"
#include "documents/VistaDocumento.h"
#include "platform/db/Field.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/widgets/Controls.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/GestioneArchivioAperta.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using documents::TFormAnteprimaFattura;
using documentstest::Pilota;

namespace {

const int Si = 6, No = 7;

struct Avvio : testsupport::GestioneArchivioAperta {
    std::set<std::string> Preventivi() const
    {
        std::set<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(t.Dati() + "Esempio/PV/"))
            files.insert(e.path().filename().string());
        return files;
    }

    // "Archivio", the quotes of 2025, the quote of that number deleted with or
    // without renumbering, and the manager closed.
    ::testing::AssertionResult EliminaPreventivo(int numero, bool rinumera)
    {
        Pilota pilota;
        pilota.Quando("FormCaricaFattura", [this, numero, rinumera](QWidget* w) {
            auto* g = static_cast<archive::TFormCaricaFattura*>(w);
            QTest::mouseClick(g->Tabs, Qt::LeftButton, {}, g->Tabs->tabRect(1).center());
            g->EditAnno->setCurrentText("2025");
            emit g->EditAnno->activated(g->EditAnno->currentIndex());
            const QAbstractItemModel* modello = g->Grid->model();
            for (int r = 0; r < modello->rowCount(); ++r)
                if (modello->index(r, 0).data().toInt() == numero)
                    QTest::mouseClick(g->Grid->viewport(), Qt::LeftButton, {},
                                      g->Grid->visualRect(modello->index(r, 3)).center());
            if (t.dc->TabellaFattureFiltrate.FieldByName("Fattura")->AsInteger() == numero) {
                dialoghi.Answer(Si);
                dialoghi.Answer(rinumera ? Si : No);
                QTest::mouseClick(g->BtnElimina, Qt::LeftButton);
            }
            QTest::mouseClick(g->BtnAnnulla, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnCarica, Qt::LeftButton);
        if (!pilota.Finito())
            return ::testing::AssertionFailure() << pilota.Mancante().toStdString();
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST(DocumentoMostratoRinumerato, LaFinestraPrincipaleSegueLEliminazione)
{
    Avvio a;
    TFormAnteprimaFattura& f = *a.f;
    const std::string neri = "Dottoressa Elena Neri";
    a.archivio->SelezionaArchivioDaTipologia("PV");
    ASSERT_TRUE(a.archivio->ApriDocumento(3, "", neri, rtl::EncodeDate(2025, 11, 25)));
    ASSERT_TRUE(a.Preventivi().count("Doc3 - " + neri + " (25-11-2025).pnt"));

    ASSERT_TRUE(a.EliminaPreventivo(2, true));
    const std::set<std::string> rinumerati = {"Doc1 - Comune di Esempiano (10-1-2025).pnt",
                                             "Doc2 - " + neri + " (25-11-2025).pnt"};
    ASSERT_EQ(a.Preventivi(), rinumerati);
    EXPECT_EQ(f.Vista().Documento().Numero, 2);
    EXPECT_EQ(f.Vista().Documento().NomeDestinatario, neri);
    EXPECT_NE(f.windowTitle().indexOf("Doc2 - Dottoressa"), -1) << f.windowTitle().toStdString();

    // "Modifica", then "Fatto" on every step: the quote is stored once, as number 2.
    a.dialoghi.calls.clear();
    Pilota pilota;
    for (const char* passo : {"FormInserimentoCliente", "FormInserimentoIVA"})
        pilota.Quando(passo, [](QWidget* p) {
            QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
        });
    pilota.Quando("FormInserimentoArticoli", [](QWidget* p) {
        QTest::mouseClick(p->findChild<QPushButton*>("BtnFatto"), Qt::LeftButton);
    });
    f.findChild<QAction*>("PopupModifica")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    for (const auto& c : a.dialoghi.calls)
        ADD_FAILURE() << "asked: " << c.text;
    EXPECT_EQ(a.Preventivi(), rinumerati);
    a.archivio->CaricaElencoDocumenti(2025);
    EXPECT_EQ(a.t.dc->TabellaFatture.RecordCount(), 2);
    EXPECT_EQ(f.Vista().Documento().Numero, 2);

    // The shown quote deleted: the main window shows none.
    ASSERT_TRUE(a.EliminaPreventivo(2, false));
    EXPECT_EQ(a.Preventivi(), std::set<std::string>{"Doc1 - Comune di Esempiano (10-1-2025).pnt"});
    EXPECT_FALSE(f.Vista().DocumentoMostrato());
    EXPECT_EQ(f.windowTitle().toStdString(), "Pennaverde");
}
