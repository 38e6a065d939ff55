/*
 * Decides in which form Shift_JIS text reaches an output, and converts it on the way.
 * set_encoding() weighs the encoding asked for, the kind of output and the locale into form_,
 * which write(), finish() and shown() go by. Text may come in pieces, so converter_ can hold a CR
 * back from one write() to the next, and finish() has to give out what is left.
 */
#include "dostext/display.hpp"

#include <new>

#include "dostext/platform.hpp"

namespace dostext {

namespace {

// Lower case, without '-' and '_': the names iconv takes are alike so.
std::string folded(std::string_view name) {
    std::string out;
    for (const char c : name)
        if (c != '-' && c != '_') out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

}  // namespace

std::optional<Encoding> parse_encoding(std::string_view text) {
    const std::string name = folded(text);
    if (name == "auto") return Encoding::automatic;
    if (name == "sjis" || name == "shiftjis" || name == "cp932" || name == "windows31j") return Encoding::sjis;
    if (name == "utf8") return Encoding::utf8;
    return std::nullopt;
}

Charset charset_of(const UserLocale& locale) {
    if (locale.name.empty() || locale.name == "C" || locale.name == "POSIX") return Charset::c_locale;
    std::string_view codeset = locale.codeset;
    if (codeset.empty()) {
        // language[_territory][.codeset][@modifier]
        const std::string_view name = locale.name;
        const std::size_t dot = name.find('.');
        if (dot == std::string_view::npos) return Charset::other;
        // "ja_JP.UTF-8@x" has its dot at 5 and its '@' at 11, so 5 characters are taken: "UTF-8".
        // Without an '@' the count is huge, and substr() stops at the end.
        codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    }
    return folded(codeset) == "utf8" ? Charset::utf8 : Charset::other;
}

// The order matters: sjis asked for wins even at a console, while utf8 asked for there still gives
// Form::console.
Form choose_form(bool console, bool terminal, Charset charset, Encoding encoding, Audience audience) {
    if (encoding == Encoding::sjis) return Form::sjis;
    if (console) return Form::console;
    if (encoding == Encoding::utf8) return terminal ? Form::utf8_lf : Form::utf8;
    if (charset == Charset::utf8 && (terminal || audience == Audience::people)) return Form::utf8_lf;
    // Only a terminal gets UTF-8 in the C locale; other output stays Shift_JIS, even for
    // Audience::people.
    if (charset == Charset::c_locale && terminal) return Form::utf8_lf;
    return Form::sjis;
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
        // Held until the next character tells whether it belongs to a CR LF, which may be split
        // between two calls. CR CR LF gives CR LF: the second CR lets the first one out and is
        // held in its turn.
        if (lf_ && c == '\r')
            held_cr_ = true;
        else
            cp932::append_utf8(out, c);
    });
}

void DisplayConverter::finish_utf8(std::string& out) {
    decoder_.finish([&](char32_t c) {
        // The held CR came before whatever the decoder still gives out, so it goes first.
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

void StandardSink::set_encoding(Encoding encoding, Audience audience) {
    const Screen screen = screen_of(f_);
    // The locale is asked for only where it can change the form: automatic output to neither a
    // terminal nor people is Shift_JIS in any locale, unless it is a console.
    const bool ask = encoding == Encoding::automatic && (screen.terminal || audience == Audience::people);
    const Charset charset = ask ? charset_of(user_locale()) : Charset::other;
    form_ = choose_form(screen.console, screen.terminal, charset, encoding, audience);
    // A new converter forgets a CR held by the old one, so the encoding is to be set before the
    // first write().
    converter_ = DisplayConverter(form_ == Form::utf8_lf);
}

std::string StandardSink::shown(std::string_view text) const {
    const std::string sjis = ByteSink::shown(text);
    if (form_ != Form::utf8 && form_ != Form::utf8_lf) return sjis;
    std::string out;
    // A converter of its own, so that a message made in the middle of the output leaves the state
    // of converter_ alone.
    DisplayConverter converter(form_ == Form::utf8_lf);
    converter.to_utf8(sjis, out);
    converter.finish_utf8(out);
    return out;
}

StandardSink::~StandardSink() {
    // An exception leaving a destructor would end the program. The result of finish() is lost
    // here, so a caller who must know of a failed write calls it first.
    try {
        finish();
    } catch (const std::bad_alloc&) {
    }
}

bool StandardSink::write(const char* src, std::size_t n) {
    switch (form_) {
        case Form::sjis:
            return write_all(f_, src, n);
        case Form::utf8:
        case Form::utf8_lf:
            utf8_.clear();
            converter_.to_utf8({src, n}, utf8_);
            return write_all(f_, utf8_.data(), utf8_.size());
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
            return utf8_.empty() || write_all(f_, utf8_.data(), utf8_.size());
        case Form::console:
            utf16_.clear();
            converter_.finish_utf16(utf16_);
            return utf16_.empty() || write_console(f_, utf16_);
    }
    return true;
}

}  // namespace dostext
