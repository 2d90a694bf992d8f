// The settings editor's window: the section tree, the rows of editors built
// from the template, and the commands that store, undo or leave them.
#include "Support/ui/FormImpostazioni.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/Lingua.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/AiutoFinestre.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/PosizioneForm.h"
#include "Support/ui/Traduzione.h"
#include "components/TMinModal.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/widgets/Edits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace support {

namespace {

using TC = TConfigurazione;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Parses text as an Italian-format date; text that does not parse gives a null QDate, which the
// date editor receives as "no date".
QDate DataDaTesto(const std::string& testo)
{
    rtl::TDateTime data = 0;
    if (!rtl::TryStrToDate(testo, data, rtl::FormatSettings::Italian()))
        return {};
    int a = 0, m = 0, g = 0;
    rtl::DecodeDate(data, a, m, g);
    return QDate(a, m, g);
}

// The colour is kept as an integer in the dynamic property "Colore", which TestoEditor reads back
// for colour settings; the field's text is not used, and the stylesheet only paints the background
// in that colour.
void ColoraEditor(QLineEdit* editor, int colore)
{
    editor->setProperty("Colore", colore);
    const QColor c = ColoreQt(static_cast<TColor>(colore));
    editor->setStyleSheet(QString("background-color: %1;").arg(c.name()));
}

// The text an editor holds, as ScriviValore takes it.
std::string TestoEditor(QWidget* editor, unsigned char tipo)
{
    // A checkbox writes "True" or "False", the same strings ImpostaTestoEditor compares against
    // when loading.
    if (auto* c = qobject_cast<QCheckBox*>(editor))
        return c->isChecked() ? "True" : "False";
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        // An index choice stores the position, not the text; with nothing selected this is "-1".
        if (tipo == TC::tcIndiceScelta)
            return std::to_string(c->currentIndex());
        // An editable combo gives whatever was typed, while a fixed list with no selection gives
        // "".
        return (c->isEditable() ? c->currentText() : (c->currentIndex() < 0 ? QString() : c->currentText()))
            .toStdString();
    }
    if (auto* d = qobject_cast<widgets::TDateEdit*>(editor)) {
        const QDate data = d->Date();
        // An empty or invalid date is written as the TDateTime 0, formatted with the Italian
        // settings.
        const rtl::TDateTime valore = data.isValid() ? rtl::EncodeDate(data.year(), data.month(), data.day()) : 0;
        return rtl::DateToStr(valore, rtl::FormatSettings::Italian());
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        return tipo == TC::tcColore ? std::to_string(e->property("Colore").toInt()) : e->text().toStdString();
    return {};
}

// The inverse of TestoEditor: puts the stored text into the editor according to its widget class
// and field type.
void ImpostaTestoEditor(QWidget* editor, unsigned char tipo, const std::string& testo)
{
    if (auto* c = qobject_cast<QCheckBox*>(editor)) {
        // Only the exact text "True" checks the box; any other value, "" included, leaves it
        // unchecked.
        c->setChecked(testo == "True");
    } else if (auto* c = qobject_cast<QComboBox*>(editor)) {
        if (tipo == TC::tcIndiceScelta)
            c->setCurrentIndex(rtl::StrToIntDef(testo, 0) < c->count() ? rtl::StrToIntDef(testo, 0) : -1);
        else if (c->isEditable())
            c->setEditText(Q(testo));
        else
            c->setCurrentIndex(c->findText(Q(testo))); // -1: no selection
    } else if (auto* d = qobject_cast<widgets::TDateEdit*>(editor)) {
        // Unparsable text gives a null QDate, so the editor shows no date.
        d->SetDate(DataDaTesto(testo));
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // The colour is stored as integer text; anything unparsable becomes 0.
        if (tipo == TC::tcColore)
            ColoraEditor(e, rtl::StrToIntDef(testo, 0));
        else
            e->setText(Q(testo));
    }
}

// Places a 22-pixel-wide button just right of the editor, at its y and height, so the editor's
// geometry must already be set.
QToolButton* PulsanteSfoglia(QWidget* riga, QWidget* editor)
{
    auto* b = new QToolButton(riga);
    b->setText("...");
    b->setGeometry(editor->geometry().right() + 1, editor->y(), 22, editor->height());
    return b;
}

} // namespace

