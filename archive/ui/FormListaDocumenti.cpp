// The document list window and its modes.
#include "archive/ui/FormListaDocumenti.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/StampaMultipla.h"
#include "archive/ui/FormAltroFattura.h"
#include "archive/ui/FormFiltri.h"
#include "archive/ui/FormSceltaSommaArticoli.h"
#include "archive/ui/GrigliaDocumenti.h"
#include "Support/GestioneEccezioni.h"
#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "Support/ui/QtUserDialogs.h"
#include "components/TEventDBGrid.h"
#include "components/TMinModal.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/db/qt/TDataSetSelection.h"
#include "platform/report/ui/TrpPrint.h"
#include "platform/rtl/NumberText.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/ControlliNominati.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/ui/FormRicercaInTabella.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace archive {

// The list window of the current mode. Each mode ends with deleteLater, after which this becomes
// null.
QPointer<TFormListaDocumenti> FormListaDocumenti;

namespace {

// The unit name passed with the errors this window reports.
const char* const Unita = "FormListaDocumenti";

// A read-only, right-aligned box for one of the selection counts or amounts.
QLineEdit* Contatore(QWidget* padre, const char* nome)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    return e;
}

// The arrow beside a button that opens its menu of options.
QToolButton* PulsanteATendina(QWidget* padre, const char* nome, const char* suggerimento)
{
    auto* b = widgets::Crea<QToolButton>(padre, nome);
    b->setToolTip(suggerimento);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setArrowType(Qt::DownArrow);
    return b;
}

// Formats an amount with the Italian settings: grouped thousands, two decimals, and a separate
// section for negatives.
QString Importo(double importo)
{
    return QString::fromStdString(rtl::FormatFloat(" ,0.00;- ,0.00", importo, rtl::FormatSettings::Italian()));
}

} // namespace

TFormListaDocumenti::TFormListaDocumenti(TArchivioDocumenti& archivio)
    : QDialog(support::FinestraProprietaria()), archivio_(archivio), lista_(*data::DC, archivio)
{
    setObjectName("FormListaDocumenti");
    setWindowTitle("Lista Documenti");
    resize(940, 560);

    const TBarraDocumenti alto = CreaBarraDocumenti(this);
    QToolBar* barra = alto.Barra;
    BtnRicercaLibera = CreaInterruttore(this, "BtnRicercaLibera", "Cerca", "BtnCercaRiga");
    // A one-shot search, not a toggle like the filter buttons of the same bar.
    BtnRicercaLibera->setCheckable(false);
    BtnRicercaLibera->setToolTip("Effettua una ricerca all'interno della tabella");
    barra->addWidget(BtnRicercaLibera);
    BtnRipristinaOrdinamento = AggiungiOrdinamentoStandard(*barra, this);

    Tabs = CreaSchedeDocumenti(this);
    // Each entry gives the field, an optional title and alignments, and a width. Column 0 must
    // stay the tick column, because GrigliaClick ticks on clicks in column 0.
    Griglia = CreaGrigliaDocumenti(this, "Griglia",
                                   {{{"Selezione", " "}, 18},
                                    {{"Fattura", "Numero", Qt::AlignRight, Qt::AlignRight}, 60},
                                    {{"Data"}, 80},
                                    {{"Denominazione"}, 220},
                                    {{"Pagato"}, 55},
                                    {{"DataScadenza", "Scad.pagam."}, 90},
                                    {{"DataPagamento", "In data"}, 80},
                                    {{"Tipologia"}, 70},
                                    {{"ImportoComplessivo", "Imp. a pagare", Qt::AlignRight, Qt::AlignRight}, 105}},
                                   data::DC->SourceDocumentiFiltrati);
    // Amounts as the archive manager shows them: thousands separated, the totals' decimals.
    if (auto* importo = dynamic_cast<db::TNumericField*>(
            data::DC->TabellaDocumentiFiltrati.FindField("ImportoComplessivo").Get()))
        importo->SetDisplayFormat(documents::FormatoVisualizzazione(documents::DecimaliTotali()));
    // Lets eventFilter see the grid's keys, for the space-bar tick.
    Griglia->installEventFilter(this);
    PopupGriglia = new QMenu(this);
    PopupGriglia->addAction("Dettaglio documento", this,
                            [this] { support::EseguiGestore("DettaglioDocumentoClick", [] { MostraDettaglio(data::DC->TabellaDocumentiFiltrati, false); }); });

    // The panels are made before the layout below adds them.
    CreaPannelloSelezione();
    CreaPannelliPulsanti();

    auto* finestra = new QVBoxLayout(this);
    finestra->addLayout(alto.RigaSuggerimenti);
    finestra->addWidget(barra);
    finestra->addWidget(Tabs);
    finestra->addWidget(Griglia, 1);
    finestra->addWidget(PnlInfoSel);
    finestra->addWidget(PnlAllineaPulsanti);
    finestra->addWidget(PnlStampaMultipla);

    support::ImpostaImmaginePulsante(BtnConferma, "BtnConferma", 2);
    support::ImpostaImmaginePulsante(BtnAnnulla, "BtnAnnulla", 2);
    support::ImpostaImmaginePulsante(BtnStampa, "BtnStampaMultipla", 2);

    CollegaFiltriDocumenti(this);
    connect(BtnRicercaLibera, &QToolButton::clicked, this, &TFormListaDocumenti::BtnRicercaLiberaClick);
    // Result 1 confirms in every mode; "Annulla" returns 2.
    connect(BtnConferma, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { done(2); });
    // The panel's button prints to the printer; the PDF export is in its arrow's menu.
    connect(BtnStampa, &QPushButton::clicked, this, [this] { StampaDocumentiSelezionati("PRINTER"); });
    connect(Griglia, &QAbstractItemView::clicked, this, &TFormListaDocumenti::GrigliaClick);
    connect(Griglia, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupGriglia->popup(Griglia->viewport()->mapToGlobal(p)); });
    // A title click sorts the filtered table on that column's field, with the full table's sort
    // options, and goes back to the first row. Columns without a field do nothing.
    connect(Griglia->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (db::TField* campo = Griglia->Modello()->FieldOfColumn(c))
            support::EseguiGestore("GrigliaTitleClick", [campo] {
                memtable::TnuvMemTable& elenco = data::DC->TabellaDocumentiFiltrati;
                elenco.SortOn(campo->FieldName(), data::DC->TabellaDocumenti.SortOptions());
                elenco.First();
            });
    });

    posizione_ = support::CreaPosizioneSalvata(this);
    new components::TMinModal(this);
}

