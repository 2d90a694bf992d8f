// The archive manager window over the archive service, with the search,
// export and print commands of its list.
#include "archive/ui/FormCaricaFattura.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/PagamentoDocumento.h"
#include "archive/ui/FormAltroFattura.h"
#include "archive/ui/FormFiltri.h"
#include "archive/ui/GrigliaDocumenti.h"
#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/AiutoFinestre.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "components/TEventDBGrid.h"
#include "components/TMinModal.h"
#include "data/DataModule.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/db/qt/TDataSetSelection.h"
#include "platform/rtl/Paths.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "printing/EsportaTabella.h"
#include "printing/ui/AnteprimaStampa.h"
#include "printing/ui/StampaElenchi.h"
#include "services/ui/FormRicercaInTabella.h"
#include "services/ui/FormSuggerimenti.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace archive {

// Null while no manager window exists. The "BtnCarica" command of the main window checks it before
// exec.
QPointer<TFormCaricaFattura> FormCaricaFattura;

namespace {

// The unit name passed to the error reports of this window, together with the handler's name and
// line.
const char* const Unita = "FormCaricaFattura";

} // namespace

TFormCaricaFattura::TFormCaricaFattura(TArchivioDocumenti& archivio, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), archivio_(archivio)
{
    setObjectName("FormCaricaFattura");
    setWindowTitle("Archivio Fatture");
    resize(1060, 520);

    // The shared builder supplies the tool bar and the suggestion row. The suggestion row is
    // placed above the tool bar in the layout below.
    const TBarraDocumenti alto = CreaBarraDocumenti(this);
    QToolBar* barra = alto.Barra;
    barra->setObjectName("BarraStrumenti");
    // Must run before the loop: it makes BtnRicercaLibera, BtnEsportaTabella and BtnStampa, which
    // would still be null otherwise.
    CreaMenuElenco();
    for (QToolButton* b : {BtnRicercaLibera, BtnEsportaTabella, BtnStampa})
        barra->addWidget(b);
    BtnRicostruisciArchivio = new QToolButton(this);
    BtnRicostruisciArchivio->setObjectName("BtnRicostruisciArchivio");
    BtnRicostruisciArchivio->setText("Ripristina elenco");
    BtnRicostruisciArchivio->setToolTip("Effettua il ripristino dell'elenco documenti");
    if (const QPixmap* p = support::ImmagineDaCache("BtnAggiorna", true))
        BtnRicostruisciArchivio->setIcon(QIcon(*p));
    barra->addWidget(BtnRicostruisciArchivio);
    BtnRipristinaOrdinamento = AggiungiOrdinamentoStandard(*barra, this);

    Tabs = CreaSchedeDocumenti(this);
    // Each column is a field of the filtered list, with an optional caption, alignment and width.
    // For example "Fattura" is shown as "Numero", right-aligned, 60 wide.
    Grid = CreaGrigliaDocumenti(this, "Grid",
                                {{{"Fattura", "Numero", Qt::AlignRight, Qt::AlignRight}, 60},
                                 {{"Modificatore", "Mod."}, 40},
                                 {{"Data"}, 80},
                                 {{"Denominazione"}, 220},
                                 {{"DataScadenza", "Scad. pagam."}, 95},
                                 {{"Pagato"}, 55},
                                 {{"DataPagamento", "In data"}, 80},
                                 {{"Tipologia"}, 70},
                                 {{"ImportoComplessivo", "Imp. a pagare", Qt::AlignRight, Qt::AlignRight}, 105}},
                                data::DC->SourceFattureFiltrate);
    // One row at a time: load, delete, payment and detail all act on the current row of
    // TabellaFattureFiltrate.
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->horizontalHeader()->setSectionsClickable(true);
    PopupGriglia = new QMenu(this);
    PopupGriglia->setObjectName("PopupGriglia");
    // The grid's popup offers the same load command as the Carica button and a double-click, plus
    // the detail page.
    PopupGriglia->addAction("Carica documento", this, &TFormCaricaFattura::BtnCaricaClick);
    PopupGriglia->addAction("Dettaglio documento", this, &TFormCaricaFattura::DettaglioDocumentoClick);

    CbPagato = new widgets::TCheckBox(this);
    CbPagato->setObjectName("CbPagato");
    CbPagato->setText("Pagato");
    EditDataPagamento = new widgets::TDateEdit(this);
    EditDataPagamento->setObjectName("EditDataPagamento");
    BtnApplica = new widgets::TBitBtn(this);
    BtnApplica->setObjectName("BtnApplica");
    BtnApplica->setText("Applica");
    auto* pagamento = new QHBoxLayout;
    pagamento->addWidget(CbPagato);
    pagamento->addWidget(new QLabel("In data", this));
    pagamento->addWidget(EditDataPagamento);
    pagamento->addWidget(BtnApplica);
    pagamento->addStretch();

    LabelInfo = support::CreaEtichettaInformazioni(this);
    support::MostraErroreCampo(LabelInfo, "");
    BtnEspandiHelper = services::PulsanteEspandiInformazioni(this, LabelInfo, "Messaggio");
    BtnAnnulla = new widgets::TBitBtn(this);
    BtnAnnulla->setObjectName("BtnAnnulla");
    BtnAnnulla->setText("Annulla");
    BtnElimina = new widgets::TBitBtn(this);
    BtnElimina->setObjectName("BtnElimina");
    BtnElimina->setText("Elimina");
    BtnCarica = new widgets::TBitBtn(this);
    BtnCarica->setObjectName("BtnCarica");
    BtnCarica->setText("Carica");
    // As the default button, Carica answers the Enter key.
    BtnCarica->setDefault(true);
    auto* basso = new QHBoxLayout;
    basso->addWidget(LabelInfo, 1);
    basso->addWidget(BtnEspandiHelper);
    basso->addWidget(BtnAnnulla);
    basso->addWidget(BtnElimina);
    basso->addWidget(BtnCarica);

    auto* finestra = new QVBoxLayout(this);
    finestra->addLayout(alto.RigaSuggerimenti);
    finestra->addWidget(barra);
    finestra->addWidget(Tabs);
    finestra->addWidget(Grid, 1);
    finestra->addLayout(pagamento);
    finestra->addLayout(basso);

    support::ImpostaImmaginePulsante(BtnApplica, "BtnConferma", 2);
    support::ImpostaImmaginePulsante(BtnCarica, "BtnCarica", 2);
    support::ImpostaImmaginePulsante(BtnElimina, "BtnElimina", 2);
    support::ImpostaImmaginePulsante(BtnAnnulla, "BtnAnnulla", 2);

    CollegaFiltriDocumenti(this);
    connect(BtnRicostruisciArchivio, &QToolButton::clicked, this, &TFormCaricaFattura::BtnRicostruisciArchivioClick);
    connect(BtnApplica, &QPushButton::clicked, this, &TFormCaricaFattura::BtnApplicaClick);
    connect(BtnCarica, &QPushButton::clicked, this, &TFormCaricaFattura::BtnCaricaClick);
    connect(BtnElimina, &QPushButton::clicked, this, &TFormCaricaFattura::BtnEliminaClick);
    // Annulla rejects, which passes through done() and so closes the detail window too.
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnRicercaLibera, &QToolButton::clicked, this, &TFormCaricaFattura::BtnRicercaLiberaClick);
    connect(Grid, &QAbstractItemView::doubleClicked, this, &TFormCaricaFattura::BtnCaricaClick);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupGriglia->popup(Grid->viewport()->mapToGlobal(p)); });
    // A click on a column header sorts the list on that column's field. The choice is kept in
    // ordine_ for later refilters.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { Ordina(c); });
    // Each change of current row refreshes the payment boxes and, when it is shown, the detail
    // window.
    connect(Grid->Modello(), &db::TDataSetModel::CurrentRowChanged, this, [this] { UpdateEditBox(); });

    posizione_ = support::CreaPosizioneSalvata(this);
    // Parented to this window, so Qt frees it together with the window.
    new components::TMinModal(this);
    support::CollegaEventiInfo(this, LabelInfo);
}

