// Assist's window: its controls, the request read from the four files, the
// confirmation that composes and sends the mail, and the send states.
#include "assist/ui/FormAssistMain.h"

#include "assist/InvioAssist.h"
#include "services/LibreriaMail.h"
#include "services/ui/FormConfermaCertificato.h"
#include "services/ui/ListaAllegati.h"

#include "Support/FileHelpers.h"
#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/PulsantiConferma.h"
#include "Support/ui/PosizioneForm.h"
#include "components/THintBox.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include <cstdio>

namespace assist {

namespace {

// The colours of the areas' titles: header, text, attachments.
constexpr support::TColor ColoreIntestazione = 12627841;
constexpr support::TColor ColoreTesto = 6010851;
constexpr support::TColor ColoreAllegati = 10337432;

// The title keeps its natural width and the content takes all the extra width (stretch 1), with no
// margins and 2 pixels between them.
QWidget* Area(QWidget* titolo, QWidget* contenuto, QWidget* parent)
{
    auto* area = new QWidget(parent);
    auto* riga = new QHBoxLayout(area);
    riga->setContentsMargins(0, 0, 0, 0);
    riga->setSpacing(2);
    riga->addWidget(titolo);
    riga->addWidget(contenuto, 1);
    return area;
}

// Converts the platform's list to Qt's line by line in order; it carries file lines into the
// widgets.
QStringList Righe(const rtl::TStringList& righe)
{
    QStringList testo;
    for (int i = 0; i < righe.Count(); ++i)
        testo << QString::fromStdString(righe[i]);
    return testo;
}

// The reverse conversion: widget lines go back into a platform list for the mail file.
rtl::TStringList Lista(const QStringList& righe)
{
    rtl::TStringList lista;
    for (const QString& riga : righe)
        lista.Add(riga.toStdString());
    return lista;
}

} // namespace

// The controls are built first, so the message panel and the confirm button exist when bad
// arguments are reported. With fewer than eight arguments nothing is read, the mail library is not
// loaded and confirm stays disabled.
TFormAssistMain::TFormAssistMain(const std::vector<std::string>& argomenti, QWidget* parent) : QWidget(parent)
{
    CreaControlli();
    argomentiValidi_ = LeggiArgomenti(argomenti, argomenti_);
    if (!argomentiValidi_) {
        MostraMessaggio("Nessuna richiesta da inviare: Assist viene avviato da Pennaverde con i file della "
                        "richiesta.",
                        ColoreFallita);
        BtnConferma->setEnabled(false);
        return;
    }
    LeggiRichiesta();
    // This is reached even when the request could not be read, because LeggiRichiesta reports its
    // failures in the panel instead of throwing.
    services::CaricaLibreriaMail();
}

// closeEvent waits in the same way; this wait covers a window destroyed without being closed.
TFormAssistMain::~TFormAssistMain()
{
    // A send still running reports to this window: it ends first.
    while (services::InvioMailInCorso())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void TFormAssistMain::CreaControlli()
{
    setObjectName(QStringLiteral("FormAssistMain"));
    setWindowTitle(QStringLiteral("FormAssistMain"));
    resize(640, 520);

    auto* pnlMittente = new QWidget(this);
    pnlMittente->setObjectName(QStringLiteral("PnlMittente"));
    auto* rigaMittente = new QHBoxLayout(pnlMittente);
    rigaMittente->setContentsMargins(0, 0, 0, 0);
    auto* lblMittente = new widgets::TLabel(pnlMittente);
    lblMittente->setText(QStringLiteral("Mittente:"));
    EditS_Mittente = new widgets::TEdit(pnlMittente);
    EditS_Mittente->setObjectName(QStringLiteral("EditS_Mittente"));
    lblMittente->setBuddy(EditS_Mittente);
    rigaMittente->addWidget(lblMittente);
    rigaMittente->addWidget(EditS_Mittente, 1);
    // The field takes the row's width less 80.
    rigaMittente->addSpacing(80 - lblMittente->sizeHint().width());

    Predefiniti = new components::THintBox(this);
    Predefiniti->setObjectName(QStringLiteral("Predefiniti"));
    Predefiniti->setMinimumHeight(90);

    MemoMail = new widgets::TMemo(this);
    MemoMail->setObjectName(QStringLiteral("MemoMail"));
    // Tab moves the focus on, following the tab order set below, instead of typing a tab into the
    // text.
    MemoMail->setTabChangesFocus(true);

    // The area's controls are copied into members so the click handlers and ElencoPercorsiAllegati
    // can reach them.
    const services::TAreaAllegati allegati = services::CreaAreaAllegati(this);
    BtnAggiungiAllegato = allegati.BtnAggiungiAllegato;
    BtnEliminaAllegato = allegati.BtnEliminaAllegato;
    BtnSceltaIcone = allegati.BtnSceltaIcone;
    ListaAllegati = allegati.ListaAllegati;
    ImmaginiGrandi = allegati.ImmaginiGrandi;

    auto* divisore = new QSplitter(Qt::Horizontal, this);
    divisore->setObjectName(QStringLiteral("Splitter"));
    divisore->addWidget(
        Area(services::CreaTitoloVerticale(QStringLiteral("Testo"), ColoreTesto, this), MemoMail, divisore));
    divisore->addWidget(Area(services::CreaTitoloVerticale(QStringLiteral("Allegati"), ColoreAllegati, this),
                             allegati.Area, divisore));
    // Of the extra width, the text side gets 3 parts and the attachments 2.
    divisore->setStretchFactor(0, 3);
    divisore->setStretchFactor(1, 2);

    PnlMessaggioInner = new widgets::TFlatPanel(this);
    PnlMessaggioInner->setObjectName(QStringLiteral("PnlMessaggioInner"));
    PnlMessaggioInner->setFrameShape(QFrame::Panel);
    PnlMessaggioInner->setFrameShadow(QFrame::Raised);
    PnlMessaggioInner->setMinimumHeight(40);
    auto* messaggio = new QHBoxLayout(PnlMessaggioInner);
    LblMessaggio = new widgets::TLabel(PnlMessaggioInner);
    LblMessaggio->setObjectName(QStringLiteral("LblMessaggio"));
    LblMessaggio->setWordWrap(true);
    QFont grassetto = LblMessaggio->font();
    grassetto.setBold(true);
    LblMessaggio->setFont(grassetto);
    // The message text is white on whatever colour MostraMessaggio gives the panel.
    QPalette bianco = LblMessaggio->palette();
    bianco.setColor(QPalette::WindowText, Qt::white);
    LblMessaggio->setPalette(bianco);
    messaggio->addWidget(LblMessaggio);

    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;
    BtnConferma->setDefault(false); // a plain window, not a dialog: no button is drawn as the default

    auto* finestra = new QVBoxLayout(this);
    finestra->addWidget(pnlMittente);
    finestra->addWidget(Area(services::CreaTitoloVerticale(QStringLiteral("Intestazione"), ColoreIntestazione, this),
                             Predefiniti, this));
    finestra->addWidget(divisore, 1);
    finestra->addWidget(PnlMessaggioInner);
    finestra->addLayout(pulsanti.Riga);

    connect(BtnConferma, &QPushButton::clicked, this, &TFormAssistMain::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormAssistMain::BtnAnnullaClick);
    connect(BtnAggiungiAllegato, &QToolButton::clicked, this, &TFormAssistMain::BtnAggiungiAllegatoClick);
    connect(BtnEliminaAllegato, &QToolButton::clicked, this, &TFormAssistMain::BtnEliminaAllegatoClick);
    setTabOrder(EditS_Mittente, MemoMail);
    setTabOrder(MemoMail, ListaAllegati);
    setTabOrder(ListaAllegati, BtnConferma);
    setTabOrder(BtnConferma, BtnAnnulla);

    // The window's placement in Assist's own settings file.
    FormPlacement = new support::TFormPlacement(this);
    // The placement file sits in the per-user application data folder, apart from the main
    // program's settings that LeggiImpostazioniSmtp reads.
    FormPlacement->SetIniFileName(support::CartellaDatiApplicazione() + "Assist.ini");
    FormPlacement->SetIniSection("FormAssistMain");
}

// Each of the four files is checked on its own: the files that exist are loaded, and the missing
// paths are collected and reported together in one message. An exception from any read stops the
// remaining reads and its text is shown instead.
void TFormAssistMain::LeggiRichiesta()
{
    std::vector<std::string> mancanti;
    try {
        smtp_ = LeggiImpostazioniSmtp(argomenti_.CartellaConfigurazione, argomenti_.NomeConfigurazione);
        // This also rewrites the header file without its From: and Reply-To: lines. A missing file
        // gives an empty sender, and its path is listed as missing just below.
        LeggiMittenteIntestazione();
        if (!rtl::FileExists(argomenti_.MailHeader))
            mancanti.push_back(argomenti_.MailHeader);
        rtl::TStringList righe;
        if (rtl::FileExists(argomenti_.AssistHeader)) {
            righe.LoadFromFile(argomenti_.AssistHeader);
            Predefiniti->SetLines(Righe(righe));
        } else {
            mancanti.push_back(argomenti_.AssistHeader);
        }
        if (rtl::FileExists(argomenti_.MailText)) {
            righe.LoadFromFile(argomenti_.MailText);
            // The lines are joined with '\n', which matches the split at '\n' in BtnConfermaClick.
            MemoMail->setPlainText(Righe(righe).join(QLatin1Char('\n')));
        } else {
            mancanti.push_back(argomenti_.MailText);
        }
        if (rtl::FileExists(argomenti_.MailAttachments)) {
            righe.LoadFromFile(argomenti_.MailAttachments);
            // Each line is one attachment path, added as it stands.
            for (int i = 0; i < righe.Count(); ++i)
                AggiungiFileAllegato(righe[i]);
        } else {
            mancanti.push_back(argomenti_.MailAttachments);
        }
    } catch (const std::exception& e) {
        MostraMessaggio(std::string("Impossibile leggere la richiesta: ") + e.what(), ColoreFallita);
        return;
    }
    if (!mancanti.empty()) {
        std::string testo = "File della richiesta non trovati:";
        for (const std::string& m : mancanti)
            testo += "\n" + m;
        MostraMessaggio(testo, ColoreFallita);
    }
}

void TFormAssistMain::LeggiMittenteIntestazione()
{
    EditS_Mittente->setText(QString::fromStdString(assist::LeggiMittenteIntestazione(argomenti_.MailHeader)));
}

// The password is asked only when the settings have none, and it is then kept in smtp_ for later
// sends; an empty answer makes the next send ask again.
std::string TFormAssistMain::ChiediPasswordSmtp()
{
    if (smtp_.Password.empty())
        smtp_.Password = support::UserDialogs::Current().Prompt("Autenticazione", "Password", 0, '*', nullptr);
    return smtp_.Password;
}

void TFormAssistMain::MostraMessaggio(const std::string& testo, support::TColor colore)
{
    support::ImpostaColoriPannello(PnlMessaggioInner, colore, 50);
    LblMessaggio->setText(QString::fromStdString(testo));
}

// Confirm is enabled only after a failure, so it stays off while a send runs and after a mail has
// been sent. Once the send ends either way, the temporary mail file is deleted.
void TFormAssistMain::MostraStatoInvio(int stato, const std::string& testo, support::TColor colore)
{
    MostraMessaggio(testo, colore);
    BtnConferma->setEnabled(stato == StatoFallita);
    if ((stato == StatoInviata || stato == StatoFallita) && !fileEml_.empty())
        std::remove(fileEml_.c_str());
}

std::unique_ptr<rtl::TStringList> TFormAssistMain::ElencoPercorsiAllegati() const
{
    return services::ElencoPercorsiAllegati(*ListaAllegati);
}

void TFormAssistMain::AggiungiFileAllegato(const std::string& percorso)
{
    services::AggiungiFileAllegato(*ListaAllegati, *ImmaginiGrandi, percorso);
}

// The steps run in order: sender check, attachment check, header rewrite and mail file, then the
// password and the thread. A failure before the thread starts sends nothing and leaves confirm
// usable.
void TFormAssistMain::BtnConfermaClick()
{
    if (!argomentiValidi_)
        return;
    const std::string mittente = EditS_Mittente->text().toStdString();
    if (!VerificaMittente(mittente)) {
        // The field is enabled and focused so the sender can be corrected straight away.
        EditS_Mittente->setEnabled(true);
        EditS_Mittente->setFocus();
        return;
    }
    const std::unique_ptr<rtl::TStringList> allegati = ElencoPercorsiAllegati();
    const std::vector<std::string> mancanti = AllegatiMancanti(*allegati);
    if (!mancanti.empty()) {
        // Only the first missing attachment is named.
        MostraStatoInvio(StatoFallita, "Invio mail fallito\nL'allegato non è più presente: " + mancanti.front(),
                         ColoreFallita);
        return;
    }
    try {
        const std::unique_ptr<rtl::TStringList> intestazione =
            IntestazionePerInvio(argomenti_.MailHeader, mittente);
        const QString testo = MemoMail->toPlainText();
        // An empty memo gives no body lines rather than one empty line, because splitting ""
        // yields one empty item.
        fileEml_ = ScriviFileMail(*intestazione, Lista(Predefiniti->GetLines()),
                                  Lista(testo.isEmpty() ? QStringList() : testo.split(QLatin1Char('\n'))));
    } catch (const std::exception& e) {
        MostraStatoInvio(StatoFallita, std::string("Invio mail fallito\n") + e.what(), ColoreFallita);
        return;
    }
    services::DatiInvioMail dati;
    dati.Server = smtp_.ServerSMTP;
    dati.Utente = smtp_.Username;
    dati.Password = ChiediPasswordSmtp();
    dati.PortaSMTP = smtp_.PortaSMTP;
    dati.CertificatoFidato = argomenti_.CertificatoFidato;
    dati.CertificatoPresentato = argomenti_.CertificatoPresentato;
    // Confirm is turned off before the thread starts, so a second click cannot start a second
    // send; the status reports turn it back on only after a failure.
    BtnConferma->setEnabled(false);
    // The path is copied into the certificate callback so that the callback reads nothing from the
    // window.
    const std::string presentato = argomenti_.CertificatoPresentato;
    AvviaInvio(
        fileEml_, *allegati, dati,
        [this](int stato, const std::string& testo, support::TColor colore) { MostraStatoInvio(stato, testo, colore); },
        [presentato](const StructCertificate& certificato, bool& ricorda) {
            services::TFormConfermaCertificato* finestra = services::TFormConfermaCertificato::Create();
            // If the confirmation window cannot be made, the certificate is refused.
            if (!finestra)
                return false;
            finestra->PercorsoCertificato = presentato;
            return finestra->ChiediConfermaCertificato(certificato, ricorda);
        });
}

void TFormAssistMain::BtnAnnullaClick()
{
    close();
}

void TFormAssistMain::BtnAggiungiAllegatoClick()
{
    services::ChiediFileAllegato(*ListaAllegati, *ImmaginiGrandi);
}

void TFormAssistMain::BtnEliminaAllegatoClick()
{
    // Deleting the current item is what removes it from the list; when there is no current item, a
    // null pointer is deleted and nothing happens.
    delete ListaAllegati->currentItem();
}

// The window waits for a running send before it saves its placement and unloads the mail library
// the thread is using. The close is always accepted.
void TFormAssistMain::closeEvent(QCloseEvent* evento)
{
    // Events keep being processed in 50 ms slices, so the thread's synchronised status calls still
    // run and the thread can finish.
    while (services::InvioMailInCorso())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    FormPlacement->SaveFormPlacement();
    services::ScaricaLibreriaMail();
    evento->accept();
}

} // namespace assist
