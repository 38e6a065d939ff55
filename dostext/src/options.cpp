#include "dostext/options.hpp"

namespace dostext {

const Option* OptionParser::find(bool is_long, std::string_view name) const {
    for (const auto& table : tables_)
        for (const Option& option : table)
            if (is_long ? option.long_name == name : option.short_name == name[0]) return &option;
    return nullptr;
}

std::optional<Arg> OptionParser::next() {
    if (i_ >= args_.size() || args_[i_] == nullptr) return std::nullopt;
    const std::string_view text = args_[i_++];
    if (options_ended_ || text == "-" || text.size() < 2 || text[0] != '-') {
#ifdef _WIN32
        // What Windows users type for help.
        if (!options_ended_ && text == "/?")
            if (const Option* help = find(true, "help")) return Arg{Arg::option, help->id, {}, text};
#endif
        i_ = args_.size();
        return Arg{Arg::operand, 0, text, text};
    }
    if (text == "--") {
        options_ended_ = true;
        return next();
    }
    const bool is_long = text[1] == '-';
    std::string_view name = is_long ? text.substr(2) : text.substr(1, 1);
    std::string_view attached = is_long ? std::string_view{} : text.substr(2);
    bool has_attached = !attached.empty();
    if (const auto eq = name.find('='); is_long && eq != std::string_view::npos) {
        attached = name.substr(eq + 1);
        name = name.substr(0, eq);
        has_attached = true;
    }
    const Option* option = name.empty() ? nullptr : find(is_long, name);
    // --quiet=yes, or -qh: no option of ours.
    if (!option || (!option->takes_value && has_attached)) return Arg{Arg::unknown, 0, {}, text};
    if (!option->takes_value) return Arg{Arg::option, option->id, {}, text};
    if (has_attached) return Arg{Arg::option, option->id, attached, text};
    if (i_ >= args_.size() || args_[i_] == nullptr) return Arg{Arg::missing_value, option->id, {}, text};
    return Arg{Arg::option, option->id, args_[i_++], text};
}

}  // namespace dostext
