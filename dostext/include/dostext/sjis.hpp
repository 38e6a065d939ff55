#pragma once
// Shift_JIS (code page 932) byte classes.

namespace dostext {

// The first bytes of two-byte characters, as two ranges of bytes, first and
// last. A second byte may be any of 0x40-0xFC, lead bytes included, so a
// lead byte alone does not tell where a character starts; any byte outside
// these ranges, though, always ends one.
struct ByteRange {
    unsigned char first, last;
};
inline constexpr ByteRange lead_ranges[2] = {{0x81, 0x9F}, {0xE0, 0xFC}};

constexpr bool is_lead(unsigned char c) {
    return (c >= lead_ranges[0].first && c <= lead_ranges[0].last) ||
           (c >= lead_ranges[1].first && c <= lead_ranges[1].last);
}
constexpr bool is_lead(char c) {
    return is_lead(static_cast<unsigned char>(c));
}

}  // namespace dostext
