#pragma once
// What both tools do with their command line before they read anything: the
// banner, the answers to --help and --version, the usage, an option they do
// not know; then the input, a file or standard input, and why it cannot be
// opened.

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "dostext/io.hpp"
#include "dostext/memo_file.hpp"
#include "dostext/options.hpp"
#include "dostext/platform.hpp"
#include "dostext/text.hpp"
#include "dostext/writer.hpp"

namespace dostext {

// Each tool's own words for what this file tells.
struct CommandTexts {
    const Text& banner;
    std::span<const Text> usage;        // then usage_memo_lines
    std::span<const Text> own_options;  // the tool's lines in the list of --help
    std::string_view version;           // "name version\n", ASCII
    const Text& cannot_write;           // for --help and --version
    const Text& unknown_option;         // %s: the argument
    const Text& missing_value;          // %s: the option
    // %s: the file; other has a second %s, the system's own words.
    const Text& not_found;
    const Text& no_permission;
    const Text& folder;
    const Text& other;
    const Text& looks_like_utf8;
    // For -o; %s: the memo file, and for the last two the system's words.
    const Text& output_is_input;
    const Text& output_is_folder;
    const Text& cannot_create;
    const Text& cannot_replace;
    const Text& interrupted;     // no %s
    const Text& bad_encoding;    // %s: the value
    const Text& same_as_output;  // %s: the input file
};

// The ids of the options both tools take; a tool's own start at own_ids.
enum CommonOption { help_option = 1, version_option, quiet_option, output_option, encoding_option, own_ids = 100 };

inline constexpr Option common_options[] = {
    {help_option, 'h', "help", false},         {version_option, '\0', "version", false},
    {quiet_option, 'q', "quiet", false},       {output_option, 'o', "output", true},
    {encoding_option, '\0', "encoding", true},
};

struct CommandLine {
    bool help = false;
    bool version = false;
    bool quiet = false;
    const char* file = nullptr;                // "-": standard input; null: none named
    const char* output = nullptr;              // -o FILE; null: standard output (also for "-o -")
    std::optional<std::string_view> encoding;  // the value of --encoding, as given
    Arg problem;                               // an unknown option or a missing value, if any
};

// Parses args; each of the tool's own options (from own) goes to
// on_own(id, value).
template <class OnOwn>
CommandLine parse_command_line(std::span<const char* const> args, std::span<const Option> own, OnOwn&& on_own) {
    CommandLine line;
    OptionParser parser(args, common_options, own);
    for (Arg arg = parser.next(); arg.kind != Arg::end; arg = parser.next()) {
        if (arg.kind == Arg::operand) {
            line.file = arg.text.data();  // a whole argument, so NUL-terminated
        } else if (arg.kind != Arg::option) {
            if (line.problem.kind == Arg::end) line.problem = arg;
        } else if (arg.id == help_option) {
            line.help = true;
        } else if (arg.id == version_option) {
            line.version = true;
        } else if (arg.id == quiet_option) {
            line.quiet = true;
        } else if (arg.id == encoding_option) {
            line.encoding = arg.value;
        } else if (arg.id == output_option) {
            line.output = arg.value == "-" ? nullptr : arg.value.data();
        } else {
            on_own(arg.id, arg.value);
        }
    }
    return line;
}

// How both standard streams show the text, then the banner unless quiet,
// then whatever the command line asks for that ends the run before any input
// is read: the usage for a problem (status 1), a refused --encoding
// (status 1), the help or the version on out (status 0), the usage when no
// file is named (status 1). Nothing when the run goes on.
std::optional<int> answer(const CommandLine& line, const CommandTexts& texts, ByteSink& out, Writer& err);

// The usage, as the tools have always written it on standard error.
void say_usage(Writer& err, const CommandTexts& texts);

// A file opened for reading, or standard input for "-".
struct Input {
    Opened opened;
    std::FILE* stream = nullptr;  // null when it could not be opened
};
Input open_input(const char* name);

// The line that says why name could not be opened.
void say_why_not_opened(Writer& err, const CommandTexts& texts, std::string_view name, const Opened& opened);

// True, told on err, when out (standard output) is the input file itself,
// as in `tarvosk F >> F`: the tool would read what it writes.
bool refuse_own_output(const Input& input, const char* name, const ByteSink& out, const CommandTexts& texts,
                       Writer& err);

// The memo file of -o, or null when it is refused (told on err).
std::unique_ptr<MemoFile> open_memo(const char* path, const Input& input, const CommandTexts& texts, Writer& err);

// Ends a run that wrote into memo with status: the memo takes its place if
// the run completed, and stays as it was if not. Returns the exit status.
int close_memo(MemoFile& memo, int status, const CommandTexts& texts, Writer& err);

// The rest of a run once its input is open: output into the input refused,
// the memo file of -o opened, the input scanned by
// scan(source, out, failures) into standard output or the memo, and the
// memo put in its place if the scan completed. Returns the exit status.
template <class Scan>
int write_memo(const CommandLine& line, const Input& input, ByteSink& out_sink, Writer& err, const CommandTexts& texts,
               const FailureTexts& failures, const FailureTexts& memo_failures, Scan&& scan);

// True when the first block of an input looks like UTF-8 rather than
// Shift_JIS: a byte order mark, or valid UTF-8 with at least one multi-byte
// sequence (one cut off at the end of the block counts as valid). Shift_JIS
// text is almost never valid UTF-8: its lead bytes 0x81-0x9F are UTF-8
// continuation bytes, and so are most half-width katakana.
bool looks_like_utf8(std::string_view block);

// Passes reads through, and warns once on err if the first block looks like
// UTF-8. Only the first block is looked at, so the scan costs nothing more.
class Utf8Sniffer final : public ByteSource {
public:
    Utf8Sniffer(ByteSource& inner, Writer& err, const Text& warning) : inner_(inner), err_(err), warning_(warning) {}
    std::size_t read(char* dst, std::size_t n) override;
    bool failed() const override { return inner_.failed(); }

private:
    ByteSource& inner_;
    Writer& err_;
    const Text& warning_;
    bool first_ = true;
};

template <class Scan>
int write_memo(const CommandLine& line, const Input& input, ByteSink& out_sink, Writer& err, const CommandTexts& texts,
               const FailureTexts& failures, const FailureTexts& memo_failures, Scan&& scan) {
    if (!line.output && refuse_own_output(input, line.file, out_sink, texts, err)) return 1;
    std::unique_ptr<MemoFile> memo;
    if (line.output && !(memo = open_memo(line.output, input, texts, err))) return 1;
    FileSource file(input.stream);
    Utf8Sniffer source(file, err, texts.looks_like_utf8);
    int status = 0;
    {
        Writer out(memo ? *memo : out_sink);
        status = scan(source, out, memo ? memo_failures : failures);
    }
    return memo ? close_memo(*memo, status, texts, err) : status;
}

}  // namespace dostext
