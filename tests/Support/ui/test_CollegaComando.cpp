// Commands connected to a window's menu items and buttons by name: a click
// runs the command, an error it raises is reported as one no handler caught
// (level 0, the error-report dialog) with the handler's name and the line that
// connected it, and a name the window lacks changes nothing.
#include "Support/ui/CollegaComando.h"

#include "platform/rtl/Exceptions.h"
#include "platform/widgets/Controls.h"
#include "tests/helpers/QtApp.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace support;

TEST(CollegaComando, UnErroreNominaIlGestoreELaRigaCheLoCollega)
{
    testsupport::EnsureWidgetApp();
    std::vector<DatiEccezione> rapporti;
    ImpostaMostraEccezione([&](const DatiEccezione& d, IExceptSender*) { rapporti.push_back(d); });
    QWidget finestra;
    auto* voce = new widgets::TMenuItem(&finestra);
    voce->setObjectName("PopProva");
    auto* pulsante = new QPushButton(&finestra);
    pulsante->setObjectName("BtnProva");
    int eseguiti = 0;

    const int riga = __LINE__ + 1;
    CollegaVoce(finestra, "PopProva", "PopProvaClick", [] { throw rtl::EConvertError("valore non valido"); });
    CollegaPulsante(finestra, "BtnProva", "BtnProvaClick", [&eseguiti] { ++eseguiti; });
    CollegaVoce(finestra, "PopAssente", "PopAssenteClick", [&eseguiti] { ++eseguiti; });

    voce->trigger();
    QTest::mouseClick(pulsante, Qt::LeftButton);
    ImpostaMostraEccezione(nullptr);
    EXPECT_EQ(eseguiti, 1);
    ASSERT_EQ(rapporti.size(), 1u);
    EXPECT_EQ(rapporti[0].funzione, "PopProvaClick");
    EXPECT_EQ(rapporti[0].riga, riga);
    EXPECT_EQ(rapporti[0].fileSorgente, "test_CollegaComando.cpp");
    EXPECT_EQ(rapporti[0].tipoLanciato, "EConvertError");
    EXPECT_EQ(rapporti[0].livello, 0);
    EXPECT_EQ(rapporti[0].testo, "");
}
