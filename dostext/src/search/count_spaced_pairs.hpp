#pragma once

#include "blocks.hpp"
#include "count_byte.hpp"

namespace dostext {
namespace {
namespace generic {

// Puts base + k for each bit k of m into hits from found on, in order, as
// many as fit; false once hits is full. Where hits are dense (the marked
// records of a deadline file), whether a block holds none, one or two is a
// guess that the processor loses as often as not: so while there is room,
// the first four are written whether they are there or not (the slots past
// the last one found take what comes) and counted, with no branch on how
// many there are; a block with more takes the rest one at a time.
template <class V>
DOSTEXT_STEP bool put_hits(std::uint64_t m, std::size_t base, std::span<std::size_t> hits, std::size_t& found) {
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

// Where the B bytes at p are a and the B at p + gap are b.
template <class V, std::size_t B>
DOSTEXT_STEP std::uint64_t spaced_bits(const char* p, std::size_t gap, typename V::Vec va, typename V::Vec vb) {
    return bits(cmpeq<V, B>(p, va) & cmpeq<V, B>(p + gap, vb));
}

// Whether the B bytes at p hold the stop byte.
template <class V, std::size_t B>
DOSTEXT_STEP bool stops_in(const char* p, typename V::Vec vstop) {
    return any(cmpeq<V, B>(p, vstop));
}

// The pairs of four blocks from p on, where the four hold a, and whether
// they hold the stop byte.
struct FourBlocks {
    std::uint64_t pairs[4];
    std::uint64_t firsts[4];
    bool stops;
};

template <class V, std::size_t B>
DOSTEXT_STEP FourBlocks four_blocks(const char* p, std::size_t gap, typename V::Vec va, typename V::Vec vb,
                                    typename V::Vec vstop) {
    FourBlocks r;
    Block<V, B> stops = cmpeq<V, B>(p, vstop);
    for (std::size_t k = 0; k < 4; ++k) {
        const Block<V, B> at_a = cmpeq<V, B>(p + k * B, va);
        r.pairs[k] = bits(at_a & cmpeq<V, B>(p + k * B + gap, vb));
        r.firsts[k] = bits(at_a);
        if (k > 0) stops = stops | cmpeq<V, B>(p + k * B, vstop);
    }
    r.stops = any(stops);
    return r;
}

// hits, which are full, filled up in block k of the four blocks from base,
// whose a's are counted in counted: the a's past its last hit, in that block
// and the ones after it, are not this batch's. Returns hits' size.
template <class V, std::size_t B>
DOSTEXT_STEP std::size_t filled_in(std::size_t k, const FourBlocks& blocks, std::size_t base,
                                   std::span<std::size_t> hits, std::size_t counted, std::size_t& count,
                                   std::size_t& rest) {
    const std::size_t last_hit = hits.back();
    counted -= V::count(blocks.firsts[k] >> (last_hit - (base + k * B)) >> 1);
    for (std::size_t later = k + 1; later < 4; ++later) counted -= V::count(blocks.firsts[later]);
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
// the count of the other a's up to the end takes over. Each block is looked
// at for the stop byte before its pairs are taken; where it holds one, the
// search ends with npos. The bytes past the last block's start and n - gap
// are left to the caller.
template <class V, std::size_t B>
DOSTEXT_TARGET std::size_t spaced_pairs_in_blocks(const char* d, std::size_t n, std::size_t i, char a, char b,
                                                  std::size_t gap, char stop, std::span<std::size_t> hits,
                                                  std::size_t& count, std::size_t& rest) {
    assert(B + gap <= n && i + gap < n && !hits.empty());
    const typename V::Vec va = V::splat(a), vb = V::splat(b), vstop = V::splat(stop);
    std::size_t found = 0;
    const std::size_t last = n - gap - B;  // the last block's start
    if (i + 7 * B <= last) {
        // Counted apart from count, which could be one of hits for all the
        // compiler knows, and would be stored with every hit.
        std::size_t counted = 0;
        FourBlocks next = four_blocks<V, B>(d + i, gap, va, vb, vstop);
        for (; i + 7 * B <= last; i += 4 * B) {
            const FourBlocks these = next;
            next = four_blocks<V, B>(d + i + 4 * B, gap, va, vb, vstop);
            if (these.stops) return npos;
            const auto [m0, m1, m2, m3] = these.pairs;
            const auto [a0, a1, a2, a3] = these.firsts;
            counted += V::count(a0) + V::count(a1) + V::count(a2) + V::count(a3);
            if ((m0 | m1 | m2 | m3) == 0) continue;
            if (!put_hits<V>(m0, i, hits, found)) return filled_in<V, B>(0, these, i, hits, counted, count, rest);
            if (!put_hits<V>(m1, i + B, hits, found)) return filled_in<V, B>(1, these, i, hits, counted, count, rest);
            if (!put_hits<V>(m2, i + 2 * B, hits, found))
                return filled_in<V, B>(2, these, i, hits, counted, count, rest);
            if (!put_hits<V>(m3, i + 3 * B, hits, found))
                return filled_in<V, B>(3, these, i, hits, counted, count, rest);
        }
        count += counted;
    }
    rest = i;
    for (; i + 3 * B <= last; i += 4 * B) {
        if (stops_in<V, B>(d + i, vstop) || stops_in<V, B>(d + i + B, vstop) || stops_in<V, B>(d + i + 2 * B, vstop) ||
            stops_in<V, B>(d + i + 3 * B, vstop))
            return npos;
        const std::uint64_t m0 = spaced_bits<V, B>(d + i, gap, va, vb);
        const std::uint64_t m1 = spaced_bits<V, B>(d + i + B, gap, va, vb);
        const std::uint64_t m2 = spaced_bits<V, B>(d + i + 2 * B, gap, va, vb);
        const std::uint64_t m3 = spaced_bits<V, B>(d + i + 3 * B, gap, va, vb);
        if ((m0 | m1 | m2 | m3) == 0) continue;
        if (!put_hits<V>(m0, i, hits, found) || !put_hits<V>(m1, i + B, hits, found) ||
            !put_hits<V>(m2, i + 2 * B, hits, found) || !put_hits<V>(m3, i + 3 * B, hits, found))
            return found;
    }
    for (; i <= last; i += B) {
        if (stops_in<V, B>(d + i, vstop)) return npos;
        if (!put_hits<V>(spaced_bits<V, B>(d + i, gap, va, vb), i, hits, found)) return found;
    }
    if (i + gap < n) {
        if (bits(cmpeq<V, B>(d + last, vstop)) & window(i - last, B)) return npos;
        put_hits<V>(spaced_bits<V, B>(d + last, gap, va, vb) & window(i - last, B), last, hits, found);
    }
    return found;
}

template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t count_spaced_pairs(std::string_view s, std::size_t from, char a, char b, std::size_t gap,
                                              char stop, std::span<std::size_t> hits, std::size_t& count,
                                              std::size_t& stopped) {
    const std::size_t n = s.size();
    if (hits.empty() || from >= n) return 0;
    const std::size_t count_before = count;
    std::size_t found = 0, rest = from, seen = from;  // the bytes before seen are looked at for stop
    if (n - from > gap) {
        if (n - gap >= 64) {
            found = spaced_pairs_in_blocks<V, 64>(s.data(), n, from, a, b, gap, stop, hits, count, rest);
            seen = n - gap;
        } else if (V::width < 64 && n - gap >= V::width) {
            found = spaced_pairs_in_blocks<V, V::width>(s.data(), n, from, a, b, gap, stop, hits, count, rest);
            seen = n - gap;
        } else {
            return narrower.count_spaced_pairs(s, from, a, b, gap, stop, hits, count, stopped);
        }
    }
    if (found != npos && found < hits.size()) {
        // The bytes the blocks leave at the far end.
        if (std::memchr(s.data() + seen, stop, n - seen)) found = npos;
    } else if (found == hits.size() && std::memchr(s.data() + hits.back() + 1, stop, gap)) {
        // The blocks stop at the last pair's first byte, but its second may
        // lie past a stop byte in the blocks after it, which ends the text
        // before the pair is whole.
        found = npos;
    }
    if (found == npos) {
        // The text up to the stop byte, which holds none past from.
        count = count_before;
        stopped =
            static_cast<std::size_t>(static_cast<const char*>(std::memchr(s.data() + from, stop, n - from)) - s.data());
        return count_spaced_pairs<V, narrower>(s.substr(0, stopped), from, a, b, gap, stop, hits, count, stopped);
    }
    count += count_byte<V, narrower>(s, rest, found == hits.size() ? hits[found - 1] + 1 : n, a);
    return found;
}

}  // namespace generic
}  // namespace
}  // namespace dostext
