// The byte searches 16 bytes a vector, with SSE2, which every x86-64 has:
// the searches of search/ over SSE2's vectors. Texts shorter than
// a vector go to the plain definitions.
#include "dostext/bytes.hpp"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <bit>
#include <cstdint>

#define DOSTEXT_TARGET
#include "search/all.hpp"

namespace dostext {

namespace {

struct Sse2 {
    using Vec = __m128i;
    using Eq = __m128i;  // 0xFF in each lane that holds
    static constexpr std::size_t width = 16;

    DOSTEXT_STEP static Vec splat(char c) { return _mm_set1_epi8(c); }
    DOSTEXT_STEP static Vec load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    DOSTEXT_STEP static Eq cmpeq(Vec x, Vec y) { return _mm_cmpeq_epi8(x, y); }
    DOSTEXT_STEP static Vec sub(Vec x, Vec y) { return _mm_sub_epi8(x, y); }
    DOSTEXT_STEP static Vec bitor_(Vec x, Vec y) { return _mm_or_si128(x, y); }
    DOSTEXT_STEP static Vec bitxor(Vec x, Vec y) { return _mm_xor_si128(x, y); }
    DOSTEXT_STEP static Vec min_u8(Vec x, Vec y) { return _mm_min_epu8(x, y); }
    DOSTEXT_STEP static Eq or_(Eq e, Eq f) { return _mm_or_si128(e, f); }
    DOSTEXT_STEP static Eq and_(Eq e, Eq f) { return _mm_and_si128(e, f); }
    DOSTEXT_STEP static std::uint64_t movemask(Eq e) { return static_cast<unsigned>(_mm_movemask_epi8(e)); }
    DOSTEXT_STEP static bool any(Eq e) { return _mm_movemask_epi8(e) != 0; }

    // Of a mask of a bit a byte: the lowest bit set (64 for none), and how many are.
    DOSTEXT_STEP static std::size_t first(std::uint64_t m) { return static_cast<std::size_t>(std::countr_zero(m)); }
    // Without POPCNT, which not every x86-64 has, the bits are added in place
    // (std::popcount would be a call into the compiler's library).
    DOSTEXT_STEP static std::size_t count(std::uint64_t m) {
        m -= (m >> 1) & 0x5555555555555555;                               // in pairs
        m = (m & 0x3333333333333333) + ((m >> 2) & 0x3333333333333333);   // in fours
        m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0F;                          // in bytes
        return static_cast<std::size_t>((m * 0x0101010101010101) >> 56);  // all, in the top byte
    }

    using Counts = Vec;  // a counter a byte lane, which counts to 255
    DOSTEXT_STEP static Counts zero() { return _mm_setzero_si128(); }
    DOSTEXT_STEP static Counts tally(Counts lanes, Eq e) { return _mm_sub_epi8(lanes, e); }  // 0xFF is -1
    DOSTEXT_STEP static std::size_t sum(Counts lanes) {
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());  // one for each half
        return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }

    // The digest's steps, in 64-bit lanes.
    DOSTEXT_STEP static Vec splat64(std::uint64_t x) { return _mm_set1_epi64x(static_cast<long long>(x)); }
    DOSTEXT_STEP static void store(char* p, Vec x) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x); }
    DOSTEXT_STEP static Vec add64(Vec x, Vec y) { return _mm_add_epi64(x, y); }
    DOSTEXT_STEP static Vec high32(Vec x) { return _mm_srli_epi64(x, 32); }
    DOSTEXT_STEP static Vec mul32(Vec x, Vec y) { return _mm_mul_epu32(x, y); }
};

}  // namespace

constinit const ByteSearches searches::sse2 = generic::searches_of<Sse2, searches::plain>("sse2");

}  // namespace dostext

#endif
