// The byte searches 32 bytes a step, with AVX2, for the processors that have
// it (asked once, in bytes.cpp). Only these functions are built for AVX2, so
// that nothing the rest of the program shares with this file needs it. Short
// ranges go to the SSE2 steps, whose set-up costs less.
#include "dostext/bytes.hpp"

#if DOSTEXT_HAVE_AVX2

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#define AVX2 __attribute__((target("avx2,popcnt")))

namespace dostext {

namespace {
namespace steps {

constexpr auto npos = std::string_view::npos;

// Below this many bytes the SSE2 steps serve as well.
constexpr std::size_t wide_enough = 1024;

AVX2 __m256i load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

AVX2 std::uint64_t mask_of(__m256i lo, __m256i hi) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(lo)) |
           (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hi))} << 32);
}

// 64 positions a step. Blocks are first tested for b alone: for 会 (89 EF)
// the second byte is by far the rarer one in Shift_JIS text, so most blocks
// cost two compares and a test.
AVX2 std::size_t find_pair(std::string_view s, std::size_t from, char a, char b) {
    const char* d = s.data();
    const std::size_t n = s.size();
    std::size_t i = from;
    if (i < n && n - i >= wide_enough) {
        const __m256i va = _mm256_set1_epi8(a);
        const __m256i vb = _mm256_set1_epi8(b);
        for (; i + 65 <= n; i += 64) {
            const __m256i b0 = _mm256_cmpeq_epi8(load(d + i + 1), vb);
            const __m256i b1 = _mm256_cmpeq_epi8(load(d + i + 33), vb);
            const __m256i any = _mm256_or_si256(b0, b1);
            if (_mm256_testz_si256(any, any)) continue;
            const __m256i a0 = _mm256_cmpeq_epi8(load(d + i), va);
            const __m256i a1 = _mm256_cmpeq_epi8(load(d + i + 32), va);
            if (const std::uint64_t m = mask_of(_mm256_and_si256(a0, b0), _mm256_and_si256(a1, b1)))
                return i + static_cast<std::size_t>(std::countr_zero(m));
        }
    }
    return searches::sse2.find_pair(s, i, a, b);
}

AVX2 std::size_t find_spaced_pairs(std::string_view s, std::size_t from, char a, char b, std::size_t gap,
                                   std::span<std::size_t> hits) {
    const char* d = s.data();
    const std::size_t n = s.size();
    if (hits.empty()) return 0;
    std::size_t found = 0;
    std::size_t i = from;
    if (i < n && n - i >= wide_enough) {
        const __m256i va = _mm256_set1_epi8(a);
        const __m256i vb = _mm256_set1_epi8(b);
        for (; i + 64 + gap <= n; i += 64) {
            const __m256i m0 =
                _mm256_and_si256(_mm256_cmpeq_epi8(load(d + i), va), _mm256_cmpeq_epi8(load(d + i + gap), vb));
            const __m256i m1 = _mm256_and_si256(_mm256_cmpeq_epi8(load(d + i + 32), va),
                                                _mm256_cmpeq_epi8(load(d + i + gap + 32), vb));
            for (std::uint64_t m = mask_of(m0, m1); m != 0; m &= m - 1) {
                hits[found++] = i + static_cast<std::size_t>(std::countr_zero(m));
                if (found == hits.size()) return found;
            }
        }
    }
    return found + searches::sse2.find_spaced_pairs(s, i, a, b, gap, hits.subspan(found));
}

// As the SSE2 count: byte lanes, summed before any could pass 255.
AVX2 std::size_t count_byte(std::string_view s, std::size_t from, std::size_t end, char c) {
    const char* d = s.data();
    end = std::min(end, s.size());
    std::size_t count = 0;
    std::size_t i = from;
    if (i < end && end - i >= wide_enough) {
        const __m256i vc = _mm256_set1_epi8(c);
        const __m256i zero = _mm256_setzero_si256();
        while (i + 32 <= end) {
            const std::size_t stop = std::min(end - 31, i + std::size_t{255} * 32);
            __m256i lanes = zero;
            for (; i < stop; i += 32) lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(load(d + i), vc));
            const __m256i sums = _mm256_sad_epu8(lanes, zero);
            count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                              _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
        }
    }
    return count + searches::sse2.count_byte(s, i, end, c);
}

// Which of the 64 bytes at p are a or b.
AVX2 std::uint64_t either_mask(const char* p, __m256i va, __m256i vb) {
    const __m256i x0 = load(p), x1 = load(p + 32);
    return mask_of(_mm256_or_si256(_mm256_cmpeq_epi8(x0, va), _mm256_cmpeq_epi8(x0, vb)),
                   _mm256_or_si256(_mm256_cmpeq_epi8(x1, va), _mm256_cmpeq_epi8(x1, vb)));
}

// Line ends mostly lie close together: a search that has far to look is
// taken 64 bytes a step from the start, so that the first step mostly finds
// it, with no call to the SSE2 steps in between.
AVX2 std::size_t find_either(std::string_view s, std::size_t from, char a, char b) {
    const char* d = s.data();
    const std::size_t n = s.size();
    std::size_t i = from;
    if (i < n && n - i >= wide_enough) {
        const __m256i va = _mm256_set1_epi8(a);
        const __m256i vb = _mm256_set1_epi8(b);
        for (; i + 64 <= n; i += 64)
            if (const std::uint64_t m = either_mask(d + i, va, vb))
                return i + static_cast<std::size_t>(std::countr_zero(m));
    }
    return searches::sse2.find_either(s, i, a, b);
}

AVX2 std::size_t rfind_either(std::string_view s, std::size_t from, std::size_t end, char a, char b) {
    const char* d = s.data();
    std::size_t i = std::min(end, s.size());
    if (i > from && i - from >= wide_enough) {
        if (const std::size_t hit = searches::sse2.rfind_either(s, i - 64, i, a, b); hit != npos) return hit;
        i -= 64;
        const __m256i va = _mm256_set1_epi8(a);
        const __m256i vb = _mm256_set1_epi8(b);
        for (; i - from >= 64; i -= 64)
            if (const std::uint64_t m = either_mask(d + i - 64, va, vb))
                return i - 1 - static_cast<std::size_t>(std::countl_zero(m));
    }
    return searches::sse2.rfind_either(s, from, i, a, b);
}

}  // namespace steps
}  // namespace

constinit const ByteSearches searches::avx2{
    "avx2", steps::find_pair, steps::find_spaced_pairs, steps::find_either, steps::rfind_either, steps::count_byte};

}  // namespace dostext

#endif