void TFormCaricaFattura::CreaMenuElenco()
{
    const auto pulsante = [this](const char* nome, const char* testo, const char* suggerimento, const char* immagine,
                                 QMenu* menu) {
        // Built from CreaInterruttore but made non-checkable. A button given a menu opens it
        // directly on click (InstantPopup) instead of acting by itself.
        QToolButton* b = CreaInterruttore(this, nome, testo, immagine);
        b->setCheckable(false);
        b->setToolTip(QString::fromUtf8(suggerimento));
        if (menu) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::InstantPopup);
        }
        return b;
    };
    const auto voce = [](QMenu* menu, const char* nome, const char* testo) {
        QAction* a = menu->addAction(QString::fromUtf8(testo));
        a->setObjectName(nome);
        return a;
    };
    PopupEsportaTabella = new QMenu(this);
    PopupEsportaTabella->setObjectName("PopupEsportaTabella");
    // The handlers hold a reference to the data module's filtered table, not a copy, so each
    // export writes the list as it is at click time.
    memtable::TnuvMemTable& elenco = data::DC->TabellaFattureFiltrate;
    connect(voce(PopupEsportaTabella, "PopEsportaCSV", "Esporta in formato CSV"), &QAction::triggered, this,
            [this, &elenco] { EsportaElenco("PopEsportaCSVClick", [&elenco] { printing::SalvaComeCsv(elenco); }); });
    connect(voce(PopupEsportaTabella, "PopEsportaXLS", "Esporta in formato XLS"), &QAction::triggered, this,
            [this, &elenco] { EsportaElenco("PopEsportaXLSClick", [&elenco] { printing::SalvaComeXls(elenco); }); });
    connect(voce(PopupEsportaTabella, "PopEsportaHTML", "Esporta in formato HTML"), &QAction::triggered, this,
            [this, &elenco] { EsportaElenco("PopEsportaHTMLClick", [&elenco] { printing::SalvaComeHtml(elenco); }); });

    PopupStampa = new QMenu(this);
    PopupStampa->setObjectName("PopupStampa");
    connect(voce(PopupStampa, "PopInviaStampante", "Invia a stampante"), &QAction::triggered, this, [this] {
        EsportaElenco("PopInviaStampanteClick", [] {
            // Prints the list through "Documenti.frf" in the shared "Default" subfolder. The
            // path's letter case is resolved against the files on disk.
            printing::ui::AnteprimaReport(
                rtl::ResolvePathCase(support::SottocartellaCondivisa("Default") + "Documenti.frf"));
        });
    });
    // The four file-print items share one handler that differs only in the type. For example
    // "PopStampaRTF" exports the grid as "RTF" under the title from TitoloStampaElenco.
    for (const auto& [nome, testo, tipo] : {std::tuple{"PopStampaTXT", "Stampa su file di testo", "TXT"},
                                            {"PopStampaRTF", "Stampa su file RTF", "RTF"},
                                            {"PopStampaCSV", "Stampa su file CSV", "CSV"},
                                            {"PopStampaHTML", "Stampa su file HTML", "HTML"}})
        connect(voce(PopupStampa, nome, testo), &QAction::triggered, this, [this, tipo = std::string(tipo)] {
            support::EseguiGestore("PopStampaClick", [this, &tipo] { printing::EsportaDataset(*Grid, TitoloStampaElenco(), tipo); });
        });

    // This button has no menu; its click is connected in the constructor to BtnRicercaLiberaClick.
    BtnRicercaLibera = pulsante("BtnRicercaLibera", "Cerca", "Effettua una ricerca all'interno della tabella",
                                "BtnCercaRiga", nullptr);
    BtnEsportaTabella = pulsante("BtnEsportaTabella", "Esporta", "Esporta l'elenco in un file esterno",
                                 "BtnEsportaTabella", PopupEsportaTabella);
    BtnStampa = pulsante("BtnStampa", "Stampa", "Stampa l'elenco", "BtnStampaDoc", PopupStampa);
}

