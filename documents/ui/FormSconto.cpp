// The closing-discount dialog.
#include "documents/ui/FormSconto.h"

#include "Support/ui/PulsantiConferma.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/ui/FormSuggerimenti.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace documents::ui {

// sconto_ is bound to the caller's variable, and only Conferma writes to it. That variable must
// therefore live as long as the dialog does.
TFormSconto::TFormSconto(double& sconto, QWidget* parent) : QDialog(parent), sconto_(sconto)
{
    setObjectName("FormSconto");
    setWindowTitle("Sconto");
    // Removes the title bar's context-help button and keeps every other flag the window already
    // has.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* etichetta = new widgets::TLabel(this);
    etichetta->setText("&Sconto");
    EditSconto = new widgets::TRxCalcEdit(this);
    EditSconto->setObjectName("EditSconto");
    EditSconto->SetDisplayFormat(",0.#####");
    // The box starts at 0 and not at the caller's current value, so an existing discount is not
    // shown for editing.
    EditSconto->SetValue(0);
    etichetta->setBuddy(EditSconto);
    auto* percento = new widgets::TLabel(this);
    percento->setText("%");
    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;
    BtnConferma->setText("&Conferma");
    BtnAnnulla->setText("&Annulla");
    BtnFastHint = services::PulsanteSuggerimenti(this);
    // Index 0 places the tips button first on the row, before Conferma and Annulla.
    pulsanti.Riga->insertWidget(0, BtnFastHint);

    auto* campo = new QHBoxLayout;
    campo->addWidget(etichetta);
    campo->addWidget(EditSconto, 1);
    campo->addWidget(percento);
    auto* v = new QVBoxLayout(this);
    v->addLayout(campo);
    v->addLayout(pulsanti.Riga);

    support::CreaPosizioneSalvata(this);
    connect(BtnConferma, &QPushButton::clicked, this, &TFormSconto::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormSconto::BtnAnnullaClick);
    // Focus and a full selection let the first keystroke replace the initial 0.
    EditSconto->setFocus();
    EditSconto->selectAll();
}

TFormSconto* TFormSconto::Create(double& sconto)
{
    return support::CreaFormSicura<TFormSconto>(sconto, nullptr);
}

void TFormSconto::BtnConfermaClick()
{
    sconto_ = EditSconto->Value();
    done(1);
}

void TFormSconto::BtnAnnullaClick()
{
    done(2);
}

void TFormSconto::reject()
{
    // Escape and closing the window both go through reject. They end with 2, like Annulla, and
    // leave the caller's value untouched.
    done(2);
}

} // namespace documents::ui
