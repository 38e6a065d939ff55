#pragma once

#include <cstddef>
#include <span>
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

// Calls put with the pieces of text in order, every LF as CR LF: the one
// place where text gets DOS line ends, for the writer and for the messages
// that must go out without one.
template <class Put>
void crlf_pieces(std::string_view text, Put&& put) {
    for (;;) {
        const auto lf = text.find('\n');
        put(text.substr(0, lf));
        if (lf == std::string_view::npos) return;
        put(std::string_view("\r\n"));
        text.remove_prefix(lf + 1);
    }
}

// What each tool tells when a scan of its input fails.
struct FailureTexts {
    const Text& cannot_read;
    const Text& cannot_write;
    const Text& no_memory;
};

// The causes of a failure that each tool tells in its own words; the system
// tells the rest.
enum class Cause { not_found, no_permission, folder, disk_full, read_only, name_too_long, too_many_links, count };

// Each tool's own words for what happens around its scan: the command line,
// the input, the memo file of -o. Built with designated initialisers, so
// that two fields of one type cannot change places unseen.
struct CommandTexts {
    const Text& banner;
    std::span<const Text> usage;        // then usage_memo_lines
    std::span<const Text> own_options;  // the tool's lines in the list of --help
    std::string_view version;           // "name version", ASCII
    const Text& unknown_option;         // %s: the argument
    const Text& missing_value;          // %s: the option
    const Text& see_help;               // after either
    const Text& ignored;                // %s: the operands after the file
    const Text& bad_encoding;           // %s: the value

    // A file that cannot be opened: not_found, then the cause, each %s the
    // file; cause_other has a second %s, the system's own words. With
    // not_found_in_memo, not_found is also the memo on standard output.
    const Text& not_found;
    bool not_found_in_memo;
    const Text& cause_not_found;
    const Text& cause_no_permission;
    const Text& cause_folder;
    const Text& cause_other;
    const Text& looks_like_utf8;
    const Text& same_as_output;  // %s: the input file

    // For -o; %s: the memo file, and for the last two the system's words.
    const Text& output_is_input;
    const Text& output_is_folder;
    const Text& cannot_create;
    const Text& cannot_replace;
    const Text& interrupted;  // no %s
    // The words for each Cause, where a message gives a cause in brackets.
    std::span<const Text, static_cast<std::size_t>(Cause::count)> causes;

    // When the scan fails: into standard output, or into the memo file.
    const FailureTexts& failures;
    const FailureTexts& memo_failures;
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

// The list of options in --help: these lines, the tool's own, then the last.
inline constexpr Text options_first[] = {
    {"\xB5\xCC\xDF\xBC\xAE\xDD (\xCC\xA7\xB2\xD9\x96\xBC\x82\xCC\x8C\xE3\x82\xC9\x82\xE0):\n",
     "ｵﾌﾟｼｮﾝ (ﾌｧｲﾙ名の後にも):\n"},
    {"  -h, --help            \x82\xB1\x82\xCC\x90\xE0\x96\xBE\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\n",
     "  -h, --help            この説明を表示します\n"},
    {"  --version             \x94\xC5\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\n",
     "  --version             版を表示します\n"},
    {"  -q, --quiet           \xCA\xDE\xC5\xB0\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82\xDC\x82\xB9\x82\xF1\n",
     "  -q, --quiet           ﾊﾞﾅｰを表示しません\n"},
    {"  -o FILE, --output=FILE  \xD2\xD3\x82\xF0 FILE \x82\xC9\x8F\x91\x82\xAB\x82\xDC\x82\xB7. "
     "\x8F\x49\x82\xED\x82\xE8\x82\xDC\x82\xC5\x8F\x91\x82\xAF\x82\xBD\x82\xC6\x82\xAB\x82\xBE\x82\xAF\x8C\xB3\x82\xCC"
     "\xD2\xD3\x82\xC6\x92\x75\x82\xAB\x8A\xB7\x82\xA6\x82\xDC\x82\xB7\n",
     "  -o FILE, --output=FILE  ﾒﾓを FILE に書きます. 終わりまで書けたときだけ元のﾒﾓと置き換えます\n"},
    {"  --encoding=auto|sjis|utf-8  \x95\x5C\x8E\xA6\x82\xCC\x95\xB6\x8E\x9A\xBA\xB0\xC4\xDE (auto: UTF-8 "
     "\x82\xCC\x92\x5B\x96\x96\x82\xC6\xBA\xDD\xBF\xB0\xD9\x82\xC5\x82\xCD\x93\xC7\x82\xDF\x82\xE9\x8C\x60\x82\xC9)\n",
     "  --encoding=auto|sjis|utf-8  表示の文字ｺｰﾄﾞ (auto: UTF-8 の端末とｺﾝｿｰﾙでは読める形に)\n"},
};
inline constexpr Text options_last[] = {
    {"  --                    \xB5\xCC\xDF\xBC\xAE\xDD\x82\xCC\x8F\x49\x82\xED\x82\xE8 (- "
     "\x82\xC5\x8E\x6E\x82\xDC\x82\xE9\xCC\xA7\xB2\xD9\x96\xBC\x82\xCC\x91\x4F\x82\xC9)\n",
     "  --                    ｵﾌﾟｼｮﾝの終わり (- で始まるﾌｧｲﾙ名の前に)\n"},
    {"  \xCC\xA7\xB2\xD9\x96\xBC\x82\xF0 - "
     "\x82\xC6\x82\xB7\x82\xE9\x82\xC6\x95\x57\x8F\x80\x93\xFC\x97\xCD\x82\xF0\x93\xC7\x82\xDD\x82\xDC\x82\xB7\n",
     "  ﾌｧｲﾙ名を - とすると標準入力を読みます\n"},
};

}  // namespace dostext
