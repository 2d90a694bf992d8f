// The lines step window: the entry panel bound to the current line, the
// article and VAT look-ups, the amount as it is typed, the line commands and
// the four ways to close the document.
#include "documents/ui/FormInserimentoArticoli.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/ControlliNominati.h"

#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "components/TEventDBGrid.h"
#include "components/TMinModal.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "data/FusioneTabella.h"
#include "data/ui/CampiControlli.h"
#include "documents/PassoArticoli.h"
#include "documents/ServiziComposizione.h"
#include "documents/ServizioArchivio.h"
#include "documents/TipiDocumento.h"
#include "documents/TipologiaCorrente.h"
#include "documents/ui/FormInserimentoAccompagnatoria.h"
#include "documents/ui/FormInserimentoIVA.h"
#include "documents/ui/FormSconto.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace documents::ui {

using widgets::CampoInGriglia;
using widgets::ConPulsante;
using widgets::Crea;

namespace {

// Groups thousands and shows up to five decimals. It is used for quantity, price and amount.
const QString FormatoNumeri = QStringLiteral(",0.#####");
// Kept with the window's place: where the entry panel is docked and its width.
constexpr const char* ChiavePosizionePannello = "PosizionePannello";
// Read back by CreaPosizione's OnRipristina, which passes the stored width to AncoraPannello.
constexpr const char* ChiaveLarghezzaPannello = "LarghezzaPannello";

} // namespace

// Builds the panel, the list and the closing buttons. They are stacked in corpo_, whose direction
// AncoraPannello later changes to dock the panel. The currency symbol is taken once from the
// services, for the amount discount button.
TFormInserimentoArticoli::TFormInserimentoArticoli(TComposizione& composizione, QWidget* parent)
    : TFinestraPasso(composizione, parent), valuta_(composizione.Servizi().Valuta())
{
    setObjectName("FormInserimentoArticoli");
    setWindowTitle("Passo 3: Inserire Articoli");
    CreaPannelloDati();
    CreaElencoRighe();
    CreaPulsantiChiusura();

    auto* elenco = new QVBoxLayout;
    elenco->addWidget(BarraArticoli);
    elenco->addWidget(TtlArticoliInseriti);
    elenco->addWidget(GrigliaDB, 1);
    corpo_ = new QBoxLayout(QBoxLayout::TopToBottom);
    corpo_->addWidget(PnlDatiArticolo);
    corpo_->addLayout(elenco, 1);
    QHBoxLayout* basso = RigaInformazioni();
    basso->addWidget(CbFatturaProtetta);
    basso->addWidget(BtnIndietro);
    basso->addWidget(BtnAvanti);
    basso->addWidget(BtnFatto);
    basso->addWidget(BtnFattoAlternativo);
    auto* v = new QVBoxLayout(this);
    v->addLayout(corpo_, 1);
    v->addLayout(basso);

    support::ImpostaImmaginePulsante(BtnIndietro, "BtnIndietro", 2);
    support::ImpostaImmaginePulsante(BtnFatto, "BtnConferma", 2);
    support::ImpostaImmaginePulsante(BtnAvanti, "BtnAvanti", 2);
    support::ImpostaImmaginePulsante(BtnGestioneIva, "IcoAliquota", 1);
    // A fixed width, so the button does not change size as it flips between "%" and the currency
    // text.
    BtnTipoSconto->setFixedWidth(40);
    // The texts take what the line's fields hold; a line that also goes into
    // the article registry is checked against its sizes (UnitaArchiviabile).
    data::ImpostaLunghezzeControlli(data::DC->TabellaArticoliInFattura, this);
    // Must follow the layout: restoring the placement can call AncoraPannello, which needs corpo_
    // and PnlDatiArticolo.
    CreaPosizione();
    CollegaEventi();
    ServiziComposizione& servizi = composizione.Servizi();
    // Each button that opens a program window is enabled only when the services offer that window.
    BtnGestioneIva->setEnabled(servizi.Disponibile(ServiziComposizione::Finestra::AliquoteIva));
    BtnImporta->setEnabled(servizi.Disponibile(ServiziComposizione::Finestra::ElencoDocumenti));
    PopupChiudiModello->setEnabled(servizi.Disponibile(ServiziComposizione::Finestra::NuovoModello));
    resize(QSize(720, 620).expandedTo(minimumSizeHint())); // never narrower than its controls need
    // Recorded after the first resize. TtlArticoliInseritiDblClick widens from this size, and
    // AncoraPannello restores the panel's natural width or height from pannelloIniziale_.
    dimensioneIniziale_ = size();
    pannelloIniziale_ = PnlDatiArticolo->sizeHint();
}

