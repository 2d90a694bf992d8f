// Pictures of the main window: on the sample company with its first invoice of
// the year shown, its "&Documenti" menu and "Nuovo" pop-up, in the company's
// colours with program-drawn menus, its tool bar once the pop-up closed, and
// at the first start of a machine without companies.
#include "screens/Schermata.h"

#include "archive/ArchivioDocumenti.h"
#include "data/DataModule.h"
#include "documents/ui/AnteprimaFattura.h"
#include "services/AziendaEsempio.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "platform/db/Field.h"
#include "platform/widgets/Controls.h"
#include "platform/rtl/DateTime.h"

#include <QApplication>
#include <QMenu>
#include <QToolBar>

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaArrotondamenti();
    support::ScriptedDialogs dialoghi; // every question answered No, nothing blocks
    const std::string programma = schermate::CartellaProgramma();
    bool ok = true;
    {
        data::TDC dc(programma);
        schermate::PreparaProgramma(dc);
        documents::TFormAnteprimaFattura vuota;
        vuota.resize(1100, 700);
        dialoghi.Answer(7);
        ok &= schermate::Salva(vuota, "AnteprimaFattura_PrimoAvvio");
    }
    {
        data::TDC dc(programma);
        schermate::PreparaProgramma(dc);
        if (!schermate::InstallaEsempio(dc))
            return 1;
        archive::TArchivioDocumenti archivio(dc);
        documents::TFormAnteprimaFattura finestra;
        finestra.resize(1280, 900);
        finestra.show();
        QApplication::processEvents();
        archivio.SelezionaArchivioDaTipologia("FT");
        archivio.ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15));
        ok &= schermate::Salva(finestra, "AnteprimaFattura");
        const auto menu = [&](QMenu* m, const char* nome) {
            m->popup(finestra.mapToGlobal(QPoint(40, 40)));
            ok &= schermate::Salva(*m, nome);
            m->hide();
        };
        menu(finestra.MenuDocumenti, "AnteprimaFattura_MenuDocumenti");
        menu(finestra.PopupNuovoDocumento, "AnteprimaFattura_PopupNuovoDocumento");
        // "Nuovo" reached with the keyboard, its menu closed again: the focus
        // stays on it, drawn released.
        finestra.BtnNuovo->setFocus(Qt::TabFocusReason);
        finestra.BtnNuovoClick();
        finestra.PopupNuovoDocumento->hide();
        ok &= schermate::Salva(*finestra.BarraPulsantiFattura, "AnteprimaFattura_BarraDopoMenu");

        // The company's colours, with the menus drawn by the program.
        support::ConfigurazioneUtente()->WriteBool("Interfaccia", "ColoriAzienda", true);
        support::ConfigurazioneUtente()->WriteBool("Interfaccia", "MenuColorati", true);
        dc.TabellaDitta.Edit();
        dc.TabellaDitta.FieldByName("Colore")->SetAsInteger(0x2E7D32);
        dc.TabellaDitta.Post();
        finestra.SelezionaAzienda(services::NomeAziendaEsempio);
        archivio.ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15));
        ok &= schermate::Salva(finestra, "AnteprimaFattura_ColoriAzienda");
        menu(finestra.MenuDocumenti, "AnteprimaFattura_MenuDocumentiColori");
    }
    support::ImpostaCartellaImmagini("");
    return ok ? 0 : 1;
}
