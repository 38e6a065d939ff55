// Showing Shift_JIS on a terminal or a console: the code page 932 table,
// the replacement rule, the choice of form, and text cut into buffers.

#include "dostext/display.hpp"

#include <iconv.h>

#include <optional>
#include <string>

#include "dostext/cp932.hpp"
#include "reference.hpp"
#include "support.hpp"

namespace {

using dostext::Encoding;
using dostext::Form;

// What glibc's iconv makes of bytes as CP932, or nothing where it refuses.
std::optional<std::string> iconv_utf8(std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(bytes), out(bytes.size() * 4 + 8, '\0');
    char* inp = in.data();
    char* outp = out.data();
    std::size_t inleft = in.size(), outleft = out.size();
    const std::size_t rc = iconv(cd, &inp, &inleft, &outp, &outleft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inleft != 0) return std::nullopt;
    out.resize(out.size() - outleft);
    return out;
}

std::string to_utf8(std::string_view sjis, bool lf = false) {
    dostext::DisplayConverter converter(lf);
    std::string out;
    converter.to_utf8(sjis, out);
    converter.finish_utf8(out);
    return out;
}

const std::string fffd = "\xEF\xBF\xBD";

TEST(Cp932, EveryCodeIsWhatIconvMakesOfItOrOneReplacement) {
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        if (support::plain_is_lead(byte[0])) continue;
        const auto expected = iconv_utf8(byte);
        EXPECT_BYTES(expected ? *expected : fffd, to_utf8(byte)) << "byte " << support::hex(byte);
    }
    for (int lead = 0; lead < 256; ++lead) {
        if (!support::plain_is_lead(static_cast<char>(lead))) continue;
        for (int trail = 0; trail < 256; ++trail) {
            if (!support::plain_can_trail(static_cast<char>(trail))) continue;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const auto expected = iconv_utf8(pair);
            defined += expected.has_value();
            const std::string actual = to_utf8(pair);
            if (expected)
                EXPECT_BYTES(*expected, actual) << "pair " << support::hex(pair);
            else
                EXPECT_BYTES(fffd, actual) << "pair " << support::hex(pair);
        }
    }
    // JIS X 0208 with the NEC and IBM extensions and the user-defined area.
    EXPECT_GT(defined, 9000);
}

TEST(Cp932, BytesWithoutACharacter) {
    struct Case {
        std::string_view sjis;
        std::string utf8;
    } const cases[] = {
        {"\\~", "\\~"},                                    // backslash and tilde, not yen and overline
        {"\xA1\xDF", "\xEF\xBD\xA1\xEF\xBE\x9F"},          // half-width katakana
        {"\xF0\x40\xF9\xFC", "\xEE\x80\x80\xEE\x9D\x97"},  // the user-defined area: U+E000, U+E757
        {"\x80\xA0\xFD\xFE\xFF", fffd + fffd + fffd + fffd + fffd},
        {"\x89", fffd},               // a lead byte at the end of the input
        {"\x89\n", fffd + "\n"},      // and at the end of a line
        {"\x89\x7F", fffd + "\x7F"},  // before a byte that cannot trail: read again
        {"\x89 ", fffd + " "},
        {"\x89 \x89\xEF", fffd + " \xE4\xBC\x9A"},  // 会, after a lead byte that lost its trail
        {"\x85\x40", fffd},                         // a pair with no character: one replacement
    };
    for (const auto& c : cases) EXPECT_BYTES(c.utf8, to_utf8(c.sjis)) << support::hex(c.sjis);
}

TEST(DisplayConverter, SameTextHoweverTheInputIsCut) {
    const std::string text =
        support::sjis("       【重要締切スケジュール】\r\n\r\n05/12 会議 は 《明日です》\r\nｶﾗｵｹ\r") + "\x89\r\n\x89";
    for (const bool lf : {false, true}) {
        const std::string whole = to_utf8(text, lf);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            for (std::size_t cut2 = cut; cut2 <= text.size(); cut2 += 7) {
                dostext::DisplayConverter converter(lf);
                std::string out;
                converter.to_utf8(std::string_view(text).substr(0, cut), out);
                converter.to_utf8(std::string_view(text).substr(cut, cut2 - cut), out);
                converter.to_utf8(std::string_view(text).substr(cut2), out);
                converter.finish_utf8(out);
                ASSERT_BYTES(whole, out) << "cut at " << cut << " and " << cut2 << (lf ? ", LF" : "");
            }
        }
    }
    // LF line ends fold CR LF only; a CR of its own stays.
    EXPECT_EQ(to_utf8("a\r\nb\rc\r\r\n\r", true), "a\nb\rc\r\n\r");
    EXPECT_EQ(to_utf8("a\r\nb", false), "a\r\nb");
}

TEST(DisplayConverter, Utf16ForTheConsole) {
    dostext::DisplayConverter converter(false);
    std::u16string out;
    converter.to_utf16("\x89", out);
    converter.to_utf16("\xEF\x8B\x63\r\n\x82", out);
    converter.finish_utf16(out);
    EXPECT_EQ(out, u"会議\r\n\uFFFD");
}