// The entry panel: the controls of the current line, bound by name.
void TFormInserimentoArticoli::CreaPannelloDati()
{
    // Every control's object name matches a field of the line table. CampiInControlli and
    // ControlliInCampi move values by those names.
    PnlDatiArticolo = Crea<widgets::TPanel>(this, "PnlDatiArticolo");
    QWidget* p = PnlDatiArticolo;
    EditS_Nome = Crea<widgets::TComboBox>(p, "EditS_Nome");
    EditS_Nome->setEditable(true);
    EditS_Nome->setInsertPolicy(QComboBox::NoInsert);
    EditS_Descrizione = Crea<widgets::TMemo>(p, "EditS_Descrizione");
    EditS_Descrizione->setTabChangesFocus(true);
    EditS_Descrizione->setMaximumHeight(72);
    EditS_Quantita = Crea<widgets::TRxCalcEdit>(p, "EditS_Quantita");
    EditS_Misura = Crea<widgets::TComboBox>(p, "EditS_Misura");
    EditS_Misura->setEditable(true);
    EditS_Misura->setInsertPolicy(QComboBox::NoInsert);
    EditS_Prezzo = Crea<widgets::TRxCalcEdit>(p, "EditS_Prezzo");
    EditS_Sconto = Crea<widgets::TRxCalcEdit>(p, "EditS_Sconto");
    BtnTipoSconto = Crea<widgets::TBitBtn>(p, "BtnTipoSconto", "%");
    EditS_CodiceIva = Crea<widgets::TComboBox>(p, "EditS_CodiceIva");
    EditS_CodiceIva->setEditable(true);
    EditS_CodiceIva->setInsertPolicy(QComboBox::NoInsert);
    EditIvaPresets = Crea<widgets::TComboBox>(p, "EditIvaPresets");
    BtnGestioneIva = Crea<widgets::TBitBtn>(p, "BtnGestioneIva");
    BtnGestioneIva->setToolTip("Permette di gestire le aliquote IVA");
    // The rate, the VAT wording and the amount are read-only. The rate and wording come from the
    // VAT rate lookup, and the amount from ImportoChange.
    EditS_IVA = Crea<widgets::TRxCalcEdit>(p, "EditS_IVA");
    EditS_IVA->setEnabled(false);
    EditS_DicituraIva = Crea<widgets::TEdit>(p, "EditS_DicituraIva");
    EditS_DicituraIva->setEnabled(false);
    EditImporto = Crea<widgets::TRxCalcEdit>(p, "EditImporto");
    EditImporto->setEnabled(false);
    EditB_Ivato = Crea<widgets::TCheckBox>(p, "EditB_Ivato", "Prezzo già ivato (Scorpora)");
    EditB_Descrittivo = Crea<widgets::TCheckBox>(p, "EditB_Descrittivo", "Descrittivo");
    EditB_NoContributi = Crea<widgets::TCheckBox>(p, "EditB_NoContributi", "Non soggetto a contributi");
    EditB_NoRitenuta = Crea<widgets::TCheckBox>(p, "EditB_NoRitenuta", "Non soggetto a ritenuta d'acconto");
    EditB_NoRitenutaEnasarco =
        Crea<widgets::TCheckBox>(p, "EditB_NoRitenutaEnasarco", "Non soggetto a ritenuta Enasarco");
    CheckArchivia = Crea<widgets::TCheckBox>(p, "CheckArchivia", "Inserisci in archivio articoli");
    // The discount gets two decimals here; ImpostaTipoSconto widens it when the discount is an
    // amount.
    for (auto* numero : {EditS_Quantita, EditS_Prezzo, EditImporto}) numero->SetDisplayFormat(FormatoNumeri);
    EditS_Sconto->SetDisplayFormat(",0.##");

    auto* g = new QGridLayout(PnlDatiArticolo);
    CampoInGriglia(g, 0, 0, "&Nome Articolo", EditS_Nome, 3);
    g->addWidget(EditB_Descrittivo, 0, 4);
    CampoInGriglia(g, 1, 0, "&Descrizione Articolo", EditS_Descrizione, 5);
    CampoInGriglia(g, 2, 0, "&Quantità", EditS_Quantita);
    CampoInGriglia(g, 2, 2, "&Unità di misura", EditS_Misura);
    CampoInGriglia(g, 3, 0, "&Prezzo", EditS_Prezzo);
    CampoInGriglia(g, 3, 2, "&Sconto", EditS_Sconto, ConPulsante(EditS_Sconto, BtnTipoSconto));
    CampoInGriglia(g, 3, 4, "Importo", EditImporto);
    CampoInGriglia(g, 4, 0, "&Codice Iva", EditS_CodiceIva);
    CampoInGriglia(g, 4, 2, "Aliquote Iva Predefini&te", EditIvaPresets, ConPulsante(EditIvaPresets, BtnGestioneIva), 3);
    CampoInGriglia(g, 5, 0, "Iva", EditS_IVA);
    CampoInGriglia(g, 5, 2, "Dicitura Iva", EditS_DicituraIva, 3);
    g->addWidget(EditB_Ivato, 6, 1);
    g->addWidget(EditB_NoContributi, 6, 2, 1, 2);
    g->addWidget(CheckArchivia, 6, 4, 1, 2);
    g->addWidget(EditB_NoRitenuta, 7, 1);
    g->addWidget(EditB_NoRitenutaEnasarco, 7, 2, 1, 2);
    // Binds the "Campi aggiuntivi" toggle to the line table, leaving out its fields listed in
    // CampiArticoliInFattura.
    g->addWidget(CreaPulsanteCampiAggiuntivi(data::DC->TabellaArticoliInFattura, *data::DC->CampiArticoliInFattura), 7,
                 4, 1, 2, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
}

// The line commands, the list title and the grid of the lines.
void TFormInserimentoArticoli::CreaElencoRighe()
{
    BarraArticoli = new QToolBar(this);
    BarraArticoli->setObjectName("BarraArticoli");
    // The actions are toolbar entries, so each name is set separately so that the actions can be
    // found by object name.
    BtnImporta = BarraArticoli->addAction("Importa righe", this, &TFormInserimentoArticoli::BtnImportaClick);
    BtnSpostaUp = BarraArticoli->addAction("Sposta su", this, &TFormInserimentoArticoli::BtnSpostaUpClick);
    BtnSpostaDown = BarraArticoli->addAction("Sposta giù", this, &TFormInserimentoArticoli::BtnSpostaDownClick);
    BtnElimina = BarraArticoli->addAction("Elimina riga", this, &TFormInserimentoArticoli::BtnEliminaClick);
    BtnImporta->setObjectName("BtnImporta");
    BtnSpostaUp->setObjectName("BtnSpostaUp");
    BtnSpostaDown->setObjectName("BtnSpostaDown");
    BtnElimina->setObjectName("BtnElimina");
    BtnSpostaUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    BtnSpostaDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    BtnElimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));

    TtlArticoliInseriti = Crea<widgets::TLabel>(this, "TtlArticoliInseriti");
    TtlArticoliInseriti->setText(" Articoli inseriti");
    // The title is filtered so that a double-click moves the entry panel (see eventFilter).
    TtlArticoliInseriti->installEventFilter(this);
    GrigliaDB = Crea<components::TEventDBGrid>(this, "GrigliaDB");
    // Five columns. Quantity and price are right-aligned in their cells, and their headers are
    // left-aligned.
    GrigliaDB->Modello()->SetColumns({{"Nome", "", {}, {}},
                                      {"Descrizione", "", {}, {}},
                                      {"CodiceIva", "Cod.Iva", {}, {}},
                                      {"Quantita", "Quantità", Qt::AlignRight, Qt::AlignLeft},
                                      {"Prezzo", "", Qt::AlignRight, Qt::AlignLeft}});
    GrigliaDB->SetDataSource(&data::DC->SourceArticoliInFattura);
    GrigliaDB->setColumnWidth(0, 90);
    GrigliaDB->setColumnWidth(1, 240);
    GrigliaDB->horizontalHeader()->setStretchLastSection(true);
    // The grid is read-only: lines are edited only through the entry panel.
    GrigliaDB->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// "Proteggi", the step buttons and the four ways to close.
