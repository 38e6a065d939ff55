#pragma once

#include "blocks.hpp"

namespace dostext {
namespace {
namespace generic {

// The first p in [i, n) where d holds either byte; B <= n, i < n. Most lines
// are short, so a block of 64 usually finds a line's end at once, with no
// loop whose length the processor has to guess; the bytes left at the far
// end are taken with the block that ends there.
template <class V, std::size_t B, class E>
DOSTEXT_TARGET std::size_t find_either_in_blocks(const char* d, std::size_t n, std::size_t i, const E& e) {
    assert(B <= n && i < n);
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

}  // namespace generic
}  // namespace
}  // namespace dostext
