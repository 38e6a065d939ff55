// Made by tools/make_texts.py from texts/catalogue.toml, where each text is told of; do not edit.
// clang-format off
#pragma once
// The texts that both tools say, byte for byte; \n is written as CR LF.

#include "dostext/text.hpp"
#include "dostext/options.hpp"

namespace dostext::texts {

inline constexpr Text stdin_name{
    "\x95\x57\x8F\x80\x93\xFC\x97\xCD",
    "標準入力"};
inline constexpr Text memo_line_1{
    "  \x95\x57\x8F\x80\x8F\x6F\x97\xCD\x82\xD6\x95\x5C\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\x81\x42"
    "\x82\xB1\x82\xEA\x82\xF0\x83\x81\x83\x82\x83\x66\x81\x5B\x83\x5E\x82\xC9\x82\xB5\x82\xC4"
    "Aldomix\x82\xCC\n",
    "  標準出力へ表示します。これをメモデータにしてAldomixの\n"};
inline constexpr Text memo_line_2{
    "  \x92\x86\x82\xA9\x82\xE7\x8C\xC4\x82\xD1\x8F\x6F\x82\xB5\x82\xBD\x82\xA2\x82\xC6\x82\xAB"
    "\x82\xCD\x8F\xE3\x82\xCC\x97\xE1\x82\xCC\x82\xE6\x82\xA4\x82\xC9\xD8\xC0\xDE\xB2\xDA\xB8\xC4"
    "\x82\xB5\x82\xC4\x82\xA8\x82\xAB\x82\xDC\x82\xB7\n\n",
    "  中から呼び出したいときは上の例のようにﾘﾀﾞｲﾚｸﾄしておきます\n\n"};
inline constexpr Text opt_head{
    "\xB5\xCC\xDF\xBC\xAE\xDD (\xCC\xA7\xB2\xD9\x96\xBC\x82\xCC\x8C\xE3\x82\xC9\x82\xE0):\n",
    "ｵﾌﾟｼｮﾝ (ﾌｧｲﾙ名の後にも):\n"};
inline constexpr Text opt_output{
    "  -o FILE, --output=FILE\n                        \xD2\xD3\x82\xF0 FILE \x82\xC9\x8F\x91"
    "\x82\xAB\x82\xDC\x82\xB7. \x8F\x49\x82\xED\x82\xE8\x82\xDC\x82\xC5\n                        "
    "\x8F\x91\x82\xAF\x82\xBD\x82\xC6\x82\xAB\x82\xBE\x82\xAF\x8C\xB3\x82\xCC\xD2\xD3\x82\xC6"
    "\x92\x75\x82\xAB\x8A\xB7\x82\xA6\x82\xDC\x82\xB7\n",
    "  -o FILE, --output=FILE\n                        ﾒﾓを FILE に書きます. 終わりまで\n                        書けたときだけ元のﾒﾓと置き換えます\n"};
inline constexpr Text opt_quiet{
    "  -q, --quiet           \xCA\xDE\xC5\xB0\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82\xDC\x82\xB9"
    "\x82\xF1\n",
    "  -q, --quiet           ﾊﾞﾅｰを表示しません\n"};
inline constexpr Text opt_encoding{
    "  --encoding=auto|sjis|utf-8\n                        \x95\x5C\x8E\xA6\x82\xCC\x95\xB6"
    "\x8E\x9A\xBA\xB0\xC4\xDE (auto: UTF-8 \x82\xCC\n                        \x92\x5B\x96\x96"
    "\x82\xC6\xBA\xDD\xBF\xB0\xD9\x82\xC5\x82\xCD\x93\xC7\x82\xDF\x82\xE9\x8C\x60\x82\xC9)\n",
    "  --encoding=auto|sjis|utf-8\n                        表示の文字ｺｰﾄﾞ (auto: UTF-8 の\n                        端末とｺﾝｿｰﾙでは読める形に)\n"};
inline constexpr Text opt_end{
    "  --                    \xB5\xCC\xDF\xBC\xAE\xDD\x82\xCC\x8F\x49\x82\xED\x82\xE8 (- \x82\xC5"
    "\x8E\x6E\x82\xDC\x82\xE9\n                        \xCC\xA7\xB2\xD9\x96\xBC\x82\xCC\x91\x4F"
    "\x82\xC9)\n",
    "  --                    ｵﾌﾟｼｮﾝの終わり (- で始まる\n                        ﾌｧｲﾙ名の前に)\n"};
inline constexpr Text opt_help{
    "  -h, --help            \x82\xB1\x82\xCC\x90\xE0\x96\xBE\x82\xF0\x95\x5C\x8E\xA6\x82\xB5"
    "\x82\xDC\x82\xB7\n",
    "  -h, --help            この説明を表示します\n"};
inline constexpr Text opt_help_slash{
    "  -h, --help, /?        \x82\xB1\x82\xCC\x90\xE0\x96\xBE\x82\xF0\x95\x5C\x8E\xA6\x82\xB5"
    "\x82\xDC\x82\xB7\n",
    "  -h, --help, /?        この説明を表示します\n"};
inline constexpr Text opt_version{
    "  --version             \x94\xC5\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\n",
    "  --version             版を表示します\n"};
inline constexpr Text opt_stdin{
    "  \xCC\xA7\xB2\xD9\x96\xBC\x82\xF0 - \x82\xC6\x82\xB7\x82\xE9\x82\xC6\x95\x57\x8F\x80"
    "\x93\xFC\x97\xCD\x82\xF0\x93\xC7\x82\xDD\x82\xDC\x82\xB7\n",
    "  ﾌｧｲﾙ名を - とすると標準入力を読みます\n"};

inline constexpr Text usage_memo_lines[] = {memo_line_1, memo_line_2};
inline constexpr Text options_first[] = {opt_head, opt_output, opt_quiet};
inline constexpr Text options_last[] = {opt_encoding, opt_end};
inline constexpr Text options_end[] = {opt_version, opt_stdin};
// Every text above, for the test that holds each to its readable form.
inline constexpr Text all[] = {stdin_name, memo_line_1, memo_line_2, opt_head, opt_output,
    opt_quiet, opt_encoding, opt_end, opt_help, opt_help_slash, opt_version, opt_stdin};

}  // namespace dostext::texts

namespace dostext {

// The ids of the options both tools take; a tool's own start at own_ids.
enum CommonOption { help_option = 1, version_option, quiet_option, output_option, encoding_option, own_ids = 100 };
inline constexpr Option common_options[] = {
    {help_option, 'h', "help", false},
    {version_option, '\0', "version", false},
    {quiet_option, 'q', "quiet", false},
    {output_option, 'o', "output", true},
    {encoding_option, '\0', "encoding", true},
};

// The bytes that start a UTF-8 sequence, in runs, from Python's codec: the
// sequence's length and the range of its second byte (0 for ASCII).
struct Utf8Lead {
    unsigned char first, last;
    int length;
    unsigned char lo, hi;
};
inline constexpr Utf8Lead utf8_leads[] = {
    {0x00, 0x7F, 1, 0x00, 0x00},
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
};

}  // namespace dostext
// clang-format on
