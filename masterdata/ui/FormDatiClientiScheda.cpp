// The right-hand panel of the customer registry: the card with the current
// customer's documents of one year and archive, the links that open them, and
// the request for a new document of a kind or from a template, which the
// window hands to whoever opened it through VisualizzaAnagraficaClienti.
#include "masterdata/ui/FormDatiClienti.h"

#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/SimpleDictionary.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/MenuFiles.h"
#include "archive/ArchivioDocumenti.h"
#include "archive/SchedaCliente.h"
#include "data/DataModule.h"
#include "data/DataWrapper.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/widgets/Controls.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QTabBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// The tab captions of SelezioneDocumenti, in tab order. CaricaDocumentiCliente turns a tab index
// into one of these names and ignores any index outside the three, so a new tab needs its entry
// here first.
const char* const SchedeDocumenti[] = {"Fatture", "Preventivi", "DDT"};

// The year of today's date. It is used both for the years MenuAnno offers and for the text BtnAnno
// starts with.
int AnnoCorrente()
{
    int anno, mese, giorno;
    rtl::DecodeDate(rtl::Date(), anno, mese, giorno);
    return anno;
}

} // namespace

// Builds the card panel and its commands, then puts PnlLavoro and the panel side by side in a
// splitter. It casts layout() to a QBoxLayout that must already hold PnlLavoro. TabellaDocs is
// made here, so the card methods that test it do nothing until this has run.
void TFormDatiClienti::CostruisciPnlDestro()
{
    PnlDestro = new widgets::TPanel(this);
    PnlDestro->setObjectName("PnlDestro");
    auto* colonna = new QVBoxLayout(PnlDestro);
    colonna->setContentsMargins(2, 2, 2, 2);
    colonna->setSpacing(2);

    auto* titolo = new QWidget(PnlDestro);
    auto* riga = new QHBoxLayout(titolo);
    riga->setContentsMargins(0, 0, 0, 0);
    auto* etichetta = new QLabel(" Documenti Cliente", titolo);
    QFont grassetto = etichetta->font();
    grassetto.setBold(true);
    etichetta->setFont(grassetto);
    riga->addWidget(etichetta, 1);
    MenuAnno = new QMenu(this);
    MenuAnno->setObjectName("MenuAnno");
    // Each year from archive::AnniScheda becomes an action named "PopAnno" plus the year.
    // PopAnnoClick copies the action's text onto BtnAnno, and AnnoScheda reads it back as a
    // number.
    for (int anno : archive::AnniScheda(AnnoCorrente())) {
        QAction* voce = MenuAnno->addAction(QString::number(anno));
        voce->setObjectName(QString("PopAnno%1").arg(anno));
    }
    BtnAnno = new widgets::TSpeedButton(titolo);
    BtnAnno->setObjectName("BtnAnno");
    BtnAnno->setToolTip("Anno dei documenti");
    BtnAnno->setText(QString::number(AnnoCorrente()));
    BtnAnno->setMenu(MenuAnno);
    BtnAnno->setPopupMode(QToolButton::InstantPopup);
    riga->addWidget(BtnAnno);
    BtnNascondiSchedaClienteZ = new widgets::TSpeedButton(titolo);
    BtnNascondiSchedaClienteZ->setObjectName("BtnNascondiSchedaClienteZ");
    BtnNascondiSchedaClienteZ->setText(">");
    BtnNascondiSchedaClienteZ->setToolTip("Nasconde la scheda del cliente");
    riga->addWidget(BtnNascondiSchedaClienteZ);
    colonna->addWidget(titolo);

    SchedaCliente = new QTextBrowser(PnlDestro);
    SchedaCliente->setObjectName("SchedaCliente");
    // The browser follows no link by itself. anchorClicked reaches SchedaClienteHotSpotClick,
    // which opens the document in the main window.
    SchedaCliente->setOpenLinks(false);
    SchedaCliente->setOpenExternalLinks(false);
    SchedaCliente->setFont(QFont("Arial", 8));
    QPalette sfondo = SchedaCliente->palette();
    // The text area takes the window colour as its background, so the card reads as part of the
    // panel.
    sfondo.setColor(QPalette::Base, sfondo.color(QPalette::Window));
    SchedaCliente->setPalette(sfondo);
    colonna->addWidget(SchedaCliente, 1);

    PopupNuovoDocumento = new QMenu(this);
    PopupNuovoDocumento->setObjectName("PopupNuovoDocumento");
    const std::pair<const char*, const char*> tipi[] = {{"PopupNuovaFattura", "Fattura"},
                                                        {"PopupNotaDaAccredito", "Nota d'accredito"},
                                                        {"PopupFatturaAccompagnatoria", "Fattura accompagnatoria"},
                                                        {"PopupDocumentoTrasporto", "Documento di trasporto"},
                                                        {"PopupPreventivo", "Preventivo"}};
    // One tag per entry of tipi, paired by position: "Fattura" gets 1 and "Preventivo" gets 9. The
    // loop indexes tag with tipi's size, so both arrays need the same length.
    const int tag[] = {1, 7, 4, 8, 9};
    for (std::size_t i = 0; i < std::size(tipi); ++i) {
        auto* voce = new widgets::TMenuItem(PopupNuovoDocumento);
        voce->setObjectName(tipi[i].first);
        voce->setText(QString::fromUtf8(tipi[i].second));
        voce->SetTag(tag[i]);
        PopupNuovoDocumento->addAction(voce);
    }
    PopupNuovoDocumento->addSeparator();
    // Filled later by CaricaModelli, whose callback sends each item to CreaDaModello.
    PopupFatturaDaModello = PopupNuovoDocumento->addMenu("Da modello");
    PopupFatturaDaModello->setObjectName("PopupFatturaDaModello");
    PopupFatturaDaModello->menuAction()->setObjectName("PopupFatturaDaModelloVoce");
    BtnCreaDocumento = new widgets::TBitBtn(PnlDestro);
    BtnCreaDocumento->setObjectName("BtnCreaDocumento");
    BtnCreaDocumento->setText("Nuovo documento");
    BtnCreaDocumento->setToolTip("Crea un nuovo documento per il cliente");
    BtnCreaDocumento->setMenu(PopupNuovoDocumento);
    colonna->addWidget(BtnCreaDocumento);

    SelezioneDocumenti = new QTabBar(PnlDestro);
    SelezioneDocumenti->setObjectName("SelezioneDocumenti");
    SelezioneDocumenti->setShape(QTabBar::RoundedSouth);
    for (const char* scheda : SchedeDocumenti) SelezioneDocumenti->addTab(scheda);
    colonna->addWidget(SelezioneDocumenti);

    // The panel sits right of the grid and the fields, behind a splitter.
    auto* principale = static_cast<QBoxLayout*>(layout());
    // The slot PnlLavoro held in the main layout is remembered, so the splitter takes that same
    // place once PnlLavoro has moved into it.
    const int posto = principale->indexOf(PnlLavoro);
    principale->removeWidget(PnlLavoro);
    RxSplitter = new QSplitter(Qt::Horizontal, this);
    RxSplitter->setObjectName("RxSplitter");
    RxSplitter->setChildrenCollapsible(false);
    RxSplitter->addWidget(PnlLavoro);
    RxSplitter->addWidget(PnlDestro);
    RxSplitter->setStretchFactor(0, 1);
    // The card starts 210 pixels wide. In a window 1000 wide the sizes are 790 and 210. With
    // stretch factor 1 on the first pane, a resize widens or narrows only the grid side, and
    // neither pane can be dragged shut.
    RxSplitter->setSizes({width() - 210, 210});
    principale->insertWidget(posto, RxSplitter, 1);

    TabellaDocs = std::make_unique<memtable::TnuvMemTable>();
    archive::PreparaTabellaDocs(*TabellaDocs);

    connect(SelezioneDocumenti, &QTabBar::currentChanged, this, &TFormDatiClienti::SelezioneDocumentiChange);
    connect(MenuAnno, &QMenu::triggered, this, &TFormDatiClienti::PopAnnoClick);
    connect(SchedaCliente, &QTextBrowser::anchorClicked, this, &TFormDatiClienti::SchedaClienteHotSpotClick);
    connect(BtnNascondiSchedaClienteZ, &QToolButton::clicked, this, &TFormDatiClienti::BtnNascondiSchedaClienteClick);
    // Only the TMenuItem entries made above get connected. The separator and the "Da modello"
    // submenu action are plain QActions and fail the cast. The lambda captures its action so
    // PopupNuovoDocClick can read that item's text.
    for (QAction* voce : PopupNuovoDocumento->actions())
        if (qobject_cast<widgets::TMenuItem*>(voce))
            connect(voce, &QAction::triggered, this, [this, voce] { PopupNuovoDocClick(voce); });
}

