// The mail composition window: its controls, the attachment list and the
// hand-over of the mail record.
#include "services/ui/FormMailTo.h"

#include "Support/GestioneEccezioni.h"
#include "Support/ui/PulsantiConferma.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "components/TMinModal.h"
#include "documents/StrutturaMail.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/ComposizioneMail.h"
#include "services/ui/FormSuggerimenti.h"
#include "services/ui/ListaAllegati.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>

namespace services {

namespace {

// The areas' titles stand on the program's blue.
constexpr support::TColor ColoreTitoli = 0x00A0602C;

// Short converter used throughout to fill the Qt fields from the record's std::string values.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// With no parent, the active window is used, so the dialog sits over whatever window is in front.
TFormMailTo::TFormMailTo(QWidget* parent) : QDialog(parent ? parent : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("FormMailTo"));
    setWindowTitle(QStringLiteral("Invio Mail"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 520);

    auto* campi = new QWidget(this);
    campi->setObjectName(QStringLiteral("PnlCampi"));
    auto* griglia = new QGridLayout(campi);
    // Builds one header row: the label in column 0 and the edit in column 1 of the given row, with
    // the label set as the edit's buddy; edit is an out-parameter, so each member is assigned
    // here.
    auto campo = [&](widgets::TEdit*& edit, const char* nome, const char* etichetta, int riga) {
        auto* l = new widgets::TLabel(campi);
        l->setText(QString::fromUtf8(etichetta));
        edit = new widgets::TEdit(campi);
        edit->setObjectName(QString::fromLatin1(nome));
        l->setBuddy(edit);
        griglia->addWidget(l, riga, 0);
        griglia->addWidget(edit, riga, 1);
    };
    campo(EditS_Mittente, "EditS_Mittente", "Mittente", 0);
    campo(EditS_Destinatario, "EditS_Destinatario", "Destinatario", 1);
    campo(EditS_CC, "EditS_CC", "CC:", 2);
    campo(EditS_BCC, "EditS_BCC", "BCC:", 3);
    campo(EditS_Oggetto, "EditS_Oggetto", "Oggetto", 4);

    EditS_Mail = new widgets::TMemo(this);
    EditS_Mail->setObjectName(QStringLiteral("EditS_Mail"));
    // Tab moves to the next control instead of inserting a tab character into the body.
    EditS_Mail->setTabChangesFocus(true);

    const TAreaAllegati allegati = CreaAreaAllegati(this);
    BtnAggiungiAllegato = allegati.BtnAggiungiAllegato;
    BtnEliminaAllegato = allegati.BtnEliminaAllegato;
    ListaAllegati = allegati.ListaAllegati;
    ImmaginiGrandi = allegati.ImmaginiGrandi;

    CheckSalvaMail = new widgets::TCheckBox(this);
    CheckSalvaMail->setObjectName(QStringLiteral("CheckSalvaMail"));
    CheckSalvaMail->setText(QStringLiteral("Salva modello mail"));
    CheckSalvaMail->setToolTip(QStringLiteral("Salva informazioni quali la firma e il testo della mail."));
    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;

    auto* finestra = new QGridLayout(this);
    finestra->addWidget(CreaTitoloVerticale(QStringLiteral("Intestazione"), ColoreTitoli, this), 0, 0);
    finestra->addWidget(campi, 0, 1);
    finestra->addWidget(CreaTitoloVerticale(QStringLiteral("Testo"), ColoreTitoli, this), 1, 0);
    finestra->addWidget(EditS_Mail, 1, 1);
    finestra->addWidget(CreaTitoloVerticale(QStringLiteral("Allegati"), ColoreTitoli, this), 2, 0);
    finestra->addWidget(allegati.Area, 2, 1);
    // Of the spare height, the body gets three parts and the attachments two; the header row keeps
    // its natural height.
    finestra->setRowStretch(1, 3);
    finestra->setRowStretch(2, 2);
    // Both widgets are inserted at index 0, so the hints button, inserted second, ends up
    // leftmost, then the save checkbox, then the confirm buttons.
    pulsanti.Riga->insertWidget(0, CheckSalvaMail);
    BtnFastHint = services::PulsanteSuggerimenti(this);
    pulsanti.Riga->insertWidget(0, BtnFastHint);
    finestra->addLayout(pulsanti.Riga, 3, 0, 1, 2);

    FormPlacement = support::CreaPosizioneSalvata(this);
    MinModal = new components::TMinModal(this);

    connect(BtnConferma, &QPushButton::clicked, this, &TFormMailTo::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormMailTo::BtnAnnullaClick);
    connect(BtnAggiungiAllegato, &QToolButton::clicked, this, &TFormMailTo::BtnAggiungiAllegatoClick);
    connect(BtnEliminaAllegato, &QToolButton::clicked, this, &TFormMailTo::BtnEliminaAllegatoClick);

}

TFormMailTo* TFormMailTo::Create()
{
    return support::CreaFormSicura<TFormMailTo>();
}

bool TFormMailTo::ComponiMail(documents::TStrutturaMail& mail)
{
    // The list starts with only the record's single attachment path.
    ListaAllegati->clear();
    AggiungiFileAllegato(mail.PercorsoAllegato);
    EditS_Destinatario->setText(Q(mail.Destinatario));
    // The subject is prefilled from the document's name, not from mail.Oggetto.
    EditS_Oggetto->setText(Q(mail.NomeDocumento));
    EditS_Mittente->setText(Q(mail.Mittente));
    // With no text list, or an empty one, the body is left untouched.
    if (mail.Testo && mail.Testo->Count() > 0) {
        QStringList righe;
        for (int i = 0; i < mail.Testo->Count(); ++i)
            righe << Q(mail.Testo->Strings(i));
        EditS_Mail->setPlainText(righe.join(QLatin1Char('\n')));
    }
    CheckSalvaMail->setChecked(false);
    // Read back when the window finishes: exec frees it before returning.
    connect(this, &QDialog::finished, this, [this, &mail](int risultato) {
        if (risultato != 1)
            return;
        mail.Mittente = EditS_Mittente->text().toStdString();
        mail.Destinatario = EditS_Destinatario->text().toStdString();
        mail.CC = EditS_CC->text().toStdString();
        mail.BCC = EditS_BCC->text().toStdString();
        mail.Oggetto = EditS_Oggetto->text().toStdString();
        mail.Allegati = ElencoPercorsiAllegati();
        mail.Testo = std::make_unique<rtl::TStringList>();
        for (const auto& riga : RigheTesto())
            mail.Testo->Add(riga);
    });
    // Only result 1, given by a confirm that passed the checks, reports success.
    return exec() == 1;
}

std::vector<std::string> TFormMailTo::RigheTesto() const
{
    std::vector<std::string> righe;
    // An empty body gives no lines rather than the single empty string that splitting would
    // produce; "a\n\nb" gives "a", "", "b".
    if (!EditS_Mail->toPlainText().isEmpty())
        for (const QString& riga : EditS_Mail->toPlainText().split(QLatin1Char('\n')))
            righe.push_back(riga.toStdString());
    return righe;
}

std::unique_ptr<rtl::TStringList> TFormMailTo::ElencoPercorsiAllegati() const
{
    return services::ElencoPercorsiAllegati(*ListaAllegati);
}

void TFormMailTo::AggiungiFileAllegato(const std::string& percorso)
{
    services::AggiungiFileAllegato(*ListaAllegati, *ImmaginiGrandi, percorso);
}

void TFormMailTo::BtnConfermaClick()
{
    // With an invalid sender or recipient, the window stays open.
    if (!ControllaCampiMail(EditS_Mittente->text().toStdString(), EditS_Destinatario->text().toStdString()))
        return;
    // A failed template save is reported at level 1 and keeps the window open, so the mail does
    // not go on without it; unticking the box lets the user continue.
    if (CheckSalvaMail->isChecked()) {
        try {
            SalvaModelloMail(EditS_Mittente->text().toStdString(), RigheTesto());
        } catch (const std::exception& e) {
            support::GestisciEccezione("Impossibile salvare il modello della mail.", e, "BtnConfermaClick", __LINE__,
                                       __FILE__, 1);
            return;
        }
    }
    done(1);
}

void TFormMailTo::BtnAnnullaClick()
{
    done(2);
}

void TFormMailTo::BtnAggiungiAllegatoClick()
{
    ChiediFileAllegato(*ListaAllegati, *ImmaginiGrandi);
}

void TFormMailTo::BtnEliminaAllegatoClick()
{
    // Deleting the current item removes it from the list; when there is no current item, the
    // pointer is null and deleting it does nothing.
    delete ListaAllegati->currentItem();
}


} // namespace services
