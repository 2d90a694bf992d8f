// Pictures of the notes and reminders panel: the main window on the sample
// company with the panel beside the invoice, the panel alone with a note
// selected and its alarm set, the sort menu, and the reminder pop-up.
#include "screens/Schermata.h"

#include "archive/ArchivioDocumenti.h"
#include "components/TAHListBox.h"
#include "data/DataModule.h"
#include "documents/ui/AnteprimaFattura.h"
#include "documents/ui/PannelloAppunti.h"
#include "services/ui/FormPromemoria.h"

#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "platform/rtl/DateTime.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QMenu>

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaArrotondamenti();
    support::ScriptedDialogs dialoghi; // every question answered No, nothing blocks
    const std::string programma = schermate::CartellaProgramma();
    bool ok = true;
    // A single data module on the home program folder serves every picture. PreparaProgramma has
    // to run before the sample company is installed into it.
    data::TDC dc(programma);
    schermate::PreparaProgramma(dc);
    if (!schermate::InstallaEsempio(dc))
        return 1;
    archive::TArchivioDocumenti archivio(dc);
    {
        documents::TFormAnteprimaFattura finestra;
        finestra.resize(1280, 900);
        finestra.show();
        QApplication::processEvents();
        archivio.SelezionaArchivioDaTipologia("FT");
        // This opens document 1 of the "FT" archive, for that customer and date.
        archivio.ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15));
        documents::TPannelloAppunti& pannello = *finestra.PannelloAppunti;
        // The first note is made current and then shown explicitly, before its alarm is set.
        pannello.ElencoAppunti->setCurrentRow(0);
        pannello.MostraAppuntoSelezionato();
        pannello.EditB_Allarme->setChecked(true);
        // setChecked emits no clicked signal, so the click handler is called directly to apply the
        // checked alarm.
        pannello.EditB_AllarmeClick();
        // The advance warning goes into the edit as text, "00:30".
        pannello.EditS_Preavviso->setText("00:30");
        ok &= schermate::Salva(finestra, "AnteprimaFattura_Appunti");
        pannello.resize(300, 620);
        // The panel is saved a second time on its own, at 300 by 620.
        ok &= schermate::Salva(pannello, "PannelloAppunti");
        // The pop-up opens 40,30 inside the panel, mapped to screen coordinates. It is hidden
        // after its picture so it does not cover the reminder window.
        pannello.PopupOrdinaAppunti->popup(pannello.mapToGlobal(QPoint(40, 30)));
        ok &= schermate::Salva(*pannello.PopupOrdinaAppunti, "PannelloAppunti_Ordina");
        pannello.PopupOrdinaAppunti->hide();

        services::TFormPromemoria promemoria(&finestra);
        // The priority is set before the reminder's text, date and time are filled.
        promemoria.MostraPriorita(2);
        promemoria.ImpostaPromemoria("Sollecitare pagamento Alfa Costruzioni",
                                     {"Sollecitare pagamento Alfa Costruzioni - Fattura di marzo ancora aperta: "
                                      "telefonare all'amministrazione."},
                                     rtl::EncodeDate(2025, 6, 15), rtl::EncodeTime(10, 0, 0, 0));
        ok &= schermate::Salva(promemoria, "Promemoria_Allarme");
    }
    support::ImpostaCartellaImmagini("");
    // The exit code is 0 only when every picture in the block was saved.
    return ok ? 0 : 1;
}
