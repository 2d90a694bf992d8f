// Shrink and unshrink beside zlib's deflate level 6 and inflate, all on the same
// 10 MB: blocks of invoice-like text (descriptions, amounts, CSV lines) between
// blocks of binary data (fixed-size table records and incompressible bytes), as
// the table files and pictures a user zips. Throughput is of the unpacked size;
// "ratio" is packed size over unpacked size.
#include "platform/zip/Shrink.h"
#include "platform/zip/OutputWindow.h"
#include "platform/zip/Unshrink.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends exactly `size` bytes of CSV-like lines to the end of `out`: six words each followed by
// ';', then an amount and cents as "12345,67" and CRLF.
void AppendText(Bytes& out, std::size_t size, std::mt19937& random)
{
    static const char* const words[] = {"Fattura", "cliente", "articolo", "quantità", "prezzo", "sconto",
                                        "IVA", "22%", "imponibile", "Rossi Srl", "Via Roma", "Milano",
                                        "consegna", "pagamento", "bonifico", "30 gg", "totale", "documento"};
    // The target is measured from the current end, so text is appended after whatever `out`
    // already holds.
    const std::size_t end = out.size() + size;
    while (out.size() < end) {
        std::string line;
        for (int k = 0; k < 6; ++k) {
            line += words[random() % std::size(words)];
            line += ';';
        }
        line += std::to_string(random() % 100000) + "," + std::to_string(random() % 100) + "\r\n";
        out.insert(out.end(), line.begin(), line.end());
    }
    // The last line usually runs past the target; resizing cuts it back so exactly `size` bytes
    // are added, even if that splits a line or a multibyte word.
    out.resize(end);
}

// Appends `size` bytes: 48-byte records until at least half is filled, then random bytes for the
// rest.
void AppendBinary(Bytes& out, std::size_t size, std::mt19937& random)
{
    const std::size_t end = out.size() + size;
    // Table records: a counter, a date, an amount, a padded code.
    for (std::uint32_t id = 0; out.size() < end - size / 2; ++id) {
        // Layout: id at 0, date value at 4, double amount at 8, and an "ART" code from 16 to 47,
        // zero-padded by the initializer.
        std::uint8_t record[48] = {};
        std::memcpy(record, &id, 4);
        const std::uint32_t date = 40000 + random() % 3000;
        std::memcpy(record + 4, &date, 4);
        const double amount = (random() % 1000000) / 100.0;
        std::memcpy(record + 8, &amount, 8);
        std::snprintf(reinterpret_cast<char*>(record + 16), 32, "ART%05u", static_cast<unsigned>(random() % 5000));
        out.insert(out.end(), record, record + sizeof record);
    }
    // Each byte is the low byte of one generator output.
    while (out.size() < end)  // compressed picture data: no redundancy left
        out.push_back(static_cast<std::uint8_t>(random()));
}

// Built once on first use with the fixed seed 42, so every benchmark compresses the same bytes. It
// alternates 96 KiB of text with 48 KiB of binary: 71 full pairs reach 10469376 bytes, and the
// last 16384 bytes are text only.
const Bytes& Sample()
{
    static const Bytes data = [] {
        std::mt19937 random(42);
        Bytes d;
        const std::size_t total = 10u << 20;
        while (d.size() < total) {
            AppendText(d, std::min<std::size_t>(96 << 10, total - d.size()), random);
            // The binary block is skipped when text alone has filled the total.
            if (d.size() < total)
                AppendBinary(d, std::min<std::size_t>(48 << 10, total - d.size()), random);
        }
        return d;
    }();
    return data;
}

Bytes Deflate(const Bytes& data)
{
    // compressBound is the worst case, so a single compress2 call fits. `size` comes back holding
    // the packed length.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6);
    out.resize(size);
    return out;
}

void Report(benchmark::State& state, std::size_t packed)
{
    // Every benchmark counts the unpacked size per iteration, so the four throughputs compare
    // directly. "ratio" uses the packed size from the last iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Sample().size()));
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(Sample().size());
}

void BM_Shrink(benchmark::State& state)
{
    std::size_t packed = 0;
    for (auto _ : state) {
        const Bytes out = zip::Shrink(Sample());
        packed = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, packed);
}

void BM_Unshrink(benchmark::State& state)
{
    // Packing happens once, outside the timed loop, so only decoding is measured. `out` is reused
    // and cleared each round.
    const Bytes packed = zip::Shrink(Sample());
    Bytes out;
    for (auto _ : state) {
        out.clear();
        zip::detail::OutputWindow window(Sample().size(), zip::detail::AppendTo(out));
        const bool ok = zip::Unshrink(packed, window);
        window.Finish();
        // Checked only after window.Finish(). The full 10 MB comparison runs inside the timed
        // loop, so it counts in the measured time.
        if (!ok || out != Sample())
            state.SkipWithError("unshrink gave other bytes");
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, packed.size());
}

void BM_DeflateLevel6(benchmark::State& state)
{
    std::size_t packed = 0;
    for (auto _ : state) {
        const Bytes out = Deflate(Sample());
        packed = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, packed);
}

void BM_Inflate(benchmark::State& state)
{
    const Bytes packed = Deflate(Sample());
    Bytes out(Sample().size());
    for (auto _ : state) {
        // uncompress overwrites `size` with the output length, so it is reset to the buffer's
        // capacity each round.
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, packed.size());
}

} // namespace

BENCHMARK(BM_Shrink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unshrink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflateLevel6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
