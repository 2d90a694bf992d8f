// The check-list confirmation window.
#include "masterdata/ui/FormConfermaLista.h"

#include "Support/ui/Aspetto.h"
#include "components/THintBox.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace masterdata {

TFormConfermaLista* FormConfermaLista = nullptr;

namespace {

// Makes a button with its object name and its UTF-8 text, and sets its image from that same name.
widgets::TBitBtn* Pulsante(QWidget* genitore, const char* nome, const char* testo)
{
    auto* b = new widgets::TBitBtn(genitore);
    b->setObjectName(nome);
    b->setText(QString::fromUtf8(testo));
    support::ImpostaImmaginePulsante(b, nome, 2);
    return b;
}

} // namespace

TFormConfermaLista::TFormConfermaLista(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormConfermaLista");
    // The window deletes itself once it is closed, and done() closes it too. The destructor then
    // clears FormConfermaLista, so a window pointer must not be used after exec() returns.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    PnlHint = new widgets::TPanel(this);
    PnlHint->setObjectName("PnlHint");
    auto* avviso = new QVBoxLayout(PnlHint);
    avviso->setContentsMargins(0, 0, 0, 0);
    HintBox = new components::THintBox(PnlHint);
    HintBox->setObjectName("HintBox");
    avviso->addWidget(HintBox);
    Lista = new QListWidget(this);
    Lista->setObjectName("Lista");
    BtnSelezionaTutti = Pulsante(this, "BtnSelezionaTutti", "Seleziona tutti");
    BtnInvertiSelezione = Pulsante(this, "BtnInvertiSelezione", "Inverti selezione");
    BtnConferma = Pulsante(this, "BtnConferma", "Conferma");
    // Conferma is the default button, so Enter confirms the list.
    BtnConferma->setDefault(true);
    BtnAnnulla = Pulsante(this, "BtnAnnulla", "Annulla");
    auto* selezione = new QHBoxLayout;
    selezione->addWidget(BtnSelezionaTutti);
    selezione->addWidget(BtnInvertiSelezione);
    auto* fondo = new QHBoxLayout;
    fondo->addStretch();
    fondo->addWidget(BtnConferma);
    fondo->addWidget(BtnAnnulla);
    layout->addWidget(PnlHint);
    layout->addWidget(Lista, 1);
    layout->addLayout(selezione);
    layout->addLayout(fondo);

    // Mode 0 ticks every entry; mode 1 on the next line inverts every tick.
    connect(BtnSelezionaTutti, &QPushButton::clicked, this, [this] { SelezionaElementi(0); });
    connect(BtnInvertiSelezione, &QPushButton::clicked, this, [this] { SelezionaElementi(1); });
    connect(BtnConferma, &QPushButton::clicked, this, &TFormConfermaLista::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormConfermaLista::BtnAnnullaClick);
    // itemChanged fires on every change of tick, including changes made by code. ListaClickCheck
    // therefore holds the lock whatever made the change.
    connect(Lista, &QListWidget::itemChanged, this, &TFormConfermaLista::ListaClickCheck);
}

TFormConfermaLista::~TFormConfermaLista()
{
    // Clears the global only while it still points at this window, so a later window made by
    // Create keeps its entry.
    if (FormConfermaLista == this) FormConfermaLista = nullptr;
}

TFormConfermaLista* TFormConfermaLista::Create(QWidget* parent)
{
    // Each call makes a new window and makes the global point to it.
    FormConfermaLista = new TFormConfermaLista(parent);
    return FormConfermaLista;
}

void TFormConfermaLista::ListaClickCheck(QListWidgetItem* voce)
{
    // With the lock on, an untick is undone at once. The setCheckState call fires itemChanged
    // again, finds the entry ticked and stops there.
    if (BloccaSelezione && voce->checkState() != Qt::Checked) voce->setCheckState(Qt::Checked);
}

void TFormConfermaLista::SelezionaElementi(int modo)
{
    for (int i = 0; i < Lista->count(); ++i) {
        QListWidgetItem* voce = Lista->item(i);
        // For example, entries (ticked, unticked) become (unticked, ticked) in mode 1 and (ticked,
        // ticked) in mode 0. A partly checked entry counts as unticked, so inverting ticks it.
        const bool spuntata = modo == 0 || voce->checkState() != Qt::Checked;
        voce->setCheckState(spuntata ? Qt::Checked : Qt::Unchecked);
    }
}

void TFormConfermaLista::BtnConfermaClick()
{
    // Row i pairs with oggetti_[i] because ConfermaElementi appends the entries and their objects
    // together, in the same order.
    for (int i = 0; i < Lista->count(); ++i)
        if (Lista->item(i)->checkState() == Qt::Checked)
            ElementiConfermati->AddObject(Lista->item(i)->text().toStdString(), oggetti_[std::size_t(i)]);
    // Returns 1 for Conferma and 2 for Annulla. ConfermaElementi ignores this code and reads only
    // the list that was filled here.
    done(1);
}

void TFormConfermaLista::BtnAnnullaClick()
{
    done(2);
}

std::unique_ptr<rtl::TStringList> ConfermaElementi(TFormConfermaLista* finestra, const std::string& didascalia,
                                                   const std::string& avviso, const rtl::TStringList& elementi,
                                                   bool blocca, int larghezza, int altezza, int altezzaAvviso)
{
    auto confermati = std::make_unique<rtl::TStringList>();
    // With no window the caller gets an empty list, the same result as a cancel.
    if (!finestra) return confermati;
    finestra->setWindowTitle(QString::fromStdString(didascalia));
    finestra->HintBox->SetLines({QString::fromStdString(avviso)});
    finestra->PnlHint->setFixedHeight(altezzaAvviso);
    finestra->BloccaSelezione = blocca;
    finestra->BtnSelezionaTutti->setEnabled(!blocca);
    finestra->BtnInvertiSelezione->setEnabled(!blocca);
    finestra->resize(larghezza, altezza);
    // Centres the window on the full geometry of the primary screen. With no screen the window
    // stays where it is.
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        finestra->move(schermo->geometry().center() - finestra->rect().center());
    // The window fills this list through the raw pointer. The unique_ptr keeps ownership and is
    // returned to the caller.
    finestra->ElementiConfermati = confermati.get();
    for (int i = 0; i < elementi.Count(); ++i) {
        auto* voce = new QListWidgetItem(QString::fromStdString(elementi.Strings(i)), finestra->Lista);
        voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
        // A locked list starts with every entry ticked and stays that way. An open list starts
        // with every entry unticked.
        voce->setCheckState(blocca ? Qt::Checked : Qt::Unchecked);
        finestra->oggetti_.push_back(elementi.Objects(i));
    }
    // Blocks until the dialog ends. Any way out other than Conferma leaves the returned list
    // empty.
    finestra->exec();
    return confermati;
}

} // namespace masterdata
