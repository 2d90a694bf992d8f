// The layout element editor window, built in code; the model is TModificaReport.
#include "printing/ui/ModificaReport.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/PosizioneForm.h"
#include "components/DialogoFisso.h"
#include "components/TMinModal.h"
#include "data/DataModule.h"
#include "documents/FormatiStampa.h"
#include "documents/StampaDocumento.h"
#include "documents/TipologiaCorrente.h"
#include "platform/report/render/TrpRenderer.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/ControlliNominati.h"
#include "printing/EditorReport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace printing::ui {

// Create assigns this global; as a QPointer it reads null again once the window, closed with
// WA_DeleteOnClose, is deleted.
QPointer<TFormModificaReport> FormModificaReport;

namespace {

// Unit name given to every GestisciEccezione call in this file, along with the method name and
// line.
const char* const Unita = "ModificaReport";

// Spin box shared by size and position, range -10000 to 10000 with one decimal; PosDimExit
// truncates the value before writing it, so the decimal digit shown never reaches the model.
QDoubleSpinBox* Spin(QWidget* genitore, const char* nome)
{
    auto* s = new QDoubleSpinBox(genitore);
    s->setObjectName(nome);
    s->setRange(-10000, 10000);
    s->setDecimals(1);
    s->setLocale(QLocale(QLocale::Italian, QLocale::Italy)); // decimal ","
    return s;
}

// Two fields side by side, sharing the row.
QHBoxLayout* Affiancati(QWidget* primo, QWidget* secondo)
{
    auto* riga = new QHBoxLayout();
    riga->addWidget(primo);
    riga->addWidget(secondo);
    return riga;
}

} // namespace

using widgets::Crea;

// Window layout: the tool bar on top, then one row holding the preview (stretch 1) and the
// fixed-width property panel.
TFormModificaReport::TFormModificaReport(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormModificaReport");
    setWindowTitle("Modifica Report");
    setAttribute(Qt::WA_DeleteOnClose);
    components::ImpostaFinestraModaleMassimizzata(*this);

    Report.Title = "PN Stampa";
    // Data set scopes are set only when the data module exists; otherwise the report keeps
    // whatever scopes it has by default.
    if (data::DC)
        Report.DataSetScopes = {&data::DC->ReportDataSets()};
    // Every value the report asks for goes through ReportGetValue, which tries compiled codes
    // first and then OnAltriValori.
    Report.OnGetValue = [this](const std::string& nome, report::TrpValue& valore) { ReportGetValue(nome, valore); };

    auto* principale = new QVBoxLayout(this);
    principale->setContentsMargins(0, 0, 0, 0);
    principale->setSpacing(0);
    principale->addWidget(CreaBarra());
    auto* corpo = new QHBoxLayout();
    corpo->addLayout(CreaAnteprima(), 1);
    corpo->addWidget(CreaPannelloProprieta());
    principale->addLayout(corpo, 1);
    // Must follow the Crea* calls: CollegaEventi connects the widget pointers they assign, and
    // before that those pointers are unset.
    CollegaEventi();
    FormPlacement = support::CreaPosizioneSalvata(this);
    MinModal = new components::TMinModal(this);
    resize(1100, 800);
}

// The tool bar: save, restore, the outside designer and the style.
QToolBar* TFormModificaReport::CreaBarra()
{
    auto* barra = Crea<QToolBar>(this, "BarraPulsanti");
    // Each tool bar button is flat, carries its tooltip, takes the picture named after its object
    // name and is appended to the bar in call order.
    const auto pulsante = [barra](const char* nome, const char* testo, const char* suggerimento) {
        auto* b = Crea<QPushButton>(barra, nome, QString::fromUtf8(testo));
        b->setToolTip(QString::fromUtf8(suggerimento));
        b->setFlat(true);
        support::ImpostaImmaginePulsante(b, nome, 2);
        barra->addWidget(b);
        return b;
    };
    BtnSalvaReport = pulsante("BtnSalvaReport", "Salva", "Salva il formato della fattura come attualmente impostato.");
    BtnRipristina = pulsante("BtnRipristina", "Ripristina", "Ripristina il formato iniziale.");
    BtnModificaIntegrale = pulsante("BtnModificaIntegrale", "Modifica avanzata",
                                    "Consente di editare ogni singolo aspetto del formato.");
    barra->addSeparator();
    barra->addWidget(new QLabel(" Stile ", barra));
    EditStile = Crea<QComboBox>(barra, "EditStile");
    EditStile->setMinimumWidth(200);
    barra->addWidget(EditStile);
    return barra;
}