int TFormDatiClienti::AnnoScheda() const
{
    // QString::toInt gives 0 for text that is not a number. In the code shown, BtnAnno's text is
    // set only from the current year or from a MenuAnno item.
    return BtnAnno->text().toInt();
}

void TFormDatiClienti::CaricaDocumentiCliente(int scheda)
{
    // An index outside the tabs does nothing and keeps the last list, for example -1 from
    // QTabBar::currentIndex when there is no tab.
    if (!TabellaDocs || scheda < 0 || scheda >= static_cast<int>(std::size(SchedeDocumenti))) return;
    try {
        if (!archive::ArchivioDocumenti) {
            // With no archive open, the list is emptied so the card shows nothing from an earlier
            // load.
            TabellaDocs->EmptyTable();
            return;
        }
        // The tab's name gives the archive code. Together with the year on BtnAnno, that code
        // picks the file of the year's documents.
        const std::string codice = archive::CodiceArchivioScheda(SchedeDocumenti[scheda]);
        archive::CaricaDocumentiScheda(*TabellaDocs,
                                       archive::ArchivioDocumenti->PercorsoElencoDocumenti(AnnoScheda(), codice),
                                       data::DC->SaveFormat);
    } catch (const std::exception& e) {
        // The list is emptied before the error is reported, so a load that failed partway does not
        // feed the card.
        TabellaDocs->EmptyTable();
        support::GestisciEccezione("Impossibile leggere l'elenco dei documenti dell'anno.", e,
                                   "CaricaDocumentiCliente", __LINE__, __FILE__, 1);
    }
}

