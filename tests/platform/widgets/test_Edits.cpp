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

TEST(Edits, NumericEditsFollowTheirDisplayFormat)
{
    testsupport::EnsureWidgetApp();
    TRxCalcEdit numero;
    const struct {
        const char* formato;
        double valore;
        const char* testo;
    } casi[] = {
        {",0.#####", 1234.5, "1.234,5"},     {",0.#####", 12.345678, "12,34568"}, {",0.#####", 3, "3"},
        {",0.#####", -1234567.25, "-1.234.567,25"}, {",0.#####", 0, "0"},      {",0.##", 0.125, "0,13"},
        {"0.00", 1234.5, "1234,50"},         {"", 7, "7,00"},
    };
    for (const auto& c : casi) {
        numero.SetDisplayFormat(c.formato);
        numero.SetValue(c.valore);
        EXPECT_EQ(numero.text(), c.testo) << c.formato << " " << c.valore;
        EXPECT_NEAR(numero.Value(), std::stod(QString(c.testo).remove('.').replace(',', '.').toStdString()), 1e-9);
    }
    // What a field is given: grouping dropped only where it groups rightly.
    const struct {
        const char* testo;
        const char* campo;
    } testi[] = {{"1.234,5", "1234,5"}, {"-12.345.678", "-12345678"}, {"1.5", "1.5"}, {"12.34,5", "12.34,5"},
                 {"abc", "abc"},        {" 2,5 ", "2,5"}};
    for (const auto& t : testi) {
        numero.setText(t.testo);
        EXPECT_EQ(numero.PlainText(), t.campo) << t.testo;
    }
}
