// The progress window bound to the archive service's progress reports: made on
// the first report, updated with pending window messages let through, closed
// and freed on the closing report. A user who closes it (Esc or its close
// button) stops the work that asks whether it was stopped.
#include "archive/ui/FinestreArchivio.h"

#include "archive/ArchivioDocumenti.h"
#include "data/ui/Avanzamento.h"

#include <QCoreApplication>

namespace archive {
namespace {

// True from the first report of a piece of work to its closing report.
bool avanzamentoInCorso = false;

} // namespace

void CollegaFinestreArchivio(TArchivioDocumenti& archivio)
{
    archivio.Progresso = [](const std::string& didascalia, const std::string& etichetta, int posizione,
                            int massimo) {
        if (posizione < 0) {
            avanzamentoInCorso = false;
            if (data::FormAvanzamento)
                data::FormAvanzamento->close();
            delete data::FormAvanzamento.data();
            return;
        }
        if (!data::FormAvanzamento) {
            data::TFormAvanzamento::Create();
            if (!data::FormAvanzamento)
                return;
            avanzamentoInCorso = true;
            data::FormAvanzamento->Avvia(QString::fromStdString(didascalia), QString::fromStdString(etichetta));
        }
        data::FormAvanzamento->Aggiorna(QString::fromStdString(etichetta), posizione, massimo);
        QCoreApplication::processEvents();
    };
    archivio.Interrotto = [] {
        return avanzamentoInCorso && (!data::FormAvanzamento || !data::FormAvanzamento->isVisible());
    };
}

} // namespace archive
