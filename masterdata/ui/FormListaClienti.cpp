// The customer multi-select list: refilling the working copy by group, the
// tick column drawn as check boxes and toggled by a click, sorting by a column
// title, the counters, and the snapshot of the ticked customers.
#include "masterdata/ui/FormListaClienti.h"

#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/PosizioneForm.h"
#include "components/TEventDBGrid.h"
#include "data/DataModule.h"
#include "data/DataWrapper.h"
#include "data/SupportDB.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/ui/FormRicercaInTabella.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace masterdata {

// Set by Create and cleared by the destructor, so it points to a list window only while that
// window lives.
TFormListaClienti* FormListaClienti = nullptr;

namespace {

// The tick column: a flat check box inside the cell.
class DelegatoSelezione : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws a check box from the cell's display text: only the text "True" counts as ticked, and
    // anything else, an empty cell included, counts as not ticked. The cell is filled with the
    // base colour first, so the field's text does not show under the box.
    void paint(QPainter* p, const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override
    {
        QStyleOptionButton casella;
        casella.rect = opzione.rect.adjusted(3, 2, -2, -2);
        casella.state = QStyle::State_Enabled |
                        (indice.data().toString() == "True" ? QStyle::State_On : QStyle::State_Off);
        p->fillRect(opzione.rect, opzione.palette.base());
        QApplication::style()->drawControl(QStyle::CE_CheckBox, &casella, p);
    }
};

widgets::TBitBtn* Pulsante(QWidget* genitore, const char* nome, const char* testo)
{
    auto* b = new widgets::TBitBtn(genitore);
    b->setObjectName(nome);
    b->setText(QString::fromUtf8(testo));
    return b;
}

// The counters are narrow, right-aligned and disabled: the user reads them and never types into
// them.
widgets::TEdit* Contatore(QWidget* genitore, const char* nome)
{
    auto* e = new widgets::TEdit(genitore);
    e->setObjectName(nome);
    e->setEnabled(false);
    e->setFixedWidth(60);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The working copy that every method of the list fills, ticks and reads back.
memtable::TnuvMemTable& Filtrati()
{
    return data::DC->TabellaClientiFiltrati;
}

} // namespace

TFormListaClienti::TFormListaClienti(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormListaClienti");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Lista Clienti");
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    BtnFiltraGruppo = new widgets::TRxSpeedButton(this);
    BtnFiltraGruppo->setObjectName("BtnFiltraGruppo");
    BtnFiltraGruppo->setToolTip("Filtra per gruppo");
    BtnFiltraGruppo->setText("Gruppo");
    // Checkable: BtnFiltraGruppoClick reads the pressed state to choose between asking for a group
    // and dropping the filter.
    BtnFiltraGruppo->setCheckable(true);
    BtnRicercaLibera = new widgets::TRxSpeedButton(this);
    BtnRicercaLibera->setObjectName("BtnRicercaLibera");
    BtnRicercaLibera->setToolTip("Effettua una ricerca all'interno della tabella");
    barra->addWidget(BtnFiltraGruppo);
    barra->addWidget(BtnRicercaLibera);
    barra->addStretch();
    layout->addLayout(barra);

    Griglia = new components::TEventDBGrid(this);
    Griglia->setObjectName("Griglia");
    Griglia->verticalHeader()->hide();
    Griglia->SetDataSource(&data::DC->ScrClientiFiltrati);
    // Column 0 must stay the Selezione field, because the tick delegate, its width and the click
    // handler all address it by index 0.
    Griglia->Modello()->SetColumns({{"Selezione", " ", {}, {}},
                                    {"Denominazione", "", {}, {}},
                                    {"CodiceFiscale", "Codice Fiscale", {}, {}},
                                    {"PartitaIVA", "Partita IVA", {}, {}},
                                    {"Indirizzo", "", {}, {}},
                                    {"Citta", "Città", {}, {}},
                                    {"CAP", "", {}, {}},
                                    {"Provincia", "PV", {}, {}}});
    Griglia->setItemDelegateForColumn(0, new DelegatoSelezione(Griglia));
    Griglia->setColumnWidth(0, 21);
    layout->addWidget(Griglia, 1);

    auto* contatori = new QHBoxLayout;
    EditS_NumSelezionati = Contatore(this, "EditS_NumSelezionati");
    EditS_NumNonSelezionati = Contatore(this, "EditS_NumNonSelezionati");
    EditS_NumTotale = Contatore(this, "EditS_NumTotale");
    EditS_TotaleNonFiltrato = Contatore(this, "EditS_TotaleNonFiltrato");
    // Each counter gets a label before it, in this order: ticked, not ticked, rows in the list,
    // and all customers.
    for (auto [testo, edit] : {std::pair{"Selezionati", EditS_NumSelezionati},
                               {"Non selezionati", EditS_NumNonSelezionati},
                               {"Totale", EditS_NumTotale},
                               {"Disponibili", EditS_TotaleNonFiltrato}}) {
        auto* etichetta = new widgets::TLabel(this);
        etichetta->setText(testo);
        contatori->addWidget(etichetta);
        contatori->addWidget(edit);
    }
    contatori->addStretch();
    layout->addLayout(contatori);

