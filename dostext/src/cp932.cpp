/*
 * Turns UTF-8 into Shift_JIS a character at a time: ASCII stays, half-width forms become one byte,
 * the rest are looked up in double_byte. Malformed input or a character not in the table ends it
 * with false, and sjis then holds what came before.
 */
#include "dostext/cp932.hpp"

namespace dostext::cp932 {

namespace {

// The next character of UTF-8 at i, or none for bytes that are not UTF-8
// (an overlong form, a surrogate, a sequence cut short).
bool next_utf8(std::string_view s, std::size_t& i, char32_t& c) {
    const auto b = static_cast<unsigned char>(s[i]);
    int more = 0;
    char32_t min = 0;
    if (b < 0x80) {
        c = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
        c = b & 0x1Fu, more = 1, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        c = b & 0x0Fu, more = 2, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        c = b & 0x07u, more = 3, min = 0x10000;
    } else {
        return false;
    }
    ++i;
    for (; more > 0; --more, ++i) {
        if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
        c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3Fu);
    }
    // E0 9F BF, say, decodes to 0x7FF, under the 0x800 its length calls for, and is refused.
    return c >= min && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

bool encode_utf8(std::string_view utf8, std::string& sjis) {
    sjis.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        if (!next_utf8(utf8, i, c)) return false;
        if (c < 0x80) {
            sjis += static_cast<char>(c);
            continue;
        }
        if (c >= 0xFF61 && c <= 0xFF9F) {
            sjis += static_cast<char>(0xA1 + (c - 0xFF61));
            continue;
        }
        // A character in the table twice would get its first code.
        std::size_t k = 0;
        while (k < lead_count * trail_count && double_byte[k] != c) ++k;
        if (k == lead_count * trail_count) return false;
        const std::size_t row = k / trail_count;
        // Lead bytes skip 0xA0 to 0xDF, where the half-width forms lie: row 30 gives 0x9F, row 31
        // gives 0xE0.
        sjis += static_cast<char>(row < 31 ? 0x81 + row : 0xE0 + (row - 31));
        sjis += static_cast<char>(0x40 + k % trail_count);
    }
    return true;
}

}  // namespace dostext::cp932
