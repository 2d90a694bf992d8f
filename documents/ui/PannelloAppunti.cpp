// The notes panel: its controls, their handlers and the reminder pop-up.
#include "documents/ui/PannelloAppunti.h"

#include "components/TAHListBox.h"
#include "data/DataModule.h"
#include "data/DittaInUso.h"
#include "data/FusioneTabella.h"
#include "services/ui/FormPromemoria.h"
#include "services/ui/FormSelezioneData.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/ui/Aspetto.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/TImageList.h"
#include "platform/widgets/ValidatoreCp1252.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace documents {

namespace {

// Runs a handler that stores the notes: a company that another program holds,
// or that a restore replaced, is a refusal the user reads as it is, with what
// became of the change; any other error goes to the error entry.
void EseguiSalvataggioAppunti(const char* funzione, const std::function<void()>& gestore,
                              const char* esito = "La modifica degli appunti non è stata salvata.")
{
    // Only EDittaInUso is caught inside. Any other exception leaves the inner lambda and is
    // handled by EseguiGestore. The message is the refusal's own text, a blank line, then esito;
    // for the add and modify buttons esito is the NonSalvato sentence.
    support::EseguiGestore(funzione, [&] {
        try {
            gestore();
        } catch (const data::EDittaInUso& rifiuto) {
            support::MessaggioErrore(std::string(rifiuto.what()) + "\n\n" + esito);
        }
    });
}

// Passed as esito by the add and modify buttons, because a failed save leaves the typed text in
// the boxes.
constexpr const char* NonSalvato = "L'appunto non è stato salvato: quanto scritto è ancora nei campi.";

// Green, yellow and red for priorities 0, 1 and 2.
const support::TColor ColoriPriorita[] = {32768, 65535, 255};

// A priority item: the window colour, then the priority's colour 2 pixels inside.
void DisegnaPriorita(QPainter& p, const QRect& r, int indice)
{
    // The window-colour fill first erases whatever was drawn in the rectangle before.
    p.fillRect(r, support::ColoreQt(support::clWindow));
    // An index outside 0..2, such as -1 when the box has no current item, leaves only the window
    // colour.
    if (indice >= 0 && indice < 3)
        p.fillRect(r.adjusted(2, 2, -2, -2), support::ColoreQt(ColoriPriorita[indice]));
}

class DelegatoPriorita : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the colour of the row's priority is painted. The item texts "1", "2" and "3" are never
    // drawn.
    void paint(QPainter* p, const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override
    {
        DisegnaPriorita(*p, opzione.rect, indice.row());
        if (opzione.state & QStyle::State_Selected) {
            p->setPen(Qt::DotLine);
            // The outline rectangle is shrunk by one pixel on the right and bottom so that its
            // lines stay inside the item.
            p->drawRect(opzione.rect.adjusted(0, 0, -1, -1));
        }
    }
};

// EditI_Priorita: the owner-drawn priority box, items "1", "2", "3" drawn as colours.
class TComboPriorita : public widgets::TComboBox {
public:
    explicit TComboPriorita(QWidget* parent) : widgets::TComboBox(parent)
    {
        // A drop-down list: the priority is chosen, never typed.
        setEditable(false);
        // Item indexes 0, 1 and 2 match the ColoriPriorita entries and the priorities 0..2 that
        // DatiEditati reads with currentIndex.
        addItems({"1", "2", "3"});
        setItemDelegate(new DelegatoPriorita(this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opzione;
        initStyleOption(&opzione);
        // The current text is cleared so the style draws only the frame and the arrow, without the
        // digit.
        opzione.currentText.clear();
        p.drawComplexControl(QStyle::CC_ComboBox, opzione);
        // The edit-field area inside the frame is then covered with the current priority's colour.
        const QRect campo = style()->subControlRect(QStyle::CC_ComboBox, &opzione, QStyle::SC_ComboBoxEditField, this);
        DisegnaPriorita(p, campo, currentIndex());
    }
};

widgets::TFlatSpeedButton* Pulsante(QWidget* genitore, const char* nome, const char* suggerimento)
{
    auto* b = new widgets::TFlatSpeedButton(genitore);
    b->setObjectName(nome);
    b->setToolTip(QString::fromUtf8(suggerimento));
    b->setAutoRaise(true);
    // With TabFocus, a click on the button does not take focus from the box being typed in, but
    // Tab still reaches the button.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

widgets::TMaskEdit* Maschera(QWidget* genitore, const char* nome, const char* maschera, int larghezza)
{
    auto* e = new widgets::TMaskEdit(genitore);
    e->setObjectName(nome);
    // The Qt input mask decides which characters each position accepts; the width is fixed so the
    // grid cannot stretch the box.
    e->setInputMask(maschera);
    e->setFixedWidth(larghezza);
    return e;
}

QLabel* Didascalia(QWidget* genitore, const char* testo, QWidget* compagno)
{
    auto* l = new QLabel(QString::fromUtf8(testo), genitore);
    l->setBuddy(compagno);
    return l;
}

} // namespace

TPannelloAppunti::TPannelloAppunti(QWidget* parent) : QWidget(parent)
{
    setObjectName("PannelloAppunti");
    // The panel cannot be narrowed below 220 pixels, which keeps the edit area's fixed-width boxes
    // visible.
    setMinimumWidth(220);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    CreaTitolo();
    // The title label sits on the bar built by CreaTitolo, so its parent widget is the whole bar.
    // CreaTitolo must run before this line.
    layout->addWidget(TitoloAppunti->parentWidget());

    SmallImageList = new widgets::TImageList(14, 14, this);
    // A picture missing from the cache is skipped, so the image list can end up with fewer than
    // three entries.
    for (const char* nome : {"Priorita01", "Priorita02", "Priorita03"})
        if (const QPixmap* p = support::ImmagineDaCache(nome, true))
            SmallImageList->Add(*p);
    ElencoAppunti = new components::TAHListBox(this);
    ElencoAppunti->setObjectName("ElencoAppunti");
    ElencoAppunti->SetImages(SmallImageList);
    ElencoAppunti->SetOddEvenColors(true);
    ElencoAppunti->SetEvenColor(16244694);
    ElencoAppunti->SetOddColor(15912375);
    ElencoAppunti->OnGetImageIndex = [this](components::TAHListBox*, int riga, int& immagine) {
        // priorita_ is refilled in step with the list items, so a row's position is also its index
        // in priorita_. A row outside that range gets -1, which means no picture.
        immagine = riga >= 0 && riga < static_cast<int>(priorita_.size()) ? priorita_[riga] : -1;
    };
    // Both a click and a key release show the selected note, so browsing with the arrow keys fills
    // the boxes as well.
    connect(ElencoAppunti, &components::TAHListBox::OnClick, this,
            [this] { support::EseguiGestore("ElencoAppuntiClick", [this] { MostraAppuntoSelezionato(); }); });
    connect(ElencoAppunti, &components::TAHListBox::OnKeyUp, this,
            [this] { support::EseguiGestore("ElencoAppuntiKeyUp", [this] { MostraAppuntoSelezionato(); }); });
    connect(ElencoAppunti, &components::TAHListBox::OnDblClick, this, &TPannelloAppunti::ElencoAppuntiDblClick);
    layout->addWidget(ElencoAppunti, 1);

    CreaAreaModifica();
    layout->addWidget(PnlAppunti);
    // CreaMenu attaches the sort menu to BtnOrdinaAppunti, so it must run after CreaTitolo has
    // created that button.
    CreaMenu();
    // The alarm box starts unchecked, so this call disables the date, time and warning boxes and
    // the date button until the box is ticked.
    EditB_AllarmeClick();
}

TPannelloAppunti::~TPannelloAppunti()
{
    // The reminder's parent is the top-level window, not this panel, so the panel deletes it
    // itself. If the reminder is already gone, the QPointer is null and the delete does nothing.
    delete promemoria_.data();
}

void TPannelloAppunti::CreaTitolo()
{
    auto* barra = new widgets::TPanel(this);
    barra->setObjectName("BarraTitoloAppunti");
    barra->setAutoFillBackground(true);
    QPalette colori = barra->palette();
    colori.setColor(QPalette::Window, support::ColoreQt(support::clBtnShadow));
    colori.setColor(QPalette::WindowText, Qt::white);
    barra->setPalette(colori);
    auto* riga = new QHBoxLayout(barra);
    riga->setContentsMargins(2, 2, 2, 2);
    TitoloAppunti = new widgets::TLabel(barra);
    TitoloAppunti->setObjectName("TitoloAppunti");
    TitoloAppunti->setText(" Appunti e note");
    QFont grassetto = TitoloAppunti->font();
    grassetto.setBold(true);
    TitoloAppunti->setFont(grassetto);
    riga->addWidget(TitoloAppunti, 1);
    BtnOrdinaAppunti = new QToolButton(barra);
    BtnOrdinaAppunti->setObjectName("BtnOrdinaAppunti");
    BtnOrdinaAppunti->setText("Ordina");
    BtnOrdinaAppunti->setToolTip("Ordina gli appunti");
    BtnOrdinaAppunti->setAutoRaise(true);
    BtnOrdinaAppunti->setPopupMode(QToolButton::InstantPopup);
    riga->addWidget(BtnOrdinaAppunti);
    BtnChiudiNote = new widgets::TFlatSpeedButton(barra);
    BtnChiudiNote->setObjectName("BtnChiudiNote");
    BtnChiudiNote->setToolTip("Chiudi");
    BtnChiudiNote->setAutoRaise(true);
    support::ImpostaImmaginePulsante(BtnChiudiNote, "BtnChiudiPagina", 2);
    riga->addWidget(BtnChiudiNote);
    // With no OnChiudi set, the close button does nothing.
    connect(BtnChiudiNote, &QToolButton::clicked, this, [this] {
        if (OnChiudi)
            OnChiudi();
    });
}

void TPannelloAppunti::CreaAreaModifica()
{
    PnlAppunti = new widgets::TPanel(this);
    PnlAppunti->setObjectName("PnlAppunti");
    auto* griglia = new QGridLayout(PnlAppunti);
    griglia->setContentsMargins(4, 4, 4, 4);
    griglia->setVerticalSpacing(3);

    EditS_Appunto = new widgets::TEdit(PnlAppunti);
    EditS_Appunto->setObjectName("EditS_Appunto");
    // The title is limited to 128 characters and the note text to 2048.
    EditS_Appunto->setMaxLength(128);
    EditS_Appunto->setValidator(new widgets::TValidatoreCp1252(EditS_Appunto));
    EditS_MemoAppunto = new widgets::TMemo(PnlAppunti);
    EditS_MemoAppunto->setObjectName("EditS_MemoAppunto");
    EditS_MemoAppunto->SetMaxLength(2048);
    EditS_MemoAppunto->setFixedHeight(70);
    // Tab moves the focus to the next control instead of inserting a tab into the note.
    EditS_MemoAppunto->setTabChangesFocus(true);
    EditI_Priorita = new TComboPriorita(PnlAppunti);
    EditI_Priorita->setObjectName("EditI_Priorita");
    EditI_Priorita->setFixedWidth(56);
    // A new note starts with the first priority, index 0.
    EditI_Priorita->setCurrentIndex(0);
    EditB_Allarme = new widgets::TCheckBox(PnlAppunti);
    EditB_Allarme->setObjectName("EditB_Allarme");
    EditB_Allarme->setText("Allarme");
    // In the Qt mask, 9 is an optional digit, 0 is a required digit and '_' is the blank
    // character. Day and month digits may be left blank, while the four year digits are required.
    EditS_DataScadenza = Maschera(PnlAppunti, "EditS_DataScadenza", "99/99/0000;_", 90);
    BtnScegliData = Pulsante(PnlAppunti, "BtnScegliData", "Scegli la data");
    // The first hour digit is optional, so "9:30" and "09:30" both fit the mask. The warning box
    // uses the same mask.
    EditS_OraScadenza = Maschera(PnlAppunti, "EditS_OraScadenza", "90:00;_", 50);
    EditS_Preavviso = Maschera(PnlAppunti, "EditS_Preavviso", "90:00;_", 50);

    // The '&' in each caption sets the Alt mnemonic, and the buddy passes the focus to the paired
    // box.
    griglia->addWidget(Didascalia(PnlAppunti, "Tito&lo", EditS_Appunto), 0, 0);
    griglia->addWidget(EditS_Appunto, 0, 1, 1, 4);
    griglia->addWidget(Didascalia(PnlAppunti, "&Nota", EditS_MemoAppunto), 1, 0, Qt::AlignTop);
    griglia->addWidget(EditS_MemoAppunto, 1, 1, 1, 4);
    griglia->addWidget(Didascalia(PnlAppunti, "&Priorità", EditI_Priorita), 2, 0);
    griglia->addWidget(EditI_Priorita, 2, 1);
    griglia->addWidget(EditB_Allarme, 2, 2, 1, 3);
    griglia->addWidget(Didascalia(PnlAppunti, "&Scadenza", EditS_DataScadenza), 3, 0);
    auto* data = new QHBoxLayout;
    data->setSpacing(2);
    data->addWidget(EditS_DataScadenza);
    data->addWidget(BtnScegliData);
    data->addStretch();
    griglia->addLayout(data, 3, 1, 1, 4);
    griglia->addWidget(Didascalia(PnlAppunti, "&Ora", EditS_OraScadenza), 4, 0);
    griglia->addWidget(EditS_OraScadenza, 4, 1);
    griglia->addWidget(Didascalia(PnlAppunti, "Pr&eavviso", EditS_Preavviso), 4, 2);
    griglia->addWidget(EditS_Preavviso, 4, 3);
    // Only column 4 stretches, so the fixed-width boxes stay packed on the left as the panel
    // widens.
    griglia->setColumnStretch(4, 1);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->setSpacing(2);
    BtnAggiungiAppunto = Pulsante(PnlAppunti, "BtnAggiungiAppunto", "Aggiungi l'appunto");
    BtnModificaAppunto = Pulsante(PnlAppunti, "BtnModificaAppunto", "Modifica l'appunto selezionato");
    BtnEliminaAppunto = Pulsante(PnlAppunti, "BtnEliminaAppunto", "Elimina l'appunto selezionato");
    BtnSvuotaAppunti = Pulsante(PnlAppunti, "BtnSvuotaAppunti", "Elimina più appunti");
    for (auto* b : {BtnAggiungiAppunto, BtnModificaAppunto, BtnEliminaAppunto, BtnSvuotaAppunti})
        pulsanti->addWidget(b);
    pulsanti->addStretch();
    griglia->addLayout(pulsanti, 5, 0, 1, 5);

    connect(EditB_Allarme, &QCheckBox::clicked, this, &TPannelloAppunti::EditB_AllarmeClick);
    connect(BtnScegliData, &QToolButton::clicked, this, &TPannelloAppunti::BtnScegliDataClick);
    connect(BtnAggiungiAppunto, &QToolButton::clicked, this, &TPannelloAppunti::BtnAggiungiAppuntoClick);
    connect(BtnModificaAppunto, &QToolButton::clicked, this, &TPannelloAppunti::BtnModificaAppuntoClick);
    connect(BtnEliminaAppunto, &QToolButton::clicked, this, &TPannelloAppunti::BtnEliminaAppuntoClick);
    connect(BtnSvuotaAppunti, &QToolButton::clicked, this, &TPannelloAppunti::BtnSvuotaAppuntiClick);
}

void TPannelloAppunti::CreaMenu()
{
    PopupOrdinaAppunti = new QMenu(this);
    PopupOrdinaAppunti->setObjectName("PopupOrdinaAppunti");
    // Each pair holds the menu text and the field list, which OrdinaAppunti passes unchanged to
    // the notes service. The last entry names two fields joined by ';'.
    const std::pair<const char*, const char*> ordini[] = {{"Per Descrizione", "Appunto"},
                                                          {"Per Importanza", "Priorita"},
                                                          {"Per Data", "DataScadenza"},
                                                          {"Per Data e Ora", "DataScadenza;OraScadenza"}};
    const char* nomi[] = {"PopDescrizione", "PopImportanza", "PopData", "PopDataOra"};
    for (int i = 0; i < 4; ++i) {
        QAction* voce = PopupOrdinaAppunti->addAction(ordini[i].first);
        voce->setObjectName(nomi[i]);
        // The handler name identifies the action to EseguiGestore. The field list is copied into
        // the lambda as a std::string.
        connect(voce, &QAction::triggered, this, [this, nome = nomi[i], campi = std::string(ordini[i].second)] {
            support::EseguiGestore(nome, [this, campi] { OrdinaAppunti(campi); });
        });
    }
    // InstantPopup opens the sort menu on a plain click, without a separate arrow.
    BtnOrdinaAppunti->setMenu(PopupOrdinaAppunti);

    // This menu is not attached to a button; BtnSvuotaAppuntiClick opens it by hand below
    // BtnSvuotaAppunti.
    PopupSvuotaAppunti = new QMenu(this);
    PopupSvuotaAppunti->setObjectName("PopupSvuotaAppunti");
    QAction* tutti = PopupSvuotaAppunti->addAction("Elimina tutti gli appunti");
    tutti->setObjectName("PopEliminaTutti");
    connect(tutti, &QAction::triggered, this, &TPannelloAppunti::PopEliminaTuttiClick);
    QAction* vecchi = PopupSvuotaAppunti->addAction(QString::fromUtf8("Elimina appunti più vecchi"));
    vecchi->setObjectName("PopEliminaVecchi");
    connect(vecchi, &QAction::triggered, this, &TPannelloAppunti::PopEliminaVecchiClick);
}

TAppunti& TPannelloAppunti::Appunti()
{
    // The service is built on first use and dereferences data::DC, so the data module must exist
    // by then. The clock is read only at this moment, so changing Orologio afterwards has no
    // effect on the service.
    if (!appunti_) {
        data::TDC& dc = *data::DC;
        // The save callback keeps a reference to the data module, which must outlive appunti_.
        appunti_ = std::make_unique<TAppunti>(
            dc.TabellaAppunti, [&dc] { dc.SalvaTabella(dc.TabellaAppunti, "Data", "Appunti", 1); }, Orologio);
        // The alarm is routed through EseguiGestore, so an exception while showing the reminder is
        // handled there.
        appunti_->OnAllarme = [this](const TAllarme& allarme) {
            support::EseguiGestore("AllarmeAppuntamento", [this, &allarme] { AllarmeAppuntamento(allarme); });
        };
    }
    return *appunti_;
}

DatiAppunto TPannelloAppunti::DatiEditati() const
{
    DatiAppunto d;
    d.Titolo = EditS_Appunto->text().toStdString();
    d.Testo = EditS_MemoAppunto->toPlainText().toStdString();
    // With no item current, currentIndex is -1, and std::max turns it into priority 0.
    d.Priorita = std::max(0, EditI_Priorita->currentIndex());
    d.Allarme = EditB_Allarme->isChecked();
    d.Data = EditS_DataScadenza->text().toStdString();
    d.Ora = EditS_OraScadenza->text().toStdString();
    d.Preavviso = EditS_Preavviso->text().toStdString();
    return d;
}

void TPannelloAppunti::AggiornaElencoAppunti()
{
    // Without a data module the list keeps its old contents.
    if (!data::DC)
        return;
    const std::vector<RigaAppunto> righe = Appunti().AggiornaElenco();
    // The list and priorita_ are both cleared and then filled in the same loop, which keeps each
    // row aligned with its priority.
    ElencoAppunti->clear();
    priorita_.clear();
    for (const RigaAppunto& r : righe) {
        ElencoAppunti->addItem(QString::fromStdString(r.Titolo));
        priorita_.push_back(r.Priorita);
    }
}

void TPannelloAppunti::SalvaAppunto(ModoAppunto modo)
{
    DatiAppunto dati = DatiEditati();
    bool salvato = false;
    try {
        // Each of the four caught errors ends the method early, leaving both the boxes and the
        // list as they were, except in the changed-table case.
        salvato = Appunti().SalvaAppunto(modo, dati);
    } catch (const rtl::EDatabaseError& e) {
        // A character the notes file cannot hold: the boxes keep what was typed.
        support::MessaggioErroreTitolo(std::string("L'appunto non è stato salvato.\n") + e.what(), "Errore formato");
        return;
    } catch (const data::ETabellaCambiata& e) {
        // Another program changed that note meanwhile: the list shows the
        // notes as they are now, the boxes the other's version of the note
        // with what was typed over it (what was typed, when it was deleted).
        support::MessaggioErrore(e.TestoConCampiTenuti());
        // The values typed before the save are passed along, so DopoRifiuto can lay them over the
        // other program's version of the note.
        DopoRifiuto(e, dati);
        return;
    } catch (const EAppuntoNonScelto& e) {
        support::MessaggioErrore(e.what());
        return;
    } catch (const data::ERigaNonScelta& e) {
        support::MessaggioErrore(e.what());
        return;
    }
    // Without an alarm the boxes show what was stored: today and now.
    EditS_DataScadenza->setText(QString::fromStdString(dati.Data));
    EditS_OraScadenza->setText(QString::fromStdString(dati.Ora));
    EditS_Preavviso->setText(QString::fromStdString(dati.Preavviso));
    // When the service reports nothing saved, the boxes are still rewritten from dati, but the
    // list is not refilled.
    if (salvato)
        AggiornaElencoAppunti();
}

void TPannelloAppunti::MostraAppuntoSelezionato()
{
    QListWidgetItem* riga = ElencoAppunti->currentItem();
    // A current item that is no longer selected, for example after a Ctrl-click, shows nothing.
    if (!riga || !riga->isSelected())
        return;
    // The note is looked up by the title text shown in the row, not by the row's position.
    const std::optional<DatiAppunto> dati = Appunti().MostraAppunto(riga->text().toStdString());
    if (!dati)
        return;
    // The user chose the note: the commands act on it.
    data::DC->RigaScelta(data::DC->TabellaAppunti);
    MostraNeiCampi(*dati);
}

void TPannelloAppunti::MostraNeiCampi(const DatiAppunto& dati)
{
    EditS_Appunto->setText(QString::fromStdString(dati.Titolo));
    EditS_MemoAppunto->setPlainText(QString::fromStdString(dati.Testo));
    // A stored priority outside 0..2 is clamped for display; for example, 5 shows as the third
    // colour and -1 as the first.
    EditI_Priorita->setCurrentIndex(std::clamp(dati.Priorita, 0, 2));
    EditS_DataScadenza->setText(QString::fromStdString(dati.Data));
    EditS_OraScadenza->setText(QString::fromStdString(dati.Ora));
    EditS_Preavviso->setText(QString::fromStdString(dati.Preavviso));
    EditB_Allarme->setChecked(dati.Allarme);
    // setChecked does not emit clicked, so the handler is called directly to enable or disable the
    // date, time and warning boxes to match.
    EditB_AllarmeClick();
}

void TPannelloAppunti::DopoRifiuto(const data::ETabellaCambiata& rifiuto, const DatiAppunto& digitati)
{
    {
        // The guard lives only inside this block. It ends before RiportaModifiche and
        // MostraNeiCampi run.
        const data::TDC::GiroSenzaScelta giro(data::DC->TabellaAppunti);
        AggiornaElencoAppunti();
    }
    // When the refusal is not about the other program's row, the boxes keep exactly what was
    // typed.
    if (rifiuto.SullaRigaAltrui())
        MostraNeiCampi(Appunti().RiportaModifiche(digitati));
}

void TPannelloAppunti::OrdinaAppunti(const std::string& campi)
{
    Appunti().Ordina(campi);
    AggiornaElencoAppunti();
}

void TPannelloAppunti::BtnAggiungiAppuntoClick()
{
    EseguiSalvataggioAppunti("BtnAggiungiAppuntoClick", [this] {
        // An empty title saves nothing and shows no message.
        if (!EditS_Appunto->text().isEmpty())
            SalvaAppunto(ModoAppunto::Aggiungi);
    }, NonSalvato);
}

void TPannelloAppunti::BtnModificaAppuntoClick()
{
    EseguiSalvataggioAppunti("BtnModificaAppuntoClick", [this] {
        if (!EditS_Appunto->text().isEmpty())
            SalvaAppunto(ModoAppunto::Modifica);
    }, NonSalvato);
}

void TPannelloAppunti::BtnEliminaAppuntoClick()
{
    EseguiSalvataggioAppunti("BtnEliminaAppuntoClick", [this] {
        try {
            Appunti().EliminaAppunto();
        } catch (const EAppuntoNonScelto& e) {
            // No note is deleted but the one the boxes show.
            support::MessaggioErrore(e.what());
            return;
        } catch (const data::ERigaNonScelta& e) {
            support::MessaggioErrore(e.what());
            return;
        } catch (const data::ETabellaCambiata& e) {
            // The colleague changed the note meanwhile: it stays, and the boxes show its version.
            support::MessaggioErrore(e.what());
            // The boxes are read after the message has been closed, so what goes back into them is
            // what they hold at that moment.
            DopoRifiuto(e, DatiEditati());
            return;
        }
        // The list is refilled only when the delete returned without an exception.
        AggiornaElencoAppunti();
    });
}

void TPannelloAppunti::ElencoAppuntiDblClick()
{
    support::EseguiGestore("ElencoAppuntiDblClick", [this] {
        // The selected note is loaded first, so the reminder reflects it. With no selection, the
        // reminder is built from whatever the boxes already hold.
        MostraAppuntoSelezionato();
        const rtl::FormatSettings& it = rtl::FormatSettings::Italian();
        // A box that does not hold a date or a time raises, and the handler says so.
        const rtl::TDateTime giorno = rtl::StrToDate(EditS_DataScadenza->text().toStdString(), it);
        // Both conversions run before CreaPromemoria, so a bad date or time raises an error while
        // the reminder already on screen is still in place.
        const rtl::TDateTime ora = rtl::StrToTime(EditS_OraScadenza->text().toStdString(), it);
        std::vector<std::string> righe;
        for (const QString& r : EditS_MemoAppunto->toPlainText().split('\n'))
            righe.push_back(r.toStdString());
        services::TFormPromemoria* finestra = CreaPromemoria();
        // While a reminder is visible, a double-click does nothing.
        if (!finestra)
            return;
        finestra->MostraPriorita(EditI_Priorita->currentIndex());
        finestra->MostraPromemoria(EditS_Appunto->text().toStdString(), righe, EditI_Priorita->currentIndex(), giorno,
                                   ora);
    });
}

void TPannelloAppunti::EditB_AllarmeClick()
{
    // A disabled alarm box disables the four controls even when it is checked.
    const bool attivo = EditB_Allarme->isChecked() && EditB_Allarme->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{EditS_DataScadenza, EditS_OraScadenza, EditS_Preavviso,
                                                      BtnScegliData})
        w->setEnabled(attivo);
}

void TPannelloAppunti::BtnScegliDataClick()
{
    support::EseguiGestore("BtnScegliDataClick", [this] {
        const rtl::TDateTime scelta = services::SelezionaData(this, "Selezionare data");
        // A zero result means no date was chosen. The cast truncates, so any value strictly
        // between -1 and 1 also counts as none.
        if (static_cast<long long>(scelta) != 0)
            EditS_DataScadenza->setText(
                QString::fromStdString(rtl::DateToStr(scelta, rtl::FormatSettings::Italian())));
    });
}

void TPannelloAppunti::BtnSvuotaAppuntiClick()
{
    // The menu opens at the button's lower-left corner, converted to screen coordinates.
    PopupSvuotaAppunti->popup(BtnSvuotaAppunti->mapToGlobal(QPoint(0, BtnSvuotaAppunti->height())));
}

void TPannelloAppunti::PopEliminaTuttiClick()
{
    EseguiSalvataggioAppunti("PopEliminaTuttiClick", [this] {
        // The list is refilled only when the service reports that something was deleted.
        if (Appunti().EliminaTutti())
            AggiornaElencoAppunti();
    });
}

void TPannelloAppunti::PopEliminaVecchiClick()
{
    EseguiSalvataggioAppunti("PopEliminaVecchiClick", [this] {
        const rtl::TDateTime scelta = services::SelezionaData(this, "Seleziona data di partenza");
        // No starting date chosen means nothing is deleted.
        if (static_cast<long long>(scelta) == 0)
            return;
        if (Appunti().EliminaVecchi(scelta))
            AggiornaElencoAppunti();
    });
}

services::TFormPromemoria* TPannelloAppunti::CreaPromemoria()
{
    // A visible reminder is kept, and the new request gets null. A hidden one is deleted below and
    // replaced.
    if (promemoria_ && promemoria_->isVisible())
        return nullptr;
    delete promemoria_.data();
    // The reminder's parent is the top-level window, which is why the destructor deletes it
    // itself.
    promemoria_ = new services::TFormPromemoria(window());
    return promemoria_;
}

void TPannelloAppunti::AllarmeAppuntamento(const TAllarme& allarme)
{
    services::TFormPromemoria* finestra = CreaPromemoria();
    if (!finestra)
        return;
    finestra->MostraPriorita(allarme.Priorita);
    // The single line of text joins the title and the note with " - ". The due date and the due
    // time both come from Scadenza.
    finestra->ImpostaPromemoria(allarme.Titolo, {allarme.Titolo + " - " + allarme.Testo}, allarme.Scadenza,
                                allarme.Scadenza);
    // The reminder is filled even when AvvisoAllarmi is unset or returns false. In that case it is
    // just not shown.
    if (!AvvisoAllarmi || !AvvisoAllarmi())
        return;
    QWidget* principale = window();
    // A minimized main window is restored so the modal reminder can be seen, then minimized again
    // once the reminder closes.
    const bool minimizzata = principale->isMinimized();
    if (minimizzata)
        principale->showNormal();
    principale->raise();
    principale->activateWindow();
    QApplication::beep();
    // exec blocks until the reminder closes; only then does the code below restore the minimized
    // state.
    finestra->exec();
    if (minimizzata)
        principale->showMinimized();
}

} // namespace documents