// The page as it prints, with the note on the selectors below it.
QVBoxLayout* TFormModificaReport::CreaAnteprima()
{
    auto* sinistra = new QVBoxLayout();
    Anteprima = Crea<report::TrpPreview>(this, "Anteprima");
    sinistra->addWidget(Anteprima, 1);
    auto* avviso = Crea<QLabel>(this, "LblSelettori",
                                "I selettori (rossi, tratteggiati) non saranno visibili nella stampa effettiva.");
    avviso->setStyleSheet("background: black; color: white; font-weight: bold; padding: 3px;");
    sinistra->addWidget(avviso);
    return sinistra;
}

// The element chosen and its properties: alignment, font, text, size,
// position and picture.
QWidget* TFormModificaReport::CreaPannelloProprieta()
{
    auto* proprieta = Crea<QWidget>(this, "PannelloProprieta");
    proprieta->setFixedWidth(320);
    auto* griglia = new QVBoxLayout(proprieta);
    griglia->addWidget(new QLabel("Elemento da modificare", proprieta));
    EditModifica = Crea<QComboBox>(proprieta, "EditModifica");
    // Each item shows Didascalia but stores Oggetto as data; LeggiOggetto reads the data, so
    // elements are found by object name and not by caption.
    for (const auto& e : ElementiModificabili())
        EditModifica->addItem(QString::fromUtf8(e.Didascalia), QString::fromUtf8(e.Oggetto));
    BtnAggiorna = Crea<QPushButton>(proprieta, "BtnAggiorna", "Aggiorna");
    BtnAggiorna->setToolTip("Aggiorna l'anteprima del formato modificato");
    support::ImpostaImmaginePulsante(BtnAggiorna, "BtnRefresh", 2);
    griglia->addLayout(widgets::ConPulsante(EditModifica, BtnAggiorna));
    CreaAllineamenti(griglia);

    EditMemo = Crea<QPlainTextEdit>(proprieta, "EditMemo");
    // QPlainTextEdit has no editing-finished signal, so eventFilter watches the memo for focus
    // loss and then calls EditMemoExit.
    EditMemo->installEventFilter(this);
    griglia->addWidget(EditMemo, 1);

    auto* misure = new QFormLayout();
    EditW = Spin(proprieta, "EditW");
    EditH = Spin(proprieta, "EditH");
    misure->addRow("Dimensioni", Affiancati(EditW, EditH));
    EditX = Spin(proprieta, "EditX");
    EditY = Spin(proprieta, "EditY");
    misure->addRow("Posizione", Affiancati(EditX, EditY));
    EditImg = Crea<QLineEdit>(proprieta, "EditImg");
    EditImg->setReadOnly(true);
    EditImg->setToolTip("Indica il percorso dell'immagine associata all'elemento corrente.");
    BtnImg = Crea<QToolButton>(proprieta, "BtnImg", "...");
    misure->addRow("Img", widgets::ConPulsante(EditImg, BtnImg));
    griglia->addLayout(misure);
    auto* scorrimento = Crea<QScrollArea>(proprieta, "ScrollImmagine");
    AnteprimaImmagine = Crea<QLabel>(scorrimento, "AnteprimaImmagine");
    scorrimento->setWidget(AnteprimaImmagine);
    scorrimento->setMinimumHeight(110);
    griglia->addWidget(scorrimento);
    return proprieta;
}

