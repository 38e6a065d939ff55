#pragma once

#include <string_view>

namespace dostext {

// A text of the tools: its Shift_JIS bytes, spelt out so that every compiler
// produces exactly them whatever its source and execution character sets,
// and beside them the same text in UTF-8 for people, and for the test that
// checks the one against the other.
struct Text {
    std::string_view sjis;
    std::string_view readable;
};

// What each tool tells when a scan of its input fails.
struct FailureTexts {
    const Text& cannot_read;
    const Text& cannot_write;
    const Text& no_memory;
};

// How either tool's output becomes a memo of the host: the closing lines of
// both usage texts.
inline constexpr Text usage_memo_lines[] = {
    {"  \x95\x57\x8F\x80\x8F\x6F\x97\xCD\x82\xD6\x95\x5C\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\x81\x42\x82\xB1"
     "\x82\xEA\x82\xF0\x83\x81\x83\x82\x83\x66\x81\x5B\x83\x5E\x82\xC9\x82\xB5\x82\xC4"
     "Aldomix\x82\xCC\n",
     "  標準出力へ表示します。これをメモデータにしてAldomixの\n"},
    {"  \x92\x86\x82\xA9\x82\xE7\x8C\xC4\x82\xD1\x8F\x6F\x82\xB5\x82\xBD\x82\xA2\x82\xC6\x82\xAB\x82\xCD"
     "\x8F\xE3\x82\xCC\x97\xE1\x82\xCC\x82\xE6\x82\xA4\x82\xC9\xD8\xC0\xDE\xB2\xDA\xB8\xC4\x82\xB5\x82\xC4"
     "\x82\xA8\x82\xAB\x82\xDC\x82\xB7\n\n",
     "  中から呼び出したいときは上の例のようにﾘﾀﾞｲﾚｸﾄしておきます\n\n"},
};

}  // namespace dostext
