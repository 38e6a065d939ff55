#pragma once
// Shift_JIS (code page 932) byte classes.

namespace dostext {

// The first byte of a two-byte character. Its second byte may be any of
// 0x40-0xFC, lead bytes included, so a lead byte alone does not tell where a
// character starts; any byte outside these ranges, though, always ends one.
constexpr bool is_lead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool is_lead(char c) {
    return is_lead(static_cast<unsigned char>(c));
}

}  // namespace dostext