// The horizontal alignment (one of four), the vertical one (at most one of
// three) and the font, in two rows.
void TFormModificaReport::CreaAllineamenti(QVBoxLayout* griglia)
{
    auto* rigaAllinea = new QHBoxLayout();
    BtnAlignLeft = Allineamento("BtnAlignLeft", "Sx");
    BtnAlignCenter = Allineamento("BtnAlignCenter", "Centro");
    BtnAlignRight = Allineamento("BtnAlignRight", "Dx");
    BtnAlignJustify = Allineamento("BtnAlignJustify", "Giust.");
    // The exclusive group keeps exactly one horizontal button down once one is checked, hence Sx
    // is checked here as the starting state.
    orizzontali_ = new QButtonGroup(this);
    orizzontali_->setExclusive(true);
    for (auto* b : {BtnAlignLeft, BtnAlignCenter, BtnAlignRight, BtnAlignJustify}) {
        orizzontali_->addButton(b);
        rigaAllinea->addWidget(b);
    }
    BtnAlignLeft->setChecked(true);
    griglia->addLayout(rigaAllinea);
    auto* rigaVerticale = new QHBoxLayout();
    BtnAlignTop = Allineamento("BtnAlignTop", "Alto");
    BtnAlignMiddle = Allineamento("BtnAlignMiddle", "Medio");
    BtnAlignBottom = Allineamento("BtnAlignBottom", "Basso");
    BtnAlignTop->setChecked(true);
    // The vertical buttons are in no group, so clicking the pressed one can leave all three up;
    // the lambda below only enforces "at most one".
    for (auto* b : {BtnAlignTop, BtnAlignMiddle, BtnAlignBottom}) {
        rigaVerticale->addWidget(b);
        // At most one vertical button down; all may be up.
        connect(b, &QToolButton::toggled, this, [this, b](bool giu) {
            if (giu)
                for (auto* altro : {BtnAlignTop, BtnAlignMiddle, BtnAlignBottom})
                    if (altro != b)
                        altro->setChecked(false);
        });
    }
    // griglia is the property panel's layout, so its parent widget is the panel, which becomes the
    // Font button's parent.
    BtnFont = Crea<QToolButton>(griglia->parentWidget(), "BtnFont", "Font");
    rigaVerticale->addWidget(BtnFont);
    griglia->addLayout(rigaVerticale);
}

void TFormModificaReport::CollegaEventi()
{
    // While showEvent or EditModificaChange fills the controls, caricando_ is true and these index
    // changes are ignored; showEvent then calls the handlers once itself.
    connect(EditStile, &QComboBox::currentIndexChanged, this, [this] {
        if (!caricando_)
            EditStileChange();
    });
    connect(EditModifica, &QComboBox::currentIndexChanged, this, [this] {
        if (!caricando_)
            EditModificaChange();
    });
    // editingFinished fires on Enter or when the box loses focus, and each of the four boxes
    // triggers a write of all four values.
    for (auto* s : {EditW, EditH, EditX, EditY})
        connect(s, &QDoubleSpinBox::editingFinished, this, &TFormModificaReport::PosDimExit);
    // All seven alignment buttons share one handler, which reads the state of every button rather
    // than the one clicked.
    for (auto* b : {BtnAlignLeft, BtnAlignCenter, BtnAlignRight, BtnAlignJustify, BtnAlignTop, BtnAlignMiddle,
                    BtnAlignBottom})
        connect(b, &QToolButton::clicked, this, &TFormModificaReport::BtnAlignClick);
    connect(BtnFont, &QToolButton::clicked, this, &TFormModificaReport::BtnFontClick);
    connect(BtnImg, &QToolButton::clicked, this, &TFormModificaReport::EditImgButtonClick);
    connect(BtnAggiorna, &QPushButton::clicked, this, &TFormModificaReport::AggiornaAnteprima);
    connect(BtnSalvaReport, &QPushButton::clicked, this, &TFormModificaReport::BtnSalvaReportClick);
    connect(BtnRipristina, &QPushButton::clicked, this, &TFormModificaReport::BtnRipristinaClick);
    connect(BtnModificaIntegrale, &QPushButton::clicked, this, &TFormModificaReport::BtnModificaIntegraleClick);
}

