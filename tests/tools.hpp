#pragma once
// The two built tools as the end-to-end tests see them: the command that runs
// each, and the texts that each is expected to write, readable (UTF-8, LF).

#include <string>
#include <string_view>

#include "support.hpp"

namespace support {

struct Tool {
    const char* name;
    std::string command;
    std::string banner;  // readable, as every text below
    std::string usage;
    std::string own_option_lines;  // in the list of --help
    std::string version;
    std::string not_found;  // the tool's own words for a file that cannot be opened
    // Each a format with %s for the argument or the file.
    std::string unknown_option;
    std::string missing_value;
    std::string cause_not_found;
    std::string looks_like_utf8;

    bool is_deadline() const { return std::string_view(name) == "tarvosk"; }
    std::string help() const;
};

// The tool's text with %s replaced by arg.
std::string with(const std::string& format, const std::string& arg);

const Tool& tarvosk_tool();
const Tool& qoriven_tool();

void PrintTo(const Tool& tool, std::ostream* os);

}  // namespace support
