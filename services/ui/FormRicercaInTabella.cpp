// The table search window: its two pages, the field lists filled from the
// grid's columns, the search panels and the "Prossimo" command.
#include "services/ui/FormRicercaInTabella.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/AiutoFinestre.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "Support/ui/QtUserDialogs.h"
#include "components/TEventDBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace services {

// Create sets it, Istanza reads it, and the destructor clears it only when it still points at the
// window being destroyed.
TFormRicercaInTabella* FormRicercaInTabella = nullptr;

namespace {

// The literals are UTF-8, so fromUtf8 keeps their accented characters intact.
QString Q(const char* testo) { return QString::fromUtf8(testo); }

widgets::TCheckBox* Spunta(QWidget* genitore, const QString& nome, const char* testo, bool spuntata)
{
    auto* c = new widgets::TCheckBox(genitore);
    c->setObjectName(nome);
    c->setText(Q(testo));
    c->setChecked(spuntata);
    return c;
}

// The two check boxes of a pair always hold opposite states.
void Accoppia(widgets::TCheckBox* a, widgets::TCheckBox* b)
{
    // clicked is emitted only by a real click, not by setChecked, so the two handlers never
    // trigger each other; unchecking one checks the other and vice versa.
    QObject::connect(a, &QCheckBox::clicked, b, [b](bool spuntata) { b->setChecked(!spuntata); });
    QObject::connect(b, &QCheckBox::clicked, a, [a](bool spuntata) { a->setChecked(!spuntata); });
}

widgets::TLabel* Testo(QWidget* genitore, const char* testo)
{
    auto* l = new widgets::TLabel(genitore);
    l->setText(Q(testo));
    return l;
}

void SpostaVoce(QListWidget* da, QListWidget* a)
{
    QListWidgetItem* voce = da->currentItem();
    // Only an item that is both current and selected moves; with no selection nothing happens.
    if (!voce || !voce->isSelected()) return;
    // takeItem detaches the item without deleting it, so the field name stored under Qt::UserRole
    // travels with it to the other list.
    a->addItem(da->takeItem(da->row(voce)));
}

} // namespace

// WindowStaysOnTopHint keeps the search above other windows; AffidaA passes these same flags again
// every time the window is reparented.
TFormRicercaInTabella::TFormRicercaInTabella(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName("FormRicercaInTabella");
    setWindowTitle("Ricerca");
    auto* principale = new QVBoxLayout(this);
    Pagine = new QTabWidget(this);
    Pagine->setObjectName("Pagine");
    // The pages must be built before the connections below, because the two field buttons
    // connected there are created inside CreaPaginaStandard.
    Pagine->addTab(CreaPaginaStandard(), "Ricerca standard");
    Pagine->addTab(CreaPaginaMultipla(), "Ricerca multipla");
    principale->addWidget(Pagine);

    auto* fondo = new QHBoxLayout;
    LabelInfo = new widgets::TLabel(this);
    LabelInfo->setObjectName("LabelInfo");
    LabelInfo->setWordWrap(true);
    BtnCercaProssimo = new widgets::TBitBtn(this);
    BtnCercaProssimo->setObjectName("BtnCercaProssimo");
    BtnCercaProssimo->setText("Prossimo");
    BtnCercaProssimo->setToolTip("Cerca il prossimo record che soddisfa i criteri di ricerca.");
    BtnCercaProssimo->setDefault(true);
    BtnConferma = new widgets::TBitBtn(this);
    BtnConferma->setObjectName("BtnConferma");
    BtnConferma->setText("Conferma");
    BtnConferma->setToolTip("Chiude la finestra di ricerca.");
    fondo->addWidget(LabelInfo, 1);
    fondo->addWidget(BtnCercaProssimo);
    fondo->addWidget(BtnConferma);
    principale->addLayout(fondo);

    FormPlacement = support::CreaPosizioneSalvata(this);
    support::ImpostaImmaginePulsante(BtnConferma, "BtnConferma", 2);
    support::ImpostaImmaginePulsante(BtnCercaProssimo, "BtnCercaTesto", 2);

    connect(BtnCercaProssimo, &QPushButton::clicked, this, &TFormRicercaInTabella::BtnCercaProssimoClick);
    connect(BtnConferma, &QPushButton::clicked, this, &TFormRicercaInTabella::BtnConfermaClick);
    connect(BtnAggiungiCampo, &QToolButton::clicked, this, &TFormRicercaInTabella::BtnAggiungiCampoClick);
    connect(BtnTogliCampo, &QToolButton::clicked, this, &TFormRicercaInTabella::BtnTogliCampoClick);
    support::CollegaEventiInfo(this, LabelInfo);
}

