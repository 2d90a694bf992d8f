// Opening the summary, ledger and statistics windows from the main window.
#include "archive/ui/ComandiRiepiloghi.h"

#include "archive/ui/FormMastrinoCliente.h"
#include "archive/ui/FormSceltaRiepilogo.h"
#include "archive/ui/FormStatistiche.h"

#include "Support/GestioneEccezioni.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "platform/widgets/Controls.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace archive {

void MostraRiepilogo(archive::TArchivioDocumenti& archivio)
{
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
    // A command's errors name the line that binds it.
    const auto voce = [&](const char* nome, const char* funzione, void (*comando)(archive::TArchivioDocumenti&),
                          std::source_location riga = std::source_location::current()) {
        if (auto* v = finestraPrincipale.findChild<widgets::TMenuItem*>(nome))
            v->OnClick = [&archivio, funzione, comando, riga](widgets::TMenuItem*) {
                support::EseguiGestore(funzione, [&] { comando(archivio); }, support::AvvisoErrore::SoloLog, riga);
            };
    };
    const auto pulsante = [&](const char* nome, const char* funzione, void (*comando)(archive::TArchivioDocumenti&),
                              std::source_location riga = std::source_location::current()) {
        if (auto* b = finestraPrincipale.findChild<QAbstractButton*>(nome))
            QObject::connect(b, &QAbstractButton::clicked, b, [&archivio, funzione, comando, riga] {
                support::EseguiGestore(funzione, [&] { comando(archivio); }, support::AvvisoErrore::SoloLog, riga);
            });
    };
    pulsante("BtnRiepilogo", "BtnRiepilogoClick", &MostraRiepilogo);
    voce("PopupRiepilogoFatture", "PopupRiepilogoFattureClick", &MostraRiepilogo);
    voce("PopupMastrinoCliente", "PopupMastrinoClienteClick", &MostraMastrinoVuoto);
    pulsante("BtnStatistiche", "BtnStatisticheClick", &MostraStatistiche);
    masterdata::MostraMastrinoCliente = [&archivio](QWidget* finestra, const std::string& cliente) {
        support::EseguiGestore("BtnMastrinoClick", [&] { MostraMastrino(TFormMastrinoCliente::Create(archivio, finestra), cliente); });
    };
}

} // namespace archive
