// The block steps that the searches of this folder share, over a traits
// type V of one instruction set:
//
//   V::width                  bytes in a vector: 16, 32 or 64
//   V::Vec, V::Eq             a vector, and what comparing two gives (a vector
//                             of all-ones and all-zero lanes, or a mask)
//   V::splat(c), V::load(p)   c in every lane; the width bytes at p, anywhere
//   V::cmpeq(x, y)            the lanes where x and y hold the same byte
//   V::sub(x, y)              x - y in each lane, wrapping
//   V::or_(e, f), V::and_(e, f)
//   V::bitor_(x, y), V::bitxor(x, y), V::min_u8(x, y)
//                             lane by lane: x or y, x xor y, the smaller as
//                             unsigned bytes
//   V::any(e)                 whether e holds in any lane
//   V::movemask(e)            e as a number, lane k in bit k
//   V::first(m), V::count(m)  of such a number: its lowest bit set (64 for
//                             none), and how many are set
//   V::Counts, V::zero(), V::tally(n, e), V::sum(n)
//                             counters of matches: tally adds e's to n, which
//                             may count each lane apart up to 255; sum gives
//                             n's total
//   V::splat64(x), V::store(p, x), V::add64(x, y), V::high32(x), V::mul32(x, y)
//                             in 64-bit lanes: x in every lane; x into the
//                             width bytes at p, anywhere; x + y, wrapping; the
//                             high half of each lane moved to its low half;
//                             the product of the low halves of x and y
//
// Everything is in an unnamed namespace, so each file's instantiations are
// its own, built with its own attribute. Only '\n', '\0', '*' and the like
// are searched for, but nothing here depends on which bytes they are, except
// where a search keeps to Shift_JIS characters.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "dostext/bytes.hpp"
#include "dostext/sjis.hpp"

#ifndef DOSTEXT_TARGET
#error "define DOSTEXT_TARGET before including search/all.hpp"
#endif

// The small steps are always inlined, as the searches need them to be: a
// call would pass each vector through memory.
#define DOSTEXT_STEP [[gnu::always_inline]] DOSTEXT_TARGET inline

