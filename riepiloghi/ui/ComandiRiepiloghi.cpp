// Opening the summary, ledger and statistics windows from the main window.
#include "riepiloghi/ui/ComandiRiepiloghi.h"

#include "riepiloghi/ui/FormMastrinoCliente.h"
#include "riepiloghi/ui/FormSceltaRiepilogo.h"
#include "riepiloghi/ui/FormStatistiche.h"

#include "Support/GestioneEccezioni.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "platform/widgets/Controls.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace riepiloghi {

namespace {

// The unit name passed to exception reporting.
const char* const Unita = "ComandiRiepiloghi.cpp";

// Exceptions from a command are reported here instead of leaving the click handler.
void Esegui(const char* funzione, const std::function<void()>& comando)
{
    try {
        comando();
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, funzione, __LINE__, Unita, 1);
    }
}

} // namespace

void MostraRiepilogo(archive::TArchivioDocumenti& archivio)
{
    // Create may return null, and then nothing is shown.
    if (TFormSceltaRiepilogo* f = TFormSceltaRiepilogo::Create(archivio))
        f->exec();
}

// Opens the ledger with no customer chosen, unlike masterdata::MostraMastrinoCliente, which passes
// one.
void MostraMastrinoVuoto(archive::TArchivioDocumenti& archivio)
{
    if (TFormMastrinoCliente* f = TFormMastrinoCliente::Create(archivio))
        f->exec();
}

void MostraStatistiche(archive::TArchivioDocumenti& archivio)
{
    if (TFormStatistiche* f = TFormStatistiche::Create(archivio))
        f->exec();
}

void CollegaComandiRiepiloghi(QWidget& finestraPrincipale, archive::TArchivioDocumenti& archivio)
{
    // Sets a menu item's OnClick; a missing item is skipped. archivio is captured by reference and
    // must outlive the main window.
    const auto voce = [&](const char* nome, const char* funzione, void (*comando)(archive::TArchivioDocumenti&)) {
        if (auto* v = finestraPrincipale.findChild<widgets::TMenuItem*>(nome))
            v->OnClick = [&archivio, funzione, comando](widgets::TMenuItem*) {
                Esegui(funzione, [&] { comando(archivio); });
            };
    };
    const auto pulsante = [&](const char* nome, const char* funzione,
                              void (*comando)(archive::TArchivioDocumenti&)) {
        if (auto* b = finestraPrincipale.findChild<QAbstractButton*>(nome))
            QObject::connect(b, &QAbstractButton::clicked, b, [&archivio, funzione, comando] {
                Esegui(funzione, [&] { comando(archivio); });
            });
    };
    pulsante("BtnRiepilogo", "BtnRiepilogoClick", &MostraRiepilogo);
    // The summary opens from both the button and the popup entry, through the same function.
    voce("PopupRiepilogoFatture", "PopupRiepilogoFattureClick", &MostraRiepilogo);
    voce("PopupMastrinoCliente", "PopupMastrinoClienteClick", &MostraMastrinoVuoto);
    pulsante("BtnStatistiche", "BtnStatisticheClick", &MostraStatistiche);
    // Installs masterdata's hook for a customer's ledger. Create receives the asking window as
    // parent, and errors are reported under "BtnMastrinoClick".
    masterdata::MostraMastrinoCliente = [&archivio](QWidget* finestra, const std::string& cliente) {
        Esegui("BtnMastrinoClick", [&] { MostraMastrino(TFormMastrinoCliente::Create(archivio, finestra), cliente); });
    };
}

} // namespace riepiloghi
