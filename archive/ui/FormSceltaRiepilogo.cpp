// The summary parameters dialog and the summary in the print preview.
#include "archive/ui/FormSceltaRiepilogo.h"

#include "archive/BloccoDitta.h"
#include "archive/ui/FinestreRiepiloghi.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/Riepilogo.h"
#include "archive/ui/GrigliaDocumenti.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "platform/widgets/Apertura.h"
#include "printing/ui/AnteprimaStampa.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "Support/ui/QtUserDialogs.h"
#include "data/Contesto.h"
#include "data/DataModule.h"
#include "platform/db/Field.h"
#include "platform/widgets/ControlliNominati.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/ui/FormSuggerimenti.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace archive {

// Guarded pointer: it reads null once the dialog deletes itself on close, or once Create deletes
// it.
QPointer<TFormSceltaRiepilogo> FormSceltaRiepilogo;

namespace {

// Unit name passed to SegnalaErrore together with the method name and line, to locate the error.
const char* const Unita = "FormSceltaRiepilogo.cpp";

// Makes a titled group box through Crea, which also sets its object name.
widgets::TGroupBox* Gruppo(QWidget* padre, const char* nome, const char* titolo)
{
    auto* g = widgets::Crea<widgets::TGroupBox>(padre, nome);
    g->setTitle(QString::fromUtf8(titolo));
    return g;
}

} // namespace

