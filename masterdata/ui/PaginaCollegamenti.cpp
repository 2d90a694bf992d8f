// The linked-files page of the registries. The list is filled by FileLister,
// a listing posted to the event loop: it runs after the code that asked for it
// has returned, and a listing still pending when the page goes is dropped with
// it. Several refreshes in a row each clear and refill the list.
#include "masterdata/ui/PaginaCollegamenti.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ImmaginiSistema.h"
#include "masterdata/FileCollegati.h"
#include "platform/widgets/Controls.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidgetItem>
#include <QUrl>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// One listing of a folder into a list view; frees itself when done.
class FileLister : public QObject {
public:
    // Parented to the list, so a listing not yet run is deleted with the list and its queued call
    // never arrives; the icons object is only borrowed.
    FileLister(widgets::TListView* lista, const support::TImmaginiSistema* icone, std::string cartella)
        : QObject(lista), lista_(lista), icone_(icone), cartella_(std::move(cartella))
    {
    }
    // Queued: Execute runs from the event loop after the caller has returned, never inside Start
    // itself.
    void Start() { QMetaObject::invokeMethod(this, [this] { Execute(); }, Qt::QueuedConnection); }

private:
    // Sorting is switched off while items are added so no insert re-sorts the list; one sortItems
    // by name then orders them, and sorting stays off. An empty folder text leaves the list empty.
    // deleteLater frees the lister once control is back in the event loop.
    void Execute()
    {
        lista_->clear();
        lista_->setSortingEnabled(false);
        if (!cartella_.empty())
            for (const std::string& nome : ElencaFileCollegati(cartella_)) {
                auto* voce = new QTreeWidgetItem(lista_, {QString::fromStdString(nome)});
                // The icon comes from the small system image list, looked up by the folder text
                // followed directly by the file name.
                voce->setIcon(0, icone_->IconaFile(QString::fromStdString(cartella_ + nome)));
            }
        lista_->sortItems(0, Qt::AscendingOrder);
        deleteLater();
    }

    widgets::TListView* lista_;
    const support::TImmaginiSistema* icone_;
    std::string cartella_;
};

// A flat 27 by 25 toolbar button appended to barra's layout; barra must already have a layout, as
// BarraPulsanteCollegamenti does when this is called.
widgets::TRxSpeedButton* Pulsante(QWidget* barra, const char* nome, const char* suggerimento)
{
    auto* b = new widgets::TRxSpeedButton(barra);
    b->setObjectName(nome);
    b->setToolTip(QString::fromUtf8(suggerimento));
    b->setAutoRaise(true);
    b->setFixedSize(27, 25);
    barra->layout()->addWidget(b);
    return b;
}

// A menu entry with object name, text and tooltip, appended to menu; its tooltip shows only where
// the menu is set to show tooltips.
widgets::TMenuItem* Voce(QMenu* menu, const char* nome, const char* testo, const char* suggerimento = "")
{
    auto* v = new widgets::TMenuItem(menu);
    v->setObjectName(nome);
    v->setText(QString::fromUtf8(testo));
    v->setToolTip(QString::fromUtf8(suggerimento));
    menu->addAction(v);
    return v;
}

} // namespace

