#include "dostext/bytes.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX2 is used where the processor has it, decided once at run time, so that
// one binary runs on any x86-64. A build without it (DOSTEXT_NO_AVX2) puts
// the SSE2 steps under test on machines that have it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(DOSTEXT_NO_AVX2)
#define DOSTEXT_AVX2 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace dostext {

namespace {

constexpr auto npos = std::string_view::npos;

#if DOSTEXT_AVX2
// Asked with cpuid, not with the compiler's __builtin_cpu_supports, whose
// start-up code asks about every feature at once; in a virtual machine each
// cpuid is a trip to the host, and a run on a small file would pay for them
// all. Small inputs do not ask at all (see wide_enough).
bool detect_avx2() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX) || !(c & bit_POPCNT)) return false;
    unsigned xcr0 = 0, high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
    if ((xcr0 & 6) != 6) return false;  // the system saves the wide registers
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
}

bool have_avx2() {
    static const bool yes = detect_avx2();
    return yes;
}

// Below this many bytes the SSE2 steps serve as well.
bool wide_enough(std::size_t bytes) {
    return bytes >= 1024 && have_avx2();
}

// Searches 64 positions a step while 65 bytes remain; i is left where the
// rest of the search goes on. Blocks are first tested for b alone: for 会
// (89 EF) the second byte is by far the rarer one in Shift_JIS text, so most
// blocks cost two compares and a test.
__attribute__((target("avx2"))) std::size_t find_pair_avx2(const char* d, std::size_t n, std::size_t& i, char a,
                                                           char b) {
    const __m256i va = _mm256_set1_epi8(a);
    const __m256i vb = _mm256_set1_epi8(b);
    for (; i + 65 <= n; i += 64) {
        const __m256i b0 = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + 1)), vb);
        const __m256i b1 = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + 33)), vb);
        const __m256i any = _mm256_or_si256(b0, b1);
        if (_mm256_testz_si256(any, any)) continue;
        const __m256i a0 = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i)), va);
        const __m256i a1 = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + 32)), va);
        const std::uint64_t mask =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(a0, b0))) |
            (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(a1, b1)))} << 32);
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctzll(mask));
    }
    return npos;
}

// 64 positions a step while their partners are in s; the a bytes passed are
// counted in byte lanes, summed before a lane could overflow.
__attribute__((target("avx2,popcnt"))) std::size_t find_spaced_pair_avx2(const char* d, std::size_t n, std::size_t& i,
                                                                         char a, char b, std::size_t gap,
                                                                         std::size_t& count) {
    const __m256i va = _mm256_set1_epi8(a);
    const __m256i vb = _mm256_set1_epi8(b);
    const __m256i zero = _mm256_setzero_si256();
    while (i + 64 + gap <= n) {
        const std::size_t stop = std::min(n - gap - 63, i + std::size_t{255} * 64);
        __m256i l0 = zero, l1 = zero;
        std::size_t hit = npos;
        for (; i < stop; i += 64) {
            const __m256i a0 = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i)), va);
            const __m256i a1 = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + 32)), va);
            const __m256i m0 = _mm256_and_si256(
                a0, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + gap)), vb));
            const __m256i m1 = _mm256_and_si256(
                a1, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + gap + 32)), vb));
            const __m256i any = _mm256_or_si256(m0, m1);
            if (!_mm256_testz_si256(any, any)) {
                const std::uint64_t m = static_cast<std::uint32_t>(_mm256_movemask_epi8(m0)) |
                                        (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(m1))} << 32);
                const std::uint64_t as = static_cast<std::uint32_t>(_mm256_movemask_epi8(a0)) |
                                         (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(a1))} << 32);
                const int k = __builtin_ctzll(m);
                count += static_cast<std::size_t>(__builtin_popcountll(as & ((std::uint64_t{1} << k) - 1)));
                hit = i + static_cast<std::size_t>(k);
                break;
            }
            l0 = _mm256_sub_epi8(l0, a0);
            l1 = _mm256_sub_epi8(l1, a1);
        }
        const __m256i sums = _mm256_add_epi64(_mm256_sad_epu8(l0, zero), _mm256_sad_epu8(l1, zero));
        count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                          _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
        if (hit != npos) {
            i = hit;
            return hit;
        }
    }
    return npos;
}
#endif

#if defined(__SSE2__)
// Bits [lo, hi) of a 64-bit mask, lo < hi <= 64.
std::uint64_t window(std::size_t lo, std::size_t hi) {
    return (~std::uint64_t{0} >> (64 - hi)) & (~std::uint64_t{0} << lo);
}

