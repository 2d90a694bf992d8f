// The date edit may be empty and reads only whole dates; the numeric edits
// show the program's decimal comma; class names come without the namespace.
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NomeClasse.h"
#include "tests/helpers/QtApp.h"

#include <gtest/gtest.h>

using namespace widgets;

TEST(Edits, TheDateEditCanBeEmpty)
{
    testsupport::EnsureWidgetApp();
    TDateEdit data;
    EXPECT_FALSE(data.Date().isValid());
    struct Caso { const char* testo; QDate attesa; };
    const Caso casi[] = {
        {"12/03/2024", QDate(2024, 3, 12)}, {"1/3/2024", QDate(2024, 3, 1)},
        {"12/03/", QDate()},                {"31/02/2024", QDate()}, {"", QDate()},
    };
    for (const Caso& c : casi) {
        data.setText(c.testo);
        EXPECT_EQ(data.Date(), c.attesa) << c.testo;
    }
    data.SetDate(QDate(2024, 1, 5));
    EXPECT_EQ(data.text(), "05/01/2024");
    data.SetDate(QDate());
    EXPECT_EQ(data.text(), "");
}

TEST(Edits, NumericEditsUseTheDecimalComma)
{
    testsupport::EnsureWidgetApp();
    TCurrencyEdit importo;
    importo.SetValue(1234.5);
    EXPECT_EQ(importo.text(), "1234,50");
    importo.setText("1.234,75");
    EXPECT_DOUBLE_EQ(importo.Value(), 1234.75);
    importo.setText("abc");
    EXPECT_DOUBLE_EQ(importo.Value(), 0.0);

    EXPECT_EQ(NomeClasse(&importo), "TCurrencyEdit");
    EXPECT_TRUE(DerivaDa(&importo, "TCustomNumEdit"));
    TFlatPanel piatto;
    EXPECT_TRUE(DerivaDa(&piatto, "TPanel"));
    EXPECT_FALSE(DerivaDa(&piatto, "TEdit"));
}