namespace dostext {
namespace {
namespace generic {

constexpr auto npos = std::string_view::npos;

// Bits [lo, hi) of a 64-bit mask, lo < hi <= 64.
constexpr std::uint64_t window(std::size_t lo, std::size_t hi) {
    assert(lo < hi && hi <= 64);
    return (~std::uint64_t{0} >> (64 - hi)) & (~std::uint64_t{0} << lo);
}

// The searches take the text in blocks of B bytes, B a multiple of the
// vector width up to 64, so that one block's matches fit in a 64-bit mask:
// 64 where the text is that long, otherwise one vector. A block holds the
// comparisons of its vectors, in order.
template <class V, std::size_t B>
struct Block {
    static constexpr std::size_t vectors = B / V::width;
    static_assert(vectors >= 1 && vectors * V::width == B && B <= 64);
    typename V::Eq eq[vectors];
};

// Where the B bytes at p are c.
template <class V, std::size_t B>
DOSTEXT_STEP Block<V, B> cmpeq(const char* p, typename V::Vec c) {
    Block<V, B> r;
    for (std::size_t k = 0; k < r.vectors; ++k) r.eq[k] = V::cmpeq(V::load(p + k * V::width), c);
    return r;
}

template <class V, std::size_t B>
DOSTEXT_STEP Block<V, B> operator|(const Block<V, B>& x, const Block<V, B>& y) {
    Block<V, B> r;
    for (std::size_t k = 0; k < r.vectors; ++k) r.eq[k] = V::or_(x.eq[k], y.eq[k]);
    return r;
}

template <class V, std::size_t B>
DOSTEXT_STEP Block<V, B> operator&(const Block<V, B>& x, const Block<V, B>& y) {
    Block<V, B> r;
    for (std::size_t k = 0; k < r.vectors; ++k) r.eq[k] = V::and_(x.eq[k], y.eq[k]);
    return r;
}

template <class V, std::size_t B>
DOSTEXT_STEP bool any(const Block<V, B>& x) {
    typename V::Eq e = x.eq[0];
    for (std::size_t k = 1; k < x.vectors; ++k) e = V::or_(e, x.eq[k]);
    return V::any(e);
}

// Byte k of the block in bit k.
template <class V, std::size_t B>
DOSTEXT_STEP std::uint64_t bits(const Block<V, B>& x) {
    std::uint64_t m = 0;
    for (std::size_t k = 0; k < x.vectors; ++k) m |= V::movemask(x.eq[k]) << (k * V::width);
    return m;
}

DOSTEXT_STEP std::size_t highest(std::uint64_t m) {
    return 63 - static_cast<std::size_t>(std::countl_zero(m));
}

// Bits [0, k) of a mask, k < 64.
constexpr std::uint64_t below(std::size_t k) {
    assert(k < 64);
    return (std::uint64_t{1} << k) - 1;
}

// Bit k for each of the 64 words at p, aligned to 64 bytes, that is not
// zero: each vector's bytes compared with zero, and the 8 bits of each
// word's bytes folded into the word's own bit.
template <class V>
DOSTEXT_STEP std::uint64_t nonzero_words(const std::uint64_t* p) {
    std::uint64_t r = 0;
    for (std::size_t g = 0; g < 8; ++g) {
        const char* const q = reinterpret_cast<const char*>(p + 8 * g);
        std::uint64_t x = ~bits(cmpeq<V, 64>(q, V::splat(0)));  // byte j of the 64 in bit j
        x |= x >> 4;
        x |= x >> 2;
        x |= x >> 1;
        x &= 0x0101010101010101;  // bit 8 w: whether word w is nonzero
        // Each bit 8 w to bit 56 + w, with no carry between the products.
        r |= ((x * 0x0102040810204080) >> 56) << (8 * g);
    }
    return r;
}

// Which bytes of 64 are the second byte of a character, from which are
// lead bytes (lead) and whether the first is a second byte (carry, 0 or 1);
// carry becomes whether the next 64's first is. A lead byte that starts a
// character takes the next byte with it, so in each run of lead bytes that
// begins a character the odd bytes from its start are second bytes, and so
// is the byte after the run where the run is odd. Adding a run's first bit
// to it clears the run, which picks out the runs that start on an even bit
// from those on an odd one, and a shift and a mask of either parity give
// their second bytes, all runs at once.
DOSTEXT_STEP std::uint64_t second_bytes(std::uint64_t lead, std::uint64_t& carry) {
    constexpr std::uint64_t even = 0x5555555555555555;
    const std::uint64_t leads = lead & ~carry;  // a second byte takes no byte with it
    const std::uint64_t starts = leads & ~(leads << 1);
    const std::uint64_t from_even = leads & ~(leads + (starts & even));
    const std::uint64_t from_odd = leads & ~from_even;
    const std::uint64_t second = ((from_even << 1) & ~even) | ((from_odd << 1) & even) | carry;
    carry = from_odd >> 63;
    return second;
}

// The lead bytes of the B bytes at p. With bit 5 flipped, the two ranges
// of lead bytes, 81-9F and E0-FC, become one, A1-DC: a byte is a lead byte
// where that, less A1 and wrapping, is at most 3B: four steps a vector,
// where the two ranges apart took seven.
static_assert(lead_ranges[0].first == 0x81 && lead_ranges[0].last == 0x9F && lead_ranges[1].first == 0xE0 &&
                  lead_ranges[1].last == 0xFC,
              "the ranges that lead_bytes() folds into one");
template <class V, std::size_t B>
DOSTEXT_STEP Block<V, B> lead_bytes(const char* p) {
    Block<V, B> r;
    const typename V::Vec flip = V::splat(0x20), first = V::splat(static_cast<char>(0xA1)),
                          span = V::splat(0xDC - 0xA1);
    for (std::size_t k = 0; k < r.vectors; ++k) {
        const typename V::Vec above = V::sub(V::bitxor(V::load(p + k * V::width), flip), first);
        r.eq[k] = V::cmpeq(V::min_u8(above, span), above);
    }
    return r;
}

// What the searches for either of two bytes compare a block with, once,
// not once for each byte, as comparisons are what a search's steps wait
// for: where the two differ in one bit only (LF and Ctrl-Z), the block with
// that bit set against both bytes with it set, two steps in all; else the
// smaller of the block xor each byte, against zero, four steps.
template <class V, bool one_bit>
struct Either {
    typename V::Vec x, y;  // the two bytes; or the bit and both bytes with it set

    template <std::size_t B>
    DOSTEXT_STEP Block<V, B> at(const char* p) const {
        if constexpr (!one_bit) {
            Block<V, B> r;
            for (std::size_t k = 0; k < r.vectors; ++k) {
                const typename V::Vec v = V::load(p + k * V::width);
                r.eq[k] = V::cmpeq(V::min_u8(V::bitxor(v, x), V::bitxor(v, y)), V::splat(0));
            }
            return r;
        } else {
            Block<V, B> r;
            for (std::size_t k = 0; k < r.vectors; ++k) r.eq[k] = V::cmpeq(V::bitor_(V::load(p + k * V::width), x), y);
            return r;
        }
    }
    template <std::size_t B>
    DOSTEXT_STEP std::uint64_t bits_at(const char* p) const {
        return bits(at<B>(p));
    }
};

// Calls search with the Either of a and b.
template <class V, class Search>
DOSTEXT_STEP std::size_t with_either(char a, char b, Search&& search) {
    const auto bit = static_cast<unsigned char>(a ^ b);
    if (std::has_single_bit(bit))
        return search(Either<V, true>{V::splat(static_cast<char>(bit)), V::splat(static_cast<char>(a | b))});
    return search(Either<V, false>{V::splat(a), V::splat(b)});
}

}  // namespace generic
}  // namespace
}  // namespace dostext