void TFormCaricaFattura::EsportaElenco(const char* funzione, const std::function<void()>& esporta)
{
    // An exception from the export is reported and goes no further. UpdateEditBox runs after a
    // failure as well as after a success.
    try {
        esporta();
    } catch (const std::exception& e) {
        support::GestisciEccezione(e.what(), e, funzione, __LINE__, Unita, 1);
    }
    UpdateEditBox();
}

TFormCaricaFattura::~TFormCaricaFattura()
{
    // Also closes and frees the detail window when this window is deleted without passing through
    // done().
    ChiudiDettaglio();
}

// ---- forwarding to the archive service ----

std::string TFormCaricaFattura::SelezionaArchivio(const std::string& nome)
{
    // These wrappers hand each call straight to the archive service and return its result, adding
    // no checks of their own.
    return archivio_.SelezionaArchivio(nome);
}

std::string TFormCaricaFattura::SelezionaArchivioDaTipologia(const std::string& parte)
{
    return archivio_.SelezionaArchivioDaTipologia(parte);
}

int TFormCaricaFattura::ProssimoNumero(int anno)
{
    return archivio_.ProssimoNumero(anno);
}

void TFormCaricaFattura::CaricaElencoDocumenti(int anno)
{
    archivio_.CaricaElencoDocumenti(anno);
}

