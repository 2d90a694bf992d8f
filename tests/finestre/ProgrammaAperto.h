// The main window open on the sample company under a window manager,
// maximised and active as the window manager shows it, its windows wired as
// the program wires them; and the rounds of a modal window minimised and
// brought back with each of the window manager's controls. Header-only.
#pragma once

#include "tests/finestre/ServerX.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "archive/ui/FormSceltaRiepilogo.h"
#include "components/FuocoAlProprietario.h"
#include "components/PosizioneDalServer.h"
#include "documents/FormatiStampa.h"
#include "documents/ui/AnteprimaFattura.h"
#include "programma/CollegamentiProgramma.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AziendaEsempioAperta.h"
#include "tests/helpers/Tastiera.h"

#include "Support/Lingua.h"
#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace finestretest {

struct Programma : testsupport::AziendaEsempioAperta {
    std::unique_ptr<documents::TFormAnteprimaFattura> f;

    Programma()
    {
        // As the program's application object does.
        components::PosizioneDalServer();
        components::FuocoAlProprietario();
        support::ImpostaCartellaLingue(testsupport::CartellaProgramma() + "Langs/");
        documents::InstallaFormatiComuni(testsupport::CartellaProgramma() + "Report/");
        dialoghi.Answer(support::IDYES); // import the common styles
        f = std::make_unique<documents::TFormAnteprimaFattura>();
        programma::CollegaFinestre(*f, *archive::ArchivioDocumenti);
        // The window manager has finished starting (see sotto_gestore.sh) and
        // answers from its event loop: the main window appears to it as a new
        // one, to make active.
        GestoreAlPasso();
        f->showMaximized();
        EXPECT_TRUE(Attendi([this] { return Pronta() || (AVista(f.get()) && AttivaDiNuovo()); }))
            << "on screen " << AVista(f.get()) << ", maximised " << Massimizzata(f.get()) << ", active "
            << Attiva(f.get()) << "; the active window " << Id(FinestraAttiva()).toStdString() << ", the main window "
            << Id(f.get()).toStdString() << "; activation asked again " << richieste << " times";
        if (richieste > 0)
            std::cout << "The window manager left the main window inactive: activated again " << richieste << " times\n";
    }
    bool Pronta() const { return AVista(f.get()) && Massimizzata(f.get()) && Attiva(f.get()); }

    // A window manager may leave a window it has just shown inactive (xfwm4
    // does, now and then on a busy machine): once it has handled the window's
    // showing and is in step with the program, the user activates the window
    // from the task bar, as often as it stays inactive. True once it is ready.
    bool AttivaDiNuovo()
    {
        GestoreAlPasso();
        if (!Attiva(f.get())) {
            ++richieste;
            AttivaDaBarra(f.get());
            GestoreAlPasso();
        }
        return Pronta();
    }
    int richieste = 0;

    ~Programma()
    {
        dialoghi.Answer(support::IDYES);
        f->close();
        support::ImpostaCartellaLingue("");
    }

    // The first invoice of the sample company shown.
    void MostraFattura()
    {
        archivio->SelezionaArchivioDaTipologia("FT");
        ASSERT_TRUE(archivio->ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15)));
    }


    // The summary's parameters: 2025, then "Riepilogo" opens the preview.
    static void ParametriRiepilogo(documentstest::Pilota& pilota)
    {
        pilota.Quando("FormSceltaRiepilogo", [](QWidget* w) {
            auto* parametri = static_cast<archive::TFormSceltaRiepilogo*>(w);
            testsupport::Scegli(parametri->EditAnno, "2025");
            QTest::mouseClick(parametri->BtnRiepilogo, Qt::LeftButton);
            parametri->reject();
        });
    }
};

// Shown and active for the window manager and for the program: the program
// has handled the focus the window manager moved while the window opened.
inline bool ProntaEAttiva(QWidget* finestra)
{
    return AVista(finestra) && Attiva(finestra) && QApplication::activeWindow() == finestra;
}

// Nothing of the program comes back on screen for two seconds.
inline bool RestaFuori()
{
    const QDeadlineTimer scadenza(2000);
    do {
        QCoreApplication::processEvents();
        if (!FinestreAVista().isEmpty()) return false;
    } while (!scadenza.hasExpired());
    return true;
}