void TFormInserimentoArticoli::CreaPulsantiChiusura()
{
    CbFatturaProtetta = Crea<widgets::TCheckBox>(this, "CbFatturaProtetta", "P&roteggi");
    BtnIndietro = Crea<widgets::TBitBtn>(this, "BtnIndietro", "&Indietro");
    BtnAvanti = Crea<widgets::TBitBtn>(this, "BtnAvanti", "A&vanti");
    // Avanti is the default button, but Enter in an editable combo is handled in eventFilter
    // instead.
    BtnAvanti->setDefault(true);
    BtnFatto = Crea<widgets::TBitBtn>(this, "BtnFatto", "&Fatto");
    BtnFattoAlternativo = Crea<widgets::TSpeedButton>(this, "BtnFattoAlternativo");
    // The button opens its menu on a plain click.
    BtnFattoAlternativo->setPopupMode(QToolButton::InstantPopup);
    PopupFattoAlternativo = new QMenu(this);
    PopupFattoAlternativo->setObjectName("PopupFattoAlternativo");
    PopupChiudiNormale = PopupFattoAlternativo->addAction("Chiudi &normale", this, &TFormInserimentoArticoli::FattoClick);
    PopupChiudiSconto =
        PopupFattoAlternativo->addAction("Chiudi con &sconto", this, &TFormInserimentoArticoli::PopupChiudiScontoClick);
    PopupChiudiModello = PopupFattoAlternativo->addAction("Chiudi e salva come &modello", this,
                                                          &TFormInserimentoArticoli::PopupChiudiModelloClick);
    PopupChiudiNormale->setObjectName("PopupChiudiNormale");
    PopupChiudiSconto->setObjectName("PopupChiudiSconto");
    PopupChiudiModello->setObjectName("PopupChiudiModello");
    BtnFattoAlternativo->setMenu(PopupFattoAlternativo);
}

// The window's place, with where the entry panel is docked and its width.
void TFormInserimentoArticoli::CreaPosizione()
{
    // The placement saves and restores the window's own values through the two hooks set below.
    placement_ = new support::TFormPlacement(this);
    if (auto* utente = support::ConfigurazioneUtente())
        support::ImpostaPosizioneFormArticoli(*utente, *placement_, this);
    placement_->OnSalva = [this](rtl::TIniFile& ini, const std::string& sezione) {
        ini.WriteString(sezione, ChiavePosizionePannello, std::to_string(posizionePannello_));
        ini.WriteString(sezione, ChiaveLarghezzaPannello, std::to_string(PnlDatiArticolo->width()));
    };
    placement_->OnRipristina = [this](rtl::TIniFile& ini, const std::string& sezione) {
        // Docked at the top the panel keeps the layout it was built with.
        const int posizione = rtl::StrToIntDef(ini.ReadString(sezione, ChiavePosizionePannello, "0"), 0);
        if (posizione != 0)
            AncoraPannello(posizione, rtl::StrToIntDef(ini.ReadString(sezione, ChiaveLarghezzaPannello, "0"), 0));
    };
}

// The handlers of the controls.
void TFormInserimentoArticoli::CollegaEventi()
{
    // Filtered for Enter; see eventFilter.
    for (QComboBox* combo : {EditS_Nome, EditS_Misura, EditS_CodiceIva}) combo->installEventFilter(this);
    connect(EditS_Nome->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& t) { EditS_NomeChange(t, false); });
    // Index 0 is the "Cerca..." entry added in showEvent. Choosing it opens the article search
    // instead of looking up the text.
    connect(EditS_Nome, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { EditS_NomeChange(EditS_Nome->itemText(i), i == 0); });
    // A name the completer finished is looked up when the name is left.
    connect(EditS_Nome->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (EditS_Nome->currentText() != ultimoNome_) EditS_NomeChange(EditS_Nome->currentText(), false);
    });
    connect(EditS_CodiceIva, qOverload<int>(&QComboBox::activated), this, [this] { EditS_CodiceIvaChange(); });
    // The comparison uses the code stored in the "codice" property at the last lookup, so leaving
    // the field without changing the code does not look it up again.
    connect(EditS_CodiceIva->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!caricando_ && EditS_CodiceIva->currentText() != EditS_DicituraIva->property("codice").toString())
            EditS_CodiceIvaChange();
    });
    // Preset entries read as "code - wording". Only the text before " - " goes into the code
    // field, and that code is then looked up.
    connect(EditIvaPresets, &QComboBox::textActivated, this, [this](const QString& t) {
        EditS_CodiceIva->setEditText(t.section(" - ", 0, 0));
        EditS_CodiceIvaChange();
    });
    connect(EditB_Descrittivo, &QCheckBox::clicked, this, &TFormInserimentoArticoli::ApplicaDescrittivo);
    connect(CheckArchivia, &QCheckBox::clicked, this, [this](bool spuntata) {
        // Checking the box is undone at once when the typed unit is too long for the article
        // registry.
        if (spuntata && !UnitaArchiviabile()) CheckArchivia->setChecked(false);
    });
    connect(EditB_Ivato, &QCheckBox::toggled, this, &TFormInserimentoArticoli::ImportoChange);
    for (auto* numero : {EditS_Quantita, EditS_Prezzo, EditS_Sconto, EditS_IVA})
        connect(numero, &QLineEdit::textChanged, this, &TFormInserimentoArticoli::ImportoChange);
    connect(BtnTipoSconto, &QPushButton::clicked, this, &TFormInserimentoArticoli::BtnTipoScontoClick);
    connect(BtnGestioneIva, &QPushButton::clicked, this, &TFormInserimentoArticoli::BtnGestioneIvaClick);
    connect(BtnAvanti, &QPushButton::clicked, this, &TFormInserimentoArticoli::AvantiClick);
    connect(BtnIndietro, &QPushButton::clicked, this, &TFormInserimentoArticoli::BtnIndietroClick);
    connect(BtnFatto, &QPushButton::clicked, this, &TFormInserimentoArticoli::FattoClick);
    connect(GrigliaDB->Modello(), &db::TDataSetModel::CurrentRowChanged, this, [this] {
        // Moving in the grid reloads the panel. This is skipped while caricando_ is set, so the
        // operations that move the cursor themselves do not reload halfway through, and while the
        // window is hidden.
        if (!caricando_ && isVisible()) CaricaRigaCorrente();
    });
}

