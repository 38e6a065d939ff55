// The byte searches 64 bytes a vector, with AVX-512BW, for the processors
// that have it (asked once, in bytes.cpp): the searches of search/
// over AVX-512's vectors, whose comparisons give masks of a bit a byte.
// Only these functions are built for AVX-512, as the AVX2 ones are for AVX2.
// Texts shorter than a vector go to the AVX2 set.
#include "dostext/bytes.hpp"

#if DOSTEXT_HAVE_AVX512

#include <immintrin.h>

#include <cstdint>

#define DOSTEXT_TARGET __attribute__((target("avx512bw,popcnt,bmi,bmi2")))
#include "search/all.hpp"

namespace dostext {

namespace {

struct Avx512 {
    using Vec = __m512i;
    using Eq = __mmask64;
    static constexpr std::size_t width = 64;

    DOSTEXT_STEP static Vec splat(char c) { return _mm512_set1_epi8(c); }
    DOSTEXT_STEP static Vec load(const char* p) { return _mm512_loadu_si512(p); }
    DOSTEXT_STEP static Eq cmpeq(Vec x, Vec y) { return _mm512_cmpeq_epi8_mask(x, y); }
    DOSTEXT_STEP static Vec sub(Vec x, Vec y) { return _mm512_sub_epi8(x, y); }
    DOSTEXT_STEP static Vec bitor_(Vec x, Vec y) { return _mm512_or_si512(x, y); }
    DOSTEXT_STEP static Vec bitxor(Vec x, Vec y) { return _mm512_xor_si512(x, y); }
    DOSTEXT_STEP static Vec min_u8(Vec x, Vec y) { return _mm512_min_epu8(x, y); }
    DOSTEXT_STEP static Eq or_(Eq e, Eq f) { return e | f; }
    DOSTEXT_STEP static Eq and_(Eq e, Eq f) { return e & f; }
    DOSTEXT_STEP static std::uint64_t movemask(Eq e) { return e; }
    DOSTEXT_STEP static bool any(Eq e) { return e != 0; }

    // Of a mask of a bit a byte: the lowest bit set (64 for none), and how many are.
    DOSTEXT_STEP static std::size_t first(std::uint64_t m) { return _tzcnt_u64(m); }
    DOSTEXT_STEP static std::size_t count(std::uint64_t m) { return static_cast<std::size_t>(_mm_popcnt_u64(m)); }

    // A comparison is already a mask of a bit a byte: it is counted at once.
    using Counts = std::size_t;
    DOSTEXT_STEP static Counts zero() { return 0; }
    DOSTEXT_STEP static Counts tally(Counts n, Eq e) { return n + count(e); }
    DOSTEXT_STEP static std::size_t sum(Counts n) { return n; }

    // The digest's steps, in 64-bit lanes. A shift and a product with every
    // lane of the mask set: GCC takes the forms without one for reads of
    // undefined vectors.
    DOSTEXT_STEP static Vec splat64(std::uint64_t x) { return _mm512_set1_epi64(static_cast<long long>(x)); }
    DOSTEXT_STEP static void store(char* p, Vec x) { _mm512_storeu_si512(p, x); }
    DOSTEXT_STEP static Vec add64(Vec x, Vec y) { return _mm512_add_epi64(x, y); }
    DOSTEXT_STEP static Vec high32(Vec x) { return _mm512_maskz_srli_epi64(0xFF, x, 32); }
    DOSTEXT_STEP static Vec mul32(Vec x, Vec y) { return _mm512_maskz_mul_epu32(0xFF, x, y); }
};

}  // namespace

constinit const ByteSearches searches::avx512 = generic::searches_of<Avx512, searches::avx2>("avx512");

}  // namespace dostext

#endif