    auto* fondo = new QHBoxLayout;
    BtnSelezionaTutto = Pulsante(this, "BtnSelezionaTutto", "Seleziona tutto");
    BtnInvertiSelezione = Pulsante(this, "BtnInvertiSelezione", "Inverti selezione");
    BtnConferma = Pulsante(this, "BtnConferma", "Conferma");
    BtnAnnulla = Pulsante(this, "BtnAnnulla", "Annulla");
    fondo->addWidget(BtnSelezionaTutto);
    fondo->addWidget(BtnInvertiSelezione);
    fondo->addStretch();
    fondo->addWidget(BtnConferma);
    fondo->addWidget(BtnAnnulla);
    layout->addLayout(fondo);

    FormPlacement = support::CreaPosizioneSalvata(this);

    connect(BtnFiltraGruppo, &QToolButton::clicked, this, &TFormListaClienti::BtnFiltraGruppoClick);
    connect(BtnRicercaLibera, &QToolButton::clicked, this, &TFormListaClienti::BtnRicercaLiberaClick);
    connect(BtnSelezionaTutto, &QPushButton::clicked, this, [this] { ImpostaSelezione(0); });
    connect(BtnInvertiSelezione, &QPushButton::clicked, this, [this] { ImpostaSelezione(1); });
    // The result codes matter. SelezionaClienti takes the ticks only when exec returns 1, so
    // Annulla's 2 and a window closed any other way both yield no customers.
    connect(BtnConferma, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { done(2); });
    // Only a click in the tick column toggles a tick, and it acts on the current row of the
    // working copy.
    connect(Griglia, &QAbstractItemView::clicked, this, [this](const QModelIndex& indice) {
        if (indice.column() == 0) InvertiSelezioneCorrente();
    });
    // A header click sorts the working copy on that column's field, with the sort options of
    // TabellaClienti; a column with no field is ignored. The ticks are a field of the rows, so
    // they move with them and the counters stay right.
    connect(Griglia->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int colonna) {
        if (db::TField* campo = Griglia->Modello()->FieldOfColumn(colonna))
            Filtrati().SortOn(campo->FieldName(), data::DC->TabellaClienti.SortOptions());
    });
}

TFormListaClienti::~TFormListaClienti()
{
    // The grid is detached first, so it no longer refers to ScrClientiFiltrati once this window is
    // gone.
    Griglia->SetDataSource(nullptr);
    // Cleared only while it still points here, so a newer list made by Create is not forgotten.
    if (FormListaClienti == this) FormListaClienti = nullptr;
}

TFormListaClienti* TFormListaClienti::Create(QWidget* parent)
{
    // Each call makes a new window and replaces the global; the window deletes itself when closed.
    FormListaClienti = new TFormListaClienti(parent);
    return FormListaClienti;
}

void TFormListaClienti::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The rest runs only when widgets::Apertura reports this event as an opening.
    if (!widgets::Apertura(evento)) return;
    support::ImpostaImmaginePulsante(BtnConferma, "BtnConferma", 2);
    support::ImpostaImmaginePulsante(BtnAnnulla, "BtnAnnulla", 2);
    support::ImpostaImmaginePulsante(BtnSelezionaTutto, "BtnSelezionaTutti", 2);
    support::ImpostaImmaginePulsante(BtnInvertiSelezione, "BtnInvertiSelezione", 2);
    // The search button shows the registries' search picture.
    support::ImpostaImmaginePulsante(BtnRicercaLibera, "BtnCercaRiga", 2);
    // Each opening starts from the current customers and the current group filter, with nothing
    // ticked.
    RiempiClientiFiltrati();
}

// Scans TabellaGruppiClienti from row 1 to RecordCount and compares display texts. A customer
// passes only if some row pairs exactly its name with the filter group, so a name spelt
// differently in the group table does not match. An empty filter lets every customer through.
bool TFormListaClienti::ClienteNelGruppo(const std::string& denominazione) const
{
    if (FiltroGruppo.empty()) return true;
    memtable::TnuvMemTable& gruppi = data::DC->TabellaGruppiClienti;
    for (int riga = 1; riga <= gruppi.RecordCount(); ++riga)
        if (gruppi.DisplayTextAt(riga, gruppi.FieldByName("Denominazione").Get()) == denominazione &&
            gruppi.DisplayTextAt(riga, gruppi.FieldByName("Gruppo").Get()) == FiltroGruppo)
            return true;
    return false;
}