TPaginaCollegamenti::TPaginaCollegamenti(QWidget* parent) : QWidget(parent)
{
    setObjectName("PageCollegamenti");
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    colonna->setSpacing(2);

    // All of this bar's buttons are enabled or disabled together by ElencaCollegamenti.
    BarraPulsanteCollegamenti = new QWidget(this);
    BarraPulsanteCollegamenti->setObjectName("BarraPulsanteCollegamenti");
    auto* barra = new QHBoxLayout(BarraPulsanteCollegamenti);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(1);
    PopupCollegamento = new QMenu(this);
    PopupCollegamento->setObjectName("PopupCollegamento");
    PopCreaCollegamento = Voce(PopupCollegamento, "PopCreaCollegamento", "Crea collegamento",
                               "Crea un collegamento ad un file (il file non viene duplicato, risparmiando spazio su "
                               "disco). ");
    PopDuplicaFile = Voce(PopupCollegamento, "PopDuplicaFile", "Duplica file",
                          "Crea una copia del file indicato. Occupa più spazio, ma eliminando il file originale si "
                          "mantiene comunque l'associazione.");
    // Menus hide action tooltips unless told otherwise; this makes the two explanations above
    // visible.
    PopupCollegamento->setToolTipsVisible(true);
    PopupVisualizzaCollegamenti = new QMenu(this);
    PopupVisualizzaCollegamenti->setObjectName("PopupVisualizzaCollegamenti");
    PopVisLista = Voce(PopupVisualizzaCollegamenti, "PopVisLista", "Lista");
    PopVisIcone = Voce(PopupVisualizzaCollegamenti, "PopVisIcone", "Icone");
    PopVisIconePiccole = Voce(PopupVisualizzaCollegamenti, "PopVisIconePiccole", "IconePiccole");
    PopVisDettagli = Voce(PopupVisualizzaCollegamenti, "PopVisDettagli", "Dettagli");

    BtnAggiungiCollegamento = Pulsante(BarraPulsanteCollegamenti, "BtnAggiungiCollegamento",
                                       "Aggiunge un collegamento ad un file scelto dall'utente");
    BtnAggiungiCollegamento->setMenu(PopupCollegamento);
    // InstantPopup: a click opens the menu at once and the button runs nothing of its own.
    BtnAggiungiCollegamento->setPopupMode(QToolButton::InstantPopup);
    BtnEliminaCollegamento = Pulsante(BarraPulsanteCollegamenti, "BtnEliminaCollegamento",
                                      "Elimina il collegamento correntemente selezionato");
    BtnSceltaIcone = Pulsante(BarraPulsanteCollegamenti, "BtnSceltaIcone",
                              "Cambia la modalità di visualizzazione dei collegamenti");
    BtnSceltaIcone->setMenu(PopupVisualizzaCollegamenti);
    BtnSceltaIcone->setPopupMode(QToolButton::InstantPopup);
    // The stretch after the three buttons keeps them at the left end of the bar.
    barra->addStretch();
    colonna->addWidget(BarraPulsanteCollegamenti);

    ElencoCollegamenti = new widgets::TListView(this);
    ElencoCollegamenti->setObjectName("ElencoCollegamenti");
    ElencoCollegamenti->setColumnCount(1);
    ElencoCollegamenti->setHeaderLabels({"Nome"});
    ElencoCollegamenti->setColumnWidth(0, 420);
    // A flat list of names, with no tree indentation.
    ElencoCollegamenti->setRootIsDecorated(false);
    colonna->addWidget(ElencoCollegamenti, 1);
    // Only the small list is handed to FileLister for the entries' icons.
    ImmaginiSistemaGrandi = support::ListaImmaginiSistema("LARGE", this);
    ImmaginiSistemaPiccole = support::ListaImmaginiSistema("SMALL", this);
    // The page starts in the details view: 16-pixel icons with the column header shown.
    PopVisDettagliClick();

    support::ImpostaImmaginePulsante(BtnAggiungiCollegamento, "BtnSomma", 2);
    support::ImpostaImmaginePulsante(BtnEliminaCollegamento, "BtnSottrai", 2);
    support::ImpostaImmaginePulsante(BtnSceltaIcone, "BtnSceltaIcone", 2);

    connect(ElencoCollegamenti, &QTreeWidget::itemDoubleClicked, this, &TPaginaCollegamenti::ElencoCollegamentiDblClick);
    connect(BtnEliminaCollegamento, &QToolButton::clicked, this, &TPaginaCollegamenti::BtnEliminaCollegamentoClick);
    connect(PopCreaCollegamento, &QAction::triggered, this, &TPaginaCollegamenti::PopCreaCollegamentoClick);
    connect(PopDuplicaFile, &QAction::triggered, this, &TPaginaCollegamenti::PopDuplicaFileClick);
    connect(PopVisLista, &QAction::triggered, this, &TPaginaCollegamenti::PopVisListaClick);
    connect(PopVisIcone, &QAction::triggered, this, &TPaginaCollegamenti::PopVisIconeClick);
    connect(PopVisIconePiccole, &QAction::triggered, this, &TPaginaCollegamenti::PopVisIconePiccoleClick);
    connect(PopVisDettagli, &QAction::triggered, this, &TPaginaCollegamenti::PopVisDettagliClick);
}

// The other window takes the drops while this page filters its events, so drags and drops over it
// are handled in eventFilter; it can be called for several windows.
void TPaginaCollegamenti::AccettaTrascinamento(QWidget* finestra)
{
    finestra->setAcceptDrops(true);
    finestra->installEventFilter(this);
}

// The folder of the current row comes from the CartellaRiga callback; no callback gives empty
// text, and so does an exception, whose message is shown only when avvisa is true. Listing passes
// false, so a refresh never shows an error, while user actions pass true.
std::string TPaginaCollegamenti::Cartella(bool avvisa)
{
    try {
        return CartellaRiga ? CartellaRiga() : std::string();
    } catch (const std::exception& e) {
        if (avvisa) support::MessaggioErrore(e.what());
    }
    return {};
}

void TPaginaCollegamenti::ElencaCollegamenti()
{
    // A listing starts only when the table has rows and the page is active, an unset PaginaAttiva
    // counting as active; otherwise the list is left as it is.
    const bool righe = TabellaConRighe && TabellaConRighe();
    if (righe && (!PaginaAttiva || PaginaAttiva()))
        (new FileLister(ElencoCollegamenti, ImmaginiSistemaPiccole, Cartella(false)))->Start();
    // The button bar follows the rows alone, whether or not the page is active.
    BarraPulsanteCollegamenti->setEnabled(righe);
}

void TPaginaCollegamenti::CreaCollegamentoFile(const std::string& percorso)
{
    // An empty folder skips the link; the list is refreshed either way, as in the copy and delete
    // methods below.
    if (const std::string cartella = Cartella(true); !cartella.empty())
        masterdata::CreaCollegamentoFile(cartella, percorso);
    ElencaCollegamenti();
}

