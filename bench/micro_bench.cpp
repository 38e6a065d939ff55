// Throughput of the pieces the tools spend their time in, in bytes per second.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "deadline/countdown.hpp"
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

// Records of the deadline report's benchmark shapes, each its LF 18 bytes
// before the marker column of the next: all `length` bytes long (CR LF
// included) or, for 0, 30 to 60; `marked` in 100 of them marked.
std::string deadline_like(std::size_t bytes, std::size_t length, unsigned marked) {
    std::mt19937 rng(20);
    std::string s;
    while (s.size() < bytes) {
        std::string record = "2030/01/01 09:00  ";
        if (rng() % 100 < marked) record[17] = '*';
        const std::size_t size = length ? length : 30 + rng() % 31;
        while (record.size() + 2 < size) record += static_cast<char>('a' + rng() % 26);
        s += record + "\r\n";
    }
    return s;
}

enum class Search {
    pair,
    lines_with_pair,
    count_byte,
    either,
    rfind_either,
    pair_at_character,
    rfind_not_lead,
    digest_blocks,
};

// A line of lead bytes with 89 EF all through it, off the characters'
// boundaries, as bench/run.sh's hostile line.
std::string hostile_line(std::size_t bytes) {
    std::string s = "\x81";
    while (s.size() < bytes) s += "\x89\xEF";
    return s;
}