bool TFormCaricaFattura::TrovaDocumento(int numero, const std::string& modificatore)
{
    return archivio_.TrovaDocumento(numero, modificatore);
}

bool TFormCaricaFattura::ApriDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                       rtl::TDateTime data)
{
    return archivio_.ApriDocumento(numero, modificatore, nome, data);
}

bool TFormCaricaFattura::EliminaFattura(int numero, const std::string& modificatore, bool rinumera)
{
    return archivio_.EliminaFattura(numero, modificatore, rinumera);
}

// ---- the list ----

std::string TFormCaricaFattura::TitoloStampaElenco() const
{
    // For example, a current tab titled "Fatture" gives "Archivio Fatture".
    return "Archivio " + Tabs->tabText(Tabs->currentIndex()).toStdString();
}

int TFormCaricaFattura::AnnoScelto() const
{
    // toInt gives 0 when the combo's text is not a number.
    return EditAnno->currentText().toInt();
}

void TFormCaricaFattura::FiltraElenco(bool controlloOrdine)
{
    data::TDC& dc = *data::DC;
    // Rebuilds TabellaFattureFiltrate from TabellaFatture through the current Filtri. When the
    // pass is not complete, nothing is re-sorted or refreshed.
    const EsitoFiltro esito = archive::FiltraElenco(dc.TabellaFatture, dc.TabellaFattureFiltrate, Filtri, false);
    if (!esito.Completo)
        return;
    // Filtering rebuilds the list, so the column sort chosen by the user must be applied again.
    RiapplicaOrdine();
    UpdateEditBox();
    // The out-of-order warning is given only when the caller asks for it. It names the first
    // document out of sequence, both in the info label and in a message box.
    if (controlloOrdine && esito.FuoriOrdine) {
        const std::string testo = TestoSequenzaNonCronologica(esito.NumeroFuoriOrdine, esito.ModificatoreFuoriOrdine);
        support::MostraErroreCampo(LabelInfo, testo);
        support::MessaggioAvviso(testo);
    }
}

void TFormCaricaFattura::CambiaAnno()
{
    // Resets Filtri to the whole chosen year and unchecks the three filter buttons, so that their
    // state matches the reset filters.
    Filtri.AnnoIntero(AnnoScelto());
    for (QToolButton* b : {BtnFiltraPeriodo, BtnFiltraCliente, BtnFiltraPagato})
        b->setChecked(false);
    RileggiElenco(true);
}

void TFormCaricaFattura::RileggiElenco(bool controlloOrdine)
{
    const int anno = AnnoScelto();
    try {
        // The result is not used: the call only serves to read the year's list. A failure is
        // reported, and filtering still runs over what the tables hold.
        archivio_.ProssimoNumero(anno);
    } catch (const std::exception& e) {
        SegnalaErrore("Impossibile leggere l'elenco dei documenti dell'anno " + std::to_string(anno) +
                          ": il file potrebbe essere danneggiato.",
                      e, "EditAnnoChange", __LINE__, Unita, 1);
    }
    FiltraElenco(controlloOrdine);
}

void TFormCaricaFattura::SelezionaScheda()
{
    archivio_.SelezionaArchivio(Tabs->tabText(Tabs->currentIndex()).toStdString());
}

void TFormCaricaFattura::CambiaScheda()
{
    SelezionaScheda();
    // The archive's own year when it has one (greater than 0); otherwise the year in the combo.
    const int anno = archivio_.AnnoCorrente() > 0 ? archivio_.AnnoCorrente() : AnnoScelto();
    try {
        archivio_.CaricaElencoDocumenti(anno);
    } catch (const std::exception& e) {
        SegnalaErrore("Impossibile leggere l'elenco dei documenti dell'anno " + std::to_string(anno) +
                                       ": il file potrebbe essere danneggiato.",
                                   e, "TabsChange", __LINE__, Unita, 1);
    }
    // A tab change always checks the sequence, so a non-chronological list is signalled as soon as
    // its tab is opened.
    FiltraElenco(true);
}