QToolButton* TFormModificaReport::Allineamento(const char* nome, const char* testo)
{
    // The button is created with the form as parent; adding it to a layout later places it in that
    // layout's widget.
    auto* b = new QToolButton(this);
    b->setObjectName(nome);
    b->setText(testo);
    b->setCheckable(true);
    return b;
}

// If construction throws, the error is reported and the global keeps its previous value, which is
// null before the first success.
void TFormModificaReport::Create()
{
    try {
        FormModificaReport = new TFormModificaReport();
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nella creazione della finestra.", e, "Create", __LINE__, Unita, 1);
    }
}

std::string TFormModificaReport::Tipo() const { return documents::TipologiaCorrente(); }

std::string TFormModificaReport::LeggiOggetto(int indice) const
{
    // An index outside the list, such as -1 for an empty combo, yields an empty name, which the
    // model checks treat as an element that does not exist.
    return indice >= 0 && indice < EditModifica->count() ? EditModifica->itemData(indice).toString().toStdString()
                                                         : std::string();
}

std::string TFormModificaReport::SelectedName() const { return LeggiOggetto(EditModifica->currentIndex()); }

// Queued so the dialog rejects only after the current handler returns; showEvent, for instance,
// keeps running to its end after calling this.
void TFormModificaReport::Chiudi() { QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection); }

void TFormModificaReport::ReportGetValue(const std::string& nome, report::TrpValue& valore)
{
    // When neither the compiled code nor OnAltriValori supplies the name, valore is left as the
    // report passed it in.
    if (data::DC && documents::ValoreCodiceCompilato(*data::DC, nome, valore))
        return;
    if (OnAltriValori)
        OnAltriValori(nome, valore);
}

// Errors while building the preview are reported and swallowed, so callers carry on with the
// preview possibly stale.
void TFormModificaReport::AggiornaAnteprima()
{
    try {
        modello_.PreparaAnteprima();
        Anteprima->SetReport(&Report);
        Anteprima->Refresh();
        Anteprima->ZoomToPageWidth();
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nella generazione dell'anteprima.\n" + std::string(e.what()), e,
                                   "AggiornaAnteprima", __LINE__, Unita, 1);
    }
}

void TFormModificaReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // OnPreparaStampa runs only when widgets::Apertura accepts the event; missing or unreadable
    // files are reported and the window is queued to close.
    if (widgets::Apertura(event) && OnPreparaStampa) {
        try {
            OnPreparaStampa();
        } catch (const rtl::EFOpenError& e) {
            support::GestisciEccezione(
                "Impossibile trovare il file relativo alla anteprima.\nIl file potrebbe essere stato eliminato", e,
                "FormShow", __LINE__, Unita, 1);
            Chiudi();
        } catch (const rtl::EReadError& e) {
            support::GestisciEccezione(
                "Impossibile caricare il file relativo alla anteprima.\nIl file potrebbe essere danneggiato", e,
                "FormShow", __LINE__, Unita, 1);
            Chiudi();
        }
    }
    // Unlike OnPreparaStampa, the style list is rebuilt on every show, and caricando_ keeps the
    // refill from triggering a reload per item.
    caricando_ = true;
    EditStile->clear();
    rtl::TStringList stili;
    documents::ElencoFormatiStampa(stili, Tipo());
    for (int i = 0; i < stili.Count(); ++i)
        EditStile->addItem(QString::fromStdString(stili[i]));
    // MatchFixedString without MatchCaseSensitive ignores case, so Stile "standard" selects
    // "Standard"; with no match findText gives -1 and the first style is chosen.
    const int indice = EditStile->findText(QString::fromStdString(Stile), Qt::MatchFixedString);
    EditStile->setCurrentIndex(indice >= 0 ? indice : 0);
    EditModifica->setCurrentIndex(0);
    caricando_ = false;
    // Called directly because the signal was muted; this loads the chosen style's file before the
    // layout is queried below.
    EditStileChange();
    // The optional element is dropped from the list only after loading, since the loaded layout
    // decides whether it exists.
    if (!Report.Layout().FindObject(ElementoFacoltativo)) {
        const int ultimo = EditModifica->findData(QString(ElementoFacoltativo));
        if (ultimo >= 0)
            EditModifica->removeItem(ultimo);
    }
    EditModificaChange();
}


