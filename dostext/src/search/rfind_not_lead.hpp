#pragma once

#include "blocks.hpp"

namespace dostext {
namespace {
namespace generic {

// The last p in [from, i) where d holds no lead byte; B <= n, from < i <= n.
// As rfind_either.
template <class V, std::size_t B>
DOSTEXT_TARGET std::size_t rfind_not_lead_in_blocks(const char* d, std::size_t n, std::size_t from, std::size_t i) {
    assert(B <= n && from < i && i <= n);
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

}  // namespace generic
}  // namespace
}  // namespace dostext