// Only a reference to the archive is kept, so the archive must outlive the dialog.
TFormSceltaRiepilogo::TFormSceltaRiepilogo(archive::TArchivioDocumenti& archivio, QWidget* parent)
    : QDialog(parent ? parent : support::FinestraProprietaria()), archivio_(archivio)
{
    setObjectName("FormSceltaRiepilogo");
    setWindowTitle("Parametri riepilogo");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    GrpAnno = Gruppo(this, "GrpAnno", "Riepiloga per anno");
    EditAnno = widgets::Crea<widgets::TComboBox>(GrpAnno, "EditAnno");
    EditAnno->setEditable(false);
    archive::RiempiAnni(*EditAnno);
    (new QHBoxLayout(GrpAnno))->addWidget(EditAnno);

    GrpCliente = Gruppo(this, "GrpCliente", "Riepiloga per cliente");
    EditDenominazione = widgets::Crea<widgets::TComboBox>(GrpCliente, "EditDenominazione");
    // The customer box is editable: Stampa passes whatever text is typed there, not only a listed
    // customer.
    EditDenominazione->setEditable(true);
    EditDenominazione->setMinimumWidth(260);
    BtnSrc_Cliente = widgets::Crea<widgets::TSpeedButton>(GrpCliente, "BtnSrc_Cliente");
    BtnSrc_Cliente->setToolTip("Cerca il cliente con il campo specificato a sinistra.");
    auto* riga = new QHBoxLayout(GrpCliente);
    riga->addWidget(EditDenominazione, 1);
    riga->addWidget(BtnSrc_Cliente);

    GrpPeriodo = Gruppo(this, "GrpPeriodo", "Riepiloga per periodo");
    LblDa = widgets::Crea<widgets::TLabel>(GrpPeriodo, "LblDa");
    LblDa->setText("Dal");
    EditDa = widgets::Crea<widgets::TDateEdit>(GrpPeriodo, "EditDa");
    EditDa->setMinimumWidth(100);
    LblA = widgets::Crea<widgets::TLabel>(GrpPeriodo, "LblA");
    LblA->setText("Al");
    EditA = widgets::Crea<widgets::TDateEdit>(GrpPeriodo, "EditA");
    EditA->setMinimumWidth(100);
    LblDa->setBuddy(EditDa);
    LblA->setBuddy(EditA);
    auto* periodo = new QHBoxLayout(GrpPeriodo);
    periodo->addWidget(LblDa);
    periodo->addWidget(EditDa);
    periodo->addSpacing(12);
    periodo->addWidget(LblA);
    periodo->addWidget(EditA);

    GrpTipologia = Gruppo(this, "GrpTipologia", "Riepiloga per tipologia");
    EditTipologia = widgets::Crea<widgets::TComboBox>(GrpTipologia, "EditTipologia");
    EditTipologia->setEditable(false);
    // The list position of a kind, not its text, is later turned into the archive to read by
    // SceltaTipologia.
    for (const char* tipologia : archive::TipologieRiepilogo)
        EditTipologia->addItem(QString::fromUtf8(tipologia));
    (new QHBoxLayout(GrpTipologia))->addWidget(EditTipologia);

    BtnRiepilogo = widgets::Crea<widgets::TBitBtn>(this, "BtnRiepilogo");
    BtnRiepilogo->setText("Riepilogo");
    BtnRiepilogo->setToolTip("Visualizza il riepilogo in base ai parametri selezionati");
    // As the default button, Enter runs the summary in the landscape, by-customer variant.
    BtnRiepilogo->setDefault(true);
    BtnStampa = widgets::Crea<QToolButton>(this, "BtnStampa");
    // InstantPopup makes a click open the menu at once; the button itself starts no print.
    BtnStampa->setPopupMode(QToolButton::InstantPopup);
    BtnStampa->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BtnStampa->setText("Stampa");
    PopupStampa = new QMenu(BtnStampa);
    PopupStampa->setObjectName("PopupStampa");
    // Each entry pairs a menu item with its order and orientation: two orders times two
    // orientations give the four variants.
    const struct {
        const char* nome;
        const char* testo;
        const char* ordine;
        const char* orientamento;
    } varianti[] = {
        {"PopupOrizzontaleCliente", "Stampa orizzontale, ordina per cliente", archive::OrdineCliente,
         archive::Orizzontale},
        {"PopupVerticaleCliente", "Stampa verticale, ordina per cliente", archive::OrdineCliente, archive::Verticale},
        {"PopupOrizzontaleNumero", "Stampa orizzontale, ordina per numero documento", archive::OrdineNumero,
         archive::Orizzontale},
        {"PopupVerticaleNumero", "Stampa verticale, ordina per numero documento", archive::OrdineNumero,
         archive::Verticale},
    };
    for (const auto& v : varianti) {
        QAction* voce = PopupStampa->addAction(QString::fromUtf8(v.testo));
        voce->setObjectName(v.nome);
        // The entry is captured by value because the array is local to the constructor and is gone
        // when the action fires.
        connect(voce, &QAction::triggered, this, [this, v] { Stampa(v.ordine, v.orientamento); });
    }
    BtnStampa->setMenu(PopupStampa);
    BtnAnnulla = widgets::Crea<widgets::TBitBtn>(this, "BtnAnnulla");
    BtnAnnulla->setText("Annulla");
    BtnAnnulla->setToolTip("Chiude la finestra senza ulteriori elaborazioni");
    BtnFastHint = services::PulsanteSuggerimenti(this);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(BtnFastHint);
    pulsanti->addStretch();
    pulsanti->addWidget(BtnRiepilogo);
    pulsanti->addWidget(BtnStampa);
    pulsanti->addWidget(BtnAnnulla);
    auto* griglia = new QGridLayout;
    griglia->addWidget(GrpAnno, 0, 0);
    griglia->addWidget(GrpTipologia, 0, 1);
    griglia->addWidget(GrpCliente, 1, 0, 1, 2);
    griglia->addWidget(GrpPeriodo, 2, 0, 1, 2);
    auto* finestra = new QVBoxLayout(this);
    finestra->addLayout(griglia);
    finestra->addLayout(pulsanti);
    // Tab order runs year, kind, customer, search, from date, to date, then the summary button.
    setTabOrder(EditAnno, EditTipologia);
    setTabOrder(EditTipologia, EditDenominazione);
    setTabOrder(EditDenominazione, BtnSrc_Cliente);
    setTabOrder(BtnSrc_Cliente, EditDa);
    setTabOrder(EditDa, EditA);
    setTabOrder(EditA, BtnRiepilogo);

    support::ImpostaImmaginePulsante(BtnAnnulla, "BtnAnnulla", 2);
    support::ImpostaImmaginePulsante(BtnRiepilogo, "BtnStampa", 2);
    support::ImpostaImmaginePulsante(BtnSrc_Cliente, "IcoLente");
    connect(EditAnno, &QComboBox::currentIndexChanged, this, &TFormSceltaRiepilogo::EditAnnoChange);
    // A change of kind also runs EditAnnoChange, so it too resets the period to the whole year.
    connect(EditTipologia, &QComboBox::currentIndexChanged, this, &TFormSceltaRiepilogo::EditAnnoChange);
    // editingFinished fires when the edit loses focus or Enter is pressed; that is when the date
    // is checked against the year.
    connect(EditDa, &QLineEdit::editingFinished, this, &TFormSceltaRiepilogo::EditDaChange);
    connect(EditA, &QLineEdit::editingFinished, this, &TFormSceltaRiepilogo::EditAChange);
    connect(BtnSrc_Cliente, &QToolButton::clicked, this, &TFormSceltaRiepilogo::BtnSrc_ClienteClick);
    connect(BtnRiepilogo, &QPushButton::clicked, this,
            [this] { Stampa(archive::OrdineCliente, archive::Orizzontale); });
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { done(2); });
    posizione_ = support::CreaPosizioneSalvata(this);

    // The year list holds the current year, already selected.
    EditTipologia->setCurrentIndex(0);
    // Sets the period to the whole selected year and tests the year's document list; a failure
    // here can set dittaSostituita_, which Create checks.
    EditAnnoChange();
}

