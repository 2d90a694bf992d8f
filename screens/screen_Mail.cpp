// Pictures of the mail windows with the sample company: the composition window
// for an invoice of its first customer, the certificate confirmation, and the
// services' status panel with a failed mail in the queue.
#include "data/DataModule.h"
#include "documents/CodaMail.h"
#include "documents/StrutturaMail.h"
#include "documents/ui/PannelloStatoServizi.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "screens/Schermata.h"
#include "services/ui/FormConfermaCertificato.h"
#include "services/ui/FormMailTo.h"
#include "Support/Configurazioni.h"
#include "platform/rtl/AtomicSave.h"
#include "tests/helpers/CartelleDiBuild.h"

#include <functional>

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaImmagini();
    data::TDC dc(testsupport::CartellaProgramma());
    if (!schermate::InstallaEsempio(dc))
        return 1;
    // Puts the first customer on the current record, so the FieldByName reads below take its
    // address and name.
    dc.TabellaClienti.First();

    documents::TStrutturaMail mail;
    mail.Mittente = dc.TabellaDitta.FieldByName("IndirizzoMail")->AsString();
    mail.Destinatario = dc.TabellaClienti.FieldByName("IndirizzoMail")->AsString();
    mail.NomeDocumento = "Fattura 12 del 05-03-2026 - " + dc.TabellaClienti.FieldByName("Denominazione")->AsString();
    // The attachment sits in the shared "MailSend" folder as "Exp" + document name + ".pdf".
    mail.PercorsoAllegato = support::SottocartellaCondivisa("MailSend") + "Exp" + mail.NomeDocumento + ".pdf";
    // Writes 48 × 1024 = 49152 spaces, so that a file exists at the attachment path before the
    // window opens.
    rtl::AtomicSave(mail.PercorsoAllegato, std::string(48 * 1024, ' '));
    mail.Testo = std::make_unique<rtl::TStringList>();
    for (const char* riga : {"Buongiorno,", "", "in allegato la fattura n. 12 del 5 marzo 2026.", "",
                             "Cordiali saluti", "Tipografia Esempio"})
        mail.Testo->Add(riga);
    // Armed before ComponiMail, which blocks while the composition window is open.
    schermate::FotografaModale("FormMailTo");
    services::TFormMailTo::Create()->ComponiMail(mail);

    const unsigned char seriale[] = {0x04, 0x9A, 0x3C, 0x11, 0xE2, 0x7F, 0x00, 0xB5};
    StructCertificate certificato{};
    // The comma operator chains the assignments on one line; the fields not set stay zero from the
    // value-initialisation above.
    certificato.AnnoRilascio = 2025, certificato.MeseRilascio = 11, certificato.GiornoRilascio = 3;
    certificato.OraRilascio = 9, certificato.MinutoRilascio = 41, certificato.SecondoRilascio = 7;
    certificato.AnnoScadenza = 2026, certificato.MeseScadenza = 2, certificato.GiornoScadenza = 1;
    certificato.Seriale = seriale;
    // sizeof the array gives its 8 bytes, so the length always matches the serial passed.
    certificato.LunghezzaSeriale = sizeof seriale;
    certificato.Nome = "mail.tipografiaesempio.it";
    schermate::FotografaModale("FormConfermaCertificato");
    // Receives the dialog's answer through a reference.
    bool ricorda = false;
    services::TFormConfermaCertificato::Create()->ChiediConfermaCertificato(certificato, ricorda);

    documents::TCodaMail coda(dc.TabellaAltroFatture);
    documents::TPannelloStatoServizi pannello;
    pannello.setFixedHeight(22);
    // The panel is connected to the queue first and then given the red status and its text
    // directly.
    pannello.Collega(coda);
    pannello.MostraStato("Restano 0 mail da inviare. L'invio di 1 mail è fallito", documents::TLuceStato::Rossa);
    schermate::Salva(pannello, "PannelloStatoServizi");
    return 0;
}