TFormImpostazioni::TFormImpostazioni(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormImpostazioni");
    setWindowTitle("Impostazioni");
    MinModal = new components::TMinModal(this);
    resize(640, 440);
    // Two columns sit side by side: on the left the section tree under its header panel, and on
    // the right the section title over the scroll area. The right column takes all the extra
    // width.
    auto* principale = new QVBoxLayout(this);
    auto* centro = new QHBoxLayout;
    auto* sinistra = new QVBoxLayout;
    PnlColAlbero = new QWidget(this);
    PnlColAlbero->setObjectName("PnlColAlbero");
    PnlColAlbero->setFixedHeight(24);
    PnlColAlbero->setAutoFillBackground(true);
    AlberoImpostazioni = new QTreeWidget(this);
    AlberoImpostazioni->setObjectName("AlberoImpostazioni");
    AlberoImpostazioni->setHeaderHidden(true);
    AlberoImpostazioni->setRootIsDecorated(false);
    AlberoImpostazioni->setFixedWidth(170);
    sinistra->addWidget(PnlColAlbero);
    sinistra->addWidget(AlberoImpostazioni);
    auto* destra = new QVBoxLayout;
    PnlColSezione = new QWidget(this);
    PnlColSezione->setObjectName("PnlColSezione");
    PnlColSezione->setFixedHeight(24);
    PnlColSezione->setAutoFillBackground(true);
    auto* titolo = new QHBoxLayout(PnlColSezione);
    titolo->setContentsMargins(6, 0, 6, 0);
    LblSezione = new QLabel(PnlColSezione);
    LblSezione->setObjectName("LblSezione");
    QFont grassetto = LblSezione->font();
    grassetto.setBold(true);
    LblSezione->setFont(grassetto);
    LblSezione->setStyleSheet("color: white;");
    titolo->addWidget(LblSezione);
    Scorrimento = new QScrollArea(this);
    Scorrimento->setObjectName("ScrollImpostazioni");
    // Created without a parent; setWidget gives it to the scroll area. CostruisciEditors deletes
    // it and builds a new one for each section.
    PnlImpostazioni = new QWidget;
    PnlImpostazioni->setObjectName("PnlImpostazioni");
    Scorrimento->setWidget(PnlImpostazioni);
    destra->addWidget(PnlColSezione);
    destra->addWidget(Scorrimento);
    centro->addLayout(sinistra);
    centro->addLayout(destra, 1);
    principale->addLayout(centro, 1);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    BtnAnnulla = new QPushButton("Annulla", this);
    BtnAnnulla->setObjectName("BtnAnnulla");
    BtnAnnulla->setToolTip("Chiude la finestra, senza effettuare modifiche.");
    // Enter goes to the default button "Conferma", not to "Annulla".
    BtnAnnulla->setAutoDefault(false);
    BtnConferma = new QPushButton("Conferma", this);
    BtnConferma->setObjectName("BtnConferma");
    BtnConferma->setToolTip("Salva le impostazioni e chiude la finestra");
    BtnConferma->setDefault(true);
    pulsanti->addWidget(BtnAnnulla);
    pulsanti->addWidget(BtnConferma);
    principale->addLayout(pulsanti);
    ImpostaImmaginePulsante(BtnAnnulla, "BtnAnnulla");
    ImpostaImmaginePulsante(BtnConferma, "BtnConferma");

    connect(BtnConferma, &QPushButton::clicked, this, &TFormImpostazioni::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormImpostazioni::BtnAnnullaClick);
    // Changing the tree selection stores the section being left, then builds the new one.
    connect(AlberoImpostazioni, &QTreeWidget::currentItemChanged, this, &TFormImpostazioni::AlberoImpostazioniChange);
}

TFormImpostazioni::~TFormImpostazioni() = default;

// By default the window's placement is stored in the user configuration; subclasses may return
// another one.
TConfigurazione* TFormImpostazioni::ConfigurazioneDaModificare()
{
    return ConfigurazioneUtente();
}

