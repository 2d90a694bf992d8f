// The customer multi-select list: the group filter (with "Disponibili" still
// counting everyone), ticks by click and by the two buttons, the counters, and
// the snapshots of the ticked customers on Conferma.
#include "tests/masterdata/ui/RegistroProva.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "components/TEventDBGrid.h"
#include "data/DataWrapper.h"
#include "masterdata/ui/FormListaClienti.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "Support/ui/Aspetto.h"

#include <QTimer>

using namespace registriprova;
using namespace masterdata;

namespace {

void Prepara(data::TDC& dc)
{
    for (const char* nome : {"Alfa", "Beta", "Gamma"}) {
        dc.TabellaClienti.Append();
        dc.TabellaClienti.FieldByName("Denominazione")->SetAsString(nome);
        dc.TabellaClienti.FieldByName("Citta")->SetAsString(std::string("Citta ") + nome);
        dc.TabellaClienti.Post();
    }
    for (auto [nome, gruppo] : {std::pair{"Alfa", "Editori"}, {"Gamma", "Editori"}, {"Beta", "Privati"}}) {
        dc.TabellaGruppiClienti.Append();
        dc.TabellaGruppiClienti.FieldByName("Denominazione")->SetAsString(nome);
        dc.TabellaGruppiClienti.FieldByName("Gruppo")->SetAsString(gruppo);
        dc.TabellaGruppiClienti.Post();
    }
    for (const char* g : {"Editori", "Privati", "Vuoto"}) {
        dc.TabellaGruppi.Append();
        dc.TabellaGruppi.FieldByName("Gruppo")->SetAsString(g);
        dc.TabellaGruppi.Post();
    }
}

QString Testo(widgets::TEdit* e) { return e->text(); }

} // namespace

TEST(FormListaClienti, GroupFilterTicksCountersAndSnapshots)
{
    Ambiente a;
    Prepara(a.DC());
    TFormListaClienti* f = TFormListaClienti::Create();
    std::vector<std::unique_ptr<data::TDwCliente>> scelti;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(f->windowTitle(), "Lista Clienti");
        EXPECT_EQ(Testo(f->EditS_NumTotale), "3");
        EXPECT_EQ(Testo(f->EditS_TotaleNonFiltrato), "3");

        // A group: only its customers, "Disponibili" still counts all.
        a.dialoghi.Answer("Editori");
        f->BtnFiltraGruppo->click();
        EXPECT_TRUE(f->BtnFiltraGruppo->isChecked());
        EXPECT_EQ(a.dialoghi.calls.back().caption, "Filtra per gruppo");
        EXPECT_EQ(Testo(f->EditS_NumTotale), "2");
        EXPECT_EQ(Testo(f->EditS_TotaleNonFiltrato), "3");

        // A click on the tick cell, twice, returns the counters to where they were.
        const QModelIndex cella = f->Griglia->model()->index(1, 0);
        f->Griglia->setCurrentIndex(cella);
        emit f->Griglia->clicked(cella);
        EXPECT_EQ(Testo(f->EditS_NumSelezionati), "1");
        emit f->Griglia->clicked(cella);
        EXPECT_EQ(Testo(f->EditS_NumSelezionati), "0");
        EXPECT_EQ(Testo(f->EditS_NumNonSelezionati), "2");

        // A group without customers gives an empty list; cancelling the prompt shows everyone.
        f->BtnFiltraGruppo->click(); // released: every customer again
        EXPECT_EQ(Testo(f->EditS_NumTotale), "3");
        a.dialoghi.Answer("Vuoto");
        f->BtnFiltraGruppo->click();
        EXPECT_EQ(Testo(f->EditS_NumTotale), "0");
        f->BtnFiltraGruppo->click();
        f->BtnFiltraGruppo->click(); // no answer: the button goes up again
        EXPECT_FALSE(f->BtnFiltraGruppo->isChecked());
        EXPECT_EQ(Testo(f->EditS_NumTotale), "3");

        f->BtnSelezionaTutto->click();
        EXPECT_EQ(Testo(f->EditS_NumSelezionati), "3");
        emit f->Griglia->clicked(f->Griglia->model()->index(0, 0)); // current row: untick
        f->BtnInvertiSelezione->click();
        EXPECT_EQ(Testo(f->EditS_NumSelezionati), "1");
        f->BtnConferma->click();
    });
    scelti = SelezionaClienti(f);
    ASSERT_EQ(scelti.size(), 1u);
    EXPECT_EQ(scelti[0]->Valore("Citta"), "Citta " + scelti[0]->Valore("Denominazione"));

    TFormListaClienti* g = TFormListaClienti::Create();
    QTimer::singleShot(0, [&] {
        g->BtnSelezionaTutto->click();
        g->BtnAnnulla->click();
    });
    EXPECT_TRUE(SelezionaClienti(g).empty());
}

// Shown, the search button carries the registries' search picture, not a blank square.
TEST(FormListaClienti, PulsanteRicercaConLaSuaImmagine)
{
    Ambiente a;
    Prepara(a.DC());
    support::ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
    TFormListaClienti* f = TFormListaClienti::Create();
    QTimer::singleShot(0, [&] {
        const QIcon icona = f->BtnRicercaLibera->icon();
        EXPECT_FALSE(icona.isNull());
        EXPECT_EQ(f->BtnRicercaLibera->iconSize(), QSize(16, 16));
        const QImage disegno = icona.pixmap(16, 16).toImage();
        int pieni = 0;
        for (int y = 0; y < disegno.height(); ++y)
            for (int x = 0; x < disegno.width(); ++x)
                pieni += qAlpha(disegno.pixel(x, y)) > 0;
        EXPECT_GT(pieni, 30) << "the picture draws something";
        f->BtnAnnulla->click();
    });
    EXPECT_TRUE(SelezionaClienti(f).empty());
    support::ImpostaCartellaImmagini("");
}
