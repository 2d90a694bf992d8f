// The user-field entry window beside the article registry under each window
// manager: its place saved while it showed one field, it opens again, after
// two more fields were defined, as large as the three need, on the server as
// in the program, none of them behind a scroll bar. Its place saved near the
// bottom of the screen or near its right edge, it opens again larger, with
// more fields or a longer name, whole within the screen's work area (task and
// tool bars excluded), moved up or left only as far as it needed.
#include "tests/finestre/ServerX.h"
#include "tests/masterdata/ui/RegistroProva.h"

#include "components/PosizioneDalServer.h"
#include "data/DataModule.h"
#include "masterdata/CampiAggiuntivi.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QMargins>
#include <QPointer>
#include <QScrollArea>

#include <string>
#include <vector>

using namespace finestretest;
using namespace masterdata;

namespace {

// The size of the window's client area as the server has it.
QSize DimensioneServer(const QWidget* finestra)
{
    QSize dimensione;
    for (const QString& riga : Esegui("xwininfo", {"-id", Id(finestra)}).split('\n')) {
        const QString valore = riga.mid(riga.indexOf(':') + 1).trimmed();
        if (riga.contains("Width:")) dimensione.setWidth(valore.toInt());
        if (riga.contains("Height:")) dimensione.setHeight(valore.toInt());
    }
    return dimensione;
}

// The width of the border the window manager drew around the window's
// frame (fluxbox draws one pixel).
int BordoCornice(const QWidget* finestra)
{
    for (const QString& riga : Esegui("xwininfo", {"-id", Cornice(finestra)}).split('\n'))
        if (riga.contains("Border width:")) return riga.mid(riga.indexOf(':') + 1).trimmed().toInt();
    return 0;
}

// The article registry shown, then its user-field windows by their toggle.
TFormCompilaCampiAggiuntivi* MostraCampi(QPointer<TFormDatiArticoli>& registro)
{
    registro = TFormDatiArticoli::Create();
    registro->show();
    if (!Attendi([&] { return AVista(registro); })) return nullptr;
    registro->BtnVisualizzaAggiuntivi->click();
    TFormCompilaCampiAggiuntivi* campi = FormCompilaCampiAggiuntivi;
    if (!campi || !Attendi([&] { return AVista(campi) && DimensioneServer(campi) == campi->size(); }))
        return nullptr;
    return campi;
}

// The screen's work area as the window manager publishes it (_NET_WORKAREA,
// the screen less its task and tool bars).
QRect AreaDiLavoro()
{
    const QStringList valori = Proprieta("root", "_NET_WORKAREA").split(',');
    if (valori.size() < 4) return {};
    return QRect(valori[0].trimmed().toInt(), valori[1].trimmed().toInt(), valori[2].trimmed().toInt(),
                 valori[3].trimmed().toInt());
}

} // namespace