// The base window adds no choices of its own; ScelteImpostazione still supplies the rest.
std::vector<std::string> TFormImpostazioni::ListaScelte(const std::string&)
{
    return {};
}

int TFormImpostazioni::MostraImpostazioni(TConfigurazione* configurazione, const std::string& sezione)
{
    ImpostaConfigurazione(configurazione, sezione);
    // "Conferma" ends the dialog with 1 and "Annulla" (or Esc) with 2.
    return exec();
}

void TFormImpostazioni::ImpostaConfigurazione(TConfigurazione* configurazione, const std::string& sezione)
{
    configurazione_ = configurazione;
    sezioneDaAprire_ = sezione;
    // Reset to -1 so that the next showEvent runs FormShow again.
    sezioneMostrata_ = -1;
    if (TConfigurazione* posizione = ConfigurazioneDaModificare()) {
        // The placement object is parented to the window. It uses the store from
        // ConfigurazioneDaModificare, which may differ from the configuration being edited.
        auto* placement = new TFormPlacement(this);
        ImpostaPosizioneForm(*posizione, *placement, this);
    }
}

void TFormImpostazioni::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Runs only while no section is shown. When the template has no sections, sezioneMostrata_
    // stays -1, so every show repeats FormShow.
    if (sezioneMostrata_ < 0 && configurazione_)
        FormShow();
}

