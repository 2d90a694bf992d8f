// The grid printer followed by a window's controls: the label shows each log
// message as it comes, the bar steps once per message and is back at 0 when
// the output ends; loading the printer counts the grid's visible columns again.
#include "printing/ui/ControlliPrintGrid.h"

#include "tests/helpers/QtApp.h"
#include "tests/platform/db/VectorDataSet.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace printing;

TEST(ControlliPrintGrid, EtichettaEBarraSeguonoIlLog)
{
    testsupport::EnsureWidgetApp();
    testsupport::VectorDataSet ds;
    ds.FieldDefs().Add("Codice", db::ftString, 20);
    ds.FieldDefs().Add("Descrizione", db::ftString, 50);
    ds.Open();
    for (const char* codice : {"C1", "C2", "C3"}) {
        ds.Append();
        ds.FieldByName("Codice")->SetAsString(codice);
        ds.Post();
    }

    TPrintGrid g;
    g.SetDBGrid(GrigliaDelDataSet(ds));
    EXPECT_EQ(g.ColonneVisibili(), 2);
    ds.FieldByName("Descrizione")->SetVisible(false);
    g.Loaded();
    EXPECT_EQ(g.ColonneVisibili(), 1);

    QLabel etichetta;
    QProgressBar barra;
    barra.setRange(0, 100);
    ui::TLogPanelEtichetta pannello(etichetta);
    ui::TPrintProgressBarQt progresso(barra);
    g.LogPanel = &pannello;
    g.PrintProgressBar = &progresso;
    std::vector<int> posizioni;
    QObject::connect(&barra, &QProgressBar::valueChanged, [&](int v) { posizioni.push_back(v); });
    std::vector<QString> mostrati;
    g.OnLogChangeEvent = [&](const std::vector<std::string>&, const std::string&) {
        // The panel is filled after the event, with the message before it.
        mostrati.push_back(etichetta.text());
    };

    QImage immagine(400, 300, QImage::Format_RGB32);
    g.PreviewImage = &immagine;
    ASSERT_TRUE(g.Preview());
    EXPECT_EQ(etichetta.text(), "Preview generation completed");
    const int messaggi = static_cast<int>(g.Log().size());
    ASSERT_EQ(static_cast<int>(posizioni.size()), messaggi + 1);
    for (int i = 0; i < messaggi; ++i)
        EXPECT_EQ(posizioni[static_cast<std::size_t>(i)], i + 1);
    EXPECT_EQ(barra.value(), 0) << "back at the start when the preview ends";
    EXPECT_EQ(mostrati[1].toStdString(), g.Log()[0]);
}
