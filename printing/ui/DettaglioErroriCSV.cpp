// The error detail of a CSV import in the list viewer.
#include "printing/ui/DettaglioErroriCSV.h"

#include "Support/MessaggiChiave.h"
#include "Support/ui/FormLogViewer.h"
#include "platform/rtl/StringList.h"

#include <QApplication>

#include <exception>
#include <string>

namespace printing::ui {

bool MostraDettaglioErrori(const rtl::TStringList& errori)
{
    try {
        // Each line with the red light of the list viewer.
        rtl::TStringList righe;
        for (int i = 0; i < errori.Count(); ++i) {
            std::string riga = errori[i];
            for (char& c : riga)
                if (c == '=') c = ':'; // the viewer cuts its lines at "="
            righe.Add(riga + "=2");
        }
        support::MostraLog(QApplication::activeWindow(), "Dettaglio errori importazione CSV", righe, 720, 420);
        return true;
    } catch (const std::exception&) {
        support::MessaggioErroreChiave("MsgErr.CsvDetailError",
                                       "Si è verificato un errore nella generazione del file di dettaglio");
        return false;
    }
}

} // namespace printing::ui