void TFormImpostazioni::keyPressEvent(QKeyEvent* evento)
{
    // QDialog's own Esc handling would reject without restoring the snapshot, so Esc is routed to
    // "Annulla".
    if (evento->key() == Qt::Key_Escape) {
        BtnAnnullaClick();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TFormImpostazioni::FormShow()
{
    // The language comes from Lingua, else from the program's current language, else from
    // "Interfaccia/Lingua" in the configuration, which defaults to "Italiano".
    std::string lingua = Lingua.empty() ? LinguaCorrente() : Lingua;
    if (lingua.empty())
        lingua = configurazione_->ReadString("Interfaccia", "Lingua", "Italiano");
    ImpostaLingua(this, lingua);
    // The names of sections and settings come from the language just loaded.
    TConfigurazione::ImpostaTraduttore(
        [](const std::string& chiave, const std::string& predefinito) { return TraduciMessaggio(chiave, predefinito); });
    ScriviElencoLingue(*configurazione_);
    // While the tree is cleared and refilled, currentItemChanged must not trigger a save of a
    // section that is not loaded.
    caricamento_ = true;
    AlberoImpostazioni->clear();
    const std::vector<std::string> nomi = configurazione_->DescrizioniSezioni();
    for (int i = 0; i < static_cast<int>(nomi.size()); ++i) {
        // Without a translation the tree shows the section's own name.
        const std::string sezione = configurazione_->SezioneModello(i);
        const std::string& nome = nomi[static_cast<std::size_t>(i)];
        // For example, section "Rete" whose description comes back as "Config.Rete" is listed as
        // "Rete".
        AlberoImpostazioni->addTopLevelItem(new QTreeWidgetItem(QStringList(Q(nome == "Config." + sezione ? sezione : nome))));
    }
    caricamento_ = false;
    // The snapshot is taken after ScriviElencoLingue has written, so "Annulla" does not undo that
    // write.
    istantanea_ = std::make_unique<TIstantaneaImpostazioni>(*configurazione_);
    // The title panels are drawn 20 steps darker than ColoreFinestra.
    const TColor titolo = ScurisciColore(ColoreFinestra, 20);
    ImpostaColoriPannello(PnlColAlbero, titolo, 40);
    ImpostaColoriPannello(PnlColSezione, titolo, 40);
    ApriSezione(sezioneDaAprire_);
}

void TFormImpostazioni::ApriSezione(const std::string& sezione)
{
    // With an empty tree nothing opens, sezioneMostrata_ stays -1, and SalvaValori stores nothing.
    if (AlberoImpostazioni->topLevelItemCount() == 0)
        return;
    // A section name unknown to the template, or an index beyond the tree, falls back to the first
    // section.
    int indice = configurazione_->IndiceSezioneModello(sezione);
    if (indice < 0 || indice >= AlberoImpostazioni->topLevelItemCount())
        indice = 0;
    // Selecting the item in code must not trigger AlberoImpostazioniChange, so the editors are
    // built and loaded here instead.
    caricamento_ = true;
    AlberoImpostazioni->setCurrentItem(AlberoImpostazioni->topLevelItem(indice));
    caricamento_ = false;
    CostruisciEditors();
    CaricaValori();
}

int TFormImpostazioni::IndiceSelezionato() const
{
    QTreeWidgetItem* nodo = AlberoImpostazioni->currentItem();
    // Returns -1 when no item is current.
    return nodo ? AlberoImpostazioni->indexOfTopLevelItem(nodo) : -1;
}

void TFormImpostazioni::CostruisciEditors()
{
    // Deleting the panel destroys every editor of the previous section, so its values must already
    // have been stored.
    delete PnlImpostazioni;
    PnlImpostazioni = new QWidget;
    PnlImpostazioni->setObjectName("PnlImpostazioni");
    const int indice = IndiceSelezionato();
    if (indice < 0)
        return;
    const std::string sezione = configurazione_->SezioneModello(indice);
    LblSezione->setText(AlberoImpostazioni->topLevelItem(indice)->text(0));
    const std::vector<std::string> chiavi = configurazione_->ChiaviModello(sezione);
    const QFontMetrics metriche(font());
    int larghezzaEtichetta = 0;
    // The label column is as wide as the longest description in the window's font, and every
    // editor starts 17 pixels past it.
    for (const std::string& chiave : chiavi)
        larghezzaEtichetta = std::max(larghezzaEtichetta,
                                      metriche.horizontalAdvance(Q(configurazione_->DescrizioneCampo(sezione, chiave))));
    int altezza = 0, larghezza = 0;
    for (const std::string& chiave : chiavi) {
        auto* riga = new QWidget(PnlImpostazioni);
        riga->setObjectName(Q("Riga_" + chiave));
        const int destra = CostruisciEditorImpostazione(
            riga, larghezzaEtichetta, sezione, chiave, configurazione_->TipoCampo(sezione, chiave),
            configurazione_->DescrizioneCampo(sezione, chiave), configurazione_->SuggerimentoCampo(sezione, chiave),
            configurazione_->LarghezzaCampo(sezione, chiave));
        // Rows are stacked 28 pixels apart; each is as wide as its last control plus 3.
        riga->setGeometry(0, altezza, destra + 3, 28);
        altezza += 28;
        larghezza = std::max(larghezza, destra);
    }
    altezza += 5;
    // The panel takes the widest row plus 14 and the total height plus 11, so the scroll area
    // scrolls when it is larger than the view.
    PnlImpostazioni->resize(larghezza + 14, altezza + 6);
    Scorrimento->setWidget(PnlImpostazioni);
}

int TFormImpostazioni::CostruisciEditorImpostazione(QWidget* riga, int larghezzaEtichetta, const std::string& sezione,
                                                    const std::string& chiave, unsigned char tipo,
                                                    const std::string& nome, const std::string& suggerimento,
                                                    int larghezza)
{
    auto* etichetta = new QLabel(Q(nome), riga);
    etichetta->move(7, 6);
    etichetta->adjustSize();
    if (!suggerimento.empty())
        etichetta->setToolTip(Q(suggerimento));
    // The left edge shared by every editor in the section.
    const int sinistra = larghezzaEtichetta + 17;
    QWidget* editor = nullptr;
    QWidget* ultimo = nullptr;
    switch (tipo) {
    case TC::tcIntero:
    case TC::tcFloat: {
        auto* campo = new QLineEdit(riga);
        editor = campo;
        // Each user edit is filtered through TestoNumerico. setText does not emit textEdited, so
        // the correction does not call this again.
        connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& testo) {
            const std::string corretto = TestoNumerico(testo.toStdString());
            if (corretto != testo.toStdString())
                campo->setText(Q(corretto));
        });
        break;
    }
    case TC::tcStringa:
    case TC::tcStringaCifrata:
    case TC::tcCartella:
    case TC::tcFile:
    case TC::tcColore: {
        auto* campo = new QLineEdit(riga);
        // Encrypted strings are masked while typed.
        if (tipo == TC::tcStringaCifrata)
            campo->setEchoMode(QLineEdit::Password);
        // A colour can only change through its button, which calls ColoraEditor.
        if (tipo == TC::tcColore)
            campo->setReadOnly(true);
        editor = campo;
        break;
    }
    case TC::tcBooleano:
        editor = new QCheckBox(riga);
        break;
    case TC::tcData:
    case TC::tcDataOra:
        editor = new widgets::TDateEdit(riga);
        break;
    case TC::tcScelta:
    case TC::tcSceltaFissa:
    case TC::tcIndiceScelta: {
        auto* combo = new QComboBox(riga);
        combo->setEditable(tipo == TC::tcScelta);
        // The list is built by ScelteImpostazione from this window's ListaScelte and the
        // configuration.
        for (const std::string& scelta : ScelteImpostazione(*configurazione_, chiave, ListaScelte(chiave)))
            combo->addItem(Q(scelta));
        editor = combo;
        break;
    }
    default:
        break; // no editor: the stored value stays as it is
    }
    // Without an editor the row ends at its label. Since no "Edit_" child exists, CaricaValori and
    // SalvaValori skip the key.
    if (!editor)
        return etichetta->geometry().right();
    // CaricaValori and SalvaValori find the editor by this name.
    editor->setObjectName(Q("Edit_" + chiave));
    editor->setProperty("TipoCampo", tipo);
    if (!suggerimento.empty())
        editor->setToolTip(Q(suggerimento));
    // A checkbox sits at y 6 with its natural height, and every other editor sits at y 2 and is 22
    // high. The width is the template's width when positive, else the size hint but at least 24.
    const int alto = tipo == TC::tcBooleano ? 6 : 2;
    editor->setGeometry(sinistra, alto, larghezza > 0 ? larghezza : std::max(editor->sizeHint().width(), 24),
                        tipo == TC::tcBooleano ? editor->sizeHint().height() : 22);
    ultimo = editor;

    if (tipo == TC::tcIntero || tipo == TC::tcFloat) {
        auto* campo = static_cast<QLineEdit*>(editor);
        // Two 16x11 arrows are stacked at y 2 and 13 right of the field. A click parses the text
        // with Italian settings, adds the step of plus or minus 1 and writes the result back in
        // the same format.
        const auto freccia = [&](Qt::ArrowType verso, int passo, int y) {
            auto* b = new QToolButton(riga);
            b->setArrowType(verso);
            b->setGeometry(editor->geometry().right() + 1, y, 16, 11);
            connect(b, &QToolButton::clicked, campo, [campo, passo] {
                double valore = 0;
                rtl::TryStrToFloat(campo->text().toStdString(), valore, rtl::FormatSettings::Italian());
                campo->setText(Q(rtl::FloatToStr(valore + passo, rtl::FormatSettings::Italian())));
            });
            return b;
        };
        freccia(Qt::UpArrow, 1, 2);
        // The down arrow shares the up arrow's right edge, so it counts as the last control.
        ultimo = freccia(Qt::DownArrow, -1, 13);
    } else if (tipo == TC::tcCartella || tipo == TC::tcFile) {
        auto* campo = static_cast<QLineEdit*>(editor);
        auto* b = PulsanteSfoglia(riga, editor);
        std::string filtro = "Tutti i file (*)";
        // A "FileExt" attribute narrows the file dialog's filter; without one, all files are
        // offered.
        const std::string estensione = configurazione_->AttributoCampo(sezione, chiave, "FileExt");
        if (!estensione.empty())
            filtro = FiltroQt(FiltroFileImpostazione(estensione));
        // The lambda captures by value because the click outlives this call.
        connect(b, &QToolButton::clicked, campo, [campo, tipo, filtro, nome] {
            const std::string scelto =
                tipo == TC::tcCartella
                    ? UserDialogs::Current().FolderName(nome, campo->text().toStdString())
                    : UserDialogs::Current().OpenFileName(nome, campo->text().toStdString(), filtro);
            // An empty result, as from a cancelled dialog, leaves the path unchanged.
            if (!scelto.empty())
                campo->setText(Q(scelto));
        });
        ultimo = b;
    } else if (tipo == TC::tcColore) {
        auto* campo = static_cast<QLineEdit*>(editor);
        auto* b = PulsanteSfoglia(riga, editor);
        b->setObjectName(Q("BtnColore_" + chiave));
        connect(b, &QToolButton::clicked, campo, [campo] {
            int colore = campo->property("Colore").toInt();
            // ChooseColour changes colore in place and returns true when a colour was accepted.
            if (UserDialogs::Current().ChooseColour(colore))
                ColoraEditor(campo, colore);
        });
        ultimo = b;
    }
    // The row's width comes from this edge.
    return ultimo->geometry().right();
}

