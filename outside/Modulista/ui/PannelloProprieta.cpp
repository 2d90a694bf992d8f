// The property panel's controls, filled from the selection and written back
// one property at a time.
#include "outside/Modulista/ui/PannelloProprieta.h"

#include "outside/Modulista/ProgettoModulo.h"

#include "Support/UserDialogs.h"
#include "platform/report/layout/TrpLayout.h"
#include "platform/report/prepare/TrpDisplayFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace modulista {

namespace {

// Sets the object name (used to find the control) and returns the same pointer, so creation and
// naming fit in one expression.
template <typename T>
T* Nominato(T* controllo, const char* nome)
{
    controllo->setObjectName(nome);
    return controllo;
}

// Keyboard tracking is off, so valueChanged fires when typing is finished (Enter or focus lost)
// rather than on every keystroke. A typed number therefore makes one edit, not one per digit.
QDoubleSpinBox* Misura(const char* nome, double massimo = 5000)
{
    auto* s = Nominato(new QDoubleSpinBox, nome);
    s->setRange(0, massimo);
    s->setDecimals(2);
    s->setKeyboardTracking(false);
    return s;
}

QCheckBox* Casella(const char* nome, const char* testo) { return Nominato(new QCheckBox(testo), nome); }

// A row whose label's shortcut (the letter after "&") moves to `compagno`.
template <typename Campo>
void Riga(QFormLayout* f, const char* testo, QWidget* compagno, Campo* campo)
{
    auto* etichetta = new QLabel(testo);
    etichetta->setBuddy(compagno);
    f->addRow(etichetta, campo);
}

QComboBox* Elenco(const char* nome, const QStringList& voci)
{
    auto* c = Nominato(new QComboBox, nome);
    c->addItems(voci);
    return c;
}

// A value changed by a control is stored only when it differs from the
// object's, as the spin boxes show two decimals of a finer value.
bool Diverso(double valore, double mostrato) { return std::abs(valore - mostrato) >= 0.005; }

} // namespace

// The stack's page order (0 hint, 1 object, 2 band) is what Aggiorna selects by index.
// `nomiDataSet_` is set in the initialiser list because CreaPaginaBanda reads it.
TPannelloProprieta::TPannelloProprieta(TProgettoModulo& progetto, const std::vector<std::string>& nomiDataSet,
                                       QWidget* parent)
    : QWidget(parent), progetto_(progetto), nomiDataSet_(nomiDataSet)
{
    setObjectName("PannelloProprieta");
    pagine_ = new QStackedWidget;
    pagine_->addWidget(new QLabel("Selezionare un oggetto o una banda."));
    pagine_->addWidget(CreaPaginaOggetto());
    pagine_->addWidget(CreaPaginaBanda());
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(pagine_);
    Aggiorna();
}

// Every control change goes through here as one edit of the selected object followed by Cambiato.
// While Aggiorna is filling the controls, their change signals are dropped, so showing a selection
// never edits it.
void TPannelloProprieta::Oggetto(const std::function<void(report::TrpView&)>& modifica)
{
    if (aggiornando_)
        return;
    progetto_.ModificaOggetto(modifica);
    emit Cambiato();
}

// Same as Oggetto, for the selected band.
void TPannelloProprieta::Banda(const std::function<void(report::TrpBand&)>& modifica)
{
    if (aggiornando_)
        return;
    progetto_.ModificaBanda(modifica);
    emit Cambiato();
}

