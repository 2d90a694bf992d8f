// The customer ledger window.
#include "archive/ui/FormMastrinoCliente.h"

#include "archive/BloccoDitta.h"
#include "archive/ui/FinestreRiepiloghi.h"

#include "components/TEventDBGrid.h"
#include "components/TMinModal.h"
#include "platform/widgets/Apertura.h"
#include "printing/ui/AnteprimaStampa.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/ui/AiutoFinestre.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "Support/ui/QtUserDialogs.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/rtl/Paths.h"
#include "platform/widgets/ControlliNominati.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/ui/FormSuggerimenti.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace archive {

// Guarded pointer to the open ledger window; because the window sets WA_DeleteOnClose, it reads
// null once the window has been closed and destroyed.
QPointer<TFormMastrinoCliente> FormMastrinoCliente;

namespace {

// Unit name passed with __LINE__ to the error reporters, so a report points at this file.
const char* const Unita = "FormMastrinoCliente.cpp";

// The debit and credit columns on their own background colours.
class TColoriMastrino : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Column indices follow the SetColumns order in the constructor (Data 0, Descrizione 1, Dare
    // 2, Avere 3), so only the debit and credit cells get their own background and the other
    // columns keep the default style.
    void initStyleOption(QStyleOptionViewItem* opzioni, const QModelIndex& indice) const override
    {
        // The base fills the option from the model first, so the background brush set below
        // overrides whatever it chose.
        QStyledItemDelegate::initStyleOption(opzioni, indice);
        if (indice.column() == 2)
            opzioni->backgroundBrush = support::ColoreQt(14671871);
        else if (indice.column() == 3)
            opzioni->backgroundBrush = support::ColoreQt(14811076);
    }
};

// Gives the whole calendar year of today's date: a current year Y yields 1 January Y to 31
// December Y, and both ends are written through the references.
void AnnoCorrente(rtl::TDateTime& inizio, rtl::TDateTime& fine)
{
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(rtl::Date(), anno, mese, giorno);
    inizio = rtl::EncodeDate(anno, 1, 1);
    fine = rtl::EncodeDate(anno, 12, 31);
}

} // namespace