// Three label-over-counters groups side by side. Label i spans columns 2i and 2i+1 of row 0, with
// its count and amount below it; for example "Totale" (i 2) takes columns 4 and 5.
void TFormListaDocumenti::CreaPannelloSelezione()
{
    PnlInfoSel = widgets::Crea<widgets::TPanel>(this, "PnlInfoSel");
    auto* info = new QGridLayout(PnlInfoSel);
    EditS_NumSelezionati = Contatore(PnlInfoSel, "EditS_NumSelezionati");
    EditS_ImportoSelezionati = Contatore(PnlInfoSel, "EditS_ImportoSelezionati");
    EditS_NumNonSelezionati = Contatore(PnlInfoSel, "EditS_NumNonSelezionati");
    EditS_ImportoNonSelezionati = Contatore(PnlInfoSel, "EditS_ImportoNonSelezionati");
    EditS_NumTotale = Contatore(PnlInfoSel, "EditS_NumTotale");
    EditS_ImportoTotale = Contatore(PnlInfoSel, "EditS_ImportoTotale");
    const std::pair<const char*, std::pair<QLineEdit*, QLineEdit*>> righe[] = {
        {"Selezionati", {EditS_NumSelezionati, EditS_ImportoSelezionati}},
        {"Non selezionati", {EditS_NumNonSelezionati, EditS_ImportoNonSelezionati}},
        {"Totale", {EditS_NumTotale, EditS_ImportoTotale}}};
    for (int i = 0; i < 3; ++i) {
        info->addWidget(new QLabel(righe[i].first, PnlInfoSel), 0, i * 2, 1, 2);
        info->addWidget(righe[i].second.first, 1, i * 2);
        info->addWidget(righe[i].second.second, 1, i * 2 + 1);
    }
}