QWidget* TPannelloProprieta::CreaPaginaOggetto()
{
    auto* pagina = new QWidget;
    auto* f = new QFormLayout(pagina);
    f->setContentsMargins(0, 0, 0, 0);

    EditTesto = Nominato(new QPlainTextEdit, "EditTesto");
    EditTesto->setTabChangesFocus(true);
    EditTesto->setMaximumHeight(90);
    Riga(f, "&Testo o espressione", EditTesto, EditTesto);
    EditNome = Nominato(new QLineEdit, "EditNome");
    Riga(f, "&Nome", EditNome, EditNome);

    EditSinistra = Misura("EditSinistra");
    EditAlto = Misura("EditAlto");
    EditLarghezza = Misura("EditLarghezza");
    EditAltezza = Misura("EditAltezza");
    auto* posizione = new QHBoxLayout;
    posizione->addWidget(EditSinistra);
    posizione->addWidget(EditAlto);
    Riga(f, "&Posizione (sx, alto)", EditSinistra, posizione);
    auto* dimensioni = new QHBoxLayout;
    dimensioni->addWidget(EditLarghezza);
    dimensioni->addWidget(EditAltezza);
    Riga(f, "&Dimensioni (l x h)", EditLarghezza, dimensioni);

    EditCarattere = Nominato(new QFontComboBox, "EditCarattere");
    EditCarattere->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    EditCarattere->setMinimumContentsLength(14);
    Riga(f, "&Carattere", EditCarattere, EditCarattere);
    EditDimensione = Misura("EditDimensione", 400);
    EditDimensione->setDecimals(1);
    BtnColoreTesto = Nominato(new QPushButton("Colore..."), "BtnColoreTesto");
    auto* dimensione = new QHBoxLayout;
    dimensione->addWidget(EditDimensione);
    dimensione->addWidget(BtnColoreTesto);
    Riga(f, "Dimen&sione", EditDimensione, dimensione);
    CheckGrassetto = Casella("CheckGrassetto", "&Grassetto");
    CheckCorsivo = Casella("CheckCorsivo", "Cors&ivo");
    CheckSottolineato = Casella("CheckSottolineato", "S&ottolineato");
    auto* stile = new QHBoxLayout;
    stile->addWidget(CheckGrassetto);
    stile->addWidget(CheckCorsivo);
    stile->addWidget(CheckSottolineato);
    f->addRow("", stile);

    EditAllineamento = Elenco("EditAllineamento", {"A sinistra", "A destra", "Al centro", "Giustificato"});
    EditAllineamentoVerticale = Elenco("EditAllineamentoVerticale", {"In alto", "Al centro", "In basso"});
    auto* allineamento = new QHBoxLayout;
    allineamento->addWidget(EditAllineamento);
    allineamento->addWidget(EditAllineamentoVerticale);
    Riga(f, "&Allineamento", EditAllineamento, allineamento);

    CheckBordoSinistro = Casella("CheckBordoSinistro", "Sx");
    CheckBordoAlto = Casella("CheckBordoAlto", "Alto");
    CheckBordoDestro = Casella("CheckBordoDestro", "Dx");
    CheckBordoBasso = Casella("CheckBordoBasso", "Basso");
    auto* lati = new QHBoxLayout;
    for (auto* c : {CheckBordoSinistro, CheckBordoAlto, CheckBordoDestro, CheckBordoBasso})
        lati->addWidget(c);
    Riga(f, "&Bordo", CheckBordoSinistro, lati);
    EditSpessoreBordo = Misura("EditSpessoreBordo", 20);
    EditStileBordo = Elenco("EditStileBordo", {"Continuo", "Tratteggiato", "Punteggiato", "Tratto e punto",
                                               "Tratto e due punti", "Doppio"});
    BtnColoreBordo = Nominato(new QPushButton("Colore..."), "BtnColoreBordo");
    auto* bordo = new QHBoxLayout;
    bordo->addWidget(EditSpessoreBordo);
    bordo->addWidget(EditStileBordo);
    bordo->addWidget(BtnColoreBordo);
    Riga(f, "Spesso&re e stile", EditSpessoreBordo, bordo);
    BtnColoreSfondo = Nominato(new QPushButton("Colore di sfondo..."), "BtnColoreSfondo");
    Riga(f, "S&fondo", BtnColoreSfondo, BtnColoreSfondo);

    EditTipoFormato = Elenco("EditTipoFormato", {"Nessuno", "Numero", "Data", "Ora", "Vero/Falso"});
    EditDecimali = Nominato(new QSpinBox, "EditDecimali");
    EditDecimali->setRange(0, 10);
    auto* formato = new QHBoxLayout;
    formato->addWidget(EditTipoFormato);
    formato->addWidget(new QLabel("Decimali"));
    formato->addWidget(EditDecimali);
    Riga(f, "For&mato", EditTipoFormato, formato);
    EditFormato = Nominato(new QLineEdit, "EditFormato");
    EditFormato->setPlaceholderText(",0.00");
    Riga(f, "Stringa di formato", EditFormato, EditFormato);
    CheckEstendi = Casella("CheckEstendi", "Si &estende al testo");
    CheckACapo = Casella("CheckACapo", "A capo a&utomatico");
    auto* testo = new QHBoxLayout;
    testo->addWidget(CheckEstendi);
    testo->addWidget(CheckACapo);
    f->addRow("", testo);
    BtnImmagine = Nominato(new QPushButton("Carica immagine..."), "BtnImmagine");
    f->addRow("Immagine", BtnImmagine);

    using report::TrpView;
    // textChanged fires on every keystroke and on setPlainText; the comparison keeps an unchanged
    // text from being written back.
    connect(EditTesto, &QPlainTextEdit::textChanged, this, [this] {
        const std::string testo = EditTesto->toPlainText().toStdString();
        Oggetto([&](TrpView& v) { if (v.Text() != testo) v.SetText(testo); });
    });
    // A name that is empty after trimming, or already used by another object, is refused with a
    // warning. Aggiorna then puts the stored name back in the field. Finding the selected object
    // itself (the name left unchanged) is accepted.
    connect(EditNome, &QLineEdit::editingFinished, this, [this] {
        const std::string nome = EditNome->text().trimmed().toStdString();
        const auto* altro = progetto_.Layout().FindObject(nome);
        if (nome.empty() || (altro && altro != progetto_.OggettoSelezionato())) {
            support::UserDialogs::Current().Message("Il nome \"" + nome + "\" è vuoto o è già usato da un altro oggetto.",
                                                    "Modulista", support::MB_OK | support::MB_ICONWARNING);
            Aggiorna();
            return;
        }
        Oggetto([&](TrpView& v) { v.Name = nome; });
    });
    // One helper wires a spin box to any double member of the view through a pointer-to-member,
    // covering the four position and size values.
    const auto misura = [this](QDoubleSpinBox* s, double TrpView::*membro) {
        connect(s, &QDoubleSpinBox::valueChanged, this, [this, membro](double valore) {
            Oggetto([&](TrpView& v) { if (Diverso(v.*membro, valore)) v.*membro = valore; });
        });
    };
    misura(EditSinistra, &TrpView::Left);
    misura(EditAlto, &TrpView::Top);
    misura(EditLarghezza, &TrpView::Width);
    misura(EditAltezza, &TrpView::Height);
    connect(EditCarattere, &QFontComboBox::currentFontChanged, this, [this](const QFont& c) {
        Oggetto([&](TrpView& v) { v.Font.Name = c.family().toStdString(); });
    });
    connect(EditDimensione, &QDoubleSpinBox::valueChanged, this, [this](double valore) {
        // The size box shows one decimal, so the tolerance is half of that step (0.05).
        Oggetto([&](TrpView& v) { if (std::abs(v.Font.Size - valore) >= 0.05) v.Font.Size = valore; });
    });
    const auto stileCarattere = [this](QCheckBox* c, bool report::TrpFont::*membro) {
        connect(c, &QCheckBox::toggled, this, [this, membro](bool attivo) {
            Oggetto([&](TrpView& v) { v.Font.*membro = attivo; });
        });
    };
    stileCarattere(CheckGrassetto, &report::TrpFont::Bold);
    stileCarattere(CheckCorsivo, &report::TrpFont::Italic);
    stileCarattere(CheckSottolineato, &report::TrpFont::Underline);
    connect(EditAllineamento, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The two low bits of Alignment hold the horizontal index in the combo's order (left,
        // right, centre, justify), as Aggiorna reads back with `& 3`.
        Oggetto([&](TrpView& v) { v.Alignment = (v.Alignment & ~3) | i; });
    });
    connect(EditAllineamentoVerticale, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The vertical choice sits in bits 3–4 (mask 0x18): index 0, 1, 2 becomes 0, 8, 16.
        // Example: "In basso" (2) on alignment 2 gives (2 & ~0x18) | 16 = 18.
        static constexpr int codici[] = {0, 8, 16};
        Oggetto([&](TrpView& v) {
            if (report::VerticalAlign(v.Alignment) != static_cast<report::TrpVAlign>(i))
                v.Alignment = (v.Alignment & ~0x18) | codici[i];
        });
    });
    const auto lato = [this](QCheckBox* c, int bit) {
        connect(c, &QCheckBox::toggled, this, [this, bit](bool attivo) {
            Oggetto([&](TrpView& v) { v.Frame.Sides = attivo ? (v.Frame.Sides | bit) : (v.Frame.Sides & ~bit); });
        });
    };
    lato(CheckBordoSinistro, report::frLeft);
    lato(CheckBordoAlto, report::frTop);
    lato(CheckBordoDestro, report::frRight);
    lato(CheckBordoBasso, report::frBottom);
    connect(EditSpessoreBordo, &QDoubleSpinBox::valueChanged, this, [this](double valore) {
        Oggetto([&](TrpView& v) { if (Diverso(v.Frame.Width, valore)) v.Frame.Width = valore; });
    });
    connect(EditStileBordo, &QComboBox::currentIndexChanged, this,
            [this](int i) { Oggetto([&](TrpView& v) { v.Frame.Style = i; }); });
    connect(BtnColoreTesto, &QPushButton::clicked, this,
            [this] { ScegliColore([](TrpView& v) -> int& { return v.Font.Color; }); });
    connect(BtnColoreBordo, &QPushButton::clicked, this,
            [this] { ScegliColore([](TrpView& v) -> int& { return v.Frame.Color; }); });
    connect(BtnColoreSfondo, &QPushButton::clicked, this,
            [this] { ScegliColore([](TrpView& v) -> int& { return v.FillColor; }); });
    // FormatCode keeps the type in bits 24 and up, a sub-kind in bits 16–23 and the decimals in
    // bits 8–15. Choosing "Nessuno" clears it to 0. Otherwise the sub-kind is 4 when a format
    // string is present, else 1 for numbers and 0 for other types, and the decimals are carried
    // over.
    connect(EditTipoFormato, &QComboBox::currentIndexChanged, this, [this](int tipo) {
        Oggetto([&](TrpView& v) {
            if ((v.FormatCode >> 24) == tipo)
                return;
            const int sotto = v.FormatString.empty() ? (tipo == 1 ? 1 : 0) : 4;
            v.FormatCode = tipo == 0 ? 0 : report::FormatCode(tipo, sotto, (v.FormatCode >> 8) & 0xFF, ',');
        });
    });
    connect(EditDecimali, &QSpinBox::valueChanged, this, [this](int decimali) {
        Oggetto([&](TrpView& v) {
            // Only bits 8–15 change. Example: 0x01010200 (2 decimals) set to 3 becomes 0x01010300.
            if (((v.FormatCode >> 8) & 0xFF) != decimali)
                v.FormatCode = (v.FormatCode & ~0xFF00) | (decimali << 8);
        });
    });
    connect(EditFormato, &QLineEdit::editingFinished, this, [this] {
        const std::string formato = EditFormato->text().toStdString();
        Oggetto([&](TrpView& v) {
            if (v.FormatString == formato)
                return;
            v.FormatString = formato;
            // A non-empty string on a typed format sets the sub-kind to 4, the same value a type
            // change chooses when a string is present.
            if ((v.FormatCode >> 24) != 0 && !formato.empty())
                v.FormatCode = (v.FormatCode & ~0xFF0000) | (4 << 16);
        });
    });
    connect(CheckEstendi, &QCheckBox::toggled, this,
            [this](bool attivo) { Oggetto([&](TrpView& v) { v.Stretched = attivo; }); });
    connect(CheckACapo, &QCheckBox::toggled, this,
            [this](bool attivo) { Oggetto([&](TrpView& v) { v.WordWrap = attivo; }); });
    connect(BtnImmagine, &QPushButton::clicked, this, &TPannelloProprieta::CaricaImmagine);
    return pagina;
}

