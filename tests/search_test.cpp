// The Shift_JIS-aware search of the meeting extract.

#include "meeting/search.hpp"

#include <random>
#include <string>
#include <vector>

#include "dostext/io.hpp"
#include "dostext/writer.hpp"
#include "fakes.hpp"
#include "meeting/extract.hpp"
#include "reference.hpp"
#include "support.hpp"
#include "tools.hpp"

namespace {

using qoriven::jstrstr;
using support::memo;
using support::plain_jstrstr;
using support::sjis;
constexpr auto npos = std::string_view::npos;
const std::string kai = "\x89\xEF";

TEST(Jstrstr, FindsKaiOnlyWhereACharacterStarts) {
    struct Case {
        const char* name;
        std::string s;
        std::size_t expected;
    } const cases[] = {
        {"会議", sjis("会議"), 0},
        {"会合 after text", sjis("定例会合"), 4},
        {"面会", sjis("面会"), 2},
        {"after half-width katakana", sjis("ｶｲｷﾞ会"), 4},
        {"after ASCII", sjis("10:00 会議"), 6},
        {"after a lead byte taken as a trail byte", "\x81\x89\x89\xEF", 2},
        {"second occurrence, first straddles", "\x82\x89\xEF\x40\x89\xEF", 4},
        {"議 alone", sjis("議事録"), npos},
        {"89 EF straddling two characters", "\x82\x89\xEF\x40", npos},
        {"lead run of odd length before", "\x81\x81\x81\x89\xEF", npos},
        {"lead run of even length before", "\x81\x81\x89\xEF", 2},
        {"key cut by the end", "abc\x89", npos},
        {"lone trail byte", "\xEF", npos},
        {"empty", "", npos},
        {"one byte", "a", npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ": " << support::hex(c.s));
        EXPECT_EQ(jstrstr(c.s, kai), c.expected);
        EXPECT_EQ(plain_jstrstr(c.s, kai), c.expected);
    }
    EXPECT_EQ(jstrstr("abc", ""), npos);
}

TEST(Jstrstr, AgreesWithThePlainScanOnEveryShortString) {
    // Both halves of 会 are lead bytes, so these five bytes make every kind of
    // run and straddle: lead, key halves, ASCII, half-width katakana.
    const char alphabet[] = {'\x89', '\xEF', '\x81', 'A', '\xB1'};
    constexpr int letters = 5;
    std::string s;
    for (int length = 0; length <= 9; ++length) {
        s.assign(static_cast<std::size_t>(length), alphabet[0]);
        std::vector<int> digit(static_cast<std::size_t>(length), 0);
        for (;;) {
            if (jstrstr(s, kai) != plain_jstrstr(s, kai)) FAIL() << support::hex(s);
            int i = 0;
            while (i < length && ++digit[i] == letters) digit[i++] = 0;
            if (i == length) break;
            for (int k = 0; k <= i && k < length; ++k) s[k] = alphabet[digit[k]];
        }
    }
}

TEST(Jstrstr, AgreesWithThePlainScanOnGeneratedLines) {
    std::mt19937 rng(20261220);
    const std::string pieces[] = {kai, "\x89", "\xEF", "\x81", "\x82\xA0", "a", " ", "\xB1", "\x95\x5C", "\xFC"};
    const std::string keys[] = {kai, "a", "\x89", "\x5C", "\x81\x89\xEF", "aa"};
    for (int n = 0; n < 20000; ++n) {
        std::string s;
        const int count = static_cast<int>(rng() % 200);
        for (int k = 0; k < count; ++k) s += pieces[rng() % std::size(pieces)];
        const std::string& key = keys[rng() % std::size(keys)];
        if (jstrstr(s, key) != plain_jstrstr(s, key))
            FAIL() << "key " << support::hex(key) << " in " << support::hex(s);
    }
}

TEST(Jstrstr, HostileLineOfLeadBytes) {
    // Half a million lead bytes with a candidate every few bytes: a search
    // that counted back from the start for each would take hours.
    std::string s;
    for (int i = 0; i < 100000; ++i) s += (i % 2) ? "\x81\x89\xEF\x81" : "\x81\x81\x89\xEF\x81";
    EXPECT_EQ(jstrstr(s, kai), plain_jstrstr(s, kai));
    s = "\x81" + s;  // shifts every candidate onto a trail byte
    EXPECT_EQ(jstrstr(s, kai), plain_jstrstr(s, kai));
}

TEST(FindBytes, FindsEveryOffsetAcrossTheWideSteps) {
    // Short strings take the narrow steps, long ones the wide.
    std::vector<std::size_t> lengths;
    for (std::size_t length = 2; length < 80; ++length) lengths.push_back(length);
    for (std::size_t length = 1024; length < 1100; ++length) lengths.push_back(length);
    for (const std::size_t length : lengths) {
        for (std::size_t at = 0; at + 1 < length; ++at) {
            std::string s(length, 'x');
            s[at] = '\x89';
            s[at + 1] = '\xEF';
            s[0] = s[0] == 'x' ? '\x89' : s[0];  // a lone first byte must not match
            ASSERT_EQ(qoriven::find_bytes(s, kai), at) << length << " " << at;
            EXPECT_EQ(qoriven::find_bytes(s, kai, at + 1), npos);
        }
    }
}

// One chunk of whole lines, as the reader hands it over, through extract().
TEST(Extract, CopiesTheMeetingLinesOfAChunk) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string chunk, out;
    } const cases[] = {
        {"meeting lines", sjis("定例会議\r\n買い物\r\n面会\n"), sjis("定例会議\r\n面会\r\n")},
        {"a candidate across two characters", "\x82\x89\xEF\x40\r\n"s, ""},
        {"a straddle, then 会 in the same line", "\x82\x89\xEF\x40 \x89\xEF\r\n"s, "\x82\x89\xEF\x40 \x89\xEF\r\n"s},
        {"a straddle line, then a meeting line", "\x82\x89\xEF\x40\r\n\x89\xEF\r\n"s, "\x89\xEF\r\n"s},
        {"NUL after the key", "\x89\xEF before\0after\r\n"s, "\x89\xEF before\r\n"s},
        {"NUL before the key", "before\0\x89\xEF\r\n"s, ""},
        {"NUL between the halves", "\x89\0\xEF\r\n"s, ""},
        {"the key cut by a NUL, then whole", "x\0\x89\xEF\r\n\x89\xEF\r\n"s, "\x89\xEF\r\n"s},
        {"a chunk that ends without LF", "a\r\nlast \x89\xEF"s, "last \x89\xEF"s},
        {"only CR before the LF goes", "\x89\xEF\r\r\n"s, "\x89\xEF\r\r\n"s},
        {"the key at the very start and end", "\x89\xEF\n\x89\xEF"s, "\x89\xEF\r\n\x89\xEF"s},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::StringSink sink;
        {
            dostext::Writer out(sink);
            qoriven::extract(c.chunk, kai, out);
        }
        EXPECT_BYTES(c.out, sink.data);
    }
}

