#pragma once
// The command line both tools take, as GNU tools take theirs: long options,
// short ones alone or in a group (-qo FILE), options anywhere before "--"
// (or, as POSIX has it, only before the first operand), "-" for standard
// input.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dostext {

struct Option {
    int id;
    char short_name;             // '\0': none
    std::string_view long_name;  // without the dashes; empty: none
    bool takes_value;            // --name=VALUE, --name VALUE, -x VALUE or -xVALUE
};

// What one argument, or one option of a group, turned out to be.
struct Arg {
    enum Kind {
        option,         // the option's id and, if it takes one, its value
        operand,        // value: a file to read, the whole argument; "-" is standard input
        unknown,        // name is no option of the tool
        missing_value,  // name is an option that needs a value and got none
    };
    Kind kind = operand;
    int id = 0;
    std::string_view value;
    std::string name;  // the option as the user wrote it: "-x", "--bogus", "--quiet=yes"
};

class OptionParser {
public:
    // common: the options both tools take; own: the tool's. posix_order: the
    // first operand ends the options.
    OptionParser(std::span<const char* const> args, std::span<const Option> common, std::span<const Option> own,
                 bool posix_order = false)
        : args_(args), tables_{common, own}, posix_order_(posix_order) {}

    // The next option or operand; nothing once all are taken.
    std::optional<Arg> next();

private:
    const Option* find_long(std::string_view name) const;
    const Option* find_short(char name) const;
    // The next option of the group of short options that args_[i_ - 1] is.
    Arg next_in_group();
    // The value of an option that takes one, from the next argument.
    Arg value_from_next(const Option& option, std::string name);

    std::span<const char* const> args_;
    std::span<const Option> tables_[2];
    bool posix_order_;
    std::size_t i_ = 1;
    std::string_view group_;  // what is left of a group of short options
    bool options_ended_ = false;
};

}  // namespace dostext
