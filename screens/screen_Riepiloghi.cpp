// Pictures of the summaries, the customer ledger and the statistics with the
// sample company's year: the summary parameters dialog, the first page of
// each of the four summary layouts and of the ledger layout as the preview
// draws them, and the ledger window of a customer with paid and unpaid
// invoices, and the statistics chart of the year and of one month.
#include "archive/ArchivioDocumenti.h"
#include "archive/MastrinoCliente.h"
#include "archive/Riepilogo.h"
#include "data/Contesto.h"
#include "data/DataModule.h"
#include "platform/report/TrpReport.h"
#include "archive/ui/FormMastrinoCliente.h"
#include "archive/ui/FormSceltaRiepilogo.h"
#include "archive/ui/FormStatistiche.h"
#include "screens/Schermata.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "platform/widgets/Controls.h"
#include "tests/helpers/CartelleDiBuild.h"

#include <QTabBar>

namespace {

// The first page of a prepared layout, as "<nome>.png".
bool SalvaPagina(data::TDC& dc, const std::string& layout, const data::TContesto& contesto, const std::string& nome)
{
    report::TrpReport report;
    report.LoadFromFile(layout);
    report.DataSetScopes = {&dc.ReportDataSets()};
    report.OnGetValue = [&contesto](const std::string& variabile, report::TrpValue& valore) {
        std::string testo;
        if (data::ValoreVariabileContesto(contesto, variabile, testo))
            valore = report::TrpValue::FromText(testo);
    };
    report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    return report.PageCount() > 0 && schermate::SalvaPagina(report.PreparedPages()[0], nome);
}

} // namespace

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaImmagini();
    schermate::ImpostaArrotondamenti();
    data::TDC dc(testsupport::CartellaProgramma());
    data::DC = &dc;
    if (!schermate::InstallaEsempio(dc))
        return 1;
    support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/",
                           support::SottocartellaCondivisa("Default"), false);
    archive::TArchivioDocumenti archivio(dc);
    bool ok = true;

    {
        archive::TFormSceltaRiepilogo dialogo(archivio);
        dialogo.setAttribute(Qt::WA_DeleteOnClose, false);
        dialogo.show();
        dialogo.EditAnno->setCurrentText("2025");
        ok = schermate::Salva(dialogo, "FormSceltaRiepilogo") && ok;
    }

    // The four summaries of the invoices of 2025, every customer.
    archive::ParametriRiepilogo p;
    p.Anno = 2025;
    p.Da = rtl::EncodeDate(2025, 1, 1);
    p.A = rtl::EncodeDate(2025, 12, 31);
    p.Cliente = "Tutti i clienti";
    data::TContesto contesto("ContestoStampa");
    archive::ImpostaContestoRiepilogo(contesto, "Fatture", p.Cliente, "2025", archive::ValutaFatture());
    for (const char* ordine : {archive::OrdineCliente, archive::OrdineNumero})
        for (const char* orientamento : {archive::Orizzontale, archive::Verticale}) {
            p.Ordine = ordine;
            archive::RiempiRiepilogo(dc, archivio, p);
            ok = SalvaPagina(dc, archive::PercorsoRiepilogo(ordine, orientamento), contesto,
                             std::string("Riepilogo_") + ordine + orientamento) &&
                 ok;
        }

    {
        archive::TFormMastrinoCliente mastrino(archivio);
        mastrino.setAttribute(Qt::WA_DeleteOnClose, false);
        mastrino.show();
        mastrino.CalcolaMastrino("Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 1), rtl::EncodeDate(2025, 12, 31));
        ok = schermate::Salva(mastrino, "FormMastrinoCliente") && ok;
        ok = SalvaPagina(dc, archive::PercorsoMastrino(), contesto, "Mastrino_Cliente") && ok;
    }

    // The invoices' amounts of 2025, day by day, then the VAT of March.
    {
        archivio.SelezionaArchivio("FATTURE");
        archive::TFormStatistiche statistiche(archivio);
        statistiche.setAttribute(Qt::WA_DeleteOnClose, false);
        statistiche.show();
        statistiche.EditAnno->setCurrentText("2025");
        ok = schermate::Salva(statistiche, "FormStatistiche") && ok;
        statistiche.Tabs->setCurrentIndex(2);
        statistiche.EditMese->setCurrentIndex(3);
        ok = schermate::Salva(statistiche, "FormStatistiche_IvaMarzo") && ok;
    }
    data::DC = nullptr;
    return ok ? 0 : 1;
}
