// Print wordings, document kinds and print formats: the kind names without a
// window, and the two windows that only modify their rows.
#include "tests/masterdata/ui/RegistroProva.h"

#include "masterdata/Diciture.h"
#include "masterdata/TipologieDocumenti.h"
#include "masterdata/ui/FormDiciture.h"
#include "masterdata/ui/FormTabellaFormati.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QPointer>

using namespace registriprova;
using namespace masterdata;

// The kind lookup matches the code case-sensitively: "na" and the unknown "XX" both give an empty
// name, not a fallback. The third argument picks the plural (true) or singular (false) name.
TEST(TipologieDocumenti, PluralAndSingularNamesByExactCode)
{
    Ambiente a;
    auto& tipi = a.DC().TabellaTipologieDocumenti;
    EXPECT_EQ(DescrizioneTipoDocumento(tipi, "NA", true), "Note d'accredito");
    EXPECT_EQ(DescrizioneTipoDocumento(tipi, "NA", false), "Nota d'accredito");
    EXPECT_EQ(DescrizioneTipoDocumento(tipi, "na", true), "");
    EXPECT_EQ(DescrizioneTipoDocumento(tipi, "XX", false), "");
    EXPECT_EQ(tipi.RecordCount(), 5) << "seeded once";
    // VociTipologie builds one "code - plural name" entry per kind, in the table's seeded order.
    EXPECT_EQ(VociTipologie(tipi),
              (std::vector<std::string>{"FT - Fatture", "NA - Note d'accredito", "AC - Fatture accompagnatorie",
                                        "PV - Preventivi", "DT - Documenti di trasporto"}));
}

TEST(Diciture, EveryBuiltInWordingGetsARowReadyToChange)
{
    Ambiente a;
    auto& diciture = a.DC().TabellaDiciture;
    // One key gets a row of its own before the built-in wordings are added. This shows whether
    // AggiungiDicitureStandard skips a key that is already present and keeps its text.
    diciture.Append();
    diciture.FieldByName("IdDicitura")->SetAsString("Riep.FT.Totale");
    diciture.FieldByName("Dicitura")->SetAsString("Imponibile");
    diciture.Post();
    AggiungiDicitureStandard(diciture);
    // The second call must add nothing, so the count stays at one row per built-in key.
    AggiungiDicitureStandard(diciture);
    EXPECT_EQ(diciture.RecordCount(), 35) << "one row per key, added once";
    const rtl::TStringList& standard = DicitureStandard();
    // Each built-in key is checked. The key posted above must read back "Imponibile", and every
    // other key must read back the default text that DicitureStandard pairs with it.
    for (int i = 0; i < standard.Count(); ++i) {
        const std::string chiave = standard.Names(i);
        EXPECT_EQ(LeggiDicitura(chiave, diciture), chiave == "Riep.FT.Totale" ? "Imponibile" : standard.ValueFromIndex(i))
            << chiave;
    }
}

