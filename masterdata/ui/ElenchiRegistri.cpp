// The printed lists of the customer and article registries: their layouts of
// the shared "Default" folder ("Clienti.frf", "Articoli.frf", found whatever
// the case of the name) in the print preview. The four print-to-file commands
// of the window base still print the grid.
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"

#include "Support/Configurazioni.h"
#include "platform/rtl/Paths.h"
#include "printing/ui/AnteprimaStampa.h"

namespace masterdata {

namespace {

void AnteprimaElenco(const char* formato)
{
    printing::ui::AnteprimaReport(rtl::ResolvePathCase(support::SottocartellaCondivisa("Default") + formato));
}

} // namespace

void TFormDatiClienti::StampaElenco()
{
    AnteprimaElenco("Clienti.frf");
    AggiornaControlli();
}

void TFormDatiArticoli::StampaElenco()
{
    AnteprimaElenco("Articoli.frf");
    AggiornaControlli();
}

} // namespace masterdata
