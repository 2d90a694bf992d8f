// The registry window base's export and print commands: the table as CSV
// (under its import interface), spreadsheet or HTML file, and the grid's rows to the printer or to a text,
// RTF, CSV or HTML list. An error is shown to the user and nothing is reported
// as written.
#include "masterdata/ui/FormTabellaBase.h"

#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "components/TEventDBGrid.h"
#include "memtable/TnuvMemTable.h"
#include "platform/rtl/Paths.h"
#include "platform/widgets/Controls.h"
#include "printing/EsportaTabella.h"
#include "printing/InterfacciaCSV.h"
#include "printing/ui/StampaElenchi.h"

#include <QAction>

namespace masterdata {

namespace {
const char* const Unita = "FormTabellaBase";
}

void TFormTabellaBase::CollegaEsportazioni()
{
    connect(PopEsportaCSV, &QAction::triggered, this, &TFormTabellaBase::PopEsportaCSVClick);
    connect(PopEsportaXLS, &QAction::triggered, this, &TFormTabellaBase::PopEsportaXLSClick);
    connect(PopEsportaHTML, &QAction::triggered, this, &TFormTabellaBase::PopEsportaHTMLClick);
    connect(PopInviaStampante, &QAction::triggered, this, &TFormTabellaBase::PopInviaStampanteClick);
    connect(PopStampaTXT, &QAction::triggered, this, &TFormTabellaBase::PopStampaTXTClick);
    connect(PopStampaRTF, &QAction::triggered, this, &TFormTabellaBase::PopStampaRTFClick);
    connect(PopStampaCSV, &QAction::triggered, this, &TFormTabellaBase::PopStampaCSVClick);
    connect(PopStampaHTML, &QAction::triggered, this, &TFormTabellaBase::PopStampaHTMLClick);
}

template <class Comando>
void TFormTabellaBase::EseguiEsportazione(const char* funzione, Comando&& comando)
{
    try {
        comando();
    } catch (const std::exception& e) {
        support::GestisciEccezione(e.what(), e, funzione, __LINE__, Unita, 1);
    }
}

void TFormTabellaBase::StampaElenco()
{
    printing::EsportaDataset(*Grid, TitoloElenco(), "PRINTER");
}

void TFormTabellaBase::StampaSuFile(const char* tipo)
{
    printing::EsportaDataset(*Grid, TitoloElenco(), tipo);
}

// The table's own interface file of the shared "Interfacce" folder, the same
// the import reads; without it the export takes the default settings.
void TFormTabellaBase::PopEsportaCSVClick()
{
    EseguiEsportazione("PopEsportaCSVClick", [this] {
        const std::string interfaccia = rtl::ResolvePathCase(
            support::SottocartellaCondivisa("Interfacce") + printing::NomeFileInterfaccia(TabellaCorrente->Name()));
        printing::SalvaComeCsvConInterfaccia(*TabellaCorrente, interfaccia);
    });
    AggiornaControlli();
}

void TFormTabellaBase::PopEsportaXLSClick()
{
    EseguiEsportazione("PopEsportaXLSClick", [this] { printing::SalvaComeXls(*TabellaCorrente); });
    AggiornaControlli();
}

void TFormTabellaBase::PopEsportaHTMLClick()
{
    EseguiEsportazione("PopEsportaHTMLClick", [this] { printing::SalvaComeHtml(*TabellaCorrente); });
    AggiornaControlli();
}

void TFormTabellaBase::PopInviaStampanteClick()
{
    EseguiEsportazione("PopInviaStampanteClick", [this] { StampaElenco(); });
}

void TFormTabellaBase::PopStampaTXTClick() { EseguiEsportazione("PopStampaTXTClick", [this] { StampaSuFile("TXT"); }); }
void TFormTabellaBase::PopStampaRTFClick() { EseguiEsportazione("PopStampaRTFClick", [this] { StampaSuFile("RTF"); }); }
void TFormTabellaBase::PopStampaCSVClick() { EseguiEsportazione("PopStampaCSVClick", [this] { StampaSuFile("CSV"); }); }
void TFormTabellaBase::PopStampaHTMLClick()
{
    EseguiEsportazione("PopStampaHTMLClick", [this] { StampaSuFile("HTML"); });
}

} // namespace masterdata
