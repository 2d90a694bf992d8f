// The export of the tips library and its window "Suggerimento del giorno": a
// tip picked at random (never the one shown last time), "Successivo" for
// another, and the choice of seeing tips at start.
#include "outside/Suggerella/Suggerimenti.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <QWidget>

namespace {

int Casuale(int quanti, int evita)
{
    if (quanti <= 1) return 0;
    int i = QRandomGenerator::global()->bounded(quanti - 1);
    return i >= evita && evita >= 0 ? i + 1 : i;
}

} // namespace

// finestra: the program's main window (a QWidget*) or null; cartellaHints: the
// "Hints" folder with its final separator; allAvvio: 1 when called at start,
// which shows nothing once the user chose not to see tips at start.
// Returns 1 when a tip was shown, 0 otherwise.
extern "C" __attribute__((visibility("default"))) int MostraHintCasuale(void* finestra, const char* cartellaHints,
                                                                         int allAvvio)
{
    suggerella::Preferenze preferenze = suggerella::LeggiPreferenze();
    if (allAvvio && !preferenze.allAvvio) return 0;
    const QStringList suggerimenti =
        suggerella::LeggiSuggerimenti(QString::fromUtf8(cartellaHints ? cartellaHints : ""));
    if (suggerimenti.isEmpty()) return 0;

    QDialog dialogo(static_cast<QWidget*>(finestra));
    dialogo.setObjectName("FormSuggerimentoDelGiorno");
    dialogo.setWindowTitle(QString::fromUtf8("Suggerimento del giorno"));
    dialogo.resize(440, 220);
    auto* layout = new QVBoxLayout(&dialogo);
    auto* titolo = new QLabel(QString::fromUtf8("<b>Lo sapevi che...</b>"), &dialogo);
    auto* testo = new QLabel(&dialogo);
    testo->setObjectName("LabelSuggerimento");
    testo->setWordWrap(true);
    testo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    testo->setFrameShape(QFrame::StyledPanel);
    testo->setMargin(8);
    auto* allAvvioBox = new QCheckBox(QString::fromUtf8("Mostra i suggerimenti all'avvio"), &dialogo);
    allAvvioBox->setObjectName("CheckAllAvvio");
    allAvvioBox->setChecked(preferenze.allAvvio);
    auto* successivo = new QPushButton(QString::fromUtf8("Successivo"), &dialogo);
    successivo->setObjectName("BtnSuccessivo");
    auto* chiudi = new QPushButton(QString::fromUtf8("Chiudi"), &dialogo);
    chiudi->setObjectName("BtnChiudi");
    chiudi->setDefault(true);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(allAvvioBox, 1);
    pulsanti->addWidget(successivo);
    pulsanti->addWidget(chiudi);
    layout->addWidget(titolo);
    layout->addWidget(testo, 1);
    layout->addLayout(pulsanti);

    int corrente = Casuale(int(suggerimenti.size()), preferenze.ultimo);
    testo->setText(suggerimenti[corrente]);
    QObject::connect(successivo, &QPushButton::clicked, &dialogo, [&] {
        corrente = (corrente + 1) % int(suggerimenti.size());
        testo->setText(suggerimenti[corrente]);
    });
    QObject::connect(chiudi, &QPushButton::clicked, &dialogo, &QDialog::accept);
    dialogo.exec();

    preferenze.allAvvio = allAvvioBox->isChecked();
    preferenze.ultimo = corrente;
    suggerella::ScriviPreferenze(preferenze);
    return 1;
}
