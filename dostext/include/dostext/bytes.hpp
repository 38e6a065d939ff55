#pragma once
// Byte searches that the tools run over every byte of their input. Each has
// one plain definition and, where the processor allows, versions that take
// 16 (SSE2), 32 (AVX2) or 64 (AVX-512BW) bytes a vector, all one generic
// definition (src/search/); the best one this processor runs is
// chosen once, at the first search. All take the text, then the range, then
// the bytes, and return a position or npos.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "dostext/line_span.hpp"

namespace dostext {

// One set of the searches, each behind the same signature.
struct ByteSearches {
    std::string_view name;
    // The first p >= from where s holds a followed by b.
    std::size_t (*find_pair)(std::string_view s, std::size_t from, char a, char b);
    // The same, counting only a p where a Shift_JIS character starts, s read
    // as characters from from on (which starts one): a lead byte takes the
    // next byte with it, whatever that is. For lines that hold many a pair
    // off the characters' boundaries, all lead bytes.
    std::size_t (*find_pair_at_character)(std::string_view s, std::size_t from, char a, char b);
    // The lines of s from from on (which starts one: 0, or just past an LF)
    // where a followed by b starts a character, read as characters from the
    // line's start, before any NUL of the line; a and b are neither LF nor
    // NUL. In order, as many as lines has room for; returns how many it put
    // there, fewer only when there are no more. The next batch goes on just
    // past the last line's LF. Where such lines are dense, a line costs a few
    // steps, not a search for the pair and two more for the line around it.
    // s ends at its first stop byte at or past from, where it holds one
    // (stop is none of a, b, LF and NUL), which is looked for in the same
    // steps: the search then sets stopped to that byte's place, as it always
    // does where the byte lies before the last line's LF, or where fewer
    // lines than room are handed out (and may where it lies past them).
    std::size_t (*find_lines_with_pair)(std::string_view s, std::size_t from, char a, char b, char stop,
                                        std::span<LineSpan> lines, std::size_t& stopped);
    // The positions p >= from where s holds a, and b gap bytes later (gap >= 1),
    // in order, as many as hits has room for; returns how many it put there,
    // fewer than that only when there are no more (the rest of hits may be
    // written over all the same). Taken in numbers, so that dense hits do not
    // pay a search's set-up each. The a's are counted as it goes: it adds to
    // count those from from up to the end of s, or, where hits fills up, up
    // to and with its last hit, so that batch after batch, each going on just
    // past the last hit, count each a once. For hits empty, counts none.
    // s ends at its first stop byte at or past from, where it holds one
    // (stop is neither a nor b), and stopped is set as find_lines_with_pair
    // sets it: always where the byte lies before the last hit's b, or where
    // fewer hits than room are handed out.
    std::size_t (*count_spaced_pairs)(std::string_view s, std::size_t from, char a, char b, std::size_t gap, char stop,
                                      std::span<std::size_t> hits, std::size_t& count, std::size_t& stopped);
    // The first p >= from where s holds a or b.
    std::size_t (*find_either)(std::string_view s, std::size_t from, char a, char b);
    // The last p in [from, end) where s holds a or b.
    std::size_t (*rfind_either)(std::string_view s, std::size_t from, std::size_t end, char a, char b);
    // How many times c occurs in [from, end) of s.
    std::size_t (*count_byte)(std::string_view s, std::size_t from, std::size_t end, char c);
    // The last p in [from, end) where s holds a byte that is no Shift_JIS
    // lead byte: where a run of lead bytes that ends at end begins.
    std::size_t (*rfind_not_lead)(std::string_view s, std::size_t from, std::size_t end);
    // The steps of a Digest (digest.hpp) over the n bytes at p, n a multiple
    // of 64: word k of each 64 goes to lane k, acc[k] += w + lo32(v) * hi32(v)
    // for v = w ^ keys[k], and then keys[k] += digest_key_step. The same
    // lanes whatever the set, so that every set gives the same digest.
    void (*digest_blocks)(std::uint64_t* acc, std::uint64_t* keys, const char* p, std::size_t n);
};

inline constexpr std::uint64_t digest_key_step = 0x9E3779B97F4A7C15;

namespace searches {
extern const ByteSearches plain;
#if defined(__x86_64__) || defined(__SSE2__)
extern const ByteSearches sse2;
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(DOSTEXT_NO_AVX2)
#define DOSTEXT_HAVE_AVX2 1
extern const ByteSearches avx2;
#endif
#if DOSTEXT_HAVE_AVX2 && !defined(DOSTEXT_NO_AVX512)
#define DOSTEXT_HAVE_AVX512 1
extern const ByteSearches avx512;
#endif
}  // namespace searches

// The plain set first, then every other set this processor runs: for tests
// and benchmarks, which hold each against the plain one.
std::span<const ByteSearches* const> runnable_searches();

namespace detail {
// The set the searches below use: at first one whose searches each make the
// choice and then forward to the chosen set, so that a search costs one
// indirect call, with no test in front of it.
extern constinit std::atomic<const ByteSearches*> chosen;
}  // namespace detail

inline const ByteSearches& chosen_searches() {
    return *detail::chosen.load(std::memory_order_relaxed);
}

inline std::size_t find_pair(std::string_view s, std::size_t from, char a, char b) {
    return chosen_searches().find_pair(s, from, a, b);
}
inline std::size_t find_pair_at_character(std::string_view s, std::size_t from, char a, char b) {
    return chosen_searches().find_pair_at_character(s, from, a, b);
}
inline std::size_t find_lines_with_pair(std::string_view s, std::size_t from, char a, char b, char stop,
                                        std::span<LineSpan> lines, std::size_t& stopped) {
    return chosen_searches().find_lines_with_pair(s, from, a, b, stop, lines, stopped);
}
inline std::size_t count_spaced_pairs(std::string_view s, std::size_t from, char a, char b, std::size_t gap, char stop,
                                      std::span<std::size_t> hits, std::size_t& count, std::size_t& stopped) {
    return chosen_searches().count_spaced_pairs(s, from, a, b, gap, stop, hits, count, stopped);
}
inline std::size_t find_either(std::string_view s, std::size_t from, char a, char b) {
    return chosen_searches().find_either(s, from, a, b);
}
inline std::size_t rfind_either(std::string_view s, std::size_t from, std::size_t end, char a, char b) {
    return chosen_searches().rfind_either(s, from, end, a, b);
}
inline std::size_t count_byte(std::string_view s, std::size_t from, std::size_t end, char c) {
    return chosen_searches().count_byte(s, from, end, c);
}
inline std::size_t rfind_not_lead(std::string_view s, std::size_t from, std::size_t end) {
    return chosen_searches().rfind_not_lead(s, from, end);
}

inline void digest_blocks(std::uint64_t* acc, std::uint64_t* keys, const char* p, std::size_t n) {
    chosen_searches().digest_blocks(acc, keys, p, n);
}

// The last p < end where s holds c: the C library's backward search, which
// takes many bytes a step, where it has one.
std::size_t rfind_byte(std::string_view s, std::size_t end, char c);

}  // namespace dostext
