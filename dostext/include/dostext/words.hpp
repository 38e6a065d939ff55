#pragma once
// Byte tests over 8-byte words: a few bytes at known places, such as a
// record's fields, looked at in one step and with no branch on each byte.
// The wide searches are for runs of text; these are for eight bytes or so.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dostext {

// Eight bytes as one number, the first byte lowest.
inline std::uint64_t load8(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

constexpr std::uint64_t each_byte(unsigned char c) {
    return 0x0101010101010101u * c;
}

// The high bit of each zero byte of x, and maybe of some bytes above the
// first: whether there is one, and where the first is, are exact.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    return (x - each_byte(1)) & ~x & each_byte(0x80);
}

// The bytes of x that are digits, '0' to '9', exactly: the high bit of
// each. With its high bit set first, no byte borrows from the next.
constexpr std::uint64_t digit_bytes(std::uint64_t x) {
    const std::uint64_t high = each_byte(0x80), y = x | high;
    return ~x & (y - each_byte('0')) & ~(y - each_byte('9' + 1)) & high;
}

// The bytes of x that are c, exactly: the high bit of each.
constexpr std::uint64_t bytes_equal(std::uint64_t x, unsigned char c) {
    const std::uint64_t y = x ^ each_byte(c), low = each_byte(0x7F);
    return ~(((y & low) + low) | y | low);
}

// The high bits of a word, one a byte, as the eight low bits of a number:
// bit k for byte k.
constexpr unsigned gather_high_bits(std::uint64_t m) {
    return static_cast<unsigned>(((m >> 7) * 0x0102040810204080u) >> 56);
}

// Of the 8 * words bytes at p, a bit for each LF or NUL: bit k for p[k].
inline std::uint64_t text_end_bits_plain_words(const char* p, unsigned words) {
    std::uint64_t bits = 0;
    for (unsigned k = 0; k < words; ++k) {
        const std::uint64_t x = load8(p + 8 * k);
        bits |= std::uint64_t{gather_high_bits(bytes_equal(x, '\n') | bytes_equal(x, '\0'))} << (8 * k);
    }
    return bits;
}

// Of the 64 bytes at p, a bit for each that is LF or NUL, the bytes that end
// the text of a line: bit k for p[k]. What ends a short line's text is then
// the lowest bit, found with no branch on the text's length.
inline std::uint64_t text_end_bits_plain(const char* p) {
    return text_end_bits_plain_words(p, 8);
}

inline std::uint64_t text_end_bits(const char* p) {
#if defined(__SSE2__)
    // Four compares a kind with the instructions every x86-64 has.
    const __m128i lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
    std::uint64_t bits = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const auto found =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, nul))));
        bits |= std::uint64_t{found} << (16 * k);
    }
    return bits;
#else
    return text_end_bits_plain(p);
#endif
}

// Of the 16 bytes at p, a bit for each that is a digit, '0' to '9': bit k
// for p[k].
inline unsigned digit_bits16_plain(const char* p) {
    return gather_high_bits(digit_bytes(load8(p))) | gather_high_bits(digit_bytes(load8(p + 8))) << 8;
}

inline unsigned digit_bits16(const char* p) {
#if defined(__SSE2__)
    // A digit is a byte that neither '0' less it nor it less '9' leaves
    // above zero, in unsigned bytes that stop at zero.
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i outside = _mm_or_si128(_mm_subs_epu8(_mm_set1_epi8('0'), x), _mm_subs_epu8(x, _mm_set1_epi8('9')));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(outside, _mm_setzero_si128())));
#else
    return digit_bits16_plain(p);
#endif
}

// Of the 16 bytes at p, a bit for each LF or NUL, as text_end_bits().
inline unsigned text_end_bits16_plain(const char* p) {
    return static_cast<unsigned>(text_end_bits_plain_words(p, 2));
}

inline unsigned text_end_bits16(const char* p) {
#if defined(__SSE2__)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(x, _mm_setzero_si128()))));
#else
    return text_end_bits16_plain(p);
#endif
}

}  // namespace dostext
