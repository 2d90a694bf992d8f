// The prices of one line, as the totals, the print table and the lines step
// take them: the VAT-inclusive price taken apart before the discount, the
// discount as a percentage or per unit, the rounding points, and a credit note
// giving exactly the negated prices of the same line.
#include "documents/PrezziRiga.h"

#include "documents/ArrotondamentoImporti.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace documents;

namespace {

class PrezziRigaProva : public ::testing::Test {
protected:
    void SetUp() override { ImpostaDecimali(2, 2, 2, 2); }
    void TearDown() override { ImpostaDecimali(0, 0, 0, 0); }
};

} // namespace

TEST_F(PrezziRigaProva, PrezziEImportoDellaRiga)
{
    const struct {
        const char* caso;
        long double prezzo, quantita, sconto;
        bool percentuale;
        long double iva;
        bool ivato;
        double netto, scontato, ivatoAtteso, importo, scontoRiga;
    } casi[] = {
        {"IVA inclusa", 122, 1, 0, false, 22, true, 100, 100, 122, 100, 0},
        {"IVA inclusa, sconto 10%", 122, 1, 10, true, 22, true, 100, 90, 122, 90, 10},
        {"IVA esclusa, sconto 10%", 100, 2, 10, true, 22, false, 100, 90, 109.8, 180, 20},
        {"sconto in valore, 3 pezzi", 12.5, 3, 2.5, false, 22, false, 12.5, 10, 12.2, 30, 7.5},
        {"IVA inclusa che non divide esatto", 100, 3, 10, true, 22, true, 81.97, 73.77, 100, 221.31, 24.6},
        {"IVA inclusa, sconto in valore", 122, 3, 5, false, 22, true, 100, 95, 122, 285, 15},
        {"prezzo a mezzo centesimo", 1.005L, 1, 0, false, 22, false, 1.01, 1.01, 1.2322, 1.01, 0},
        {"riga descrittiva", 0, 0, 0, false, 0, false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        for (const long double segno : {1.0L, -1.0L}) {
            const PrezziRiga p = CalcolaPrezziRiga(c.prezzo, c.sconto, c.percentuale, c.iva, c.ivato, segno);
            EXPECT_NEAR(double(p.Netto), segno * c.netto, 1e-12) << double(segno);
            EXPECT_NEAR(double(p.Scontato), segno * c.scontato, 1e-12) << double(segno);
            EXPECT_NEAR(double(p.Ivato), segno * c.ivatoAtteso, 1e-9) << double(segno);
            EXPECT_NEAR(double(p.Importo(c.quantita)), segno * c.importo, 1e-12) << double(segno);
            EXPECT_NEAR(double(p.Sconto(c.quantita)), segno * c.scontoRiga, 1e-12) << double(segno);
        }
    }
}

TEST_F(PrezziRigaProva, AliquotaMenoCentoRifiutataSoloConIvaInclusa)
{
    EXPECT_THROW(CalcolaPrezziRiga(100, 0, false, -100, true), rtl::EConvertError);
    EXPECT_EQ(double(CalcolaPrezziRiga(100, 0, false, -100, false).Ivato), 0.0);
}
