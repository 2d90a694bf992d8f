// The certificate question's link under a window manager, with the real pointer: lit
// while the pointer is over it, pressed while the button is down, a press
// dragged off it opens nothing and loses the pressed look, a click opens the
// presented certificate.
#include "tests/finestre/ServerX.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "components/PosizioneDalServer.h"
#include "components/TantLabel.h"
#include "services/LibreriaMail.h"
#include "services/ui/FormConfermaCertificato.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace finestretest;
using components::TantRunTimeState;

TEST(LinkCertificato, IlLinkSegueIlPuntatoreEUnClicApreIlCertificato)
{
    testsupport::EnsureWidgetApp();
    components::PosizioneDalServer(); // as the program's application object does
    testsupport::TempDir dir;
    support::InizializzaConfigurazioni("Ventoblu\\Pennaverde3", dir.path() + "prog/");
    support::ScriptedDialogs dialoghi;
    const unsigned char seriale[3] = {1, 171, 255};
    StructCertificate certificato{};
    certificato.AnnoRilascio = 2025, certificato.MeseRilascio = 6, certificato.GiornoRilascio = 1;
    certificato.AnnoScadenza = 2099, certificato.MeseScadenza = 6, certificato.GiornoScadenza = 1;
    certificato.Seriale = seriale;
    certificato.LunghezzaSeriale = 3;
    certificato.Nome = "mail.rossi.it";

    // The certificate the server presented, as the mail library leaves it.
    std::filesystem::create_directories(std::filesystem::path(support::CertificatoTemporaneo()).parent_path());
    std::ofstream(support::CertificatoTemporaneo()) << "-----BEGIN CERTIFICATE-----\n";
    bool chiesta = false;
    QTimer::singleShot(0, [&] {
        QPointer<QWidget> d = QApplication::activeModalWidget();
        ASSERT_TRUE(d);
        chiesta = true;
        auto* link = d->findChild<components::TantLabel*>("LblVisualizzaCertificato");
        auto* fuori = d->findChild<QCheckBox*>("CheckRicorda");
        ASSERT_TRUE(link && fuori);
        ASSERT_TRUE(Attendi([&] { return AVista(d) && Attiva(d); }));
        const QPoint suLink(3, link->height() / 2);
        PuntatoreSu(fuori);
        EXPECT_TRUE(Attendi([&] { return link->RunTimeState() == TantRunTimeState::rtsNormal; }));
        PuntatoreSu(link, suLink);
        EXPECT_TRUE(Attendi([&] { return link->RunTimeState() == TantRunTimeState::rtsSelected; }));
        // Pressed, then dragged off the link and released there.
        Esegui("xdotool", {"mousedown", "1"});
        EXPECT_TRUE(Attendi([&] { return link->RunTimeState() == TantRunTimeState::rtsActive; }));
        PuntatoreSu(fuori);
        Esegui("xdotool", {"mouseup", "1"});
        EXPECT_TRUE(Attendi([&] { return link->RunTimeState() == TantRunTimeState::rtsNormal; }));
        EXPECT_TRUE(dialoghi.calls.empty());
        // A click opens the certificate the server presented.
        Clic(link, suLink);
        EXPECT_TRUE(Attendi([&] { return !dialoghi.calls.empty(); }));
        if (!dialoghi.calls.empty()) {
            EXPECT_EQ(dialoghi.calls[0].kind, "shell");
            EXPECT_EQ(dialoghi.calls[0].text, support::CertificatoTemporaneo());
        }
        if (d) Clic(d->findChild<QPushButton*>("BtnConferma"));
        if (d && d->isVisible() && !Attendi([&] { return !d || !d->isVisible(); })) d->close();
    });
    bool ricorda = false;
    EXPECT_TRUE(services::TFormConfermaCertificato::Create()->ChiediConfermaCertificato(certificato, ricorda));
    EXPECT_TRUE(chiesta);
    support::LiberaConfigurazioni();
}
