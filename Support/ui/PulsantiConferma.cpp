// The confirm and cancel buttons shared by the dialogs.
#include "Support/ui/PulsantiConferma.h"

#include "Support/ui/Aspetto.h"
#include "platform/widgets/Controls.h"

#include <QHBoxLayout>

namespace support {

TPulsantiConferma CreaPulsantiConferma(QWidget* finestra)
{
    TPulsantiConferma p;
    p.BtnConferma = new widgets::TBitBtn(finestra);
    p.BtnConferma->setObjectName(QStringLiteral("BtnConferma"));
    p.BtnConferma->setText(QStringLiteral("Conferma"));
    // With this set, pressing Enter in the dialog triggers Conferma.
    p.BtnConferma->setDefault(true);
    p.BtnAnnulla = new widgets::TBitBtn(finestra);
    p.BtnAnnulla->setObjectName(QStringLiteral("BtnAnnulla"));
    p.BtnAnnulla->setText(QStringLiteral("Annulla"));
    // Each picture is looked up by the button's own object name, with two glyphs per picture.
    ImpostaImmaginePulsante(p.BtnConferma, "BtnConferma", 2);
    ImpostaImmaginePulsante(p.BtnAnnulla, "BtnAnnulla", 2);
    // The row has no parent yet: it belongs to whichever layout the dialog adds it to, and the
    // stretch keeps both buttons at its right end.
    p.Riga = new QHBoxLayout;
    p.Riga->addStretch();
    p.Riga->addWidget(p.BtnConferma);
    p.Riga->addWidget(p.BtnAnnulla);
    return p;
}

} // namespace support
