/*
 * Turns a command line into a sequence of results, one for each call of next(). An argument is
 * sorted into operand, group of short options or long option, and its name is looked up in the
 * option tables. Two things carry over between calls: the index of the next unread argument and
 * the unread letters of a group such as -qv, which are used up before another argument is read.
 */
#include "dostext/options.hpp"

#include "dostext/platform.hpp"

namespace dostext {

const Option* OptionParser::find_long(std::string_view name) const {
    // Tables are searched in order, so the first match wins when a name occurs twice.
    for (const auto& table : tables_)
        for (const Option& option : table)
            if (!option.long_name.empty() && option.long_name == name) return &option;
    return nullptr;
}

const Option* OptionParser::find_short(char name) const {
    for (const auto& table : tables_)
        for (const Option& option : table)
            if (option.short_name != '\0' && option.short_name == name) return &option;
    return nullptr;
}

Arg OptionParser::value_from_next(const Option& option, std::string name) {
    // The next argument is taken whatever it looks like: in "-o --" the value is "--", and options
    // do not end there.
    if (i_ >= args_.size() || args_[i_] == nullptr) return {Arg::missing_value, option.id, {}, std::move(name)};
    return {Arg::option, option.id, args_[i_++], std::move(name)};
}

Arg OptionParser::next_in_group() {
    const char c = group_.front();
    group_.remove_prefix(1);
    // The braces make a two-character string, such as "-q"; parentheses would mean a repeat count.
    std::string name{'-', c};
    const Option* option = find_short(c);
    // Letters after an unknown one stay in the group: -xq reports -x, then -q.
    if (!option) return {Arg::unknown, 0, {}, std::move(name)};
    if (!option->takes_value) return {Arg::option, option->id, {}, std::move(name)};
    // The rest of the group is the value: -oFILE, -qoFILE.
    if (!group_.empty()) {
        const std::string_view value = group_;
        group_ = {};
        return {Arg::option, option->id, value, std::move(name)};
    }
    return value_from_next(*option, std::move(name));
}

std::optional<Arg> OptionParser::next() {
    if (!group_.empty()) return next_in_group();
    if (i_ >= args_.size() || args_[i_] == nullptr) return std::nullopt;
    const std::string_view text = args_[i_++];
    // Only the first "--" is swallowed; a later one is an operand.
    if (!options_ended_ && text == "--") {
        options_ended_ = true;
        return next();
    }
    if (options_ended_ || text == "-" || text.size() < 2 || text[0] != '-') {
        // What the users of some systems type for help.
        if (!options_ended_ && slash_question_is_help && text == "/?")
            if (const Option* help = find_long("help")) return Arg{Arg::option, help->id, {}, std::string(text)};
        // In this mode the first operand makes all later arguments operands too.
        if (posix_order_) options_ended_ = true;
        return Arg{Arg::operand, 0, text, {}};
    }
    if (text[1] != '-') {
        group_ = text.substr(1);
        return next_in_group();
    }
    std::string_view name = text.substr(2);
    const auto eq = name.find('=');
    // Without '=' the whole name is looked up. --out=a=b splits at the first '=', giving "out" and
    // "a=b".
    const Option* option = find_long(name.substr(0, eq));
    // --quiet=yes: no option of ours.
    if (!option || (!option->takes_value && eq != std::string_view::npos))
        return Arg{Arg::unknown, 0, {}, std::string(text)};
    if (!option->takes_value) return Arg{Arg::option, option->id, {}, std::string(text)};
    if (eq != std::string_view::npos) return Arg{Arg::option, option->id, name.substr(eq + 1), std::string(text)};
    return value_from_next(*option, std::string(text));
}

}  // namespace dostext
