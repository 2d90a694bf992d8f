// The user-field browser and entry windows, and a registry's use of them.
#include "masterdata/ui/FormCampiAggiuntivi.h"

#include "Support/GestioneEccezioni.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "components/TEventDBGrid.h"
#include "data/ui/CampiControlli.h"
#include "masterdata/CampiAggiuntivi.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace masterdata {

TFormCampiAggiuntivi* FormCampiAggiuntivi = nullptr;
TFormCompilaCampiAggiuntivi* FormCompilaCampiAggiuntivi = nullptr;

namespace {

// Height of one entry row. It sets each row panel, the column heights, the memo height (24) and
// the eight-row visible limit (256).
constexpr int AltezzaRiga = 32;

bool CampoAggiuntivo(const std::string& campo, const rtl::TStringList& esclusi)
{
    // A user field is one that is not excluded and whose name starts with the prefix (rfind at
    // position 0 tests only the start).
    return esclusi.IndexOf(campo) < 0 && campo.rfind(PrefissoCampoAggiuntivo, 0) == 0;
}

// A window made into its global pointer; a failure is reported and gives null.
template <class Finestra>
Finestra* Crea(Finestra*& globale, QWidget* parent)
{
    try {
        globale = new Finestra(parent);
        Finestra* fatta = globale;
        // Clears the global only while it still points at this window, so a newer window made in
        // the meantime is left in place. The global lives at namespace scope, so capturing it by
        // reference stays valid.
        QObject::connect(fatta, &QObject::destroyed, [&globale, fatta] {
            if (globale == fatta) globale = nullptr;
        });
        return fatta;
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nella creazione della finestra.", e, "Create", __LINE__, __FILE__, 1);
    }
    return nullptr;
}

} // namespace

// ---- both windows ----

TFinestraCampiAggiuntivi::TFinestraCampiAggiuntivi(QWidget* parent, const QString& nome, const QString& titolo)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(nome);
    setWindowTitle(titolo);
    FormPlacement = support::CreaPosizioneSalvata(this);
}

TFinestraCampiAggiuntivi::~TFinestraCampiAggiuntivi() = default;

void TFinestraCampiAggiuntivi::closeEvent(QCloseEvent* evento)
{
    // The owner hides and frees these windows; the user cannot close them.
    evento->ignore();
}


// ---- the browser ----

TFormCampiAggiuntivi::TFormCampiAggiuntivi(QWidget* parent)
    : TFinestraCampiAggiuntivi(parent, "FormCampiAggiuntivi", "Campi Aggiuntivi")
{
    resize(420, 220);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GrigliaDb = new components::TEventDBGrid(this);
    GrigliaDb->setObjectName("GrigliaDb");
    // Read-only and selects whole rows.
    GrigliaDb->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrigliaDb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrigliaDb->verticalHeader()->setDefaultSectionSize(20);
    GrigliaDb->SetColonneSeguonoValori(true);
    layout->addWidget(GrigliaDb);
}

TFormCampiAggiuntivi::~TFormCampiAggiuntivi()
{
    // The grid is a child widget, deleted by the QObject base only after this class's members. It
    // is detached from DataSource here, while DataSource still exists.
    GrigliaDb->SetDataSource(nullptr);
}

TFormCampiAggiuntivi* TFormCampiAggiuntivi::Create(QWidget* parent)
{
    return Crea(FormCampiAggiuntivi, parent);
}

bool TFormCampiAggiuntivi::CercaColonna(const std::vector<db::TDataSetModel::Column>& colonne,
                                        const std::string& campo)
{
    for (const auto& c : colonne)
        if (c.field == campo) return true;
    return false;
}

