// Pictures of the registry windows (customers and articles too) filled with
// the sample company's rows, the table search window on both pages, the tips
// window with a registry's quick tips and with its information line, and the
// tip of the day.
#include "screens/Schermata.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "components/THintBox.h"
#include "data/DataModule.h"
#include "masterdata/ui/FormAliquoteIva.h"
#include "masterdata/ui/FormCommenti.h"
#include "masterdata/ui/FormContributi.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "masterdata/ui/FormDiciture.h"
#include "masterdata/ui/FormGruppi.h"
#include "masterdata/ui/FormGruppiClienti.h"
#include "masterdata/ui/FormTabellaFormati.h"
#include "masterdata/ui/FormTrasporto.h"
#include "masterdata/ui/FormUnitaMisura.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/SuggerimentoDelGiorno.h"
#include "services/ui/FormRicercaInTabella.h"
#include "services/ui/FormSuggerimenti.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

using namespace masterdata;

namespace {

// Appends one row, sets each named field from its text as the program writes it, and posts it.
void Riga(memtable::TnuvMemTable& t, std::initializer_list<std::pair<const char*, const char*>> valori)
{
    t.Append();
    for (const auto& [campo, valore] : valori) t.FieldByName(campo)->SetAsString(valore);
    t.Post();
}

// The registries the sample company leaves empty get a few rows of the same firm.
void RigheAggiuntive(data::TDC& dc)
{
    // Three new groups are added before the pairs below refer to them.
    for (const char* g : {"Editori", "Agenzie di comunicazione", "Privati"}) Riga(dc.TabellaGruppi, {{"Gruppo", g}});
    // The first three customers, in table order, each get one of the three groups.
    dc.TabellaClienti.First();
    for (const char* g : {"Editori", "Agenzie di comunicazione", "Privati"}) {
        Riga(dc.TabellaGruppiClienti,
             {{"Denominazione", dc.TabellaClienti.FieldByName("Denominazione")->AsString().c_str()}, {"Gruppo", g}});
        dc.TabellaClienti.Next();
    }
    // Two transport rows, one by carrier and one delivered by the sender; the weight is written
    // with a decimal comma.
    Riga(dc.TabellaTrasporto, {{"Identificativo", "Corriere espresso"}, {"Vettore", "Bartolini S.p.A."},
                               {"CausaleTrasporto", "Vendita"}, {"AspettoEsteriore", "Scatole di cartone"},
                               {"CuratoreTrasporto", "Vettore"}, {"NumeroColli", "4"}, {"Peso", "38,5"},
                               {"UnitaPeso", "Kg."}});
    Riga(dc.TabellaTrasporto, {{"Identificativo", "Consegna diretta"}, {"CausaleTrasporto", "Conto visione"},
                               {"AspettoEsteriore", "Pacchi"}, {"CuratoreTrasporto", "Mittente"},
                               {"NumeroColli", "1"}, {"Peso", "6"}, {"UnitaPeso", "Kg."}});
}

// A form that could not be created counts as a failed picture; otherwise the form is shown on its
// first row, with its controls refreshed for that row, and closed after the picture.
bool Fotografa(TFormTabellaBase* f, const char* nome)
{
    if (!f) return false;
    f->TabellaCorrente->First();
    f->AggiornaControlli();
    const bool ok = schermate::Salva(*f, nome);
    f->close();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaImmagini();
    data::TDC dc;
    dc.DCCreate();
    if (!schermate::InstallaEsempio(dc))
        return 1;
    // A row a registry refuses stops the run with exit code 1, after the reason is printed.
    try {
        RigheAggiuntive(dc);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sample company: %s\n", e.what());
        return 1;
    }

    bool ok = true;
    // Every registry is pictured even when an earlier one fails; the exit code reports any
    // failure.
    ok &= Fotografa(TFormAliquoteIva::Create(), "FormAliquoteIva");
    ok &= Fotografa(TFormContributi::Create(), "FormContributi");
    ok &= Fotografa(TFormUnitaMisura::Create(), "FormUnitaMisura");
    ok &= Fotografa(TFormCommenti::Create(), "FormCommenti");
    ok &= Fotografa(TFormGruppi::Create(), "FormGruppi");
    ok &= Fotografa(TFormGruppiClienti::Create(), "FormGruppiClienti");
    ok &= Fotografa(TFormTrasporto::Create(), "FormTrasporto");
    ok &= Fotografa(TFormDiciture::Create(), "FormDiciture");
    ok &= Fotografa(TFormTabellaFormati::Create(), "FormTabellaFormati");
    ok &= Fotografa(TFormDatiClienti::Create(), "FormDatiClienti");
    ok &= Fotografa(TFormDatiArticoli::Create(), "FormDatiArticoli");

    // The search window over the customers' comments grid, one picture per page.
    if (TFormCommenti* commenti = TFormCommenti::Create()) {
        commenti->show();
        // The search window is one shared instance; it is pointed at the comments grid before the
        // search keys are typed.
        services::TFormRicercaInTabella* ricerca = services::TFormRicercaInTabella::Istanza();
        ricerca->RicercaInGriglia(commenti->Grid);
        ricerca->EditChiaviRicerca->setText("bonifico");
        ok &= schermate::Salva(*ricerca, "FormRicercaInTabella");
        // Page 1 is the multiple search: the first panel searches the field at index 1 of its list
        // for the text.
        ricerca->Pagine->setCurrentIndex(1);
        ricerca->Pannelli[0].EditCampo->setCurrentIndex(1);
        ricerca->Pannelli[0].EditChiaveStr->setText("PM");
        ok &= schermate::Salva(*ricerca, "FormRicercaInTabella_Multipla");
        ricerca->hide();
        commenti->close();
    }

    // The tips window as the "H" button of a registry shows it.
    if (services::TFormSuggerimenti* tips = services::TFormSuggerimenti::Create()) {
        tips->setWindowTitle("Suggerimenti");
        tips->HintBox->SetLines({"<b>Aliquote IVA</b>", "Ogni aliquota ha un codice, la percentuale e la dicitura "
                                                        "stampata nel riepilogo IVA dei documenti.",
                                 "Le modifiche sono salvate subito."});
        ok &= schermate::Salva(*tips, "FormSuggerimenti");
        tips->close();
    }

    // A registry's information line in full, as its "..." shows it.
    if (TFormAliquoteIva* iva = TFormAliquoteIva::Create()) {
        iva->show();
        // An error message is put on the form's information line, then the expand button opens it
        // in the shared tips window, which is what gets pictured.
        support::MostraErroreCampo(iva->LabelInfo, "Il campo specificato non è nel formato corretto");
        iva->BtnEspandiHelper->click();
        // If the shared tips window does not exist, the picture counts as failed and Salva is not
        // called.
        ok &= services::FormSuggerimenti && schermate::Salva(*services::FormSuggerimenti, "FormSuggerimenti_Messaggio");
        iva->close();
    }

    // The tip of the day of the Suggerella library, pictured while it is shown.
    QTimer::singleShot(0, [&ok] {
        if (QWidget* dialogo = QApplication::activeModalWidget()) {
            ok &= schermate::Salva(*dialogo, "Suggerella");
            dialogo->close();
        }
    });
    // The libraries are looked for under the program folder's libs and the tips under the sources'
    // resources/Hints.
    services::MostraSuggerimentoDelGiorno(nullptr, false, testsupport::CartellaProgramma() + "libs/", testsupport::CartellaSorgenti() + "resources/Hints/");
    return ok ? 0 : 1;
}