void TFormListaDocumenti::CreaPannelliPulsanti()
{
    PnlAllineaPulsanti = widgets::Crea<widgets::TPanel>(this, "PnlAllineaPulsanti");
    BtnConferma = widgets::Crea<widgets::TBitBtn>(PnlAllineaPulsanti, "BtnConferma", "Conferma");
    // The arrow offers the closing options: copying the references into the comment, or leaving
    // the comment as it is, which is a plain confirm.
    BtnConfermaDD = PulsanteATendina(PnlAllineaPulsanti, "BtnConfermaDD",
                                     "Visualizza le opzioni di chiusura della fattura");
    PopupConferma = new QMenu(this);
    PopupConferma->addAction("Riporta i riferimenti in commento", this, &TFormListaDocumenti::RiportaRiferimentiClick);
    PopupConferma->addAction("Lascia commento invariato", this, [this] { done(1); });
    BtnConfermaDD->setMenu(PopupConferma);
    BtnAnnulla = widgets::Crea<widgets::TBitBtn>(PnlAllineaPulsanti, "BtnAnnulla", "Annulla");
    auto* conferma = new QHBoxLayout(PnlAllineaPulsanti);
    conferma->addStretch();
    conferma->addWidget(BtnConferma);
    conferma->addWidget(BtnConfermaDD);
    conferma->addWidget(BtnAnnulla);

    PnlStampaMultipla = widgets::Crea<widgets::TPanel>(this, "PnlStampaMultipla");
    EditStile = widgets::Crea<QComboBox>(PnlStampaMultipla, "EditStile");
    EditStile->setMinimumWidth(160);
    BtnStampa = widgets::Crea<widgets::TBitBtn>(PnlStampaMultipla, "BtnStampa", "Stampa");
    BtnStampaMultiplaDD = PulsanteATendina(PnlStampaMultipla, "BtnStampaMultiplaDD",
                                           "Visualizza alcune opzioni di stampa dei documenti selezionati");
    PopupStampaMultipla = new QMenu(this);
    PopupStampaMultipla->addAction("Esporta come PDF (Standard, *.PDF)", this,
                                   [this] { StampaDocumentiSelezionati("PDF"); });
    BtnStampaMultiplaDD->setMenu(PopupStampaMultipla);
    auto* stampa = new QHBoxLayout(PnlStampaMultipla);
    stampa->addWidget(new QLabel("Modello di stampa", PnlStampaMultipla));
    stampa->addWidget(EditStile);
    stampa->addStretch();
    stampa->addWidget(BtnStampa);
    stampa->addWidget(BtnStampaMultiplaDD);
    // Hidden by default. Only MostraStampaMultipla shows it, and the other modes hide it again.
    PnlStampaMultipla->hide();
}

TFormListaDocumenti::~TFormListaDocumenti()
{
    // The detail page is closed even when the window is destroyed without going through done.
    ChiudiDettaglio();
}

TFormListaDocumenti* TFormListaDocumenti::Create(TArchivioDocumenti& archivio)
{
    // A failure is reported and null returned.
    FormListaDocumenti = support::CreaFormSicura<TFormListaDocumenti>(archivio);
    return FormListaDocumenti;
}

void TFormListaDocumenti::BtnRicercaLiberaClick()
{
    // Without a search window instance, nothing happens.
    if (services::TFormRicercaInTabella* ricerca = services::TFormRicercaInTabella::Istanza())
        ricerca->RicercaInGriglia(Griglia);
}

// ---- modes ----

bool TFormListaDocumenti::Prelievo(memtable::TnuvMemTable* testata, memtable::TnuvMemTable& righe)
{
    // Pick mode: the confirm bar replaces the print bar.
    PnlAllineaPulsanti->show();
    PnlStampaMultipla->hide();
    // testata is null when only rows are taken, as in ScegliDocumentiRighe.
    prelievo_ = std::make_unique<TPrelievoDocumenti>(archivio_, righe, testata);
    const bool ok = exec() == 1;
    // RiportaRiferimentiClick imports before confirming and sets importato_, so the documents are
    // imported only once. A plain confirm imports here, after the window has closed.
    if (ok && !importato_)
        support::EseguiGestore("ImportaDocumentiSelezionati", [this] { ImportaSelezionati(); });
    // The window frees itself once control returns to the event loop, and a new one is made for
    // the next use.
    deleteLater();
    return ok;
}

bool TFormListaDocumenti::ScegliDocumentiRighe(memtable::TnuvMemTable& righe)
{
    return Prelievo(nullptr, righe);
}

bool TFormListaDocumenti::ScegliDocumentiCliente(memtable::TnuvMemTable& testata, memtable::TnuvMemTable& righe)
{
    return Prelievo(&testata, righe);
}

bool TFormListaDocumenti::MostraStampaMultipla(documents::TVistaDocumento& vista)
{
    // vista_ is set only here, so printing does nothing in the other modes.
    vista_ = &vista;
    PnlAllineaPulsanti->hide();
    // Shown before exec, so the show handling and tab changes find the panel visible and load the
    // print styles.
    PnlStampaMultipla->show();
    const bool ok = exec() == 1;
    deleteLater();
    return ok;
}