TEST(FormDiciture, OnlyModifiesTheTextOfAnOverride)
{
    Ambiente a;
    auto& diciture = a.DC().TabellaDiciture;
    // Only two keys get rows before the window opens. The count checked after the update shows
    // that the window adds rows for the remaining built-in keys.
    for (const char* chiave : {"Riep.FT.Totale", "Riep.PV.TotaleFattura"}) {
        diciture.Append();
        diciture.FieldByName("IdDicitura")->SetAsString(chiave);
        diciture.FieldByName("Dicitura")->SetAsString(LeggiDicituraStandard(chiave));
        diciture.Post();
    }
    QPointer<TFormDiciture> f = TFormDiciture::Create();
    ASSERT_TRUE(f);
    Mostra(f);
    EXPECT_EQ(f->windowTitle(), "Diciture stampa");
    // Add, delete and the key edit are disabled, so the window can only change the text of a key
    // that already exists.
    EXPECT_FALSE(f->BtnAggiungi->isEnabled());
    EXPECT_FALSE(f->BtnElimina->isEnabled());
    EXPECT_FALSE(f->EditS_IdDicitura->isEnabled());

    // GridCellClick loads the table's current row into the edits, so the cursor has to be moved
    // before it is called.
    diciture.First();
    f->GridCellClick();
    EXPECT_EQ(f->EditS_IdDicitura->text(), "Riep.FT.Totale");
    TabFino("EditS_Dicitura");
    // Ctrl+A selects the old text, so the typing replaces it rather than appending to it.
    Premi(Qt::Key_A, Qt::ControlModifier);
    Scrivi("Imponibile 100%s");
    TabFino("BtnAggiorna");
    Premi(Qt::Key_Space);
    EXPECT_EQ(diciture.RecordCount(), 35) << "every built-in wording is listed";
    EXPECT_EQ(LeggiDicitura("Riep.FT.Totale", diciture), "Imponibile 100%s") << "text, never a pattern";
    EXPECT_EQ(LeggiDicitura("Riep.NA.Totale", diciture), "Totale");

    // A wording that had no row of its own is changed where it is listed.
    ASSERT_TRUE(diciture.Locate("IdDicitura", db::Variant(std::string("Riep.NA.TotaleFattura")), {}));
    // Locate has moved the cursor onto a key the window added, so the click shows that row's
    // default text.
    f->GridCellClick();
    EXPECT_EQ(f->EditS_Dicitura->text(), "Totale Fattura");
    TabFino("EditS_Dicitura");
    Premi(Qt::Key_A, Qt::ControlModifier);
    Scrivi("Totale Nota di credito");
    TabFino("BtnAggiorna");
    Premi(Qt::Key_Space);
    EXPECT_EQ(LeggiDicitura("Riep.NA.TotaleFattura", diciture), "Totale Nota di credito");
    EXPECT_EQ(LeggiDicitura("Riep.FT.TotaleFattura", diciture), "Totale Fattura");
    // The stored Diciture file must equal what albero.Bytes makes from the table, which shows the
    // change was saved and not only held in memory.
    EXPECT_EQ(a.File("Diciture"), a.albero.Bytes(diciture));
    f->close();
}

TEST(FormTabellaFormati, FiveKindsWithTheirOwnStyles)
{
    Ambiente a;
    // A layout file is named "kind.style.frf" under the company's Report folder. PV and FT get one
    // file each, and DT gets none.
    const std::string report = a.albero.comune + "Prova/Report/";
    // substr removes the temp folder's own path, so write receives a path relative to that folder.
    a.albero.dir.write(report.substr(a.albero.dir.path().size()) + "PV.Offerta.frf", "{}");
    a.albero.dir.write(report.substr(a.albero.dir.path().size()) + "FT.Elegante.frf", "{}");
    auto& formati = a.DC().TabellaFormati;
    ASSERT_EQ(formati.RecordCount(), 5) << "the data module makes a row per kind";

    QPointer<TFormTabellaFormati> f = TFormTabellaFormati::Create();
    ASSERT_TRUE(f);
    Mostra(f);
    // This runs the work the window posted while it was being shown, so the combo boxes are filled
    // before the checks.
    QCoreApplication::sendPostedEvents(f);
    EXPECT_EQ(f->windowTitle(), "Formati di stampa predefiniti");
    EXPECT_FALSE(f->BtnAggiungi->isEnabled());
    EXPECT_FALSE(f->BtnElimina->isEnabled());
    EXPECT_FALSE(f->EditKS_Tipologia->isEnabled());
    ASSERT_EQ(f->EditKS_Tipologia->count(), 5);
    EXPECT_EQ(f->EditKS_Tipologia->itemText(0), "FT - Fatture");

    ASSERT_TRUE(formati.Locate("Tipologia", db::Variant(std::string("PV")), {}));
    f->GridCellClick();
    EXPECT_EQ(f->EditKS_Tipologia->currentText(), "PV - Preventivi");
    // Only the layout whose name starts with "PV." is offered, shown without the kind prefix or
    // the .frf ending.
    ASSERT_EQ(f->EditS_Formato->count(), 1);
    EXPECT_EQ(f->EditS_Formato->itemText(0), "Offerta") << "the quote layouts only";

    // A kind without layouts of its own: any typed style is stored as typed.
    ASSERT_TRUE(formati.Locate("Tipologia", db::Variant(std::string("DT")), {}));
    f->GridCellClick();
    EXPECT_EQ(f->EditS_Formato->count(), 0);
    // The style combo accepts typed text, so a style with no layout file can still be saved.
    f->EditS_Formato->setEditText("Predefinito");
    f->BtnAggiorna->click();
    EXPECT_EQ(Valore(formati, "Tipologia"), "DT");
    EXPECT_EQ(Valore(formati, "Formato"), "Predefinito");
    // The update modifies the DT row in place, so the count stays at five.
    EXPECT_EQ(formati.RecordCount(), 5);
    EXPECT_EQ(a.File("Formati"), a.albero.Bytes(formati));
    f->close();
}