// Which of the W bytes at p (W a multiple of 16, up to 64) are a or b.
template <std::size_t W>
std::uint64_t either_mask(const char* p, __m128i va, __m128i vb) {
    std::uint64_t m = 0;
    for (std::size_t k = 0; k < W; k += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const auto bits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb))));
        m |= std::uint64_t{bits} << k;
    }
    return m;
}

// The searches below take W bytes a step, W <= n; the bytes left at the far
// end are taken with W that lie inside s, their bits outside the range
// masked off. Most lines are short, so a step of 64 usually finds the line's
// end at once, with no loop whose length the processor has to guess.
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
#endif

}  // namespace

std::size_t find_spaced_pair(std::string_view s, std::size_t from, char a, char b, std::size_t gap,
                             std::size_t& passed) {
    const char* d = s.data();
    const std::size_t n = s.size();
    std::size_t i = from;
    std::size_t count = 0;
    std::size_t hit = npos;
#if DOSTEXT_AVX2
    if (i < n && wide_enough(n - i)) hit = find_spaced_pair_avx2(d, n, i, a, b, gap, count);
#endif
#if defined(__SSE2__)
    if (hit == npos) {
        const __m128i va = _mm_set1_epi8(a);
        const __m128i vb = _mm_set1_epi8(b);
        while (hit == npos && i + 16 + gap <= n) {
            const std::size_t stop = std::min(n - gap - 15, i + std::size_t{255} * 16);
            __m128i lanes = _mm_setzero_si128();
            for (; i < stop; i += 16) {
                const __m128i as = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), va);
                const __m128i bs = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + gap)), vb);
                if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(as, bs)))) {
                    const int k = std::countr_zero(m);
                    const auto before = static_cast<unsigned>(_mm_movemask_epi8(as)) & ((1u << k) - 1);
                    count += static_cast<std::size_t>(std::popcount(before));
                    hit = i + static_cast<std::size_t>(k);
                    break;
                }
                lanes = _mm_sub_epi8(lanes, as);
            }
            const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
            count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                     static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
        }
    }
#endif
    for (; hit == npos && i < n; ++i) {
        if (d[i] != a) continue;
        if (i + gap < n && d[i + gap] == b)
            hit = i;
        else
            ++count;
    }
    passed += count;
    return hit;
}

std::size_t find_either(std::string_view s, std::size_t from, char a, char b) {
    const char* d = s.data();
    const std::size_t n = s.size();
    std::size_t i = from;
    if (i >= n) return npos;
#if defined(__SSE2__)
    if (n >= 64) return find_either_wide<64>(d, n, i, a, b);
    if (n >= 16) return find_either_wide<16>(d, n, i, a, b);
#endif
    for (; i < n; ++i)
        if (d[i] == a || d[i] == b) return i;
    return npos;
}

std::size_t rfind_either(std::string_view s, std::size_t from, std::size_t end, char a, char b) {
    const char* d = s.data();
    const std::size_t n = s.size();
    std::size_t i = std::min(end, n);
    if (from >= i) return npos;
#if defined(__SSE2__)
    if (n >= 64) return rfind_either_wide<64>(d, n, from, i, a, b);
    if (n >= 16) return rfind_either_wide<16>(d, n, from, i, a, b);
#endif
    while (i > from) {
        --i;
        if (d[i] == a || d[i] == b) return i;
    }
    return npos;
}

std::size_t find_pair(std::string_view s, std::size_t from, char a, char b) {
    const char* d = s.data();
    const std::size_t n = s.size();
    std::size_t i = from;
    // A position is a candidate when its byte is a and the next is b; a search
    // for a alone would stop at every character that shares the lead byte.
#if DOSTEXT_AVX2
    if (wide_enough(n - std::min(i, n)))
        if (const std::size_t hit = find_pair_avx2(d, n, i, a, b); hit != npos) return hit;
#endif
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    for (; i + 17 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 1));
        const unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(y, vb))));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    while (i + 1 < n) {
        const void* hit = std::memchr(d + i, a, n - 1 - i);
        if (!hit) return npos;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - d);
        if (d[i + 1] == b) return i;
        ++i;
    }
    return npos;
}

std::size_t rfind_byte(std::string_view s, char c, std::size_t end) {
    end = std::min(end, s.size());
    if (end == 0) return npos;  // an empty view may have no data pointer at all
#if defined(__GLIBC__)
    // The C library's backward search takes many bytes a step.
    if (const void* hit = memrchr(s.data(), c, end))
        return static_cast<std::size_t>(static_cast<const char*>(hit) - s.data());
    return npos;
#else
    while (end > 0)
        if (s[--end] == c) return end;
    return npos;
#endif
}

}  // namespace dostext
