// The user-field entry window beside the article registry under each window
// manager: its place saved while it showed one field, it opens again, after
// two more fields were defined, as large as the three need, on the server as
// in the program, none of them behind a scroll bar.
#include "tests/finestre/ServerX.h"
#include "tests/masterdata/ui/RegistroProva.h"

#include "data/DataModule.h"
#include "masterdata/CampiAggiuntivi.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QPointer>
#include <QScrollArea>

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

} // namespace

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
    const QWidget* vista = campi->ScrollBox->viewport();
    for (const char* campo : {"SDI", "SDIPEC", "Zona"}) {
        const auto* edit = campi->findChild<widgets::TEdit*>(QString("EditS_CstPn_") + campo);
        ASSERT_TRUE(edit) << campo;
        EXPECT_TRUE(vista->rect().contains(QRect(edit->mapTo(vista, QPoint(0, 0)), edit->size())))
            << campo << " cut in " << vista->width() << "x" << vista->height();
    }
    registro->close();
}
