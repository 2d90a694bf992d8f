// The modal windows the main window opens, on the sample company, under
// openbox: the minimise request of a modal window's title bar takes the whole
// program off the screen, and activating the program from a task bar brings it
// back maximised as it was, with the modal window above it and active; a modal
// window closed while the program is minimised brings the main window back.
#include "tests/finestre/ProgrammaAperto.h"

#include "archive/ui/FormCaricaFattura.h"
#include "documents/ui/PannelloStatoServizi.h"

#include <QAbstractButton>
#include <QAction>

#include <functional>
#include <memory>
#include <string>

using documents::TFormAnteprimaFattura;
using namespace finestretest;

TEST(ModaliMinimizzate, OgniFinestraModaleMinimizzaIlProgrammaETornaSopraAllaPrincipale)
{
    Programma p;
    p.MostraFattura();
    TFormAnteprimaFattura& f = *p.f;
    // Made at the start, as the program makes it.
    archive::TFormCaricaFattura archivioDocumenti(*p.archivio, &f);
    archive::FormCaricaFattura = &archivioDocumenti;
    const auto pulsante = [](QAbstractButton* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
    const auto voce = [&f](const char* nome) {
        return [&f, nome] {
            QAction* azione = f.findChild<QAction*>(nome);
            ASSERT_NE(azione, nullptr) << nome;
            azione->trigger();
        };
    };
    const struct {
        const char* finestra;
        std::function<void()> apri;
        // The windows on the way, scripted before the one minimised.
        std::function<void(documentstest::Pilota&)> prima;
    } casi[] = {
        {"FormAnteprimaStampa", pulsante(f.BtnRiepilogo), &Programma::ParametriRiepilogo},
        {"FormModificaReport", pulsante(f.BtnModificaReport)},
        {"FormImpostazioniCustom", pulsante(f.BtnImpostazioni)},
        {"FormLogViewer",
         [&] {
             for (const char* nome : {"LedGreen", "LedYellow", "LedRed"})
                 if (auto* luce = f.PnlResizeStatusMessage->findChild<QWidget*>(nome); luce && luce->isVisible()) {
                     QTest::mouseDClick(luce, Qt::LeftButton);
                     return;
                 }
             ADD_FAILURE() << "no light on the status panel";
         }},
        {"FormCaricaFattura", pulsante(f.BtnCarica)},
        {"FormListaDocumenti", voce("PopupStampaMultipla")},
        {"FormAliquoteIva", voce("PopAliquoteIva")},
        {"FormStatistiche", pulsante(f.BtnStatistiche)},
        {"FormMastrinoCliente", voce("PopupMastrinoCliente")},
        {"FormAboutBox", voce("PopupAutore")},
    };
    for (const auto& caso : casi) {
        documentstest::Pilota pilota;
        if (caso.prima) caso.prima(pilota);
        bool minimizzata = false;
        pilota.Quando(caso.finestra, [&](QWidget* w) {
            MinimizzaERiporta(w, f);
            minimizzata = true;
            w->close();
        });
        caso.apri();
        ASSERT_TRUE(pilota.Finito()) << caso.finestra << " " << pilota.Mancante().toStdString();
        EXPECT_TRUE(minimizzata) << caso.finestra;
        EXPECT_TRUE(Attendi([&] { return AVista(&f); })) << caso.finestra << ": the main window after it closed";
    }
}

TEST(ModaliMinimizzate, UnaFinestraModaleChiusaAProgrammaMinimizzatoRiportaLaPrincipale)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    documentstest::Pilota pilota;
    Programma::ParametriRiepilogo(pilota);
    pilota.Quando("FormAnteprimaStampa", [&](QWidget* anteprima) {
        ASSERT_TRUE(Attendi([&] { return AVista(anteprima) && Attiva(anteprima); }));
        Minimizza(anteprima);
        ASSERT_TRUE(Attendi([] { return FinestreAVista().isEmpty(); }))
            << "left on screen: " << FinestreAVista().join(", ").toStdString();
        // Closed from a task bar's menu while the program is minimised.
        ChiudiDaBarra(anteprima);
    });
    QTest::mouseClick(f.BtnRiepilogo, Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_TRUE(Attendi([&] { return AVista(&f) && Attiva(&f); })) << "the main window back and active";
    EXPECT_TRUE(Massimizzata(&f));
}

TEST(ModaliMinimizzate, AttivareLaFinestraModaleRiportaTuttoIlProgramma)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    documentstest::Pilota pilota;
    pilota.Quando("FormAboutBox", [&](QWidget* autore) {
        ASSERT_TRUE(Attendi([&] { return AVista(autore) && Attiva(autore); }));
        Minimizza(autore);
        ASSERT_TRUE(Attendi([] { return FinestreAVista().isEmpty(); }))
            << "left on screen: " << FinestreAVista().join(", ").toStdString();
        AttivaDaBarra(autore);
        EXPECT_TRUE(Attendi([&] { return AVista(&f) && AVista(autore) && Attiva(autore); }));
        EXPECT_TRUE(Massimizzata(&f));
        EXPECT_TRUE(Sopra(autore, &f));
        autore->close();
    });
    f.findChild<QAction*>("PopupAutore")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
}
