// The wide byte searches, each written once over a vector type, so that a
// wider instruction set costs an instantiation. Each instruction set's file (bytes_sse2.cpp,
// bytes_avx2.cpp, bytes_avx512.cpp) defines DOSTEXT_TARGET, the attribute
// that its functions are built with, includes this file, and instantiates
// searches_of with its traits type V:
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
//
// Everything is in an unnamed namespace, so each file's instantiations are
// its own, built with its own attribute. Only '\n', '\0', '*' and the like
// are searched for, but nothing here depends on which bytes they are, except
// where a search keeps to Shift_JIS characters.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "dostext/bytes.hpp"
#include "dostext/sjis.hpp"

#ifndef DOSTEXT_TARGET
#error "define DOSTEXT_TARGET before including bytes_generic.hpp"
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

// The first p in [i, n - 1) where d holds a then b; B < n. Two blocks a
// step, first tested for b alone: for 会 (89 EF) the second byte is by far
// the rarer one in Shift_JIS text, so most steps cost one compare a vector.
// The pairs left at the far end are taken a block at a time, the last one
// the block that ends there, its bits before i masked off.
template <class V, std::size_t B>
DOSTEXT_TARGET std::size_t find_pair_in_blocks(const char* d, std::size_t n, std::size_t i, char a, char b) {
    const typename V::Vec va = V::splat(a), vb = V::splat(b);
    // Where the text is long, the block at i first, then on from where the
    // loads of b do not straddle the processor's lines.
    if (i + 4 * B + 1 <= n) {
        if (const std::uint64_t m = bits(cmpeq<V, B>(d + i, va) & cmpeq<V, B>(d + i + 1, vb))) return i + V::first(m);
        i += B - reinterpret_cast<std::uintptr_t>(d + i + 1) % B;
    }
    for (; i + 2 * B + 1 <= n; i += 2 * B) {
        const Block<V, B> second = cmpeq<V, B>(d + i + 1, vb), later = cmpeq<V, B>(d + i + B + 1, vb);
        if (!any(second | later)) continue;
        if (const std::uint64_t m = bits(cmpeq<V, B>(d + i, va) & second)) return i + V::first(m);
        if (const std::uint64_t m = bits(cmpeq<V, B>(d + i + B, va) & later)) return i + B + V::first(m);
    }
    for (; i + B + 1 <= n; i += B) {
        const Block<V, B> second = cmpeq<V, B>(d + i + 1, vb);
        if (!any(second)) continue;
        if (const std::uint64_t m = bits(cmpeq<V, B>(d + i, va) & second)) return i + V::first(m);
    }
    if (i + 1 >= n) return npos;
    const std::size_t base = n - 1 - B;
    const std::uint64_t m = bits(cmpeq<V, B>(d + base, va) & cmpeq<V, B>(d + base + 1, vb)) & window(i - base, B);
    return m ? base + V::first(m) : npos;
}

template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t find_pair(std::string_view s, std::size_t from, char a, char b) {
    const std::size_t n = s.size();
    if (from >= n || n - from < 2) return npos;
    if (n > 64) return find_pair_in_blocks<V, 64>(s.data(), n, from, a, b);
    if constexpr (V::width < 64)
        if (n > V::width) return find_pair_in_blocks<V, V::width>(s.data(), n, from, a, b);
    return narrower.find_pair(s, from, a, b);
}

