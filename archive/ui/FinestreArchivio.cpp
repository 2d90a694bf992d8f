// The progress window bound to the archive service's progress reports: made on
// the first report, updated with pending window messages let through, closed
// and freed on the closing report.
#include "archive/ui/FinestreArchivio.h"

#include "archive/ArchivioDocumenti.h"
#include "data/ui/Avanzamento.h"

#include <QCoreApplication>

namespace archive {

void CollegaFinestreArchivio(TArchivioDocumenti& archivio)
{
    archivio.Progresso = [](const std::string& didascalia, const std::string& etichetta, int posizione,
                            int massimo) {
        if (posizione < 0) {
            if (data::FormAvanzamento)
                data::FormAvanzamento->close();
            delete data::FormAvanzamento.data();
            return;
        }
        if (!data::FormAvanzamento) {
            data::TFormAvanzamento::Create();
            if (!data::FormAvanzamento)
                return;
            data::FormAvanzamento->Avvia(QString::fromStdString(didascalia), QString::fromStdString(etichetta));
        }
        data::FormAvanzamento->Aggiorna(QString::fromStdString(etichetta), posizione, massimo);
        QCoreApplication::processEvents();
    };
}

} // namespace archive