TFormSceltaRiepilogo* TFormSceltaRiepilogo::Create(archive::TArchivioDocumenti& archivio)
{
    // CreaFormSicura reports a failed construction; a null result passes through the check below.
    FormSceltaRiepilogo = support::CreaFormSicura<TFormSceltaRiepilogo>(archivio);
    // Its opening step told the user that the company was replaced: nothing opens.
    if (FormSceltaRiepilogo && FormSceltaRiepilogo->dittaSostituita_)
        delete FormSceltaRiepilogo.data();
    return FormSceltaRiepilogo;
}

// toInt gives 0 for text that is not a number, such as an empty year list.
int TFormSceltaRiepilogo::Anno() const { return EditAnno->currentText().toInt(); }

void TFormSceltaRiepilogo::showEvent(QShowEvent* evento)
{
    // Filled when opened, not on every activation nor when the program comes
    // back: coming back from the customer search must keep the customer just
    // picked.
    if (widgets::Apertura(evento)) {
        // The customer list is refilled from the data on each opening and starts on its first
        // entry.
        RiempiClienti(*EditDenominazione, true);
        EditDenominazione->setCurrentIndex(0);
    }
    QDialog::showEvent(evento);
}


// Only the check matters: ProssimoNumero's result is unused, and the call tells whether the year's
// list can be read.
void TFormSceltaRiepilogo::EditAnnoChange()
{
    const int anno = Anno();
    try {
        archivio_.ProssimoNumero(anno);
    } catch (const std::exception& e) {
        archive::SegnalaErrore("Impossibile leggere l'elenco dei documenti dell'anno " + std::to_string(anno) +
                               ": il file potrebbe essere danneggiato.",
                               e, "EditAnnoChange", __LINE__, Unita, 1);
        // The flag is combined with its old value, so once a replaced company is met it stays set.
        dittaSostituita_ = archive::ChiudiSeDittaSostituita(*this, e) || dittaSostituita_;
    }
    // The period is reset even after an error: for year Y it spans 1 January Y to 31 December Y.
    EditDa->SetDate(QDate(anno, 1, 1));
    EditA->SetDate(QDate(anno, 12, 31));
}

void TFormSceltaRiepilogo::EditDaChange()
{
    // A From date outside the year falls back to 1 January of the selected year.
    RiportaNellAnno(*EditDa, QDate(Anno(), 1, 1));
}

void TFormSceltaRiepilogo::EditAChange()
{
    // A To date outside the year falls back to 31 December of the selected year.
    RiportaNellAnno(*EditA, QDate(Anno(), 12, 31));
}

