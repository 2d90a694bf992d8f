// The modal windows the main window opens, on the sample company, under each
// window manager: each asks for a minimise button; every control the window
// manager offers to minimise the modal window or the main window takes the
// whole program off the screen, where it stays; the task bar, a window list,
// Alt+Tab or an activation brings it back maximised as it was, with the modal
// window above it and active; a modal window closed while the program is
// minimised brings the main window back.
#include "tests/finestre/ProgrammaAperto.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/ui/FormCaricaFattura.h"
#include "data/DataModule.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "documents/VistaDocumento.h"
#include "documents/ui/PannelloStatoServizi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QWindow>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using documents::TFormAnteprimaFattura;
using namespace finestretest;

namespace {

// The user minimises the program from the modal window: its own minimise
// button, or the main window's where the window manager draws none on it.
void MinimizzaDaUnPulsante(QWidget* modale, QWidget& principale)
{
    if (!ClicSuMinimizza(modale)) ClicSuMinimizza(&principale);
}

// Counts, while it lives, the keys pressed on a window: what the window
// system hands the window, once each.
class TastiRicevuti : public QObject {
public:
    explicit TastiRicevuti(const QWidget* finestra) : finestra_(finestra->windowHandle()) { qApp->installEventFilter(this); }
    ~TastiRicevuti() override { qApp->removeEventFilter(this); }
    int Conta() const { return conta_; }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && o == finestra_ && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) ++conta_;
        return false;
    }

private:
    const QObject* finestra_;
    int conta_ = 0;
};

// What the user had on the window before the rounds of minimise and restore,
// checked after them: given the window, it sets its state and answers the
// check of it.
using StatoDellaFinestra = std::function<std::function<void()>(const Programma&, QWidget*)>;

// Opens the window from the main window of a program of its own, minimises it
// and activates the program again, then closes it.
void MinimizzaERiportaDallaPrincipale(const char* finestra,
                                       const std::function<void(TFormAnteprimaFattura&)>& apri,
                                       const std::function<void(documentstest::Pilota&)>& prima = {},
                                       const StatoDellaFinestra& stato = {},
                                       const std::function<void(Programma&)>& preparaDati = {})
{
    Programma p;
    p.MostraFattura();
    if (preparaDati) preparaDati(p);
    TFormAnteprimaFattura& f = *p.f;
    // Made at the start, as the program makes it.
    archive::TFormCaricaFattura archivioDocumenti(*p.archivio, &f);
    archive::FormCaricaFattura = &archivioDocumenti;
    documentstest::Pilota pilota;
    if (prima) prima(pilota);
    bool minimizzata = false;
    pilota.Quando(finestra, [&](QWidget* w) {
        ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(w); })) << finestra;
        EXPECT_TRUE(DecorazioniChieste(w) & 0x20) << finestra << ": asks for no minimise button";
        const std::function<void()> comeLoLascio = stato ? stato(p, w) : std::function<void()>();
        MinimizzaERiporta(w, f);
        if (comeLoLascio) comeLoLascio();
        minimizzata = true;
        w->close();
    });
    apri(f);
    EXPECT_TRUE(pilota.Finito()) << finestra << " " << pilota.Mancante().toStdString();
    EXPECT_TRUE(minimizzata) << finestra;
    EXPECT_TRUE(Attendi([&] { return AVista(&f); })) << finestra << ": the main window after it closed";
}

// The program the user just minimised leaves the screen and stays away;
// Alt+Tab brings it back, the main window maximised as it was, the modal
// window active and holding the keys, and it stays so. Alt may be let go
// while the window manager stands still: the program asks no activation
// before the window manager has handled it.
void FuoriEIndietroConAltTab(QWidget* modale, QWidget& principale, const std::string& come, bool altInRitardo = false)
{
    ASSERT_TRUE(Attendi([&] { return FinestreAVista().isEmpty() && Iconica(&principale); }))
        << come << ": " << Stato(modale);
    EXPECT_TRUE(RestaFuori()) << come << ": came back by itself: " << Stato(modale);
    if (altInRitardo) {
        EXPECT_EQ(AltTabColGestoreInRitardo(), 0) << come << ": activation asked before Alt's release was handled";
    } else {
        AltTab();
    }
    EXPECT_TRUE(Attendi([&] { return AVista(&principale) && AVista(modale) && Attiva(modale); }))
        << come << ", back by Alt+Tab: " << Stato(modale);
    EXPECT_TRUE(Massimizzata(&principale)) << come;
    EXPECT_TRUE(RestaAVista(modale, principale)) << come << ", back by Alt+Tab: " << Stato(modale);
}

