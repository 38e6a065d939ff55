#pragma once
// Byte searches that the tools run over every byte of their input. Each has
// one plain definition and, where the processor allows, versions that take
// 16 (SSE2) or 32 (AVX2) bytes a step; the best one this processor runs is
// chosen once, at the first search. All take the text, then the range, then
// the bytes, and return a position or npos.

#include <cstddef>
#include <span>
#include <string_view>

namespace dostext {

// One set of the searches, each behind the same signature.
struct ByteSearches {
    std::string_view name;
    // The first p >= from where s holds a followed by b.
    std::size_t (*find_pair)(std::string_view s, std::size_t from, char a, char b);
    // The first p >= from where s holds a, and b gap bytes later (gap >= 1).
    std::size_t (*find_spaced_pair)(std::string_view s, std::size_t from, char a, char b, std::size_t gap);
    // The first p >= from where s holds a or b.
    std::size_t (*find_either)(std::string_view s, std::size_t from, char a, char b);
    // The last p in [from, end) where s holds a or b.
    std::size_t (*rfind_either)(std::string_view s, std::size_t from, std::size_t end, char a, char b);
    // How many times c occurs in [from, end) of s.
    std::size_t (*count_byte)(std::string_view s, std::size_t from, std::size_t end, char c);
};

namespace searches {
extern const ByteSearches plain;
#if defined(__x86_64__) || defined(__SSE2__)
extern const ByteSearches sse2;
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(DOSTEXT_NO_AVX2)
#define DOSTEXT_HAVE_AVX2 1
extern const ByteSearches avx2;
#endif
}  // namespace searches

// The plain set first, then every other set this processor runs: for tests
// and benchmarks, which hold each against the plain one.
std::span<const ByteSearches* const> runnable_searches();

// The set the searches below use.
const ByteSearches& chosen_searches();

inline std::size_t find_pair(std::string_view s, std::size_t from, char a, char b) {
    return chosen_searches().find_pair(s, from, a, b);
}
inline std::size_t find_spaced_pair(std::string_view s, std::size_t from, char a, char b, std::size_t gap) {
    return chosen_searches().find_spaced_pair(s, from, a, b, gap);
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

// The last p < end where s holds c: the C library's backward search, which
// takes many bytes a step, where it has one.
std::size_t rfind_byte(std::string_view s, std::size_t end, char c);

}  // namespace dostext
