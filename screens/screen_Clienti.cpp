// Pictures of the customer and article registries' own parts on the sample
// company: the customer card with the invoices of 2025, the "Collegamenti"
// pages with linked files, the user-defined field editor, and the field
// browser and entry windows over customers given three fields of their own;
// the customer list with its ticks.
#include "screens/Schermata.h"

#include "Support/Configurazioni.h"
#include "archive/ArchivioDocumenti.h"
#include "components/TEventDBGrid.h"
#include "data/DataModule.h"
#include "masterdata/CampiAggiuntivi.h"
#include "masterdata/FileCollegati.h"
#include "masterdata/ui/FormAggiungiCampo.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "masterdata/ui/FormListaClienti.h"
#include "masterdata/ui/PaginaCollegamenti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/widgets/Controls.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>

#include <cstdio>
#include <fstream>

using namespace masterdata;

namespace {

// A few files in the user's documents, linked or copied to the first row.
void FileCollegati(const std::string& registro, const std::string& nome)
{
    // Each of the four files is created in the shared "Documenti utente" folder with its own name
    // as its content. The temporary stream closes at the end of the statement.
    const std::string documenti = support::SottocartellaCondivisa("Documenti utente");
    const std::string cartella = CartellaCollegamenti(registro, nome);
    for (const char* file : {"Contratto di fornitura.pdf", "Listino 2025.ods", "Logo cliente.png", "Note.txt"})
        std::ofstream(documenti + file) << file;
    // The first two files are linked and the last two are copied into the record's collegamenti
    // folder.
    CreaCollegamentoFile(cartella, documenti + "Contratto di fornitura.pdf");
    CreaCollegamentoFile(cartella, documenti + "Listino 2025.ods");
    CopiaFileCollegato(cartella, documenti + "Logo cliente.png");
    CopiaFileCollegato(cartella, documenti + "Note.txt");
}

void Attendi()
{
    // These are the same five event rounds Salva runs, used where a window must settle before it
    // is changed further.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaImmagini();
    data::TDC dc;
    // The default data module gets its tables from DCCreate, with no print layouts copied.
    dc.DCCreate();
    if (!schermate::InstallaEsempio(dc))
        return 1;
    archive::TArchivioDocumenti archivio(dc);
    bool ok = true;

    // User fields of the customers, filled for the first two.
    const TabellaCampiAggiuntivi clienti{dc, dc.TabellaClienti, "Clienti", "Denominazione",
                                         *dc.CampiClienteInFattura};
    try {
        // The string field gets a size of 30 and the others 0. Each field is then reached with the
        // "CstPn_" prefix on its name.
        AggiungiCampoAggiuntivo(clienti, "Agente", db::TFieldType::ftString, 30, false);
        AggiungiCampoAggiuntivo(clienti, "Fido", db::TFieldType::ftFloat, 0, false);
        AggiungiCampoAggiuntivo(clienti, "Attivo", db::TFieldType::ftBoolean, 0, false);
        dc.TabellaClienti.First();
        // Starting from the first customer, each pass edits, posts and moves on. The first
        // customer gets "Bruno Gallo" and the second "Marta Riva", both with a credit of 5000 and
        // marked active.
        for (const char* agente : {"Bruno Gallo", "Marta Riva"}) {
            dc.TabellaClienti.Edit();
            dc.TabellaClienti.FieldByName("CstPn_Agente")->SetAsString(agente);
            dc.TabellaClienti.FieldByName("CstPn_Fido")->SetAsFloat(5000);
            dc.TabellaClienti.FieldByName("CstPn_Attivo")->SetAsBoolean(true);
            dc.TabellaClienti.Post();
            dc.TabellaClienti.Next();
        }
        dc.TabellaClienti.First();
        // The files are attached to the first customer and the first article, each named by its
        // key field.
        FileCollegati("Clienti", dc.TabellaClienti.FieldByName("Denominazione")->AsString());
        dc.TabellaArticoli.First();
        FileCollegati("Articoli", dc.TabellaArticoli.FieldByName("Nome")->AsString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "user fields: %s\n", e.what());
        return 1;
    }

    if (TFormDatiClienti* f = TFormDatiClienti::Create()) {
        f->resize(1000, 640);
        f->show();
        Attendi();
        // The year action is looked up by object name. If it is absent, nothing is triggered.
        if (QAction* anno = f->MenuAnno->findChild<QAction*>("PopAnno2025")) anno->trigger();
        // The first customer with documents in 2025.
        f->TabellaCorrente->First();
        // The scan stops at the matching name or at the end of the table when no row matches.
        while (!f->TabellaCorrente->Eof() &&
               f->TabellaCorrente->FieldByName("Denominazione")->AsString() != "Cartoleria Verdi S.n.c.")
            f->TabellaCorrente->Next();
        f->AggiornaControlli();
        ok &= schermate::Salva(*f, "FormDatiClienti_Scheda");
        // This returns to the first customer, the one given linked files.
        f->TabellaCorrente->First();
        f->AggiornaControlli();
        f->Pages->setCurrentWidget(f->PageCollegamenti);
        Attendi();
        ok &= schermate::Salva(*f, "FormDatiClienti_Collegamenti");
        f->Pages->setCurrentIndex(0);
        // The click may create either or both of the global field windows, and each one is saved
        // only if it exists.
        f->BtnVisualizzaAggiuntivi->click();
        Attendi();
        if (FormCompilaCampiAggiuntivi) ok &= schermate::Salva(*FormCompilaCampiAggiuntivi, "FormCompilaCampiAggiuntivi");
        if (FormCampiAggiuntivi) ok &= schermate::Salva(*FormCampiAggiuntivi, "FormCampiAggiuntivi");
        f->close();
    }
    if (TFormDatiArticoli* f = TFormDatiArticoli::Create()) {
        f->show();
        Attendi();
        f->TabellaCorrente->First();
        f->AggiornaControlli();
        f->Pages->setCurrentWidget(f->PageCollegamenti);
        Attendi();
        f->PageCollegamenti->PopVisIconeClick();
        ok &= schermate::Salva(*f, "FormDatiArticoli_Collegamenti");
        f->close();
    }
    if (TFormAggiungiCampo* f = TFormAggiungiCampo::Create()) {
        // The table, its name, the key and the excluded fields must be set before
        // AggiornaListaCampiAggiuntivi fills the list. Row 0 is then selected so UpdateEditBox
        // shows the first field.
        f->Tabella = &dc.TabellaClienti;
        f->NomeTabella = "Clienti";
        f->CampoChiave = "Denominazione";
        f->Esclusi = dc.CampiClienteInFattura;
        f->AggiornaListaCampiAggiuntivi();
        f->ListaCampi->setCurrentRow(0);
        f->UpdateEditBox();
        ok &= schermate::Salva(*f, "FormAggiungiCampo");
        // This window is deleted directly, without close.
        delete f;
    }
    // The customer list of the document replication, two customers ticked.
    if (TFormListaClienti* f = TFormListaClienti::Create()) {
        f->show();
        Attendi();
        // This runs select-all, then invert.
        f->BtnSelezionaTutto->click();
        f->BtnInvertiSelezione->click();
        f->Griglia->setCurrentIndex(f->Griglia->model()->index(0, 0));
        // setCurrentIndex emits no clicked signal, so the click on row 0 is emitted by hand.
        emit f->Griglia->clicked(f->Griglia->model()->index(0, 0));
        ok &= schermate::Salva(*f, "TFormListaClienti");
        f->close();
    }
    // The exit code is nonzero if any saved picture failed. It stays 0 for windows whose Create
    // returned null.
    return ok ? 0 : 1;
}
