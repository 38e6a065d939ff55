#pragma once
// Shift_JIS as Windows reads it (code page 932, what iconv calls CP932),
// decoded to Unicode for a terminal or a console. Only the display uses it:
// everything the tools read and write stays Shift_JIS bytes.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dostext/sjis.hpp"

namespace dostext::cp932 {

inline constexpr std::size_t lead_count = 60;    // 0x81-0x9F, 0xE0-0xFC
inline constexpr std::size_t trail_count = 189;  // 0x40-0xFC
// Generated from a well-kept codec (tools/make_cp932_table.py); 0 where a
// pair has no character.
extern const std::uint16_t double_byte[lead_count * trail_count];

inline constexpr char32_t replacement = 0xFFFD;

constexpr bool can_trail(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// A byte that is not a lead byte: ASCII as it is (0x5C is a backslash, 0x7E
// a tilde, not yen and overline), half-width katakana, or no character.
constexpr char32_t single(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
    return replacement;  // 0x80, 0xA0, 0xFD-0xFF
}

inline char32_t pair(unsigned char lead, unsigned char trail) {
    assert(is_lead(lead) && can_trail(trail));
    const std::size_t row = lead < 0xA0 ? lead - 0x81u : lead - 0xE0u + 31;
    const std::uint16_t c = double_byte[row * trail_count + (trail - 0x40u)];
    return c != 0 ? c : replacement;
}

// Decodes a stream of Shift_JIS that comes a buffer at a time: a lead byte
// at the end of one buffer is joined with the first byte of the next, so the
// text is the same however the stream is cut. Every byte or pair without a
// character becomes one U+FFFD; a byte that cannot follow a lead byte is read
// again as itself.
class Decoder {
public:
    template <class Emit>
    void decode(std::string_view bytes, Emit&& emit) {
        std::size_t i = 0;
        if (held_ != 0 && !bytes.empty()) {
            const auto trail = static_cast<unsigned char>(bytes[0]);
            if (can_trail(trail)) {
                emit(pair(held_, trail));
                i = 1;
            } else {
                emit(replacement);
            }
            held_ = 0;
        }
        while (i < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (!is_lead(b)) {
                emit(single(b));
                ++i;
            } else if (i + 1 == bytes.size()) {
                held_ = b;
                return;
            } else if (const auto trail = static_cast<unsigned char>(bytes[i + 1]); can_trail(trail)) {
                emit(pair(b, trail));
                i += 2;
            } else {
                emit(replacement);
                ++i;
            }
        }
    }

    // The end of the stream: a lead byte still held has no character.
    template <class Emit>
    void finish(Emit&& emit) {
        if (held_ != 0) emit(replacement);
        held_ = 0;
    }

private:
    unsigned char held_ = 0;  // a lead byte that ended the last buffer; 0: none
};

inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {  // the table holds no character beyond U+FFFF
        assert(c <= 0xFFFF);
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Turns UTF-8 into the Shift_JIS of the same characters; false, with sjis
// unspecified, for bytes that are not UTF-8 or a character that code page
// 932 lacks. For short texts such as file names: each character not ASCII
// or half-width is looked up in the whole table.
bool encode_utf8(std::string_view utf8, std::string& sjis);

}  // namespace dostext::cp932
