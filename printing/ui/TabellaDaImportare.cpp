// The interface table chooser, built in code, and its link to the main window.
#include "printing/ui/TabellaDaImportare.h"

#include "printing/ui/FormatoSorgenteCSV.h"
#include "printing/ui/RisultatoImportazione.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/ui/PulsantiConferma.h"
#include "components/TMinModal.h"
#include "data/DataModule.h"
#include "platform/widgets/Controls.h"
#include "services/ui/FormSuggerimenti.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace printing::ui {

// Null until Create succeeds; it clears itself when the dialog frees itself on close.
QPointer<TFormTabellaDaImportare> FormTabellaDaImportare;

const std::vector<TabellaImportabile>& TabelleImportabili()
{
    // Built once, on first call. Row i of the list is entry i here, and BtnConfermaClick indexes
    // by row, so the order must not change. Each getter reads data::DC only when it is called.
    static const std::vector<TabellaImportabile> tabelle = {
        {"Articoli", "Archivio Articoli", "Articoli.hdr", [] { return static_cast<db::TDataSet*>(&data::DC->TabellaArticoli); }},
        {"Clienti", "Archivio Clienti", "Clienti.hdr", [] { return static_cast<db::TDataSet*>(&data::DC->TabellaClienti); }},
        {"Contributi", "Archivio Contributi", "Contributi.hdr",
         [] { return static_cast<db::TDataSet*>(&data::DC->TabellaContributi); }},
        {"Aliquote Iva", "Archivio Aliquote IVA", "AliquoteIva.hdr",
         [] { return static_cast<db::TDataSet*>(&data::DC->TabellaAliquoteIva); }}};
    return tabelle;
}

TFormTabellaDaImportare::TFormTabellaDaImportare(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormTabellaDaImportare");
    setWindowTitle("Tabelle Importabili");
    // Freed on close, so FormTabellaDaImportare is null again once exec returns.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(320, 260);

    BtnFastHint = services::PulsanteSuggerimenti(this);
    auto* alto = new QHBoxLayout;
    alto->addStretch();
    alto->addWidget(BtnFastHint);

    ListaTabelle = new QListWidget(this);
    ListaTabelle->setObjectName("ListaTabelle");
    // Added in vector order, so each row index matches its entry.
    for (const TabellaImportabile& t : TabelleImportabili()) ListaTabelle->addItem(QString::fromUtf8(t.voce));

    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;
    BtnConferma->setToolTip("Visualizza il riepilogo in base ai parametri selezionati");
    BtnAnnulla->setToolTip("Chiude la finestra senza ulteriori elaborazioni");
    MinModal = new components::TMinModal(this);

    auto* finestra = new QVBoxLayout(this);
    finestra->addLayout(alto);
    finestra->addWidget(ListaTabelle, 1);
    finestra->addLayout(pulsanti.Riga);

    connect(BtnConferma, &QPushButton::clicked, this, &TFormTabellaDaImportare::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormTabellaDaImportare::BtnAnnullaClick);
    connect(ListaTabelle, &QListWidget::itemDoubleClicked, this, &TFormTabellaDaImportare::ListaTabelleDblClick);
}

void TFormTabellaDaImportare::Create(QWidget* parent)
{
    try {
        // If construction throws, the error is reported and the pointer keeps its old value; the
        // caller tests it before exec.
        FormTabellaDaImportare = new TFormTabellaDaImportare(parent);
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nella creazione della finestra.", e, "Create", __LINE__,
                                   "TabellaDaImportare", 1);
    }
}

void TFormTabellaDaImportare::BtnConfermaClick()
{
    // A current item that is not selected counts as no choice (-1), the same as having no current
    // item.
    const int scelta = ListaTabelle->currentItem() && ListaTabelle->currentItem()->isSelected()
                           ? ListaTabelle->currentRow()
                           : -1;
    if (scelta < 0) {
        support::MessaggioErroreChiave("MsgErr.SelectTable", "Selezionare una tabella.");
        return;
    }
    const TabellaImportabile& t = TabelleImportabili()[scelta];
    try {
        // The shared "Interfacce" subfolder is created if needed; its path is where the interface
        // file goes.
        const std::string cartella = support::CreaCartella(support::SottocartellaCondivisa("Interfacce"));
        IstanziaFormInterfacciaCSV();
        // If the editor could not be made or the data module is missing, the step is skipped and
        // no message is shown.
        if (FormFormatoSorgenteCSV && data::DC)
            FormFormatoSorgenteCSV->CreaInterfacciaCSV(*t.tabella(), cartella, t.titolo, t.file);
    } catch (const std::exception& e) {
        // The error is logged and also shown, and the dialog still closes.
        support::GestisciEccezione("", e, "BtnConfermaClick", __LINE__, "TabellaDaImportare", 2);
        support::MessaggioErrore(e.what());
    }
    // Reached after success or failure. Both the result window and the editor are freed (deleting
    // a null QPointer does nothing), and the chooser closes with 1, so each opening allows one
    // choice.
    delete FormRisultatoImportazione;
    delete FormFormatoSorgenteCSV;
    done(1);
}

void TFormTabellaDaImportare::ListaTabelleDblClick()
{
    // BtnConfermaClick still checks that the item is selected.
    if (ListaTabelle->currentItem()) BtnConfermaClick();
}

// Cancel only closes with 2; no windows are freed.
void TFormTabellaDaImportare::BtnAnnullaClick() { done(2); }


void CollegaInterfacceCSV(QWidget& finestraPrincipale)
{
    auto* pulsante = finestraPrincipale.findChild<QAbstractButton*>("BtnInterfacciaCSV");
    // Without that button, nothing is connected.
    if (!pulsante) return;
    // The main window is both the captured reference and the connection's context, so the
    // connection ends with it. Each click builds a fresh chooser, because the previous one freed
    // itself on close.
    QObject::connect(pulsante, &QAbstractButton::clicked, &finestraPrincipale, [&finestraPrincipale] {
        TFormTabellaDaImportare::Create(&finestraPrincipale);
        if (FormTabellaDaImportare) FormTabellaDaImportare->exec();
    });
}

} // namespace printing::ui
