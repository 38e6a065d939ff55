#pragma once
// The command line both tools take: what a command line asks for. The
// options both take are dostext::common_options, from texts/catalogue.toml.

#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dostext/options.hpp"
#include "dostext/texts_table.hpp"

namespace dostext {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool quiet = false;
    const char* file = nullptr;                // "-": standard input; null: none named
    std::vector<std::string_view> ignored;     // the operands after the file, which are not read
    const char* output = nullptr;              // -o FILE; null: standard output (also for "-o -")
    std::optional<std::string_view> encoding;  // the value of --encoding, as given
    std::optional<Arg> problem;                // the first unknown option or missing value
};

// Parses args; each of the tool's own options (from own) goes to
// on_own(id, value). With POSIXLY_CORRECT set, as GNU tools do, the first
// operand ends the options.
template <class OnOwn>
CommandLine parse_command_line(std::span<const char* const> args, std::span<const Option> own, OnOwn&& on_own) {
    CommandLine line;
    OptionParser parser(args, common_options, own, std::getenv("POSIXLY_CORRECT") != nullptr);
    while (auto arg = parser.next()) {
        if (arg->kind == Arg::operand) {
            if (line.file)
                line.ignored.push_back(arg->value);
            else
                line.file = arg->value.data();  // a whole argument, so NUL-terminated
        } else if (arg->kind != Arg::option) {
            if (!line.problem) line.problem = std::move(arg);
        } else if (arg->id == help_option) {
            line.help = true;
        } else if (arg->id == version_option) {
            line.version = true;
        } else if (arg->id == quiet_option) {
            line.quiet = true;
        } else if (arg->id == encoding_option) {
            line.encoding = arg->value;
        } else if (arg->id == output_option && arg->value.empty()) {
            // -o "" or --output=: no name, as -o with nothing after it.
            if (!line.problem) line.problem = Arg{Arg::missing_value, arg->id, {}, std::move(arg->name)};
        } else if (arg->id == output_option) {
            line.output = arg->value == "-" ? nullptr : arg->value.data();
        } else {
            on_own(arg->id, arg->value);
        }
    }
    return line;
}

}  // namespace dostext
