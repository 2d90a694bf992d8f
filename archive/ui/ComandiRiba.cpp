// The bank-receipt commands and their modal preview of the paper receipts.
#include "archive/ui/ComandiRiba.h"

#include "archive/RibaCartacea.h"
#include "archive/RibaGenerator.h"
#include "archive/ui/FormDatiRiba.h"
#include "archive/ui/FormListaDocumenti.h"

#include "Support/GestioneEccezioni.h"
#include "Support/Supporto.h"
#include "data/DataModule.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/report/ui/TrpPrint.h"
#include "platform/widgets/Controls.h"
#include "Support/ui/Aspetto.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace archive {

namespace {

const char* const Unita = "ComandiRiba.cpp";

// The prepared paper receipts, modally, with their print command.
void MostraAnteprima(const report::TrpReport& report)
{
    QDialog finestra(QApplication::activeWindow());
    finestra.setObjectName(QStringLiteral("FormAnteprimaRiba"));
    finestra.setWindowTitle(QStringLiteral("Ri.Ba. cartacee"));
    auto* anteprima = new report::TrpPreview(&finestra);
    anteprima->setObjectName(QStringLiteral("ReportPreview"));
    anteprima->SetReport(&report);
    anteprima->ZoomToPageWidth();
    auto* stampa = new widgets::TBitBtn(&finestra);
    stampa->setObjectName(QStringLiteral("BtnStampa"));
    stampa->setText(QStringLiteral("Stampa"));
    auto* chiudi = new widgets::TBitBtn(&finestra);
    chiudi->setObjectName(QStringLiteral("BtnChiudi"));
    chiudi->setText(QStringLiteral("Chiudi"));
    support::ImpostaImmaginePulsante(stampa, "BtnStampa");
    support::ImpostaImmaginePulsante(chiudi, "BtnChiudi");
    QObject::connect(stampa, &QPushButton::clicked, &finestra,
                     [&] { report::PrintReportWithDialog(report, &finestra); });
    QObject::connect(chiudi, &QPushButton::clicked, &finestra, &QDialog::accept);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(stampa);
    pulsanti->addStretch();
    pulsanti->addWidget(chiudi);
    auto* layout = new QVBoxLayout(&finestra);
    layout->addWidget(anteprima, 1);
    layout->addLayout(pulsanti);
    finestra.resize(900, 700);
    finestra.exec();
}

void Esegui(const char* funzione, void (*comando)())
{
    try {
        comando();
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, funzione, __LINE__, Unita, 1);
    }
}

} // namespace

void EsportaTracciatoRiba()
{
    archive::EsportaTracciatoRiba(*data::DC, [] { return ChiediDatiRiba(); });
}

void StampaRibaCartacea()
{
    TRibaGenerator generatore(*data::DC);
    generatore.CaricaDocumentiSelezionati();
    if (!generatore.VerificaDisposizioni())
        return;
    generatore.ChiediDatiRiba = [] { return ChiediDatiRiba(); };
    if (!generatore.GeneraDistinta())
        return;
    report::TrpReport report;
    TRibaCartacea cartacea(*data::DC);
    cartacea.Prepara(report);
    MostraAnteprima(report);
}

void CollegaComandiRiba(QWidget& finestraPrincipale, TArchivioDocumenti& archivio)
{
    const auto collega = [&](const char* nome, const char* funzione, void (*comando)()) {
        if (auto* voce = finestraPrincipale.findChild<widgets::TMenuItem*>(nome))
            voce->OnClick = [&archivio, funzione, comando](widgets::TMenuItem*) {
                // The documents are ticked in the document list; the run reads
                // its ticks before the list is freed.
                TFormListaDocumenti* lista = TFormListaDocumenti::Create(archivio);
                if (lista && lista->ScegliDocumenti())
                    Esegui(funzione, comando);
            };
    };
    collega("PopRibaElettronica", "EsportaTracciatoRiba", &EsportaTracciatoRiba);
    collega("PopRibaCartacea", "StampaRibaCartacea", &StampaRibaCartacea);
}

} // namespace archive