// The program stays as it came back for three seconds: every window on
// screen, the modal window active and holding the keys; nothing leaves again
// by itself, and the keys never stay with a blocked window. The window
// manager may still focus a blocked window once as it finishes bringing the
// program back (fluxbox does, late on a busy machine): the program hands
// the keys back to the modal window, and they stay there.
inline bool RestaAVista(QWidget* modale, QWidget& principale)
{
    const auto aVista = [&] { return AVista(&principale) && AVista(modale); };
    const auto colModale = [&] { return Attiva(modale) && FinestraColFuoco() == modale->winId(); };
    bool ripresi = false;
    const QDeadlineTimer scadenza(3000);
    do {
        QCoreApplication::processEvents();
        if (!aVista()) return false;
        if (!colModale()) {
            if (std::exchange(ripresi, true) || !Attendi([&] { return !aVista() || colModale(); }) || !aVista())
                return false;
        }
    } while (!scadenza.hasExpired());
    return true;
}

// What a window test reports of the program's windows: those on screen, the
// active one and the one with the keys, and the one the program holds active.
inline std::string Stato(const QWidget* modale)
{
    const QWidget* attiva = QApplication::activeWindow();
    return "on screen: " + FinestreAVista().join(", ").toStdString() + "; active: " + Id(FinestraAttiva()).toStdString() +
           ", keys: " + Id(FinestraColFuoco()).toStdString() + " (the modal window: " + Id(modale).toStdString() +
           "); active for the program: " + (attiva ? (attiva->objectName() + " " + Id(attiva)).toStdString() : "none");
}

// One round: the modal window shown and active, the user takes the program
// off the screen, it stays away, the user brings it back: every window back,
// the main window maximised as it was, the modal window above it and active.
inline void Giro(QWidget* modale, QWidget& principale, const std::string& come, const std::function<void()>& minimizza,
                 const std::function<void()>& riporta)
{
    const std::string nome = modale->objectName().toStdString() + ", " + come;
    ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(modale); })) << nome << ": shown and active";
    minimizza();
    EXPECT_TRUE(Attendi([&] { return FinestreAVista().isEmpty() && Iconica(&principale); }))
        << nome << ", left " << Stato(modale);
    EXPECT_TRUE(RestaFuori()) << nome << ": came back by itself: " << Stato(modale);
    riporta();
    EXPECT_TRUE(Attendi([&] { return AVista(&principale) && AVista(modale) && Attiva(modale); }))
        << nome << ": back, with the modal window active; on screen: " << FinestreAVista().join(", ").toStdString()
        << ", active: " << Id(FinestraAttiva()).toStdString() << " (the modal window: " << Id(modale).toStdString()
        << ")";
    EXPECT_TRUE(Massimizzata(&principale)) << nome << ": the main window maximised as it was";
    EXPECT_TRUE(Sopra(modale, &principale)) << nome << ": above the main window";
}

// The user brings the program back from the task bar: icewm's button of the
// main window (the first one), elsewhere a task bar's request.
inline void RiportaDallaBarra(QWidget& principale)
{
    ProgrammaAlPasso();
    const QList<QPoint> pulsanti = PulsantiBarra();
    if (pulsanti.isEmpty())
        AttivaDaBarra(&principale);
    else
        ClicSulloSchermo(pulsanti.first());
}

// A click on a frame's button whose release the window manager handles late
// (see ClicColGestoreInRitardo): the program, which the press may have left
// with the focus on the window clicked, reads the modal window still on
// screen and must not ask for it to be activated (the window manager would
// take that request after the release and show the program again).
inline void ClicInRitardoSenzaAttivazioni(QPoint pulsante)
{
    EXPECT_EQ(ClicColGestoreInRitardo(pulsante), 0) << "activation asked before the release was handled";
}

// The window manager's key on the active modal window. A press the window
// manager has handled without changing any window of the program (none
// minimised, not even for a moment), the modal window still active and
// holding the keys, is one it did not take: the user presses it again, up to
// three presses in all, as with a frame's button. A press that changed any
// window counts, whatever followed, and so does one after which the keys
// went elsewhere: the caller's checks judge what the program did.
inline void PremiTastoMinimizza(QWidget* modale)
{
    StatiCambiati stati;
    for (int volta = 0; volta < 3; ++volta) {
        ProgrammaAlPasso();
        Tasti(TastoMinimizza());
        GestoreAlPasso();
        if (stati.Conta() > 0 || !ProntaEAttiva(modale) || FinestraColFuoco() != modale->winId()) return;
        std::cout << modale->objectName().toStdString() << ": the window manager did not take its key; pressed again\n";
    }
}

