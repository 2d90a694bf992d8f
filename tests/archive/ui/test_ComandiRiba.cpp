// The "Generazione Ri.Ba." dialog and the bank-receipt commands offscreen,
// driven as a user would: the medium name following the creation date, the
// settings written on "Conferma" and untouched on "Annulla", the electronic
// command from the main window's menu item through the dialog to the file
// and the TabellaRiba rows on the sample company, and the paper command from
// its menu item through the document list and the dialog to the receipts in
// the print-preview window (pages, zoom, a PDF read back by poppler), with
// the receipts recorded only once their report was prepared.
#include "archive/ArchivioDocumenti.h"
#include "archive/RibaCartacea.h"
#include "archive/SelezioneRiba.h"
#include "archive/ui/ComandiRiba.h"
#include "archive/ui/FormDatiRiba.h"
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/ScriptedDialogs.h"
#include "archive/ui/FormListaDocumenti.h"
#include "components/TEventDBGrid.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/report/ui/TrpPreview.h"
#include "printing/ui/AnteprimaStampa.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/Command.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/SolaLetturaNelProcesso.h"
#include "tests/helpers/SulDialogoFile.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Runs the action once the modal dialog is up and active, so that focus moves
// as the keys say.
void AlloStart(const std::function<void()>& azione)
{
    QTimer::singleShot(0, [azione] {
        if (archive::FormDatiRiba) {
            QApplication::setActiveWindow(archive::FormDatiRiba);
            EXPECT_TRUE(QTest::qWaitForWindowActive(archive::FormDatiRiba));
        }
        azione();
    });
}

QString Oggi() { return QDate::currentDate().toString("dd/MM/yyyy"); }

// Line n (from 1) of a source file of the program.
std::string RigaSorgente(const std::string& file, int n)
{
    std::ifstream in(testsupport::CartellaSorgenti() + file);
    std::string riga;
    for (int i = 0; i < n && std::getline(in, riga); ++i) {
    }
    return riga;
}

