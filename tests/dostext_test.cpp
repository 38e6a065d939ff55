// The DOS text conventions shared by both tools: fields, the line reader and
// the writer.

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "dostext/bytes.hpp"
#include "dostext/fields.hpp"
#include "dostext/platform.hpp"
#include "dostext/reader.hpp"
#include "dostext/writer.hpp"
#include "support.hpp"

namespace {

using dostext::mid;
using dostext::to_int16;

TEST(Mid, CutsOnlyFieldsInsideTheSource) {
    struct Case {
        std::string_view source;
        int a, b;
        std::string_view expected;
    } const cases[] = {
        {"abc", 3, 1, "c"}, {"abc", 1, 3, "abc"}, {"abc", 2, 2, "bc"}, {"abc", 3, 2, ""},  {"abc", 0, 1, ""},
        {"abc", 4, 1, ""},  {"abc", 1, 0, ""},    {"abc", 1, 4, ""},   {"abc", -1, 2, ""}, {"", 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mid(\"" << c.source << "\", " << c.a << ", " << c.b << ")");
        EXPECT_EQ(mid(c.source, static_cast<std::int16_t>(c.a), static_cast<std::int16_t>(c.b)), c.expected);
    }
}

TEST(ToInt16, ReadsLikeAtoi) {
    struct Case {
        std::string_view field;
        int expected;
    } const cases[] =
        {
            {"05", 5},      {" 5", 5},   {"\t7", 7},       {"ab", 0},         {"", 0},
            {"1993", 1993}, {"+12", 12}, {"-3", -3},       {"12ab", 12},      {"1 2", 1},
            {"- 1", 0},     {"\xFF", 0}, {"32767", 32767}, {"32768", -32768},  // wraps as the 16-bit int did
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(support::hex(c.field));
        EXPECT_EQ(to_int16(c.field), c.expected);
    }
}

struct ReadLine {
    std::string raw;
    bool has_lf;
    bool operator==(const ReadLine&) const = default;
};

void PrintTo(const ReadLine& l, std::ostream* os) {
    *os << "{" << support::hex(l.raw) << (l.has_lf ? " LF}" : "}");
}

std::vector<ReadLine> read_all(std::string_view input, std::size_t block, std::size_t chunk) {
    dostext::MemorySource source(input, chunk);
    dostext::LineReader reader(source, block);
    std::vector<ReadLine> lines;
    dostext::Line line;
    while (reader.next(line)) lines.push_back({std::string(line.raw), line.has_lf});
    return lines;
}

TEST(LineReader, AppliesDosTextRulesAtEveryBlockSize) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<ReadLine> expected;
    } const cases[] = {
        {"empty", "", {}},
        {"one line", "abc\r\n", {{"abc", true}}},
        {"LF alone ends a line too", "a\nb\n", {{"a", true}, {"b", true}}},
        {"empty lines", "\r\n\n\r\n", {{"", true}, {"", true}, {"", true}}},
        {"last line without LF", "a\r\nlast", {{"a", true}, {"last", false}}},
        {"lone CR is a byte", "a\rb\r\n", {{"a\rb", true}}},
        {"CR as the last byte", "a\r\nb\r", {{"a", true}, {"b\r", false}}},
        {"only one CR goes with the LF", "a\r\r\n", {{"a\r", true}}},
        {"Ctrl-Z ends the file",
         "a\r\nb\x1a"
         "c\r\nd\r\n",
         {{"a", true}, {"b", false}}},
        {"Ctrl-Z first",
         "\x1a"
         "abc\r\n",
         {}},
        {"Ctrl-Z after a line end", "a\r\n\x1a", {{"a", true}}},
        {"CR before Ctrl-Z stays", "a\r\x1a\n", {{"a\r", false}}},
        {"NUL stays in raw", std::string("a\0b\r\n", 5), {{std::string("a\0b", 3), true}}},
        {"Shift_JIS trail bytes are not line ends", "\x95\x5C\x89\xEF\r\n", {{"\x95\x5C\x89\xEF", true}}},
        {"long line", std::string(200000, 'x') + "\r\nshort\r\n", {{std::string(200000, 'x'), true}, {"short", true}}},
    };
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096},
                                    dostext::LineReader::default_block}) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, SIZE_MAX}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", block " << block << ", chunk " << chunk);
                EXPECT_EQ(read_all(c.input, block, chunk), c.expected);
            }
        }
    }
}

TEST(LineReader, TextEndsAtNul) {
    dostext::Line line{std::string_view("ab\0cd", 5), true};
    EXPECT_EQ(line.text(), "ab");
    line.raw = "abcd";
    EXPECT_EQ(line.text(), "abcd");
}

