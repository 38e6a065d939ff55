// The built QORIVEN, run as a user runs it.

#include "support.hpp"
#include "tools.hpp"

namespace {

using namespace std::string_literals;
using support::memo;
using support::sjis;

std::string tool() {
    return support::qoriven_tool().command;
}

const std::string banner = memo(support::qoriven_tool().banner);

// Each call writes the bytes as given into a directory of its own and runs the tool there, so no
// test sees another's file and the tool gets a bare file name.
support::Run extract(std::string_view file) {
    support::TempDir dir;
    dir.write("AD_SCHED.DAT", file);
    return support::run_command(dir.path(), tool(), "AD_SCHED.DAT");
}

TEST(QorivenE2E, CopiesTheMeetingLinesInOrderOnceEach) {
    // The key is 会, bytes 89 EF. In the last line those bytes are the trail of one character (82
    // 89) and the lead of the next (EF 40), so a plain byte search would wrongly match it.
    const auto r = extract(sjis("1993/05/12 10:00  定例会議\r\n"
                                "1993/05/13 10:00  議事録の作成\r\n"
                                "1993/05/14 10:00 *会合 会合 会合\r\n"
                                "1993/05/15 10:00  ｶｲｷﾞ 面会\r\n"
                                "1993/05/16 10:00  買い物\r\n") +
                           "1993/05/17 10:00  \x82\x89\xEF\x40 straddles\r\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(memo("1993/05/12 10:00  定例会議\n"
                      "1993/05/14 10:00 *会合 会合 会合\n"
                      "1993/05/15 10:00  ｶｲｷﾞ 面会\n"),
                 r.out);
    EXPECT_BYTES(banner, r.err);
}

TEST(QorivenE2E, LinesAreCopiedAsReadUnderTheDosRules) {
    // The s suffix keeps the bytes after the NUL, which a plain literal would lose in the
    // conversion to a string.
    const std::string nul_line = "\x89\xEF before NUL\0\x89\xEF after\r\n"s;
    const auto r = extract(
        "lf only \x89\xEF\n"
        "lone\rCR \x89\xEF\r\n"
        "CR CR LF \x89\xEF\r\r\n" +
        nul_line + "\x89\xEF NUL first\0\r\n"s + "no key\0\x89\xEF\r\n"s +
        "last \x89\xEF\x1a"
        "after \x89\xEF\r\n");
    // An LF alone comes out as CR LF, only the CR right before an LF belongs to the line end, and
    // a key after a NUL does not count.
    EXPECT_BYTES(
        "lf only \x89\xEF\r\n"
        "lone\rCR \x89\xEF\r\n"
        "CR CR LF \x89\xEF\r\r\n"
        "\x89\xEF before NUL\r\n"
        "\x89\xEF NUL first\r\n"
        "last \x89\xEF",
        r.out);
}

TEST(QorivenE2E, LastLineWithoutLineEndIsWrittenWithoutOne) {
    const auto r = extract(sjis("会議\r\n次の会議"));
    EXPECT_BYTES(sjis("会議\r\n次の会議"), r.out);
}

TEST(QorivenE2E, LongLinesAreSearchedWhole) {
    // 会 across byte 80, where a reader of 80-byte pieces split it, and a line
    // of exactly 80 bytes that such a reader ran into the next.
    std::string split = std::string(79, 'a') + "\x89\xEF" + std::string(100, 'b');
    std::string eighty = std::string(78, 'c') + "\x89\xEF";
    std::string huge = std::string(300000, 'd') + "\x89\xEF" + std::string(1000, 'e');
    // The short line after the 80-byte one shows that the two are not joined.
    const auto r = extract(split + "\r\n" + eighty + "\r\nnext \x89\xEF\r\n" + huge + "\r\nno\r\n");
    EXPECT_BYTES(split + "\r\n" + eighty + "\r\nnext \x89\xEF\r\n" + huge + "\r\n", r.out);
}

TEST(QorivenE2E, EmptyFileAndNoMatchGiveNothing) {
    // These literals pass through const char*, so a case with a NUL in it would be cut short here.
    for (const std::string file : {"", "\x1a", "a\r\nb\r\n", "\x82\x89\xEF\x40\r\n"}) {
        const auto r = extract(file);
        EXPECT_EQ(r.status, 0) << support::hex(file);
        EXPECT_EQ(r.out, "") << support::hex(file);
        EXPECT_BYTES(banner, r.err);
    }
}

}  // namespace