void TFormCampiAggiuntivi::SelezionaCampiAggiuntivi(db::TDataSet& dataSet, const rtl::TStringList& esclusi)
{
    const db::TFieldDefs& definizioni = dataSet.FieldDefs();
    // Columns accumulate across calls. A field already shown is not added again, and no column is
    // ever removed here.
    for (int i = 0; i < definizioni.Count(); ++i) {
        const std::string& campo = definizioni[i].Name();
        if (CampoAggiuntivo(campo, esclusi) && !CercaColonna(colonne_, campo))
            colonne_.push_back({campo, NomeCampoAggiuntivo(campo), {}, {}});
    }
    // With no user fields, the grid gets no data source at all.
    GrigliaDb->SetDataSource(colonne_.empty() ? nullptr : &DataSource);
    GrigliaDb->Modello()->SetColumns(colonne_);
}

void TFormCampiAggiuntivi::Visualizza(db::TDataSet& dataSet, const rtl::TStringList& esclusi)
{
    // The data source is set before the columns are chosen.
    DataSource.SetDataSet(&dataSet);
    SelezionaCampiAggiuntivi(dataSet, esclusi);
    // Shown modeless, as an always-on-top tool window.
    show();
}

// ---- the entry window ----

TFormCompilaCampiAggiuntivi::TFormCompilaCampiAggiuntivi(QWidget* parent)
    : TFinestraCampiAggiuntivi(parent, "FormCompilaCampiAggiuntivi", "Compila Campi Aggiuntivi")
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    // Not resizable, because CostruisciControlli sets the content's size itself.
    ScrollBox->setWidgetResizable(false);
    auto* contenuto = new QWidget;
    PannelloSinistro = new widgets::TPanel(contenuto);
    PannelloSinistro->setObjectName("PannelloSinistro");
    PannelloDestro = new widgets::TPanel(contenuto);
    PannelloDestro->setObjectName("PannelloDestro");
    // Each column stacks its rows from the top with no margin or spacing, so a column is exactly
    // AltezzaRiga times its row count.
    for (widgets::TPanel* colonna : {PannelloSinistro, PannelloDestro}) {
        auto* righe = new QVBoxLayout(colonna);
        righe->setContentsMargins(0, 0, 0, 0);
        righe->setSpacing(0);
        righe->setAlignment(Qt::AlignTop);
    }
    ScrollBox->setWidget(contenuto);
    // The window takes the size of its rows however few they are, not the
    // scroll area's own minimum (room for both scroll bars).
    ScrollBox->setMinimumSize(1, 1);
    layout->addWidget(ScrollBox);
    resize(300, 120);
    // Fields defined since its place was saved make the window larger.
    FormPlacement->SetDimensioneDalContenuto(true);
}

TFormCompilaCampiAggiuntivi* TFormCompilaCampiAggiuntivi::Create(QWidget* parent)
{
    return Crea(FormCompilaCampiAggiuntivi, parent);
}

// The widest label among non-excluded fields, plus a fixed 136; a widest label of 80 px gives 216.
// A name without the prefix counts as an empty label.
int TFormCompilaCampiAggiuntivi::LarghezzaColonna(const db::TDataSet& dataSet, const rtl::TStringList& esclusi) const
{
    const QFontMetrics metrica(font());
    int massima = 0;
    const db::TFieldDefs& definizioni = dataSet.FieldDefs();
    for (int i = 0; i < definizioni.Count(); ++i) {
        const std::string& campo = definizioni[i].Name();
        if (esclusi.IndexOf(campo) >= 0) continue;
        const std::string etichetta =
            campo.find(PrefissoCampoAggiuntivo) == std::string::npos ? std::string() : NomeCampoAggiuntivo(campo);
        massima = std::max(massima, metrica.horizontalAdvance(QString::fromStdString(etichetta)));
    }
    return massima + 136;
}