TEST(FormDatiRiba, NomeSupportoSegueLaDataEConfermaScriveLeImpostazioni)
{
    testsupport::EnsureWidgetApp();
    datatest::DataTree albero;
    std::optional<archive::TDatiRibaCBI> dati;
    AlloStart([] {
        archive::TFormDatiRiba* f = archive::FormDatiRiba;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "Generazione Ri.Ba.");
        EXPECT_EQ(f->EditS_DataCreazione->text(), Oggi());
        EXPECT_EQ(f->EditS_NomeSupporto->text(), "INVIO DEL " + Oggi());
        EXPECT_FALSE(f->Chk_SalvaInTabella->isChecked());
        // A new creation date, then leaving the edit: the name follows.
        f->EditS_DataCreazione->setFocus();
        f->EditS_DataCreazione->clear();
        QTest::keyClicks(f->EditS_DataCreazione, "28/02/2026");
        QTest::keyClick(f->EditS_DataCreazione, Qt::Key_Tab);
        EXPECT_EQ(f->EditS_NomeSupporto->text(), "INVIO DEL 28/02/2026");
        // The user's own name survives a change of date.
        f->EditS_NomeSupporto->clear();
        QTest::keyClicks(f->EditS_NomeSupporto, "Distinta febbraio e marzo 2026");
        EXPECT_EQ(f->EditS_NomeSupporto->text(), "Distinta febbraio e ") << "20 characters at most";
        f->EditS_DataCreazione->setFocus();
        f->EditS_DataCreazione->clear();
        QTest::keyClicks(f->EditS_DataCreazione, "01/03/2026");
        QTest::keyClick(f->EditS_DataCreazione, Qt::Key_Tab);
        EXPECT_EQ(f->EditS_NomeSupporto->text(), "Distinta febbraio e ");
        QTest::keyClicks(f->EditS_NumeroAutorizzazione, "987");
        QTest::keyClicks(f->EditS_DataAutorizzazione, "15/06/2019");
        QTest::keyClicks(f->EditS_ProvinciaFinanza, "Bergamo");
        QTest::keyClick(f->Chk_SalvaInTabella, Qt::Key_Space);
        QTest::mouseClick(f->BtnConferma, Qt::LeftButton);
    });
    dati = archive::ChiediDatiRiba();
    ASSERT_TRUE(dati);
    EXPECT_TRUE(archive::FormDatiRiba.isNull());
    EXPECT_EQ(dati->DataCreazione, rtl::EncodeDate(2026, 3, 1));
    EXPECT_EQ(dati->NomeSupporto, "Distinta febbraio e ");
    EXPECT_EQ(dati->NumeroAutorizzazione, 987);
    EXPECT_EQ(dati->DataAutorizzazione, rtl::EncodeDate(2019, 6, 15));
    EXPECT_TRUE(dati->SalvaInTabella);
    const support::TConfigurazione& c = *support::ConfigurazioneUtente();
    EXPECT_EQ(c.ReadString("Riba", "ProvinciaFinanza", ""), "Bergamo");
    EXPECT_EQ(c.ReadInteger("Riba", "NumeroAutorizzazioneFinanza", 0), 987);

    // The next run proposes the last values; an emptied name takes the date;
    // "Annulla" (Escape) writes nothing.
    AlloStart([] {
        archive::TFormDatiRiba* f = archive::FormDatiRiba;
        EXPECT_EQ(f->EditS_ProvinciaFinanza->text(), "Bergamo");
        EXPECT_EQ(f->EditS_DataAutorizzazione->text(), "15/06/2019");
        f->EditS_ProvinciaFinanza->clear();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_FALSE(archive::ChiediDatiRiba());
    EXPECT_EQ(c.ReadString("Riba", "ProvinciaFinanza", ""), "Bergamo");
    AlloStart([] {
        archive::TFormDatiRiba* f = archive::FormDatiRiba;
        f->EditS_NomeSupporto->clear();
        QTest::keyClick(f->BtnConferma, Qt::Key_Space);
    });
    dati = archive::ChiediDatiRiba();
    ASSERT_TRUE(dati);
    EXPECT_EQ(dati->NomeSupporto, "INVIO DEL " + Oggi().toStdString());
}

TEST(ComandiRiba, LaVoceDelMenuScriveIlFileERegistraLeRicevute)
{
    testsupport::EnsureWidgetApp();
    datatest::DataTree albero;
    data::DC = albero.dc.get();
    services::InstallaAziendaEsempio(*albero.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
    archive::TArchivioDocumenti archivio(*albero.dc);
    support::ScriptedDialogs dialoghi;
    const std::string file = albero.dir.path() + "Riba marzo.txt";
    dialoghi.Answer(file);

    // The menu item of a main window; the sample's year is ticked by hand,
    // the current year's index (none) giving an empty list.
    QMainWindow finestra;
    auto* voce = new widgets::TMenuItem(&finestra);
    voce->setObjectName("PopRibaElettronica");
    archive::CollegaComandiRiba(finestra, archivio, printing::ui::MostraAnteprimaPreparata);
    ASSERT_TRUE(voce->OnClick);
    EXPECT_EQ(archive::ScegliDocumentiRiba(*albero.dc, archivio, 2025), 6);
    AlloStart([] {
        ASSERT_NE(archive::FormDatiRiba.data(), nullptr);
        QTest::keyClick(archive::FormDatiRiba->Chk_SalvaInTabella, Qt::Key_Space);
        QTest::mouseClick(archive::FormDatiRiba->BtnConferma, Qt::LeftButton);
    });
    archive::EsportaTracciatoRiba();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), (6 * 7 + 2) * 122u);
    albero.dc->RicaricaTabella(albero.dc->TabellaRiba, "Data", "Riba");
    EXPECT_EQ(albero.dc->TabellaRiba.RecordCount(), 6);
    data::DC = nullptr;
}

