// Pictures of the printed registry lists with the sample company: the first
// page of the customer list ("Clienti.frf") and of the article list
// ("Articoli.frf"), drawn by the report renderer as the preview and the printer do.
#include "data/DataModule.h"
#include "platform/report/TrpReport.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/report/render/TrpRenderer.h"
#include "screens/Schermata.h"
#include "services/AziendaEsempio.h"
#include "Support/Arrotondamento.h"

#include <QDir>
#include <QImage>

#include <cstdio>

namespace {

bool SalvaPagina(data::TDC& dc, const std::string& formato, const std::string& nome)
{
    report::TrpReport report;
    report.LoadFromFile(PV_SOURCE_DIR "/resources/Default/" + formato);
    report.DataSetScopes = {&dc.ReportDataSets()};
    report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    if (report.PageCount() == 0) return false;
    const QImage pagina = report::RenderPageImage(report.PreparedPages()[0], 1.25);
    const QString percorso = QString::fromStdString(schermate::CartellaSchermate() + "/" + nome + ".png");
    QDir().mkpath(QString::fromStdString(schermate::CartellaSchermate()));
    const bool salvata = pagina.save(percorso, "PNG");
    std::fprintf(salvata ? stdout : stderr, "%s %s\n", salvata ? "saved" : "could not save", qPrintable(percorso));
    return salvata;
}

} // namespace

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    data::TDC dc(PV_DIST_DIR "/");
    services::InstallaAziendaEsempio(dc, PV_SOURCE_DIR "/resources/Esempio/");
    const bool clienti = SalvaPagina(dc, "Clienti.frf", "Elenco_Clienti");
    const bool articoli = SalvaPagina(dc, "Articoli.frf", "Elenco_Articoli");
    return clienti && articoli ? 0 : 1;
}
