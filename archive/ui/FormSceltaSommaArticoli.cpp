// The merge-mode dialog of the lines picked from stored documents.
#include "archive/ui/FormSceltaSommaArticoli.h"

#include "Support/ui/PulsantiConferma.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/QtUserDialogs.h"
#include "platform/widgets/Controls.h"
#include "services/ui/FormSuggerimenti.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace archive {

// The dialog is not deleted on close: ChiediModalitaAggregazione deletes it after reading the
// choice.
TFormSceltaSommaArticoli::TFormSceltaSommaArticoli() : QDialog(support::FinestraProprietaria())
{
    setObjectName("FormSceltaSommaArticoli");
    setWindowTitle(QString::fromUtf8("Modalità di aggregazione"));
    Modalita = new QGroupBox(QString::fromUtf8("Seleziona modalità"), this);
    Modalita->setObjectName("Modalita");
    GruppoModalita = new QButtonGroup(this);
    auto* voci = new QVBoxLayout(Modalita);
    const char* const testi[] = {
        "Lascia tutti gli articoli distinti (un articolo potrà comparire più di una volta)",
        "Somma gli articoli con lo stesso codice, solo se hanno lo stesso prezzo.",
        "Somma gli articoli con lo stesso codice, e applica il prezzo maggiore.",
        "Somma gli articoli con lo stesso codice, e applica il prezzo minore.",
        "Somma gli articoli con lo stesso codice, e applica il prezzo medio."};
    // The button id equals the index of its text, from 0 to 4, and ModalitaScelta returns that id;
    // 0 keeps every line distinct.
    for (int i = 0; i < 5; ++i) {
        auto* voce = new QRadioButton(QString::fromUtf8(testi[i]), Modalita);
        voce->setObjectName(QStringLiteral("Modalita%1").arg(i));
        GruppoModalita->addButton(voce, i);
        voci->addWidget(voce);
    }
    auto* opzioni = new QGroupBox("Opzioni", this);
    ChkRiferimenti = new widgets::TCheckBox(opzioni);
    ChkRiferimenti->setObjectName("ChkRiferimenti");
    ChkRiferimenti->setText("Riporta i riferimenti originali come righe descrittive");
    ChkIgnoraDescrittive = new widgets::TCheckBox(opzioni);
    ChkIgnoraDescrittive->setObjectName("ChkIgnoraDescrittive");
    ChkIgnoraDescrittive->setText("Ignora righe descrittive del documento originale");
    auto* colonna = new QVBoxLayout(opzioni);
    colonna->addWidget(ChkRiferimenti);
    colonna->addWidget(ChkIgnoraDescrittive);

    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;
    BtnFastHint = services::PulsanteSuggerimenti(this);
    pulsanti.Riga->insertWidget(0, BtnFastHint);
    auto* finestra = new QVBoxLayout(this);
    finestra->addWidget(Modalita);
    finestra->addWidget(opzioni);
    finestra->addLayout(pulsanti.Riga);

    // idClicked fires only on user clicks, not on setChecked, which is why SelezionaModalita calls
    // ModalitaClick itself.
    connect(GruppoModalita, &QButtonGroup::idClicked, this, [this] { ModalitaClick(); });
    connect(BtnConferma, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { done(2); });
    // Starts on mode 0, which also enables and ticks the reference option.
    SelezionaModalita(0);
}

TFormSceltaSommaArticoli* TFormSceltaSommaArticoli::Create()
{
    return support::CreaFormSicura<TFormSceltaSommaArticoli>();
}

int TFormSceltaSommaArticoli::ModalitaScelta() const
{
    // checkedId gives -1 when no button is checked.
    return GruppoModalita->checkedId();
}

void TFormSceltaSommaArticoli::SelezionaModalita(int indice)
{
    // An index without a button changes nothing in the group, but the option below is still
    // refreshed for the current mode.
    if (QAbstractButton* voce = GruppoModalita->button(indice))
        voce->setChecked(true);
    ModalitaClick();
}

void TFormSceltaSommaArticoli::ModalitaClick()
{
    // Reference lines make sense only when every line stays as it is.
    const bool distinti = ModalitaScelta() == 0;
    ChkRiferimenti->setEnabled(distinti);
    // The tick follows the mode: choosing 0 ticks it again even if the user had cleared it, and
    // any merging mode clears and locks it.
    ChkRiferimenti->setChecked(distinti);
}


// A null dialog gives the default choice with no window shown.
SceltaAggregazione ChiediModalitaAggregazione(TFormSceltaSommaArticoli* dialogo)
{
    SceltaAggregazione scelta;
    if (!dialogo)
        return scelta;
    // Only Conferma returns 1; Annulla returns 2 and Escape returns 0, and both leave the default
    // choice.
    if (dialogo->exec() == 1)
        scelta = {dialogo->ModalitaScelta(), dialogo->ChkRiferimenti->isChecked(),
                  dialogo->ChkIgnoraDescrittive->isChecked()};
    // The dialog is deleted here, so the caller must not use the pointer after this call.
    delete dialogo;
    return scelta;
}

} // namespace archive
