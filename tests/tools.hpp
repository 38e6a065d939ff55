#pragma once
// The two built tools as the end-to-end tests see them: the command that runs
// each, and the texts that each is expected to write, readable (UTF-8, LF).

#include <string>
#include <string_view>

#include "support.hpp"

namespace support {

// What a tool writes for a schedule file, as bytes (the models of
// reference.hpp): standard output, and standard error after the banner.
struct Expected {
    std::string out;
    std::string err;
};

// Initialised field by field (designated initialisers): a text given in its
// neighbour's place reads wrong where it is given, and a field added or moved
// here cannot shift the texts after it into their neighbours' places.
struct Tool {
    const char* name;
    std::string command;
    std::string banner;            // readable, as every text below
    std::string usage;             // with no file named
    std::string help_head;         // what --help says before the options
    std::string own_option_lines;  // in the list of --help
    std::string version;
    std::string not_found;  // the tool's own words for a file that cannot be opened
    // Each a format with %s for the argument or the file.
    std::string unknown_option;
    std::string missing_value;
    std::string see_help;  // after either
    std::string ignored;   // %s: the operands after the file
    std::string cause_not_found;
    std::string cause_folder;
    std::string cause_no_permission;
    std::string cause_other;  // the second %s: the system's own words
    std::string bad_encoding;
    std::string same_as_output;  // standard output is the file to read
    // For -o FILE; cannot_create's second %s is the system's words.
    std::string output_is_input;
    std::string output_is_folder;
    std::string cannot_create;
    std::string cannot_replace;  // %s: the memo; the second %s, the cause
    // Causes in brackets, in the tool's words.
    std::string cause_not_found_words;
    std::string cause_no_permission_words;
    std::string cause_too_many_links_words;
    std::string cause_disk_full_words;
    std::string cause_read_only_words;
    // Messages as they stand.
    std::string looks_like_utf8;  // %s: the file as named, the second as iconv takes it
    std::string cannot_read;
    std::string cannot_write;  // %s: the cause
    std::string no_memory;
    std::string interrupted;        // by a signal, with -o
    std::string memo_cannot_write;  // %s: the -o file; the second %s, the cause
    std::string heading;            // what standard output starts with once the file is open
    // The message for a file that cannot be opened goes into the memo too.
    bool not_found_on_stdout;
    std::string after_todays_entry;  // what follows the text of a marked record due today
    // The plain model of the tool for a file, named name, and a today.
    Expected (*model)(std::string_view file, std::string_view name, int year, int month, int day);

    bool is_deadline() const { return std::string_view(name) == "tarvosk"; }
    // What standard output holds when the file cannot be opened.
    std::string not_found_out() const { return not_found_on_stdout ? memo(not_found) : std::string(); }
    std::string help() const;
};

// The tool's text with %s replaced by arg.
std::string substituted(const std::string& format, const std::string& arg);
// The same with two: the first %s by first, the second by second.
std::string substituted(const std::string& format, const std::string& first, const std::string& second);

const Tool& tarvosk_tool();
const Tool& qoriven_tool();

// A tool shows as its name, in failures and in the names of the tests over
// both (which would otherwise end in the address of its descriptor).
void PrintTo(const Tool& tool, std::ostream* os);
void PrintTo(const Tool* tool, std::ostream* os);

// Both, for the tests that run each.
inline const Tool* const both_tools[] = {&tarvosk_tool(), &qoriven_tool()};

// The names of a test over both tools.
inline std::string tool_name(const testing::TestParamInfo<const Tool*>& info) {
    return info.param->name;
}

}  // namespace support
