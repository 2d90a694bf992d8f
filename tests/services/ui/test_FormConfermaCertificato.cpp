// The certificate confirmation driven as a user would: the three answers, the
// description in the notice box, and the link to the presented certificate,
// used with a real pointer (the mouse events pass through the window system)
// when the mail library meets a server certificate it does not trust.
#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "components/THintBox.h"
#include "components/TantLabel.h"
#include "documents/CodaMail.h"
#include "documents/StrutturaMail.h"
#include "platform/os/SynchronizeDispatcher.h"
#include "platform/rtl/StringList.h"
#include "services/LibreriaMail.h"
#include "services/MailThread.h"
#include "services/ui/FormConfermaCertificato.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/ServerSmtp.h"
#include "tests/helpers/TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace services;

namespace {

// Runs the steps on the window once it shows; a window the steps left open
// (a failed check stopped them) is refused, so that the test goes on.
void AllaFinestra(std::function<void(QDialog*)> passi)
{
    QTimer::singleShot(0, [passi] {
        QPointer<QDialog> d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            AllaFinestra(passi);
            return;
        }
        passi(d);
        if (d && d->isVisible())
            d->reject();
    });
}

// The real pointer over a control of a window: moves, presses and releases at a
// point of the control, delivered through the window as the system delivers them.
struct Puntatore {
    explicit Puntatore(QWidget* finestra) : finestra_(finestra->windowHandle()), radice_(finestra)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(finestra));
    }
    QPoint Su(QWidget* controllo, QPoint punto = {3, 3}) const { return controllo->mapTo(radice_, punto); }
    void Muovi(QPoint p) const { QTest::mouseMove(finestra_, p); }
    void Premi(QPoint p) const { QTest::mousePress(finestra_, Qt::LeftButton, {}, p); }
    void Rilascia(QPoint p) const { QTest::mouseRelease(finestra_, Qt::LeftButton, {}, p); }
    void Clic(QPoint p) const
    {
        Muovi(p);
        Premi(p);
        Rilascia(p);
    }

private:
    QWindow* finestra_;
    QWidget* radice_;
};

class FormConfermaCertificato : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        support::InizializzaConfigurazioni("Ventoblu\\Pennaverde3", dir.path() + "prog/");
        certificato.AnnoRilascio = 2025, certificato.MeseRilascio = 6, certificato.GiornoRilascio = 1;
        certificato.AnnoScadenza = 2099, certificato.MeseScadenza = 6, certificato.GiornoScadenza = 1;
        certificato.Seriale = seriale;
        certificato.LunghezzaSeriale = 3;
        certificato.Nome = "mail.rossi.it";
    }
    void TearDown() override { support::LiberaConfigurazioni(); }

    // Answers with the check box ticked or not and one of the buttons.
    std::pair<bool, bool> Rispondi(bool spunta, const char* pulsante)
    {
        AllaFinestra([=](QDialog* d) {
            d->findChild<QCheckBox*>("CheckRicorda")->setChecked(spunta);
            QTest::mouseClick(d->findChild<QPushButton*>(pulsante), Qt::LeftButton);
        });
        bool ricorda = false;
        const bool accettato = TFormConfermaCertificato::Create()->ChiediConfermaCertificato(certificato, ricorda);
        return {accettato, ricorda};
    }

    testsupport::TempDir dir;
    support::ScriptedDialogs dialoghi;
    const unsigned char seriale[3] = {1, 171, 255};
    StructCertificate certificato{};
};

TEST_F(FormConfermaCertificato, AnswersOfTheButtonsAndTheCheckBox)
{
    EXPECT_EQ(Rispondi(true, "BtnConferma"), std::make_pair(true, true));
    EXPECT_EQ(Rispondi(false, "BtnConferma"), std::make_pair(true, false));
    EXPECT_EQ(Rispondi(true, "BtnAnnulla"), std::make_pair(false, false));
}

TEST_F(FormConfermaCertificato, DescribesTheCertificateAndItsLinkOpensIt)
{
    AllaFinestra([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Conferma certificato");
        const QStringList righe = d->findChild<components::THintBox*>("HintBox")->GetLines();
        ASSERT_EQ(righe.size(), 7);
        EXPECT_EQ(righe[0], "Il server ha risposto con un certificato <b>mail.rossi.it</b>.");
        EXPECT_EQ(righe[4], "<b>Seriale:</b> 01 - AB - FF");
        auto* link = d->findChild<components::TantLabel*>("LblVisualizzaCertificato");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), "Visualizza certificato");
        const Puntatore mouse(d);
        mouse.Clic(mouse.Su(link));
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_EQ(dialoghi.calls[0].text,
                  "Errore durante il caricamento del file '" + support::CertificatoTemporaneo() + "'.");
        EXPECT_TRUE(d->isVisible());
        dir.write("presentato.cer", "x");
        std::filesystem::copy_file(dir.file("presentato.cer"), support::CertificatoTemporaneo());
        // From the keyboard: Tab reaches the link, Space opens it.
        for (int i = 0; i < 8 && !link->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(link->hasFocus());
        QTest::keyClick(link, Qt::Key_Space);
        ASSERT_EQ(dialoghi.calls.size(), 2u);
        EXPECT_EQ(dialoghi.calls[1].kind, "shell");
        EXPECT_EQ(dialoghi.calls[1].text, support::CertificatoTemporaneo());
        QTest::keyClick(d, Qt::Key_Escape); // closing the window refuses
    });
    bool ricorda = true;
    EXPECT_FALSE(TFormConfermaCertificato::Create()->ChiediConfermaCertificato(certificato, ricorda));
    EXPECT_FALSE(ricorda);
}

