// The "Da modello" menu of the main window on the sample company: a template's
// description shows as the pointer rests on its item, and a damaged template
// tells why it could not be read, then that it could not be loaded, once, and
// the composition still opens.
#include "documents/ui/AnteprimaFattura.h"

#include "Support/Configurazioni.h"
#include "documents/Composizione.h"
#include "documents/DocumentoFile.h"
#include "documents/ServiziComposizione.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

struct Avvio : testsupport::FinestraPrincipaleAperta {
    const std::string modelli = support::SottocartellaCondivisa("Templates");

    Avvio()
    {
        archivio->SelezionaArchivioDaTipologia("FT");
        EXPECT_TRUE(archivio->ApriDocumento(2, "", "Cartoleria Verdi S.n.c.", rtl::EncodeDate(2025, 2, 3)));
    }

    // The shown document saved as a template, with its description when given.
    void SalvaModello(const std::string& nome, const std::string& descrizione = {})
    {
        ASSERT_TRUE(documents::ComprimiFileFattura(modelli + nome + ".pnt", support::CartellaTemp()));
        if (!descrizione.empty())
            std::ofstream(modelli + nome + ".nts", std::ios::binary) << descrizione;
    }

    QAction* Voce(const QString& nome)
    {
        f->Composizione().Servizi().AggiornaMenuModelli();
        for (QAction* a : f->findChild<QMenu*>("PopupFatturaDaModello")->actions())
            if (a->text() == nome)
                return a;
        ADD_FAILURE() << "no item " << nome.toStdString();
        return nullptr;
    }
};

// The tool tip the menu shows with the pointer resting on the item.
QString SuggerimentoMostrato(QMenu& menu, QAction& voce)
{
    menu.popup(QPoint(10, 10));
    if (!QTest::qWaitFor([&menu] { return menu.isVisible(); }))
        return "the menu did not open";
    const QPoint punto = menu.actionGeometry(&voce).center();
    QHelpEvent evento(QEvent::ToolTip, punto, menu.mapToGlobal(punto));
    QCoreApplication::sendEvent(&menu, &evento);
    const QString testo = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    menu.close();
    return testo;
}

TEST(ModelliDalMenu, LaDescrizioneSiVedeSullaVoce)
{
    Avvio a;
    a.SalvaModello("Canone mensile", "Canone di assistenza\r\nda rinnovare ogni mese\r\n");
    a.SalvaModello("Senza note");
    QMenu& menu = *a.f->findChild<QMenu*>("PopupFatturaDaModello");
    QAction* canone = a.Voce("Canone mensile");
    ASSERT_NE(canone, nullptr);
    EXPECT_EQ(SuggerimentoMostrato(menu, *canone).toStdString(),
              "Canone di assistenza\nda rinnovare ogni mese");
    QAction* senza = a.Voce("Senza note");
    ASSERT_NE(senza, nullptr);
    EXPECT_EQ(SuggerimentoMostrato(menu, *senza), "");
}

TEST(ModelliDalMenu, UnModelloDanneggiatoLoDiceUnaVolta)
{
    Avvio a;
    a.SalvaModello("Rovinato");
    // A byte of the packed entries changed: the archive no longer checks out.
    const std::string file = a.modelli + "Rovinato.pnt";
    std::string byte;
    {
        std::ifstream in(file, std::ios::binary);
        byte.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(byte.size(), 200u);
    byte[byte.size() / 3] = static_cast<char>(byte[byte.size() / 3] ^ 0x5A);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << byte;

    QAction* voce = a.Voce("Rovinato");
    ASSERT_NE(voce, nullptr);
    a.dialoghi.calls.clear();
    // What was said before the composition opened.
    std::vector<std::string> testi;
    documentstest::Pilota pilota;
    pilota.Quando("FormInserimentoCliente", [&a, &testi](QWidget* p) {
        for (const auto& c : a.dialoghi.calls)
            testi.push_back(c.text);
        a.dialoghi.Answer(6);
        QTest::keyClick(p, Qt::Key_Escape);
    });
    voce->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    ASSERT_GE(testi.size(), 2u);
    // The archive's reason first, then the failure to load, and nothing that
    // says the file is missing.
    int caricamenti = 0;
    for (const std::string& t : testi) {
        EXPECT_EQ(t.find("Impossibile trovare"), std::string::npos) << t;
        caricamenti += t.find("Impossibile caricare") != std::string::npos;
    }
    EXPECT_EQ(caricamenti, 1);
    EXPECT_NE(testi.back().find("Impossibile caricare i dati della fattura."), std::string::npos) << testi.back();
}

} // namespace
