// The "Generazione Ri.Ba." dialog and the bank-receipt commands offscreen,
// driven as a user would: the medium name following the creation date, the
// settings written on "Conferma" and untouched on "Annulla", and the
// electronic command from the main window's menu item through the dialog to
// the file and the TabellaRiba rows on the sample company.
#include "archive/ArchivioDocumenti.h"
#include "archive/SelezioneRiba.h"
#include "archive/ui/ComandiRiba.h"
#include "archive/ui/FormDatiRiba.h"
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "tests/helpers/QtApp.h"

#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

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
    services::InstallaAziendaEsempio(*albero.dc, PV_SOURCE_DIR "/resources/Esempio/");
    archive::TArchivioDocumenti archivio(*albero.dc);
    support::ScriptedDialogs dialoghi;
    const std::string file = albero.dir.path() + "Riba marzo.txt";
    dialoghi.Answer(file);

    // The menu item of a main window; the sample's year is ticked by hand,
    // the current year's index (none) giving an empty list.
    QMainWindow finestra;
    auto* voce = new widgets::TMenuItem(&finestra);
    voce->setObjectName("PopRibaElettronica");
    archive::CollegaComandiRiba(finestra, archivio);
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

} // namespace
