// The CSV interface editor window, built in code.
#include "printing/ui/FormatoSorgenteCSV.h"

#include "platform/widgets/Apertura.h"
#include "printing/ImportCSV.h"
#include "printing/ui/DettaglioErroriCSV.h"
#include "printing/ui/RisultatoImportazione.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/PosizioneForm.h"
#include "components/TMinModal.h"
#include "platform/widgets/Controls.h"
#include "services/ui/FormSuggerimenti.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace printing::ui {

// The editor window made by IstanziaFormInterfacciaCSV. It turns null when that window is deleted.
QPointer<TFormFormatoSorgenteCSV> FormFormatoSorgenteCSV;

namespace {

// Unit name passed to GestisciEccezione in every error report of this file.
const char* const Unita = "FormatoSorgenteCSV";
// The same text is shown by both Prova and Conferma, under different message keys.
const char* const TestoMancaEsempio = "E' necessario indicare un file CSV da utilizzare come base d'esempio.";

// A bold strip over a list.
QLabel* Striscia(const char* testo, QWidget* genitore)
{
    auto* s = new QLabel(QString::fromUtf8(testo), genitore);
    QFont f = s->font();
    f.setBold(true);
    s->setFont(f);
    s->setAutoFillBackground(true);
    s->setStyleSheet("background-color: #4a6fa5; color: white; padding: 2px;");
    return s;
}

// A massimo of 0 leaves the length unlimited. The separator and delimiter boxes pass 1, which
// limits them to a single character.
QLineEdit* Casella(QWidget* genitore, const char* nome, const char* testo, int massimo = 0)
{
    auto* e = new QLineEdit(QString::fromUtf8(testo), genitore);
    e->setObjectName(nome);
    if (massimo > 0) e->setMaxLength(massimo);
    return e;
}

widgets::TBitBtn* Pulsante(QWidget* genitore, const char* nome, const char* testo)
{
    auto* b = new widgets::TBitBtn(genitore);
    b->setObjectName(nome);
    b->setText(testo);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    support::ImpostaImmaginePulsante(b, nome, 2);
    return b;
}

} // namespace