// Ownership passes to the caller. CreaFormSicura makes the window parented to the main window.
std::unique_ptr<TFormInserimentoArticoli> TFormInserimentoArticoli::Create(TComposizione& composizione)
{
    return std::unique_ptr<TFormInserimentoArticoli>(
        support::CreaFormSicura<TFormInserimentoArticoli>(composizione, components::FinestraPrincipale()));
}

// The number and modifier of the document being edited, passed to SalvaDocumento. comeNuovo resets
// them to -1 and empty to save a new document.
void TFormInserimentoArticoli::PreparaInserimentoArticoli(int numeroPrecedente, const std::string& modificatore)
{
    numeroPrecedente_ = numeroPrecedente;
    modificatorePrecedente_ = modificatore;
}

// Runs an operation on the line table with caricando_ set, so the grid's row-change signal does
// not reload midway. It then loads the line the cursor ends on once. A std::exception from the
// operation is reported, and the reload still happens.
template <typename Operazione>
void TFormInserimentoArticoli::SuRighe(Operazione operazione)
{
    caricando_ = true;
    try {
        operazione(data::DC->TabellaArticoliInFattura);
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "SuRighe", __LINE__, "InserimentoArticoli", 1);
    }
    caricando_ = false;
    CaricaRigaCorrente();
}

// Both combos start with a blank item, so that index 0 means "no rate". EditIvaPresets shows "code
// - wording", while EditS_CodiceIva holds only the code part of the same entry.
void TFormInserimentoArticoli::RiempiAliquote()
{
    rtl::TStringList voci;
    data::RiempiListaCodiceDescrizione(voci, data::DC->TabellaAliquoteIva, "CodiceIva", "DicituraIva");
    EditIvaPresets->clear();
    EditS_CodiceIva->clear();
    EditIvaPresets->addItem(QString());
    EditS_CodiceIva->addItem(QString());
    for (int i = 0; i < voci.Count(); ++i) {
        const QString voce = QString::fromStdString(voci[i]);
        EditIvaPresets->addItem(voce);
        EditS_CodiceIva->addItem(voce.section(" - ", 0, 0));
    }
}

void TFormInserimentoArticoli::showEvent(QShowEvent* evento)
{
    TFinestraPasso::showEvent(evento);
    if (!widgets::Apertura(evento)) return;
    // Everything below runs with caricando_ set, so filling the combos does not trigger lookups or
    // reloads.
    caricando_ = true;
    EditS_Misura->clear();
    if (data::DC->ElencoUnitaMisura)
        for (int i = 0; i < data::DC->ElencoUnitaMisura->Count(); ++i)
            EditS_Misura->addItem(QString::fromStdString((*data::DC->ElencoUnitaMisura)[i]));
    rtl::TStringList nomi;
    data::RiempiListaDaCampo(nomi, data::DC->TabellaArticoli, "Nome");
    EditS_Nome->clear();
    // Always at index 0; CollegaEventi treats activating index 0 as a search request.
    EditS_Nome->addItem("Cerca...");
    for (int i = 0; i < nomi.Count(); ++i) EditS_Nome->addItem(QString::fromStdString(nomi[i]));
    // Called on each opening, before the first CaricaRigaCorrente.
    righe::AssicuraRiga(data::DC->TabellaArticoliInFattura);
    const std::string tipologia = TipologiaCorrente();
    // The alternative closing menu is disabled for the type "NA", compared in upper case, so "na"
    // counts too.
    BtnFattoAlternativo->setEnabled(QString::fromStdString(tipologia).toUpper() != QLatin1String("NA"));
    RiempiAliquote();
    caricando_ = false;
    CaricaRigaCorrente();
    // The columns after name and description as wide as their titles and values.
    for (int c = 2; c < GrigliaDB->Modello()->columnCount() - 1; ++c) GrigliaDB->resizeColumnToContents(c);
}

// The button's text is the discount type: "%" means a percentage, and anything else is the
// currency, meaning an amount.
bool TFormInserimentoArticoli::ScontoPercentuale() const
{
    return BtnTipoSconto->text() == QLatin1String("%");
}

// Keeps the number typed: the value is read before the format changes and written back after. A
// percentage shows two decimals, an amount up to six.
void TFormInserimentoArticoli::ImpostaTipoSconto(bool percentuale)
{
    const double sconto = EditS_Sconto->Value();
    BtnTipoSconto->setText(percentuale ? QStringLiteral("%") : QString::fromStdString(valuta_));
    EditS_Sconto->SetDisplayFormat(percentuale ? ",0.##" : ",0.######");
    EditS_Sconto->SetValue(sconto);
}