// Chunks of many lines, short and long next to a wide step, in which the
// meeting lines are found in the same search as the key: the lines the plain
// scan takes, each line's own. Keys of other lengths go the general way.
TEST(Extract, AgreesWithThePlainScanOnGeneratedChunks) {
    using namespace std::string_literals;
    std::mt19937 rng(20261221);
    const std::string pieces[] = {kai, kai, "\x89", "\xEF", "\x81", "\x82\xA0", "a", " ", "\xB1", "\xFC", "\r"};
    const std::string keys[] = {kai, kai, "\x81\x89\xEF", "a"};
    for (int n = 0; n < 3000; ++n) {
        std::string chunk;
        const std::size_t line = 2 + rng() % 150;  // pieces a line, about
        const int count = static_cast<int>(rng() % 2000);
        for (int k = 0; k < count; ++k) {
            const std::size_t pick = rng();
            chunk += pick % line == 0 ? "\r\n"s : pick % (line * 9) == 1 ? "\0"s : pieces[pick / 7 % std::size(pieces)];
        }
        const std::string& key = keys[n % std::size(keys)];
        support::StringSink sink;
        {
            dostext::Writer out(sink);
            qoriven::extract(chunk, key, out);
        }
        if (sink.data != support::plain_extract(chunk, key))
            FAIL() << "key " << support::hex(key) << " in " << support::hex(chunk.substr(0, 200));
    }
}

