// "Dettaglio fattura": a small tool window, on top, that shows the detail page
// of the current row of a document list and follows it while visible.
// Closing hides it; ChiudiDettaglio frees it.
#pragma once

#include <QPointer>
#include <QWidget>

class QTextBrowser;
namespace db {
class TDataSet;
}
namespace support {
class TFormPlacement;
}

namespace archive {

class TArchivioDocumenti;

class TFormAltroFattura : public QWidget {
    Q_OBJECT
public:
    explicit TFormAltroFattura(TArchivioDocumenti& archivio);
    // Makes the window (hidden) as FormAltroFattura.
    static TFormAltroFattura* Create(TArchivioDocumenti& archivio);

    QTextBrowser* DettaglioFattura;
    TArchivioDocumenti& Archivio;

private:
    support::TFormPlacement* posizione_ = nullptr;
};

extern QPointer<TFormAltroFattura> FormAltroFattura;

// The page of the data set's current row. With `soloSeVisibile` nothing
// happens unless the window exists and is shown; otherwise it is shown.
void MostraDettaglio(db::TDataSet& dataSet, bool soloSeVisibile);
// Closes and frees the window.
void ChiudiDettaglio();

} // namespace archive
