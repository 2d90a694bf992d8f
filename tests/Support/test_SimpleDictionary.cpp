// The bag of named texts and objects handed between windows.
#include "Support/SimpleDictionary.h"

#include <gtest/gtest.h>

#include <vector>

using support::TSimpleDictionary;

namespace {
struct Traccia : rtl::TObject {
    Traccia(std::vector<int>& liberati, int n) : liberati(liberati), n(n) {}
    ~Traccia() override { liberati.push_back(n); }
    std::vector<int>& liberati;
    int n;
};
} // namespace

TEST(TSimpleDictionary, ValoriIlPrimoResta)
{
    TSimpleDictionary d;
    EXPECT_EQ(d.LeggiValore("Modello"), "");
    EXPECT_TRUE(d.ImpostaValore("TipologiaDocumento", "FT"));
    EXPECT_FALSE(d.ImpostaValore("tipologiadocumento", "NC"));
    EXPECT_EQ(d.LeggiValore("TIPOLOGIADOCUMENTO"), "FT");

    // an empty first value counts as no value, but stays the one found
    EXPECT_TRUE(d.ImpostaValore("Modello", ""));
    EXPECT_TRUE(d.ImpostaValore("Modello", "Base"));
    EXPECT_EQ(d.LeggiValore("Modello"), "");

    // a value may hold "=" itself
    d.ImpostaValore("Formula", "a=b");
    EXPECT_EQ(d.LeggiValore("formula"), "a=b");
}

TEST(TSimpleDictionary, OggettiPossedutiELiberatiDallUltimo)
{
    std::vector<int> liberati;
    {
        TSimpleDictionary d;
        auto* primo = new Traccia(liberati, 1);
        EXPECT_TRUE(d.AggiungiOggetto("ClienteSelezionato", std::unique_ptr<rtl::TObject>(primo)));
        EXPECT_FALSE(d.AggiungiOggetto("clienteselezionato", std::make_unique<Traccia>(liberati, 2)));
        EXPECT_EQ(d.LeggiOggetto("CLIENTESELEZIONATO"), primo);
        EXPECT_EQ(d.LeggiOggetto("Altro"), nullptr);

        // a value and an object may share a name without meeting
        EXPECT_TRUE(d.ImpostaValore("ClienteSelezionato", "x"));
        EXPECT_EQ(d.LeggiOggetto("ClienteSelezionato"), primo);
        EXPECT_EQ(d.LeggiValore("ClienteSelezionato"), "x");
        EXPECT_TRUE(liberati.empty());
    }
    EXPECT_EQ(liberati, (std::vector<int>{2, 1}));
}
