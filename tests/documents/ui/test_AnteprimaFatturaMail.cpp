// The main window's mail offscreen, end to end: the sample invoice shown in
// the window goes out through "Invia Documento", the composition window and
// the mail thread to a local aiosmtpd server; the status panel's light and
// text follow the send, the mailing date is recorded and the exported file is
// gone. Without an SMTP server the command asks for the settings first. The
// window registers the sender of error reports while it lives, and its
// assistance items hand a request over.
#include "documents/ui/AnteprimaFattura.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "archive/ArchivioDocumenti.h"
#include "documents/FormatiStampa.h"
#include "documents/ui/PannelloStatoServizi.h"
#include "services/AziendaEsempio.h"
#include "services/LibreriaMail.h"
#include "services/RichiestaAssistenza.h"
#include "tests/data/DataTree.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/ServerSmtp.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "platform/os/SynchronizeDispatcher.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/rtl/DateTime.h"
#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

using documents::TFormAnteprimaFattura;

namespace {

class FinestraMail : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        os::InstallSynchronizeDispatcher();
        // The program's money rounding, as its entry sets it for the reports.
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        support::ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", documents::CartellaFormatiPredefiniti(), false);
        services::ImpostaPercorsoLibreriaMail(testsupport::CartellaProgramma() + "libs/Postino.so");
        services::InstallaAziendaEsempio(*t.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        t.dc->TabellaDitta.First();
    }
    void TearDown() override
    {
        services::ImpostaPercorsoLibreriaMail("");
        support::ImpostaCartellaImmagini("");
        os::RemoveSynchronizeDispatcher();
    }

    // The server's mail settings as the settings editor writes them.
    static void ImpostaServer(int porta)
    {
        support::TConfigurazione& c = *support::ConfigurazioneUtente();
        c.WriteString("EMail", "ServerSMTP", "127.0.0.1");
        c.WriteString("EMail", "PortaSMTP", std::to_string(porta));
        c.WriteString("EMail", "Username", "utente");
        c.WriteCryptedString("Email", "Password", "segreta");
    }

    static void Mostra(TFormAnteprimaFattura& f)
    {
        f.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The first invoice of the sample year, shown in the window.
    void MostraFattura(archive::TArchivioDocumenti& archivio)
    {
        archivio.SelezionaArchivioDaTipologia("FT");
        ASSERT_TRUE(archivio.ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15)));
    }

    static QLabel* Etichetta(QWidget& f, const char* nome) { return f.findChild<QLabel*>(nome); }

    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;
};