TFormRicercaInTabella::~TFormRicercaInTabella()
{
    // proprietaria_ is a QPointer, so an owner already destroyed reads as null and is skipped.
    if (proprietaria_) proprietaria_->removeEventFilter(this);
    if (FormRicercaInTabella == this) FormRicercaInTabella = nullptr;
}

QWidget* TFormRicercaInTabella::CreaPaginaStandard()
{
    auto* pagina = new QWidget;
    auto* layout = new QVBoxLayout(pagina);
    auto* condizioni = new widgets::TGroupBox(pagina);
    condizioni->setTitle("Condizioni ricerca globale");
    auto* griglia = new QGridLayout(condizioni);
    EditChiaviRicerca = new widgets::TEdit(condizioni);
    EditChiaviRicerca->setObjectName("EditChiaviRicerca");
    griglia->addWidget(Testo(condizioni, "Chiavi ricerca"), 0, 0);
    griglia->addWidget(EditChiaviRicerca, 0, 1, 1, 2);
    CheckAlmenoUnaParola = Spunta(condizioni, "CheckAlmenoUnaParola", "Almeno una parola", false);
    // "Tutte le parole" starts checked and is paired with "Almeno una parola"; RicercaStandard
    // reads only this box, the other being always its opposite after a click.
    CheckTutteLeParole = Spunta(condizioni, "CheckTutteLeParole", "Tutte le parole", true);
    CheckCaseSensitive = Spunta(condizioni, "CheckCaseSensitive", "Differenzia maiuscole/minuscole", false);
    Accoppia(CheckTutteLeParole, CheckAlmenoUnaParola);
    griglia->addWidget(CheckAlmenoUnaParola, 1, 1);
    griglia->addWidget(CheckTutteLeParole, 1, 2);
    griglia->addWidget(CheckCaseSensitive, 2, 1, 1, 2);
    layout->addWidget(condizioni);

    GrpCampiRicerca = new widgets::TGroupBox(pagina);
    GrpCampiRicerca->setObjectName("GrpCampiRicerca");
    GrpCampiRicerca->setTitle("Campi ricerca");
    auto* campi = new QGridLayout(GrpCampiRicerca);
    ListaCampi = new QListWidget(GrpCampiRicerca);
    ListaCampi->setObjectName("ListaCampi");
    ListaCampiRicerca = new QListWidget(GrpCampiRicerca);
    ListaCampiRicerca->setObjectName("ListaCampiRicerca");
    BtnAggiungiCampo = new widgets::TSpeedButton(GrpCampiRicerca);
    BtnAggiungiCampo->setObjectName("BtnAggiungiCampo");
    BtnAggiungiCampo->setText(">");
    BtnAggiungiCampo->setToolTip(
        "Aggiunge il campo selezionat alla lista dei campi su cui effettuare la ricerca.");
    BtnTogliCampo = new widgets::TSpeedButton(GrpCampiRicerca);
    BtnTogliCampo->setObjectName("BtnTogliCampo");
    BtnTogliCampo->setText("<");
    BtnTogliCampo->setToolTip("Toglie il campo selezionato dalla lista dei campi su cui effettuare la ricerca.");
    auto* frecce = new QVBoxLayout;
    frecce->addStretch();
    frecce->addWidget(BtnAggiungiCampo);
    frecce->addWidget(BtnTogliCampo);
    frecce->addStretch();
    campi->addWidget(Testo(GrpCampiRicerca, "Campi disponibili"), 0, 0);
    campi->addWidget(Testo(GrpCampiRicerca, "Limita ricerca a questi campi"), 0, 2);
    campi->addWidget(ListaCampi, 1, 0);
    campi->addLayout(frecce, 1, 1);
    campi->addWidget(ListaCampiRicerca, 1, 2);
    // A fixed height makes hiding and showing the group change the window by a known amount:
    // RicercaInGriglia and RicercaInTabella add or remove exactly these 180 pixels.
    GrpCampiRicerca->setFixedHeight(180);
    layout->addWidget(GrpCampiRicerca);
    layout->addStretch();
    return pagina;
}