void TFormImpostazioni::CaricaValori()
{
    // Records which section's editors are now on screen; SalvaValori writes to that section.
    sezioneMostrata_ = IndiceSelezionato();
    if (sezioneMostrata_ < 0)
        return;
    const std::string sezione = configurazione_->SezioneModello(sezioneMostrata_);
    for (const std::string& chiave : configurazione_->ChiaviModello(sezione)) {
        auto* editor = PnlImpostazioni->findChild<QWidget*>(Q("Edit_" + chiave));
        if (!editor)
            continue;
        const unsigned char tipo = configurazione_->TipoCampo(sezione, chiave);
        // ValoreMostrato supplies the text in the form ImpostaTestoEditor expects for the field
        // type.
        ImpostaTestoEditor(editor, tipo, ValoreMostrato(*configurazione_, sezione, chiave, tipo));
    }
}

bool TFormImpostazioni::SalvaValori()
{
    // No section shown means nothing to store, which counts as success.
    if (sezioneMostrata_ < 0)
        return true;
    const std::string sezione = configurazione_->SezioneModello(sezioneMostrata_);
    std::string nonSalvate;
    for (const std::string& chiave : configurazione_->ChiaviModello(sezione)) {
        auto* editor = PnlImpostazioni->findChild<QWidget*>(Q("Edit_" + chiave));
        if (!editor)
            continue;
        const unsigned char tipo = configurazione_->TipoCampo(sezione, chiave);
        if (!ScriviValore(*configurazione_, sezione, chiave, tipo, TestoEditor(editor, tipo)))
            nonSalvate += "\n" + configurazione_->DescrizioneCampo(sezione, chiave);
    }
    if (nonSalvate.empty())
        return true;
    MessaggioErroreTitolo("Impossibile salvare le impostazioni:" + nonSalvate +
                              "\n\nVerificare che il file " + configurazione_->FileIni() + " sia scrivibile.",
                          "Impostazioni");
    return false;
}

