// The print context: one entry per name whatever its case, the last set at the
// end, values holding "=", and the report variables it answers.
#include "data/Contesto.h"

#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

namespace {

// Exercises TContesto's name=value entries through ImpostaValore, LeggiValore and Voci. It also
// covers ValoreVariabileContesto, which answers "<context name>.<entry name>", and LiberaContesto.
TEST(Contesto, ValoriPerNomeSenzaMaiuscole)
{
    data::TContesto c("ContestoStampa");
    EXPECT_EQ(c.LeggiValore("Anno"), "");
    c.ImpostaValore("Anno", "2010");
    c.ImpostaValore("Cliente", "Rossi");
    c.ImpostaValore("Anno", "2011");
    ASSERT_EQ(c.Voci().Count(), 2);
    // Setting "Anno" again moved it after "Cliente": index 0 is Cliente, index 1 is Anno.
    EXPECT_EQ(c.Voci()[1], "Anno=2011");
    c.ImpostaValore("ANNO", "2012");
    // A name differing only in case replaces the entry, and the stored spelling becomes the new
    // one.
    EXPECT_EQ(c.Voci()[1], "ANNO=2012");
    EXPECT_EQ(c.LeggiValore("anno"), "2012");
    c.ImpostaValore("Formula", "a=b=c");
    // Only the first "=" separates name from value, so "a=b=c" comes back whole.
    EXPECT_EQ(c.LeggiValore("Formula"), "a=b=c");
    c.ImpostaValore("Vuoto", "");
    // Index 3 after Cliente, ANNO and Formula; an empty value still makes an entry.
    EXPECT_EQ(c.Voci()[3], "Vuoto=");
    EXPECT_EQ(c.LeggiValore("Vuoto"), "");
}

TEST(Contesto, VariabiliDelReport)
{
    data::TContesto c("ContestoStampa");
    c.ImpostaValore("Cliente", "Rossi");
    c.ImpostaValore("Riga.Uno", "uno");
    std::string v;
    ASSERT_TRUE(data::ValoreVariabileContesto(c, "ContestoStampa.Cliente", v));
    EXPECT_EQ(v, "Rossi");
    // Everything after the first dot is the entry name, so "Riga.Uno" keeps its own dot.
    ASSERT_TRUE(data::ValoreVariabileContesto(c, "ContestoStampa.Riga.Uno", v));
    EXPECT_EQ(v, "uno");
    // The context-name prefix must match in case, unlike entry names.
    EXPECT_FALSE(data::ValoreVariabileContesto(c, "contestostampa.Cliente", v));
    EXPECT_FALSE(data::ValoreVariabileContesto(c, "Importo1", v));
}

TEST(Contesto, LiberaContestoAzzeraIlPuntatore)
{
    data::TContesto* c = new data::TContesto("x");
    data::LiberaContesto(c);
    EXPECT_EQ(c, nullptr);
    // The pointer was nulled by the first call, so this call gets nullptr and must not fail.
    data::LiberaContesto(c);
}

} // namespace
