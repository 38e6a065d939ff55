// The byte searches 32 bytes a vector, with AVX2, for the processors that
// have it (asked once, in bytes.cpp): the searches of search/ over
// AVX2's vectors. Only these functions are built for AVX2, so that nothing
// the rest of the program shares with this file needs it. Texts shorter than
// a vector go to the SSE2 set.
#include "dostext/bytes.hpp"

#if DOSTEXT_HAVE_AVX2

#include <immintrin.h>

#include <bit>
#include <cstdint>

#define DOSTEXT_TARGET __attribute__((target("avx2,bmi,popcnt")))
#include "search/all.hpp"

namespace dostext {

namespace {

struct Avx2 {
    using Vec = __m256i;
    using Eq = __m256i;  // 0xFF in each lane that holds
    static constexpr std::size_t width = 32;

    DOSTEXT_STEP static Vec splat(char c) { return _mm256_set1_epi8(c); }
    DOSTEXT_STEP static Vec load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    DOSTEXT_STEP static Eq cmpeq(Vec x, Vec y) { return _mm256_cmpeq_epi8(x, y); }
    DOSTEXT_STEP static Vec sub(Vec x, Vec y) { return _mm256_sub_epi8(x, y); }
    DOSTEXT_STEP static Vec bitor_(Vec x, Vec y) { return _mm256_or_si256(x, y); }
    DOSTEXT_STEP static Vec bitxor(Vec x, Vec y) { return _mm256_xor_si256(x, y); }
    DOSTEXT_STEP static Vec min_u8(Vec x, Vec y) { return _mm256_min_epu8(x, y); }
    DOSTEXT_STEP static Eq or_(Eq e, Eq f) { return _mm256_or_si256(e, f); }
    DOSTEXT_STEP static Eq and_(Eq e, Eq f) { return _mm256_and_si256(e, f); }
    DOSTEXT_STEP static std::uint64_t movemask(Eq e) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(e)); }
    DOSTEXT_STEP static bool any(Eq e) { return !_mm256_testz_si256(e, e); }

    // Of a mask of a bit a byte: the lowest bit set (64 for none), and how many are.
    DOSTEXT_STEP static std::size_t first(std::uint64_t m) { return _tzcnt_u64(m); }
    DOSTEXT_STEP static std::size_t count(std::uint64_t m) { return static_cast<std::size_t>(_mm_popcnt_u64(m)); }

    using Counts = Vec;  // a counter a byte lane, which counts to 255
    DOSTEXT_STEP static Counts zero() { return _mm256_setzero_si256(); }
    DOSTEXT_STEP static Counts tally(Counts lanes, Eq e) { return _mm256_sub_epi8(lanes, e); }  // 0xFF is -1
    DOSTEXT_STEP static std::size_t sum(Counts lanes) {
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());  // one for each quarter
        return static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                        _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
    }

    // The digest's steps, in 64-bit lanes.
    DOSTEXT_STEP static Vec splat64(std::uint64_t x) { return _mm256_set1_epi64x(static_cast<long long>(x)); }
    DOSTEXT_STEP static void store(char* p, Vec x) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), x); }
    DOSTEXT_STEP static Vec add64(Vec x, Vec y) { return _mm256_add_epi64(x, y); }
    DOSTEXT_STEP static Vec high32(Vec x) { return _mm256_srli_epi64(x, 32); }
    DOSTEXT_STEP static Vec mul32(Vec x, Vec y) { return _mm256_mul_epu32(x, y); }
};

}  // namespace

constinit const ByteSearches searches::avx2 = generic::searches_of<Avx2, searches::sse2>("avx2");

}  // namespace dostext

#endif
