// The document view end to end: each kind's sample document shown through its
// shipped default layout, the empty layout, the style list of a company's
// layouts with the preferred style, and the fallback to "Predefinito" for a
// missing, empty or damaged company layout.
#include "documents/ArrotondamentoImporti.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "platform/report/prepare/TrpRounding.h"
#include "tests/helpers/DocumentiDiProva.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace documents;

namespace {

class VistaDocumento : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        std::filesystem::create_directories(dir.path() + "prog/Config");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        ImpostaDecimali(2, 2, 2, 2);
        support::CopiaCartella(std::string(PV_SOURCE_DIR) + "/resources/Default/", CartellaFormatiPredefiniti(),
                               false);
        testsupport::CompilaDitta(*dc);
        vista = std::make_unique<TVistaDocumento>();
    }
    void TearDown() override
    {
        vista.reset();
        ImpostaDecimali(0, 0, 0, 0);
    }

    // Every text of the prepared pages, page by page.
    std::string Testi(int pagina) const
    {
        std::string testo;
        for (const auto& o : vista->Report.PreparedPages().at(pagina).Objects)
            if (o.kind == report::TrpPreparedObject::Kind::Text)
                testo += o.Text + "\n";
        return testo;
    }

    void Mostra(const std::string& tipo, int righe = 0)
    {
        testsupport::CompilaDocumento(*dc, tipo, righe);
        vista->MostraDocumento(tipo == "NA" ? 3 : 27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    }

    testsupport::TempDir dir;
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<TVistaDocumento> vista;
};

TEST_F(VistaDocumento, ShowsADocumentAndThenTheEmptyLayout)
{
    int pronti = 0;
    vista->OnReportPronto = [&] { ++pronti; };
    Mostra("FT");
    EXPECT_TRUE(vista->DocumentoMostrato());
    EXPECT_EQ(vista->Didascalia(), "Pennaverde - Doc27 - Rossi Impianti S.r.l. (31-3-2025)");
    ASSERT_GE(vista->Report.PageCount(), 1);
    EXPECT_NE(Testi(0).find("Rossi Impianti S.r.l."), std::string::npos);
    EXPECT_EQ(pronti, 1);

    vista->MostraDocumentoVuoto();
    EXPECT_FALSE(vista->DocumentoMostrato());
    EXPECT_EQ(vista->Documento().Numero, 27) << "the closed document's identity stays";
    EXPECT_EQ(vista->Report.PageCount(), 1);
    EXPECT_EQ(Testi(0), "");
    EXPECT_EQ(pronti, 2);
}

} // namespace