void TFormCaricaFattura::UpdateEditBox()
{
    const memtable::TnuvMemTable& elenco = data::DC->TabellaFattureFiltrate;
    // An empty list shows "not paid" with no date. Otherwise the boxes show the current row's
    // Pagato and DataPagamento.
    if (elenco.IsEmpty()) {
        CbPagato->setChecked(false);
        EditDataPagamento->clear();
    } else {
        CbPagato->setChecked(elenco.FieldByName("Pagato")->AsBoolean());
        EditDataPagamento->setText(QString::fromStdString(elenco.FieldByName("DataPagamento")->AsString()));
    }
    // Passes true, so the detail window follows the row only while it is already shown.
    support::EseguiGestore("MostraDettaglio", [] { MostraDettaglio(data::DC->TabellaFattureFiltrate, true); });
}

void TFormCaricaFattura::Ordina(int colonna)
{
    // A column without a field gives null, and the click is ignored.
    if (db::TField* campo = Grid->Modello()->FieldOfColumn(colonna)) {
        ordine_ = campo->FieldName();
        RiapplicaOrdine();
    }
}

void TFormCaricaFattura::RiapplicaOrdine()
{
    // An empty ordine_ means no column was chosen, so the list keeps the order that filtering gave
    // it.
    if (ordine_.empty())
        return;
    memtable::TnuvMemTable& elenco = data::DC->TabellaFattureFiltrate;
    support::EseguiGestore("GridTitleClick", [&] {
        // Keeps the table's current sort options. First then makes the first row of the new order
        // current.
        elenco.SortOn(ordine_, elenco.SortOptions());
        elenco.First();
    });
}

// ---- filters ----

void TFormCaricaFattura::BtnFiltraPeriodoClick()
{
    support::EseguiGestore("BtnFiltraPeriodoClick", [this] {
        // The filter is applied only when its dialog is confirmed. Passing false skips the
        // sequence warning for a narrowed list.
        if (ChiediFiltroPeriodo(*BtnFiltraPeriodo, Filtri, AnnoScelto()))
            FiltraElenco(false);
    });
}

void TFormCaricaFattura::BtnFiltraClienteClick()
{
    support::EseguiGestore("BtnFiltraClienteClick", [this] {
        if (ChiediFiltroCliente(*BtnFiltraCliente, Filtri))
            FiltraElenco(false);
    });
}

void TFormCaricaFattura::BtnFiltraPagatoClick()
{
    support::EseguiGestore("BtnFiltraPagatoClick", [this] {
        if (ChiediFiltroPagato(*BtnFiltraPagato, Filtri))
            FiltraElenco(false);
    });
}

// ---- commands ----

void TFormCaricaFattura::BtnCaricaClick()
{
    support::EseguiGestore("BtnCaricaClick", [this] {
        const memtable::TnuvMemTable& elenco = data::DC->TabellaFattureFiltrate;
        // An empty list has no document to open: the user is asked to choose one.
        if (elenco.IsEmpty()) {
            LabelInfo->setText(QString::fromUtf8("Nessun documento da caricare: selezionare un documento dell'elenco."));
            return;
        }
        int numero = 0;
        std::string modificatore, nome, parte;
        double data = 0;
        if (!elenco.IsEmpty()) {
            numero = elenco.FieldByName("Fattura")->AsInteger();
            modificatore = elenco.FieldByName("Modificatore")->AsString();
            nome = elenco.FieldByName("Denominazione")->AsString();
            data = elenco.FieldByName("Data")->AsDateTime();
            parte = elenco.FieldByName("Tipologia")->AsString();
        }
        // A row without Tipologia opens from the archive of the current tab. Otherwise the archive
        // is chosen from the row's own Tipologia.
        if (parte.empty())
            archivio_.SelezionaArchivio(Tabs->tabText(Tabs->currentIndex()).toStdString());
        else
            archivio_.SelezionaArchivioDaTipologia(parte);
        // The manager is closed before the document opens. close passes through done(), which also
        // closes the detail window.
        close();
        archivio_.ApriDocumento(numero, modificatore, nome, data);
    });
}

