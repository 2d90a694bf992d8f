// Pictures of the printed registry lists with the sample company: the first
// page of the customer list ("Clienti.frf") and of the article list
// ("Articoli.frf"), drawn by the report renderer as the preview and the printer do.
#include "data/DataModule.h"
#include "platform/report/TrpReport.h"
#include "screens/Schermata.h"
#include "tests/helpers/CartelleDiBuild.h"

namespace {

bool SalvaPagina(data::TDC& dc, const std::string& formato, const std::string& nome)
{
    report::TrpReport report;
    report.LoadFromFile(testsupport::CartellaSorgenti() + "resources/Default/" + formato);
    report.DataSetScopes = {&dc.ReportDataSets()};
    report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    return report.PageCount() > 0 && schermate::SalvaPagina(report.PreparedPages()[0], nome);
}

} // namespace

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaArrotondamenti();
    data::TDC dc(testsupport::CartellaProgramma());
    if (!schermate::InstallaEsempio(dc))
        return 1;
    const bool clienti = SalvaPagina(dc, "Clienti.frf", "Elenco_Clienti");
    const bool articoli = SalvaPagina(dc, "Articoli.frf", "Elenco_Articoli");
    return clienti && articoli ? 0 : 1;
}
