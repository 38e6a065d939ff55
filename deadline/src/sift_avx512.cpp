// The marked records that come to nothing, looked at eight at a time with
// AVX-512BW where the searches are AVX-512's: one at a time, the look at
// mostly past records cost almost as much as the search that finds them.
#include <bit>

#include "dostext/bytes.hpp"
#include "sift.hpp"

#if DOSTEXT_HAVE_AVX512

#include <immintrin.h>

#define SIFT_TARGET __attribute__((target("avx512f,avx512bw,popcnt,bmi2")))

namespace tarvosk::detail {

namespace {

// The 128 bits high:low in each of the four lanes.
[[gnu::always_inline]] SIFT_TARGET inline __m512i each_lane(std::uint64_t high, std::uint64_t low) {
    const auto h = static_cast<long long>(high), l = static_cast<long long>(low);
    return _mm512_set_epi64(h, l, h, l, h, l, h, l);
}

// Lane k: the 16 bytes at chunk + lfs[k] + offset, which for an offset of 2
// or less end before the marker, in the chunk.
[[gnu::always_inline]] SIFT_TARGET inline __m512i lanes(const char* chunk, const std::size_t* lfs, std::size_t offset) {
    const auto at = [&](std::size_t k) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + lfs[k] + offset));
    };
    __m512i v = _mm512_zextsi128_si512(at(0));
    v = _mm512_inserti32x4(v, at(1), 1);
    v = _mm512_inserti32x4(v, at(2), 2);
    return _mm512_inserti32x4(v, at(3), 3);
}

// Of the records after the four LFs at lfs, bit 2k set where record k does
// not come to nothing. limits: in each lane the key of the years long past,
// then one past the span of real months, then 1 and 1.
[[gnu::always_inline]] SIFT_TARGET inline unsigned live_four(const char* chunk, const std::size_t* lfs,
                                                             __m512i limits) {
    // Bytes 0 to 15 of each record, and 1 to 16, where an LF or a NUL
    // ends its text before the marker.
    const __m512i head = lanes(chunk, lfs, 1), text = lanes(chunk, lfs, 2);
    // The date's bytes that are no digit: less '0', any other byte is
    // above 9.
    const __m512i date_bytes = each_lane(0x00'00'00'00'00'00'FF'FF, 0x00'FF'FF'00'FF'FF'FF'FF);
    const __m512i not_digit = _mm512_and_si512(
        _mm512_subs_epu8(_mm512_sub_epi8(head, _mm512_set1_epi8('0')), _mm512_set1_epi8(9)), date_bytes);
    // Dword 0 of a lane: the year's four bytes as one number, the first
    // highest; dword 1: the month's two, the first higher, less "01"; 2
    // and 3: zero. Each below its limit where the year is long past and
    // the month real.
    const __m512i order = each_lane(~std::uint64_t{0}, 0xFF'FF'05'06'00'01'02'03);
    const __m512i fields =
        _mm512_sub_epi32(_mm512_shuffle_epi8(head, order), each_lane(0, std::uint64_t{0x3031} << 32));
    const __mmask16 below = _mm512_cmplt_epu32_mask(fields, limits);
    // Not long past: a digit missing or a dword not below its limit.
    const __m512i not_past = _mm512_mask_mov_epi32(not_digit, static_cast<__mmask16>(~below), _mm512_set1_epi8(-1));
    const unsigned dated_not_past = _mm512_test_epi64_mask(not_past, not_past);
    const __mmask64 ends = _mm512_cmpeq_epi8_mask(text, _mm512_set1_epi8('\n')) | _mm512_testn_epi8_mask(text, text);
    const __m512i end_bytes = _mm512_movm_epi8(ends);
    const unsigned short_text = _mm512_test_epi64_mask(end_bytes, end_bytes);
    // A lane is two 64-bit halves: either one's bit, at the first.
    return (dated_not_past | dated_not_past >> 1) & ~(short_text | short_text >> 1) & 0x55u;
}

SIFT_TARGET std::size_t keep_eights(const char* chunk, std::span<const std::size_t> lfs, std::size_t* kept,
                                    std::uint32_t before, std::size_t& done) {
    const __m512i limits = each_lane(std::uint64_t{1} << 32 | 1, std::uint64_t{0x3132 - 0x3031 + 1} << 32 | before);
    std::size_t left = 0, k = 0;
    for (; k + 8 <= lfs.size(); k += 8) {
        // Bit 2j for the record after lfs[k + j]. The eight are stored with
        // the kept ones first and the rest written over by the next eight,
        // with no branch on how many are kept, a guess lost as often as
        // not where a few in ten are; left <= k, so the eight fit in kept.
        const unsigned low = live_four(chunk, lfs.data() + k, limits);
        const unsigned high = live_four(chunk, lfs.data() + k + 4, limits);
        const auto keep = static_cast<__mmask8>(_pext_u32(low | high << 8, 0x5555));
        _mm512_storeu_si512(kept + left, _mm512_maskz_compress_epi64(keep, _mm512_loadu_si512(lfs.data() + k)));
        left += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(keep)));
    }
    done = k;
    return left;
}

}  // namespace

std::size_t keep_live_records(const char* chunk, std::span<const std::size_t> lfs, std::size_t* kept,
                              std::uint32_t before, std::size_t& done) {
    done = 0;
    if (&dostext::chosen_searches() != &dostext::searches::avx512) return 0;
    return keep_eights(chunk, lfs, kept, before, done);
}

}  // namespace tarvosk::detail

#else

namespace tarvosk::detail {

std::size_t keep_live_records(const char*, std::span<const std::size_t>, std::size_t*, std::uint32_t,
                              std::size_t& done) {
    done = 0;
    return 0;
}

}  // namespace tarvosk::detail

#endif