// Meeting lines longer than a step in CR LF go out as they stand in the
// chunk, those that follow one another in one write from it; any other line
// between them (a meeting line with a bare LF or a NUL, a short one, one
// with a CR CR LF, none) ends such a run, and the bytes are the plain scan's.
TEST(Extract, WritesRunsOfLongMeetingLinesAsTheyStand) {
    using namespace std::string_literals;
    struct Writes final : dostext::ByteSink {
        bool write(const char* src, std::size_t n) override {
            froms.push_back(src);
            data.append(src, n);
            sizes.push_back(n);
            return true;
        }
        std::vector<const char*> froms;
        std::vector<std::size_t> sizes;
        std::string data;
    };
    const auto line = [](std::size_t before, std::string_view end, std::string_view key = "\x89\xEF") {
        return std::string(before, 'x') + std::string(key) + "yy" + std::string(end);
    };
    const std::string kinds[] = {
        line(20000, "\r\n"),  line(20000, "\r\n"),    line(63, "\r\n"),          line(62, "\r\n"),
        line(9000, "\n"),     line(9000, "\0z\r\n"s), line(30, "\r\n"),          line(9000, "\r\n", "ab"),
        line(9000, "\r\r\n"), line(9000, "\0\n"s),    line(70, "\r\n") + "\x89",
    };
    std::mt19937 rng(1221);
    for (int n = 0; n < 300; ++n) {
        std::string chunk;
        for (int k = 1 + static_cast<int>(rng() % 8); k > 0; --k) chunk += kinds[rng() % std::size(kinds)];
        if (n % 5 == 0) chunk += line(10, "");
        Writes sink;
        {
            dostext::Writer out(sink);
            qoriven::extract(chunk, kai, out);
        }
        if (sink.data != support::plain_extract(chunk, kai)) FAIL() << support::hex(chunk.substr(0, 200));
    }
    // Lines that all go out as they stand: the chunk as it is, in one write.
    const std::string chunk = kinds[0] + kinds[3] + kinds[1] + kinds[0];
    Writes sink;
    {
        dostext::Writer out(sink);
        qoriven::extract(chunk, kai, out);
    }
    ASSERT_EQ(sink.froms.size(), 1u);
    EXPECT_EQ(sink.froms[0], chunk.data());
    EXPECT_EQ(sink.sizes[0], chunk.size());
}

// The meeting lines of file at a reader's block of block bytes, from a
// source that can be read again or not.
struct Extracted {
    int status;
    std::string out, err;
};

Extracted extract_all(dostext::ByteSource& source, std::size_t block) {
    support::StringSink out_sink, err_sink;
    int status;
    {
        dostext::Writer out(out_sink, 16), err(err_sink);
        status = qoriven::extract_all(source, out, err, qoriven::texts::failures, block);
    }
    return {status, out_sink.data, err_sink.data};
}

