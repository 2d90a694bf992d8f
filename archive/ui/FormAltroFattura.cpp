// The document detail page window.
#include "archive/ui/FormAltroFattura.h"

#include "archive/DettaglioDocumento.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "platform/db/DataSet.h"

#include <QApplication>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace archive {

// The one shared detail window. The guarded pointer turns null when the window is deleted, which
// MostraDettaglio and ChiudiDettaglio rely on.
QPointer<TFormAltroFattura> FormAltroFattura;

TFormAltroFattura::TFormAltroFattura(TArchivioDocumenti& archivio)
    : QWidget(QApplication::activeWindow(), Qt::Tool | Qt::WindowStaysOnTopHint), Archivio(archivio)
{
    setObjectName("FormAltroFattura");
    setWindowTitle("Dettaglio fattura");
    DettaglioFattura = new QTextBrowser(this);
    DettaglioFattura->setObjectName("DettaglioFattura");
    DettaglioFattura->setFrameShape(QFrame::NoFrame);
    DettaglioFattura->setFont(QFont("Arial", 8));
    // A click on a link in the page is not followed, so the shown page never changes by itself.
    DettaglioFattura->setOpenLinks(false);
    auto* finestra = new QVBoxLayout(this);
    finestra->setContentsMargins(0, 0, 0, 0);
    finestra->addWidget(DettaglioFattura);
    resize(320, 360);
    // The placement object is kept in posizione_ for the life of the window.
    posizione_ = support::CreaPosizioneSalvata(this);
}

TFormAltroFattura* TFormAltroFattura::Create(TArchivioDocumenti& archivio)
{
    // When CreaFormSicura gives null, the global becomes null too, so callers must check the
    // result.
    FormAltroFattura = support::CreaFormSicura<TFormAltroFattura>(archivio);
    return FormAltroFattura;
}

void MostraDettaglio(db::TDataSet& dataSet, bool soloSeVisibile)
{
    // Never creates the window. With no window, or with soloSeVisibile set and the window hidden,
    // nothing happens.
    if (!FormAltroFattura || (soloSeVisibile && !FormAltroFattura->isVisible()))
        return;
    // An empty data set has no current row to build a page from, so the page is cleared.
    if (dataSet.IsEmpty()) {
        FormAltroFattura->DettaglioFattura->clear();
    } else {
        FormAltroFattura->DettaglioFattura->setHtml(
            QString::fromStdString(PaginaDettaglio(dataSet, FormAltroFattura->Archivio)));
        FormAltroFattura->DettaglioFattura->setDocumentTitle("Dettaglio fattura");
    }
    // Reached only when the window exists. With soloSeVisibile false, this brings a hidden window
    // up.
    if (!FormAltroFattura->isVisible())
        FormAltroFattura->show();
}

void ChiudiDettaglio()
{
    if (FormAltroFattura && FormAltroFattura->isVisible())
        FormAltroFattura->close();
    // Deleting through a null guarded pointer does nothing. After the delete the pointer reads
    // null, so a later MostraDettaglio returns at once.
    delete FormAltroFattura.data();
}

} // namespace archive