// The question as the program's mail thread asks it: a mail of the queue goes
// to a local server whose certificate is not trusted yet.
class DomandaDellaLibreria : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        os::InstallSynchronizeDispatcher();
        services::ImpostaPercorsoLibreriaMail(testsupport::CartellaProgramma() + "libs/Postino.so");
        services::InstallaConfermaCertificato();
        ASSERT_TRUE(testsupport::CreaCertificatoServer(t.dir.path()));
        coda = std::make_unique<documents::TCodaMail>(t.dc->TabellaAltroFatture);
        coda->AvviaThread = [this](documents::TStrutturaMail& m) { services::AvviaMailThread(*coda, m); };
        coda->Impostazioni.ServerSMTP = "127.0.0.1";
        coda->Impostazioni.Username = "utente";
        coda->Impostazioni.Password = "segreta";
    }
    void TearDown() override
    {
        services::ImpostaConfermaCertificato(nullptr);
        services::ScaricaLibreriaMail();
        services::ImpostaPercorsoLibreriaMail("");
        os::RemoveSynchronizeDispatcher();
    }

    // Queues one mail and waits for the end of its send.
    void Invia(int porta)
    {
        coda->Impostazioni.PortaSMTP = std::to_string(porta);
        auto mail = std::make_unique<documents::TStrutturaMail>();
        mail->Mittente = "studio@rossi.it";
        mail->Destinatario = "mario@bianchi.it";
        mail->NomeDocumento = mail->Oggetto = "Fattura 7";
        mail->NumeroDocumento = 7;
        mail->Tipologia = "FT";
        mail->DataDocumento = rtl::EncodeDate(2026, 1, 9);
        mail->PercorsoAllegato = t.dir.write("MailSend/ExpFattura 7.pdf", "%PDF-1.4 prova");
        mail->Allegati = std::make_unique<rtl::TStringList>();
        mail->Allegati->Add(mail->PercorsoAllegato);
        mail->Testo = std::make_unique<rtl::TStringList>();
        mail->Testo->Add("In allegato la fattura.");
        coda->AccodaMail(std::move(mail));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return coda->TestoStato().rfind("Restano ", 0) == 0 && !services::InvioMailInCorso();
        }, 60000)) << coda->TestoStato();
    }

    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<documents::TCodaMail> coda;
};

TEST_F(DomandaDellaLibreria, PointerOnTheLinkThenConferma)
{
    testsupport::ServerSmtp server(t.dir.path(), {});
    ASSERT_GT(server.Porta(), 0);
    bool chiesta = false;
    AllaFinestra([&](QDialog* d) {
        chiesta = true;
        EXPECT_EQ(d->objectName(), "FormConfermaCertificato");
        auto* link = d->findChild<components::TantLabel*>("LblVisualizzaCertificato");
        ASSERT_NE(link, nullptr);
        const Puntatore mouse(d);
        const QPoint suLink = mouse.Su(link);
        const QPoint fuori = mouse.Su(d->findChild<QCheckBox*>("CheckRicorda"));
        mouse.Muovi(fuori);
        EXPECT_EQ(link->RunTimeState(), components::TantRunTimeState::rtsNormal);
        mouse.Muovi(suLink);
        EXPECT_EQ(link->RunTimeState(), components::TantRunTimeState::rtsSelected);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        // Pressed, then dragged off the link: the pressed look goes, and the
        // release there opens nothing.
        mouse.Premi(suLink);
        EXPECT_EQ(link->RunTimeState(), components::TantRunTimeState::rtsActive);
        mouse.Muovi(fuori);
        EXPECT_EQ(link->RunTimeState(), components::TantRunTimeState::rtsSelected);
        mouse.Rilascia(fuori);
        EXPECT_EQ(link->RunTimeState(), components::TantRunTimeState::rtsNormal);
        EXPECT_TRUE(dialoghi.calls.empty());
        // A click opens the certificate the server presented.
        mouse.Clic(suLink);
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_EQ(dialoghi.calls[0].kind, "shell");
        EXPECT_EQ(dialoghi.calls[0].text, support::CertificatoTemporaneo());
        mouse.Clic(mouse.Su(d->findChild<QPushButton*>("BtnConferma")));
    });
    Invia(server.Porta());
    EXPECT_TRUE(chiesta);
    EXPECT_EQ(coda->Conteggio(), 0) << coda->TestoStato();
    EXPECT_NE(server.Ricevuta(1).find("In allegato la fattura."), std::string::npos);
}

} // namespace