// Shows the line under the cursor. Controls are filled from the table with caricando_ set. letti_
// is taken from the composition state, keyed by the line's bookmark bytes, or left empty when the
// line has no stored entry. Then the VAT preset, the descriptive state and the amount are brought
// in line after loading ends.
void TFormInserimentoArticoli::CaricaRigaCorrente()
{
    caricando_ = true;
    auto& righe = data::DC->TabellaArticoliInFattura;
    data::CampiInControlli(righe, this);
    // A line taken up again keeps the article as it read it.
    const auto letto = Composizione().Stato().articoliLetti.find(righe.GetBookmark().Data());
    letti_ = letto != Composizione().Stato().articoliLetti.end() ? letto->second : data::ValoriLetti{};
    // The archive box always starts cleared, so storing an article in the registry has to be asked
    // for again on each line.
    CheckArchivia->setChecked(false);
    ultimoNome_ = EditS_Nome->currentText();
    ImpostaTipoSconto(righe.FieldByName("ScontoPercentuale")->AsBoolean());
    // Records the code as loaded, so editingFinished does not look it up again unchanged.
    EditS_DicituraIva->setProperty("codice", EditS_CodiceIva->currentText());
    caricando_ = false;
    AllineaPresetIva();
    ApplicaDescrittivo();
    ImportoChange();
}

// When a non-descriptive line has no VAT code, the header's CodiceIva is used and looked up
// (EditS_CodiceIvaChange calls back here when found). Otherwise the search starts at index 1,
// after the blank item, for the preset whose code part equals the field. With no match, or an
// empty code, index -1 clears the preset shown.
void TFormInserimentoArticoli::AllineaPresetIva()
{
    if (EditS_CodiceIva->currentText().isEmpty() && !EditB_Descrittivo->isChecked()) {
        const std::string codice = data::DC->TabellaClienteInFattura.FieldByName("CodiceIva")->AsString();
        if (!codice.empty()) {
            EditS_CodiceIva->setEditText(QString::fromStdString(codice));
            EditS_CodiceIvaChange();
            return;
        }
    }
    const QString codice = EditS_CodiceIva->currentText();
    int trovato = -1;
    for (int i = 1; i < EditIvaPresets->count() && !codice.isEmpty(); ++i)
        if (EditIvaPresets->itemText(i).section(" - ", 0, 0) == codice) trovato = i;
    EditIvaPresets->setCurrentIndex(trovato);
}

// Looks up the typed code in the rate table and fills the rate and wording from it. An unknown
// code gets a keyed error message and is cleared, along with the rate (0) and the wording. An
// empty code is cleared without any message.
void TFormInserimentoArticoli::EditS_CodiceIvaChange()
{
    const std::string codice = EditS_CodiceIva->currentText().toStdString();
    bool trovato = false;
    if (!codice.empty()) {
        trovato = data::LocalizzaRecord(data::DC->TabellaAliquoteIva, "CodiceIva", codice);
        if (trovato) {
            LabelInfo->clear();
            data::CampiInControlli(data::DC->TabellaAliquoteIva, this);
        } else {
            support::MessaggioErroreChiaveTitolo("MsgErr.CantFindRate",
                                                 "Impossibile trovare l'aliquota corrispondente al codice Iva indicato",
                                                 "Codice errato");
        }
    }
    if (!trovato) {
        EditS_CodiceIva->setEditText(QString());
        EditS_IVA->SetValue(0);
        EditS_DicituraIva->clear();
    }
    // Updated on both paths, so the next editingFinished compares against what the field now
    // holds.
    EditS_DicituraIva->setProperty("codice", EditS_CodiceIva->currentText());
    if (trovato) AllineaPresetIva();
    else EditIvaPresets->setCurrentIndex(-1);
}

// Looks up an article by the typed or chosen name. A blank text does nothing unless it came from
// "Cerca...". A cancelled search leaves the name empty with nothing selected.
void TFormInserimentoArticoli::EditS_NomeChange(const QString& testo, bool sceltaCerca)
{
    if (caricando_ || (testo.isEmpty() && !sceltaCerca)) return;
    ultimoNome_ = testo;
    bool trovato = false;
    if (sceltaCerca) {
        trovato = Composizione().Servizi().ScegliArticolo();
        if (!trovato) {
            EditS_Nome->setCurrentIndex(-1);
            EditS_Nome->setEditText(QString());
        }
    } else {
        trovato = data::LocalizzaRecord(data::DC->TabellaArticoli, "Nome", testo.toStdString());
    }
    if (trovato) {
        caricando_ = true;
        // ultimoNome_ becomes the registry's spelling of the name, so editingFinished does not
        // look up the same article again.
        ultimoNome_ = QString::fromStdString(data::DC->TabellaArticoli.FieldByName("Nome")->AsString());
        const int cursore = EditS_Nome->lineEdit()->cursorPosition();
        auto& articoli = data::DC->TabellaArticoli;
        data::CampiInControlli(articoli, this);
        // letti_ keeps the article exactly as it was read. ArchiviaArticolo and
        // MostraArticoloCambiato use it to tell the user's changes apart from the article's stored
        // values.
        letti_ = data::ValoriRiga(articoli);
        ImpostaTipoSconto(articoli.FieldByName("ScontoPercentuale")->AsBoolean());
        // When typing, the cursor goes back where it was, because refilling the controls would
        // otherwise move it and interrupt the typing.
        if (!sceltaCerca) EditS_Nome->lineEdit()->setCursorPosition(cursore);
        EditS_DicituraIva->setProperty("codice", EditS_CodiceIva->currentText());
        caricando_ = false;
        ImportoChange();
        AllineaPresetIva();
    }
    // Runs even when nothing was found, so the enabled state always matches the "Descrittivo" box.
    ApplicaDescrittivo();
}

