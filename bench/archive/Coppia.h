// Ours and a peer timed in the same repeat of a benchmark: our seconds are
// the benchmark's own (manual) time; the peer's (SQLite's, and a plain floor's
// where there is one) become counters in milliseconds per repeat, beside the
// ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bencharchivio {

using Orologio = std::chrono::steady_clock;

inline double Secondi(Orologio::time_point da)
{
    return std::chrono::duration<double>(Orologio::now() - da).count();
}

// The seconds each side spent over the repeats of a paired benchmark.
struct Coppia {
    benchmark::State& state;
    double nostro = 0, sqlite = 0, pavimento = 0;
    ~Coppia()
    {
        const double n = static_cast<double>(state.iterations());
        if (n == 0 || sqlite == 0)
            return;
        state.counters["SQLite_ms"] = sqlite / n * 1000;
        state.counters["nostro/SQLite"] = nostro / sqlite;
        if (pavimento > 0) {
            state.counters["pavimento_ms"] = pavimento / n * 1000;
            state.counters["nostro/pavimento"] = nostro / pavimento;
        }
    }
    template <typename F>
    void Nostro(F f)
    {
        const auto inizio = Orologio::now();
        f();
        const double t = Secondi(inizio);
        nostro += t;
        state.SetIterationTime(t);
    }
    // A repeat whose times were taken elsewhere (in child processes).
    void Aggiungi(double tempoNostro, double tempoSqlite)
    {
        nostro += tempoNostro;
        sqlite += tempoSqlite;
        state.SetIterationTime(tempoNostro);
    }
    template <typename F>
    static void Misura(double& totale, F f)
    {
        const auto inizio = Orologio::now();
        f();
        totale += Secondi(inizio);
    }
};

} // namespace bencharchivio
