// The try-out result window, built in code.
#include "printing/ui/RisultatoImportazione.h"

#include "Support/ui/Aspetto.h"
#include "components/TEventDBGrid.h"
#include "components/TMinModal.h"
#include "platform/widgets/Controls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace printing::ui {

QPointer<TFormRisultatoImportazione> FormRisultatoImportazione;

TFormRisultatoImportazione::TFormRisultatoImportazione(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormRisultatoImportazione");
    setWindowTitle("Risultato Importazione");
    resize(640, 400);
    DbGriglia = new components::TEventDBGrid(this);
    DbGriglia->setObjectName("DbGriglia");
    DbGriglia->SetDataSource(&SourceImportazione);
    DbGriglia->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DbGriglia->setTabKeyNavigation(true);
    BtnConferma = new widgets::TBitBtn(this);
    BtnConferma->setObjectName("BtnConferma");
    BtnConferma->setText("Conferma");
    BtnConferma->setDefault(true);
    BtnAnnulla = new widgets::TBitBtn(this);
    BtnAnnulla->setObjectName("BtnAnnulla");
    BtnAnnulla->setText("Annulla");
    support::ImpostaImmaginePulsante(BtnConferma, "BtnConferma", 2);
    support::ImpostaImmaginePulsante(BtnAnnulla, "BtnAnnulla", 2);
    MinModal = new components::TMinModal(this);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(BtnConferma);
    pulsanti->addWidget(BtnAnnulla);
    auto* finestra = new QVBoxLayout(this);
    finestra->addWidget(DbGriglia, 1);
    finestra->addLayout(pulsanti);
    connect(BtnConferma, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { done(2); });
}

int TFormRisultatoImportazione::Mostra(db::TDataSet& righe)
{
    SourceImportazione.SetDataSet(&righe);
    const int esito = exec();
    SourceImportazione.SetDataSet(nullptr);
    return esito;
}


} // namespace printing::ui