// Rounds of one click on a frame's minimise button, the modal window's own or
// the main window's, never a second click: the program leaves at that click
// and stays away; brought back from the task bar it stays, the keys with the
// modal window. Several rounds in a row, since what goes wrong depends on
// timing; before each one the user may do something else first (click the
// main window), and the click may be one of its own (one the window manager
// handles late).
inline void UnClicAllaVolta(QWidget* modale, QWidget& principale, const QWidget* conIlPulsante, int giri,
                            const std::function<void()>& prima = {},
                            const std::function<void(QPoint)>& clicca = ClicSulloSchermo)
{
    for (int volta = 1; volta <= giri; ++volta) {
        ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(modale); })) << "round " << volta;
        if (prima) {
            prima();
            ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(modale); })) << "round " << volta << ": " << Stato(modale);
        }
        ASSERT_TRUE(ClicSuMinimizza(conIlPulsante, 1, clicca)) << conIlPulsante->objectName().toStdString() << ": no minimise button";
        EXPECT_TRUE(Attendi([&] { return FinestreAVista().isEmpty() && Iconica(&principale); }))
            << "round " << volta << ", one click: " << Stato(modale);
        EXPECT_TRUE(RestaFuori()) << "round " << volta << ", came back by itself: " << Stato(modale);
        RiportaDallaBarra(principale);
        EXPECT_TRUE(Attendi([&] { return AVista(&principale) && AVista(modale) && Attiva(modale); }))
            << "round " << volta << ": " << Stato(modale);
        EXPECT_TRUE(RestaAVista(modale, principale)) << "round " << volta << ": " << Stato(modale);
    }
}

// Every way the window manager offers to minimise the program while the
// modal window is open, each followed by a way back:
// - the modal window's own minimise button, back from the task bar; where
//   the window manager draws none, the main window's button must not be
//   covered by the modal window, and the minimise the window manager offers
//   in its window menu all the same (openbox) is tried instead;
// - the main window's minimise button, back by activating the modal window
//   (a window list), or from the task bar when the first round did not run;
// - the minimise of the main window's window menu, back by Alt+Tab;
// - the window manager's key on the modal window, back by activating the
//   main window.
inline void MinimizzaERiporta(QWidget* modale, QWidget& principale)
{
    const std::string nome = modale->objectName().toStdString();
    ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(modale); })) << nome << " shown and active";
    const std::optional<QPoint> suModale = PulsanteMinimizza(modale);
    const std::optional<QPoint> suPrincipale = PulsanteMinimizza(&principale);
    ASSERT_TRUE(suPrincipale) << nome << ": the main window's minimise button";
    const bool coperto = GeometriaCornice(modale).contains(*suPrincipale);
    // A window between the two (a step below the modal window) may lie over
    // the main window's button where the window manager placed it.
    bool copertoDaAltre = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != modale && w != &principale && w->isVisible() && w->windowType() == Qt::Dialog &&
            GeometriaCornice(w).contains(*suPrincipale))
            copertoDaAltre = true;
    const bool minimizzabile = Minimizzabile(modale);
    if (suModale)
        Giro(modale, principale, "its own minimise button", [&] { ClicSuMinimizza(modale); },
             [&] { RiportaDallaBarra(principale); });
    else
        EXPECT_FALSE(coperto) << nome << ": covers the main window's minimise button and offers none of its own";
    if (!suModale && minimizzabile)
        Giro(modale, principale, "the window menu's minimise", [&] { MinimizzaDalMenu(modale); },
             [&] { RiportaDallaBarra(principale); });
    if (!coperto && !copertoDaAltre)
        Giro(modale, principale, "the main window's minimise button", [&] { ClicSuMinimizza(&principale); }, [&] {
            if (suModale)
                AttivaDaBarra(modale);
            else
                RiportaDallaBarra(principale);
        });
    Giro(modale, principale, "the main window's window menu, back by Alt+Tab", [&] { MinimizzaDalMenu(&principale); },
         [] { AltTab(); });
    if (!TastoMinimizza().isEmpty() && minimizzabile)
        Giro(modale, principale, "the window manager's key", [&] { PremiTastoMinimizza(modale); },
             [&] { AttivaDaBarra(&principale); });
}

} // namespace finestretest