// The invoices of the current year, more than a list shows at once, the
// second one dated after the third: opened on the year, a list says once that
// the series breaks the date order.
constexpr int FattureDellaSerie = 60;

void SerieLungaFuoriOrdine(Programma& p)
{
    archive::TArchivioDocumenti& archivio = *p.archivio;
    archivio.SelezionaArchivio("Fatture");
    archivio.CaricaElencoDocumenti(2025);
    auto& indice = p.t.dc->TabellaFatture;
    indice.First();
    std::vector<db::Variant> modello;
    for (int c = 0; c < indice.FieldCount(); ++c) modello.push_back(indice.Fields()[c]->AsVariant());
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(rtl::Date(), anno, mese, giorno);
    archivio.CaricaElencoDocumenti(anno);
    for (int numero = 1; numero <= FattureDellaSerie; ++numero) {
        indice.Append();
        for (int c = 0; c < indice.FieldCount(); ++c) indice.Fields()[c]->SetAsVariant(modello[size_t(c)]);
        indice.FieldByName("Fattura")->SetAsInteger(numero);
        indice.FieldByName("Modificatore")->SetAsString("");
        indice.FieldByName("Data")->SetAsDateTime(numero == 2 ? rtl::EncodeDate(anno, 12, 31)
                                                              : rtl::EncodeDate(anno, 1, 1) + numero);
        indice.Post();
    }
    archivio.SalvaElencoDocumenti(anno);
}

// How many times the program said that the series breaks the date order.
long AvvisiFuoriOrdine(const Programma& p)
{
    const std::string testo = "Esistono documenti che non rispettano la sequenza cronologica di emissione (3)";
    return std::count_if(p.dialoghi.calls.begin(), p.dialoghi.calls.end(),
                         [&](const auto& c) { return c.kind == "message" && c.text == testo; });
}

// On a list of documents opened on the long series: the user clicks the tenth
// row and scrolls the list by its scroll bar (the wheel moves the current
// row, as in every data grid). After the rounds of minimise and restore the
// same row is selected, the list scrolled as the user left it, and the
// program said nothing more than at the opening (the archive says there that
// the series breaks the date order).
StatoDellaFinestra RigaEScorrimento(const char* griglia, long avvisiAllApertura)
{
    return [griglia, avvisiAllApertura](const Programma& p, QWidget* w) -> std::function<void()> {
        auto* lista = w->findChild<QAbstractItemView*>(griglia);
        if (!lista) {
            ADD_FAILURE() << griglia;
            return {};
        }
        EXPECT_EQ(AvvisiFuoriOrdine(p), avvisiAllApertura) << "at the opening";
        EXPECT_EQ(lista->model()->rowCount(), FattureDellaSerie);
        const QModelIndex decima = lista->model()->index(9, 1);
        Clic(lista->viewport(), lista->visualRect(decima).center());
        EXPECT_TRUE(Attendi([&] { return lista->currentIndex().row() == 9; })) << "row " << lista->currentIndex().row();
        // A quick click on the scroll bar below its handle, one page down (a
        // button held down would go on scrolling).
        QScrollBar* barra = lista->verticalScrollBar();
        PuntatoreSu(barra, QPoint(barra->width() / 2, barra->height() * 3 / 4));
        Esegui("xdotool", {"click", "1"});
        EXPECT_TRUE(Attendi([&] { return barra->value() > 0; })) << "the scroll bar scrolled nothing";
        GestoreAlPasso();
        const int scorrimento = barra->value();
        return [&p, lista, barra, scorrimento, avvisiAllApertura] {
            EXPECT_EQ(lista->currentIndex().row(), 9);
            EXPECT_EQ(lista->selectionModel()->selectedRows().size(), 1);
            EXPECT_TRUE(lista->selectionModel()->isRowSelected(9, {}));
            EXPECT_EQ(barra->value(), scorrimento);
            EXPECT_EQ(AvvisiFuoriOrdine(p), avvisiAllApertura) << "said again after the program came back";
        };
    };
}

