// Saving window pictures for scripts/screens.sh, and the set-up the picture
// programs share.
#include "screens/Schermata.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Arrotondamento.h"
#include "Support/FileHelpers.h"
#include "Support/ui/Aspetto.h"
#include "data/DataModule.h"
#include "documents/FormatiStampa.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/report/render/TrpRenderer.h"
#include "services/AziendaEsempio.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace schermate {

namespace {

// Builds the target path under CartellaSchermate() on every call, so a change to PV_SCREENS_DIR
// between calls is picked up. mkpath also succeeds when the folder already exists. The outcome
// goes to stdout when saved or stderr when not, together with the full path, and the result of
// QImage::save is returned.
bool SalvaImmagine(const QImage& immagine, const std::string& nome)
{
    QDir().mkpath(QString::fromStdString(CartellaSchermate()));
    const QString path = QString::fromStdString(CartellaSchermate() + "/" + nome + ".png");
    const bool ok = immagine.save(path, "PNG");
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(path));
    return ok;
}

} // namespace

void Avvia(int& argc, char** argv)
{
    // A second call finds the existing instance and does nothing. argc is taken by reference
    // because QApplication keeps a reference to it for its whole life.
    if (!QApplication::instance()) new QApplication(argc, argv);
}

std::string CartellaProgramma()
{
    // The trailing slash lets callers append file and folder names directly. mkpath creates
    // "Pennaverde3" and its "Config" folder in one step.
    const std::string programma = QDir::homePath().toStdString() + "/Pennaverde3/";
    QDir().mkpath(QString::fromStdString(programma + "Config"));
    return programma;
}

void PreparaProgramma(data::TDC& dc)
{
    // The tables are made before the button pictures are set and the default print layouts are
    // copied from the sources into the folder the program reads them from.
    dc.DCCreate();
    ImpostaImmagini();
    support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", documents::CartellaFormatiPredefiniti(), false);
}

void ImpostaImmagini()
{
    // This uses the build's program folder from testsupport, not the home folder that
    // schermate::CartellaProgramma returns.
    support::ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
}

bool InstallaEsempio(data::TDC& dc)
{
    // Only std::exception is caught and turned into false. Any other thrown type passes through to
    // the caller.
    try {
        services::InstallaAziendaEsempio(dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sample company: %s\n", e.what());
        return false;
    }
}

void ImpostaArrotondamenti()
{
    // The three functions are passed in the order normal, up, down.
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
}

std::string CartellaSchermate()
{
    const char* dir = std::getenv("PV_SCREENS_DIR");
    // An empty variable counts as unset, so PV_SCREENS_DIR="" still gives the relative folder
    // "screens".
    return dir && *dir ? dir : "screens";
}

bool Salva(QWidget& finestra, const std::string& nome)
{
    finestra.show();
    // Five rounds of pending events let the layout and paint events queued by show() run before
    // grab() renders the widget at its current size.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return SalvaImmagine(finestra.grab().toImage(), nome);
}

void FotografaModale(const std::string& nome)
{
    // A zero-delay timer fires only once an event loop is turning, which is the dialog's own loop
    // once the caller opens it modally right after this call.
    QTimer::singleShot(0, [nome] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            Salva(*d, nome);
            // Ending with result 2 makes the caller's modal call return, so the program goes on.
            d->done(2);
        } else {
            // The lambda schedules itself again and retries on every turn until some modal dialog
            // is active.
            FotografaModale(nome); // not shown yet: the next turn of the event loop
        }
    });
}

bool SalvaPagina(const report::TrpPreparedPage& pagina, const std::string& nome)
{
    // The page is rendered at a scale of 1.25 before it is saved.
    return SalvaImmagine(report::RenderPageImage(pagina, 1.25), nome);
}

} // namespace schermate
