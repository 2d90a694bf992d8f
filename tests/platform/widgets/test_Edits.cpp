// The date edit may be empty and takes the forms an Italian user types, or says
// the date is none and keeps the focus; characters the tables cannot hold are
// left out and named; the numeric edits take only numbers and show the
// program's decimal comma; class names come without the namespace.
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NomeClasse.h"
#include "platform/widgets/ValidatoreCp1252.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/Tastiera.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace widgets;

// A new date edit holds no date and is not flagged invalid; SetDate pads day and month to two
// digits, and a null date empties the text.
TEST(Edits, TheDateEditCanBeEmpty)
{
    testsupport::EnsureWidgetApp();
    TDateEdit data;
    EXPECT_FALSE(data.Date().isValid());
    EXPECT_FALSE(data.DataNonValida());
    data.SetDate(QDate(2024, 1, 5));
    EXPECT_EQ(data.text(), "05/01/2024");
    data.SetDate(QDate());
    EXPECT_EQ(data.text(), "");
}

TEST(Edits, DatesAsAnItalianUserTypesThem)
{
    struct Caso { const char* testo; QDate attesa; };
    // Accepted: day/month/year with one- or two-digit parts, or eight bare digits, with spaces
    // around. Refused: no year, 31 February, 29 February 2027, six or seven bare digits, month 13,
    // day 0, empty text, dashes.
    const Caso casi[] = {
        {"12/03/2024", QDate(2024, 3, 12)}, {"1/3/2024", QDate(2024, 3, 1)},  {" 12012027 ", QDate(2027, 1, 12)},
        {"29022028", QDate(2028, 2, 29)},   {"12/01/27", QDate(2027, 1, 12)}, {"5/1/75", QDate(2075, 1, 5)},
        {"5/1/76", QDate(1976, 1, 5)},      {"12/03/", QDate()},              {"31/02/2024", QDate()},
        {"29022027", QDate()},              {"1201202", QDate()},             {"120127", QDate()},
        {"12/13/2024", QDate()},            {"00/01/2024", QDate()},          {"", QDate()},
        {"12-01-2027", QDate()},
    };
    // With 2026 as the reference year a two-digit year falls in 1976 to 2075: 27 gives 2027, 75
    // gives 2075, 76 gives 1976.
    for (const Caso& c : casi) EXPECT_EQ(LeggiDataDigitata(c.testo, 2026), c.attesa) << c.testo;
}

// A small window as the program builds them: an information line at the bottom.
struct FinestraConRiga {
    QWidget finestra;
    QLabel* info = new QLabel(&finestra);
    TDateEdit* data = new TDateEdit(&finestra);
    QLineEdit* altro = new QLineEdit(&finestra);
    FinestraConRiga()
    {
        testsupport::EnsureWidgetApp();
        info->setObjectName("LabelInfo");
        auto* v = new QVBoxLayout(&finestra);
        v->addWidget(data);
        v->addWidget(altro);
        v->addWidget(info);
        finestra.show();
        // Focus and key events need the window to be active, hence the wait before focusing the
        // date edit.
        QApplication::setActiveWindow(&finestra);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&finestra));
        data->setFocus();
    }
};