std::function<void(TFormAnteprimaFattura&)> Voce(const char* nome)
{
    return [nome](TFormAnteprimaFattura& f) {
        QAction* azione = f.findChild<QAction*>(nome);
        ASSERT_NE(azione, nullptr) << nome;
        azione->trigger();
    };
}

} // namespace

TEST(ModaliMinimizzate, AnteprimaDiUnRiepilogo)
{
    MinimizzaERiportaDallaPrincipale(
        "FormAnteprimaStampa", [](TFormAnteprimaFattura& f) { QTest::mouseClick(f.BtnRiepilogo, Qt::LeftButton); },
        &Programma::ParametriRiepilogo);
}

TEST(ModaliMinimizzate, EditorDegliElementi)
{
    MinimizzaERiportaDallaPrincipale("FormModificaReport", [](TFormAnteprimaFattura& f) {
        // A common style has elements to edit.
        testsupport::Scegli(f.EditStile, "Elegante");
        ASSERT_EQ(f.Vista().StileCorrente(), "Elegante");
        QTest::mouseClick(f.BtnModificaReport, Qt::LeftButton);
    });
}

TEST(ModaliMinimizzate, EditorDelleImpostazioni)
{
    MinimizzaERiportaDallaPrincipale("FormImpostazioniCustom",
                                     [](TFormAnteprimaFattura& f) { QTest::mouseClick(f.BtnImpostazioni, Qt::LeftButton); });
}

TEST(ModaliMinimizzate, ElencoDeiMessaggi)
{
    MinimizzaERiportaDallaPrincipale("FormLogViewer", [](TFormAnteprimaFattura& f) {
        for (const char* nome : {"LedGreen", "LedYellow", "LedRed"})
            if (auto* luce = f.PnlResizeStatusMessage->findChild<QWidget*>(nome); luce && luce->isVisible()) {
                QTest::mouseDClick(luce, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no light on the status panel";
    });
}

// The archive and the document list come back as the user left them: their
// opening work (reading the year, saying that a series breaks the date
// order) is not done again when the program comes back.
TEST(ModaliMinimizzate, ArchivioFatture)
{
    MinimizzaERiportaDallaPrincipale(
        "FormCaricaFattura", [](TFormAnteprimaFattura& f) { QTest::mouseClick(f.BtnCarica, Qt::LeftButton); }, {},
        RigaEScorrimento("Grid", 1), SerieLungaFuoriOrdine);
}

TEST(ModaliMinimizzate, ElencoDocumenti)
{
    MinimizzaERiportaDallaPrincipale("FormListaDocumenti", Voce("PopupStampaMultipla"), {},
                                     RigaEScorrimento("Griglia", 0), SerieLungaFuoriOrdine);
}

TEST(ModaliMinimizzate, ElencoAliquoteIva)
{
    MinimizzaERiportaDallaPrincipale("FormAliquoteIva", Voce("PopAliquoteIva"));
}

TEST(ModaliMinimizzate, Statistiche)
{
    MinimizzaERiportaDallaPrincipale("FormStatistiche",
                                     [](TFormAnteprimaFattura& f) { QTest::mouseClick(f.BtnStatistiche, Qt::LeftButton); });
}

TEST(ModaliMinimizzate, MastrinoCliente)
{
    MinimizzaERiportaDallaPrincipale("FormMastrinoCliente", Voce("PopupMastrinoCliente"));
}

TEST(ModaliMinimizzate, ElencoClienti)
{
    MinimizzaERiportaDallaPrincipale("FormDatiClienti", Voce("PopAnagraficaClienti"));
}

TEST(ModaliMinimizzate, Autore)
{
    MinimizzaERiportaDallaPrincipale("FormAboutBox", Voce("PopupAutore"));
}

TEST(ModaliMinimizzate, UnaFinestraModaleChiusaAProgrammaMinimizzatoRiportaLaPrincipale)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    documentstest::Pilota pilota;
    Programma::ParametriRiepilogo(pilota);
    pilota.Quando("FormAnteprimaStampa", [&](QWidget* anteprima) {
        ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(anteprima); }));
        MinimizzaDaUnPulsante(anteprima, f);
        ASSERT_TRUE(Attendi([] { return FinestreAVista().isEmpty(); }))
            << "left on screen: " << FinestreAVista().join(", ").toStdString();
        // Closed from a task bar's menu while the program is minimised.
        ChiudiDaBarra(anteprima);
    });
    QTest::mouseClick(f.BtnRiepilogo, Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_TRUE(Attendi([&] { return AVista(&f); })) << "the main window back";
    EXPECT_TRUE(Massimizzata(&f));
}

