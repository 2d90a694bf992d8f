// The try-out result window, built in code.
#include "printing/ui/RisultatoImportazione.h"

#include "Support/ui/PulsantiConferma.h"
#include "components/TEventDBGrid.h"
#include "components/TMinModal.h"
#include "platform/widgets/Controls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace printing::ui {

// The single result window; being a QPointer, it turns null when the dialog is deleted, so the
// chooser of tables can delete it unconditionally after a try-out.
QPointer<TFormRisultatoImportazione> FormRisultatoImportazione;

TFormRisultatoImportazione::TFormRisultatoImportazione(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormRisultatoImportazione");
    setWindowTitle("Risultato Importazione");
    resize(640, 400);
    DbGriglia = new components::TEventDBGrid(this);
    DbGriglia->setObjectName("DbGriglia");
    // The grid reads only through SourceImportazione, which holds no data set until Mostra
    // attaches one.
    DbGriglia->SetDataSource(&SourceImportazione);
    DbGriglia->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DbGriglia->setTabKeyNavigation(true);
    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;
    MinModal = new components::TMinModal(this);

    auto* finestra = new QVBoxLayout(this);
    finestra->addWidget(DbGriglia, 1);
    finestra->addLayout(pulsanti.Riga);
    // These become exec's return value: 1 for confirm, 2 for cancel.
    connect(BtnConferma, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { done(2); });
}

int TFormRisultatoImportazione::Mostra(db::TDataSet& righe)
{
    SourceImportazione.SetDataSet(&righe);
    const int esito = exec();
    // Detached once the dialog closes, so the grid keeps no hold on rows the caller may free after
    // Mostra returns.
    SourceImportazione.SetDataSet(nullptr);
    return esito;
}


} // namespace printing::ui