// With no parent given, the dialog is owned by the application's main window, so it stays over it
// and is centred on it.
TFormMastrinoCliente::TFormMastrinoCliente(archive::TArchivioDocumenti& archivio, QWidget* parent)
    : QDialog(parent ? parent : support::FinestraProprietaria()), archivio_(archivio)
{
    setObjectName("FormMastrinoCliente");
    setWindowTitle("Mastrino Cliente");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    GrpScelta = widgets::Crea<widgets::TGroupBox>(this, "GrpScelta");
    GrpScelta->setTitle("Scelta mastrino");
    LblCliente = widgets::Crea<widgets::TLabel>(GrpScelta, "LblCliente", "Cliente:");
    EditS_Denominazione = widgets::Crea<widgets::TComboBox>(GrpScelta, "EditS_Denominazione");
    // Editable so a customer can be typed as well as picked; BtnFiltraClick reads the current
    // text, not the selected item.
    EditS_Denominazione->setEditable(true);
    EditS_Denominazione->setMinimumWidth(260);
    LblDal = widgets::Crea<widgets::TLabel>(GrpScelta, "LblDal", "Dal:");
    EditS_DataDal = widgets::Crea<widgets::TDateEdit>(GrpScelta, "EditS_DataDal");
    EditS_DataDal->setMinimumWidth(100);
    LblAl = widgets::Crea<widgets::TLabel>(GrpScelta, "LblAl", "Al:");
    EditS_DataAl = widgets::Crea<widgets::TDateEdit>(GrpScelta, "EditS_DataAl");
    EditS_DataAl->setMinimumWidth(100);
    BtnFiltra = widgets::Crea<widgets::TPNGButton>(GrpScelta, "BtnFiltra", "Filtra");
    LblCliente->setBuddy(EditS_Denominazione);
    LblDal->setBuddy(EditS_DataDal);
    LblAl->setBuddy(EditS_DataAl);
    auto* scelta = new QHBoxLayout(GrpScelta);
    scelta->addWidget(LblCliente);
    scelta->addWidget(EditS_Denominazione, 1);
    scelta->addSpacing(8);
    scelta->addWidget(LblDal);
    scelta->addWidget(EditS_DataDal);
    scelta->addWidget(LblAl);
    scelta->addWidget(EditS_DataAl);
    scelta->addWidget(BtnFiltra);

    Griglia = widgets::Crea<components::TEventDBGrid>(this, "Griglia");
    // The column order set here fixes the indices that TColoriMastrino colours, so reordering the
    // columns must be matched there.
    Griglia->Modello()->SetColumns({{"Data", "", {}, {}},
                                    {"Descrizione", "", {}, {}},
                                    {"Dare", "", Qt::AlignRight, Qt::AlignRight},
                                    {"Avere", "", Qt::AlignRight, Qt::AlignRight}});
    // The grid gets its data only when the data module exists; otherwise it stays empty.
    if (data::DC)
        Griglia->SetDataSource(&data::DC->SourceMastrino);
    // Parented to the grid, so the delegate is freed together with it.
    Griglia->setItemDelegate(new TColoriMastrino(Griglia));
    Griglia->setColumnWidth(1, 280);
    Griglia->horizontalHeader()->setStretchLastSection(true);
    Griglia->setMinimumHeight(220);

    LblTotaleDare = widgets::Crea<widgets::TLabel>(this, "LblTotaleDare", "Totale Dare:");
    LblTotaleAvere = widgets::Crea<widgets::TLabel>(this, "LblTotaleAvere", "Totale Avere:");
    LblTotaleSaldo = widgets::Crea<widgets::TLabel>(this, "LblTotaleSaldo", "Saldo:");
    LblDare = widgets::Crea<widgets::TLabel>(this, "LblDare");
    LblAvere = widgets::Crea<widgets::TLabel>(this, "LblAvere");
    LblSaldo = widgets::Crea<widgets::TLabel>(this, "LblSaldo");
    auto* totali = new QGridLayout;
    // Column 0 takes all spare width, pushing the captions (column 1) and the bold amounts (column
    // 2) to the right edge.
    totali->setColumnStretch(0, 1);
    int r = 0;
    // Lays out one row per total: r runs 0, 1, 2 for Dare, Avere and Saldo, advanced by the r++ in
    // the second addWidget.
    for (auto [etichetta, valore] : {std::pair{LblTotaleDare, LblDare}, std::pair{LblTotaleAvere, LblAvere},
                                     std::pair{LblTotaleSaldo, LblSaldo}}) {
        valore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valore->setMinimumWidth(120);
        QFont grassetto = valore->font();
        grassetto.setBold(true);
        valore->setFont(grassetto);
        totali->addWidget(etichetta, r, 1, Qt::AlignRight);
        totali->addWidget(valore, r++, 2);
    }

    LabelInfo = widgets::Crea<widgets::TLabel>(this, "LabelInfo");
    LabelInfo->setMinimumHeight(18);
    BtnConferma = widgets::Crea<widgets::TBitBtn>(this, "BtnConferma", "Conferma");
    BtnAnnulla = widgets::Crea<widgets::TBitBtn>(this, "BtnAnnulla", "Annulla");
    BtnStampa = widgets::Crea<widgets::TBitBtn>(this, "BtnStampa", "Stampa");
    BtnStampa->setToolTip("Stampa i dati correntemente visualizzati");
    BtnFastHint = services::PulsanteSuggerimenti(this);
    MinModal = new components::TMinModal(this);
    MinModal->setObjectName("MinModal");

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(BtnFastHint);
    pulsanti->addWidget(BtnStampa);
    pulsanti->addStretch();
    pulsanti->addWidget(BtnConferma);
    pulsanti->addWidget(BtnAnnulla);
    auto* finestra = new QVBoxLayout(this);
    finestra->addWidget(GrpScelta);
    finestra->addWidget(Griglia, 1);
    finestra->addLayout(totali);
    finestra->addWidget(LabelInfo);
    finestra->addLayout(pulsanti);
    resize(640, 480);

    for (auto [pulsante, immagine] : {std::pair<QWidget*, const char*>{BtnStampa, "BtnStampa"},
                                      {BtnConferma, "BtnConferma"},
                                      {BtnAnnulla, "BtnAnnulla"},
                                      {BtnFiltra, "BtnFiltra"}})
        support::ImpostaImmaginePulsante(pulsante, immagine, 2);
    connect(BtnFiltra, &QPushButton::clicked, this, &TFormMastrinoCliente::BtnFiltraClick);
    connect(BtnStampa, &QPushButton::clicked, this, &TFormMastrinoCliente::BtnStampaClick);
    // Conferma ends with result 1 and Annulla with 2; exec returns these values to whoever opened
    // the window modally.
    connect(BtnConferma, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { done(2); });
    // Info messages from the window's controls are routed to LabelInfo, where validation errors
    // are also shown.
    support::CollegaEventiInfo(this, LabelInfo);
    posizione_ = support::CreaPosizioneSalvata(this);
    // Fills the three amount labels from the default-built totals, so they are not blank before
    // the first calculation.
    MostraTotali();
}

TFormMastrinoCliente* TFormMastrinoCliente::Create(archive::TArchivioDocumenti& archivio, QWidget* parent)
{
    // The global is set even when creation fails, in which case both it and the return value are
    // null.
    FormMastrinoCliente = support::CreaFormSicura<TFormMastrinoCliente>(archivio, parent);
    return FormMastrinoCliente;
}

