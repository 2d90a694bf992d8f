// Opening the program on a year of 1,000, 10,000 or 50,000 invoices: from
// the start of a new process to the first paint of the main window and of the
// archive window showing the year's list, and the process's peak resident
// memory; beside it, a bare Qt window started the same way (a new process,
// the same platform, shown maximised, timed to its first paint).
//
// The program's process starts as the program does (its application object,
// the data module with the company loaded, the archive service, the main
// window wired to the other windows and shown maximised), then shows the
// archive window, which reads the year's index and lists it. The company is
// the benchmarks' test company (DittaDiProva.h); the year is the current one,
// which the archive window shows first. Qt draws offscreen in both processes.
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Applicazione.h"
#include "archive/ArchivioDocumenti.h"
#include "archive/ui/FinestreArchivio.h"
#include "archive/ui/FormCaricaFattura.h"
#include "bench/archive/DittaDiProva.h"
#include "bench/archive/ProcessoNuovo.h"
#include "components/TEventDBGrid.h"
#include "documents/ui/AnteprimaFattura.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TempFiles.h"
#include "programma/CollegamentiProgramma.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

int AnnoCorrente()
{
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(rtl::Date(), anno, mese, giorno);
    return anno;
}

// The run's folder with the company and its year of invoices: the index rows
// only, which are all the list reads.
struct Ambiente {
    std::string cartella = rtl::CreateTempFolder("bench_avvio.");
    explicit Ambiente(int documenti)
    {
        auto dc = bencharchivio::CreaDittaDiProva(cartella);
        archive::TArchivioDocumenti archivio(*dc);
        archivio.SelezionaArchivioDaTipologia("FT");
        archivio.CaricaElencoDocumenti(AnnoCorrente());
        bencharchivio::AggiungiRigheIndice(dc->TabellaFatture, 1, documenti, AnnoCorrente(), "FT");
        archivio.SalvaElencoDocumenti(AnnoCorrente());
    }
    ~Ambiente() { std::filesystem::remove_all(cartella); }
};

// The folder of a size, made once for the run's repetitions.
const Ambiente& AmbienteDi(int documenti)
{
    static std::map<int, std::unique_ptr<Ambiente>> fatti;
    std::unique_ptr<Ambiente>& a = fatti[documenti];
    if (!a)
        a = std::make_unique<Ambiente>(documenti);
    return *a;
}

// Ends the process once every watched widget was painted, writing the
// clock's time then.
class PrimoDisegno : public QObject {
public:
    explicit PrimoDisegno(std::vector<QWidget*> widget) : attesi_(widget.begin(), widget.end())
    {
        for (QWidget* w : widget)
            w->installEventFilter(this);
    }
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        // The time is taken once the last paint is done; the process then
        // ends at once, its tear-down being no part of the start.
        if (evento->type() == QEvent::Paint && attesi_.erase(oggetto) && attesi_.empty())
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("%.9f\n", bencharchivio::OraMonotona());
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    std::set<QObject*> attesi_;
};

// The program's start, as its entry starts it, up to the first paint of the
// main window and of the archive window's list.
int AvviaProgramma(int& argc, char** argv, const std::string& cartella)
{
    support::TApplicazione app(argc, argv);
    support::ScriptedDialogs dialoghi;
    auto dc = bencharchivio::CreaDittaDiProva(cartella);
    archive::TArchivioDocumenti archivio(*dc);
    documents::TFormAnteprimaFattura finestra;
    programma::CollegaFinestre(finestra, archivio);
    archive::CollegaFinestreArchivio(archivio);
    archive::TFormCaricaFattura caricaFattura(archivio, &finestra);
    archive::FormCaricaFattura = &caricaFattura;
    PrimoDisegno disegno({&finestra, caricaFattura.Grid->viewport()});
    finestra.showMaximized();
    caricaFattura.show();
    return app.exec();
}

// A bare window started the same way.
int AvviaFinestraVuota(int& argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget finestra;
    PrimoDisegno disegno({&finestra});
    finestra.showMaximized();
    return app.exec();
}

// Seconds from before the start to the first paint, and the peak resident
// memory in MB; 0 seconds when the child failed.
std::pair<double, double> Avvio(const std::vector<std::string>& argomenti)
{
    const double inizio = bencharchivio::OraMonotona();
    const bencharchivio::EsitoProcesso esito = bencharchivio::InProcessoNuovo(argomenti);
    if (!esito.riuscito || esito.uscita.empty())
        return {0, 0};
    return {std::stod(esito.uscita) - inizio, double(esito.piccoKB) / 1024};
}

void BM_AvvioSuAnno(benchmark::State& state)
{
    const int documenti = int(state.range(0));
    const Ambiente& ambiente = AmbienteDi(documenti);
    double nostro = 0, qt = 0, memoria = 0, memoriaQt = 0;
    for (auto _ : state) {
        const auto [tempo, picco] = Avvio({"programma", ambiente.cartella});
        const auto [tempoQt, piccoQt] = Avvio({"qt"});
        if (tempo == 0 || tempoQt == 0) {
            state.SkipWithError("a child process failed");
            break;
        }
        state.SetIterationTime(tempo);
        nostro += tempo;
        qt += tempoQt;
        memoria = std::max(memoria, picco);
        memoriaQt = std::max(memoriaQt, piccoQt);
    }
    if (qt > 0) {
        const double n = double(state.iterations());
        state.counters["Qt_ms"] = qt / n * 1000;
        state.counters["nostro/Qt"] = nostro / qt;
        state.counters["picco_MB"] = memoria;
        state.counters["picco_Qt_MB"] = memoriaQt;
    }
    state.SetLabel(std::to_string(documenti) + " documents");
}

} // namespace

BENCHMARK(BM_AvvioSuAnno)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bencharchivio::AvviaBenchmark(argc, argv, [argv](const std::vector<std::string>& lavoro) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int soloIlNome = 1;
        if (lavoro.size() > 1 && lavoro[0] == "programma")
            return AvviaProgramma(soloIlNome, argv, lavoro[1]);
        return AvviaFinestraVuota(soloIlNome, argv);
    });
}