QWidget* TFormRicercaInTabella::CreaPaginaMultipla()
{
    auto* pagina = new QWidget;
    auto* layout = new QVBoxLayout(pagina);
    auto* condizioni = new widgets::TGroupBox(pagina);
    condizioni->setTitle("Condizioni ricerca globale");
    auto* colonna = new QVBoxLayout(condizioni);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        PannelloRicerca& p = Pannelli[static_cast<std::size_t>(i)];
        p.Pannello = new widgets::TPanel(condizioni);
        p.Pannello->setObjectName("PannelloRicerca" + n);
        p.Pannello->setFrameShape(QFrame::StyledPanel);
        auto* g = new QGridLayout(p.Pannello);
        g->setContentsMargins(4, 2, 4, 2);
        p.BtnAbilitaRicerca = new widgets::TSpeedButton(p.Pannello);
        p.BtnAbilitaRicerca->setObjectName("BtnAbilitaRicerca" + n);
        p.BtnAbilitaRicerca->setCheckable(true);
        p.BtnAbilitaRicerca->setMinimumWidth(80);
        p.EditCampo = new widgets::TComboBox(p.Pannello);
        p.EditCampo->setObjectName("EditCampo" + n);
        p.EditCampo->setEditable(false);
        p.CheckOneWord = Spunta(p.Pannello, "CheckOneWord" + n, "Almeno una parola", false);
        p.CheckAllWords = Spunta(p.Pannello, "CheckAllWords" + n, "Tutte le parole", true);
        p.CheckCaseSensitive = Spunta(p.Pannello, "CheckCaseSensitive" + n, "Differenzia maiuscole/minuscole", false);
        Accoppia(p.CheckAllWords, p.CheckOneWord);
        p.EditChiaveStr = new widgets::TEdit(p.Pannello);
        p.EditChiaveStr->setObjectName("EditChiaveStr" + n);
        p.EditChiaveBool = new widgets::TComboBox(p.Pannello);
        p.EditChiaveBool->setObjectName("EditChiaveBool" + n);
        p.EditChiaveBool->setEditable(false);
        p.EditChiaveBool->addItems({"True", "False"});
        p.EditChiaveFloat = new widgets::TRxCalcEdit(p.Pannello);
        p.EditChiaveFloat->setObjectName("EditChiaveFloat" + n);
        p.EditChiaveInt = new widgets::TRxSpinEdit(p.Pannello);
        p.EditChiaveInt->setObjectName("EditChiaveInt" + n);
        p.EditChiaveDate = new widgets::TDateEdit(p.Pannello);
        p.EditChiaveDate->setObjectName("EditChiaveDate" + n);
        g->addWidget(p.BtnAbilitaRicerca, 0, 0, 2, 1);
        g->addWidget(Testo(p.Pannello, "Campo ricerca"), 0, 1);
        g->addWidget(p.EditCampo, 0, 2);
        g->addWidget(Testo(p.Pannello, "Chiavi ricerca"), 1, 1);
        for (QWidget* chiave : std::initializer_list<QWidget*>{p.EditChiaveStr, p.EditChiaveBool, p.EditChiaveFloat,
                                                                p.EditChiaveInt, p.EditChiaveDate}) {
            // All five key editors share cell (1, 2); only the text editor starts visible, and
            // EditCampoChange later shows the one that fits the chosen field's type.
            g->addWidget(chiave, 1, 2);
            chiave->setVisible(chiave == p.EditChiaveStr);
        }
        g->addWidget(p.CheckOneWord, 0, 3);
        g->addWidget(p.CheckAllWords, 0, 4);
        g->addWidget(p.CheckCaseSensitive, 1, 3, 1, 2);
        g->setColumnStretch(2, 1);
        colonna->addWidget(p.Pannello);
        // Only the first panel starts enabled; setChecked emits no clicked, so
        // BtnAbilitaRicercaClick is called directly to set the label and enable or disable the
        // panel's widgets.
        p.BtnAbilitaRicerca->setChecked(i == 0);
        BtnAbilitaRicercaClick(i);
        // The panel index is captured by value, so each panel's button and combo act only on their
        // own panel.
        connect(p.BtnAbilitaRicerca, &QToolButton::clicked, this, [this, i] { BtnAbilitaRicercaClick(i); });
        connect(p.EditCampo, &QComboBox::currentIndexChanged, this, [this, i] { EditCampoChange(i); });
    }
    layout->addWidget(condizioni);
    layout->addStretch();
    return pagina;
}

