// Another program restored a backup over the company while this one had it
// open: each command of the program's windows that meets the company tells
// the user so in the plain error box, as the archive manager does, with no
// error report and no word of a damaged file. "Modifica" of the main window,
// the year of the summary window and of the document list opened from it.
// The restore is a real second process that writes the folder's new identity.
#include "archive/BloccoDitta.h"
#include "data/DittaInUso.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/DateTime.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"
#include "tests/helpers/Tastiera.h"

#include "Support/GestioneEccezioni.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <functional>

namespace {

const std::string Sostituita =
    "La ditta \"Esempio\" è stata sostituita dal ripristino di un backup: riavviare il programma.";

struct DittaSostituita : testsupport::FinestraPrincipaleAperta {
    std::vector<support::DatiEccezione> rapporti;
    // Another program that holds the company, when it was not replaced.
    std::unique_ptr<testsupport::AltroProgramma> occupante;

    // An invoice shown, then the company folder replaced by another program;
    // or, not sostituita, held by another program from then on.
    explicit DittaSostituita(bool sostituita = true)
    {
        support::ImpostaMostraEccezione(
            [this](const support::DatiEccezione& d, support::IExceptSender*) { rapporti.push_back(d); });
        archivio->SelezionaArchivioDaTipologia("FT");
        EXPECT_TRUE(archivio->ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15)));
        if (!sostituita) {
            archivio->AttesaDitta = std::chrono::milliseconds(200);
            occupante = std::make_unique<testsupport::AltroProgramma>([&](const std::function<void()>& fermati) {
                const os::BloccoCartella blocco(t.Dati() + "Esempio", std::chrono::seconds(5));
                fermati();
                return blocco.Preso();
            });
            EXPECT_TRUE(occupante->Fermo());
            dialoghi.calls.clear();
            return;
        }
        const std::string identita = t.Dati() + "Esempio/" + os::BloccoCartella::NomeFile;
        testsupport::AltroProgramma ripristino([&](const std::function<void()>& fermati) {
            std::ofstream(identita, std::ios::binary | std::ios::trunc) << "ripristino di un altro programma";
            fermati();
            return true;
        });
        EXPECT_TRUE(ripristino.Fermo());
        EXPECT_TRUE(ripristino.Prosegui());
        dialoghi.calls.clear();
    }
    ~DittaSostituita() { support::ImpostaMostraEccezione(nullptr); }

    // The user read the plain message, and nothing else.
    void SoloIlMessaggio()
    {
        for (const support::DatiEccezione& r : rapporti)
            ADD_FAILURE() << "rapporto di livello " << int(r.livello) << ": " << r.testo << " / " << r.messaggio;
        ASSERT_FALSE(dialoghi.calls.empty());
        for (const auto& c : dialoghi.calls)
            EXPECT_EQ(c.text, Sostituita);
    }

    // A command of the main window that opens a window, driven there by azione.
    ::testing::AssertionResult Apri(const char* comando, const QString& finestra,
                                    const std::function<void(QWidget*)>& azione)
    {
        documentstest::Pilota pilota;
        pilota.Quando(finestra, azione);
        f->findChild<QAction*>(comando)->trigger();
        if (pilota.Finito())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << pilota.Mancante().toStdString();
    }
};

} // namespace

TEST(DittaSostituitaNelleFinestre, ModificaDiceCheLaDittaESostituita)
{
    DittaSostituita d;
    d.f->findChild<QAction*>("PopupModifica")->trigger();
    d.SoloIlMessaggio();
}

// The year of the document list opened from its command of the main window.
TEST(DittaSostituitaNelleFinestre, LAnnoDellElencoDiceCheLaDittaESostituita)
{
    DittaSostituita d;
    ASSERT_TRUE(d.Apri("PopupStampaMultipla", "FormListaDocumenti", [](QWidget* w) {
        testsupport::Scegli(w->findChild<QComboBox*>("EditAnno"), "2025");
        static_cast<QDialog*>(w)->reject();
    }));
    d.SoloIlMessaggio();
}

