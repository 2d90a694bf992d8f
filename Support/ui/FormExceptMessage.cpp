// The error-report dialog, built in code: 429 x 444, the help box on top, the
// report in the middle with the screenshot's path under it, the buttons at the
// bottom. The files are written by the headless report code; the dialog adds
// the screenshot (QScreen) and the hand-over to the sender.
#include "Support/ui/FormExceptMessage.h"

#include "Support/FileHelpers.h"
#include "Support/IExceptSender.h"
#include "Support/RapportoErrore.h"
#include "Support/Supportgraphics.h"
#include "Support/UserDialogs.h"
#include "components/THintBox.h"
#include "components/TMinModal.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

namespace support {

// MostraRapportoErrore sets this to the dialog it shows; being a QPointer, it reads null once the
// dialog, deleted on close, is gone.
QPointer<TFormExceptMessage> FormExceptMessage;

namespace {

// The empty middle entry separates the two paragraphs of the help box.
const QStringList RigheAiuto = {
    QStringLiteral("Si è verificato un errore inatteso nell'applicazione. L'errore rappresenta una anomalia del "
                   "programma che può derivare da incongruenze ed omissioni nel codice, manomissioni volontarie o "
                   "involantarie dei file di supporto o da confilitti non previsti con il sistema ospitante."),
    QString(),
    QStringLiteral("<b>Assistenza:</b> Ai fini di garantire una più rapida comprensione ed analisi del problema "
                   "verificatosi è possibile salvare le informazioni dell'errore in un file di testo tramite il "
                   "pulsante <b>Salva</b> e inviarlo via mail all'assistenza Ventoblu.  Se la connessione internet "
                   "è attiva, è possibile inviare direttamente il messaggio di errore premendo il pulsante "
                   "<b>Invia</b>."),
};

widgets::TPanel* Pannello(QWidget* genitore, const char* nome, int bordo)
{
    auto* p = new widgets::TPanel(genitore);
    p->setObjectName(nome);
    p->setFrameStyle(QFrame::NoFrame);
    p->setContentsMargins(bordo, bordo, bordo, bordo);
    return p;
}

// Not auto-default, so in the dialog a button that takes the focus does not become the one Enter
// presses.
QPushButton* PulsanteGrassetto(QWidget* genitore, const char* nome, const QString& testo)
{
    auto* b = new QPushButton(testo, genitore);
    b->setObjectName(nome);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setAutoDefault(false);
    return b;
}

// One entry per line of the memo's text; a trailing newline gives an empty last entry.
rtl::TStringList RigheMemo(const QPlainTextEdit* memo)
{
    rtl::TStringList righe;
    for (const QString& riga : memo->toPlainText().split(QLatin1Char('\n')))
        righe.Add(riga.toStdString());
    return righe;
}

} // namespace

// cartella_ is set before the body runs, so every file the dialog later writes, reads or
// compresses is in the folder CartellaRapportoErrore gave at construction.
TFormExceptMessage::TFormExceptMessage(QWidget* parent) : QDialog(parent), cartella_(CartellaRapportoErrore())
{
    setObjectName("FormExceptMessage");
    setWindowTitle("Errore nell'applicazione");
    // Closing the dialog deletes it, and FormExceptMessage then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(429, 444);
    auto* principale = new QVBoxLayout(this);
    principale->setContentsMargins(0, 0, 0, 0);
    principale->setSpacing(0);

    PnlInfo = Pannello(this, "PnlInfo", 0);
    PnlInfo->setFixedHeight(160);
    BrdInfo = Pannello(PnlInfo, "BrdInfo", 3);
    Aiuto = new components::THintBox(BrdInfo);
    Aiuto->setObjectName("Aiuto");
    Aiuto->SetLines(RigheAiuto);
    // The help was laid out for the small dialog font: the two paragraphs fill the 160-pixel panel.
    QFont piccolo = Aiuto->font();
    piccolo.setPixelSize(10);
    Aiuto->setFont(piccolo);
    (new QVBoxLayout(PnlInfo))->addWidget(BrdInfo);
    PnlInfo->layout()->setContentsMargins(0, 0, 0, 0);
    (new QVBoxLayout(BrdInfo))->addWidget(Aiuto);
    BrdInfo->layout()->setContentsMargins(3, 3, 3, 3);
    principale->addWidget(PnlInfo);

    Panel3 = Pannello(this, "Panel3", 0);
    auto* centro = new QVBoxLayout(Panel3);
    centro->setContentsMargins(0, 0, 0, 0);
    centro->setSpacing(0);
    TitoloErrore = Pannello(Panel3, "TitoloErrore", 0);
    TitoloErrore->SetCaption(" Info errore");
    QFont grassetto = TitoloErrore->font();
    grassetto.setBold(true);
    TitoloErrore->setFont(grassetto);
    TitoloErrore->setFixedHeight(20);
    centro->addWidget(TitoloErrore);
    MemoErrore = new QPlainTextEdit(Panel3);
    MemoErrore->setObjectName("MemoErrore");
    MemoErrore->setReadOnly(true);
    MemoErrore->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Stretch factor 1 gives the memo all the height the fixed-height parts leave.
    centro->addWidget(MemoErrore, 1);
    LblNonSalvato = new QLabel(Panel3);
    LblNonSalvato->setObjectName("LblNonSalvato");
    LblNonSalvato->setWordWrap(true);
    LblNonSalvato->setStyleSheet("color: red;");
    LblNonSalvato->setContentsMargins(5, 3, 5, 0);
    // Hidden until NonSalvato reports the first failure.
    LblNonSalvato->hide();
    centro->addWidget(LblNonSalvato);
    PnlImmagine = Pannello(Panel3, "PnlImmagine", 5);
    PnlImmagine->setFixedHeight(56);
    // Checked means the screenshot is left out: ComprimiRapportoErrore is passed the negation of
    // this box.
    ChkAllegaImmagine = new QCheckBox("Non allegare immagine", PnlImmagine);
    ChkAllegaImmagine->setObjectName("ChkAllegaImmagine");
    ChkAllegaImmagine->move(5, 5);
    EditS_FileImmagine = new QLineEdit(PnlImmagine);
    EditS_FileImmagine->setObjectName("EditS_FileImmagine");
    EditS_FileImmagine->setReadOnly(true);
    EditS_FileImmagine->setStyleSheet("background-color: palette(button);");
    EditS_FileImmagine->installEventFilter(this);
    BtnMostraImmagine = new QToolButton(PnlImmagine);
    BtnMostraImmagine->setObjectName("BtnMostraImmagine");
    BtnMostraImmagine->setText("...");
    // PnlImmagine has no layout: on each of its resizes the event filter calls PnlImmagineResize,
    // which places the path edit and the button under the check box.
    PnlImmagine->installEventFilter(this);
    centro->addWidget(PnlImmagine);
    principale->addWidget(Panel3, 1);

    BarraPulsanti = Pannello(this, "BarraPulsanti", 0);
    BarraPulsanti->setFixedHeight(33);
    auto* barra = new QHBoxLayout(BarraPulsanti);
    barra->setContentsMargins(4, 4, 4, 4);
    // The stretch before the buttons pushes Chiudi, Invia and Salva, in that order, to the right
    // end of the bar.
    barra->addStretch(1);
    BtnChiudi = PulsanteGrassetto(BarraPulsanti, "BtnChiudi", "Chiudi");
    BtnInvia = PulsanteGrassetto(BarraPulsanti, "BtnInvia", "Invia");
    BtnSalva = PulsanteGrassetto(BarraPulsanti, "BtnSalva", "Salva");
    for (QPushButton* b : {BtnChiudi, BtnInvia, BtnSalva})
        barra->addWidget(b);
    principale->addWidget(BarraPulsanti);

    MinModal = new components::TMinModal(this);

    connect(BtnChiudi, &QPushButton::clicked, this, &TFormExceptMessage::BtnChiudiClick);
    connect(BtnInvia, &QPushButton::clicked, this, &TFormExceptMessage::BtnInviaClick);
    connect(BtnSalva, &QPushButton::clicked, this, &TFormExceptMessage::BtnSalvaClick);
    connect(BtnMostraImmagine, &QToolButton::clicked, this, &TFormExceptMessage::BtnMostraImmagineClick);
    BtnChiudi->setFocus();

    // The dialog is centred on the primary screen's available area using the size set above;
    // without a primary screen it keeps its default position.
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
}

void TFormExceptMessage::NonSalvato(const QString& frase)
{
    // Failures accumulate: each call appends its sentence, and the label shows all of them, one
    // per line.
    nonSalvati_ << frase;
    LblNonSalvato->setText(nonSalvati_.join(QLatin1Char('\n')));
    LblNonSalvato->show();
}

void TFormExceptMessage::EliminaFileRapportoErrore()
{
    // MostraRapportoErrore calls this on the dialog's folder before the report and the screenshot
    // are written.
    support::EliminaFileRapportoErrore(cartella_);
}

void TFormExceptMessage::ScriviRapportoErrore(const DatiEccezione& dati)
{
    // The lines carry the time from rtl::Now. They reach the memo even when writing them fails, so
    // the user can still read them and Invia still sends them.
    const rtl::TStringList righe = TestoRapportoErrore(dati, rtl::Now());
    const EsitoScrittura esito = support::ScriviRapportoErrore(cartella_, righe);
    QStringList testo;
    for (int i = 0; i < righe.Count(); ++i)
        testo << QString::fromStdString(righe[i]);
    MemoErrore->setPlainText(testo.join(QLatin1Char('\n')));
    // The two results are reported separately: the text file in the folder, and the error log.
    if (!esito.testo)
        NonSalvato("Il testo del rapporto non è stato salvato nella cartella " + QString::fromStdString(cartella_) +
                   ".");
    if (!esito.log)
        NonSalvato("Il rapporto non è stato scritto nel registro degli errori.");
}

void TFormExceptMessage::SalvaSchermataErrore()
{
    const std::string bmp = cartella_ + FileSchermataBmp;
    const std::string png = cartella_ + FileSchermataPng;
    QPixmap schermata;
    if (QScreen* schermo = QGuiApplication::primaryScreen()) {
        const QRect desktop = schermo->virtualGeometry();
        schermata = schermo->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height());
    }
    // The path is cleared first, so after a failure the edit, the archive and the show button get
    // an empty path rather than one from an earlier call.
    fileImmagine_.clear();
    if (schermata.isNull()) {
        NonSalvato("L'immagine dello schermo non è stata catturata.");
    } else if (!schermata.toImage().save(QString::fromStdString(bmp), "BMP")) {
        NonSalvato("L'immagine dello schermo non è stata salvata nella cartella " +
                   QString::fromStdString(cartella_) + ".");
    } else {
        // The BMP is saved and then converted; when ConvertiBmpInPng fails, the BMP itself is kept
        // as the image.
        fileImmagine_ = ConvertiBmpInPng(bmp, png) ? png : bmp;
    }
    EditS_FileImmagine->setText(QString::fromStdString(fileImmagine_));
}