TFormRicercaInTabella* TFormRicercaInTabella::Create()
{
    try {
        FormRicercaInTabella = new TFormRicercaInTabella();
        return FormRicercaInTabella;
    } catch (const std::exception& e) {
        // On failure the global pointer is not set, the error is reported with level 1 and null is
        // returned.
        support::GestisciEccezione("Errore nella creazione della finestra.", e, "Create", __LINE__, __FILE__, 1);
    }
    return nullptr;
}

TFormRicercaInTabella* TFormRicercaInTabella::Istanza()
{
    // A window already made is reused; Create runs only while the global pointer is null.
    return FormRicercaInTabella ? FormRicercaInTabella : Create();
}

void TFormRicercaInTabella::RiempiCampi()
{
    // Both lists and every panel's combo are emptied first, so a previous grid's fields never
    // remain; with no grid, as in RicercaInTabella, everything stays empty.
    ListaCampi->clear();
    ListaCampiRicerca->clear();
    for (PannelloRicerca& p : Pannelli) p.EditCampo->clear();
    if (!griglia_) return;
    for (const components::ColonnaGriglia& c : components::ColonneGriglia(*griglia_)) {
        // Columns not bound to a field are skipped; each kept column shows its title and carries
        // its field name as item data.
        if (!c.campo) continue;
        const QString titolo = QString::fromStdString(c.titolo);
        const QString campo = QString::fromStdString(c.campo->FieldName());
        auto* voce = new QListWidgetItem(titolo, ListaCampi);
        voce->setData(Qt::UserRole, campo);
        for (PannelloRicerca& p : Pannelli) p.EditCampo->addItem(titolo, campo);
    }
    // Index -1 leaves every panel with no field chosen, so VerificaDatiRicerca refuses an enabled
    // panel until the user picks one.
    for (PannelloRicerca& p : Pannelli) p.EditCampo->setCurrentIndex(-1);
}

void TFormRicercaInTabella::AffidaA(QWidget* proprietaria)
{
    // The window can never own itself, and the early return skips reparenting when both owner and
    // parent are already the requested ones.
    if (proprietaria == this) proprietaria = nullptr;
    if (proprietaria == proprietaria_ && parentWidget() == proprietaria) return;
    if (proprietaria_) proprietaria_->removeEventFilter(this);
    proprietaria_ = proprietaria;
    // setParent drops the window flags: they are given again, so the window
    // stays a window of its own, kept above its owner.
    const Qt::WindowFlags tipo = windowFlags();
    // The position read before setParent is set again afterwards, so changing owner does not move
    // the window on screen.
    const QPoint posizione = pos();
    setParent(proprietaria, tipo);
    move(posizione);
    // The filter lets eventFilter see the owner's Hide event and release the search when the owner
    // goes.
    if (proprietaria) proprietaria->installEventFilter(this);
}

void TFormRicercaInTabella::Mostra()
{
    // raise and activateWindow bring the window forward and give it the keys even when it is
    // already shown.
    show();
    raise();
    activateWindow();
}

