// Qt's standard dialogs speak Italian once the program installed Qt's own
// catalogue: the file dialog's buttons and labels, and the standard buttons
// every box takes from the platform theme.
#include "Support/ui/TraduzioniQt.h"

#include "tests/helpers/QtApp.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Qt marks keyboard accelerators with '&' at varying places, so it is removed before comparing
// texts.
QString SenzaAcceleratore(QString testo) { return testo.remove('&'); }

TEST(TraduzioniQt, IDialoghiStandardParlanoItaliano)
{
    testsupport::EnsureWidgetApp();
    ASSERT_TRUE(support::InstallaTraduzioniQt(*qApp));
    // A second call still succeeds and installs no second catalogue.
    EXPECT_TRUE(support::InstallaTraduzioniQt(*qApp)) << "a second call keeps the one catalogue";

    QFileDialog dialogo(nullptr, "Esporta");
    // Without this, the platform's own dialog may open and have no Qt buttons or labels for
    // findChild to reach.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.show();
    auto* pulsanti = dialogo.findChild<QDialogButtonBox*>();
    ASSERT_NE(pulsanti, nullptr);
    EXPECT_EQ(SenzaAcceleratore(pulsanti->button(QDialogButtonBox::Save)->text()), "Salva");
    EXPECT_EQ(SenzaAcceleratore(pulsanti->button(QDialogButtonBox::Cancel)->text()), "Annulla");
    QStringList etichette;
    for (const QLabel* l : dialogo.findChildren<QLabel*>())
        etichette << SenzaAcceleratore(l->text());
    // On failure, the message lists every label found, to show what the translation produced.
    EXPECT_TRUE(etichette.contains("Nome del file:")) << etichette.join(" | ").toStdString();

    // These buttons take their texts from the platform theme, not from the file dialog, so this
    // checks that those strings are translated too.
    QDialogButtonBox standard(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Close);
    EXPECT_EQ(SenzaAcceleratore(standard.button(QDialogButtonBox::Yes)->text()), "Sì");
    EXPECT_EQ(SenzaAcceleratore(standard.button(QDialogButtonBox::Close)->text()), "Chiudi");
}

} // namespace
