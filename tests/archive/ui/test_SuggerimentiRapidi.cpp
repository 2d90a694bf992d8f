// Every window with the quick-tips button "H", made on the sample company: a
// click on "H" finds the tips file the program ships for that window and shows
// its lines in the tips window, above the window that asked.
#include "archive/ArchivioDocumenti.h"
#include "archive/ui/FormCaricaFattura.h"
#include "archive/ui/FormImpostaPrimaFattura.h"
#include "archive/ui/FormListaDocumenti.h"
#include "archive/ui/FormSceltaSommaArticoli.h"
#include "components/THintBox.h"
#include "documents/ui/Composizione.h"
#include "documents/ui/FormInserimentoAccompagnatoria.h"
#include "documents/ui/FormInserimentoArticoli.h"
#include "documents/ui/FormInserimentoCliente.h"
#include "documents/ui/FormInserimentoIVA.h"
#include "documents/ui/FormSconto.h"
#include "programma/CollegamentiProgramma.h"
#include "masterdata/ui/FormAggiungiCampo.h"
#include "masterdata/ui/FormAliquoteIva.h"
#include "masterdata/ui/FormCommenti.h"
#include "masterdata/ui/FormContributi.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "masterdata/ui/FormDatiDitta.h"
#include "masterdata/ui/FormDiciture.h"
#include "masterdata/ui/FormGruppi.h"
#include "masterdata/ui/FormGruppiClienti.h"
#include "masterdata/ui/FormTabellaFormati.h"
#include "masterdata/ui/FormTrasporto.h"
#include "masterdata/ui/FormUnitaMisura.h"
#include "printing/ui/CreaNuovoReport.h"
#include "printing/ui/FormatoSorgenteCSV.h"
#include "printing/ui/TabellaDaImportare.h"
#include "archive/ui/FormMastrinoCliente.h"
#include "archive/ui/FormSceltaRiepilogo.h"
#include "archive/ui/FormStatistiche.h"
#include "services/AziendaEsempio.h"
#include "services/ui/FormMailTo.h"
#include "services/ui/FormSuggerimenti.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartellaProgramma.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/QtApp.h"

