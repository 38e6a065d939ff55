#pragma once
// Byte tests over 8-byte words: a few bytes at known places, such as a
// record's fields, looked at in one step and with no branch on each byte.
// The wide searches are for runs of text; these are for eight bytes or so.

#include <cassert>
#include <cstdint>
#include <cstring>

namespace dostext {

// Eight bytes as one number, the first byte lowest.
inline std::uint64_t load8(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

constexpr std::uint64_t each_byte(unsigned char c) {
    return 0x0101010101010101u * c;
}

// The high bit of each zero byte of x, and maybe of some bytes above the
// first: whether there is one, and where the first is, are exact.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    return (x - each_byte(1)) & ~x & each_byte(0x80);
}

// The same for the bytes of x below ' ', LF and NUL among them.
constexpr std::uint64_t control_bytes(std::uint64_t x) {
    return (x - each_byte(' ')) & ~x & each_byte(0x80);
}

// Whether the bytes of x that m's high nibbles pick are all digits: their
// high nibble is 3, and adding 6 leaves it so (nothing carries out of a
// byte that passes the first test). m holds 0xF0 or 0 in each byte.
constexpr bool digits_at(std::uint64_t x, std::uint64_t m) {
    assert((m & each_byte(0x0F)) == 0);
    const std::uint64_t zeros = each_byte('0') & m;
    return ((x & m) == zeros) & (((x + (each_byte(6) & (m >> 4))) & m) == zeros);
}

}  // namespace dostext