void TPaginaCollegamenti::CopiaFileCollegato(const std::string& percorso)
{
    if (const std::string cartella = Cartella(true); !cartella.empty())
        masterdata::CopiaFileCollegato(cartella, percorso);
    ElencaCollegamenti();
}

void TPaginaCollegamenti::EliminaCollegamento(const std::string& nome)
{
    if (const std::string cartella = Cartella(true); !cartella.empty())
        masterdata::EliminaCollegamento(cartella, nome);
    ElencaCollegamenti();
}

void TPaginaCollegamenti::ApriCollegamento(const std::string& nome)
{
    if (const std::string cartella = Cartella(true); !cartella.empty())
        masterdata::ApriCollegamento(cartella, nome);
}

void TPaginaCollegamenti::FileTrascinati(const std::vector<std::string>& percorsi)
{
    if (percorsi.empty()) return;
    const int risposta =
        support::MessaggioChiave("MsgQst.CreateShortcut", "Creare un collegamento ai file indicati?",
                                 "Conferma creazione", support::MB_YESNOCANCEL | support::MB_ICONQUESTION);
    // One question covers all files: Yes links each one, No copies each one, Cancel does neither.
    if (risposta == support::IDCANCEL) return;
    for (const std::string& percorso : percorsi) {
        // Each file refreshes the list, so several listings are queued; each clears and refills
        // it, and the last one leaves the final state.
        if (risposta == support::IDYES) CreaCollegamentoFile(percorso);
        else CopiaFileCollegato(percorso);
    }
}

std::string TPaginaCollegamenti::DialogCollegamento(const std::string& titolo)
{
    // Returns empty text when the dialog is cancelled, and the callers then do nothing.
    return support::UserDialogs::Current().OpenFileName(titolo, "", "Tutti i file (*)");
}

void TPaginaCollegamenti::ElencoCollegamentiDblClick()
{
    // Uses the name in column 0 of the current item; with no current item nothing happens.
    if (QTreeWidgetItem* voce = ElencoCollegamenti->currentItem()) ApriCollegamento(voce->text(0).toStdString());
}

void TPaginaCollegamenti::BtnEliminaCollegamentoClick()
{
    if (QTreeWidgetItem* voce = ElencoCollegamenti->currentItem()) EliminaCollegamento(voce->text(0).toStdString());
}

void TPaginaCollegamenti::PopCreaCollegamentoClick()
{
    if (const std::string percorso = DialogCollegamento("Crea collegamento"); !percorso.empty())
        CreaCollegamentoFile(percorso);
}

void TPaginaCollegamenti::PopDuplicaFileClick()
{
    if (const std::string percorso = DialogCollegamento("Duplica file"); !percorso.empty())
        CopiaFileCollegato(percorso);
}

void TPaginaCollegamenti::ImpostaVista(int lato, bool dettagli)
{
    // lato is the square icon size in pixels and dettagli shows the column header; Lista and
    // IconePiccole both give 16 pixels without header, Icone 32 without header, Dettagli 16 with
    // header.
    ElencoCollegamenti->setIconSize(QSize(lato, lato));
    ElencoCollegamenti->setHeaderHidden(!dettagli);
}

void TPaginaCollegamenti::PopVisListaClick()
{
    ImpostaVista(16, false);
}

void TPaginaCollegamenti::PopVisIconeClick()
{
    ImpostaVista(32, false);
}

void TPaginaCollegamenti::PopVisIconePiccoleClick()
{
    ImpostaVista(16, false);
}

void TPaginaCollegamenti::PopVisDettagliClick()
{
    ImpostaVista(16, true);
}

bool TPaginaCollegamenti::eventFilter(QObject* oggetto, QEvent* evento)
{
    // Drag enter and move are accepted only when the data carries URLs; any other drag falls
    // through to the base filter.
    if (evento->type() == QEvent::DragEnter || evento->type() == QEvent::DragMove) {
        auto* trascina = static_cast<QDropEvent*>(evento);
        if (trascina->mimeData()->hasUrls()) {
            trascina->acceptProposedAction();
            return true;
        }
    } else if (evento->type() == QEvent::Drop) {
        // Every drop is consumed: only local-file URLs are kept, so a drop with none reaches
        // FileTrascinati with an empty list and does nothing.
        auto* rilascio = static_cast<QDropEvent*>(evento);
        std::vector<std::string> percorsi;
        for (const QUrl& url : rilascio->mimeData()->urls())
            if (url.isLocalFile()) percorsi.push_back(url.toLocalFile().toStdString());
        rilascio->acceptProposedAction();
        // Errors from linking or copying are logged here so that none leaves the event filter.
        try {
            FileTrascinati(percorsi);
        } catch (const std::exception& e) {
            support::GestisciEccezione("Errore nel collegamento dei file.", e, "FileTrascinati", __LINE__, __FILE__,
                                       1);
        }
        return true;
    }
    // Every other event goes on to QWidget's filter unchanged.
    return QWidget::eventFilter(oggetto, evento);
}

} // namespace masterdata
