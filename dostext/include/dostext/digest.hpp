#pragma once
// A 64-bit digest of bytes as they pass, for telling whether bytes read again
// are the bytes read before: a file that changed in between, not bytes made
// to collide, which whoever can write the file has no need of.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dostext {

class Digest {
public:
    // The same digest however the bytes come in pieces.
    void add(std::string_view bytes);
    // Of every byte added so far; adding goes on after it as before.
    std::uint64_t value() const;

private:
    static constexpr std::size_t lanes = 8;
    static constexpr std::size_t block = lanes * sizeof(std::uint64_t);
    // Whole blocks, n a multiple of block: each 8 bytes go to a lane of their
    // own, mixed with a key that moves on every block, so that the same
    // bytes in another place count differently. The lanes do not wait on
    // one another: the widest vectors the processor has take several a step
    // (digest_blocks in bytes.hpp).
    void blocks(const char* p, std::size_t n);

    std::uint64_t acc_[lanes] = {0x243F6A8885A308D3, 0x13198A2E03707344, 0xA4093822299F31D0, 0x082EFA98EC4E6C89,
                                 0x452821E638D01377, 0xBE5466CF34E90C6C, 0xC0AC29B7C97C50DD, 0x3F84D5B5B5470917};
    std::uint64_t keys_[lanes] = {0x9E3779B97F4A7C15, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9, 0xD6E8FEB86659FD93,
                                  0xFF51AFD7ED558CCD, 0xC4CEB9FE1A85EC53, 0x85EBCA77C2B2AE63, 0x27D4EB2F165667C5};
    std::uint64_t size_ = 0;
    char stash_[block];  // the first size_ % block bytes of a block not yet whole
};

}  // namespace dostext