bool TFormModificaReport::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == EditMemo && evento->type() == QEvent::FocusOut)
        EditMemoExit();
    // The event is always passed on to the base filter, so the memo still gets its own focus-out
    // handling.
    return QDialog::eventFilter(oggetto, evento);
}

void TFormModificaReport::EditStileChange()
{
    // Stile follows the combo, so it names the file last loaded; BtnSalvaReportClick restores that
    // one if saving fails.
    Stile = EditStile->currentText().toStdString();
    std::string percorso;
    try {
        percorso = documents::PercorsoFormatoStampa(Tipo(), Stile);
        // The backup is taken before loading, so BtnRipristinaClick and a failed save have the
        // file as it was on disk to return to.
        BackupReport(percorso);
        Report.LoadFromFile(percorso);
        modello_.SalvaSelettori();
        modello_.ResettaSelettori();
        AggiornaAnteprima();
    } catch (const std::exception& e) {
        // If PercorsoFormatoStampa itself threw, percorso is still empty and the message shows ''.
        support::GestisciEccezione("Impossibile trovare il file di report della fattura.\nFile: '" + percorso + "'",
                                   e, "EditStileChange", __LINE__, Unita, 1);
        Chiudi();
    }
}

void TFormModificaReport::EditModificaChange()
{
    // Image controls start disabled and cleared, so they stay so for every element except the logo
    // and for a name the model does not know.
    EditImg->setEnabled(false);
    BtnImg->setEnabled(false);
    EditImg->clear();
    const std::string nome = SelectedName();
    if (!modello_.EsisteElemento(nome))
        return;
    if (nome == ElementoLogo) {
        EditImg->setEnabled(true);
        BtnImg->setEnabled(true);
        AnteprimaImmagine->setPixmap(QPixmap::fromImage(report::DecodePicture(Report.FindObject(nome)->Picture)));
        AnteprimaImmagine->adjustSize();
    }
    // caricando_ is raised while the boxes are filled, so PosDimExit does not write the loaded
    // values back.
    caricando_ = true;
    EditMemo->setPlainText(QString::fromStdString(modello_.ReadMemo(nome)));
    EditX->setValue(modello_.ReadX(nome));
    EditY->setValue(modello_.ReadY(nome));
    EditW->setValue(modello_.ReadW(nome));
    EditH->setValue(modello_.ReadH(nome));
    caricando_ = false;
    // Selectors are cleared and only the chosen element's marker is highlighted before the preview
    // is rebuilt.
    modello_.ResettaSelettori();
    modello_.EvidenziaFintoSelettore(nome);
    AggiornaAnteprima();
    Anteprima->FindString("Commenti", true);
}

void TFormModificaReport::EditMemoExit()
{
    const std::string nome = SelectedName();
    // Only text elements are written, and only when the text differs, so a mere focus loss does
    // not rebuild the preview.
    if (!modello_.ElementoTesto(nome) || EditMemo->toPlainText().toStdString() == modello_.ReadMemo(nome))
        return;
    modello_.ChangeMemo(nome, EditMemo->toPlainText().toStdString());
    AggiornaAnteprima();
}

void TFormModificaReport::PosDimExit()
{
    if (caricando_)
        return;
    const std::string nome = SelectedName();
    if (!modello_.EsisteElemento(nome))
        return;
    // std::trunc drops toward zero: 12.7 becomes 12 and -3.4 becomes -3.
    modello_.WriteX(nome, std::trunc(EditX->value()));
    modello_.WriteY(nome, std::trunc(EditY->value()));
    modello_.WriteW(nome, std::trunc(EditW->value()));
    modello_.WriteH(nome, std::trunc(EditH->value()));
    AggiornaAnteprima();
}