void TFormListaClienti::RiempiClientiFiltrati()
{
    memtable::TnuvMemTable& clienti = data::DC->TabellaClienti;
    memtable::TnuvMemTable& filtrati = Filtrati();
    int copiati = 0;
    {
        db::TDataSet::ControlsDisabledScope silenzio(filtrati);
        data::PosizioneSalvata posizione(clienti);
        // Grid updates are held off while the copy is emptied and rebuilt, so the grid does not
        // repaint for every appended row.
        filtrati.EmptyTable();
        for (clienti.First(); !clienti.Eof(); clienti.Next()) {
            if (!ClienteNelGruppo(clienti.FieldByName("Denominazione")->AsString())) continue;
            // A customer that AccodaRecordPerNome does not append is skipped and not counted.
            if (!data::AccodaRecordPerNome(clienti, filtrati)) continue;
            // Every copied row starts unticked, which is why NumeroSelezionati can be reset to
            // zero below.
            filtrati.Edit();
            filtrati.FieldByName("Selezione")->SetAsBoolean(false);
            filtrati.Post();
            ++copiati;
        }
        filtrati.First();
    }
    NumeroSelezionati = 0;
    // Example: 120 customers, 15 of them in the chosen group and all appended. NumeroFiltrati
    // becomes 15, and the counters read 0, 15, 15 and 120.
    NumeroFiltrati = copiati;
    AggiornaContatori();
}

void TFormListaClienti::AggiornaContatori()
{
    EditS_NumSelezionati->setText(QString::number(NumeroSelezionati));
    // Derived rather than counted: with 15 rows and 4 ticked it shows 11. It stays right only
    // while every method that changes a tick keeps NumeroSelezionati in step.
    EditS_NumNonSelezionati->setText(QString::number(NumeroFiltrati - NumeroSelezionati));
    EditS_NumTotale->setText(QString::number(NumeroFiltrati));
    // The last counter is the whole customer table, whatever the filter.
    EditS_TotaleNonFiltrato->setText(QString::number(data::DC->TabellaClienti.RecordCount()));
}

void TFormListaClienti::InvertiSelezioneCorrente()
{
    memtable::TnuvMemTable& filtrati = Filtrati();
    // An empty list has no current row to toggle, so the counters are left as they are.
    if (filtrati.IsEmpty()) return;
    filtrati.Edit();
    const bool spuntata = !filtrati.FieldByName("Selezione")->AsBoolean();
    filtrati.FieldByName("Selezione")->SetAsBoolean(spuntata);
    filtrati.Post();
    // Adjusted by one rather than recounted: a tick set adds one, and a tick cleared takes one
    // away.
    NumeroSelezionati += spuntata ? 1 : -1;
    AggiornaContatori();
}

void TFormListaClienti::ImpostaSelezione(int modo)
{
    memtable::TnuvMemTable& filtrati = Filtrati();
    int spuntati = 0;
    {
        db::TDataSet::ControlsDisabledScope silenzio(filtrati);
        for (filtrati.First(); !filtrati.Eof(); filtrati.Next()) {
            filtrati.Edit();
            // Mode 0 sets every tick, and any other mode inverts each one. Example: 10 rows with 3
            // ticked give 10 ticked after mode 0 and 7 after mode 1.
            const bool spuntata = modo == 0 || !filtrati.FieldByName("Selezione")->AsBoolean();
            filtrati.FieldByName("Selezione")->SetAsBoolean(spuntata);
            filtrati.Post();
            if (spuntata) ++spuntati;
        }
    }
    // Recounted from the rows just written, so the counter is exact after either mode.
    NumeroSelezionati = spuntati;
    AggiornaContatori();
}

// Turning the button on asks for a group, offering those in TabellaGruppi; an empty answer turns
// the button off again and leaves no filter. Turning it off drops the filter. Either way the list
// is refilled, which clears every tick.
void TFormListaClienti::BtnFiltraGruppoClick()
{
    if (BtnFiltraGruppo->isChecked()) {
        std::vector<std::string> gruppi;
        memtable::TnuvMemTable& tabella = data::DC->TabellaGruppi;
        for (int riga = 1; riga <= tabella.RecordCount(); ++riga)
            gruppi.push_back(tabella.DisplayTextAt(riga, tabella.FieldByName("Gruppo").Get()));
        FiltroGruppo = support::UserDialogs::Current().Prompt("Filtra per gruppo", "Gruppo", 64, 0, &gruppi);
        if (FiltroGruppo.empty()) BtnFiltraGruppo->setChecked(false);
    } else {
        FiltroGruppo.clear();
    }
    RiempiClientiFiltrati();
}

void TFormListaClienti::BtnRicercaLiberaClick()
{
    // Nothing happens when the search window is not available.
    if (services::TFormRicercaInTabella* ricerca = services::TFormRicercaInTabella::Istanza())
        ricerca->RicercaInGriglia(Griglia);
}

// Returns an empty vector for a null window or for any result other than Conferma's 1. Otherwise
// it walks the working copy from its first row, so the snapshots follow the grid's current sort
// order. Each snapshot is built from the row the cursor is on at that moment.
std::vector<std::unique_ptr<data::TDwCliente>> SelezionaClienti(TFormListaClienti* finestra)
{
    std::vector<std::unique_ptr<data::TDwCliente>> scelti;
    if (!finestra || finestra->exec() != 1) return scelti;
    memtable::TnuvMemTable& filtrati = Filtrati();
    for (filtrati.First(); !filtrati.Eof(); filtrati.Next())
        if (filtrati.FieldByName("Selezione")->AsBoolean())
            scelti.push_back(std::make_unique<data::TDwCliente>(filtrati));
    return scelti;
}

} // namespace masterdata