TEST(ChooseForm, OncePerStreamFromWhatItIsAndWhoReadsIt) {
    using dostext::Audience;
    using dostext::Charset;
    constexpr Audience host = Audience::host, people = Audience::people;
    constexpr Charset utf8 = Charset::utf8, c_locale = Charset::c_locale, other = Charset::other;
    struct Case {
        bool console, terminal;
        Charset charset;
        Encoding encoding;
        Audience audience;
        Form form;
    } const cases[] = {
        {false, false, other, Encoding::automatic, host, Form::sjis},       // a memo into a file or a pipe
        {false, true, utf8, Encoding::automatic, host, Form::utf8_lf},      // a UTF-8 terminal
        {false, true, other, Encoding::automatic, host, Form::sjis},        // a Shift_JIS terminal
        {false, true, c_locale, Encoding::automatic, host, Form::utf8_lf},  // no locale: today's terminals
        {false, true, c_locale, Encoding::automatic, people, Form::utf8_lf},
        {true, true, c_locale, Encoding::automatic, host, Form::console},  // a Windows console
        {false, false, other, Encoding::utf8, host, Form::utf8},           // a UTF-8 copy of a memo
        {false, true, other, Encoding::utf8, host, Form::utf8_lf},
        {true, true, c_locale, Encoding::utf8, host, Form::console},
        {false, true, utf8, Encoding::sjis, host, Form::sjis},  // | less, a multiplexer
        {false, true, c_locale, Encoding::sjis, people, Form::sjis},
        {true, true, c_locale, Encoding::sjis, host, Form::sjis},
        // Messages into a log or a pipe follow a UTF-8 locale, a memo does
        // not; the C locale keeps the bytes there, which scripts compare.
        {false, false, utf8, Encoding::automatic, people, Form::utf8_lf},
        {false, false, utf8, Encoding::automatic, host, Form::sjis},
        {false, false, other, Encoding::automatic, people, Form::sjis},
        {false, false, c_locale, Encoding::automatic, people, Form::sjis},
        {false, false, c_locale, Encoding::automatic, host, Form::sjis},
        {false, false, utf8, Encoding::sjis, people, Form::sjis},
        {true, true, c_locale, Encoding::automatic, people, Form::console},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dostext::choose_form(c.console, c.terminal, c.charset, c.encoding, c.audience), c.form)
            << c.console << c.terminal << " " << static_cast<int>(c.charset) << " " << static_cast<int>(c.encoding)
            << " " << static_cast<int>(c.audience);
}

// An installed locale by its codeset, one that is not by its name.
TEST(CharsetOf, TheCodesetOrTheNamesPartBetweenTheDotAndTheModifier) {
    using dostext::Charset;
    struct Case {
        const char* name;
        const char* codeset;
        Charset charset;
    } const cases[] = {
        {"C", "ANSI_X3.4-1968", Charset::c_locale},
        {"POSIX", "ANSI_X3.4-1968", Charset::c_locale},
        {"", "", Charset::c_locale},  // nothing to ask (Windows)
        {"C.UTF-8", "UTF-8", Charset::utf8},
        {"en_US.utf8", "UTF-8", Charset::utf8},
        {"ja_JP.SJIS", "SHIFT_JIS", Charset::other},
        {"de_DE", "ISO-8859-1", Charset::other},
        // Not installed:
        {"ja_JP.UTF-8", "", Charset::utf8},
        {"sr_RS.UTF-8@latin", "", Charset::utf8},
        {"de_DE.utf-8@euro", "", Charset::utf8},
        {"ja_JP.utf8", "", Charset::utf8},
        {"ja_JP.SJIS", "", Charset::other},
        {"ja_JP.eucJP@x", "", Charset::other},
        {"de_DE@euro", "", Charset::other},
        {"ja_JP", "", Charset::other},
        {"xx.UTF-8x", "", Charset::other},
        {"xx.", "", Charset::other},
        {"xx.@utf8", "", Charset::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dostext::charset_of({c.name, c.codeset}), c.charset) << c.name << " " << c.codeset;
}

TEST(ParseEncoding, TheNamesIconvTakesInAnyCase) {
    struct Case {
        const char* name;
        Encoding encoding;
    } const cases[] = {
        {"auto", Encoding::automatic},   {"AUTO", Encoding::automatic}, {"sjis", Encoding::sjis},
        {"Shift_JIS", Encoding::sjis},   {"shift-jis", Encoding::sjis}, {"CP932", Encoding::sjis},
        {"windows-31j", Encoding::sjis}, {"utf-8", Encoding::utf8},     {"UTF-8", Encoding::utf8},
        {"utf8", Encoding::utf8},
    };
    for (const auto& c : cases) EXPECT_EQ(dostext::parse_encoding(c.name), c.encoding) << c.name;
    for (const char* bad : {"", "latin1", "euc-jp", "auto ", "utf-16", "sjis2"})
        EXPECT_FALSE(dostext::parse_encoding(bad)) << bad;
}

}  // namespace