TFormFormatoSorgenteCSV::TFormFormatoSorgenteCSV(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormFormatoSorgenteCSV");
    setWindowTitle("Formato sorgente CSV");
    resize(620, 480);

    TitoloFormato = new QLabel(this);
    TitoloFormato->setObjectName("TitoloFormato");
    QFont grande = TitoloFormato->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    TitoloFormato->setFont(grande);
    BtnFastHint = services::PulsanteSuggerimenti(this);
    auto* alto = new QHBoxLayout;
    alto->addWidget(TitoloFormato, 1);
    alto->addWidget(BtnFastHint);

    EditFileCSV = Casella(this, "EditFileCSV", "");
    EditFileCSV->setReadOnly(true); // chosen in the dialog only
    BtnSfogliaFileCSV = new QToolButton(this);
    BtnSfogliaFileCSV->setObjectName("BtnSfogliaFileCSV");
    BtnSfogliaFileCSV->setText("...");
    BtnSfogliaFileCSV->setToolTip("Sceglie il file CSV d'esempio");
    BtnAutomatico = new widgets::TFlatButton(this);
    BtnAutomatico->setObjectName("BtnAutomatico");
    BtnAutomatico->setText("Imposta Automaticamente");
    BtnAutomatico->setFlat(true);
    // The automatic-link button stays disabled until EditFileCSVChange loads a sample whose path
    // is a regular file.
    BtnAutomatico->setEnabled(false);
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QString::fromUtf8("File CSV d'esempio"), this));
    file->addWidget(EditFileCSV, 1);
    file->addWidget(BtnSfogliaFileCSV);
    file->addWidget(BtnAutomatico);

    EditSeparatore = Casella(this, "EditSeparatore", ",", 1);
    EditDelimitatoreCampo = Casella(this, "EditDelimitatoreCampo", "\"", 1);
    EditRigheHeader = new QSpinBox(this);
    EditRigheHeader->setObjectName("EditRigheHeader");
    EditRigheHeader->setRange(0, 1000);
    EditFormatoData = new QComboBox(this);
    EditFormatoData->setObjectName("EditFormatoData");
    EditFormatoData->setEditable(true);
    // The combo is editable, so a format typed outside the list is accepted; Dati reads
    // currentText, so that typed text is what goes into the interface.
    EditFormatoData->addItems({"DD/MM/YYYY", "DD/MM/YY", "YYYY/MM/DD", "YY/MM/DD", "MM/DD/YY", "MM/DD/YYYY"});
    EditFormatoData->setCurrentIndex(0);
    EditStringaVero = Casella(this, "EditStringaVero", "True");
    EditStringaFalso = Casella(this, "EditStringaFalso", "False");
    for (QLineEdit* e : {EditSeparatore, EditDelimitatoreCampo}) e->setMaximumWidth(40);
    auto* opzioni = new QGridLayout;
    const std::pair<const char*, QWidget*> voci[] = {
        {"Separatore", EditSeparatore},       {"Delimitatore", EditDelimitatoreCampo},
        {"Righe Intestaz.", EditRigheHeader}, {"Formato data", EditFormatoData},
        {"Stringa Vero", EditStringaVero},    {"Stringa Falso", EditStringaFalso}};
    // The six label and control pairs fill two rows of three. Pair i goes to row i/3, with the
    // label in column (i%3)*2 and the control beside it. For example, i=4 ("Stringa Vero") lands
    // in row 1, columns 2 and 3.
    for (int i = 0; i < 6; ++i) {
        auto* etichetta = new QLabel(QString::fromUtf8(voci[i].first), this);
        etichetta->setBuddy(voci[i].second);
        opzioni->addWidget(etichetta, i / 3, (i % 3) * 2);
        opzioni->addWidget(voci[i].second, i / 3, (i % 3) * 2 + 1);
    }

    Divisore = new QSplitter(Qt::Horizontal, this);
    Divisore->setObjectName("Divisore");
    PannelloSinistro = new widgets::TPanel(Divisore);
    PannelloSinistro->setObjectName("PannelloSinistro");
    auto* sinistra = new QVBoxLayout(PannelloSinistro);
    sinistra->setContentsMargins(0, 0, 0, 0);
    sinistra->addWidget(Striscia(" Campi CSV", PannelloSinistro));
    LstCampiCSV = new QListWidget(PannelloSinistro);
    LstCampiCSV->setObjectName("LstCampiCSV");
    sinistra->addWidget(LstCampiCSV, 1);
    auto* destro = new widgets::TPanel(Divisore);
    destro->setObjectName("PannelloDestro");
    auto* destra = new QVBoxLayout(destro);
    destra->setContentsMargins(0, 0, 0, 0);
    destra->addWidget(Striscia(" Campi Tabella", destro));
    LstCampiTbl = new QListWidget(destro);
    LstCampiTbl->setObjectName("LstCampiTbl");
    destra->addWidget(LstCampiTbl, 1);
    Divisore->addWidget(PannelloSinistro);
    Divisore->addWidget(destro);

    BtnAnnulla = Pulsante(this, "BtnAnnulla", "Annulla");
    BtnTest = Pulsante(this, "BtnTest", "Prova");
    BtnConferma = Pulsante(this, "BtnConferma", "Conferma");
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(BtnAnnulla);
    pulsanti->addWidget(BtnTest);
    pulsanti->addWidget(BtnConferma);

    auto* finestra = new QVBoxLayout(this);
    finestra->addLayout(alto);
    finestra->addLayout(file);
    finestra->addLayout(opzioni);
    finestra->addWidget(Divisore, 1);
    finestra->addLayout(pulsanti);

    FormPlacement = support::CreaPosizioneSalvata(this);
    MinModal = new components::TMinModal(this);

    // The sample path box is read-only, so this signal comes from setText in the browse handler.
    // Each change loads the sample and refreshes the CSV column list.
    connect(EditFileCSV, &QLineEdit::textChanged, this, &TFormFormatoSorgenteCSV::EditFileCSVChange);
    connect(BtnSfogliaFileCSV, &QToolButton::clicked, this, [this] {
        // The CSV files shown first, every file one choice away.
        const std::string scelto = support::UserDialogs::Current().OpenFileNameFiltro(
            "File CSV d'esempio", "", "Tutti i file (*.*)|*.*|File CSV (*.CSV)|*.CSV", 2);
        // A cancelled file dialog leaves the current sample, its columns and the button state
        // unchanged.
        if (scelto.empty()) return;
        EditFileCSV->setText(QString::fromStdString(scelto));
        EditFileCSVAfterDialog();
    });
    // All four boxes lead to EditSeparatoreChange, which passes only the separator to Editor. The
    // delimiter and the true and false strings are read later, when Dati builds the interface.
    for (QLineEdit* e : {EditSeparatore, EditDelimitatoreCampo, EditStringaVero, EditStringaFalso})
        connect(e, &QLineEdit::textChanged, this, &TFormFormatoSorgenteCSV::EditSeparatoreChange);
    connect(LstCampiCSV, &QListWidget::itemClicked, this, &TFormFormatoSorgenteCSV::LstCampiCSVClick);
    connect(LstCampiTbl, &QListWidget::itemClicked, this, &TFormFormatoSorgenteCSV::LstCampiTblClick);
    connect(BtnAutomatico, &QPushButton::clicked, this, &TFormFormatoSorgenteCSV::BtnAutomaticoClick);
    connect(BtnTest, &QPushButton::clicked, this, &TFormFormatoSorgenteCSV::BtnTestClick);
    connect(BtnConferma, &QPushButton::clicked, this, &TFormFormatoSorgenteCSV::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormFormatoSorgenteCSV::BtnAnnullaClick);
}

