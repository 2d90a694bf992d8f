// The printed lists of customers and articles: their layouts prepared over the
// sample company hold every row, the title and column titles on every page and
// the page count; "Invia a stampante" of the customer window opens them in the
// print preview.
#include "tests/masterdata/ui/RegistroProva.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazioni.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "platform/widgets/Controls.h"
#include "platform/report/TrpReport.h"
#include "platform/report/prepare/TrpRounding.h"
#include "printing/ui/AnteprimaStampa.h"
#include "services/AziendaEsempio.h"

#include <QTimer>

#include <filesystem>

using namespace masterdata;

namespace {

// The texts of a prepared page, one per text object.
std::vector<std::string> Testi(const report::TrpPreparedPage& pagina)
{
    std::vector<std::string> testi;
    for (const auto& o : pagina.Objects)
        if (o.kind == report::TrpPreparedObject::Kind::Text) testi.push_back(o.Text);
    return testi;
}

bool Contiene(const std::vector<std::string>& testi, const std::string& cercato)
{
    return std::find(testi.begin(), testi.end(), cercato) != testi.end();
}

struct Elenchi : ::testing::Test {
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        services::InstallaAziendaEsempio(*albero.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
    }
    // The layout prepared over the data module, as the preview prepares it.
    std::vector<std::vector<std::string>> Prepara(const std::string& formato)
    {
        report::TrpReport r;
        r.LoadFromFile(testsupport::CartellaSorgenti() + "resources/Default/" + formato);
        r.DataSetScopes = {&albero.dc->ReportDataSets()};
        r.PrepareReport(report::TrpRoundingMode::rmNormalRound);
        std::vector<std::vector<std::string>> pagine;
        for (const auto& p : r.PreparedPages()) pagine.push_back(Testi(p));
        return pagine;
    }

    datatest::DataTree albero;
    support::ScriptedDialogs dialoghi;
};

} // namespace

TEST_F(Elenchi, ClientiEArticoliRigaPerRiga)
{
    const struct {
        const char* formato;
        const char* titolo;
        memtable::TnuvMemTable& tabella;
        const char* chiave;
    } casi[] = {{"Clienti.frf", "Elenco Clienti", albero.dc->TabellaClienti, "Denominazione"},
                {"Articoli.frf", "Elenco Articoli", albero.dc->TabellaArticoli, "Nome"}};
    for (const auto& c : casi) {
        const auto pagine = Prepara(c.formato);
        ASSERT_FALSE(pagine.empty()) << c.formato;
        std::vector<std::string> tutti;
        for (std::size_t n = 0; n < pagine.size(); ++n) {
            EXPECT_TRUE(Contiene(pagine[n], c.titolo)) << c.formato << " page " << n + 1;
            EXPECT_TRUE(Contiene(pagine[n], "Pagina " + std::to_string(n + 1) + " di " + std::to_string(pagine.size())));
            tutti.insert(tutti.end(), pagine[n].begin(), pagine[n].end());
        }
        ASSERT_GT(c.tabella.RecordCount(), 0);
        for (c.tabella.First(); !c.tabella.Eof(); c.tabella.Next())
            EXPECT_TRUE(Contiene(tutti, c.tabella.FieldByName(c.chiave)->AsString()))
                << c.formato << ": " << c.tabella.FieldByName(c.chiave)->AsString();
    }
    // Prices as money.
    const auto articoli = Prepara("Articoli.frf");
    EXPECT_TRUE(Contiene(articoli[0], "89,90"));
}

TEST_F(Elenchi, InviaAStampanteApreLAnteprima)
{
    // The program installs the shipped layouts in the shared "Default" folder.
    const std::string cartella = support::SottocartellaCondivisa("Default");
    std::filesystem::create_directories(cartella);
    std::filesystem::copy_file(testsupport::CartellaSorgenti() + "resources/Default/Clienti.frf", cartella + "Clienti.frf");
    QPointer<TFormDatiClienti> finestra = TFormDatiClienti::Create();
    registriprova::Mostra(finestra);
    int pagine = -1;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(printing::ui::FormAnteprimaStampa);
        pagine = printing::ui::FormAnteprimaStampa->Report.PageCount();
        printing::ui::FormAnteprimaStampa->close();
    });
    finestra->PopInviaStampante->trigger();
    EXPECT_EQ(pagine, 1);
    finestra->close();
}
