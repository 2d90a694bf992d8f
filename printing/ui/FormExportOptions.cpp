// The export option dialogs, built in code.
#include "printing/ui/FormExportOptions.h"

#include "Support/ui/PulsantiConferma.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/Controls.h"
#include "platform/report/render/TrpRenderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace printing::ui {

// Global dialog pointer that EseguiOpzioniEsportazione deletes (when it is another dialog) and
// resets after each confirmed run.
QPointer<TFormExportOptions> FormExportOptions;

namespace {

QDoubleSpinBox* Scala(QWidget* genitore, const char* nome)
{
    // Spin box for a scale factor: from 0.1 to 100 in steps of 0.1, with two decimals, starting at
    // 1.0.
    auto* s = new QDoubleSpinBox(genitore);
    s->setObjectName(nome);
    s->setRange(0.1, 100);
    s->setSingleStep(0.1);
    s->setDecimals(2);
    s->setValue(1.0);
    s->setLocale(QLocale(QLocale::Italian, QLocale::Italy)); // decimal ","
    return s;
}

} // namespace

TFormExportOptions::TFormExportOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormExportOptions");
    setWindowTitle("Opzioni esportazione");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* principale = new QVBoxLayout(this);
    GrpEsportaOpzioni = new QGroupBox(this);
    GrpEsportaOpzioni->setObjectName("GrpEsportaOpzioni");
    // Every control sits in one form layout inside the group box. AreaAggiuntiva is added as its
    // last row, so the derived dialogs' extra controls appear under the "Esporta:" combo.
    auto* modulo = new QFormLayout(GrpEsportaOpzioni);
    EditScalaX = Scala(GrpEsportaOpzioni, "EditScalaX");
    EditScalaY = Scala(GrpEsportaOpzioni, "EditScalaY");
    modulo->addRow("Scala X", EditScalaX);
    modulo->addRow("Scala Y", EditScalaY);
    ChkEsportaImmagini = new QCheckBox("Esporta immagini", GrpEsportaOpzioni);
    ChkEsportaImmagini->setObjectName("ChkEsportaImmagini");
    ChkEliminaRigheVuote = new QCheckBox("Elimina righe vuote", GrpEsportaOpzioni);
    ChkEliminaRigheVuote->setObjectName("ChkEliminaRigheVuote");
    modulo->addRow(ChkEsportaImmagini);
    modulo->addRow(ChkEliminaRigheVuote);
    EditElementiEsportazione = new QComboBox(GrpEsportaOpzioni);
    EditElementiEsportazione->setObjectName("EditElementiEsportazione");
    // The item order is significant: CompilaOpzioni maps index 1 and index 2 to fixed band lists,
    // and treats any other index as all bands.
    EditElementiEsportazione->addItems(
        {"Tutti gli elementi", "Tutti i dettagli e titoli", "Tutti i dettagli, senza titoli"});
    modulo->addRow("Esporta:", EditElementiEsportazione);
    principale->addWidget(GrpEsportaOpzioni);
    AreaAggiuntiva = new QVBoxLayout();
    modulo->addRow(AreaAggiuntiva);

    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;
    principale->addLayout(pulsanti.Riga);
    // Conferma only accepts. The controls are read after exec returns, through CreaOpzioni and
    // CompilaOpzioni.
    connect(BtnConferma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormExportOptions::showEvent(QShowEvent* event)
{
    // Defaults are reapplied whenever widgets::Apertura accepts the show event, so earlier choices
    // do not carry over.
    if (widgets::Apertura(event)) ImpostaPredefiniti();
    QDialog::showEvent(event);
}

std::unique_ptr<report::TrpExportOptions> TFormExportOptions::CreaOpzioni() const
{
    // The base dialog makes the plain options type. The derived dialogs return their own subclass,
    // so that their CompilaOpzioni casts succeed.
    return std::make_unique<report::TrpExportOptions>();
}

void TFormExportOptions::CompilaOpzioni(report::TrpExportOptions& o) const
{
    using B = report::TrpBandType;
    o.RemoveEmptyRows = ChkEliminaRigheVuote->isChecked();
    o.ExportPictures = ChkEsportaImmagini->isChecked();
    o.ScaleX = EditScalaX->value();
    o.ScaleY = EditScalaY->value();
    // Bands is emptied first, so the default case sends an empty list together with
    // OnlyChosenBands false.
    o.Bands.clear();
    // Index 1 chooses eleven bands: header, data and footer for master, detail and subdetail, plus
    // group header and footer. Index 2 chooses only the three master bands. Index 0, or -1 when
    // nothing is selected, exports every band.
    switch (EditElementiEsportazione->currentIndex()) {
    case 1:
        o.OnlyChosenBands = true;
        o.Bands = {B::btMasterHeader,    B::btMasterData,    B::btMasterFooter,    B::btDetailHeader,
                   B::btDetailData,      B::btDetailFooter,  B::btSubDetailHeader, B::btSubDetailData,
                   B::btSubDetailFooter, B::btGroupHeader,   B::btGroupFooter};
        break;
    case 2:
        o.OnlyChosenBands = true;
        o.Bands = {B::btMasterHeader, B::btMasterData, B::btMasterFooter};
        break;
    default:
        o.OnlyChosenBands = false;
    }
}

void TFormExportOptions::ImpostaPredefiniti()
{
    // Scales go back to 1 and the choice to every element. Empty rows keep whatever state they
    // had.
    EditScalaX->setValue(1);
    EditScalaY->setValue(1);
    EditElementiEsportazione->setCurrentIndex(0);
    // A pictures box the caller disabled means no pictures for that export.
    ChkEsportaImmagini->setChecked(ChkEsportaImmagini->isEnabled());
}

TFormHtmlExportOptions::TFormHtmlExportOptions(QWidget* parent) : TFormExportOptions(parent)
{
    setObjectName("FormHtmlExportOptions");
    setWindowTitle("Esporta HTML");
    ChkRiempiPagina = new QCheckBox("Riempi pagina", GrpEsportaOpzioni);
    ChkRiempiPagina->setObjectName("ChkRiempiPagina");
    AreaAggiuntiva->addWidget(ChkRiempiPagina);
}

std::unique_ptr<report::TrpExportOptions> TFormHtmlExportOptions::CreaOpzioni() const
{
    return std::make_unique<report::TrpIHtmExportOptions>();
}

void TFormHtmlExportOptions::CompilaOpzioni(report::TrpExportOptions& opzioni) const
{
    // The base fields are filled first. FillPage is set only when the object really is the HTML
    // type, as the one from CreaOpzioni here is; any other object gets the base fields alone.
    TFormExportOptions::CompilaOpzioni(opzioni);
    if (auto* html = dynamic_cast<report::TrpIHtmExportOptions*>(&opzioni))
        html->FillPage = ChkRiempiPagina->isChecked();
}

void TFormHtmlExportOptions::ImpostaPredefiniti()
{
    TFormExportOptions::ImpostaPredefiniti();
    // "Riempi pagina" starts checked at every showing.
    ChkRiempiPagina->setChecked(true);
}

TFormXlsExportOptions::TFormXlsExportOptions(QWidget* parent) : TFormExportOptions(parent)
{
    setObjectName("FormXlsExportOptions");
    setWindowTitle("Esporta XLS");
    ChkApplicaFormati = new QCheckBox("Applica formati", GrpEsportaOpzioni);
    ChkApplicaFormati->setObjectName("ChkApplicaFormati");
    auto* riga = new QHBoxLayout();
    ChkStessoFont = new QCheckBox("Utilizza stesso font", GrpEsportaOpzioni);
    ChkStessoFont->setObjectName("ChkStessoFont");
    BtnSceltaFont = new QToolButton(GrpEsportaOpzioni);
    BtnSceltaFont->setObjectName("BtnSceltaFont");
    BtnSceltaFont->setText("F");
    BtnSceltaFont->setAutoRaise(true);
    riga->addWidget(ChkStessoFont);
    riga->addWidget(BtnSceltaFont);
    riga->addStretch();
    AreaAggiuntiva->addWidget(ChkApplicaFormati);
    AreaAggiuntiva->addLayout(riga);
    connect(BtnSceltaFont, &QToolButton::clicked, this, &TFormXlsExportOptions::BtnSceltaFontClick);
}

std::unique_ptr<report::TrpExportOptions> TFormXlsExportOptions::CreaOpzioni() const
{
    return std::make_unique<report::TrpXLSExportOptions>();
}

void TFormXlsExportOptions::CompilaOpzioni(report::TrpExportOptions& opzioni) const
{
    TFormExportOptions::CompilaOpzioni(opzioni);
    // The spreadsheet fields are written only for a TrpXLSExportOptions object. Font is copied as
    // it stands, which is the default-constructed TrpFont until the font dialog is confirmed.
    if (auto* xls = dynamic_cast<report::TrpXLSExportOptions*>(&opzioni)) {
        xls->ApplyFormats = ChkApplicaFormati->isChecked();
        xls->SameFont = ChkStessoFont->isChecked();
        xls->Font = Font;
    }
}

void TFormXlsExportOptions::ImpostaPredefiniti()
{
    TFormExportOptions::ImpostaPredefiniti();
    // This runs after the base defaults, which check pictures when the box is enabled. On the
    // first showing pictures are therefore checked, then unchecked and disabled here. On later
    // showings the base already sees the box disabled.
    EditScalaX->setEnabled(false);
    EditScalaY->setEnabled(false);
    ChkEsportaImmagini->setChecked(false);
    ChkEsportaImmagini->setEnabled(false);
}

void TFormXlsExportOptions::BtnSceltaFontClick()
{
    bool ok = false;
    // The font dialog opens on the current Font's name, size, bold and italic. Underline and
    // strike-out are not passed in, but they are read back.
    QFont iniziale(QString::fromStdString(Font.Name));
    iniziale.setPointSizeF(Font.Size);
    iniziale.setBold(Font.Bold);
    iniziale.setItalic(Font.Italic);
    const QFont scelto = QFontDialog::getFont(&ok, iniziale, this);
    // A cancelled font dialog leaves Font unchanged.
    if (!ok)
        return;
    Font.Name = scelto.family().toStdString();
    Font.Size = scelto.pointSizeF();
    Font.Bold = scelto.bold();
    Font.Italic = scelto.italic();
    Font.Underline = scelto.underline();
    Font.StrikeOut = scelto.strikeOut();
}

std::unique_ptr<report::TrpExportOptions> EseguiOpzioniEsportazione(TFormExportOptions& dialogo)
{
    // On cancel no options object is made.
    if (dialogo.exec() != QDialog::Accepted)
        return nullptr;
    // Virtual dispatch picks the concrete type and then fills it. For example, the spreadsheet
    // dialog yields a TrpXLSExportOptions with the base fields plus ApplyFormats, SameFont and
    // Font.
    auto opzioni = dialogo.CreaOpzioni();
    dialogo.CompilaOpzioni(*opzioni);
    // The global is deleted only when it points to a different dialog. The dialog being run is
    // left alone, since its caller owns it (ChiediOpzioniEsportazione holds it in a unique_ptr).
    // The global is set to null in both cases.
    if (FormExportOptions && FormExportOptions.data() != &dialogo)
        delete FormExportOptions.data();
    FormExportOptions = nullptr;
    return opzioni;
}

std::unique_ptr<TFormExportOptions> FinestraOpzioniEsportazione(const std::string& classeFiltro, QWidget* parent)
{
    // Filter class names are compared exactly, so any difference in spelling or case gets no
    // window.
    if (classeFiltro == "TrpXLSExportFilter")
        return std::make_unique<TFormXlsExportOptions>(parent);
    if (classeFiltro == "TrpIHTMExport")
        return std::make_unique<TFormHtmlExportOptions>(parent);
    const bool pdf = classeFiltro == "TrpTNPDFExportFilter";
    const bool testo = classeFiltro == "TrpTextExportFilter" || classeFiltro == "TrpCSVExportFilter";
    // Any other filter gets null. RTF falls through with scales and pictures left enabled.
    if (!pdf && !testo && classeFiltro != "TrpIRtfExport")
        return nullptr;
    auto finestra = std::make_unique<TFormExportOptions>(parent);
    // PDF disables only the scales. Text and CSV also turn pictures off and disable the box, and
    // ImpostaPredefiniti then keeps it unchecked because it checks pictures only when the box is
    // enabled.
    if (pdf || testo) {
        finestra->EditScalaX->setEnabled(false);
        finestra->EditScalaY->setEnabled(false);
    }
    if (testo) {
        finestra->ChkEsportaImmagini->setChecked(false);
        finestra->ChkEsportaImmagini->setEnabled(false);
    }
    return finestra;
}

std::unique_ptr<report::TrpExportOptions> ChiediOpzioniEsportazione(const std::string& classeFiltro, QWidget* parent)
{
    const std::unique_ptr<TFormExportOptions> finestra = FinestraOpzioniEsportazione(classeFiltro, parent);
    // The window exists only for this call, while the returned options outlive it. With no window
    // for the filter, the result is null.
    return finestra ? EseguiOpzioniEsportazione(*finestra) : nullptr;
}

} // namespace printing::ui