TEST(CampiAggiuntiviCresciuti, LaFinestraRiapertaPiuGrandeRestaNelloSchermo)
{
    registriprova::Ambiente a;
    components::PosizioneDalServer(); // as the program's application object does
    GestoreAlPasso();
    auto& articoli = a.DC().TabellaArticoli;
    const TabellaCampiAggiuntivi t{a.DC(), articoli, "Articoli", "Nome", *a.DC().CampiArticoliInFattura};
    AggiungiCampoAggiuntivo(t, "SDI", db::TFieldType::ftString, 7, false);
    struct Caso {
        const char* nome;
        bool inBasso; // near the bottom, else near the right edge
        std::vector<std::string> campiNuovi;
    };
    const Caso casi[] = {
        {"near the bottom, five fields", true, {"Zona", "Agente", "Listino", "Rif"}},
        {"near the bottom, twelve fields", true, {"C6", "C7", "C8", "C9", "C10", "C11", "C12"}},
        {"near the right edge, a longer name", false, {"RiferimentoOrdineDelCliente"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        QPointer<TFormDatiArticoli> registro;
        TFormCompilaCampiAggiuntivi* campi = MostraCampi(registro);
        ASSERT_TRUE(campi);
        const QRect area = AreaDiLavoro();
        ASSERT_FALSE(area.isEmpty()) << "no _NET_WORKAREA";
        // The user leaves the window 10 pixels from the bottom of the work
        // area, or from its right edge.
        const QRect prima = GeometriaCornice(campi);
        const QPoint verso = caso.inBasso ? QPoint(300, area.bottom() - 10 - prima.height() + 1)
                                          : QPoint(area.right() - 10 - prima.width() + 1, 200);
        // The client area placed so that the frame, as the server has it,
        // lands there.
        campi->setGeometry(QRect(verso + (PosizioneServer(campi) - prima.topLeft()), campi->size()));
        // Where the window manager put it, once it stays.
        QRect lasciata;
        ASSERT_TRUE(Attendi([&] {
            const QRect ora = GeometriaCornice(campi);
            GestoreAlPasso();
            lasciata = GeometriaCornice(campi);
            return lasciata == ora && (lasciata.topLeft() - verso).manhattanLength() <= 2;
        })) << "left at " << lasciata.x() << "," << lasciata.y() << ", not " << verso.x() << "," << verso.y();
        registro->close();
        ASSERT_EQ(FormCompilaCampiAggiuntivi, nullptr);

        for (const std::string& nome : caso.campiNuovi)
            AggiungiCampoAggiuntivo(t, nome, db::TFieldType::ftString, 10, false);
        campi = MostraCampi(registro);
        ASSERT_TRUE(campi);
        const QSize grande = GeometriaCornice(campi).size();
        ASSERT_GT(caso.inBasso ? grande.height() : grande.width(),
                  (caso.inBasso ? prima.height() : prima.width()) + 10)
            << "it did not grow past the edge";
        // Whole within the work area, moved up or left only as far as it
        // needed: to the edge, and not along the other side; and it stays.
        // fluxbox lets the program read its frame half drawn, the window a
        // border's width off and the title bar a pixel shorter, and moves the
        // frame after without a word: the window may end up off by the
        // frame's border, one pixel, on either side, the border itself
        // beyond the work area's edge then.
        const int bordo = BordoCornice(campi);
        QRect dopo;
        const auto alBordo = [&] {
            dopo = GeometriaCornice(campi);
            return area.marginsAdded(QMargins(bordo, bordo, bordo, bordo)).contains(dopo) &&
                   (caso.inBasso ? area.bottom() - dopo.bottom() <= bordo && std::abs(dopo.left() - lasciata.left()) <= bordo
                                 : area.right() - dopo.right() <= bordo && std::abs(dopo.top() - lasciata.top()) <= bordo);
        };
        const auto testo = [&] {
            return "the frame " + std::to_string(dopo.x()) + "," + std::to_string(dopo.y()) + " " +
                   std::to_string(dopo.width()) + "x" + std::to_string(dopo.height()) + ", left at " +
                   std::to_string(lasciata.x()) + "," + std::to_string(lasciata.y()) + ", the work area " +
                   std::to_string(area.width()) + "x" + std::to_string(area.height());
        };
        EXPECT_TRUE(Attendi(alBordo)) << testo();
        GestoreAlPasso();
        EXPECT_TRUE(alBordo()) << "moved again: " << testo();
        registro->close();
    }
}

TEST(CampiAggiuntiviCresciuti, LaFinestraSiRiapreGrandeQuantoICampiDefinitiDopo)
{
    registriprova::Ambiente a;
    GestoreAlPasso();
    auto& articoli = a.DC().TabellaArticoli;
    const TabellaCampiAggiuntivi t{a.DC(), articoli, "Articoli", "Nome", *a.DC().CampiArticoliInFattura};

    AggiungiCampoAggiuntivo(t, "SDI", db::TFieldType::ftString, 7, false);
    QPointer<TFormDatiArticoli> registro;
    TFormCompilaCampiAggiuntivi* campi = MostraCampi(registro);
    ASSERT_TRUE(campi);
    const QSize piccola = campi->size();
    registro->close();
    ASSERT_EQ(FormCompilaCampiAggiuntivi, nullptr);

    AggiungiCampoAggiuntivo(t, "SDIPEC", db::TFieldType::ftString, 60, false);
    AggiungiCampoAggiuntivo(t, "Zona", db::TFieldType::ftString, 20, false);
    campi = MostraCampi(registro);
    ASSERT_TRUE(campi);
    EXPECT_GT(campi->width(), piccola.width());
    EXPECT_GT(campi->height(), piccola.height());
    // The view takes the window's new size once the window manager has
    // confirmed it, later on a busy machine.
    const QWidget* vista = campi->ScrollBox->viewport();
    for (const char* campo : {"SDI", "SDIPEC", "Zona"}) {
        const auto* edit = campi->findChild<widgets::TEdit*>(QString("EditS_CstPn_") + campo);
        ASSERT_TRUE(edit) << campo;
        EXPECT_TRUE(Attendi([&] { return vista->rect().contains(QRect(edit->mapTo(vista, QPoint(0, 0)), edit->size())); }))
            << campo << " cut in " << vista->width() << "x" << vista->height();
    }
    registro->close();
}