// The table, folder and file name are stored, then the dialog runs modally. The result is 1 after
// Conferma has written the file, 2 from Annulla, and 0 when the window is closed any other way.
// The table is used through a stored pointer, so it must outlive the dialog's showing.
int TFormFormatoSorgenteCSV::CreaInterfacciaCSV(db::TDataSet& tabella, const std::string& cartellaInterfacce,
                                                const std::string& titolo, const std::string& fileInterfaccia)
{
    TitoloFormato->setText(QString::fromStdString(titolo));
    tabella_ = &tabella;
    cartellaInterfacce_ = cartellaInterfacce;
    fileInterfaccia_ = fileInterfaccia;
    return exec();
}

void TFormFormatoSorgenteCSV::showEvent(QShowEvent* evento)
{
    // On opening, the table's fields are listed. InitFieldDefs runs before FieldDefs is read.
    // Without a table, both the list and Editor get no fields.
    if (widgets::Apertura(evento)) {
        LstCampiTbl->clear();
        std::vector<std::string> campi;
        if (tabella_) {
            tabella_->InitFieldDefs();
            for (int i = 0; i < tabella_->FieldDefs().Count(); ++i) campi.push_back(tabella_->FieldDefs()[i].Name());
        }
        for (const std::string& c : campi) LstCampiTbl->addItem(QString::fromStdString(c));
        // Editor receives the same names in the same order as the list. A row in the table list
        // therefore matches the field index used by Collegamento and Collega.
        Editor.ImpostaCampiTabella(std::move(campi));
        // The separator is passed to Editor at every opening, because textChanged does not fire
        // for a box whose text has not changed.
        EditSeparatoreChange();
    }
    QDialog::showEvent(evento);
}

void TFormFormatoSorgenteCSV::resizeEvent(QResizeEvent* evento)
{
    QDialog::resizeEvent(evento);
    // The split is kept near the middle. The left pane gets half the window width minus 12, and
    // the right pane the rest of the splitter minus the handle, never below 0. For example, window
    // 620, splitter 600 and handle 5 give 298 and 297.
    const int sinistra = width() / 2 - 12;
    Divisore->setSizes({sinistra, std::max(0, Divisore->width() - sinistra - Divisore->handleWidth())});
}

void TFormFormatoSorgenteCSV::keyReleaseEvent(QKeyEvent* evento)
{
    // Moving in a list with the keys works as a click on the new entry.
    if (focusWidget() == LstCampiCSV) LstCampiCSVClick();
    else if (focusWidget() == LstCampiTbl) LstCampiTblClick();
    QDialog::keyReleaseEvent(evento);
}

void TFormFormatoSorgenteCSV::MostraColonne()
{
    // The CSV column list is rebuilt from Editor after each sample load.
    LstCampiCSV->clear();
    for (const std::string& c : Editor.ColonneCSV()) LstCampiCSV->addItem(QString::fromStdString(c));
}

void TFormFormatoSorgenteCSV::EditFileCSVChange()
{
    const std::string file = EditFileCSV->text().toStdString();
    // An empty path does nothing, so the previous columns remain.
    if (file.empty()) return;
    try {
        // If loading throws, MostraColonne and the button update are skipped. The error is logged
        // and also shown to the user.
        Editor.CaricaEsempio(file);
        MostraColonne();
        std::error_code ignorato;
        // The error_code overload makes a missing or unreadable path give false instead of
        // throwing.
        BtnAutomatico->setEnabled(std::filesystem::is_regular_file(file, ignorato));
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nel caricamento del file CSV.", e, "EditFileCSVChange", __LINE__, Unita, 1);
        support::MessaggioErrore(e.what());
    }
}

void TFormFormatoSorgenteCSV::EditFileCSVAfterDialog()
{
    if (!EditFileCSV->text().isEmpty()) EditFileCSVChange();
}

void TFormFormatoSorgenteCSV::EditSeparatoreChange()
{
    Editor.ImpostaSeparatore(EditSeparatore->text().toStdString());
}

void TFormFormatoSorgenteCSV::LstCampiCSVClick()
{
    // Collegamento gives the table field linked to the current CSV row. A negative value means no
    // link, and the table list is then left with no current row.
    const int campo = Editor.Collegamento(LstCampiCSV->currentRow());
    if (campo >= 0) {
        LstCampiTbl->setCurrentRow(campo);
    } else {
        LstCampiTbl->clearSelection();
        LstCampiTbl->setCurrentRow(-1);
    }
}

