#pragma once
// Showing the tools' Shift_JIS text readably where a person reads it: a
// terminal whose locale is UTF-8, or a Windows console. Only this last stage
// knows the form; everything before it makes Shift_JIS, and a file or a pipe
// gets those bytes unchanged.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "dostext/cp932.hpp"
#include "dostext/io.hpp"
#include "dostext/platform.hpp"

namespace dostext {

// --encoding=auto|sjis|utf-8, and the other names iconv knows them by, in
// any case: shift_jis, shift-jis, cp932, windows-31j; utf8.
std::optional<Encoding> parse_encoding(std::string_view text);

// What the user's locale says of the characters a screen shows: UTF-8; the
// C locale, which names none (today's terminals take UTF-8 there, as
// Python 3.7 and later do); or another codeset, such as Shift_JIS.
enum class Charset { utf8, c_locale, other };

// From the codeset of an installed locale, or from the name of one that is
// not: the part of sr_RS.UTF-8@latin between '.' and '@'.
Charset charset_of(const UserLocale& locale);

enum class Form {
    sjis,     // the bytes as they are
    utf8,     // UTF-8 with the line ends as they are (CR LF): --encoding=utf-8 into a file
    utf8_lf,  // UTF-8 with LF line ends: a terminal
    console,  // UTF-16 through the Windows console, which never changes its code page
};

// The form of one stream, chosen once: console when GetConsoleMode succeeds
// on it, terminal when isatty() says so, charset that of the user's locale.
// A memo is the bytes but on a terminal; text for people follows a UTF-8
// locale wherever it goes. The C locale is UTF-8 on a terminal only: into a
// file or a pipe it keeps the bytes, which scripts compare.
Form choose_form(bool console, bool terminal, Charset charset, Encoding encoding, Audience audience);

// Shift_JIS in, UTF-8 (or UTF-16) out, a buffer at a time: the text is the
// same however the input is cut, a character or a CR LF across two buffers
// included.
class DisplayConverter {
public:
    explicit DisplayConverter(bool lf_line_ends) : lf_(lf_line_ends) {}
    void to_utf8(std::string_view sjis, std::string& out);
    void finish_utf8(std::string& out);
    void to_utf16(std::string_view sjis, std::u16string& out);
    void finish_utf16(std::u16string& out);

private:
    cp932::Decoder decoder_;
    bool lf_;
    bool held_cr_ = false;  // a CR that may be the first half of a CR LF
};

// Standard output or standard error: the bytes, or what a person reads.
class StandardSink final : public ByteSink {
public:
    explicit StandardSink(std::FILE* f) : f_(f) {}
    StandardSink(const StandardSink&) = delete;
    StandardSink& operator=(const StandardSink&) = delete;
    // Shows what the end of the text decides (see finish()).
    ~StandardSink() override;

    void set_encoding(Encoding encoding, Audience audience) override;
    std::string shown(std::string_view text) const override;
    std::FILE* stream() const override { return f_; }
    bool write(const char* src, std::size_t n) override;

private:
    // Writes what the end of the text decides (a held lead byte, a held CR).
    bool finish();

    std::FILE* f_;
    Form form_ = Form::sjis;
    DisplayConverter converter_{false};
    std::string utf8_;
    std::u16string utf16_;
};

}  // namespace dostext
