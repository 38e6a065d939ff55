#pragma once

#include "blocks.hpp"

namespace dostext {
namespace {
namespace generic {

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

}  // namespace generic
}  // namespace
}  // namespace dostext
