// A job of a benchmark run in a fresh process, as a user meets it after a
// program start: the benchmark's own executable started again (fork and exec,
// nothing inherited but the arguments) with the job's arguments after
// ArgomentoFiglio. The child writes its figures on one line of its standard
// output; the parent gets that line and the child's peak resident memory.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace bencharchivio {

inline constexpr const char* ArgomentoFiglio = "--lavoro-figlio";

struct EsitoProcesso {
    std::string uscita;  // what the child wrote on its standard output
    long piccoKB = 0;    // its peak resident memory
    bool riuscito = false;
};

// With senzaFork the child is spawned: a fork leaves every page of this
// process shared with the child until it runs the new image, and this
// process's next write to each of them a fault, which a program whose
// colleague is another program never meets. Its peak memory then counts this
// process's too.
inline EsitoProcesso InProcessoNuovo(const std::vector<std::string>& argomenti, bool senzaFork = false)
{
    EsitoProcesso esito;
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0)
        return esito;
    std::vector<std::string> copia{"/proc/self/exe", ArgomentoFiglio};
    copia.insert(copia.end(), argomenti.begin(), argomenti.end());
    std::vector<char*> argv;
    for (std::string& a : copia)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (senzaFork) {
        posix_spawn_file_actions_t azioni;
        ::posix_spawn_file_actions_init(&azioni);
        ::posix_spawn_file_actions_adddup2(&azioni, tubo[1], STDOUT_FILENO);
        if (::posix_spawn(&pid, argv[0], &azioni, nullptr, argv.data(), environ) != 0)
            pid = -1;
        ::posix_spawn_file_actions_destroy(&azioni);
    } else if ((pid = ::fork()) == 0) {
        ::dup2(tubo[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(tubo[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(tubo[0], buffer, sizeof buffer)) > 0;)
        esito.uscita.append(buffer, static_cast<std::size_t>(n));
    ::close(tubo[0]);
    int stato = 0;
    rusage uso{};
    if (pid > 0 && ::wait4(pid, &stato, 0, &uso) == pid) {
        esito.piccoKB = uso.ru_maxrss;
        esito.riuscito = WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
    }
    return esito;
}

// The monotonic clock in seconds: the same clock in every process of the machine.
inline double OraMonotona()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The entry of a benchmark with jobs for its child processes: started with
// ArgomentoFiglio first, it does the job the arguments after it name;
// otherwise it runs the benchmarks.
template <typename Lavoro>
int AvviaBenchmark(int argc, char** argv, Lavoro lavoro)
{
    if (argc > 1 && std::string(argv[1]) == ArgomentoFiglio)
        return lavoro(std::vector<std::string>(argv + 2, argv + argc));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bencharchivio
