#pragma once

#include "blocks.hpp"

namespace dostext {
namespace {
namespace generic {

// The first p in [i, n - 1) where d holds a then b; B < n. Two blocks a
// step, first tested for b alone: for 会 (89 EF) the second byte is by far
// the rarer one in Shift_JIS text, so most steps cost one compare a vector.
// The pairs left at the far end are taken a block at a time, the last one
// the block that ends there, its bits before i masked off.
template <class V, std::size_t B>
DOSTEXT_TARGET std::size_t find_pair_in_blocks(const char* d, std::size_t n, std::size_t i, char a, char b) {
    assert(B < n && i + 1 < n);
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

}  // namespace generic
}  // namespace
}  // namespace dostext