void TFormDatiClienti::AggiornaSchedaCliente()
{
    if (!TabellaDocs) return;
    // An empty registry gives an empty name. The card is built from whatever TabellaDocs holds, so
    // callers load it first, as SelezioneDocumentiChange and PopAnnoClick do.
    const std::string nome =
        TabellaCorrente->IsEmpty() ? std::string() : TabellaCorrente->FieldByName("Denominazione")->AsString();
    SchedaCliente->setHtml(QString::fromStdString(archive::TestoSchedaCliente(*TabellaDocs, nome)));
    SchedaCliente->setDocumentTitle("Scheda Cliente");
}

void TFormDatiClienti::ApriDocumentoDaScheda(const std::string& collegamento)
{
    // The steps run in a set order: the archive of the document's kind, then that archive's list
    // for the year on BtnAnno, then the document by number, modifier, name and date.
    const auto documento = archive::DocumentoDaCollegamento(collegamento);
    if (documento && archive::ArchivioDocumenti) {
        try {
            archive::ArchivioDocumenti->SelezionaArchivioDaTipologia(documento->tipologia);
            archive::ArchivioDocumenti->CaricaElencoDocumenti(AnnoScheda());
            archive::ArchivioDocumenti->ApriDocumento(documento->numero, documento->modificatore, documento->nome,
                                                      documento->data);
        } catch (const std::exception& e) {
            archive::SegnalaErrore("Impossibile aprire il documento.", e, "ApriDocumentoDaScheda", __LINE__, __FILE__,
                                   1);
        }
    }
    // The window closes in every case, even when the link names no document or the open failed.
    close();
}

