// Throughput of the pieces the tools spend their time in, in bytes per second.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "dostext/bytes.hpp"
#include "dostext/display.hpp"
#include "dostext/reader.hpp"
#include "dostext/writer.hpp"
#include "fakes.hpp"
#include "lines.hpp"
#include "meeting/extract.hpp"
#include "meeting/search.hpp"

namespace {

// Records in the layout, one in 16 holding 会 (89 EF) unless meetings is
// false, and one in 16 the bytes 89 EF across two characters, as in the
// benchmark's schedule file.
std::string schedule_like(std::size_t bytes, bool meetings = true) {
    const std::string plain = "2030/01/01 09:00 *\x91\xC5\x8D\x87\x82\xB9 \x95\xF1\x8D\x90\x8F\x91 abc\r\n";
    const std::string meeting = "2030/01/02 10:00  \x89\xEF\x8B\x63 \x95\xF1\x8D\x90\r\n";
    const std::string straddling = "2030/01/03 11:00  \x82\x89\xEF\x82\xA0 abc\r\n";
    std::string s;
    for (std::size_t i = 0; s.size() < bytes; ++i)
        s += i % 16 == 0 && meetings ? meeting : i % 16 == 8 ? straddling : plain;
    return s;
}

void BM_ReaderLines(benchmark::State& state) {
    const std::string input = schedule_like(8 << 20);
    for (auto _ : state) {
        support::MemorySource source(input);
        dostext::LineReader reader(source);
        support::LineCursor cursor(reader);
        support::Line line;
        std::size_t n = 0;
        while (cursor.next(line)) n += line.raw.size();
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ReaderLines);

void BM_ExtractChunks(benchmark::State& state) {
    const std::string input = schedule_like(8 << 20);
    for (auto _ : state) {
        support::MemorySource source(input);
        support::StringSink out_sink, err_sink;
        dostext::Writer out(out_sink), err(err_sink);
        benchmark::DoNotOptimize(qoriven::extract_all(source, out, err));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ExtractChunks);

// A long text whose candidates all stand across two characters.
void BM_JstrstrOrdinary(benchmark::State& state) {
    const std::string s = schedule_like(1 << 20, false);
    for (auto _ : state) benchmark::DoNotOptimize(qoriven::jstrstr(s, "\x89\xEF"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_JstrstrOrdinary);

void BM_JstrstrHostile(benchmark::State& state) {
    std::string s = "\x81";
    while (s.size() < (1 << 20)) s += "\x89\xEF";
    for (auto _ : state) benchmark::DoNotOptimize(qoriven::jstrstr(s, "\x89\xEF"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_JstrstrHostile);

// The terminal's form of a memo: Shift_JIS in, UTF-8 with LF ends out.
void BM_DisplayUtf8(benchmark::State& state) {
    const std::string input = schedule_like(8 << 20);
    std::string out;
    for (auto _ : state) {
        dostext::DisplayConverter converter(true);
        out.clear();
        converter.to_utf8(input, out);
        converter.finish_utf8(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_DisplayUtf8);

// Each set of byte searches this processor runs, the plain one included, on
// the same schedule-like text.
void BM_Searches(benchmark::State& state, const dostext::ByteSearches* set, int which) {
    const std::string input = schedule_like(1 << 20);
    for (auto _ : state) {
        std::size_t hits = 0;
        if (which == 0) {
            for (std::size_t p = set->find_pair(input, 0, '\x89', '\xEF'); p != std::string_view::npos;
                 p = set->find_pair(input, p + 1, '\x89', '\xEF'))
                ++hits;
        } else if (which == 1) {
            std::array<std::size_t, 256> found;
            for (std::size_t from = 0;;) {
                const std::size_t n = set->find_spaced_pairs(input, from, '\n', '*', 18, found);
                hits += n;
                if (n < found.size()) break;
                from = found[n - 1] + 1;
            }
        } else {
            hits = set->count_byte(input, 0, input.size(), '\n');
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

const bool registered = [] {
    for (const dostext::ByteSearches* set : dostext::runnable_searches()) {
        const std::string name(set->name);
        benchmark::RegisterBenchmark(("BM_FindPair/" + name).c_str(), BM_Searches, set, 0);
        benchmark::RegisterBenchmark(("BM_FindSpacedPairs/" + name).c_str(), BM_Searches, set, 1);
        benchmark::RegisterBenchmark(("BM_CountByte/" + name).c_str(), BM_Searches, set, 2);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
