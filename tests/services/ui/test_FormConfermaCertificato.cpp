// The certificate confirmation driven as a user would: the three answers, the
// description in the notice box, and the link to the presented certificate.
#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "components/THintBox.h"
#include "services/ui/FormConfermaCertificato.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace services;

namespace {

void AllaFinestra(std::function<void(QDialog*)> passi)
{
    QTimer::singleShot(0, [passi] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            passi(d);
        else
            AllaFinestra(passi);
    });
}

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

TEST_F(FormConfermaCertificato, DescribesTheCertificateAndOpensIt)
{
    AllaFinestra([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Conferma certificato");
        const QStringList righe = d->findChild<components::THintBox*>("HintBox")->GetLines();
        ASSERT_EQ(righe.size(), 7);
        EXPECT_EQ(righe[0], "Il server ha risposto con un certificato <b>mail.rossi.it</b>.");
        EXPECT_EQ(righe[4], "<b>Seriale:</b> 01 - AB - FF");
        auto* link = d->findChild<QLabel*>("LblVisualizzaCertificato");
        emit link->linkActivated(QStringLiteral("#"));
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_EQ(dialoghi.calls[0].text,
                  "Errore durante il caricamento del file '" + support::CertificatoTemporaneo() + "'.");
        EXPECT_TRUE(d->isVisible());
        dir.write("presentato.cer", "x");
        std::filesystem::copy_file(dir.file("presentato.cer"), support::CertificatoTemporaneo());
        emit link->linkActivated(QStringLiteral("#"));
        ASSERT_EQ(dialoghi.calls.size(), 2u);
        EXPECT_EQ(dialoghi.calls[1].kind, "shell");
        EXPECT_EQ(dialoghi.calls[1].text, support::CertificatoTemporaneo());
        QTest::keyClick(d, Qt::Key_Escape); // closing the window refuses
    });
    bool ricorda = true;
    EXPECT_FALSE(TFormConfermaCertificato::Create()->ChiediConfermaCertificato(certificato, ricorda));
    EXPECT_FALSE(ricorda);
}

} // namespace
