// A company renamed in "Aziende" while a colleague's program, a real second
// process, works on it: the rename copies the company's folder under the
// company's lock, and the colleague's next document, numbered from the index
// it read before, is refused with the reason and the new name, and so is a
// save of one of the company's tables. Nothing is
// stored in the old folder, and the new folder gives that number once. Renamed
// back after a delete with renumbering, the company is as it last was.
#include "archive/ArchivioDocumenti.h"
#include "archive/BloccoDitta.h"
#include "data/DittaInUso.h"
#include "documents/CalcolaImporti.h"
#include "masterdata/ui/FormDatiDitta.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/QtApp.h"

#include "Support/ScriptedDialogs.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using namespace archivetest;

namespace {

bool HaFile(const std::string& cartella, const std::string& inizio)
{
    for (const auto& e : std::filesystem::directory_iterator(cartella))
        if (e.path().filename().string().rfind(inizio, 0) == 0) return true;
    return false;
}

} // namespace

TEST(DittaRinominataDaUnCollega, IlProssimoDocumentoDelCollegaERifiutatoColNuovoNome)
{
    testsupport::EnsureWidgetApp();
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    const auto salva = [&](int numero, const std::string& cliente) {
        tree.archivio->ProssimoNumero(2012);
        tree.Componi("FT", numero, "", cliente, Giorno(2012, 5, 4), {{"A1", "Consulenza", 1, 100}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    };
    salva(1, "Verdi");
    salva(2, "Bianchi");

    // The colleague reads the index and gives its next invoice number 3; then waits.
    testsupport::AltroProgramma collega([&](const std::function<void()>& fermati) {
        tree.archivio->ProssimoNumero(2012);
        tree.Componi("FT", tree.archivio->ProssimoNumero(2012), "", "Neri", Giorno(2012, 6, 1),
                     {{"A1", "Consulenza", 1, 100}});
        fermati();
        const std::string atteso =
            "La ditta \"Rossi\" è stata rinominata \"Rossi Nuova\" da un altro programma: la sua cartella non "
            "riceve più dati, e quanto fatto ora non è stato salvato. Aprire la ditta \"Rossi Nuova\" per continuare.";
        // The invoice, and a table of the company (its bank receipts).
        const std::function<void()> scritture[] = {
            [] { documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false); },
            [&] { tree.dc->SalvaTabella(tree.dc->TabellaRiba, "Data", "Riba", 1); },
        };
        for (const auto& scrivi : scritture) {
            try {
                scrivi();
                return false;
            } catch (const data::EDittaRinominata& e) {
                if (e.what() != atteso) return false;
            }
        }
        return true;
    });
    ASSERT_TRUE(collega.Fermo());

    // This program renames the company in its window.
    QPointer<masterdata::TFormDatiDitta> f = masterdata::TFormDatiDitta::Create();
    std::vector<std::pair<std::string, std::string>> rinominate;
    f->OnRinomina = [&](const std::string& v, const std::string& n) { rinominate.emplace_back(v, n); };
    f->show();
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    ASSERT_TRUE(tree.dc->TabellaDitta.Locate("DenominazioneBreve", db::Variant(std::string("Rossi")), {}));
    f->AggiornaControlli();
    f->EditS_DenominazioneBreve->selectAll();
    QTest::keyClicks(f->EditS_DenominazioneBreve, "Rossi Nuova");
    QTest::mouseClick(f->BtnAggiorna, Qt::LeftButton);
    ASSERT_EQ(rinominate.size(), 1u) << f->LabelInfo->text().toStdString();
    f->close();
    const std::string nuova = tree.Dati() + "Rossi Nuova/";
    EXPECT_TRUE(HaFile(nuova + "FT/", "Doc2 "));

    EXPECT_TRUE(collega.Prosegui()) << "the colleague's invoice is refused with the new name";
    EXPECT_FALSE(HaFile(tree.Ditta() + "FT/", "Doc3 ")) << "nothing stored where nobody looks";

    // This program goes on in the new folder: invoice 3 is given once.
    tree.Passa("Rossi Nuova");
    EXPECT_EQ(tree.archivio->ProssimoNumero(2012), 3);
    salva(3, "Gialli");
    EXPECT_TRUE(HaFile(nuova + "FT/", "Doc3 - Gialli"));
}

namespace {

// The company renamed in its window, as the user does it.
std::string RinominaNellaFinestra(ArchiveTree& tree, const std::string& da, const std::string& a)
{
    QPointer<masterdata::TFormDatiDitta> f = masterdata::TFormDatiDitta::Create();
    f->show();
    if (!tree.dc->TabellaDitta.Locate("DenominazioneBreve", db::Variant(da), {})) return "manca " + da;
    f->AggiornaControlli();
    f->EditS_DenominazioneBreve->selectAll();
    QTest::keyClicks(f->EditS_DenominazioneBreve, QString::fromStdString(a));
    QTest::mouseClick(f->BtnAggiorna, Qt::LeftButton);
    const std::string info = f->LabelInfo->text().toStdString();
    f->close();
    return info;
}

int Documenti(const std::string& cartella)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(cartella))
        n += e.path().filename().string().rfind("Doc", 0) == 0;
    return n;
}

} // namespace

// Renamed, an invoice deleted with renumbering under the new name, renamed
// back: the company as it last was, not merged with the old folder it left.
TEST(DittaRinominataDaUnCollega, RinominataEPoiRiportataAlVecchioNomeEQuellaDiPoi)
{
    testsupport::EnsureWidgetApp();
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;
    const char* const clienti[] = {"Verdi", "Bianchi", "Neri", "Gialli", "Rosa"};
    for (int numero = 1; numero <= 5; ++numero) {
        tree.archivio->ProssimoNumero(2012);
        tree.Componi("FT", numero, "", clienti[numero - 1], Giorno(2012, 5, numero), {{"A1", "Consulenza", 1, 100}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }
    ASSERT_EQ(RinominaNellaFinestra(tree, "Rossi", "Nuova"), "");
    tree.Passa("Nuova");
    ASSERT_TRUE(tree.archivio->EliminaFattura(2, "", true));
    const auto dopo = tree.RigheEDocumenti(2012);
    ASSERT_EQ(dopo.first.size(), 4u);

    ASSERT_EQ(RinominaNellaFinestra(tree, "Nuova", "Rossi"), "");
    tree.Passa("Rossi");
    EXPECT_EQ(tree.RigheEDocumenti(2012), dopo);
    EXPECT_EQ(Documenti(tree.Ditta() + "FT/"), 4) << "no file of the old folder under the company";
    ASSERT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2012));
    EXPECT_EQ(tree.RigheEDocumenti(2012), dopo) << "a rebuild finds the same invoices";
}
