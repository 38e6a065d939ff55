/*
 * Folds the bytes at p into eight 64-bit sums, 64 bytes a round; sums and keys are held in vectors
 * meanwhile and both stored back, so that a later call can go on from them.
 */
#pragma once

#include "blocks.hpp"

namespace dostext {
namespace {
namespace generic {

// The digest's steps, the lanes a vector of them at a time.
template <class V>
DOSTEXT_TARGET void digest_blocks(std::uint64_t* acc, std::uint64_t* keys, const char* p, std::size_t n) {
    assert(n % 64 == 0);
    // With 16-byte vectors, four of two lanes each cover the 64 bytes.
    constexpr std::size_t vectors = 64 / V::width, per = V::width / 8;
    typename V::Vec a[vectors], k[vectors];
    for (std::size_t j = 0; j < vectors; ++j) {
        a[j] = V::load(reinterpret_cast<const char*>(acc + j * per));
        k[j] = V::load(reinterpret_cast<const char*>(keys + j * per));
    }
    const typename V::Vec step = V::splat64(digest_key_step);
    for (std::size_t at = 0; at < n; at += 64) {
        for (std::size_t j = 0; j < vectors; ++j) {
            const typename V::Vec w = V::load(p + at + j * V::width), v = V::bitxor(w, k[j]);
            // Where w equals its key, v is zero and so is the product; w itself still goes in.
            a[j] = V::add64(a[j], V::add64(w, V::mul32(v, V::high32(v))));
            k[j] = V::add64(k[j], step);
        }
    }
    for (std::size_t j = 0; j < vectors; ++j) {
        V::store(reinterpret_cast<char*>(acc + j * per), a[j]);
        V::store(reinterpret_cast<char*>(keys + j * per), k[j]);
    }
}

}  // namespace generic
}  // namespace
}  // namespace dostext