TEST(Edits, ADateThatIsNoneIsSaidAndKeepsTheFocus)
{
    FinestraConRiga w;
    QTest::keyClicks(w.data, "12012027");
    QTest::keyClick(w.data, Qt::Key_Tab);
    // Tab reformats the eight bare digits into the shown date and lets the focus move on.
    EXPECT_EQ(w.data->text(), "12/01/2027");
    EXPECT_EQ(QApplication::focusWidget(), w.altro);

    w.data->setFocus();
    w.data->selectAll();
    QTest::keyClicks(w.data, "31/02/2027");
    QTest::keyClick(w.data, Qt::Key_Tab);
    // Polled rather than checked at once, allowing the focus to come back after the Tab is
    // handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.data; }));
    EXPECT_EQ(w.info->text(), AvvisoDataNonValida("31/02/2027"));
    EXPECT_EQ(w.info->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(w.data->text(), "31/02/2027");
    EXPECT_TRUE(w.data->DataNonValida());

    // Enter with no date does not reach the window; an emptied edit may be left.
    QSignalSpy invio(w.data, &QLineEdit::returnPressed);
    QTest::keyClick(w.data, Qt::Key_Return);
    // While the date is none, Return is swallowed and returnPressed is not emitted.
    EXPECT_EQ(invio.count(), 0);
    w.data->selectAll();
    QTest::keyClick(w.data, Qt::Key_Backspace);
    QTest::keyClick(w.data, Qt::Key_Tab);
    // An emptied edit may be left: the focus moves on and the date is null.
    EXPECT_EQ(QApplication::focusWidget(), w.altro);
    EXPECT_FALSE(w.data->Date().isValid());
}

TEST(Edits, CharactersTheTablesCannotHoldAreLeftOutAndNamed)
{
    // Cursors count UTF-16 units: U+1D11E is a surrogate pair, so the cursor after y, 4, becomes 2
    // once the pair goes. Removed characters come back once each, in order: aŁŁb gives Ł.
    struct Caso { const char* testo; int cursore; const char* tenuto; int nuovoCursore; const char* tolti; };
    const Caso casi[] = {
        {"Łódź", 4, "ód", 2, "Łź"},
        {"Perché €", 8, "Perché €", 8, ""},
        {"aŁŁb", 1, "ab", 1, "Ł"},
        {"x\U0001D11Ey", 4, "xy", 2, "\U0001D11E"},
    };
    for (const Caso& c : casi) {
        QString testo = QString::fromUtf8(c.testo);
        int cursore = c.cursore;
        EXPECT_EQ(TogliCaratteriNonCp1252(testo, cursore), QString::fromUtf8(c.tolti)) << c.testo;
        EXPECT_EQ(testo, QString::fromUtf8(c.tenuto)) << c.testo;
        EXPECT_EQ(cursore, c.nuovoCursore) << c.testo;
    }

    FinestraConRiga w;
    w.altro->setValidator(new TValidatoreCp1252(w.altro));
    w.altro->setFocus();
    testsupport::Digita(w.altro, QString::fromUtf8("Łódź"));
    // Only ź is named after typing, while the paste below, one insertion, names both characters in
    // the plural message.
    EXPECT_EQ(w.altro->text(), QString::fromUtf8("ód"));
    EXPECT_EQ(w.info->text(), QString::fromUtf8("Il carattere \"ź\" non può essere memorizzato e non è stato inserito."));
    w.altro->clear();
    QApplication::clipboard()->setText(QString::fromUtf8("Via Łódź 3"));
    QTest::keyClick(w.altro, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.altro->text(), QString::fromUtf8("Via ód 3"));
    EXPECT_EQ(w.info->text(),
              QString::fromUtf8("I caratteri \"Ł\", \"ź\" non possono essere memorizzati e non sono stati inseriti."));
}

TEST(Edits, NumericEditsRefuseWhatIsNoNumberAsItIsTyped)
{
    FinestraConRiga w;
    auto* numero = new TRxCalcEdit(&w.finestra);
    numero->show();
    numero->setFocus();
    QTest::keyClicks(numero, "-1a.234b,5,6x");
    // Letters and the second comma are dropped as typed; the dot stays as grouping, leaving
    // -1.234,56.
    EXPECT_EQ(numero->text(), "-1.234,56");
    numero->SetValue(-2.5);
    EXPECT_EQ(numero->text(), "-2,50");
}

TEST(Edits, NumericEditsUseTheDecimalComma)
{
    testsupport::EnsureWidgetApp();
    TCurrencyEdit importo;
    importo.SetValue(1234.5);
    EXPECT_EQ(importo.text(), "1234,50");
    // A dot is read as thousands grouping and the comma as the decimal point; text that is no
    // number reads as 0.
    importo.setText("1.234,75");
    EXPECT_DOUBLE_EQ(importo.Value(), 1234.75);
    importo.setText("abc");
    EXPECT_DOUBLE_EQ(importo.Value(), 0.0);

    // Class names come without namespace, and DerivaDa matches an ancestor's name as well as the
    // class's own.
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
    // A leading comma turns on grouping with dots; # digits show only when needed, the last
    // rounded: 12.345678 gives 12,34568, 0.125 with two places gives 0,13. An empty format shows
    // two fixed decimals.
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
        // Value gives the number as shown, not as set: the text with dots removed and comma made a
        // point parses to within 1e-9 of it.
        EXPECT_NEAR(numero.Value(), std::stod(QString(c.testo).remove('.').replace(',', '.').toStdString()), 1e-9);
    }
    // What a field is given: grouping dropped only where it groups rightly.
    const struct {
        const char* testo;
        const char* campo;
    } testi[] = {{"1.234,5", "1234,5"}, {"-12.345.678", "-12345678"}, {"1.5", "1.5"}, {"12.34,5", "12.34,5"},
                 {"abc", "abc"},        {" 2,5 ", "2,5"}};
    // PlainText drops the dots only when every later group has three digits, so 1.5 and 12.34,5
    // pass unchanged; surrounding spaces are trimmed.
    for (const auto& t : testi) {
        numero.setText(t.testo);
        EXPECT_EQ(numero.PlainText(), t.campo) << t.testo;
    }
}