QWidget* TPannelloProprieta::CreaPaginaBanda()
{
    auto* pagina = new QWidget;
    auto* f = new QFormLayout(pagina);
    f->setContentsMargins(0, 0, 0, 0);
    LabelTipoBanda = Nominato(new QLabel, "LabelTipoBanda");
    f->addRow("Tipo", LabelTipoBanda);
    EditNomeBanda = Nominato(new QLineEdit, "EditNomeBanda");
    Riga(f, "&Nome", EditNomeBanda, EditNomeBanda);
    EditDataSet = Nominato(new QComboBox, "EditDataSet");
    EditDataSet->setEditable(true);
    // The empty first entry lets a band have no data set; the box is editable so other names can
    // be typed. Each text change is written to the band.
    EditDataSet->addItem("");
    for (const auto& nome : nomiDataSet_)
        EditDataSet->addItem(QString::fromStdString(nome));
    Riga(f, "&Dati", EditDataSet, EditDataSet);
    EditAltezzaBanda = Misura("EditAltezzaBanda");
    Riga(f, "&Altezza", EditAltezzaBanda, EditAltezzaBanda);
    EditCondizione = Nominato(new QLineEdit, "EditCondizione");
    Riga(f, "&Condizione di gruppo", EditCondizione, EditCondizione);
    CheckRistampa = Casella("CheckRistampa", "&Ristampa su ogni pagina");
    f->addRow("", CheckRistampa);

    using report::TrpBand;
    connect(EditNomeBanda, &QLineEdit::editingFinished, this, [this] {
        const std::string nome = EditNomeBanda->text().trimmed().toStdString();
        Banda([&](TrpBand& b) { b.Name = nome; });
    });
    connect(EditDataSet, &QComboBox::currentTextChanged, this, [this](const QString& testo) {
        Banda([&](TrpBand& b) { b.DataSet = testo.trimmed().toStdString(); });
    });
    connect(EditAltezzaBanda, &QDoubleSpinBox::valueChanged, this, [this](double valore) {
        Banda([&](TrpBand& b) { if (Diverso(b.Height, valore)) b.Height = valore; });
    });
    connect(EditCondizione, &QLineEdit::editingFinished, this, [this] {
        const std::string condizione = EditCondizione->text().toStdString();
        Banda([&](TrpBand& b) { b.GroupCondition = condizione; });
    });
    connect(CheckRistampa, &QCheckBox::toggled, this,
            [this](bool attivo) { Banda([&](TrpBand& b) { b.ReprintOnNewPage = attivo; }); });
    return pagina;
}