void TFormModificaReport::BtnAlignClick()
{
    // If none of Sx, Centro or Dx is down the value is 3 (justify); vertical is -1 when all three
    // vertical buttons are up, so Centro alone gives CodiceAllineamento(1, -1).
    const int orizzontale = BtnAlignLeft->isChecked()     ? 0
                            : BtnAlignCenter->isChecked() ? 1
                            : BtnAlignRight->isChecked()  ? 2
                                                          : 3;
    const int verticale = BtnAlignTop->isChecked() ? 0 : BtnAlignMiddle->isChecked() ? 1 : BtnAlignBottom->isChecked() ? 2 : -1;
    modello_.ImpostaAllineamento(SelectedName(), CodiceAllineamento(orizzontale, verticale));
    AggiornaAnteprima();
}

void TFormModificaReport::BtnFontClick()
{
    const std::string nome = SelectedName();
    if (!modello_.ElementoTesto(nome))
        return;
    // The dialog starts from the element's current font; the copy below keeps any TrpFont fields
    // the dialog does not set.
    const report::TrpFont attuale = Report.FindObject(nome)->Font;
    QFont iniziale(QString::fromStdString(attuale.Name));
    iniziale.setPointSizeF(attuale.Size);
    iniziale.setBold(attuale.Bold);
    iniziale.setItalic(attuale.Italic);
    iniziale.setUnderline(attuale.Underline);
    iniziale.setStrikeOut(attuale.StrikeOut);
    bool ok = false;
    const QFont scelto = QFontDialog::getFont(&ok, iniziale, this);
    // Cancelling the font dialog leaves the element unchanged and skips the preview refresh.
    if (!ok)
        return;
    report::TrpFont font = attuale;
    font.Name = scelto.family().toStdString();
    font.Size = scelto.pointSizeF();
    font.Bold = scelto.bold();
    font.Italic = scelto.italic();
    font.Underline = scelto.underline();
    font.StrikeOut = scelto.strikeOut();
    modello_.ImpostaFont(nome, font);
    AggiornaAnteprima();
}

void TFormModificaReport::EditImgButtonClick()
{
    const std::string file =
        support::UserDialogs::Current().OpenFileName("Immagine", "", "Bitmaps (*.bmp);;Immagini (*.bmp *.png *.jpg)");
    // An empty name means the file dialog was cancelled.
    if (file.empty())
        return;
    QFile f(QString::fromStdString(file));
    // A file that cannot be opened gives empty bytes, which are still handed to the model; only a
    // false return from ImpostaImmagine stops here.
    const std::string bytes = f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    // The picture always goes to the logo element, matching EditModificaChange enabling these
    // controls only for the logo.
    if (!modello_.ImpostaImmagine(ElementoLogo, bytes)) {
        support::MessaggioErroreTitolo("Il file indicato non contiene un'immagine leggibile.\n\nFile: '" + file + "'",
                                       "Immagine/logo");
        return;
    }
    EditImg->setText(QString::fromStdString(file));
    AnteprimaImmagine->setPixmap(QPixmap::fromImage(report::DecodePicture(bytes)));
    AnteprimaImmagine->adjustSize();
    AggiornaAnteprima();
}