TEST(ModaliMinimizzate, AttivareLaFinestraModaleRiportaTuttoIlProgramma)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    documentstest::Pilota pilota;
    pilota.Quando("FormAboutBox", [&](QWidget* autore) {
        ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(autore); }));
        MinimizzaDaUnPulsante(autore, f);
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

// Alt+Tab brings the program back, and it stays back: a window manager whose
// switcher shows each minimised window it passes over for as long as it is
// on it must find the program waiting for the switcher to close. Several
// rounds in a row, since what goes wrong depends on timing, each after
// another of the window manager's ways to minimise; then rounds with Alt let
// go while the window manager stands still, as a busy machine makes it.
TEST(ModaliMinimizzate, AltTabRiportaIlProgrammaCheRestaAVista)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    documentstest::Pilota pilota;
    pilota.Quando("FormImpostazioniCustom", [&](QWidget* impostazioni) {
        const std::vector<std::pair<std::string, std::function<void()>>> modi = {
            {"its own minimise button", [&] { MinimizzaDaUnPulsante(impostazioni, f); }},
            {"the window manager's key or its window menu",
             [&] {
                 ProgrammaAlPasso();
                 if (!Minimizzabile(impostazioni))
                     MinimizzaDalMenu(&f);
                 else if (TastoMinimizza().isEmpty())
                     MinimizzaDalMenu(impostazioni);
                 else
                     Tasti(TastoMinimizza());
             }},
            {"the main window's window menu", [&] { MinimizzaDalMenu(&f); }},
            {"its own minimise button again", [&] { MinimizzaDaUnPulsante(impostazioni, f); }},
        };
        for (const auto& [come, minimizza] : modi) {
            ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(impostazioni); })) << come;
            minimizza();
            FuoriEIndietroConAltTab(impostazioni, f, come);
        }
        // Alt let go while the window manager stands still.
        for (const auto& [come, minimizza] : {modi[0], modi[1]}) {
            const std::string tardi = come + ", Alt let go late";
            ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(impostazioni); })) << tardi;
            minimizza();
            FuoriEIndietroConAltTab(impostazioni, f, tardi, true);
        }
        impostazioni->close();
    });
    QTest::mouseClick(f.BtnImpostazioni, Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
}

// The summary preview's own minimise button, one click each time, several
// times in a row: the preview never bounces back alone, and back from the
// task bar the keys go to the preview, never to a window it blocks. Then
// once with the window manager late on the button's release.
TEST(ModaliMinimizzate, IlPulsanteDellAnteprimaLaMinimizzaSenzaRimbalzi)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    documentstest::Pilota pilota;
    Programma::ParametriRiepilogo(pilota);
    pilota.Quando("FormAnteprimaStampa", [&](QWidget* anteprima) {
        UnClicAllaVolta(anteprima, f, anteprima, 5);
        UnClicAllaVolta(anteprima, f, anteprima, 1, {}, ClicInRitardoSenzaAttivazioni);
        anteprima->close();
    });
    QTest::mouseClick(f.BtnRiepilogo, Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
}