TEST_F(FinestraMail, FatturaMostrataInviataDaInviaDocumento)
{
    ASSERT_TRUE(testsupport::CreaCertificatoServer(t.dir.path()));
    testsupport::ServerSmtp server(t.dir.path(), {});
    ASSERT_GT(server.Porta(), 0);
    std::filesystem::create_directories(std::filesystem::path(support::CertificatoSmtp()).parent_path());
    std::filesystem::copy_file(t.dir.file("server.crt"), support::CertificatoSmtp(),
                               std::filesystem::copy_options::overwrite_existing);
    ImpostaServer(server.Porta());

    archive::TArchivioDocumenti archivio(*t.dc);
    TFormAnteprimaFattura f;
    Mostra(f);
    MostraFattura(archivio);
    EXPECT_EQ(Etichetta(f, "StatusMessage")->text(), "Nessuna mail inviata");
    EXPECT_TRUE(Etichetta(f, "LedGreen")->isVisible());

    documentstest::Pilota pilota;
    std::string allegato;
    pilota.Quando("FormMailTo", [&allegato](QWidget* d) {
        auto* destinatario = d->findChild<QLineEdit*>("EditS_Destinatario");
        destinatario->clear();
        QTest::keyClicks(destinatario, "amministrazione@alfacostruzioni.it");
        auto* mittente = d->findChild<QLineEdit*>("EditS_Mittente");
        if (mittente->text().isEmpty())
            QTest::keyClicks(mittente, "info@esempio.it");
        QTest::mouseClick(d->findChild<QPushButton*>("BtnConferma"), Qt::LeftButton);
    });
    auto* voce = f.findChild<widgets::TMenuItem*>("PopupInviaDocumento");
    ASSERT_NE(voce, nullptr);
    ASSERT_TRUE(voce->isEnabled());
    voce->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    ASSERT_TRUE(QTest::qWaitFor([&] {
        return f.CodaMail().Conteggio() == 0 && !services::InvioMailInCorso();
    }, 60000)) << f.CodaMail().TestoStato();
    EXPECT_EQ(Etichetta(f, "StatusMessage")->text(), "Restano 0 mail da inviare. ");
    EXPECT_TRUE(Etichetta(f, "LedGreen")->isVisible());
    EXPECT_FALSE(Etichetta(f, "LedRed")->isVisible());

    // The server has the invoice as a PDF attachment.
    const std::string ricevuta = server.Ricevuta(1);
    EXPECT_NE(ricevuta.find("amministrazione@alfacostruzioni.it"), std::string::npos);
    const testsupport::CommandResult letta = testsupport::RunCommand(
        "/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/helpers/leggi_mail.py " +
        testsupport::ShellQuoted(server.PercorsoRicevuta(1)));
    EXPECT_EQ(letta.exitCode, 0) << letta.output;
    EXPECT_NE(letta.output.find(".pdf\", \"tipo\": \"application/pdf\""), std::string::npos) << letta.output;
    EXPECT_NE(letta.output.find("\"difetti\": []"), std::string::npos) << letta.output;

    // The mailing date of invoice 1 of 2025.
    ASSERT_TRUE(archivio.TrovaAltroFattura(1, "", "FT", 2025));
    EXPECT_GT(t.dc->TabellaAltroFatture.FieldByName("DataInvioMail")->AsFloat(), 0.0);
}

TEST_F(FinestraMail, SenzaServerChiedeLeImpostazioni)
{
    archive::TArchivioDocumenti archivio(*t.dc);
    TFormAnteprimaFattura f;
    Mostra(f);

    // No document shown yet.
    f.findChild<widgets::TMenuItem*>("PopupInviaDocumento")->trigger();
    EXPECT_EQ(dialoghi.calls.back().text, "E' necessario creare o caricare una fattura");

    MostraFattura(archivio);
    dialoghi.Answer(7); // No to setting the server now
    f.findChild<widgets::TMenuItem*>("PopupInviaDocumento")->trigger();
    EXPECT_NE(dialoghi.calls.back().caption.find("Impostare SMTP?"), std::string::npos);
    EXPECT_EQ(f.CodaMail().Conteggio(), 0);
}

TEST_F(FinestraMail, SenderRegistratoEVociAssistenza)
{
    {
        TFormAnteprimaFattura f;
        EXPECT_NE(dynamic_cast<services::TExMailSend*>(support::LeggiExceptSender()), nullptr);
        Mostra(f);

        // Without mail settings the request becomes a mail file for the mail client.
        QAction* voce = f.findChild<QAction*>("PopAssistenzaVoce1");
        ASSERT_NE(voce, nullptr);
        ASSERT_TRUE(voce->isEnabled());
        voce->trigger();
        ASSERT_FALSE(dialoghi.calls.empty());
        EXPECT_EQ(dialoghi.calls.back().kind, "shell");
        std::ifstream intestazione(support::CartellaDatiApplicazione() + "MailHeader.dat");
        std::ostringstream righe;
        righe << intestazione.rdbuf();
        EXPECT_NE(righe.str().find("To: assistenza@ventoblu.example\r\n"), std::string::npos);
        EXPECT_NE(righe.str().find("Subject: Richiesta assistenza Pennaverde 3.3 (3.3.2, "), std::string::npos);
    }
    EXPECT_EQ(support::LeggiExceptSender(), nullptr) << "cleared when the window frees the sender";
}

} // namespace