void TFormFormatoSorgenteCSV::LstCampiTblClick()
{
    // The current CSV row is linked to the current table row. Both rows are passed as they stand,
    // including -1 when a list has nothing selected.
    Editor.Collega(LstCampiCSV->currentRow(), LstCampiTbl->currentRow());
}

void TFormFormatoSorgenteCSV::BtnAutomaticoClick()
{
    const int trovate = Editor.CollegaAutomaticamente();
    // The table-side selection is refreshed for the current CSV row, since the automatic links may
    // have changed it.
    LstCampiCSVClick();
    // The message reads, for example, "Trovate 5 corrispondenze su 8 campi." The total counts the
    // CSV columns, not the table fields.
    support::MessaggioInformazioneTitolo("Trovate " + std::to_string(trovate) + " corrispondenze su " +
                                             std::to_string(Editor.ColonneCSV().size()) + " campi.",
                                         "Risultati collegamento automatico");
}

DatiInterfacciaCSV TFormFormatoSorgenteCSV::Dati() const
{
    // The separator is not passed here, because Editor already holds it from EditSeparatoreChange.
    return Editor.Dati(EditDelimitatoreCampo->text().toStdString(), EditFormatoData->currentText().toStdString(),
                       EditRigheHeader->value(), EditStringaVero->text().toStdString(),
                       EditStringaFalso->text().toStdString());
}

void TFormFormatoSorgenteCSV::CreaInterfaccia(const std::string& percorso)
{
    // Any exception from ScriviInterfacciaCSV propagates to BtnConfermaClick, which reports it.
    ScriviInterfacciaCSV(percorso, Dati());
}

void TFormFormatoSorgenteCSV::BtnTestClick()
{
    if (EditFileCSV->text().isEmpty()) {
        support::MessaggioErroreChiave("MsgErr.NeedCsvExample", TestoMancaEsempio);
        return;
    }
    // Without a table, because CreaInterfacciaCSV was never called, the test does nothing.
    if (!tabella_) return;
    try {
        ImportCSV importazione;
        // The sample is imported with the current settings into TabellaTest. The rows that failed
        // are collected in importazione.Errori().
        const int importate = ProvaInterfacciaCSV(Dati(), *tabella_, TabellaTest, EditFileCSV->text().toStdString(),
                                                  importazione);
        const int errori = importazione.Errori().Count();
        support::MessaggioInformazioneTitolo("Sono state importate " + std::to_string(importate) +
                                                 " righe. Sono stati rilevati errori su " + std::to_string(errori) +
                                                 " righe.",
                                             "Risultato importazione");
        // The error detail is offered only when at least one row failed, and it is shown only when
        // the question returns 6.
        if (errori > 0 &&
            support::MessaggioDomandaChiaveTitolo("MsgQst.ShowErrorsDetail",
                                                  "Si desidera visualizzare il dettaglio degli errori in "
                                                  "importazione?",
                                                  "Visualizza dettagli") == 6)
            MostraDettaglioErrori(importazione.Errori());
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "BtnTestClick", __LINE__, Unita, 2);
        support::MessaggioErrore(e.what());
        return;
    }
    // The result window shows TabellaTest only after a test that threw nothing. Nothing is shown
    // when the window was not created.
    if (FormRisultatoImportazione) FormRisultatoImportazione->Mostra(TabellaTest);
}

void TFormFormatoSorgenteCSV::BtnConfermaClick()
{
    if (EditFileCSV->text().isEmpty()) {
        support::MessaggioErroreChiave("MsgErr.NeedCsvGuide", TestoMancaEsempio);
        return;
    }
    try {
        // The path is a plain concatenation, so the folder must end with its separator. For
        // example, "interfacce/" + "clienti.int" gives "interfacce/clienti.int".
        CreaInterfaccia(cartellaInterfacce_ + fileInterfaccia_);
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "BtnConfermaClick", __LINE__, Unita, 2);
        support::MessaggioErrore(e.what());
        return;
    }
    // Result code 1 is reached only after the interface file was written without error.
    done(1);
}

// Code 2 tells a cancel apart from a confirm (1) and from closing the window (0).
void TFormFormatoSorgenteCSV::BtnAnnullaClick() { done(2); }

void IstanziaFormInterfacciaCSV()
{
    try {
        // The editor is parented to the active window. The result window is its child, so it is
        // deleted with the editor and FormRisultatoImportazione then turns null.
        FormFormatoSorgenteCSV = new TFormFormatoSorgenteCSV(QApplication::activeWindow());
        FormRisultatoImportazione = new TFormRisultatoImportazione(FormFormatoSorgenteCSV);
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nella creazione delle form.", e, "IstanziaFormInterfacciaCSV", __LINE__,
                                   Unita, 1);
    }
}

} // namespace printing::ui