class FailingSource final : public dostext::ByteSource {
public:
    explicit FailingSource(std::string_view before) : before_(before) {}
    std::size_t read(char* dst, std::size_t n) override {
        if (before_.empty()) {
            failed_ = true;
            return 0;
        }
        n = std::min(n, before_.size());
        std::copy_n(before_.data(), n, dst);
        before_.remove_prefix(n);
        return n;
    }
    bool failed() const override { return failed_; }

private:
    std::string_view before_;
    bool failed_ = false;
};

TEST(LineReader, ReadErrorEndsTheInputAndIsToldApart) {
    FailingSource source("a\r\nb");
    dostext::LineReader reader(source, 2);
    dostext::Line line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line.raw, "a");
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line.raw, "b");
    EXPECT_FALSE(reader.next(line));
    EXPECT_TRUE(reader.failed());

    dostext::MemorySource fine("a\r\n");
    dostext::LineReader ok(fine);
    while (ok.next(line)) {
    }
    EXPECT_FALSE(ok.failed());
}

class FailAfter final : public dostext::ByteSink {
public:
    explicit FailAfter(std::size_t allowed) : allowed_(allowed) {}
    bool write(const char* src, std::size_t n) override {
        if (n > allowed_) return false;
        allowed_ -= n;
        data.append(src, n);
        return true;
    }
    std::string data;

private:
    std::size_t allowed_;
};

TEST(Writer, WritesCrLfAndFormats) {
    dostext::StringSink sink;
    {
        dostext::Writer w(sink, 4);  // a tiny buffer, so that output crosses flushes
        w.text("a\nb\n\n");
        w.format("[%2s|%2s|%2s|%s]\n", {"", "x", "xyz", "\x89\xEF"});
        w.put("raw\r");
        w.crlf();
        EXPECT_TRUE(w.flush());
    }
    EXPECT_BYTES("a\r\nb\r\n\r\n[  | x|xyz|\x89\xEF]\r\nraw\r\r\n", sink.data);
}

TEST(Writer, ReportsAFailedWriteAndStopsWriting) {
    FailAfter sink(8);
    dostext::Writer w(sink, 4);
    w.put("12345678");
    EXPECT_TRUE(w.flush());
    w.put("9");
    EXPECT_FALSE(w.flush());
    EXPECT_FALSE(w.ok());
    w.put("more");
    EXPECT_FALSE(w.flush());
    EXPECT_EQ(sink.data, "12345678");
}

// The clock's rendering, for moments past the 32-bit limit, in a zone where
// the local date is not the UTC one.
TEST(LocalDateText, IsTheLocalTimeAlsoBeyond2038) {
    const char* saved = std::getenv("TZ");
    const std::string old = saved ? saved : "";
    setenv("TZ", "JST-9", 1);
    tzset();
    EXPECT_EQ(dostext::local_date_text(0), "Thu Jan 01 09:00:00 1970\n");
    // 2038-01-19 15:30 UTC, 44152 s after 2^31.
    EXPECT_EQ(dostext::local_date_text(2147527800), "Wed Jan 20 00:30:00 2038\n");
    EXPECT_EQ(dostext::local_date_text(4107510000), "Mon Mar 01 00:00:00 2100\n");
    if (saved)
        setenv("TZ", old.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace

namespace {

TEST(CountByte, CountsAcrossTheWideStepsAndLaneLimits) {
    // After 255 wide steps the byte lanes are summed; every length near
    // those edges must count alike.
    for (const std::size_t length : {0, 1, 15, 16, 17, 31, 33, 127, 128, 129, 4079, 4080, 4081, 32640, 32641, 70000}) {
        std::string s(length, 'a');
        std::size_t expected = 0;
        for (std::size_t i = 0; i < length; i += 1 + i % 5) {
            s[i] = '\n';
            ++expected;
        }
        EXPECT_EQ(dostext::count_byte(s, '\n'), expected) << length;
        EXPECT_EQ(dostext::count_byte(std::string(length, '\n'), '\n'), length) << length;
    }
}

}  // namespace

namespace {

TEST(LineAt, GivesTheWholeLineAroundAByte) {
    const std::string_view chunk = "first\r\nsecond\r\nx\nlast\r";
    struct Case {
        std::size_t from, at;
        std::string_view raw;
        bool has_lf;
        std::size_t next;
    } const cases[] = {
        {0, 0, "first", true, 7},   {0, 4, "first", true, 7}, {0, 9, "second", true, 15},
        {7, 7, "second", true, 15}, {7, 15, "x", true, 17},   {15, 20, "last\r", false, 22},
    };
    for (const auto& c : cases) {
        std::size_t next = 0;
        const auto line = dostext::line_at(chunk, c.from, c.at, next);
        EXPECT_EQ(line.raw, c.raw) << c.from << " " << c.at;
        EXPECT_EQ(line.has_lf, c.has_lf) << c.from << " " << c.at;
        EXPECT_EQ(next, c.next) << c.from << " " << c.at;
    }
}

}  // namespace