// The main window minimised as soon as the settings editor is on screen,
// by its own minimise button (where the editor does not cover it) or its
// window menu, and brought back by Alt+Tab: every window comes back and
// stays, the editor active and holding the keys. Each round on an editor
// just opened, several times in a row, since what goes wrong depends on
// timing.
TEST(ModaliMinimizzate, LaPrincipaleMinimizzataAppenaApertaUnaModaleTornaConAltTab)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    documentstest::Pilota pilota;
    const std::vector<std::pair<std::string, std::function<bool(QWidget*)>>> modi = {
        {"the main window's minimise button",
         [&](QWidget* impostazioni) {
             const std::optional<QPoint> pulsante = PulsanteMinimizza(&f);
             if (!pulsante || GeometriaCornice(impostazioni).contains(*pulsante)) return false;
             return ClicSuMinimizza(&f, 1);
         }},
        {"the main window's window menu",
         [&](QWidget*) {
             MinimizzaDalMenu(&f);
             return true;
         }},
    };
    for (int volta = 1; volta <= 3; ++volta)
        for (const auto& [come, minimizza] : modi) {
            const std::string giro = come + ", round " + std::to_string(volta);
            pilota.Quando("FormImpostazioniCustom", [&, &minimizza = minimizza](QWidget* impostazioni) {
                ASSERT_TRUE(Attendi([&] { return AVista(impostazioni); })) << giro;
                if (!minimizza(impostazioni)) {
                    impostazioni->close();
                    return;
                }
                FuoriEIndietroConAltTab(impostazioni, f, giro);
                impostazioni->close();
            });
            QTest::mouseClick(f.BtnImpostazioni, Qt::LeftButton);
            ASSERT_TRUE(pilota.Finito()) << giro << ": " << pilota.Mancante().toStdString();
        }
}