void TFormSceltaRiepilogo::RiportaNellAnno(widgets::TDateEdit& edit, const QDate& predefinita)
{
    // A text that names no date is the edit's to tell, and stays for correction.
    if (edit.DataNonValida())
        return;
    // Only the year is compared, so any valid date within the selected year is kept as typed.
    if (edit.Date().year() != Anno()) {
        support::MessaggioErroreChiave("MsgErr.DateNotInYear",
                                       "Selezionare una data compatibile con l'anno di riferimento");
        edit.SetDate(predefinita);
    }
}

// Opens the customer form; only when a customer is chosen and the data module exists is its
// Denominazione copied into the box.
void TFormSceltaRiepilogo::BtnSrc_ClienteClick()
{
    masterdata::TFormDatiClienti* clienti = masterdata::TFormDatiClienti::Create(this);
    // The name is read from the current record of TabellaClienti, the one left selected by the
    // choice.
    if (clienti && masterdata::ScegliCliente(clienti) && data::DC)
        EditDenominazione->setEditText(
            QString::fromStdString(data::DC->TabellaClienti.FieldByName("Denominazione")->AsString()));
}

void TFormSceltaRiepilogo::Stampa(const char* ordine, const char* orientamento)
{
    // Leaving a date edit by a click on a button checks it first.
    if (!support::ControllaData(*EditDa) || !support::ControllaData(*EditA))
        return;
    // Runs the year check again because clicking a button may not fire editingFinished; a date
    // outside the year is replaced before it is read.
    EditDaChange();
    EditAChange();
    // CreaRiepilogo takes orientation before order, the reverse of Stampa's parameters, so the two
    // are passed swapped on purpose.
    CreaRiepilogo(DataProgramma(EditDa->Date()), DataProgramma(EditA->Date()),
                  EditDenominazione->currentText().toStdString(),
                  archive::SceltaTipologia(EditTipologia->currentIndex()), orientamento, ordine);
}

// The preview is created first; if it failed or there is no data module, the dialog just stays
// open with nothing shown.
void TFormSceltaRiepilogo::CreaRiepilogo(rtl::TDateTime da, rtl::TDateTime a, const std::string& cliente,
                                         const std::string& nomeArchivio, const std::string& orientamento,
                                         const std::string& ordine)
{
    using printing::ui::FormAnteprimaStampa;
    printing::ui::TFormAnteprimaStampa::Create("Riepilogo");
    if (!FormAnteprimaStampa || !data::DC)
        return;
    try {
        archive::ParametriRiepilogo p;
        p.Da = da;
        p.A = a;
        p.Cliente = cliente;
        p.Archivio = nomeArchivio;
        p.Ordine = ordine;
        // The year comes from the combo, apart from the dates: the report context gets the year
        // text while the rows follow Da and A.
        p.Anno = Anno();
        // Fills the report table from the archive for the period, customer, kind and order in p.
        archive::RiempiRiepilogo(*data::DC, archivio_, p);
        archive::ImpostaContestoRiepilogo(*FormAnteprimaStampa->Contesto, EditTipologia->currentText().toStdString(),
                                          cliente, EditAnno->currentText().toStdString(), archive::ValutaFatture());
        // The layout file is chosen by order and orientation, one for each of the four variants.
        FormAnteprimaStampa->Report.LoadFromFile(archive::PercorsoRiepilogo(ordine, orientamento));
        FormAnteprimaStampa->ShowReport();
    } catch (const std::exception& e) {
        // On failure the half-built preview is deleted before the error is reported, so no empty
        // preview is left open.
        delete FormAnteprimaStampa.data();
        archive::SegnalaErrore(e.what(), e, "CreaRiepilogo", __LINE__, Unita, 1);
        // Unless the company was replaced, the dialog stays open for other parameters.
        archive::ChiudiSeDittaSostituita(*this, e);
        return;
    }
    // Only after a successful report is the preview maximised and the dialog closed with OK, which
    // deletes it.
    FormAnteprimaStampa->EseguiMassimizzata();
    accept();
}

} // namespace archive
