// Opening the summary, ledger and statistics windows from the main window.
#include "archive/ui/ComandiRiepiloghi.h"

#include "archive/ui/FormMastrinoCliente.h"
#include "archive/ui/FormSceltaRiepilogo.h"
#include "archive/ui/FormStatistiche.h"

#include "Support/GestioneEccezioni.h"
#include "Support/ui/CollegaComando.h"
#include "masterdata/ui/FormDatiClienti.h"
#include <QWidget>

#include <functional>

namespace archive {

void MostraRiepilogo(archive::TArchivioDocumenti& archivio)
{
    // Create can give null, and then no window opens. Otherwise exec runs the window modally until
    // it closes.
    if (TFormSceltaRiepilogo* f = TFormSceltaRiepilogo::Create(archivio))
        f->exec();
}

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
    // Each handler copies only this pointer. The archive must therefore outlive the main window's
    // buttons and items.
    TArchivioDocumenti* a = &archivio;
    // The tool-bar button and the menu item below open the same summary window.
    support::CollegaPulsante(finestraPrincipale, "BtnRiepilogo", "BtnRiepilogoClick", [a] { MostraRiepilogo(*a); });
    support::CollegaVoce(finestraPrincipale, "PopupRiepilogoFatture", "PopupRiepilogoFattureClick",
                         [a] { MostraRiepilogo(*a); });
    support::CollegaVoce(finestraPrincipale, "PopupMastrinoCliente", "PopupMastrinoClienteClick",
                         [a] { MostraMastrinoVuoto(*a); });
    support::CollegaPulsante(finestraPrincipale, "BtnStatistiche", "BtnStatisticheClick", [a] { MostraStatistiche(*a); });
    // Sets the registry's global hook so that its ledger button opens the ledger over the registry
    // window for the given customer. The hook holds archivio by reference. The named handler
    // reports a failure instead of letting it leave the click.
    masterdata::MostraMastrinoCliente = [&archivio](QWidget* finestra, const std::string& cliente) {
        support::EseguiGestore("BtnMastrinoClick", [&] { MostraMastrino(TFormMastrinoCliente::Create(archivio, finestra), cliente); });
    };
}

} // namespace archive
