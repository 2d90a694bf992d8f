// The attachment area and the vertical titles of the mail windows.
#include "services/ui/ListaAllegati.h"

#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/DialogoFile.h"
#include "Support/ui/ImmaginiSistema.h"
#include "components/TantLabel.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace services {

namespace {

// Columns of an attachment item: the name, then its sub-items.
enum Colonna { ColNome, ColPercorso, ColDimensione, ColTipo, ColAttributi };

// A flat 27 by 25 button with its object name and tooltip. The tooltip is read as UTF-8 because
// the texts carry accented letters.
widgets::TFlatSpeedButton* PulsanteAllegati(const char* nome, const char* suggerimento, const char* immagine,
                                            QWidget* parent)
{
    auto* b = new widgets::TFlatSpeedButton(parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(QString::fromUtf8(suggerimento));
    b->setAutoRaise(true);
    b->setFixedSize(27, 25);
    support::ImpostaImmaginePulsante(b, immagine, 2);
    return b;
}

} // namespace

TAreaAllegati CreaAreaAllegati(QWidget* finestra)
{
    TAreaAllegati a;
    a.Area = new QWidget(finestra);
    a.BtnAggiungiAllegato =
        PulsanteAllegati("BtnAggiungiAllegato", "Aggiunge un allegato alla mail", "BtnSomma", a.Area);
    a.BtnEliminaAllegato = PulsanteAllegati("BtnEliminaAllegato", "Elimina l'allegato correntemente selezionato",
                                            "BtnSottrai", a.Area);
    a.BtnSceltaIcone =
        PulsanteAllegati("BtnSceltaIcone", "Permette di scegliere la modalità di visualizzazione degli allegati",
                         "BtnSceltaIcone", a.Area);
    // The menu and the picture lists belong to the window rather than to the area widget.
    a.PopupVisualizzazione = new QMenu(finestra);
    a.PopupVisualizzazione->setObjectName(QStringLiteral("PopupVisualizzazione"));
    a.ListaAllegati = new widgets::TListView(a.Area);
    a.ListaAllegati->setObjectName(QStringLiteral("ListaAllegati"));
    // The list gets its columns and the details view before any view action exists.
    PreparaListaAllegati(*a.ListaAllegati);
    const struct {
        const char* testo;
        int lato;
        bool dettagli;
    } viste[] = {{"Lista", 16, false}, {"Icone", 32, false}, {"IconePiccole", 16, false}, {"Dettagli", 16, true}};
    for (const auto& v : viste) {
        QAction* azione = a.PopupVisualizzazione->addAction(QString::fromLatin1(v.testo));
        azione->setObjectName(QStringLiteral("PopVis") + QString::fromLatin1(v.testo));
        widgets::TListView* lista = a.ListaAllegati;
        // Each action holds its own copy of its entry. The connection ends with the list.
        QObject::connect(azione, &QAction::triggered, lista,
                         [lista, v] { ImpostaVistaAllegati(*lista, v.lato, v.dettagli); });
    }
    a.BtnSceltaIcone->setMenu(a.PopupVisualizzazione);
    // A click opens the view menu at once instead of first acting as a button.
    a.BtnSceltaIcone->setPopupMode(QToolButton::InstantPopup);
    a.ImmaginiGrandi = support::ListaImmaginiSistema("LARGE", finestra);
    a.ImmaginiPiccole = support::ListaImmaginiSistema("SMALL", finestra);

    auto* barra = new QVBoxLayout;
    barra->addWidget(a.BtnAggiungiAllegato);
    barra->addWidget(a.BtnEliminaAllegato);
    barra->addWidget(a.BtnSceltaIcone);
    // The stretch keeps the three buttons at the top of their column, beside the list.
    barra->addStretch();
    auto* zona = new QHBoxLayout(a.Area);
    zona->setContentsMargins(0, 0, 0, 0);
    zona->addLayout(barra);
    zona->addWidget(a.ListaAllegati);
    return a;
}

void ChiediFileAllegato(widgets::TListView& lista, const support::TImmaginiSistema& icone)
{
    const std::string file =
        support::UserDialogs::Current().OpenFileName("Aggiungi allegato", "", "Tutti i files (*)");
    // A cancelled dialog gives an empty name, and nothing is added.
    if (!file.empty())
        AggiungiFileAllegato(lista, icone, file);
}

void PreparaListaAllegati(widgets::TListView& lista)
{
    // The five headers follow the order of Colonna, which every column index here relies on.
    lista.setColumnCount(5);
    lista.setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Percorso"), QStringLiteral("Dimensione"),
                           QStringLiteral("Tipo"), QStringLiteral("Attributi")});
    lista.setRootIsDecorated(false);
    lista.setColumnWidth(ColNome, 250);
    ImpostaVistaAllegati(lista, 16, true);
}

void AggiungiFileAllegato(widgets::TListView& lista, const support::TImmaginiSistema& icone,
                          const std::string& percorso)
{
    const QFileInfo file(QString::fromStdString(percorso));
    // The empty path is tested first; folders and paths that do not exist are refused by the file
    // test.
    if (percorso.empty() || !file.isFile())
        return;
    // The attribute bits of the classic file system: archive, and read-only when it cannot be written.
    const int attributi = 32 | (file.isWritable() ? 0 : 1);
    auto* voce = new QTreeWidgetItem(&lista);
    voce->setText(ColNome, file.fileName());
    voce->setIcon(ColNome, icone.IconaFile(file.absoluteFilePath()));
    voce->setText(ColPercorso, QString::fromStdString(percorso));
    voce->setText(ColDimensione, support::TestoDimensione(file.size()));
    voce->setText(ColTipo, support::TipoFile(file.fileName(), false));
    voce->setText(ColAttributi, QString::number(attributi));
}

std::unique_ptr<rtl::TStringList> ElencoPercorsiAllegati(const widgets::TListView& lista)
{
    auto elenco = std::make_unique<rtl::TStringList>();
    // Item order is kept. An empty list gives an empty string list, never null.
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        elenco->Add(lista.topLevelItem(i)->text(ColPercorso).toStdString());
    return elenco;
}

void ImpostaVistaAllegati(widgets::TListView& lista, int lato, bool dettagli)
{
    lista.setIconSize(QSize(lato, lato));
    lista.setHeaderHidden(!dettagli);
    // The Percorso and Attributi columns stay hidden even in the details view, so it shows Nome,
    // Dimensione and Tipo. Every other view hides all four sub-item columns.
    for (int c = ColPercorso; c <= ColAttributi; ++c)
        lista.setColumnHidden(c, !dettagli || c == ColPercorso || c == ColAttributi);
}

widgets::TFlatPanel* CreaTitoloVerticale(const QString& testo, support::TColor colore, QWidget* parent)
{
    auto* pannello = new widgets::TFlatPanel(parent);
    support::ImpostaColorePannello(pannello, colore);
    auto* titolo = new components::TantAngleLabel(pannello);
    titolo->setText(testo);
    titolo->SetAngleDirection(components::TantAngleDirection::adNoth);
    QFont carattere = titolo->font();
    carattere.setBold(true);
    titolo->setFont(carattere);
    QPalette bianco = titolo->palette();
    bianco.setColor(QPalette::WindowText, Qt::white);
    titolo->setPalette(bianco);
    // The layout keeps the title in the middle of the panel as the window is resized.
    auto* colonna = new QVBoxLayout(pannello);
    colonna->setContentsMargins(2, 2, 2, 2);
    colonna->addWidget(titolo, 0, Qt::AlignCenter);
    // The panel keeps a fixed width but takes the height its layout offers.
    pannello->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return pannello;
}

} // namespace services
