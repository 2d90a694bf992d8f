// The certificate confirmation window.
#include "services/ui/FormConfermaCertificato.h"

#include "Support/Configurazioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/PulsantiConferma.h"
#include "Support/ui/ControlliForm.h"
#include "components/THintBox.h"
#include "components/TantLabel.h"
#include "platform/rtl/DateTime.h"
#include "platform/widgets/Controls.h"
#include "services/ConfermaCertificatoTesto.h"
#include "services/MailThread.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <filesystem>

namespace services {

// With no parent, the active window is used, so the dialog sits over whatever window is in front;
// the certificate path is fixed once, at construction.
TFormConfermaCertificato::TFormConfermaCertificato(QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), PercorsoCertificato(support::CertificatoTemporaneo())
{
    setObjectName(QStringLiteral("FormConfermaCertificato"));
    setWindowTitle(QStringLiteral("Conferma certificato"));
    // Deleted on close: each question makes a new window, and nothing may use the pointer after
    // ChiediConfermaCertificato returns.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(420, 300);

    HintBox = new components::THintBox(this);
    HintBox->setObjectName(QStringLiteral("HintBox"));
    LblVisualizzaCertificato = new components::TantLabel(this);
    LblVisualizzaCertificato->setObjectName(QStringLiteral("LblVisualizzaCertificato"));
    LblVisualizzaCertificato->setText(QStringLiteral("Visualizza certificato"));
    CheckRicorda = new widgets::TCheckBox(this);
    CheckRicorda->setObjectName(QStringLiteral("CheckRicorda"));
    CheckRicorda->setText(QStringLiteral("Non chiedermelo più"));
    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;
    // Cancel is the default button and takes the focus, so pressing Enter refuses the certificate.
    BtnAnnulla->setDefault(true);
    pulsanti.Riga->insertWidget(0, CheckRicorda);
    auto* finestra = new QVBoxLayout(this);
    finestra->addWidget(HintBox, 1);
    finestra->addWidget(LblVisualizzaCertificato, 0, Qt::AlignHCenter);
    finestra->addLayout(pulsanti.Riga);

    connect(BtnConferma, &QPushButton::clicked, this, &TFormConfermaCertificato::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormConfermaCertificato::BtnAnnullaClick);
    connect(LblVisualizzaCertificato, &components::TantLabel::OnClick, this,
            &TFormConfermaCertificato::LblVisualizzaCertificatoClick);
    BtnAnnulla->setFocus();
}

TFormConfermaCertificato* TFormConfermaCertificato::Create()
{
    return support::CreaFormSicura<TFormConfermaCertificato>();
}

bool TFormConfermaCertificato::ChiediConfermaCertificato(const StructCertificate& certificato, bool& ricorda)
{
    QStringList righe;
    // The lines are built from the certificate together with rtl::Now(), so anything
    // time-dependent is judged at the moment of asking.
    for (const auto& riga : RigheConfermaCertificato(certificato, rtl::Now()))
        righe << QString::fromStdString(riga);
    HintBox->SetLines(righe);
    HintBox->Update();
    // exec frees the window before returning: the flag is copied when it finishes.
    connect(this, &QDialog::finished, this, [this, &ricorda] { ricorda = ricorda_; });
    // Confirm ends the loop with 1, Cancel with 2 and closing the window with 0; only 1 counts as
    // confirmed.
    const bool confermato = exec() == 1;
    return confermato;
}

void TFormConfermaCertificato::BtnConfermaClick()
{
    // The checkbox is read only on confirm, so a ticked box followed by Cancel is not remembered.
    ricorda_ = CheckRicorda->isChecked();
    done(1);
}

void TFormConfermaCertificato::BtnAnnullaClick()
{
    done(2);
}

void TFormConfermaCertificato::LblVisualizzaCertificatoClick()
{
    // The file is checked first, so a missing certificate gives an error that names the path
    // instead of a failed shell open.
    if (std::filesystem::is_regular_file(PercorsoCertificato))
        support::UserDialogs::Current().ShellOpen(PercorsoCertificato);
    else
        support::MessaggioErrore("Errore durante il caricamento del file '" + PercorsoCertificato + "'.");
}


void InstallaConfermaCertificato()
{
    // Each question creates a fresh window; if it cannot be made, the answer is a refusal and
    // ricorda keeps the caller's value.
    ImpostaConfermaCertificato([](const StructCertificate& certificato, bool& ricorda) {
        TFormConfermaCertificato* finestra = TFormConfermaCertificato::Create();
        return finestra && finestra->ChiediConfermaCertificato(certificato, ricorda);
    });
}

} // namespace services
