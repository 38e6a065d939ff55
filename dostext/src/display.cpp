#include "dostext/display.hpp"

#include <new>

#include "dostext/platform.hpp"

namespace dostext {

std::optional<Encoding> parse_encoding(std::string_view text) {
    if (text == "auto") return Encoding::automatic;
    if (text == "sjis") return Encoding::sjis;
    if (text == "utf-8") return Encoding::utf8;
    return std::nullopt;
}

namespace {

bool is_utf8(std::string_view codeset) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string name;
    for (const char c : codeset)
        if (c != '-' && c != '_') name += lower(c);
    return name == "utf8";
}

}  // namespace

Form choose_form(bool console, bool terminal, std::string_view codeset, Encoding encoding) {
    if (encoding == Encoding::sjis) return Form::sjis;
    if (console) return Form::console;
    if (terminal && (encoding == Encoding::utf8 || is_utf8(codeset))) return Form::utf8_lf;
    return encoding == Encoding::utf8 ? Form::utf8 : Form::sjis;
}

void DisplayConverter::to_utf8(std::string_view sjis, std::string& out) {
    decoder_.decode(sjis, [&](char32_t c) {
        if (held_cr_) {
            held_cr_ = false;
            if (c == '\n') {
                out += '\n';
                return;
            }
            out += '\r';
        }
        if (lf_ && c == '\r')
            held_cr_ = true;
        else
            cp932::append_utf8(out, c);
    });
}

void DisplayConverter::finish_utf8(std::string& out) {
    decoder_.finish([&](char32_t c) {
        if (held_cr_) out += '\r';
        held_cr_ = false;
        cp932::append_utf8(out, c);
    });
    if (held_cr_) out += '\r';
    held_cr_ = false;
}

// Every character of the table lies in the Basic Multilingual Plane, so one
// UTF-16 unit each.
void DisplayConverter::to_utf16(std::string_view sjis, std::u16string& out) {
    decoder_.decode(sjis, [&](char32_t c) { out += static_cast<char16_t>(c); });
}

void DisplayConverter::finish_utf16(std::u16string& out) {
    decoder_.finish([&](char32_t c) { out += static_cast<char16_t>(c); });
}

void StandardSink::set_encoding(Encoding encoding) {
    const StreamNature nature = nature_of(f_);
    form_ = choose_form(nature.console, nature.terminal, nature.terminal ? locale_codeset() : "", encoding);
    converter_ = DisplayConverter(form_ == Form::utf8_lf);
}

StandardSink::~StandardSink() {
    try {
        finish();
    } catch (const std::bad_alloc&) {
    }
}

bool StandardSink::writes_into(std::FILE* input) const {
    return same_regular_file(f_, input);
}

bool StandardSink::write(const char* src, std::size_t n) {
    switch (form_) {
        case Form::sjis:
            return file_.write(src, n);
        case Form::utf8:
        case Form::utf8_lf:
            utf8_.clear();
            converter_.to_utf8({src, n}, utf8_);
            return file_.write(utf8_.data(), utf8_.size());
        case Form::console:
            utf16_.clear();
            converter_.to_utf16({src, n}, utf16_);
            return write_console(f_, utf16_);
    }
    return false;
}

bool StandardSink::finish() {
    switch (form_) {
        case Form::sjis:
            return true;
        case Form::utf8:
        case Form::utf8_lf:
            utf8_.clear();
            converter_.finish_utf8(utf8_);
            return utf8_.empty() || file_.write(utf8_.data(), utf8_.size());
        case Form::console:
            utf16_.clear();
            converter_.finish_utf16(utf16_);
            return utf16_.empty() || write_console(f_, utf16_);
    }
    return true;
}

}  // namespace dostext
