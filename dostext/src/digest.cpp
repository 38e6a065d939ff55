#include "dostext/digest.hpp"

#include <algorithm>
#include <cstring>

#include "dostext/bytes.hpp"

namespace dostext {

namespace {

// Every bit of x to every bit of the result.
constexpr std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCD;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53;
    return x ^ (x >> 33);
}

}  // namespace

// Each lane adds the word itself, so that no change of it is lost where the
// product of its halves stays, and that product, so that changes in two
// places do not simply cancel.
void Digest::blocks(const char* p, std::size_t n) {
    digest_blocks(acc_, keys_, p, n);
}

void Digest::add(std::string_view bytes) {
    if (bytes.empty()) return;  // whose data may be no pointer at all
    std::size_t stashed = size_ % block;
    size_ += bytes.size();
    if (stashed > 0) {
        const std::size_t n = std::min(block - stashed, bytes.size());
        std::memcpy(stash_ + stashed, bytes.data(), n);
        bytes.remove_prefix(n);
        stashed += n;
        if (stashed < block) return;
        blocks(stash_, block);
    }
    const std::size_t whole = bytes.size() - bytes.size() % block;
    blocks(bytes.data(), whole);
    std::memcpy(stash_, bytes.data() + whole, bytes.size() - whole);
}

std::uint64_t Digest::value() const {
    Digest last = *this;
    if (const std::size_t stashed = size_ % block) {
        // Padded with zeros: the size, counted in, tells them from bytes.
        std::memset(last.stash_ + stashed, 0, block - stashed);
        last.blocks(last.stash_, block);
    }
    std::uint64_t h = mix(size_);
    for (const std::uint64_t a : last.acc_) h = mix(h ^ a) + digest_key_step;
    return h;
}

}  // namespace dostext