#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "data/DataModule.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Each factory builds a fresh window that is shown and has its "H" button clicked. The tips window
// is reached only through the global services::FormSuggerimenti, so the click must set that
// pointer. Once the asking window is deleted, the pointer must read null again, or the next
// window's check could find a stale tips form.
TEST(SuggerimentiRapidi, OgniFinestraConHTrovaIlSuoFile)
{
    testsupport::EnsureWidgetApp();
    datatest::DataTree albero;
    support::ScriptedDialogs dialoghi;
    // The windows built below read the data module through data::DC, so it is set before the
    // sample is installed and cleared again at the end.
    data::DC = albero.dc.get();
    services::InstallaAziendaEsempio(*albero.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
    archive::TArchivioDocumenti archivio(*albero.dc);
    // The composition `c` taken from it feeds the document-step windows at the end of the list; it
    // and `archivio` must outlive the loop because those factories capture them by reference.
    documents::ui::TComposizioneFinestre composizione(archivio, programma::FinestreComposizione(archivio));
    auto& c = composizione.Composizione();
    // Releases ownership to the loop, which deletes the widget itself. A step that is not a
    // QWidget comes back null and fails the ASSERT_TRUE below.
    const auto passo = [](std::unique_ptr<documents::PassoComposizione> p) {
        return dynamic_cast<QWidget*>(p.release());
    };
    // TFormSconto::Create gets this by reference, so it must stay in scope while that window
    // lives.
    double sconto = 0;

    // The tips files the program ships, in the "Helper" folder of a program
    // folder of the test's own.
    testsupport::CartellaProgrammaDiProva programma(albero.dir.path() + "programma/");
    // The test's program folder is made first, so the Helper folder is resolved inside it. The
    // file name is appended with no separator, so the returned path must end with one.
    const std::string helper = support::CartellaApplicazione("Helper");
    // Only .hpr files are copied. copy_file with default options throws if the target exists, so
    // the folder must start without them.
    for (const auto& f : fs::directory_iterator(testsupport::CartellaSorgenti() + "resources/Helper"))
        if (f.path().extension() == ".hpr") fs::copy_file(f.path(), helper + f.path().filename().string());

    const std::vector<std::function<QWidget*()>> finestre = {
        [] { return masterdata::TFormAliquoteIva::Create(); },
        [] { return masterdata::TFormCommenti::Create(); },
        [] { return masterdata::TFormContributi::Create(); },
        [] { return masterdata::TFormDiciture::Create(); },
        [] { return masterdata::TFormGruppi::Create(); },
        [] { return masterdata::TFormGruppiClienti::Create(); },
        [] { return masterdata::TFormTabellaFormati::Create(); },
        [] { return masterdata::TFormTrasporto::Create(); },
        [] { return masterdata::TFormUnitaMisura::Create(); },
        [] { return masterdata::TFormDatiClienti::Create(); },
        [] { return masterdata::TFormDatiArticoli::Create(); },
        [] { return masterdata::TFormDatiDitta::Create(); },
        [] { return new masterdata::TFormAggiungiCampo(); },
        [&] { return new archive::TFormStatistiche(archivio); },
        [&] { return new archive::TFormMastrinoCliente(archivio); },
        [&] { return new archive::TFormSceltaRiepilogo(archivio); },
        [] { return new printing::ui::TFormFormatoSorgenteCSV(); },
        [] { return new printing::ui::TFormTabellaDaImportare(); },
        [] { return new printing::ui::TFormCreaNuovoReport(); },
        [&] { return new archive::TFormCaricaFattura(archivio); },
        [&] { return new archive::TFormListaDocumenti(archivio); },
        [] { return new archive::TFormImpostaPrimaFattura(); },
        [] { return new archive::TFormSceltaSommaArticoli(); },
        [] { return new services::TFormMailTo(); },
        [&] { return passo(documents::ui::TFormInserimentoCliente::Create(c, false)); },
        [&] { return passo(documents::ui::TFormInserimentoIVA::Create(c, false)); },
        [&] { return documents::ui::TFormInserimentoArticoli::Create(c).release(); },
        [&] { return documents::ui::TFormInserimentoAccompagnatoria::Create(c); },
        [&] { return documents::ui::TFormSconto::Create(sconto); },
    };
    for (const auto& crea : finestre) {
        // QPointer turns null if something else deletes the window, which keeps the later delete
        // from acting on a freed object.
        QPointer<QWidget> w = crea();
        ASSERT_TRUE(w);
        const std::string nome = w->objectName().toStdString();
        w->show();
        // The button is found by object name; its caption is checked separately, since a match by
        // name says nothing of the text shown.
        auto* h = w->findChild<QAbstractButton*>("BtnFastHint");
        ASSERT_NE(h, nullptr) << nome;
        EXPECT_EQ(h->text(), "H") << nome;
        QTest::mouseClick(h, Qt::LeftButton);
        QPointer<services::TFormSuggerimenti> tips = services::FormSuggerimenti;
        ASSERT_TRUE(tips) << nome << ": no tips file";
        EXPECT_EQ(tips->windowTitle(), "Suggerimenti") << nome;
        // The tips window must be a child of the window that asked, not a free top-level window.
        EXPECT_EQ(tips->parentWidget(), w.data()) << nome;
        EXPECT_FALSE(tips->HintBox->GetLines().isEmpty()) << nome;
        tips->close();
        delete w.data();
        // Flushes deferred deletions queued by close or by the delete, so the global can be
        // checked for null right away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(services::FormSuggerimenti) << nome;
    }
    // Clears the global so later tests in the process never reach this test's destroyed data
    // module.
    data::DC = nullptr;
}

} // namespace
