// The totals record and its VAT summary lines: a fresh record reads zero, the
// computed taxable amount and VAT of a line follow the totals' decimals, and
// the print order puts the highest rate first without losing the order of equals.
#include "documents/AggregazioneImporti.h"
#include "documents/ArrotondamentoImporti.h"

#include <gtest/gtest.h>

using namespace documents;

namespace {

struct AggregazioneImporti : ::testing::Test {
    void TearDown() override { ImpostaDecimali(0, 0, 0, 0); }
};

} // namespace

TEST_F(AggregazioneImporti, NuovoRecordTuttoAZero)
{
    const TAggregazioneImporti t;
    for (double v : {t.ImportoTotale, t.IvaTotale, t.AliquotaTotale, t.RitenutaTotale,
                     t.RitenutaApplicataSu, t.RitenutaEnasarcoTotale, t.RitenutaEnasarcoApplicataSu,
                     t.ScontoTotale})
        EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(t.RiepilogoIva.empty());
}

TEST_F(AggregazioneImporti, ImponibileEImpostaDellaRigaIva)
{
    ImpostaDecimali(2, 2, 2, 2);
    EXPECT_EQ(TRiepilogoIva(187.20, 22, "", "").Imposta(), 41.18);
    EXPECT_EQ(TRiepilogoIva(-187.20, 22, "", "").Imposta(), -41.18);
    EXPECT_EQ(TRiepilogoIva(0.5, 21, "", "").Imposta(), 0.11); // 0.105 up
    EXPECT_EQ(TRiepilogoIva(10.005, 10, "", "").ImponibileArrotondato(), 10.01);

    // with no decimals on totals the taxable amount is rounded first, the VAT stays in cents
    ImpostaDecimali(0, 0, 2, 2);
    const TRiepilogoIva riga(10.50, 10, "N1", "Esente");
    EXPECT_EQ(riga.ImponibileArrotondato(), 11.0);
    EXPECT_EQ(riga.Imposta(), 1.10);
    EXPECT_EQ(riga.CodiceIva(), "N1");
    EXPECT_EQ(riga.DicituraIva(), "Esente");
}

TEST_F(AggregazioneImporti, OrdinePerAliquotaStabile)
{
    TListaRiepilogoIva righe;
    for (auto [aliquota, codice] : {std::pair{4.0, "a"}, {22.0, "b"}, {4.5, "c"}, {4.0, "d"},
                                    {22.0, "e"}, {0.0, "f"}})
        righe.push_back(std::make_unique<TRiepilogoIva>(1, aliquota, codice, ""));
    OrdinaRiepilogoIva(righe);
    std::string ordine;
    for (const auto& r : righe)
        ordine += r->CodiceIva();
    EXPECT_EQ(ordine, "becadf");
}