void TFormModificaReport::BtnSalvaReportClick()
{
    const std::string stile = EditStile->currentText().toStdString();
    try {
        // Saves to the file of the style now shown in the combo.
        modello_.Salva(documents::PercorsoFormatoStampa(Tipo(), stile));
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "BtnSalvaReportClick", __LINE__, Unita, 1);
        // Restoring uses the path of Stile, the style last loaded, and the window closes whichever
        // answer is given.
        if (support::MostraMessaggio("Operazione di salvataggio non riuscita.\nRipristinare il formato precedente?",
                                     "Errore", support::MB_YESNO | support::MB_ICONERROR) == support::IDYES)
            RestoreReport(documents::PercorsoFormatoStampa(Tipo(), Stile));
        Chiudi();
        return;
    }
    // The file is already saved: Yes also records it as preferred and notifies OnFormatoPreferito,
    // No just closes accepted, Cancel leaves the window open.
    const int risposta = support::MostraMessaggio("Si desidera impostare come formato preferito?",
                                                  "Imposta come preferito",
                                                  support::MB_YESNOCANCEL | support::MB_ICONQUESTION);
    if (risposta == support::IDYES) {
        ScriviFormatoPreferito(Tipo(), stile);
        if (OnFormatoPreferito)
            OnFormatoPreferito(stile);
        accept();
    } else if (risposta == support::IDNO) {
        accept();
    }
}

void TFormModificaReport::BtnRipristinaClick()
{
    // MB_DEFBUTTON2 makes No the default answer, so an accidental Enter restores nothing.
    if (support::MessaggioDomandaChiave("MsgQst.RestorePreviousReport", "Ripristinare il formato precedente?",
                                        support::MB_DEFBUTTON2) != support::IDYES)
        return;
    try {
        const std::string percorso = documents::PercorsoFormatoStampa(Tipo(), EditStile->currentText().toStdString());
        // The backup is written back to disk first, then reloaded, and EditModificaChange
        // refreshes the boxes from the restored layout.
        RestoreReport(percorso);
        Report.LoadFromFile(percorso);
        modello_.SalvaSelettori();
        modello_.ResettaSelettori();
        modello_.EvidenziaFintoSelettore(SelectedName());
        AggiornaAnteprima();
        EditModificaChange();
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile trovare il file di report della fattura.", e, "BtnRipristinaClick",
                                   __LINE__, Unita, 1);
        Chiudi();
    }
}

void TFormModificaReport::BtnModificaIntegraleClick()
{
    if (support::MostraMessaggio("Una modifica scorretta del report di stampa può causare il malfunzionamento del "
                                 "programma.\nContinuare comunque?",
                                 "Attenzione!", support::MB_YESNO | support::MB_ICONWARNING) != support::IDYES)
        return;
    // The designer edits the file: it gets the layout with the changes made
    // here, which would be lost otherwise; the backup still holds the layout
    // as it was loaded, for "Ripristina".
    try {
        // Saves to the file the report was loaded from.
        modello_.Salva(Report.FileName());
    } catch (const std::exception& e) {
        support::GestisciEccezione("Operazione di salvataggio non riuscita.", e, "BtnModificaIntegraleClick",
                                   __LINE__, Unita, 1);
        // On a failed save the designer is not opened; only the current element's selector
        // highlight is redrawn.
        modello_.ResettaSelettori();
        modello_.EvidenziaFintoSelettore(SelectedName());
        return;
    }
    try {
        ApriEditorReport(*this, this);
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "BtnModificaIntegraleClick", __LINE__, Unita, 1);
    }
    // The style file is reloaded from disk to pick up the designer's edits, then the fields are
    // refreshed for the chosen element.
    EditStileChange();
    EditModificaChange();
}

// Runs the check on the layout now loaded in the report, including unsaved changes.
bool VerificaFormato(const TFormModificaReport& editor) { return printing::VerificaFormato(editor.Report.Layout()); }

int EseguiModificaReport(TFormModificaReport& editor, const std::string& stile)
{
    // Stile is set before exec so the showEvent that exec triggers selects this style.
    editor.Stile = stile;
    editor.setWindowState(editor.windowState() | Qt::WindowMaximized);
    // Returns the dialog result: accepted only after a successful save answered Yes or No.
    return editor.exec();
}

void ApriEditorReport(TFormModificaReport& editor, QWidget* controllo)
{
    // The designer receives the report's file name; the callback passes its enabled state to
    // controllo, and a null controllo is skipped.
    printing::ApriEditorReport(editor.Report.FileName(), [controllo](bool abilitato) {
        if (controllo)
            controllo->setEnabled(abilitato);
    });
}

} // namespace printing::ui
