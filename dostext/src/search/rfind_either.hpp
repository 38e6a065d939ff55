#pragma once

#include "blocks.hpp"

namespace dostext {
namespace {
namespace generic {

// The last p in [from, i) where d holds either byte; B <= n, from < i <= n.
// As find_either, backwards: the bytes left at the near end are taken with
// the block that starts at from, or, where that would pass n, ends at n.
template <class V, std::size_t B, class E>
DOSTEXT_TARGET std::size_t rfind_either_in_blocks(const char* d, std::size_t n, std::size_t from, std::size_t i,
                                                  const E& e) {
    assert(B <= n && from < i && i <= n);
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

}  // namespace generic
}  // namespace
}  // namespace dostext