// `colore` returns a reference to one colour member of a view. It is used first to read the
// current colour as the dialog's start value and then, inside the edit, to write the chosen one.
// The const_cast is only for that read.
void TPannelloProprieta::ScegliColore(const std::function<int&(report::TrpView&)>& colore)
{
    const report::TrpView* v = progetto_.OggettoSelezionato();
    if (!v)
        return;
    int scelto = colore(const_cast<report::TrpView&>(*v));
    // An object with no colour (clNone) opens the dialog on white.
    if (scelto == report::clNone)
        scelto = report::clWhite;
    // A cancelled dialog leaves the object untouched and makes no edit.
    if (!support::UserDialogs::Current().ChooseColour(scelto))
        return;
    Oggetto([&](report::TrpView& o) { colore(o) = scelto; });
}

// An empty file name means the dialog was cancelled. A file that cannot be read, or whose bytes do
// not decode as an image, is refused with a warning. Otherwise its raw bytes become the picture,
// the same form the canvas decodes when drawing.
void TPannelloProprieta::CaricaImmagine()
{
    const std::string file = support::UserDialogs::Current().OpenFileName(
        "Carica immagine", "", "Immagini (*.png *.bmp *.jpg *.jpeg);;Tutti i file (*)");
    if (file.empty())
        return;
    QFile f(QString::fromStdString(file));
    QByteArray byte;
    if (f.open(QIODevice::ReadOnly))
        byte = f.readAll();
    if (byte.isEmpty() || QImage::fromData(byte).isNull()) {
        support::UserDialogs::Current().Message("Il file \"" + file + "\" non è un'immagine leggibile.", "Modulista",
                                                support::MB_OK | support::MB_ICONWARNING);
        return;
    }
    Oggetto([&](report::TrpView& v) { v.Picture = byte.toStdString(); });
}

