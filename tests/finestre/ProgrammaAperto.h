// The main window open on the sample company under openbox, maximised and
// active as the window manager shows it, its windows wired as the program
// wires them; and the round of a modal window minimised from its title bar and
// the program activated again from a task bar. Header-only.
#pragma once

#include "tests/finestre/ServerX.h"

#include "archive/ui/FormSceltaRiepilogo.h"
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
#include <QTest>

#include <memory>
#include <string>

namespace finestretest {

struct Programma : testsupport::AziendaEsempioAperta {
    std::unique_ptr<documents::TFormAnteprimaFattura> f;

    Programma()
    {
        support::ImpostaCartellaLingue(PV_DIST_DIR "/Langs/");
        documents::InstallaFormatiComuni(PV_DIST_DIR "/Report/");
        dialoghi.Answer(support::IDYES); // import the common styles
        f = std::make_unique<documents::TFormAnteprimaFattura>();
        programma::CollegaFinestre(*f, *archive::ArchivioDocumenti);
        f->showMaximized();
        EXPECT_TRUE(Attendi([this] { return AVista(f.get()) && Massimizzata(f.get()) && Attiva(f.get()); }));
    }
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

// Minimised from its title bar, then the program activated from a task bar.
inline void MinimizzaERiporta(QWidget* modale, QWidget& principale)
{
    const std::string nome = modale->objectName().toStdString();
    ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(modale); })) << nome << " shown and active";

    Minimizza(modale);
    EXPECT_TRUE(Attendi([] { return FinestreAVista().isEmpty(); }))
        << nome << ": left on screen: " << FinestreAVista().join(", ").toStdString();
    EXPECT_TRUE(Iconica(&principale)) << nome;
    EXPECT_TRUE(Iconica(modale)) << nome;

    AttivaDaBarra(&principale);
    EXPECT_TRUE(Attendi([&] { return AVista(&principale) && AVista(modale) && Attiva(modale); }))
        << nome << ": back, with the modal window active; on screen: " << FinestreAVista().join(", ").toStdString()
        << ", active: " << Id(FinestraAttiva()).toStdString() << " (the modal window: " << Id(modale).toStdString()
        << ")";
    EXPECT_TRUE(Massimizzata(&principale)) << nome << ": the main window maximised as it was";
    EXPECT_TRUE(Sopra(modale, &principale)) << nome << ": above the main window";
}

} // namespace finestretest
