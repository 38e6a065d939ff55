#pragma once

#include "blocks.hpp"

namespace dostext {
namespace {
namespace generic {

// The c in [i, end) of d; B <= end, i < end. Two blocks a step, their
// matches counted with one counter a vector, each taking at most one a lane
// a step; they are summed before any lane could count past 255. The bytes
// left at the far end are taken a block at a time, the last one the block
// that ends there.
template <class V, std::size_t B>
DOSTEXT_TARGET std::size_t count_in_blocks(const char* d, std::size_t end, std::size_t i, char c) {
    assert(B <= end && i < end);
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

}  // namespace generic
}  // namespace
}  // namespace dostext
