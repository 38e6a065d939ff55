#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "dostext/cause.hpp"

namespace dostext {

// A text of the tools: its Shift_JIS bytes, spelt out so that every compiler
// produces exactly them whatever its source and execution character sets,
// and beside them the same text in UTF-8 for people, and for the test that
// checks the one against the other. Each is made from texts/catalogue.toml
// into a texts_table.hpp (tools/make_texts.py).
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

// The words for each Cause, where a message gives a cause in brackets.
using Causes = std::span<const Text, static_cast<std::size_t>(Cause::count)>;

// The cause of the errno value error in the tool's words where it has them,
// else in the system's.
std::string_view cause_words(Causes causes, int error);

// What each tool tells when a scan of its input fails.
struct FailureTexts {
    const Text& cannot_read;
    // %s: the cause; for a memo file of -o, first %s the file.
    const Text& cannot_write;
    const Text& no_memory;
    // The tool's words for each Cause, which every message with a cause in
    // brackets takes, around the scan too.
    Causes causes;
};

// Each tool's own words for what happens around its scan: the command line,
// the input, the memo file of -o. Built with designated initialisers, so
// that two fields of one type cannot change places unseen.
struct CommandTexts {
    const Text& banner;
    std::span<const Text> usage;        // then texts::usage_memo_lines
    std::span<const Text> help;         // what --help says before the options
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
    const Text& looks_like_utf8;  // %s: the input as shown, then as iconv takes it
    const Text& same_as_output;   // %s: the input file

    // For -o; %s: the memo file, and for cannot_create and cannot_replace
    // the cause.
    const Text& output_is_input;
    const Text& output_is_folder;
    const Text& cannot_create;
    const Text& cannot_replace;
    const Text& interrupted;  // no %s

    // When the scan fails: into standard output, or into the memo file.
    const FailureTexts& failures;
    const FailureTexts& memo_failures;
};

}  // namespace dostext