// A descriptive line is text only. Checking the box zeroes or clears every value, VAT and flag,
// and disables those controls. Unchecking it only enables them again, with the values left
// cleared.
void TFormInserimentoArticoli::ApplicaDescrittivo()
{
    const bool descrittivo = EditB_Descrittivo->isChecked();
    if (descrittivo) {
        EditS_Quantita->SetValue(0);
        EditS_Prezzo->SetValue(0);
        EditS_Misura->setEditText(QString());
        EditS_DicituraIva->clear();
        EditS_CodiceIva->setEditText(QString());
        EditS_Sconto->setText("0");
        EditS_IVA->SetValue(0);
        EditIvaPresets->setCurrentIndex(-1);
        EditS_CodiceIva->setCurrentIndex(-1);
        for (auto* b : {EditB_Ivato, EditB_NoContributi, EditB_NoRitenuta, EditB_NoRitenutaEnasarco})
            b->setChecked(false);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{EditS_Quantita, EditS_Prezzo, EditS_Misura, EditS_Sconto,
                                                      BtnTipoSconto, EditIvaPresets, EditS_CodiceIva, EditB_Ivato,
                                                      EditB_NoContributi, EditB_NoRitenuta, EditB_NoRitenutaEnasarco})
        w->setEnabled(!descrittivo);
}

// Recomputes the amount through ImportoRiga from the current controls. Example: quantity 2, price
// 10, discount 10 as a percentage and a price without VAT would be expected to give 18, shown to
// up to five decimals.
void TFormInserimentoArticoli::ImportoChange()
{
    try {
        EditImporto->SetValue(double(ImportoRiga(EditS_Quantita->Value(), EditS_Prezzo->Value(), EditS_Sconto->Value(),
                                                 ScontoPercentuale(), EditS_IVA->Value(), EditB_Ivato->isChecked())));
    } catch (const rtl::EConvertError&) {
        EditImporto->SetValue(0); // a VAT-inclusive price at a rate of -100 %: no amount to show
    }
}

// Returns true when the unit fits the registry's Misura field. Example: with a registry size of 5,
// "scatole" (7 characters) shows the message with both sizes, puts focus back on the unit and
// returns false. The line itself keeps the unit as it is.
bool TFormInserimentoArticoli::UnitaArchiviabile()
{
    // The registry's unit is the one text it holds shorter than the line.
    const QString unita = EditS_Misura->currentText();
    const int riga = data::DC->TabellaArticoliInFattura.FieldByName("Misura")->Size();
    const int archivio = data::DC->TabellaArticoli.FieldByName("Misura")->Size();
    if (unita.size() <= archivio) return true;
    support::MessaggioErroreTitolo(
        "L'unità di misura \"" + unita.toStdString() + "\" ha " + std::to_string(unita.size()) +
            " caratteri: la riga del documento ne tiene fino a " + std::to_string(riga) +
            ", l'archivio articoli fino a " + std::to_string(archivio) +
            ".\nLa riga la tiene com'è; per inserire l'articolo in archivio accorciare l'unità di misura.",
        "Unità di misura troppo lunga per l'archivio");
    EditS_Misura->setFocus();
    return false;
}

// Flips between percentage and amount, keeping the number, and recomputes the amount.
void TFormInserimentoArticoli::BtnTipoScontoClick()
{
    ImpostaTipoSconto(!ScontoPercentuale());
    ImportoChange();
}

// Names and descriptions are trimmed, so a line of blanks counts as empty for ControlloRiga and
// RigaVuota.
RigaInserita TFormInserimentoArticoli::RigaDaControlli() const
{
    RigaInserita r;
    r.nome = EditS_Nome->currentText().trimmed().toStdString();
    r.descrizione = EditS_Descrizione->toPlainText().trimmed().toStdString();
    r.quantita = EditS_Quantita->Value();
    r.prezzo = EditS_Prezzo->Value();
    r.importo = EditImporto->Value();
    r.codiceIva = EditS_CodiceIva->currentText().toStdString();
    return r;
}

// Stores the panel into the current line. An empty line is refused without a message. A missing
// VAT code is shown in the information line. Then the registry unit size and ConfermaArticolo are
// checked, and then the line table's own field checks. Only after the line is posted is the
// article written to the registry. Any false leaves the panel as typed.
bool TFormInserimentoArticoli::SalvaRigaCorrente()
{
    switch (ControlloRiga(RigaDaControlli())) {
    case EsitoRiga::Vuota: return false;
    case EsitoRiga::MancaCodiceIva:
        support::MostraErroreControllo(LabelInfo, MessaggioCodiceIvaObbligatorio, EditS_CodiceIva);
        return false;
    case EsitoRiga::Valida: break;
    }
    if (CheckArchivia->isChecked() && !UnitaArchiviabile()) return false;
    auto& articoli = data::DC->TabellaArticoli;
    if (!ConfermaArticolo(articoli, EditS_Nome->currentText().trimmed().toStdString(), CheckArchivia->isChecked()))
        return false;
    auto& righe = data::DC->TabellaArticoliInFattura;
    // Set around Edit and Post, so that the row-change signal does not reload the panel over the
    // values being stored.
    caricando_ = true;
    righe.Edit();
    if (!data::ControlliInCampi(righe, this, LabelInfo).empty()) {
        righe.Cancel();
        caricando_ = false;
        return false;
    }
    // These two fields have no control of their own and are written by hand after
    // ControlliInCampi.
    righe.FieldByName("ScontoPercentuale")->SetAsBoolean(ScontoPercentuale());
    righe.FieldByName("Valuta")->SetAsString(valuta_);
    righe.Post();
    caricando_ = false;
    // Stored before archiving, so the line keeps what it read even if archiving is refused.
    TieniLetti();
    if (CheckArchivia->isChecked()) {
        try {
            ArchiviaArticolo();
        } catch (const data::ETabellaCambiata& e) {
            // Another program changed this article meanwhile: the line shows
            // its version with what the user changed over it, to be stored
            // again over that version.
            MostraArticoloCambiato();
            TieniLetti();
            support::MessaggioErrore(e.TestoConCampiTenuti());
            return false;
        }
    }
    return true;
}

// Writes to the registry record found by "Nome" only the fields that differ from letti_, along
// with the discount type, then saves the registry table.
void TFormInserimentoArticoli::ArchiviaArticolo()
{
    auto& articoli = data::DC->TabellaArticoli;
    data::SalvaCampiCambiati(articoli, this, LabelInfo, "Nome", EditS_Nome->currentText().trimmed().toStdString(),
                             letti_, ScriviTipoSconto());
    data::DC->SalvaTabella(articoli, "Data", "Articoli", 1);
}

