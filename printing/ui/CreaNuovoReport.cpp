// The new print format dialog, built in code.
#include "printing/ui/CreaNuovoReport.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/Supporto.h"
#include "Support/ui/PulsantiConferma.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/Controls.h"
#include "documents/TipologiaCorrente.h"
#include "printing/CreaNuovoReport.h"
#include "services/ui/FormSuggerimenti.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace printing::ui {

// The dialog made by Create. As a QPointer it reads null once the dialog, deleted on close, is
// gone.
QPointer<TFormCreaNuovoReport> FormCreaNuovoReport;

TFormCreaNuovoReport::TFormCreaNuovoReport(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormCreaNuovoReport");
    setWindowTitle("Crea nuovo formato");
    // Closing deletes the dialog, so FormCreaNuovoReport turns null after any close, whether
    // accepted or not.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* principale = new QVBoxLayout(this);
    auto* alto = new QHBoxLayout();
    alto->addStretch();
    BtnFastHint = services::PulsanteSuggerimenti(this);
    alto->addWidget(BtnFastHint);
    principale->addLayout(alto);
    auto* modulo = new QFormLayout();
    EditFormatoFatture = new QComboBox(this);
    EditFormatoFatture->setObjectName("EditFormatoFatture");
    EditFormatoFatture->setMinimumWidth(220);
    EditNomeFormato = new QLineEdit(this);
    EditNomeFormato->setObjectName("EditNomeFormato");
    modulo->addRow("Formato base", EditFormatoFatture);
    modulo->addRow("Nome nuovo formato", EditNomeFormato);
    principale->addLayout(modulo);
    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;
    principale->addLayout(pulsanti.Riga);

    connect(BtnConferma, &QPushButton::clicked, this, &TFormCreaNuovoReport::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // This handler listens to textEdited, which fires only on user typing, so the setText below
    // does not run it again. Characters that RimuoviCaratteriNonValidi drops simply never appear
    // in the box.
    connect(EditNomeFormato, &QLineEdit::textEdited, this, [this](const QString& testo) {
        const std::string pulito = support::RimuoviCaratteriNonValidi(testo.toStdString());
        if (pulito != testo.toStdString())
            EditNomeFormato->setText(QString::fromStdString(pulito));
    });
}

void TFormCreaNuovoReport::Create()
{
    try {
        // The dialog has no parent. If construction throws, the error goes to GestisciEccezione
        // and FormCreaNuovoReport keeps its previous value.
        FormCreaNuovoReport = new TFormCreaNuovoReport();
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nella creazione della finestra.", e, "Create", __LINE__,
                                   "CreaNuovoReport", 1);
    }
}

void TFormCreaNuovoReport::showEvent(QShowEvent* event)
{
    // The base styles of the current document kind are reloaded only when widgets::Apertura
    // accepts the event. The list is cleared first, so no names from an earlier showing are left
    // behind.
    if (widgets::Apertura(event)) {
        EditFormatoFatture->clear();
        for (const auto& stile : StiliBase(documents::TipologiaCorrente()))
            EditFormatoFatture->addItem(QString::fromStdString(stile));
    }
    QDialog::showEvent(event);
}

void TFormCreaNuovoReport::BtnConfermaClick()
{
    // NuovoStile is cleared first. A refused confirmation then leaves no stale name, and the
    // dialog stays open so the user can correct the input.
    NuovoStile.clear();
    const std::string nome = EditNomeFormato->text().toStdString();
    // ConfermaNuovoFormato gets the base style and the typed name. A false result keeps the dialog
    // open and stores nothing.
    if (!ConfermaNuovoFormato(documents::TipologiaCorrente(), EditFormatoFatture->currentText().toStdString(), nome))
        return;
    NuovoStile = nome;
    accept();
}

std::string EseguiCreaNuovoReport(TFormCreaNuovoReport& dialogo)
{
    // A rejected or closed dialog yields an empty string, so callers test for emptiness to detect
    // cancellation.
    return dialogo.exec() == QDialog::Accepted ? dialogo.NuovoStile : std::string();
}

} // namespace printing::ui