bool TFormRicercaInTabella::eventFilter(QObject* oggetto, QEvent* evento)
{
    // A window hides before it goes (a dialog's end, a close, its deletion): the
    // search leaves with it and stays the program's for the next window.
    if (oggetto == proprietaria_ && evento->type() == QEvent::Hide) {
        // The window hides first, then forgets grid and data set, and AffidaA(nullptr) removes the
        // filter and leaves the window without a parent.
        hide();
        griglia_ = nullptr;
        ricerca_.Imposta(nullptr);
        AffidaA(nullptr);
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TFormRicercaInTabella::RicercaInGriglia(components::TEventDBGrid* griglia)
{
    // A grid search belongs to the grid's top window; with a null grid it falls back to
    // support::FinestraProprietaria and an empty data set.
    AffidaA(griglia ? griglia->window() : support::FinestraProprietaria());
    griglia_ = griglia;
    ricerca_.Imposta(griglia ? griglia->DataSet() : nullptr);
    // The field group is hidden only by an earlier RicercaInTabella; showing it again adds back
    // its 180 pixels, so a 300-pixel window becomes 480.
    if (GrpCampiRicerca->isHidden()) {
        GrpCampiRicerca->show();
        resize(width(), height() + GrpCampiRicerca->height());
    }
    RiempiCampi();
    Mostra();
}

void TFormRicercaInTabella::RicercaInTabella(db::TDataSet* dataSet)
{
    // A plain data set search has no grid columns, so the field lists stay empty and the field
    // group is hidden, shrinking the window by its height when it was shown.
    AffidaA(support::FinestraProprietaria());
    griglia_ = nullptr;
    ricerca_.Imposta(dataSet);
    RiempiCampi();
    if (!GrpCampiRicerca->isHidden()) {
        GrpCampiRicerca->hide();
        resize(width(), height() - GrpCampiRicerca->height());
    }
    Mostra();
}

void TFormRicercaInTabella::ChiediRipartenza()
{
    // chiedendo_ stays true while the message box is active, so changeEvent does not hide this
    // window when the box takes the activation.
    chiedendo_ = true;
    const int risposta = support::MessaggioDomandaChiaveTitolo(
        "MsgQst.RestartFromFirst",
        "Nessuna altro record risponde ai criteri specificati. Riprendere la ricerca dall'inizio?",
        "Nessun record trovato");
    chiedendo_ = false;
    // Only a yes answer restarts the search from the first record; any other answer leaves the
    // data set where it is.
    if (risposta == support::IDYES) ricerca_.Riparti();
}

bool TFormRicercaInTabella::RicercaStandard()
{
    std::vector<std::string> campi;
    // The field names come from Qt::UserRole in the list's order, so the chosen columns are
    // searched in the order the user added them.
    for (int i = 0; i < ListaCampiRicerca->count(); ++i)
        campi.push_back(ListaCampiRicerca->item(i)->data(Qt::UserRole).toString().toStdString());
    const bool trovato = ricerca_.CercaInTabella(EditChiaviRicerca->text().toStdString(),
                                                 CheckTutteLeParole->isChecked(), CheckCaseSensitive->isChecked(),
                                                 campi);
    if (!trovato) ChiediRipartenza();
    return trovato;
}

bool TFormRicercaInTabella::VerificaDatiRicerca(int pannello)
{
    const PannelloRicerca& p = Pannelli[static_cast<std::size_t>(pannello)];
    // A disabled panel or one with a chosen field passes; otherwise the message goes to LabelInfo
    // together with the panel's field combo.
    if (!p.BtnAbilitaRicerca->isChecked() || p.EditCampo->currentIndex() >= 0) return true;
    support::MostraErroreControllo(LabelInfo, "Selezionare un campo o disabilitare il pannello di ricerca.",
                                   p.EditCampo);
    return false;
}

std::string TFormRicercaInTabella::LeggiEditChiave(int pannello) const
{
    const PannelloRicerca& p = Pannelli[static_cast<std::size_t>(pannello)];
    // isHidden is used instead of isVisible so the answer holds even while the window is not on
    // screen; the first editor not hidden, in this fixed order, gives the key text.
    if (!p.EditChiaveStr->isHidden()) return p.EditChiaveStr->text().toStdString();
    if (!p.EditChiaveBool->isHidden()) return p.EditChiaveBool->currentText().toStdString();
    if (!p.EditChiaveFloat->isHidden()) return p.EditChiaveFloat->text().toStdString();
    if (!p.EditChiaveInt->isHidden()) return p.EditChiaveInt->text().toStdString();
    if (!p.EditChiaveDate->isHidden()) return p.EditChiaveDate->text().toStdString();
    // With all five editors hidden, as after a field type no editor handles, the key is an empty
    // string.
    return {};
}

bool TFormRicercaInTabella::RicercaMultipla()
{
    // All four panels are checked before any search starts, so one enabled panel without a field
    // stops the whole search with nothing moved.
    for (int i = 0; i < 4; ++i)
        if (!VerificaDatiRicerca(i)) return false;
    std::vector<CondizioneRicerca> condizioni;
    for (int i = 0; i < 4; ++i) {
        const PannelloRicerca& p = Pannelli[static_cast<std::size_t>(i)];
        // Disabled panels add no condition; the conditions keep panel order, and with no panel
        // enabled an empty list is passed on.
        if (!p.BtnAbilitaRicerca->isChecked()) continue;
        condizioni.push_back({p.EditCampo->currentData().toString().toStdString(), LeggiEditChiave(i),
                              p.CheckAllWords->isChecked(), p.CheckCaseSensitive->isChecked()});
    }
    const bool trovato = ricerca_.CercaInTabella(condizioni);
    if (!trovato) ChiediRipartenza();
    return trovato;
}

void TFormRicercaInTabella::BtnCercaProssimoClick()
{
    // Without a data set, as after the owner closed, the click does nothing and emits nothing.
    if (!ricerca_.DataSet()) return;
    try {
        // Page 0 is the word search; any other page runs the multi-panel search.
        if (Pagine->currentIndex() == 0) RicercaStandard();
        else RicercaMultipla();
    } catch (const std::exception& e) {
        // An exception is reported with level 1 and does not stop the signal below.
        support::GestisciEccezione("", e, "BtnCercaProssimoClick", __LINE__, __FILE__, 1);
    }
    // The signal goes to the grid after every attempt, whether or not a record was found and even
    // after an exception.
    if (griglia_) emit RigaTrovata(griglia_);
}

void TFormRicercaInTabella::BtnAggiungiCampoClick()
{
    SpostaVoce(ListaCampi, ListaCampiRicerca);
}

void TFormRicercaInTabella::BtnTogliCampoClick()
{
    SpostaVoce(ListaCampiRicerca, ListaCampi);
}

void TFormRicercaInTabella::BtnConfermaClick()
{
    // Hiding keeps grid and data set set, so showing the window again continues the same search
    // until the owner hides.
    hide();
}

void TFormRicercaInTabella::BtnAbilitaRicercaClick(int pannello)
{
    PannelloRicerca& p = Pannelli[static_cast<std::size_t>(pannello)];
    const bool abilitata = p.BtnAbilitaRicerca->isChecked();
    // Every widget inside the panel follows the toggle, labels and key editors included; the
    // toggle itself stays enabled so the panel can be turned back on.
    p.BtnAbilitaRicerca->setText(abilitata ? "Abilitata" : "Disabilitata");
    for (QWidget* c : p.Pannello->findChildren<QWidget*>())
        if (c != p.BtnAbilitaRicerca) c->setEnabled(abilitata);
}

void TFormRicercaInTabella::EditCampoChange(int pannello)
{
    PannelloRicerca& p = Pannelli[static_cast<std::size_t>(pannello)];
    // Every key editor is hidden first, so at most one is visible when the method ends.
    for (QWidget* chiave : std::initializer_list<QWidget*>{p.EditChiaveStr, p.EditChiaveBool, p.EditChiaveFloat,
                                                            p.EditChiaveInt, p.EditChiaveDate})
        chiave->hide();
    db::TDataSet* ds = ricerca_.DataSet();
    db::TField* campo = ds && p.EditCampo->currentIndex() >= 0
                            ? ds->FindField(p.EditCampo->currentData().toString().toStdString()).Get()
                            : nullptr;
    // With no data set, no field chosen or a name the data set does not find, all editors stay
    // hidden and LeggiEditChiave gives an empty key.
    if (!campo) return;
    switch (campo->DataType()) {
    case db::ftString: p.EditChiaveStr->show(); break;
    case db::ftBoolean: p.EditChiaveBool->show(); break;
    // Small, normal and word integers share the spin editor; an ftSmallint field, for example,
    // shows EditChiaveInt.
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord: p.EditChiaveInt->show(); break;
    case db::ftFloat:
    case db::ftCurrency: p.EditChiaveFloat->show(); break;
    case db::ftDate:
    case db::ftDateTime: p.EditChiaveDate->show(); break;
    // Any other field type leaves all five editors hidden.
    default: break;
    }
}

void TFormRicercaInTabella::changeEvent(QEvent* evento)
{
    // The base handler runs first so Qt's own handling of the change is not skipped.
    QDialog::changeEvent(evento);
    // The window goes as soon as another one becomes active (not while it asks).
    if (evento->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !chiedendo_) hide();
}

} // namespace services