// Puts base + k for each bit k of m into hits from found on, in order, as
// many as fit; false once hits is full. Where hits are dense (the marked
// records of a deadline file), whether a block holds none, one or two is a
// guess that the processor loses as often as not: so while there is room,
// the first four are written whether they are there or not (the slots past
// the last one found take what comes) and counted, with no branch on how
// many there are; a block with more takes the rest one at a time.
template <class V>
DOSTEXT_STEP bool take(std::uint64_t m, std::size_t base, std::span<std::size_t> hits, std::size_t& found) {
    if (hits.size() - found >= 4) {
        std::size_t* const out = hits.data() + found;
        found += std::min(V::count(m), std::size_t{4});
        out[0] = base + V::first(m);
        m &= m - 1;
        out[1] = base + V::first(m);
        m &= m - 1;
        out[2] = base + V::first(m);
        m &= m - 1;
        out[3] = base + V::first(m);
        m &= m - 1;
        if (m == 0 || found == hits.size()) return found != hits.size();
    }
    for (; m != 0; m &= m - 1) {
        hits[found++] = base + V::first(m);
        if (found == hits.size()) return false;
    }
    return true;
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

// The lead bytes of the B bytes at p.
template <class V, std::size_t B>
DOSTEXT_STEP Block<V, B> lead_bytes(const char* p) {
    Block<V, B> r;
    for (std::size_t k = 0; k < r.vectors; ++k) {
        const typename V::Vec x = V::load(p + k * V::width);
        typename V::Eq in[2];
        for (std::size_t j = 0; j < 2; ++j) {
            // Within the range where x - first, wrapping, is at most last - first.
            const ByteRange range = lead_ranges[j];
            const typename V::Vec above = V::sub(x, V::splat(static_cast<char>(range.first)));
            in[j] = V::cmpeq(V::min_u8(above, V::splat(static_cast<char>(range.last - range.first))), above);
        }
        r.eq[k] = V::or_(in[0], in[1]);
    }
    return r;
}

// find_pair for pairs where a character starts, from i, which starts one,
// on: the characters are followed 64 bytes a step with second_bytes, and
// the bytes left at the far end one character at a time.
template <class V>
DOSTEXT_TARGET std::size_t find_pair_at_character(std::string_view s, std::size_t i, char a, char b) {
    const char* const d = s.data();
    const std::size_t n = s.size();
    if (i >= n) return npos;
    const typename V::Vec va = V::splat(a), vb = V::splat(b);
    std::uint64_t carry = 0;
    for (; i + 64 < n; i += 64) {
        const std::uint64_t second = second_bytes(bits(lead_bytes<V, 64>(d + i)), carry);
        if (const std::uint64_t m = bits(cmpeq<V, 64>(d + i, va) & cmpeq<V, 64>(d + i + 1, vb)) & ~second)
            return i + V::first(m);
    }
    for (i += carry; i + 1 < n; i += is_lead(d[i]) ? 2 : 1)
        if (d[i] == a && d[i + 1] == b) return i;
    return npos;
}

// Where the B bytes at p are a and the B at p + gap are b.
template <class V, std::size_t B>
DOSTEXT_STEP std::uint64_t spaced_bits(const char* p, std::size_t gap, typename V::Vec va, typename V::Vec vb) {
    return bits(cmpeq<V, B>(p, va) & cmpeq<V, B>(p + gap, vb));
}

// The pairs of four blocks from p on, and where the four hold a.
struct FourBlocks {
    std::uint64_t m[4];
    std::uint64_t l[4];
};

template <class V, std::size_t B>
DOSTEXT_STEP FourBlocks four_blocks(const char* p, std::size_t gap, typename V::Vec va, typename V::Vec vb) {
    FourBlocks r;
    for (std::size_t k = 0; k < 4; ++k) {
        const Block<V, B> at_a = cmpeq<V, B>(p + k * B, va);
        r.m[k] = bits(at_a & cmpeq<V, B>(p + k * B + gap, vb));
        r.l[k] = bits(at_a);
    }
    return r;
}

// hits, full, filled up in block k of the four from base, whose a's are in
// l0 to l3 and counted in counted: the a's past its last hit, in that block
// and the ones after it, are not this batch's. Returns hits' size.
template <class V, std::size_t B>
DOSTEXT_STEP std::size_t full(std::size_t k, std::uint64_t l0, std::uint64_t l1, std::uint64_t l2, std::uint64_t l3,
                              std::size_t base, std::span<std::size_t> hits, std::size_t counted, std::size_t& count,
                              std::size_t& rest) {
    const std::size_t last_hit = hits.back();
    const std::uint64_t ls[4] = {l0, l1, l2, l3};
    counted -= V::count(ls[k] >> (last_hit - (base + k * B)) >> 1);
    for (std::size_t later = k + 1; later < 4; ++later) counted -= V::count(ls[later]);
    count += counted;
    rest = last_hit + 1;
    return hits.size();
}

// The spaced pairs from i on, B + gap <= n, into hits (not empty). Blocks
// are taken four at a time, and passed over together where none holds a
// pair, as most do where the marked records are few; the pairs left at the
// far end are taken with the last block that fits. Where a text runs on,
// the next four blocks are compared before the pairs of these are written:
// a place in hits is known only once the pairs before it are counted, and
// the processor held each comparison back until the writes before it had
// their places, which made every four blocks wait for the four before.
// The a's of those blocks are added to count as they go, up to rest, where
// the count of the other a's up to the end takes over.
template <class V, std::size_t B>
DOSTEXT_TARGET std::size_t spaced_pairs_in_blocks(const char* d, std::size_t n, std::size_t i, char a, char b,
                                                  std::size_t gap, std::span<std::size_t> hits, std::size_t& count,
                                                  std::size_t& rest) {
    const typename V::Vec va = V::splat(a), vb = V::splat(b);
    std::size_t found = 0;
    const std::size_t last = n - gap - B;  // the last block's start
    if (i + 7 * B <= last) {
        // Counted apart from count, which could be one of hits for all the
        // compiler knows, and would be stored with every hit.
        std::size_t counted = 0;
        FourBlocks next = four_blocks<V, B>(d + i, gap, va, vb);
        for (; i + 7 * B <= last; i += 4 * B) {
            const FourBlocks these = next;
            next = four_blocks<V, B>(d + i + 4 * B, gap, va, vb);
            const auto [m0, m1, m2, m3] = these.m;
            const auto [l0, l1, l2, l3] = these.l;
            counted += V::count(l0) + V::count(l1) + V::count(l2) + V::count(l3);
            if ((m0 | m1 | m2 | m3) == 0) continue;
            if (!take<V>(m0, i, hits, found)) return full<V, B>(0, l0, l1, l2, l3, i, hits, counted, count, rest);
            if (!take<V>(m1, i + B, hits, found)) return full<V, B>(1, l0, l1, l2, l3, i, hits, counted, count, rest);
            if (!take<V>(m2, i + 2 * B, hits, found))
                return full<V, B>(2, l0, l1, l2, l3, i, hits, counted, count, rest);
            if (!take<V>(m3, i + 3 * B, hits, found))
                return full<V, B>(3, l0, l1, l2, l3, i, hits, counted, count, rest);
        }
        count += counted;
    }
    rest = i;
    for (; i + 3 * B <= last; i += 4 * B) {
        const std::uint64_t m0 = spaced_bits<V, B>(d + i, gap, va, vb);
        const std::uint64_t m1 = spaced_bits<V, B>(d + i + B, gap, va, vb);
        const std::uint64_t m2 = spaced_bits<V, B>(d + i + 2 * B, gap, va, vb);
        const std::uint64_t m3 = spaced_bits<V, B>(d + i + 3 * B, gap, va, vb);
        if ((m0 | m1 | m2 | m3) == 0) continue;
        if (!take<V>(m0, i, hits, found) || !take<V>(m1, i + B, hits, found) || !take<V>(m2, i + 2 * B, hits, found) ||
            !take<V>(m3, i + 3 * B, hits, found))
            return found;
    }
    for (; i <= last; i += B)
        if (!take<V>(spaced_bits<V, B>(d + i, gap, va, vb), i, hits, found)) return found;
    if (i + gap < n) take<V>(spaced_bits<V, B>(d + last, gap, va, vb) & window(i - last, B), last, hits, found);
    return found;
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

// The first p in [i, n) where d holds either byte; B <= n, i < n. Most lines
// are short, so a block of 64 usually finds a line's end at once, with no
// loop whose length the processor has to guess; the bytes left at the far
// end are taken with the block that ends there.
template <class V, std::size_t B, class E>
DOSTEXT_TARGET std::size_t find_either_in_blocks(const char* d, std::size_t n, std::size_t i, const E& e) {
    for (; i + B <= n; i += B)
        if (const std::uint64_t m = e.template bits_at<B>(d + i)) return i + V::first(m);
    if (i == n) return npos;
    const std::size_t base = n - B;
    const std::uint64_t m = e.template bits_at<B>(d + base) & window(i - base, B);
    return m ? base + V::first(m) : npos;
}

template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t find_either(std::string_view s, std::size_t from, char a, char b) {
    const std::size_t n = s.size();
    if (from >= n) return npos;
    if (n >= 64)
        return with_either<V>(
            a, b, [&](const auto& e) DOSTEXT_TARGET { return find_either_in_blocks<V, 64>(s.data(), n, from, e); });
    if constexpr (V::width < 64)
        if (n >= V::width)
            return with_either<V>(a, b, [&](const auto& e) DOSTEXT_TARGET {
                return find_either_in_blocks<V, V::width>(s.data(), n, from, e);
            });
    return narrower.find_either(s, from, a, b);
}

// The last p in [from, i) where d holds either byte; B <= n, from < i <= n.
// As find_either, backwards: the bytes left at the near end are taken with
// the block that starts at from, or, where that would pass n, ends at n.
template <class V, std::size_t B, class E>
DOSTEXT_TARGET std::size_t rfind_either_in_blocks(const char* d, std::size_t n, std::size_t from, std::size_t i,
                                                  const E& e) {
    // The nearest block alone first, as most lines are short; then, far
    // from from, as within a long line, four blocks a step, passed over
    // together where none holds either byte.
    if (i - from >= 5 * B) {
        if (const std::uint64_t m = e.template bits_at<B>(d + i - B)) return i - B + highest(m);
        i -= B;
    }
    for (; i - from >= 4 * B; i -= 4 * B) {
        const Block<V, B> e3 = e.template at<B>(d + i - B), e2 = e.template at<B>(d + i - 2 * B);
        const Block<V, B> e1 = e.template at<B>(d + i - 3 * B), e0 = e.template at<B>(d + i - 4 * B);
        if (!any(e0 | e1 | e2 | e3)) continue;
        if (const std::uint64_t m = bits(e3)) return i - B + highest(m);
        if (const std::uint64_t m = bits(e2)) return i - 2 * B + highest(m);
        if (const std::uint64_t m = bits(e1)) return i - 3 * B + highest(m);
        return i - 4 * B + highest(bits(e0));
    }
    for (; i - from >= B; i -= B)
        if (const std::uint64_t m = e.template bits_at<B>(d + i - B)) return i - B + highest(m);
    if (i == from) return npos;
    const std::size_t base = std::min(from, n - B);
    const std::uint64_t m = e.template bits_at<B>(d + base) & window(from - base, i - base);
    return m ? base + highest(m) : npos;
}

template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t rfind_either(std::string_view s, std::size_t from, std::size_t end, char a, char b) {
    const std::size_t n = s.size();
    const std::size_t i = std::min(end, n);
    if (from >= i) return npos;
    if (n >= 64)
        return with_either<V>(
            a, b, [&](const auto& e) DOSTEXT_TARGET { return rfind_either_in_blocks<V, 64>(s.data(), n, from, i, e); });
    if constexpr (V::width < 64)
        if (n >= V::width)
            return with_either<V>(a, b, [&](const auto& e) DOSTEXT_TARGET {
                return rfind_either_in_blocks<V, V::width>(s.data(), n, from, i, e);
            });
    return narrower.rfind_either(s, from, end, a, b);
}

// The c in [i, end) of d; B <= end, i < end. Two blocks a step, their
// matches counted with one counter a vector, each taking at most one a lane
// a step; they are summed before any lane could count past 255. The bytes
// left at the far end are taken a block at a time, the last one the block
// that ends there.
template <class V, std::size_t B>
DOSTEXT_TARGET std::size_t count_in_blocks(const char* d, std::size_t end, std::size_t i, char c) {
    constexpr std::size_t step = 2 * B, vectors = step / V::width;
    const typename V::Vec vc = V::splat(c);
    std::size_t count = 0;
    while (i + step <= end) {
        const std::size_t stop = std::min(end - step + 1, i + std::size_t{255} * step);
        typename V::Counts counts[vectors];
        for (std::size_t k = 0; k < vectors; ++k) counts[k] = V::zero();
        for (; i < stop; i += step)
            for (std::size_t k = 0; k < vectors; ++k)
                counts[k] = V::tally(counts[k], V::cmpeq(V::load(d + i + k * V::width), vc));
        for (std::size_t k = 0; k < vectors; ++k) count += V::sum(counts[k]);
    }
    if (i + B <= end) {
        count += V::count(bits(cmpeq<V, B>(d + i, vc)));
        i += B;
    }
    if (i == end) return count;
    const std::size_t base = end - B;
    return count + V::count(bits(cmpeq<V, B>(d + base, vc)) & window(i - base, B));
}

template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t count_byte(std::string_view s, std::size_t from, std::size_t end, char c) {
    end = std::min(end, s.size());
    if (from >= end) return 0;
    if (end >= 64) return count_in_blocks<V, 64>(s.data(), end, from, c);
    if constexpr (V::width < 64)
        if (end >= V::width) return count_in_blocks<V, V::width>(s.data(), end, from, c);
    return narrower.count_byte(s, from, end, c);
}

// The last p in [from, i) where d holds no lead byte; B <= n, from < i <= n.
// As rfind_either.
template <class V, std::size_t B>
DOSTEXT_TARGET std::size_t rfind_not_lead_in_blocks(const char* d, std::size_t n, std::size_t from, std::size_t i) {
    for (; i - from >= B; i -= B)
        if (const std::uint64_t m = ~bits(lead_bytes<V, B>(d + i - B)) & window(0, B)) return i - B + highest(m);
    if (i == from) return npos;
    const std::size_t base = std::min(from, n - B);
    const std::uint64_t m = ~bits(lead_bytes<V, B>(d + base)) & window(from - base, i - base);
    return m ? base + highest(m) : npos;
}

template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t rfind_not_lead(std::string_view s, std::size_t from, std::size_t end) {
    const std::size_t n = s.size();
    const std::size_t i = std::min(end, n);
    if (from >= i) return npos;
    if (n >= 64) return rfind_not_lead_in_blocks<V, 64>(s.data(), n, from, i);
    if constexpr (V::width < 64)
        if (n >= V::width) return rfind_not_lead_in_blocks<V, V::width>(s.data(), n, from, i);
    return narrower.rfind_not_lead(s, from, end);
}

template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t count_spaced_pairs(std::string_view s, std::size_t from, char a, char b, std::size_t gap,
                                              std::span<std::size_t> hits, std::size_t& count) {
    const std::size_t n = s.size();
    if (hits.empty() || from >= n) return 0;
    std::size_t found = 0, rest = from;
    if (n - from > gap) {
        if (n - gap >= 64) {
            found = spaced_pairs_in_blocks<V, 64>(s.data(), n, from, a, b, gap, hits, count, rest);
        } else if (V::width < 64 && n - gap >= V::width) {
            found = spaced_pairs_in_blocks<V, V::width>(s.data(), n, from, a, b, gap, hits, count, rest);
        } else {
            return narrower.count_spaced_pairs(s, from, a, b, gap, hits, count);
        }
    }
    count += count_byte<V, narrower>(s, rest, found == hits.size() ? hits[found - 1] + 1 : n, a);
    return found;
}

// What find_lines_with_pair looks at in a block with pairs: its LFs, NULs
// and lead bytes.
struct Marks {
    std::uint64_t lfs, nuls, leads;
};

template <class V>
DOSTEXT_STEP Marks marks_at(const char* p) {
    return {bits(cmpeq<V, 64>(p, V::splat('\n'))), bits(cmpeq<V, 64>(p, V::splat('\0'))), bits(lead_bytes<V, 64>(p))};
}

// Bits [0, k) of a mask, k < 64.
constexpr std::uint64_t below(std::size_t k) {
    return (std::uint64_t{1} << k) - 1;
}

// find_lines_with_pair where s holds more than a block. The pairs are found
// a block at a time, from an aligned block on, as find_pair finds them. Of a
// block with pairs, its marks, and the block's before where a pair's line
// began there, tell at once for each pair where its line starts, whether a
// NUL comes before it, and how long the run of lead bytes just before it is,
// which decides whether it starts a character; the marks of the last two
// blocks are kept, as the next line is most often in one of them. What the
// two blocks leave open (a longer line, a longer run) is settled by the
// line's own searches, once a line, so that hostile lines stay linear.
template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t lines_with_pair_in_blocks(std::string_view s, std::size_t from, char a, char b,
                                                     std::span<PairLine> lines) {
    const char* const d = s.data();
    const std::size_t n = s.size();
    const typename V::Vec va = V::splat(a), vb = V::splat(b);
    const auto pairs_at = [&](std::size_t base) DOSTEXT_TARGET {
        return bits(cmpeq<V, 64>(d + base, va) & cmpeq<V, 64>(d + base + 1, vb));
    };
    // The LF of the line whose first LF or NUL is at stop, or n.
    const auto line_end = [&](std::size_t stop) {
        if (stop == n || d[stop] == '\n') return stop;
        const void* lf = std::memchr(d + stop, '\n', n - stop);
        return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - d) : n;
    };
    // The marks of the block with pairs, at m_at, and of the one before it,
    // at prev_at, kept in registers: the next line is most often in one of
    // them.
    Marks m{}, prev{};
    std::size_t m_at = npos, prev_at = npos;
    std::size_t found = 0;
    // The pairs before i are passed over; from starts a line, at i or
    // before it, and no pair's line starts before from.
    for (std::size_t i = from;;) {
        // The next block with a pair at i or past it, from where the loads
        // of b do not straddle the processor's lines.
        const std::size_t off = reinterpret_cast<std::uintptr_t>(d + i + 1) % 64;
        std::size_t base = off <= i ? i - off : i;
        std::uint64_t pairs = 0;
        if (base + 65 <= n && (pairs = pairs_at(base) & ~below(i - base)) == 0) base += 64;
        if (pairs == 0) {
            for (; base + 129 <= n; base += 128)
                if (any(cmpeq<V, 64>(d + base + 1, vb) | cmpeq<V, 64>(d + base + 65, vb))) {
                    if ((pairs = pairs_at(base)) != 0 || (pairs = pairs_at(base += 64)) != 0) break;
                    base -= 64;
                }
        }
        if (pairs == 0) {
            for (; base + 65 <= n; base += 64)
                if ((pairs = pairs_at(base)) != 0) break;
        }
        if (pairs == 0) {
            // The pairs left at the far end, in the last block.
            const std::size_t rest = std::max(base, i);
            if (rest + 1 >= n) return found;
            base = n - 65;
            pairs = pairs_at(base) & ~below(rest - base);
            if (pairs == 0) return found;
        }
        if (base != m_at) {
            if (base == m_at + 64) {
                prev = m;
                prev_at = m_at;
            }
            m = marks_at<V>(d + base);
            m_at = base;
        }
        while (pairs != 0) {
            const std::size_t k = V::first(pairs), c = base + k;
            // Where the pair's line starts: after the last LF before it, but
            // not before from, which starts a line.
            std::size_t start = from;
            bool decided = true;
            if (const std::uint64_t l = m.lfs & below(k)) {
                start = std::max(from, base + highest(l) + 1);
            } else if (base > from) {
                decided = base >= 64;
                if (decided && prev_at != base - 64) {
                    prev = marks_at<V>(d + base - 64);
                    prev_at = base - 64;
                }
                if (decided && prev.lfs != 0)
                    start = std::max(from, base - 64 + highest(prev.lfs) + 1);
                else
                    decided = decided && base - 64 <= from;
            }
            std::size_t stop;  // the line's first LF or NUL past the pair, or before it
            bool meeting = false;
            if (decided) {
                const std::uint64_t nuls = start >= base ? m.nuls & below(k) & ~below(start - base)
                                                         : (m.nuls & below(k)) | (prev.nuls >> (start - (base - 64)));
                if (nuls == 0) {
                    std::size_t run = base;  // where the run of lead bytes just before the pair begins
                    if (const std::uint64_t non = ~m.leads & below(k))
                        run = base + highest(non) + 1;
                    else if (start < base)
                        run = base - 64 + (~prev.leads != 0 ? highest(~prev.leads) + 1 : 0);
                    run = std::max(run, start);
                    // A run of lead bytes that begins a character pairs
                    // off: an odd one leaves the pair's first byte a
                    // second byte, and the next pair is looked at.
                    if ((c - run) % 2 != 0) {
                        pairs &= pairs - 1;
                        continue;
                    }
                    meeting = true;
                }
                // The LF or NUL past the pair, or past a NUL before it.
                const std::uint64_t ends = k + 2 < 64 ? (meeting ? m.lfs | m.nuls : m.lfs) & ~below(k + 2) : 0;
                stop = ends != 0 ? base + V::first(ends)
                       : meeting ? find_either<V, narrower>(s, base + 64, '\n', '\0')
                                 : c;
            } else {
                // The line's own searches: back to its start or a NUL before
                // the pair, on to its first LF or NUL past it, and the
                // characters from the run of lead bytes before it.
                const std::size_t back = rfind_either<V, narrower>(s, from, c, '\n', '\0');
                if (back != npos && d[back] == '\0') {
                    stop = back;
                } else {
                    start = back == npos ? from : back + 1;
                    stop = find_either<V, narrower>(s, c + 2, '\n', '\0');
                    if (stop == npos) stop = n;
                    const std::size_t before = rfind_not_lead<V, narrower>(s, start, c);
                    const std::size_t run = before == npos ? start : before + 1;
                    meeting = (c - run) % 2 == 0 || find_pair_at_character<V>(s.substr(0, stop), run, a, b) != npos;
                }
            }
            if (stop == npos) stop = n;
            const std::size_t end = line_end(stop);
            if (meeting) {
                lines[found++] = {start, stop, end};
                if (found == lines.size()) return found;
            }
            if (end + 1 >= n) return found;
            from = end + 1;  // on to the next line
            if (from >= base + 64) break;
            pairs &= ~below(from - base);
        }
        i = std::max(from, base + 64);
    }
}

template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t find_lines_with_pair(std::string_view s, std::size_t from, char a, char b,
                                                std::span<PairLine> lines) {
    if (lines.empty() || from >= s.size() || s.size() - from < 2) return 0;
    if (s.size() > 64) return lines_with_pair_in_blocks<V, narrower>(s, from, a, b, lines);
    return narrower.find_lines_with_pair(s, from, a, b, lines);
}

// The set of searches over V, handing the texts too short for one vector to
// the narrower set.
template <class V, const ByteSearches& narrower>
constexpr ByteSearches searches_of(std::string_view name) {
    return {name,
            find_pair<V, narrower>,
            find_pair_at_character<V>,
            find_lines_with_pair<V, narrower>,
            count_spaced_pairs<V, narrower>,
            find_either<V, narrower>,
            rfind_either<V, narrower>,
            count_byte<V, narrower>,
            rfind_not_lead<V, narrower>};
}

}  // namespace generic
}  // namespace
}  // namespace dostext