void TFormDatiClienti::RichiediNuovoDocumento(const std::string& tipologia, const std::string& modello)
{
    // With no current customer nothing is requested and the window stays open.
    if (TabellaCorrente->IsEmpty()) return;
    auto cliente = std::make_unique<data::TDwCliente>(*TabellaCorrente);
    // The dictionary is made on the first request only and is then reused.
    if (!RichiestaDocumento) RichiestaDocumento = std::make_unique<support::TSimpleDictionary>();
    RichiestaDocumento->AggiungiOggetto("ClienteSelezionato", std::move(cliente));
    RichiestaDocumento->ImpostaValore("TipologiaDocumento", tipologia);
    RichiestaDocumento->ImpostaValore("Modello", modello);
    close();
}

void TFormDatiClienti::CaricaModelli()
{
    // One item for each file matching "*.pnt" in the shared Templates folder. Each item calls
    // CreaDaModello with itself.
    support::CaricaMenuFiles(*PopupFatturaDaModello, support::SottocartellaCondivisa("Templates") + "*.pnt", 3,
                             [this](QAction& voce) { CreaDaModello(&voce); });
}

void TFormDatiClienti::SelezioneDocumentiChange(int scheda)
{
    CaricaDocumentiCliente(scheda);
    AggiornaSchedaCliente();
}

void TFormDatiClienti::PopAnnoClick(QAction* voce)
{
    BtnAnno->setText(voce->text());
    CaricaDocumentiCliente(SelezioneDocumenti->currentIndex());
    AggiornaSchedaCliente();
}

void TFormDatiClienti::SchedaClienteHotSpotClick(const QUrl& collegamento)
{
    // toEncoded keeps the link's percent-escapes, so the string handed on is the link as encoded.
    ApriDocumentoDaScheda(collegamento.toEncoded().toStdString());
}

void TFormDatiClienti::BtnNascondiSchedaClienteClick()
{
    // The panel is only hidden, not freed, and the splitter gives its room to the grid side.
    PnlDestro->hide();
}

void TFormDatiClienti::PopupNuovoDocClick(QAction* voce)
{
    // The item's caption becomes the document kind and the template is left empty. CreaDaModello
    // does the reverse, so exactly one of the two is set.
    RichiediNuovoDocumento(voce->text().toStdString(), "");
}

void TFormDatiClienti::CreaDaModello(QAction* voce)
{
    RichiediNuovoDocumento("", voce->text().toStdString());
}

std::unique_ptr<support::TSimpleDictionary> VisualizzaAnagraficaClienti(TFormDatiClienti* finestra)
{
    std::unique_ptr<support::TSimpleDictionary> richiesta;
    // A null window yields no request.
    if (!finestra) return richiesta;
    // The window hands its request over when it is freed, or here when it is
    // still waiting for that.
    QPointer<TFormDatiClienti> guardia(finestra);
    // Set before exec, so a window freed during or right after its modal loop can move its request
    // into this local.
    finestra->DestinazioneRichiesta = &richiesta;
    finestra->exec();
    // The QPointer is null when the window was freed during exec. In that case the request has
    // already arrived through DestinazioneRichiesta.
    if (guardia) {
        // Cleared so that freeing the window later does not write into a local that is no longer
        // there.
        guardia->DestinazioneRichiesta = nullptr;
        // The request is moved only when the window has one, so a request already handed over is
        // not replaced by an empty one.
        if (guardia->RichiestaDocumento) richiesta = std::move(guardia->RichiestaDocumento);
    }
    return richiesta;
}

} // namespace masterdata