void TFormCompilaCampiAggiuntivi::CostruisciControlli(db::TDataSet& dataSet, const rtl::TStringList& esclusi)
{
    const int larghezza = LarghezzaColonna(dataSet, esclusi);
    int n = 0;
    // Non-excluded fields alternate: the first goes left, the second right, and so on. n counts
    // skipped duplicate rows too, so a repeated call gives the same height.
    for (int i = 0; i < dataSet.Fields().Count(); ++i) {
        db::TField& campo = *dataSet.Fields()[i];
        if (esclusi.IndexOf(campo.FieldName()) >= 0) continue;
        CreaRigaCampo(campo, n % 2 == 0 ? PannelloSinistro : PannelloDestro, larghezza);
        ++n;
    }
    data::ImpostaLunghezzeControlli(dataSet, this);
    // Rows per column, rounded up: 5 fields give 3 rows, so 96 px.
    const int altezza = (n + 1) / 2 * AltezzaRiga;
    PannelloSinistro->setGeometry(0, 0, larghezza, altezza);
    PannelloDestro->setGeometry(larghezza, 0, larghezza, altezza);
    ScrollBox->widget()->resize(2 * larghezza, altezza);
    // As large as the two columns and their rows, eight rows at the most,
    // then with the scroll bar beside them.
    const int visibile = std::min(altezza, 8 * AltezzaRiga);
    const int barra = altezza > visibile ? ScrollBox->verticalScrollBar()->sizeHint().width() : 0;
    const int cornice = 2 * ScrollBox->frameWidth();
    resize(2 * larghezza + barra + cornice, visibile + cornice);
}

void TFormCompilaCampiAggiuntivi::CreaRigaCampo(db::TField& campo, widgets::TPanel* colonna, int larghezzaColonna)
{
    const QString nome = QString::fromStdString(campo.FieldName());
    // A field whose control already exists from an earlier call gets no second row, so repeated
    // PreparaCampi calls add nothing.
    if (findChild<QWidget*>("EditS_" + nome) || findChild<QWidget*>("EditB_" + nome)) return;
    auto* riga = new widgets::TPanel(colonna);
    riga->setFixedHeight(AltezzaRiga);
    riga->setFrameShape(QFrame::NoFrame);
    QWidget* controllo = nullptr;
    // Top offset of the control in its row; the check box sits one pixel lower.
    int alto = 6;
    switch (campo.DataType()) {
    case db::TFieldType::ftString:
        controllo = new widgets::TEdit(riga);
        break;
    case db::TFieldType::ftFloat: {
        auto* e = new widgets::TRxCalcEdit(riga);
        e->SetValue(0);
        controllo = e;
        break;
    }
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftSmallint: {
        auto* e = new widgets::TRxSpinEdit(riga);
        e->setText("0");
        controllo = e;
        break;
    }
    case db::TFieldType::ftBoolean:
        controllo = new widgets::TCheckBox(riga);
        alto = 7;
        break;
    case db::TFieldType::ftDate:
    case db::TFieldType::ftDateTime: controllo = new widgets::TDateEdit(riga); break;
    case db::TFieldType::ftMemo: controllo = new widgets::TMemo(riga); break;
    // Any other type gets a label but no control.
    default: break;
    }
    if (controllo) {
        // EditB_ or EditS_ plus the field name: the names the duplicate check above looks for.
        controllo->setObjectName((campo.DataType() == db::TFieldType::ftBoolean ? "EditB_" : "EditS_") + nome);
        const int larghezza = campo.DataType() == db::TFieldType::ftBoolean ? 17 : 120;
        // Right-aligned in the column at x = column width − control width − 5. A 216 px column
        // puts an edit at 91 and a check box at 194.
        controllo->setGeometry(larghezzaColonna - larghezza - 5, alto, larghezza,
                               campo.DataType() == db::TFieldType::ftMemo ? AltezzaRiga - 8 : 21);
    }
    auto* etichetta = new widgets::TLabel(riga);
    etichetta->setText(QString::fromStdString(NomeCampoAggiuntivo(campo.FieldName())));
    etichetta->move(5, 9);
    etichetta->adjustSize();
    // Added to the column's layout, so it stacks under the previous row.
    colonna->layout()->addWidget(riga);
    riga->show();
}