// Each set of byte searches this processor runs, the plain one included, on
// the same text: the pair searched for alone and with its line, as QORIVEN
// does, line ends each way as the reader looks for them, one at a time; and
// through a line of lead bytes, where a character starts, and where their
// run begins; and the digest that QORIVEN takes of every line too long for
// its buffer.
void BM_Searches(benchmark::State& state, const dostext::ByteSearches* set, Search which) {
    static const std::string text = schedule_like(1 << 20), hostile = hostile_line(1 << 20);
    const bool leads = which == Search::pair_at_character || which == Search::rfind_not_lead;
    const std::string_view input = leads ? hostile : text;
    constexpr auto npos = std::string_view::npos;
    for (auto _ : state) {
        std::size_t hits = 0;
        switch (which) {
            case Search::pair:
                for (std::size_t p = set->find_pair(input, 0, '\x89', '\xEF'); p != npos;
                     p = set->find_pair(input, p + 1, '\x89', '\xEF'))
                    ++hits;
                break;
            case Search::lines_with_pair: {
                std::array<dostext::LineSpan, 64> lines;
                for (std::size_t from = 0;;) {
                    std::size_t stopped = std::string_view::npos;
                    const std::size_t n =
                        set->find_lines_with_pair(input, from, '\x89', '\xEF', '\x1a', lines, stopped);
                    hits += n;
                    if (n < lines.size()) break;
                    from = lines[n - 1].end + 1;
                }
                break;
            }
            case Search::count_byte:
                hits = set->count_byte(input, 0, input.size(), '\n');
                break;
            case Search::either:
                for (std::size_t p = set->find_either(input, 0, '\n', '\0'); p != npos;
                     p = set->find_either(input, p + 1, '\n', '\0'))
                    ++hits;
                break;
            case Search::rfind_either:
                for (std::size_t p = set->rfind_either(input, 0, input.size(), '\n', '\0'); p != npos;
                     p = set->rfind_either(input, 0, p, '\n', '\0'))
                    ++hits;
                break;
            case Search::pair_at_character:
                hits = set->find_pair_at_character(input, 0, '\x89', '\xEF');
                break;
            case Search::rfind_not_lead:
                hits = set->rfind_not_lead(input, 1, input.size());
                break;
            case Search::digest_blocks: {
                std::uint64_t acc[8] = {}, keys[8] = {};
                set->digest_blocks(acc, keys, input.data(), input.size() / 64 * 64);
                hits = static_cast<std::size_t>(acc[0] ^ acc[7]);
                break;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

// The spaced pairs as TARVOSK takes them: 16 KB chunks, each copied into a
// small buffer first as read() leaves it, the pairs in batches of 256 and
// the lines counted on the way; only
// the searches are timed. The text is 32 MB, far more than the processor
// can learn the branches of: on a text that it searched a moment before, a
// search whose every block is a guess looks faster than it ever is on a
// file.
void BM_SpacedPairs(benchmark::State& state, const dostext::ByteSearches* set, const std::string& (*text)()) {
    const std::string_view input = text();
    constexpr std::size_t chunk = 16 << 10;
    std::vector<char> buffer(chunk);
    for (auto _ : state) {
        std::size_t hits = 0;
        std::chrono::steady_clock::duration took{};
        for (std::size_t at = 0; at < input.size(); at += chunk) {
            const std::string_view piece = input.substr(at, chunk);
            std::memcpy(buffer.data(), piece.data(), piece.size());
            const std::string_view c(buffer.data(), piece.size());
            const auto start = std::chrono::steady_clock::now();
            std::array<std::size_t, 256> found;
            std::size_t lines = 0;
            for (std::size_t from = 0;;) {
                std::size_t stopped = std::string_view::npos;
                const std::size_t n = set->count_spaced_pairs(c, from, '\n', '*', 18, '\x1a', found, lines, stopped);
                hits += n + lines;
                if (n < found.size()) break;
                from = found[n - 1] + 1;
            }
            took += std::chrono::steady_clock::now() - start;
        }
        benchmark::DoNotOptimize(hits);
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

constexpr std::size_t big = 32 << 20;
const std::string& half_marked() {  // bench/run.sh's "half the records marked"
    static const std::string s = deadline_like(big, 0, 50);
    return s;
}
const std::string& short_records() {  // its "20-byte records"
    static const std::string s = deadline_like(big, 20, 15);
    return s;
}
const std::string& many_marked() {  // and its "mostly past"
    static const std::string s = deadline_like(big, 0, 20);
    return s;
}
const std::string& few_marked() {  // and its main file
    static const std::string s = deadline_like(big, 0, 3);
    return s;
}

// Records as bench/make_schedule writes them, with dates: `marked` in 100
// marked, `due` in 100 of those dated after today's 2026/12/21 (2030 to
// 2069) and the rest before it (1990 to 2019), so that whether a record is
// due, and how many digits its count has, vary as in the shapes' files.
std::string dated_records(std::size_t bytes, std::size_t length, unsigned marked, unsigned due) {
    std::mt19937 rng(21);
    std::string s;
    char head[32];
    while (s.size() < bytes) {
        const bool mark = rng() % 100 < marked;
        const unsigned year = mark && rng() % 100 < due ? 2030 + rng() % 40 : 1990 + rng() % 30;
        std::snprintf(head, sizeof head, "%04u/%02u/%02u 09:00 %c", year, 1 + static_cast<unsigned>(rng() % 12),
                      1 + static_cast<unsigned>(rng() % 28), mark ? '*' : ' ');
        std::string record = head;
        const std::size_t size = length ? length : 30 + rng() % 31;
        while (record.size() + 2 < size) record += static_cast<char>('a' + rng() % 26);
        s += record + "\r\n";
    }
    return s;
}

// The whole report in memory, the searches the processor's widest: what
// judging the marked records and writing the due ones costs beside the
// search, with no kernel copy to hide it.
void BM_Report(benchmark::State& state, std::size_t length, unsigned marked, unsigned due) {
    const std::string input = dated_records(8 << 20, length, marked, due);
    struct Discard final : dostext::ByteSink {
        bool write(const char*, std::size_t) override { return true; }
    };
    for (auto _ : state) {
        support::MemorySource source(input);
        Discard out_sink, err_sink;
        dostext::Writer out(out_sink), err(err_sink);
        benchmark::DoNotOptimize(tarvosk::write_report(source, tarvosk::Date{2026, 12, 21}, out, err));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK_CAPTURE(BM_Report, 20Bytes15PercentMarked, 20, 15, 55);
BENCHMARK_CAPTURE(BM_Report, HalfMarkedAllDue, 0, 50, 100);
BENCHMARK_CAPTURE(BM_Report, MostlyPast, 0, 20, 10);
BENCHMARK_CAPTURE(BM_Report, 100BytesHalfMarkedAllDue, 100, 50, 100);

const bool registered = [] {
    const struct {
        const char* name;
        Search which;
    } searches[] = {
        {"BM_FindPair/", Search::pair},
        {"BM_FindLinesWithPair/", Search::lines_with_pair},
        {"BM_CountByte/", Search::count_byte},
        {"BM_FindEither/", Search::either},
        {"BM_RfindEither/", Search::rfind_either},
        {"BM_FindPairAtCharacter/", Search::pair_at_character},
        {"BM_RfindNotLead/", Search::rfind_not_lead},
        {"BM_DigestBlocks/", Search::digest_blocks},
    };
    const struct {
        const char* name;
        const std::string& (*text)();
    } shapes[] = {
        {"BM_CountSpacedPairs50Percent/", half_marked},
        {"BM_CountSpacedPairs20Bytes/", short_records},
        {"BM_CountSpacedPairs20Percent/", many_marked},
        {"BM_CountSpacedPairs3Percent/", few_marked},
    };
    for (const dostext::ByteSearches* set : dostext::runnable_searches()) {
        const std::string name(set->name);
        for (const auto& search : searches)
            benchmark::RegisterBenchmark((search.name + name).c_str(), BM_Searches, set, search.which);
        for (const auto& shape : shapes)
            benchmark::RegisterBenchmark((shape.name + name).c_str(), BM_SpacedPairs, set, shape.text)->UseManualTime();
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