void TFormCaricaFattura::BtnEliminaClick()
{
    support::EseguiGestore("BtnEliminaClick", [this] {
        // Both questions default to the second button. Answering anything but Yes to the first
        // cancels; the second only decides whether later numbers are renumbered.
        if (support::MessaggioDomandaChiave("MsgQst.DeleteDoc", "Si desidera eliminare il documento selezionato?",
                                            support::MB_DEFBUTTON2) != support::IDYES)
            return;
        const bool rinumera = support::MessaggioDomandaChiave("MsgQst.UpdateNumeration",
                                                              "Aggiornare i numeri di documento successivi?",
                                                              support::MB_DEFBUTTON2) == support::IDYES;
        const memtable::TnuvMemTable& elenco = data::DC->TabellaFattureFiltrate;
        // On an empty list the call gets number 0 and an empty modifier.
        const int numero = elenco.IsEmpty() ? 0 : elenco.FieldByName("Fattura")->AsInteger();
        const std::string modificatore = elenco.IsEmpty() ? "" : elenco.FieldByName("Modificatore")->AsString();
        archivio_.EliminaFattura(numero, modificatore, rinumera);
        // Rereads the year's list and clears the period, customer and payment filters.
        CambiaAnno();
    });
}

void TFormCaricaFattura::BtnApplicaClick()
{
    support::EseguiGestore("BtnApplicaClick", [this] {
        // Nothing happens on an empty list or when ControllaData refuses the date in
        // EditDataPagamento.
        if (data::DC->TabellaFattureFiltrate.IsEmpty() || !support::ControllaData(*EditDataPagamento))
            return;
        // A valid date that the archive refused (another program changed the
        // list since it was read) leaves the list as its file holds it now.
        if (ApplicaStatoPagamento(archivio_, data::DC->TabellaFattureFiltrate, CbPagato->isChecked(),
                                  EditDataPagamento->text().toStdString()))
            UpdateEditBox();
        else
            RileggiElenco(false);
    }, support::AvvisoErrore::Messaggio);
}

void TFormCaricaFattura::BtnRicostruisciArchivioClick()
{
    support::EseguiGestore("BtnRicostruisciArchivioClick", [this] {
        if (support::MessaggioDomandaChiave(
                "MsgQst.RestoreReports",
                "La funzione di ripristino cercherà di ricostruire l'elenco documenti a partire dai documenti "
                "esistenti. L'elenco attuale verrà irremediabilmente sovrascritto. Si desidera continuare?",
                support::MB_DEFBUTTON2) != support::IDYES)
            return;
        // Takes the code of the current archive. After a successful rebuild for that code and
        // year, CambiaScheda reloads the list and checks its sequence.
        const std::string codice = archivio_.CodiceArchivioCorrente();
        if (archivio_.RicostruisciElencoDocumenti(codice, AnnoScelto()))
            CambiaScheda();
    }, support::AvvisoErrore::Messaggio);
}

void TFormCaricaFattura::DettaglioDocumentoClick()
{
    support::EseguiGestore("DettaglioDocumentoClick", [] { MostraDettaglio(data::DC->TabellaFattureFiltrate, false); });
}

void TFormCaricaFattura::BtnRicercaLiberaClick()
{
    // Istanza can give null, and then there is nothing to search with.
    services::TFormRicercaInTabella* ricerca = services::TFormRicercaInTabella::Istanza();
    if (!ricerca)
        return;
    // UniqueConnection keeps repeated clicks from connecting again, which would refresh once more
    // for each found row.
    connect(ricerca, &services::TFormRicercaInTabella::RigaTrovata, this, &TFormCaricaFattura::RigaTrovata,
            Qt::UniqueConnection);
    ricerca->RicercaInGriglia(Grid);
}

void TFormCaricaFattura::RigaTrovata(QAbstractItemView* griglia)
{
    // The search window is shared, so rows found in another grid are ignored here.
    if (griglia == Grid)
        UpdateEditBox();
}

// ---- window ----

void TFormCaricaFattura::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The base event runs every time. Clearing the label and showing the chosen documents happen
    // only for an event that widgets::Apertura accepts.
    if (!widgets::Apertura(evento)) return;
    LabelInfo->clear();
    MostraDocumentiScelti(this, archivio_);
}

void TFormCaricaFattura::done(int esito)
{
    // Accepting, rejecting and closing all end through done(), so the detail window never outlives
    // the manager's session.
    ChiudiDettaglio();
    QDialog::done(esito);
}


} // namespace archive