// "Riepilogo" (the menu command and the toolbar button) and the statistics on
// a replaced company: the opening step says so once, and nothing is left
// open for the user to meet it again (the summary's "Riepilogo", another
// year of the statistics).
TEST(DittaSostituitaNelleFinestre, RiepilogoEStatisticheLoDiconoUnaVoltaENonRestanoAperti)
{
    struct Comando {
        const char* comando;
        const char* finestra;
    };
    for (const Comando& c : {Comando{"PopupRiepilogoFatture", "FormSceltaRiepilogo"},
                             Comando{"BtnRiepilogo", "FormSceltaRiepilogo"},
                             Comando{"BtnStatistiche", "FormStatistiche"}}) {
        SCOPED_TRACE(c.comando);
        DittaSostituita d;
        bool aperto = false;
        documentstest::Pilota pilota;
        pilota.Quando(c.finestra, [&](QWidget* w) {
            aperto = true;
            if (auto* riepilogo = w->findChild<QAbstractButton*>("BtnRiepilogo"))
                QTest::mouseClick(riepilogo, Qt::LeftButton);
            else
                testsupport::Scegli(w->findChild<QComboBox*>("EditAnno"), "2024");
            if (w->isVisible())
                static_cast<QDialog*>(w)->reject();
        });
        if (QAction* azione = d.f->findChild<QAction*>(c.comando))
            azione->trigger();
        else
            QTest::mouseClick(d.f->findChild<QAbstractButton*>(c.comando), Qt::LeftButton);
        EXPECT_FALSE(aperto);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        d.SoloIlMessaggio();
        EXPECT_EQ(d.dialoghi.calls.size(), 1u);
    }
}

// The summary ("Riepilogo"), the customer ledger ("Filtra") and the
// statistics (another year) read a year's index: with the company replaced
// by a restore (the ledger), or held by another program, each says so once,
// and not that the index may be damaged.
TEST(DittaSostituitaNelleFinestre, RiepilogoMastrinoEStatisticheLoDiconoUnaVolta)
{
    struct Lettura {
        const char* comando;
        const char* finestra;
        const char* controllo; // the button clicked, or the year list of the statistics
    };
    const Lettura letture[] = {{"PopupRiepilogoFatture", "FormSceltaRiepilogo", "BtnRiepilogo"},
                               {"PopupMastrinoCliente", "FormMastrinoCliente", "BtnFiltra"},
                               {"BtnStatistiche", "FormStatistiche", "EditAnno"}};
    const auto leggi = [](DittaSostituita& d, const Lettura& l, const std::string& atteso) {
        SCOPED_TRACE(l.finestra);
        std::vector<std::string> detti;
        const auto apri = [&](QWidget* w) {
            d.dialoghi.calls.clear();
            if (auto* anni = w->findChild<QComboBox*>(l.controllo))
                testsupport::Scegli(anni, "2025");
            else
                QTest::mouseClick(w->findChild<QAbstractButton*>(l.controllo), Qt::LeftButton);
            for (const auto& c : d.dialoghi.calls)
                detti.push_back(c.text);
            static_cast<QDialog*>(w)->reject();
        };
        documentstest::Pilota pilota;
        pilota.Quando(l.finestra, apri);
        if (QAction* azione = d.f->findChild<QAction*>(l.comando))
            azione->trigger();
        else
            QTest::mouseClick(d.f->findChild<QAbstractButton*>(l.comando), Qt::LeftButton);
        ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
        EXPECT_EQ(detti, std::vector<std::string>{atteso});
        for (const support::DatiEccezione& r : d.rapporti)
            ADD_FAILURE() << "rapporto di livello " << int(r.livello) << ": " << r.testo;
    };
    for (const Lettura& l : letture)
        for (const bool sostituita : {true, false}) {
            // The summary and the statistics on a replaced company do not stay open (above).
            if (sostituita && std::string(l.finestra) != "FormMastrinoCliente")
                continue;
            SCOPED_TRACE(sostituita ? "sostituita" : "in uso");
            DittaSostituita d(sostituita);
            leggi(d, l, sostituita ? Sostituita : data::TestoDittaInUso("Esempio"));
        }
}