std::string TFormExceptMessage::ComprimiRapportoErrore()
{
    const std::string archivio =
        support::ComprimiRapportoErrore(cartella_, fileImmagine_, !ChkAllegaImmagine->isChecked());
    // An empty path marks a failed archive; the message names the archive's path in the folder.
    if (archivio.empty())
        NonSalvato(QString("L'archivio del rapporto \"%1\" non è stato salvato.")
                       .arg(QString::fromStdString(cartella_ + FileArchivioRapporto)));
    return archivio;
}

void TFormExceptMessage::BtnInviaClick()
{
    const std::string archivio = ComprimiRapportoErrore();
    // The archive is built even without a sender; with one, a failed archive leaves the
    // attachments empty and only the memo's lines are sent.
    if (!sender_) return;
    rtl::TStringList allegati;
    if (!archivio.empty()) allegati.Add(archivio);
    sender_->InviaRapporto(RigheMemo(MemoErrore), allegati);
}

void TFormExceptMessage::BtnSalvaClick()
{
    // A cancelled save dialog gives an empty name and nothing is built. The archive is made again
    // on each press, so it follows the check box as it is now.
    const std::string destinazione = UserDialogs::Current().SaveFileName("Salva", "", "", "");
    if (destinazione.empty()) return;
    const std::string archivio = ComprimiRapportoErrore();
    if (archivio.empty()) return;
    if (!CopiaFile(archivio, destinazione, false))
        NonSalvato("Il rapporto non è stato copiato in \"" + QString::fromStdString(destinazione) + "\".");
}

