#pragma once
// The command line both tools take: options first, then the file. Small on
// purpose: GNU-style long options, short ones one at a time, "--" to end
// them, "-" for standard input.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace dostext {

struct Option {
    int id;
    char short_name;             // '\0': none
    std::string_view long_name;  // without the dashes; empty: none
    bool takes_value;            // --name=VALUE, --name VALUE, -x VALUE or -xVALUE
};

// What one argument turned out to be.
struct Arg {
    enum Kind {
        option,         // the option's id and, if it takes one, its value
        operand,        // the file to read; "-" is standard input
        unknown,        // text names no option of the tool
        missing_value,  // text is an option that needs a value and got none
    };
    Kind kind = operand;
    int id = 0;
    std::string_view value;
    std::string_view text;  // the argument as given
};

// Walks args[1...]. Everything after the first operand is left alone, as the
// tools always ignored further arguments.
class OptionParser {
public:
    // common: the options both tools take; own: the tool's.
    OptionParser(std::span<const char* const> args, std::span<const Option> common, std::span<const Option> own)
        : args_(args), tables_{common, own} {}
    // The next argument; nothing once they are all taken.
    std::optional<Arg> next();

private:
    const Option* find(bool is_long, std::string_view name) const;

    std::span<const char* const> args_;
    std::span<const Option> tables_[2];
    std::size_t i_ = 1;
    bool options_ended_ = false;
};

}  // namespace dostext