// After every round of minimise and restore the summary preview takes the
// keys as it did: the letters typed reach it (its search field, when the user
// was in it), Esc closes it, also after Alt pressed and let go alone, and the
// program is back on the main window, active and taking keys. Each
// round on a summary opened again in the same program, as a user opens it:
// "Riepilogo" on the main window clicked again as soon as the last summary
// closed (before the window manager has handed the main window the focus),
// Enter on the parameters (their default button), which belong to the main
// window; then the round on the preview. The first round is a click on a
// frame's minimise button, which takes the pointer off the middle of the
// screen, where the display starts with it: xfwm4 opens its window switcher
// there, and a switcher let go with the pointer on it brings nothing back.
TEST(ModaliMinimizzate, DopoOgniGiroLAnteprimaDelRiepilogoPrendeITasti)
{
    Programma p;
    TFormAnteprimaFattura& f = *p.f;
    documentstest::Pilota pilota;
    // The window manager's key, as a hand presses it: the modifier down, the
    // key, the modifier up once the window manager has taken the key; its
    // window menu where it has no key.
    const auto tastoOMenu = [](QWidget* anteprima) {
        ProgrammaAlPasso();
        if (TastoMinimizza().isEmpty()) {
            MinimizzaDalMenu(anteprima);
            return;
        }
        const QStringList tasti = TastoMinimizza().split('+');
        Esegui("xdotool", {"keydown", tasti.first()});
        GestoreAlPasso();
        Esegui("xdotool", {"key", tasti.last()});
        GestoreAlPasso();
        Esegui("xdotool", {"keyup", tasti.first()});
    };
    struct Giro {
        std::string come;
        std::function<void(QWidget*)> minimizza;
        std::function<void()> riporta;
        bool nellaRicerca; // the user clicked the search field first
        bool altDaSolo;    // back, the user pressed and let go Alt alone
    };
    const std::vector<Giro> giri = {
        {"its own minimise button, back from the task bar", [&](QWidget* a) { MinimizzaDaUnPulsante(a, f); },
         [&] { RiportaDallaBarra(f); }, false, false},
        {"the window manager's key, back by Alt+Tab", tastoOMenu, [] { AltTab(); }, false, false},
        {"the same, typing in the search field", tastoOMenu, [] { AltTab(); }, true, false},
        {"the main window's window menu, back by Alt+Tab, then Alt alone", [&](QWidget*) { MinimizzaDalMenu(&f); },
         [] { AltTab(); }, false, true},
    };
    for (const Giro& giro : giri) {
        const std::string& come = giro.come;
        pilota.Quando("FormSceltaRiepilogo", [&](QWidget* parametri) {
            ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(parametri); })) << come << ": the parameters";
            EXPECT_TRUE(Proprieta(parametri, "WM_TRANSIENT_FOR").endsWith(Id(&f)))
                << come << ": the parameters belong to " << Proprieta(parametri, "WM_TRANSIENT_FOR").toStdString();
            testsupport::Scegli(static_cast<archive::TFormSceltaRiepilogo*>(parametri)->EditAnno, "2025");
            ProgrammaAlPasso();
            Tasti("Return");
            if (!Attendi([&] { return !parametri->isVisible(); })) {
                ADD_FAILURE() << come << ": Enter did not open the summary";
                static_cast<QDialog*>(parametri)->reject();
            }
        });
        pilota.Quando("FormAnteprimaStampa", [&](QWidget* anteprima) {
            ASSERT_TRUE(Attendi([&] { return ProntaEAttiva(anteprima); })) << come;
            auto* ricerca = anteprima->findChild<QLineEdit*>("EditRicerca");
            if (giro.nellaRicerca) {
                Clic(ricerca);
                ASSERT_TRUE(Attendi([&] { return ricerca->hasFocus(); })) << come;
            }
            giro.minimizza(anteprima);
            EXPECT_TRUE(Attendi([&] { return FinestreAVista().isEmpty() && Iconica(&f); }))
                << come << ": " << Stato(anteprima);
            EXPECT_TRUE(RestaFuori()) << come << ", came back by itself: " << Stato(anteprima);
            giro.riporta();
            EXPECT_TRUE(Attendi([&] { return AVista(&f) && AVista(anteprima) && Attiva(anteprima); }))
                << come << ", back: " << Stato(anteprima);
            EXPECT_TRUE(RestaAVista(anteprima, f)) << come << ", back: " << Stato(anteprima);
            if (giro.altDaSolo) {
                ProgrammaAlPasso();
                Esegui("xdotool", {"keydown", "alt"});
                GestoreAlPasso();
                Esegui("xdotool", {"keyup", "alt"});
            }
            const TastiRicevuti tasti(anteprima);
            ProgrammaAlPasso();
            Esegui("xdotool", {"type", "--delay", "20", "abc"});
            EXPECT_TRUE(Attendi([&] { return tasti.Conta() == 3; }))
                << come << ": " << tasti.Conta() << " of the letters reached the preview; " << Stato(anteprima);
            if (giro.nellaRicerca) {
                EXPECT_EQ(ricerca->text().toStdString(), "abc") << come;
            }
            Tasti("Escape");
            if (!Attendi([&] { return !anteprima->isVisible(); })) {
                ADD_FAILURE() << come << ": Esc did not close the preview: " << Stato(anteprima);
                anteprima->close();
            }
        });
        QTest::mouseClick(f.BtnRiepilogo, Qt::LeftButton);
        ASSERT_TRUE(pilota.Finito()) << come << ": " << pilota.Mancante().toStdString();
    }
    // The last summary closed with Esc hands the keys back to the main window.
    EXPECT_TRUE(Attendi([&] { return ProntaEAttiva(&f) && !QApplication::activeModalWidget(); }))
        << "the main window after the summaries: " << Stato(&f);
    const TastiRicevuti tasti(&f);
    ProgrammaAlPasso();
    Tasti("shift");
    EXPECT_TRUE(Attendi([&] { return tasti.Conta() == 1; })) << "the main window takes no keys: " << Stato(&f);
}