bool TFormListaDocumenti::ScegliDocumenti()
{
    PnlAllineaPulsanti->show();
    PnlStampaMultipla->hide();
    // Without a pick there is nothing for the closing options to import, so their arrow is
    // disabled.
    BtnConfermaDD->setEnabled(false);
    const bool ok = exec() == 1;
    deleteLater();
    return ok;
}

std::string TFormListaDocumenti::ImportaSelezionati()
{
    // Set before importing, so an import that fails is not tried again on closing.
    importato_ = true;
    // The user chooses how the rows are aggregated, then the selected documents of the tab's
    // archive are imported.
    prelievo_->Scelta = ChiediModalitaAggregazione(TFormSceltaSommaArticoli::Create());
    // The returned text is what RiportaRiferimentiClick puts into the comment.
    return prelievo_->ImportaDocumentiSelezionati(lista_.DocumentiSelezionati(), lista_.ArchivioDaScheda());
}

void TFormListaDocumenti::RiportaRiferimentiClick()
{
    // Only pick mode has a pick object.
    if (!prelievo_)
        return;
    support::EseguiGestore("RiportaRiferimentiClick", [this] { prelievo_->RiferimentiInCommento(ImportaSelezionati()); });
    // Closes as confirmed even when the import reported an error.
    done(1);
}

// ---- the list ----

void TFormListaDocumenti::AggiornaTotaliSelezione()
{
    const auto mostra = [](QLineEdit* numero, QLineEdit* importo, TListaDocumenti::Contatori c) {
        numero->setText(QString::number(c.Numero));
        importo->setText(Importo(c.Importo));
    };
    mostra(EditS_NumSelezionati, EditS_ImportoSelezionati, lista_.Selezionati());
    mostra(EditS_NumNonSelezionati, EditS_ImportoNonSelezionati, lista_.NonSelezionati());
    mostra(EditS_NumTotale, EditS_ImportoTotale, lista_.Totale());
}

void TFormListaDocumenti::FiltraDocumenti()
{
    // The totals always follow a new filtering.
    lista_.FiltraDocumenti();
    AggiornaTotaliSelezione();
}

void TFormListaDocumenti::CambiaAnno()
{
    // A new year starts with the three filter buttons raised.
    for (QToolButton* b : {BtnFiltraPeriodo, BtnFiltraCliente, BtnFiltraPagato})
        b->setChecked(false);
    // The tab is read first, so the year is loaded for the archive shown.
    SelezionaScheda();
    try {
        lista_.CambiaAnno(EditAnno->currentText().toInt());
    } catch (const std::exception& e) {
        archive::SegnalaErrore("Impossibile leggere l'elenco dei documenti dell'anno " +
                               std::to_string(lista_.AnnoElenco) + ": il file potrebbe essere danneggiato.",
                               e, "EditAnnoChange", __LINE__, Unita, 1);
    }
    // The totals are updated even when reading failed.
    AggiornaTotaliSelezione();
}

void TFormListaDocumenti::SelezionaScheda()
{
    // The tab's text names the archive the list reads.
    lista_.Scheda = Tabs->tabText(Tabs->currentIndex()).toStdString();
}

void TFormListaDocumenti::CambiaScheda()
{
    SelezionaScheda();
    // The year comes from the combo, so a tab change keeps the year shown.
    lista_.AnnoElenco = EditAnno->currentText().toInt();
    try {
        lista_.CaricaElencoAnno();
    } catch (const std::exception& e) {
        archive::SegnalaErrore("Impossibile leggere l'elenco dei documenti dell'anno " +
                               std::to_string(lista_.AnnoElenco) + ": il file potrebbe essere danneggiato.",
                               e, "TabsChange", __LINE__, Unita, 1);
    }
    // The list is filtered and totalled even after a failed read.
    FiltraDocumenti();
    // In print mode the styles depend on the tab's archive, so they are loaded again.
    if (PnlStampaMultipla->isVisible())
        CaricaStiliStampa();
}

void TFormListaDocumenti::CaricaStiliStampa()
{
    std::vector<std::string> stili = documents::ElencoStili(lista_.ArchivioDaScheda());
    if (!stili.empty())
        stili.pop_back(); // "Crea nuovo" belongs to the main window's list
    EditStile->clear();
    for (const std::string& stile : stili)
        EditStile->addItem(QString::fromStdString(stile));
    // The preferred style is chosen from the shortened list, so its index matches the combo.
    EditStile->setCurrentIndex(documents::IndiceFormatoPreferito(stili, lista_.ArchivioDaScheda()));
}