void TFormExceptMessage::BtnChiudiClick()
{
    // Closing ends exec in MostraRapportoErrore and deletes the dialog, as WA_DeleteOnClose asks.
    close();
}

void TFormExceptMessage::EditS_FileImmagineDblClick()
{
    const std::string file = EditS_FileImmagine->text().toStdString();
    // An empty path, as a failed screenshot leaves it, opens nothing.
    if (!file.empty()) UserDialogs::Current().ShellOpen(file);
}

void TFormExceptMessage::BtnMostraImmagineClick()
{
    EditS_FileImmagineDblClick();
}

void TFormExceptMessage::PnlImmagineResize()
{
    // The path row starts 3 pixels under the check box. With a panel 429 wide, the edit spans x 5
    // to 400 (width 396), and the button starts at 400 + 1 + 3 = 404 and ends at 424.
    const int riga = ChkAllegaImmagine->y() + ChkAllegaImmagine->sizeHint().height() + 3;
    EditS_FileImmagine->setGeometry(5, riga, PnlImmagine->width() - 33, 21);
    BtnMostraImmagine->setGeometry(EditS_FileImmagine->geometry().right() + 1 + 3, riga, 21, 21);
}

bool TFormExceptMessage::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == PnlImmagine && evento->type() == QEvent::Resize)
        PnlImmagineResize();
    else if (oggetto == EditS_FileImmagine && evento->type() == QEvent::MouseButtonDblClick)
        EditS_FileImmagineDblClick();
    // Every event then goes on to QDialog's own filter, so the edit and the panel keep their
    // normal handling.
    return QDialog::eventFilter(oggetto, evento);
}

void MostraRapportoErrore(const DatiEccezione& dati, IExceptSender* sender)
{
    TFormExceptMessage* finestra = nullptr;
    try {
        // Only a failure while building the dialog takes the fallback below.
        finestra = new TFormExceptMessage();
    } catch (const std::exception&) {
        // Without the dialog the report is still written, as a program without windows writes it.
        const std::string cartella = CartellaRapportoErrore();
        // The order is the same as with the dialog: the folder's earlier files first, then the
        // report. No screenshot is taken and nothing is shown.
        support::EliminaFileRapportoErrore(cartella);
        support::ScriviRapportoErrore(cartella, TestoRapportoErrore(dati, rtl::Now()));
        return;
    }
    FormExceptMessage = finestra;
    finestra->ImpostaSender(sender);
    finestra->EliminaFileRapportoErrore();
    finestra->ScriviRapportoErrore(dati);
    // The screenshot is taken before exec shows the dialog, so it holds the screen as it was when
    // the error was reported, without the dialog.
    finestra->SalvaSchermataErrore();
    // exec blocks until the dialog is closed, and closing deletes it, so finestra is not used
    // afterwards.
    finestra->exec();
}

} // namespace support