void TFormCompilaCampiAggiuntivi::PreparaCampi(db::TDataSet& dataSet, const rtl::TStringList& esclusi)
{
    // Kept for AggiornaCampi and ScriviCampiAggiuntivi.
    DataSet = &dataSet;
    CostruisciControlli(dataSet, esclusi);
}

void TFormCompilaCampiAggiuntivi::VisualizzaCampi(db::TDataSet& dataSet, const rtl::TStringList& esclusi)
{
    PreparaCampi(dataSet, esclusi);
    show();
}

void TFormCompilaCampiAggiuntivi::AggiornaCampi()
{
    // Copies the record into the controls only when the data set is open and not empty.
    if (DataSet && DataSet->Active() && !DataSet->IsEmpty()) data::CampiInControlli(*DataSet, this);
}

void RilasciaFormCampiAggiuntivi()
{
    // Deleting null does nothing. The pointer is set to null here as well as by the destroyed
    // signal.
    delete FormCampiAggiuntivi;
    FormCampiAggiuntivi = nullptr;
}

void RilasciaFormCompilaCampiAggiuntivi()
{
    delete FormCompilaCampiAggiuntivi;
    FormCompilaCampiAggiuntivi = nullptr;
}

// ---- a registry's use ----

void CreaFinestreCampiAggiuntivi(QWidget* registro)
{
    // The previous windows are freed first, so at most one pair exists. Both new windows take the
    // registry as parent.
    RilasciaFinestreCampiAggiuntivi();
    TFormCampiAggiuntivi::Create(registro);
    TFormCompilaCampiAggiuntivi::Create(registro);
}

void CreaFinestreCampiAggiuntivi(QWidget* passo, db::TDataSet& tabella, const rtl::TStringList& esclusi)
{
    CreaFinestreCampiAggiuntivi(passo);
    // Builds the controls now without showing them. When creation failed, the global is null and
    // this step is skipped.
    if (FormCompilaCampiAggiuntivi) FormCompilaCampiAggiuntivi->PreparaCampi(tabella, esclusi);
}

void MostraFinestreCampiAggiuntivi(bool mostra, db::TDataSet& tabella, const rtl::TStringList& esclusi,
                                   bool ricarica)
{
    if (mostra) {
        if (FormCampiAggiuntivi) FormCampiAggiuntivi->Visualizza(tabella, esclusi);
        if (FormCompilaCampiAggiuntivi) {
            FormCompilaCampiAggiuntivi->VisualizzaCampi(tabella, esclusi);
            // With ricarica set, the current record is copied into the controls once they are
            // shown.
            if (ricarica) FormCompilaCampiAggiuntivi->AggiornaCampi();
        }
    } else {
        // Hiding keeps both windows and their controls for the next show.
        if (FormCampiAggiuntivi) FormCampiAggiuntivi->hide();
        if (FormCompilaCampiAggiuntivi) FormCompilaCampiAggiuntivi->hide();
    }
}

void AggiornaFinestreCampiAggiuntivi()
{
    if (FormCompilaCampiAggiuntivi) FormCompilaCampiAggiuntivi->AggiornaCampi();
}

void ScriviCampiAggiuntivi(db::TDataSet& tabella, QWidget* etichetta)
{
    // Nothing is written while the entry window is absent or was never prepared.
    if (!FormCompilaCampiAggiuntivi || !FormCompilaCampiAggiuntivi->DataSet) return;
    // A non-empty result from ControlliInCampi becomes an EConvertError carrying the text of the
    // etichetta control, so the error reaches the caller.
    if (!data::ControlliInCampi(tabella, FormCompilaCampiAggiuntivi, etichetta).empty())
        throw rtl::EConvertError(support::TestoControllo(etichetta).toStdString());
}

void RilasciaFinestreCampiAggiuntivi()
{
    // Frees the browser, then the entry window; each global ends up null.
    RilasciaFormCampiAggiuntivi();
    RilasciaFormCompilaCampiAggiuntivi();
}

} // namespace masterdata