void TFormImpostazioni::AlberoImpostazioniChange()
{
    // Skips selection changes made in code and those made before a configuration is set.
    if (caricamento_ || !configurazione_)
        return;
    if (!SalvaValori()) {
        // The values stay in their editors: the section that could not be stored stays shown.
        caricamento_ = true;
        // Reselecting the old item with caricamento_ set keeps this slot from running again, and
        // since the editors are not rebuilt they keep what was entered.
        AlberoImpostazioni->setCurrentItem(AlberoImpostazioni->topLevelItem(sezioneMostrata_));
        caricamento_ = false;
        return;
    }
    CostruisciEditors();
    CaricaValori();
}

void TFormImpostazioni::BtnConfermaClick()
{
    // The window closes with 1 only after the shown section has been stored; without a
    // configuration it closes at once.
    if (configurazione_ && !SalvaValori())
        return;
    done(1);
}

void TFormImpostazioni::BtnAnnullaClick()
{
    // Annulla puts back the snapshot taken by FormShow. A failed restore is reported, yet the
    // window still closes with 2.
    if (configurazione_ && istantanea_ && !istantanea_->Ripristina(*configurazione_))
        MessaggioErroreTitolo("Impossibile ripristinare le impostazioni precedenti nel file " +
                                  configurazione_->FileIni() + ".",
                              "Impostazioni");
    done(2);
}

} // namespace support
