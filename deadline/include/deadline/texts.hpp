/*
 * Groups the generated texts into the constant structures that dostext takes: two sets of failure
 * texts, and one command set that holds both.
 */
#pragma once
// Every text of the deadline countdown, made from texts/catalogue.toml into
// texts_table.hpp, and how the run around the scan takes them.

#include "deadline/texts_table.hpp"

namespace tarvosk::texts {

inline constexpr dostext::FailureTexts failures{cannot_read, cannot_write, no_memory, causes};
// Differs from failures only in the write message, whose format takes two %s, a name before the
// cause, where cannot_write takes one.
inline constexpr dostext::FailureTexts memo_failures{cannot_read, memo_cannot_write, no_memory, causes};

// Designated initializers must keep the member order of CommandTexts. own_options here takes the
// help lines, not the parser's table tarvosk::own_options.
inline constexpr dostext::CommandTexts command{
    .banner = banner,
    .usage = usage,
    .help = help,
    .own_options = options,
    .version = version.sjis,
    .unknown_option = unknown_option,
    .missing_value = missing_value,
    .see_help = see_help,
    .ignored = ignored,
    .bad_encoding = bad_encoding,
    .not_found = not_found,
    .not_found_in_memo = false,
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

}  // namespace tarvosk::texts