void TFormListaDocumenti::GrigliaClick(const QModelIndex& indice)
{
    // Only a click of the mouse (the view's clicked) on the tick column ticks.
    if (indice.column() == 0) {
        support::EseguiGestore("GrigliaCellClick", [this] { lista_.InvertiSelezione(); });
        AggiornaTotaliSelezione();
    }
    // Every click, not only one on the tick column, refreshes the detail for the current row.
    support::EseguiGestore("MostraDettaglio", [] { MostraDettaglio(data::DC->TabellaDocumentiFiltrati, true); });
}

bool TFormListaDocumenti::eventFilter(QObject* oggetto, QEvent* evento)
{
    // Key releases arrive after the grid has moved its current row.
    if (oggetto == Griglia && evento->type() == QEvent::KeyRelease) {
        auto* tasto = static_cast<QKeyEvent*>(evento);
        // The space bar ticks the current row, for who works from the keyboard.
        if (tasto->key() == Qt::Key_Space && !tasto->isAutoRepeat()) {
            support::EseguiGestore("GrigliaKeyUp", [this] { lista_.InvertiSelezione(); });
            AggiornaTotaliSelezione();
        }
        // Any key release refreshes the detail, so moving with the arrows keeps the detail on the
        // current row.
        support::EseguiGestore("MostraDettaglio", [] { MostraDettaglio(data::DC->TabellaDocumentiFiltrati, true); });
    }
    // The event is never consumed, so the grid still gets the key.
    return QDialog::eventFilter(oggetto, evento);
}

// ---- filters ----

void TFormListaDocumenti::BtnFiltraPeriodoClick()
{
    support::EseguiGestore("BtnFiltraPeriodoClick", [this] {
        // False means the dialog could not be made, and the list is then left as it was.
        if (ChiediFiltroPeriodo(*BtnFiltraPeriodo, lista_.Filtri, EditAnno->currentText().toInt()))
            FiltraDocumenti();
    });
}

void TFormListaDocumenti::BtnFiltraClienteClick()
{
    support::EseguiGestore("BtnFiltraClienteClick", [this] {
        if (ChiediFiltroCliente(*BtnFiltraCliente, lista_.Filtri))
            FiltraDocumenti();
    });
}

void TFormListaDocumenti::BtnFiltraPagatoClick()
{
    support::EseguiGestore("BtnFiltraPagatoClick", [this] {
        if (ChiediFiltroPagato(*BtnFiltraPagato, lista_.Filtri))
            FiltraDocumenti();
    });
}

// ---- printing ----

void TFormListaDocumenti::StampaDocumentiSelezionati(const std::string& destinazione)
{
    // Only print mode sets vista_.
    if (!vista_)
        return;
    // The function below is called with each selected document d and outputs vista_'s report for
    // it to the chosen destination.
    StampaDocumenti(*vista_, archivio_, EditStile->currentText().toStdString(), lista_.DocumentiSelezionati(),
                    [this, &destinazione](const DocumentoElencato& d) {
                        if (destinazione == "PRINTER") {
                            // A new high-resolution printer for each document.
                            QPrinter stampante(QPrinter::HighResolution);
                            report::PrintReport(vista_->Report, stampante);
                            return;
                        }
                        // A PDF export asks for a file for each document, offering a name made
                        // from the document.
                        const std::string file = support::UserDialogs::Current().SaveFileName(
                            "Esporta documento", NomeFileStampa(d) + ".pdf", "File PDF (*.pdf *.PDF)", ".pdf");
                        // A cancelled save skips only that document.
                        if (file.empty())
                            return;
                        vista_->Report.ExportTo("TrpTNPDFExportFilter", file);
                    });
}

// ---- window ----

void TFormListaDocumenti::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!widgets::Apertura(evento)) return;
    // The chosen documents are listed on opening. In print mode the styles are then loaded for the
    // tab shown.
    MostraDocumentiScelti(this, archivio_, [this] {
        if (PnlStampaMultipla->isVisible())
            CaricaStiliStampa();
    });
}

void TFormListaDocumenti::done(int esito)
{
    // Every way out, whether "Conferma", "Annulla" or the close box, closes the detail page first.
    ChiudiDettaglio();
    QDialog::done(esito);
}


} // namespace archive