void TFormMastrinoCliente::showEvent(QShowEvent* evento)
{
    // Customer list and default range are set only when widgets::Apertura treats the event as the
    // window's opening, so later show events keep what the user entered.
    if (widgets::Apertura(evento)) {
        RiempiClienti(*EditS_Denominazione, false);
        rtl::TDateTime inizio = 0, fine = 0;
        AnnoCorrente(inizio, fine);
        EditS_DataDal->SetDate(DataQt(inizio));
        EditS_DataAl->SetDate(DataQt(fine));
    }
    QDialog::showEvent(evento);
}


void TFormMastrinoCliente::BtnFiltraClick()
{
    // Both dates are converted to program dates; a date that cannot be converted comes back as 0,
    // which the check below rejects.
    const rtl::TDateTime da = DataProgramma(EditS_DataDal->Date());
    const rtl::TDateTime a = DataProgramma(EditS_DataAl->Date());
    const std::string errore = archive::VerificaIntervalloMastrino(da, a);
    // Rejected when VerificaIntervalloMastrino returns a message or either end is 0; with no
    // message, the same-year text is shown, and focus goes to the end date.
    if (!errore.empty() || da == 0 || a == 0) {
        support::MostraErroreControllo(LabelInfo,
                                       errore.empty() ? "E' possibile selezionare solo intervalli nello stesso anno."
                                                      : errore,
                                       EditS_DataAl);
        return;
    }
    CalcolaMastrino(EditS_Denominazione->currentText().toStdString(), da, a);
}

void TFormMastrinoCliente::CalcolaMastrino(const std::string& cliente, rtl::TDateTime da, rtl::TDateTime a)
{
    // The fields are rewritten first, so a call from MostraMastrino shows the customer and range
    // it was computed for.
    EditS_Denominazione->setEditText(QString::fromStdString(cliente));
    EditS_DataDal->SetDate(DataQt(da));
    EditS_DataAl->SetDate(DataQt(a));
    // Reset before computing, so a missing data module or a thrown error leaves default totals
    // rather than those of the previous customer.
    totali_ = {};
    if (data::DC) {
        try {
            totali_ = archive::CalcolaMastrino(*data::DC, archivio_, cliente, da, a);
        } catch (const std::exception& e) {
            // The error is reported here and not rethrown; the totals stay reset and the labels
            // are refreshed below anyway.
            archive::SegnalaErrore(e.what(), e, "CalcolaMastrino", __LINE__, Unita, 1);
        }
    }
    MostraTotali();
}

void TFormMastrinoCliente::MostraTotali()
{
    LblDare->setText(QString::fromStdString(documents::FormattaImporto(totali_.Dare, 2)));
    LblAvere->setText(QString::fromStdString(documents::FormattaImporto(totali_.Avere, 2)));
    // The balance is derived by TotaliMastrino itself, not from the debit and credit labels.
    LblSaldo->setText(QString::fromStdString(documents::FormattaImporto(totali_.Saldo(), 2)));
}

void TFormMastrinoCliente::BtnStampaClick()
{
    // The report file is checked before any preview window is created, so a missing file only
    // shows a message.
    const std::string percorso = archive::PercorsoMastrino();
    if (!rtl::FileExists(percorso)) {
        support::MessaggioErroreTitolo("Impossibile trovare il file di report.\n\nFile non trovato: '" + percorso + "'",
                                       "Impossibile stampare");
        return;
    }
    using printing::ui::FormAnteprimaStampa;
    // Create sets the global FormAnteprimaStampa; it is null when creation failed, and then
    // nothing is printed.
    printing::ui::TFormAnteprimaStampa::Create("Mastrino Cliente");
    if (!FormAnteprimaStampa)
        return;
    try {
        FormAnteprimaStampa->Report.LoadFromFile(percorso);
        FormAnteprimaStampa->ShowReport();
    } catch (const std::exception& e) {
        // A report that fails to load or show frees the preview window, whose guarded pointer then
        // reads null, before the error is handled.
        delete FormAnteprimaStampa.data();
        support::GestisciEccezione(e.what(), e, "BtnStampaClick", __LINE__, Unita, 1);
        return;
    }
    // Reached only after a successful load and show.
    FormAnteprimaStampa->EseguiMassimizzata();
}

// A null window is ignored; otherwise the range is the current year and the call blocks in exec
// until the window closes.
void MostraMastrino(TFormMastrinoCliente* finestra, const std::string& cliente)
{
    if (!finestra)
        return;
    rtl::TDateTime inizio = 0, fine = 0;
    AnnoCorrente(inizio, fine);
    finestra->CalcolaMastrino(cliente, inizio, fine);
    // The result of exec is not used, and since the window deletes itself on close, the finestra
    // pointer must not be used after this call.
    finestra->exec();
}

} // namespace archive
