// The byte searches 16 bytes a step, with SSE2, which every x86-64 has. Each
// ends with the plain definition's loop for the bytes too few for a step.
#include "dostext/bytes.hpp"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace dostext {

namespace {
namespace steps {

constexpr auto npos = std::string_view::npos;

__m128i load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

unsigned mask_of(__m128i bytes) {
    return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}

std::size_t find_pair(std::string_view s, std::size_t from, char a, char b) {
    const char* d = s.data();
    const std::size_t n = s.size();
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    std::size_t i = from;
    for (; i + 17 <= n; i += 16)
        if (const unsigned m =
                mask_of(_mm_and_si128(_mm_cmpeq_epi8(load(d + i), va), _mm_cmpeq_epi8(load(d + i + 1), vb))))
            return i + static_cast<std::size_t>(std::countr_zero(m));
    return searches::plain.find_pair(s, i, a, b);
}

std::size_t find_spaced_pairs(std::string_view s, std::size_t from, char a, char b, std::size_t gap,
                              std::span<std::size_t> hits) {
    const char* d = s.data();
    const std::size_t n = s.size();
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    if (hits.empty()) return 0;
    std::size_t found = 0;
    std::size_t i = from;
    for (; i + 16 + gap <= n; i += 16)
        for (unsigned m =
                 mask_of(_mm_and_si128(_mm_cmpeq_epi8(load(d + i), va), _mm_cmpeq_epi8(load(d + i + gap), vb)));
             m != 0; m &= m - 1) {
            hits[found++] = i + static_cast<std::size_t>(std::countr_zero(m));
            if (found == hits.size()) return found;
        }
    return found + searches::plain.find_spaced_pairs(s, i, a, b, gap, hits.subspan(found));
}

// Bits [lo, hi) of a 64-bit mask, lo < hi <= 64.
std::uint64_t window(std::size_t lo, std::size_t hi) {
    return (~std::uint64_t{0} >> (64 - hi)) & (~std::uint64_t{0} << lo);
}

// Which of the W bytes at p (W a multiple of 16, up to 64) are a or b.
template <std::size_t W>
std::uint64_t either_mask(const char* p, __m128i va, __m128i vb) {
    std::uint64_t m = 0;
    for (std::size_t k = 0; k < W; k += 16) {
        const __m128i x = load(p + k);
        m |= std::uint64_t{mask_of(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)))} << k;
    }
    return m;
}

// W bytes a step, W <= n; the bytes left at the far end are taken with the
// W that end there, their bits outside the range masked off. Most lines are
// short, so a step of 64 usually finds the line's end at once, with no loop
// whose length the processor has to guess.
template <std::size_t W>
std::size_t find_either_wide(const char* d, std::size_t n, std::size_t i, char a, char b) {
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    for (; i + W <= n; i += W)
        if (const std::uint64_t m = either_mask<W>(d + i, va, vb))
            return i + static_cast<std::size_t>(std::countr_zero(m));
    if (i == n) return npos;
    const std::size_t base = n - W;
    const std::uint64_t m = either_mask<W>(d + base, va, vb) & window(i - base, W);
    return m ? base + static_cast<std::size_t>(std::countr_zero(m)) : npos;
}

std::size_t find_either(std::string_view s, std::size_t from, char a, char b) {
    const std::size_t n = s.size();
    if (from >= n) return npos;
    if (n >= 64) return find_either_wide<64>(s.data(), n, from, a, b);
    if (n >= 16) return find_either_wide<16>(s.data(), n, from, a, b);
    return searches::plain.find_either(s, from, a, b);
}

template <std::size_t W>
std::size_t rfind_either_wide(const char* d, std::size_t n, std::size_t from, std::size_t i, char a, char b) {
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    while (i - from >= W) {
        i -= W;
        if (const std::uint64_t m = either_mask<W>(d + i, va, vb))
            return i + 63 - static_cast<std::size_t>(std::countl_zero(m));
    }
    if (i == from) return npos;
    const std::size_t base = std::min(from, n - W);
    const std::uint64_t m = either_mask<W>(d + base, va, vb) & window(from - base, i - base);
    return m ? base + 63 - static_cast<std::size_t>(std::countl_zero(m)) : npos;
}

std::size_t rfind_either(std::string_view s, std::size_t from, std::size_t end, char a, char b) {
    const std::size_t n = s.size();
    const std::size_t i = std::min(end, n);
    if (from >= i) return npos;
    if (n >= 64) return rfind_either_wide<64>(s.data(), n, from, i, a, b);
    if (n >= 16) return rfind_either_wide<16>(s.data(), n, from, i, a, b);
    return searches::plain.rfind_either(s, from, end, a, b);
}

// Matches are counted in byte lanes, each lane taking one a step; they are
// summed before any lane could count past 255.
std::size_t count_byte(std::string_view s, std::size_t from, std::size_t end, char c) {
    const char* d = s.data();
    end = std::min(end, s.size());
    const __m128i vc = _mm_set1_epi8(c);
    const __m128i zero = _mm_setzero_si128();
    std::size_t count = 0;
    std::size_t i = from;
    while (i + 16 <= end) {
        const std::size_t stop = std::min(end - 15, i + std::size_t{255} * 16);
        __m128i lanes = zero;
        for (; i < stop; i += 16) lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load(d + i), vc));
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count +=
            static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
    return count + searches::plain.count_byte(s, i, end, c);
}

}  // namespace steps
}  // namespace

constinit const ByteSearches searches::sse2{
    "sse2", steps::find_pair, steps::find_spaced_pairs, steps::find_either, steps::rfind_either, steps::count_byte};

}  // namespace dostext

#endif