// Sets the registry record's ScontoPercentuale from the button. It is given to the two functions
// that write or show the record.
std::function<void()> TFormInserimentoArticoli::ScriviTipoSconto() const
{
    return [this] {
        data::DC->TabellaArticoli.FieldByName("ScontoPercentuale")->SetAsBoolean(ScontoPercentuale());
    };
}

// Reloads the article as it now stands in the registry, with the user's changes laid over it. The
// callback reapplies the discount type and the VAT code marker before caricando_ is cleared.
void TFormInserimentoArticoli::MostraArticoloCambiato()
{
    auto& articoli = data::DC->TabellaArticoli;
    caricando_ = true;
    data::MostraConCampiCambiati(articoli, this, LabelInfo, "Nome", EditS_Nome->currentText().trimmed().toStdString(),
                                 letti_, ScriviTipoSconto(), [&] {
                                     ImpostaTipoSconto(articoli.FieldByName("ScontoPercentuale")->AsBoolean());
                                     EditS_DicituraIva->setProperty("codice", EditS_CodiceIva->currentText());
                                 });
    caricando_ = false;
    ImportoChange();
    AllineaPresetIva();
}

// Stores the line and moves to the next one, which SuRighe then loads. If the store fails, the
// cursor stays where it is.
void TFormInserimentoArticoli::AvantiClick()
{
    if (!SalvaRigaCorrente()) return;
    SuRighe([](db::TDataSet& r) { righe::Prossima(r); });
    EditS_Nome->setFocus();
}

void TFormInserimentoArticoli::BtnIndietroClick()
{
    // An empty line that cannot be stored does not block going back; any other failed store does.
    if (!SalvaRigaCorrente() && !RigaVuota(RigaDaControlli())) return;
    auto& r = data::DC->TabellaArticoliInFattura;
    caricando_ = true;
    r.Prior();
    caricando_ = false;
    // Stepping back from the first line leaves the lines for the VAT step. If that window cannot
    // be made, the first line is reloaded and the user stays here.
    if (r.Bof()) {
        auto prossimo = TFormInserimentoIVA::Create(Composizione(), false);
        if (prossimo) {
            Prosegui(std::move(prossimo));
            return;
        }
    }
    CaricaRigaCorrente();
    EditS_Nome->setFocus();
}

void TFormInserimentoArticoli::BtnEliminaClick()
{
    // The line is removed inside SuRighe, and SuRighe then loads the line the cursor lands on.
    SuRighe([](db::TDataSet& r) { righe::EliminaCorrente(r); });
}

void TFormInserimentoArticoli::BtnSpostaUpClick()
{
    SpostaRiga(true);
}

void TFormInserimentoArticoli::BtnSpostaDownClick()
{
    SpostaRiga(false);
}

void TFormInserimentoArticoli::SpostaRiga(bool su)
{
    SuRighe([this, su](db::TDataSet& r) {
        // The lines trade their values: the articles they read go with them.
        const std::vector<std::uint8_t> da = r.GetBookmark().Data();
        righe::Sposta(r, su);
        const std::vector<std::uint8_t> a = r.GetBookmark().Data();
        auto& letti = Composizione().Stato().articoliLetti;
        auto primo = letti.extract(da), secondo = letti.extract(a);
        if (!primo.empty()) letti[a] = std::move(primo.mapped());
        if (!secondo.empty()) letti[da] = std::move(secondo.mapped());
    });
}

// Keeps letti_ for the current line under its bookmark bytes. An empty letti_ removes the entry,
// so a line typed by hand does not inherit an earlier article.
void TFormInserimentoArticoli::TieniLetti()
{
    auto& letti = Composizione().Stato().articoliLetti;
    const std::vector<std::uint8_t> riga = data::DC->TabellaArticoliInFattura.GetBookmark().Data();
    if (letti_.empty()) letti.erase(riga);
    else letti[riga] = letti_;
}

void TFormInserimentoArticoli::BtnImportaClick()
{
    // The empty operation just reloads the current line, with the guard, after the chosen lines
    // come in.
    if (Composizione().Servizi().ScegliDocumentiRighe()) SuRighe([](db::TDataSet&) {});
}

// RiempiAliquote clears both combos. The typed code is kept across the refill and matched to a
// preset again.
void TFormInserimentoArticoli::BtnGestioneIvaClick()
{
    Composizione().Servizi().GestisciAliquoteIva();
    const QString codice = EditS_CodiceIva->currentText();
    RiempiAliquote();
    EditS_CodiceIva->setEditText(codice);
    AllineaPresetIva();
}

// Done before any closing. First the transport dialog, when the type needs it; any result other
// than 1 stops the closing. Then the current line is stored unless it is empty, and the cursor
// moves past it.
bool TFormInserimentoArticoli::PreparaChiusura()
{
    if (RichiedeDatiTrasporto(TipologiaCorrente())) {
        std::unique_ptr<TFormInserimentoAccompagnatoria> trasporto(TFormInserimentoAccompagnatoria::Create(Composizione()));
        if (!trasporto || trasporto->exec() != 1) return false;
    }
    if (RigaVuota(RigaDaControlli())) return true;
    if (!SalvaRigaCorrente()) return false;
    SuRighe([](db::TDataSet& r) { righe::Prossima(r); });
    return true;
}