// With a reader's buffer of a few bytes every line comes in pieces: 会 split
// between two of them, a run of lead bytes across a boundary, a NUL before or
// after the key in another piece. The extract is the plain one at every size,
// whether the line is read again or held.
TEST(Extract, TheSameWhenLinesComeInPieces) {
    using namespace std::string_literals;
    std::string file = sjis("定例会議\r\n") + std::string(100, 'x') + "\x89\xEF" + std::string(100, 'y') + "\r\n" +
                       std::string(50, '\x81') + "\x89\xEF\r\n" + std::string(51, '\x81') + "\x89\xEF\r\n" +
                       std::string(40, 'a') + "\0"s + std::string(40, 'b') + "\x89\xEF\r\n" + "\x89\xEF" +
                       std::string(60, 'c') + "\0"s + "after the NUL\r\n" + std::string(77, '\x82') +
                       "\xA0\x89\xEF\r\n";
    // 会 at every offset of a line, on every piece boundary, after lead
    // bytes and after ASCII.
    for (std::size_t at = 0; at < 90; at += 1) {
        file += std::string(at, 'p') + "\x89\xEF\r\n";
        file += std::string(at, '\x82') + "\x89\xEF" + std::string(at % 7, 'q') + "\r\r\n";
        file += std::string(at, 'r') + "\x82\x89\xEF\x40\r\n";  // across two characters: no meeting
    }
    file += std::string(500, '\x89') + "\xEF no line end";
    const std::string expected = support::plain_extract(file);
    for (const std::size_t block : {1, 2, 3, 5, 8}) {
        for (const bool again : {false, true}) {
            SCOPED_TRACE(testing::Message() << "block " << block << (again ? ", read again" : ", held"));
            support::MemorySource source(file, 7, again);
            const auto r = extract_all(source, block);
            EXPECT_EQ(r.status, 0);
            EXPECT_BYTES(expected, r.out);
            EXPECT_EQ(r.err, "");
        }
    }
}

// Each byte at an edge of Shift_JIS's byte classes before 会: a lead byte
// takes 会's first half with it, any other byte ends a character; two of
// them make a character or two that end. Through the search, the extract of
// a chunk, and lines that come in pieces as short as a byte, so that a piece
// ends in the byte, held or read again.
TEST(Extract, BoundaryBytesBeforeKai) {
    for (const auto& [x, lead] : support::boundary_bytes) {
        const std::string once = std::string(1, x) + kai, twice = std::string(2, x) + kai;
        SCOPED_TRACE(support::hex(once));
        EXPECT_EQ(jstrstr(once, kai), lead ? npos : 1u);
        EXPECT_EQ(jstrstr(twice, kai), 2u);
        EXPECT_EQ(jstrstr(kai + x, kai), 0u);
        const std::string file = once + "\r\n" + twice + "\r\n" + kai + x + "\r\n";
        const std::string expected = (lead ? "" : once + "\r\n") + twice + "\r\n" + kai + x + "\r\n";
        support::StringSink sink;
        {
            dostext::Writer out(sink);
            qoriven::extract(file, kai, out);
        }
        EXPECT_BYTES(expected, sink.data);
        for (const std::size_t block : {1, 2, 3}) {
            for (const bool again : {false, true}) {
                support::MemorySource source(file, 1, again);
                EXPECT_BYTES(expected, extract_all(source, block).out) << "block " << block;
            }
        }
    }
}

// A regular file that another program changes while it is read: the bytes
// read again are not the bytes read first.
class ChangingSource final : public dostext::ByteSource {
public:
    // later "error": every read again fails.
    ChangingSource(std::string first, std::string later)
        : first_bytes_(std::move(first)),
          later_bytes_(std::move(later)),
          first_(first_bytes_),
          later_(later_bytes_, SIZE_MAX, true),
          error_(later_bytes_ == "error") {}
    std::size_t read(char* dst, std::size_t n) override { return first_.read(dst, n); }
    bool failed() const override { return false; }
    bool rereadable() const override { return true; }
    std::optional<std::size_t> read_again(std::uint64_t offset, char* dst, std::size_t n) override {
        if (error_) return std::nullopt;
        return later_.read_again(offset, dst, n);
    }

private:
    std::string first_bytes_, later_bytes_;
    support::MemorySource first_;
    support::MemorySource later_;
    bool error_;
};