// Fills the controls from the selection: an object shows page 1, a band with no object page 2, and
// nothing page 0. The aggiornando_ flag spans the whole fill so the control signals it triggers
// make no edits.
void TPannelloProprieta::Aggiorna()
{
    aggiornando_ = true;
    const report::TrpView* v = progetto_.OggettoSelezionato();
    const report::TrpBand* b = progetto_.BandaSelezionata();
    if (v) {
        pagine_->setCurrentIndex(1);
        // The text box is enabled only for Memo, RichText and CheckBox objects; for other kinds it
        // still shows their text.
        const bool testo = v->Kind == report::TrpViewKind::Memo || v->Kind == report::TrpViewKind::RichText ||
                           v->Kind == report::TrpViewKind::CheckBox;
        // setPlainText is skipped when the text is already shown, since it would move the cursor
        // to the start while the user is typing.
        if (EditTesto->toPlainText().toStdString() != v->Text())
            EditTesto->setPlainText(QString::fromStdString(v->Text()));
        EditTesto->setEnabled(testo);
        EditNome->setText(QString::fromStdString(v->Name));
        EditSinistra->setValue(v->Left);
        EditAlto->setValue(v->Top);
        EditLarghezza->setValue(v->Width);
        EditAltezza->setValue(v->Height);
        EditCarattere->setCurrentFont(QFont(QString::fromStdString(v->Font.Name)));
        EditDimensione->setValue(v->Font.Size);
        CheckGrassetto->setChecked(v->Font.Bold);
        CheckCorsivo->setChecked(v->Font.Italic);
        CheckSottolineato->setChecked(v->Font.Underline);
        EditAllineamento->setCurrentIndex(v->Alignment & 3);
        EditAllineamentoVerticale->setCurrentIndex(static_cast<int>(report::VerticalAlign(v->Alignment)));
        CheckBordoSinistro->setChecked(v->Frame.Sides & report::frLeft);
        CheckBordoAlto->setChecked(v->Frame.Sides & report::frTop);
        CheckBordoDestro->setChecked(v->Frame.Sides & report::frRight);
        CheckBordoBasso->setChecked(v->Frame.Sides & report::frBottom);
        EditSpessoreBordo->setValue(v->Frame.Width);
        EditStileBordo->setCurrentIndex(v->Frame.Style);
        // The type is clamped to 0–4, the range of the format combo.
        EditTipoFormato->setCurrentIndex(std::clamp(v->FormatCode >> 24, 0, 4));
        EditDecimali->setValue((v->FormatCode >> 8) & 0xFF);
        EditFormato->setText(QString::fromStdString(v->FormatString));
        CheckEstendi->setChecked(v->Stretched);
        CheckACapo->setChecked(v->WordWrap);
        // Loading an image applies only to picture objects.
        BtnImmagine->setEnabled(v->Kind == report::TrpViewKind::Picture);
    } else if (b) {
        pagine_->setCurrentIndex(2);
        LabelTipoBanda->setText(report::BandTypeName(b->Type));
        EditNomeBanda->setText(QString::fromStdString(b->Name));
        EditDataSet->setCurrentText(QString::fromStdString(b->DataSet));
        EditAltezzaBanda->setValue(b->Height);
        EditCondizione->setText(QString::fromStdString(b->GroupCondition));
        CheckRistampa->setChecked(b->ReprintOnNewPage);
    } else {
        pagine_->setCurrentIndex(0);
    }
    aggiornando_ = false;
}

} // namespace modulista
