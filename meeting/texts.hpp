/*
 * Holds as compile-time constants the messages that run() hands to dostext::Run in one table, and
 * the key that picks out the meeting lines. Each Text gives the same words twice, first as
 * Shift_JIS bytes and then as readable characters, so an edit to one has to be made in the other.
 * Single texts come first, then the failure sets built from them, then the command table that
 * gathers both: a new text has to stand above its first use.
 */
#pragma once
// Every text of the meeting extract, byte for byte; \n is written as CR LF.

#include "dostext/text.hpp"

namespace qoriven::texts {

using dostext::Text;

// Plain ASCII has the same bytes in Shift_JIS, so both spellings are identical here.
inline constexpr Text banner{"\nAldomix Meeting Checker QORIVEN  Ver.1.0 by R.TASOVI\n\n\n",
                             "\nAldomix Meeting Checker QORIVEN  Ver.1.0 by R.TASOVI\n\n\n"};

// Followed by dostext::usage_memo_lines, which both tools share.
inline constexpr Text usage[] = {
    {"Usage:\n A>QORIVEN <\x95\xCF\x8A\xB7\x82\xB7\x82\xE9\xBD\xB9\xBC\xDE\xAD\xB0\xD9\xC3\xDE\xB0\xC0> \n",
     "Usage:\n A>QORIVEN <変換するｽｹｼﾞｭｰﾙﾃﾞｰﾀ> \n"},
    {"\x97\xE1:  A>QORIVEN A:\\AD\\AD_SCHED.DAT > E:AD_MEMO1.DAT\n",
     "例:  A>QORIVEN A:\\AD\\AD_SCHED.DAT > E:AD_MEMO1.DAT\n"},
    {"\n\x81\x9A"
     "Aldomix\x82\xCC\xBD\xB9\xBC\xDE\xAD\xB0\xD9\xC3\xDE\xB0\xC0\x82\xF0\x93\xC7\x8D\x9E"
     "\x82\xDD\x81\x41\x89\xEF\x8B\x63\x8A\xD6\x98\x41\x82\xCC\xBD\xB9\xBC\xDE\xAD\xB0\xD9\xC3\xDE\xB0\xC0"
     "\x82\xF0\n",
     "\n★Aldomixのｽｹｼﾞｭｰﾙﾃﾞｰﾀを読込み、会議関連のｽｹｼﾞｭｰﾙﾃﾞｰﾀを\n"},
};

// On standard output, so that a memo made from a wrong file name says so.
inline constexpr Text not_found{
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n",
    "ファイルが見つかりません\n"};

// Besides standing in both failure sets, this is what Meetings::read_again() fails with when an
// earlier part of a long line cannot be read a second time.
inline constexpr Text cannot_read{"\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\n",
                                  "ファイルが読めません\n"};

inline constexpr Text cannot_write{
    "\x95\x57\x8F\x80\x8F\x6F\x97\xCD\x82\xD6\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\n",
    "標準出力へ書き込めません\n"};

// What a line must hold to be copied: the first character of 会議, meeting.
inline constexpr Text key{"\x89\xEF", "会"};

// main() also passes this to dostext::main_of directly, apart from the command table. It has no %s
// to fill in.
inline constexpr Text no_memory{"\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n",
                                "メモリが足りません\n"};

// --version, on standard output.
inline constexpr std::string_view version = "qoriven 1.0\n";

// The command line and the input: %s is the argument, the option or the file.
inline constexpr Text unknown_option{
    "%s "
    "\x82\xC6\x82\xA2\x82\xA4\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
    "\n",
    "%s というオプションはありません\n"};
// The %s stands between two-byte characters. The second byte of a Shift_JIS character is 0x40 or
// above, so neither % (0x25) nor \n (0x0A) can turn up inside one.
inline constexpr Text missing_value{
    "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93 %s \x82\xC9\x82\xCD\x92\x6C\x82\xAA\x97\x76\x82\xE8\x82\xDC\x82\xB7\n",
    "オプション %s には値が要ります\n"};
inline constexpr Text cause_not_found{
    "%s: \x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n",
    "%s: ファイルがありません\n"};
inline constexpr Text cause_no_permission{
    "%s: \x93\xC7\x82\xDE\x8C\xA0\x8C\xC0\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n",
    "%s: 読む権限がありません\n"};
// The name ends in 83 5F, one character (ダ), although 5F alone would be an underscore.
inline constexpr Text cause_folder{"%s: \x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xC5\x82\xB7\n", "%s: フォルダです\n"};
// Two values fill this, in order, and nothing else is said, so both spellings are the same.
inline constexpr Text cause_other{"%s: %s\n", "%s: %s\n"};
// A notice, not a refusal: it says that the input is read as Shift_JIS all the same.
inline constexpr Text looks_like_utf8{
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA UTF-8 "
    "\x82\xCC\x82\xE6\x82\xA4\x82\xC5\x82\xB7\x81\x42\x82\xB1\x82\xCC\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80\x82\xCD "
    "Shift_JIS \x82\xC6\x82\xB5\x82\xC4\x93\xC7\x82\xDD\x82\xDC\x82\xB7\n",
    "ファイルが UTF-8 のようです。このプログラムは Shift_JIS として読みます\n"};

// Here %s is the value alone, as the option's name is part of the text: a value of abc shows as
// --encoding=abc. The names listed have to agree with those the option accepts.
inline constexpr Text bad_encoding{
    "--encoding=%s \x82\xCD auto, sjis, utf-8 "
    "\x82\xCC\x82\xC7\x82\xEA\x82\xC5\x82\xE0\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n",
    "--encoding=%s は auto, sjis, utf-8 のどれでもありません\n"};

// Extracting into the file being read could feed copied lines back in as input.
inline constexpr Text same_as_output{
    "%s "
    "\x82\xCD\x95\x57\x8F\x80\x8F\x6F\x97\xCD\x82\xC6\x93\xAF\x82\xB6\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC8\x82\xCC"
    "\x82\xC5\x81\x41\x93\xC7\x82\xDD\x82\xDC\x82\xB9\x82\xF1\n",
    "%s は標準出力と同じファイルなので、読みません\n"};

// For -o FILE.
inline constexpr Text output_is_input{
    "%s "
    "\x82\xCD\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5B\x83\x8B\x83\x66\x81\x5B\x83\x5E\x82\xBB\x82\xCC\x82\xE0\x82\xCC"
    "\x82\xC8\x82\xCC\x82\xC5\x81\x41\x83\x81\x83\x82\x82\xF0\x8F\x91\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n",
    "%s はスケジュールデータそのものなので、メモを書きません\n"};
// Unlike the cause texts, this one also tells the outcome: no memo can be written.
inline constexpr Text output_is_folder{
    "%s "
    "\x82\xCD\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xC8\x82\xCC\x82\xC5\x81\x41\x83\x81\x83\x82\x82\xF0\x8F\x91\x82\xAF"
    "\x82\xDC\x82\xB9\x82\xF1\n",
    "%s はフォルダなので、メモを書けません\n"};
inline constexpr Text cannot_create{"%s: \x83\x81\x83\x82\x82\xF0\x8D\xEC\x82\xEA\x82\xDC\x82\xB9\x82\xF1 (%s)\n",
                                    "%s: メモを作れません (%s)\n"};
// Promises that the old memo is still as it was, so it fits only a failure that left that file
// untouched. The same holds for the next two texts; cannot_create makes no such promise.
inline constexpr Text cannot_replace{
    "%s: \x83\x81\x83\x82\x82\xF0\x92\x75\x82\xAB\x8A\xB7\x82\xA6\x82\xE7\x82\xEA\x82\xDC\x82\xB9\x82\xF1 "
    "(%s)\x81\x42\x8C\xB3\x82\xCC\x83\x81\x83\x82\x82\xCD\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82\xB7\n",
    "%s: メモを置き換えられません (%s)。元のメモはそのままです\n"};
inline constexpr Text interrupted{
    "\x92\x86\x92\x66\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\x8C\xB3\x82\xCC\x83\x81\x83\x82\x82\xCD\x82\xBB\x82\xCC"
    "\x82\xDC\x82\xDC\x82\xC5\x82\xB7\n",
    "中断しました。元のメモはそのままです\n"};
inline constexpr Text memo_cannot_write{
    "\x83\x81\x83\x82\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xD6\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1"
    "\x81\x42\x8C\xB3\x82\xCC\x83\x81\x83\x82\x82\xCD\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82\xB7\n",
    "メモファイルへ書き込めません。元のメモはそのままです\n"};

// Filled by position: reading, writing, memory. The three are of one type, so a swapped pair would
// still compile and show the wrong message.
inline constexpr dostext::FailureTexts failures{cannot_read, cannot_write, no_memory};
// Differs from failures only in the writing text, which speaks of the memo file and not of
// standard output.
inline constexpr dostext::FailureTexts memo_failures{cannot_read, memo_cannot_write, no_memory};

// Designated initializers have to follow the order in which CommandTexts declares its members. The
// empty own_options goes with the empty option list that run() gives to parse_command_line(), so
// an option of this tool's own would need both changed.
inline constexpr dostext::CommandTexts command{
    .banner = banner,
    .usage = usage,
    .own_options = {},
    .version = version,
    .unknown_option = unknown_option,
    .missing_value = missing_value,
    .bad_encoding = bad_encoding,
    .not_found = not_found,
    .not_found_in_memo = true,
    .cause_not_found = cause_not_found,
    .cause_no_permission = cause_no_permission,
    .cause_folder = cause_folder,
    .cause_other = cause_other,
    .looks_like_utf8 = looks_like_utf8,
    .same_as_output = same_as_output,
    .output_is_input = output_is_input,
    .output_is_folder = output_is_folder,
    .cannot_create = cannot_create,
    .cannot_replace = cannot_replace,
    .interrupted = interrupted,
    .failures = failures,
    .memo_failures = memo_failures,
};

}  // namespace qoriven::texts