// A meeting line longer than the buffer is read again from its start, its
// bytes held to what passed the first time and 会 checked where it was
// found: a file that changed since is told and the run ends with status 1,
// after the lines before it; one that did not, or changed only past the
// line, is written as it was read.
TEST(Extract, ALineReadAgainIsCheckedForItsKey) {
    const std::string before = sjis("会議\r\n");
    const std::string line = std::string(300, 'x') + "\x89\xEF tail\r\n";
    const std::string changed = memo("読んでいる間にファイルが変わりました\n");
    const std::string cannot_read = memo(support::qoriven_tool().cannot_read);
    struct Case {
        const char* name;
        std::string later;
        int status;
        std::string out, err;
    } const cases[] = {
        {"unchanged", before + line, 0, before + line, ""},
        {"changed before the key only", before + "y" + line.substr(1), 1, before, changed},
        {"grown past the line", before + line + before + line, 0, before + line, ""},
        {"cut short past the key", before + line.substr(0, 303), 0, before + line, ""},
        {"the key moved", before + "z" + line, 1, before, changed},
        {"the key gone", before + std::string(line.size(), 'x'), 1, before, changed},
        {"cut short before the key", before + std::string(100, 'x'), 1, before, changed},
        {"cut short in the key", before + line.substr(0, 301), 1, before, changed},
        {"a read error", "error", 1, before, cannot_read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChangingSource source(before + line + before, c.later);
        const auto r = extract_all(source, 4);  // a buffer of 64 bytes
        EXPECT_EQ(r.status, c.status);
        EXPECT_BYTES(c.out + (c.status == 0 ? before : ""), r.out);
        EXPECT_BYTES(c.err, r.err);
    }
}

// A change of the same length anywhere before 会 in a line of many pieces,
// the kinds that made a line the file never held: another byte, an LF that
// cuts it in two, a NUL that ends it before 会, and an ASCII byte for the
// first of a run of lead bytes, which puts 会 off the characters' boundary.
// The change is told, and nothing from where it is reaches the memo: the
// line's bytes before it may, as they were read. A line far longer than the
// marks' first spacing, whose stretches are longer than what is read again
// at a time, is held to the same.
TEST(Extract, ALineReadAgainIsHeldToItsFirstRead) {
    const std::string before = sjis("会議\r\n");
    const std::string changed = memo("読んでいる間にファイルが変わりました\n");
    struct Change {
        const char* name;
        char byte;
    } const changes[] = {{"another byte", '\x82'}, {"an LF", '\n'}, {"a NUL", '\0'}, {"the boundary moved", 'a'}};
    struct Shape {
        std::size_t block, lead_bytes, step;
    } const shapes[] = {{16, 600, 14}, {4, 40000, 1998}};
    for (const auto& shape : shapes) {
        // Lead bytes in pairs up to 会: each even offset starts a character.
        const std::string line = std::string(shape.lead_bytes, '\x81') + "\x89\xEF tail\r\n";
        const std::string file = before + line + before;
        ChangingSource same(file, file);
        const auto r = extract_all(same, shape.block);
        ASSERT_EQ(r.status, 0);
        ASSERT_BYTES(file, r.out);
        for (std::size_t at = 0; at < shape.lead_bytes; at += shape.step) {
            for (const auto& change : changes) {
                SCOPED_TRACE(testing::Message() << "block " << shape.block << ", " << change.name << " at " << at);
                std::string later = file;
                later[before.size() + at] = change.byte;
                ChangingSource source(file, later);
                const auto r = extract_all(source, shape.block);
                EXPECT_EQ(r.status, 1);
                EXPECT_BYTES(changed, r.err);
                EXPECT_LE(r.out.size(), before.size() + at);
                EXPECT_BYTES(file.substr(0, r.out.size()), r.out);
            }
        }
    }
}

}  // namespace