// Saves the document and, on success, ends the composition with a null next step. Each of the
// three refusals offers a save as a new document. Declining one returns without saving and keeps
// the window open. Other failures are reported, and the window stays too.
void TFormInserimentoArticoli::ChiudiDocumento()
{
    const bool protetta = CbFatturaProtetta->isChecked();
    try {
        // Nothing was stored: what was typed stays here, unless the user
        // stores it as a new document.
        const auto comeNuovo = [&] {
            numeroPrecedente_ = -1;
            modificatorePrecedente_.clear();
            Composizione().Servizi().SalvaDocumento(-1, "", protetta, true);
        };
        try {
            // With the number from PreparaInserimentoArticoli, this replaces the document being
            // edited; -1 saves a new one.
            Composizione().Servizi().SalvaDocumento(numeroPrecedente_, modificatorePrecedente_, protetta, true);
        } catch (const EDocumentoCambiato& rifiuto) {
            if (!Composizione().OffriSalvataggioComeNuovo(rifiuto))
                return;
            comeNuovo();
        } catch (const data::EDittaRinominata& rifiuto) {
            if (!Composizione().OffriSalvataggioNellaDittaRinominata(rifiuto.Message()))
                return;
            comeNuovo();
            const auto& testata = data::DC->TabellaClienteInFattura;
            // The message shows the number and modifier the new save wrote into the header.
            support::MessaggioInformazione("Il documento è stato salvato nella ditta \"" +
                                           data::DC->TabellaDitta.FieldByName("DenominazioneBreve")->AsString() +
                                           "\" con il numero " +
                                           std::to_string(testata.FieldByName("Numero")->AsInteger()) +
                                           testata.FieldByName("Modificatore")->AsString() + ".");
        } catch (const data::ECartellaSostituita& rifiuto) {
            if (!Composizione().OffriSalvataggioNellaDittaRipristinata(rifiuto.Message()))
                return;
            try {
                comeNuovo();
            } catch (...) {
                // The restored company was admitted for this save only.
                Composizione().Servizi().AmmettiDittaRipristinata(false);
                throw;
            }
            const auto& testata = data::DC->TabellaClienteInFattura;
            support::MessaggioInformazione(
                "Il documento è stato salvato nella ditta ripristinata con il numero " +
                std::to_string(testata.FieldByName("Numero")->AsInteger()) +
                testata.FieldByName("Modificatore")->AsString() +
                ". Riavviare il programma per lavorare sui dati ripristinati.");
        }
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile salvare il documento.\n" + std::string(e.what()), e, "ChiudiDocumento", __LINE__,
                                   "InserimentoArticoli", 1);
        return;
    }
    // Reached only after one of the saves has succeeded.
    Prosegui(nullptr);
}

void TFormInserimentoArticoli::FattoClick()
{
    if (PreparaChiusura()) ChiudiDocumento();
}

void TFormInserimentoArticoli::PopupChiudiScontoClick()
{
    // The discount window works on the Sconto member. If it closes with anything but 1, or
    // PreparaChiusura fails, nothing is applied.
    std::unique_ptr<TFormSconto> finestra(TFormSconto::Create(Sconto));
    if (!finestra || finestra->exec() != 1 || !PreparaChiusura()) return;
    // The closing discount is applied to the lines only after the last line has been stored by
    // PreparaChiusura.
    SuRighe([this](db::TDataSet& r) { righe::ApplicaScontoChiusura(r, Sconto); });
    ChiudiDocumento();
}

void TFormInserimentoArticoli::PopupChiudiModelloClick()
{
    if (PreparaChiusura()) ChiudiDocumento();
    // After the closing attempt, NuovoModello is asked; the template menu is refreshed only when
    // it returns true.
    if (Composizione().Servizi().NuovoModello()) Composizione().Servizi().AggiornaMenuModelli();
}

void TFormInserimentoArticoli::TtlArticoliInseritiDblClick()
{
    // Cycles the panel's dock through top, left, bottom and right. Example: from top (0) to left
    // (1) the window grows 220 wider than its starting width; at bottom (2) it is back to the
    // starting width.
    AncoraPannello((posizionePannello_ + 1) % 4, 0);
    const int allargamento = posizionePannello_ % 2 == 1 ? 220 : 0; // the panel at a side
    setFixedSize(QSize(dimensioneIniziale_.width() + allargamento, dimensioneIniziale_.height()).expandedTo(minimumSizeHint()));
}

// Turns the body layout so the panel sits on the chosen side. A position outside 0 to 3, for
// example a stored 5, falls back to the top. At a side the panel has a fixed width (the stored
// one, or its natural width when 0) and free height. At top or bottom it has a free width and its
// natural height.
void TFormInserimentoArticoli::AncoraPannello(int posizione, int larghezza)
{
    static const QBoxLayout::Direction direzioni[] = {QBoxLayout::TopToBottom, QBoxLayout::LeftToRight,
                                                      QBoxLayout::BottomToTop, QBoxLayout::RightToLeft};
    posizionePannello_ = posizione >= 0 && posizione < 4 ? posizione : 0;
    corpo_->setDirection(direzioni[posizionePannello_]);
    if (posizionePannello_ % 2 == 1) {
        PnlDatiArticolo->setFixedWidth(larghezza > 0 ? larghezza : pannelloIniziale_.width());
        PnlDatiArticolo->setMaximumHeight(QWIDGETSIZE_MAX);
        PnlDatiArticolo->setMinimumHeight(0);
    } else {
        PnlDatiArticolo->setMinimumWidth(0);
        PnlDatiArticolo->setMaximumWidth(QWIDGETSIZE_MAX);
        PnlDatiArticolo->setFixedHeight(pannelloIniziale_.height());
    }
}

bool TFormInserimentoArticoli::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == TtlArticoliInseriti && evento->type() == QEvent::MouseButtonDblClick) {
        TtlArticoliInseritiDblClick();
        // Returning true takes the double-click, so the label gets nothing.
        return true;
    }
    // Enter in a combo box that completes what is typed ("p" to "pz") is taken
    // by the completion and never reaches "Avanti": the combo box has the key
    // first (so the completion and the look-ups run), then the line is stored.
    if (evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        auto* combo = qobject_cast<QComboBox*>(oggetto);
        if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && combo && combo->isEditable() &&
            static_cast<QKeyEvent*>(evento)->modifiers() == Qt::NoModifier) {
            combo->event(evento);
            // Taken here: the key must not go on to the default button and store again.
            evento->accept();
            AvantiClick();
            return true;
        }
    }
    return TFinestraPasso::eventFilter(oggetto, evento);
}

// The question used by TFinestraPasso::reject, with this step's caption.
bool TFormInserimentoArticoli::ConfermaAbbandono()
{
    return ChiediAbbandono("Annullo autocomposizione");
}

} // namespace documents::ui