// The CBI file's real save dialog, given a path whose folder is missing or
// read-only: the dialog says so naming the folder, keeps the name, and once
// cancelled nothing is written and no receipt is recorded.
TEST(ComandiRiba, UnaCartellaCheMancaOChiusaSiDiceNelDialogoDelFile)
{
    testsupport::EnsureWidgetApp();
    datatest::DataTree albero;
    data::DC = albero.dc.get();
    services::InstallaAziendaEsempio(*albero.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
    archive::TArchivioDocumenti archivio(*albero.dc);
    const std::string chiusa = albero.dir.path() + "Chiusa";
    std::filesystem::create_directories(chiusa);
    const testsupport::SolaLetturaNelProcesso solaLettura(chiusa);
    ASSERT_TRUE(solaLettura) << solaLettura.Motivo();
    const testsupport::DialoghiVeri veri;
    for (const std::string& cartella : {albero.dir.path() + "Manca", chiusa}) {
        SCOPED_TRACE(cartella);
        EXPECT_EQ(archive::ScegliDocumentiRiba(*albero.dc, archivio, 2025), 6);
        AlloStart([] {
            ASSERT_NE(archive::FormDatiRiba.data(), nullptr);
            QTest::keyClick(archive::FormDatiRiba->Chk_SalvaInTabella, Qt::Key_Space);
            QTest::mouseClick(archive::FormDatiRiba->BtnConferma, Qt::LeftButton);
        });
        const QString scritto = QString::fromStdString(cartella + "/Riba marzo");
        testsupport::PercorsoRifiutato esito;
        testsupport::ScriviPercorsoRifiutato(scritto, esito);
        archive::EsportaTracciatoRiba();
        EXPECT_TRUE(esito.messaggio.contains(QString::fromStdString("\"" + cartella + "\"")))
            << esito.messaggio.toStdString();
        EXPECT_TRUE(esito.restaAperto);
        EXPECT_EQ(esito.nomeDopo, scritto);
    }
    EXPECT_FALSE(std::filesystem::exists(albero.dir.path() + "Manca"));
    EXPECT_TRUE(std::filesystem::is_empty(chiusa));
    albero.dc->RicaricaTabella(albero.dc->TabellaRiba, "Data", "Riba");
    EXPECT_EQ(albero.dc->TabellaRiba.RecordCount(), 0);
    data::DC = nullptr;
}

TEST(ComandiRiba, LaRibaCartaceaSiApreNellAnteprimaDiStampa)
{
    testsupport::EnsureWidgetApp();
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    datatest::DataTree albero;
    data::DC = albero.dc.get();
    services::InstallaAziendaEsempio(*albero.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
    archive::TArchivioDocumenti archivio(*albero.dc);
    support::ScriptedDialogs dialoghi;
    QMainWindow finestra;
    auto* voce = new widgets::TMenuItem(&finestra);
    voce->setObjectName("PopRibaCartacea");
    archive::CollegaComandiRiba(finestra, archivio, printing::ui::MostraAnteprimaPreparata);
    ASSERT_TRUE(voce->OnClick);
    const auto righeRiba = [&] {
        albero.dc->RicaricaTabella(albero.dc->TabellaRiba, "Data", "Riba");
        return albero.dc->TabellaRiba.RecordCount();
    };

    // Invoices 1 and 2 of 2025 ticked in the list, then the run recorded in
    // TabellaRiba.
    const auto scegli = [](documentstest::Pilota& pilota) {
        pilota.Quando("FormListaDocumenti", [](QWidget* w) {
            auto* lista = static_cast<archive::TFormListaDocumenti*>(w);
            lista->EditAnno->setCurrentText("2025");
            emit lista->EditAnno->activated(lista->EditAnno->currentIndex());
            for (int riga : {0, 1})
                QTest::mouseClick(lista->Griglia->viewport(), Qt::LeftButton, {},
                                  lista->Griglia->visualRect(lista->Griglia->model()->index(riga, 0)).center());
            EXPECT_EQ(lista->EditS_NumSelezionati->text(), "2");
            QTest::mouseClick(lista->BtnConferma, Qt::LeftButton);
        });
        pilota.Quando("FormDatiRiba", [](QWidget* w) {
            auto* dati = static_cast<archive::TFormDatiRiba*>(w);
            QTest::keyClick(dati->Chk_SalvaInTabella, Qt::Key_Space);
            QTest::mouseClick(dati->BtnConferma, Qt::LeftButton);
        });
    };

    // Without the layout the run stops with its error and records nothing;
    // the error's report names the run and the line that binds its menu item.
    std::filesystem::remove(archive::PercorsoRibaCartacea());
    std::vector<support::DatiEccezione> rapporti;
    support::ImpostaMostraEccezione([&](const support::DatiEccezione& d, support::IExceptSender* s) {
        rapporti.push_back(d);
        support::MostraEccezionePerLivello(d, s);
    });
    {
        documentstest::Pilota pilota;
        scegli(pilota);
        voce->OnClick(voce);
        ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    }
    support::ImpostaMostraEccezione(nullptr);
    ASSERT_FALSE(dialoghi.calls.empty());
    EXPECT_EQ(dialoghi.calls.back().kind, "message");
    ASSERT_EQ(rapporti.size(), 1u);
    EXPECT_EQ(rapporti[0].funzione, "StampaRibaCartacea");
    EXPECT_EQ(rapporti[0].fileSorgente, "ComandiRiba.cpp");
    EXPECT_THAT(RigaSorgente("archive/ui/ComandiRiba.cpp", rapporti[0].riga), testing::HasSubstr("\"PopRibaCartacea\""));
    EXPECT_TRUE(printing::ui::FormAnteprimaStampa.isNull());
    EXPECT_EQ(righeRiba(), 0);

    support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", support::SottocartellaCondivisa("Default"), false);
    ASSERT_TRUE(std::filesystem::exists(archive::PercorsoRibaCartacea()));
    const std::string pdf = albero.dir.path() + "Ricevute.pdf";
    documentstest::Pilota pilota;
    scegli(pilota);
    int righeMostrando = -1;
    pilota.Quando("FormAnteprimaStampa", [&](QWidget* w) {
        auto* anteprima = static_cast<printing::ui::TFormAnteprimaStampa*>(w);
        EXPECT_EQ(anteprima->windowTitle(), "Anteprima di stampa");
        EXPECT_EQ(anteprima->EditPagina->text(), "1/" + QString::number(anteprima->Anteprima->PageCount()));
        ASSERT_GE(anteprima->Anteprima->PageCount(), 1);
        righeMostrando = righeRiba();
        const int zoom = anteprima->Anteprima->Zoom();
        QTest::mouseClick(anteprima->BtnZoomIn, Qt::LeftButton);
        EXPECT_EQ(anteprima->Anteprima->Zoom(), zoom + 20);
        dialoghi.Answer(pdf);
        anteprima->PopupEsportaStampa->actions().front()->trigger();
        QTest::mouseClick(anteprima->BtnChiudiPagina, Qt::LeftButton);
    });
    voce->OnClick(voce);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(righeMostrando, 2) << "recorded once the receipts were prepared";
    EXPECT_EQ(albero.dc->TabellaRibaDebitore.RecordCount(), 2);

    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(testsupport::RunCommand("qpdf --check " + testsupport::ShellQuoted(pdf)).exitCode, 0);
    const std::string testo =
        testsupport::RunCommand("pdftotext -layout " + testsupport::ShellQuoted(pdf) + " -").output;
    auto& debitori = albero.dc->TabellaRibaDebitore;
    for (debitori.First(); !debitori.Eof(); debitori.Next()) {
        const std::string debitore = debitori.FieldByName("DescrizioneDebitore")->AsString();
        EXPECT_NE(testo.find(debitore), std::string::npos) << debitore << "\n" << testo;
    }
    data::DC = nullptr;
}

} // namespace
