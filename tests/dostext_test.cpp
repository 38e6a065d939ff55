// The DOS text conventions shared by both tools: fields, the line reader and
// the writer.

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "dostext/bytes.hpp"
#include "dostext/digest.hpp"
#include "dostext/fields.hpp"
#include "dostext/platform.hpp"
#include "dostext/reader.hpp"
#include "dostext/run.hpp"
#include "dostext/words.hpp"
#include "dostext/writer.hpp"
#include "fakes.hpp"
#include "lines.hpp"
#include "reference.hpp"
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

std::vector<ReadLine> read_all(std::string_view input, std::size_t block, std::size_t chunk,
                               bool scan_sees_ctrl_z = false) {
    support::MemorySource source(input, chunk);
    dostext::LineReader reader(source, block);
    support::LineCursor cursor(reader, scan_sees_ctrl_z);
    std::vector<ReadLine> lines;
    support::Line line;
    while (cursor.next(line)) lines.push_back({std::string(line.raw), line.has_lf});
    return lines;
}

// Every byte at every place of a word: the digits' test was once fooled by
// the bytes just past '9', and the zero test must find the first zero byte
// exactly.
TEST(WordTests, TellEveryByteAtEveryPlace) {
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned k = 0; k < 16; ++k) {
            SCOPED_TRACE(testing::Message() << "byte " << v << " at " << k);
            char bytes[16];
            const auto put = [&](unsigned char filler) {
                std::fill(std::begin(bytes), std::end(bytes), static_cast<char>(filler));
                bytes[k] = static_cast<char>(v);
                return k < 8 ? dostext::load8(bytes) : dostext::load8(bytes + 8);
            };
            const unsigned place = k % 8;
            const bool digit = v >= '0' && v <= '9';
            const unsigned others = 0xFFFFu & ~(1u << k);
            put('7');
            EXPECT_EQ(dostext::digit_bits16(bytes), others | (digit ? 1u << k : 0));
            EXPECT_EQ(dostext::digit_bits16_plain(bytes), others | (digit ? 1u << k : 0));
            EXPECT_EQ(dostext::gather_high_bits(dostext::digit_bytes(put(':'))), digit ? 1u << place : 0);
            put('A');
            const bool end = v == '\n' || v == 0;
            EXPECT_EQ(dostext::text_end_bits16(bytes), end ? 1u << k : 0);
            EXPECT_EQ(dostext::text_end_bits16_plain(bytes), end ? 1u << k : 0);
            EXPECT_EQ(dostext::gather_high_bits(dostext::bytes_equal(put('A'), '\n')), v == '\n' ? 1u << place : 0);
            EXPECT_EQ(dostext::zero_bytes(put('A')) != 0, v == 0);
            if (v == 0) {
                EXPECT_EQ(std::countr_zero(dostext::zero_bytes(put('A'))) / 8, static_cast<int>(place));
            }
        }
}

// The ends of a text among 64 bytes: each byte at each place, over bytes
// that end nothing, and then a run of random bytes with many ends.
TEST(WordTests, TextEndBitsMarkEveryLfAndNul) {
    const auto expected = [](const char* p) {
        std::uint64_t bits = 0;
        for (unsigned k = 0; k < 64; ++k)
            if (p[k] == '\n' || p[k] == '\0') bits |= std::uint64_t{1} << k;
        return bits;
    };
    char bytes[64];
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned k = 0; k < 64; ++k) {
            std::fill(std::begin(bytes), std::end(bytes), '\x8A');
            bytes[k] = static_cast<char>(v);
            EXPECT_EQ(dostext::text_end_bits(bytes), expected(bytes)) << v << " at " << k;
            EXPECT_EQ(dostext::text_end_bits_plain(bytes), expected(bytes)) << v << " at " << k;
        }
    std::mt19937 rng(64);
    for (int round = 0; round < 1000; ++round) {
        for (char& c : bytes) c = "\n\0\r\x0B\x8A\x0A\x80"[rng() % 7];
        EXPECT_EQ(dostext::text_end_bits(bytes), expected(bytes));
        EXPECT_EQ(dostext::text_end_bits_plain(bytes), expected(bytes));
    }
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
                EXPECT_EQ(read_all(c.input, block, chunk, true), c.expected) << "Ctrl-Z left to the scan";
            }
        }
    }
}

TEST(LineReader, TextEndsAtTheLinesFirstNul) {
    using namespace std::string_literals;
    struct Case {
        std::string input;
        std::vector<std::string> texts;
    } const cases[] = {
        {"ab\0cd\r\nef\n"s, {"ab", "ef"}},
        {"\0\r\n\0\0x\0\n"s, {"", ""}},
        {"a\r\0\r\nb"s, {"a\r", "b"}},
        {"no nul\r\nlast\0"s, {"no nul", "last"}},
        {std::string(40, 'x') + "\0"s + std::string(40, 'y') + "\r\n" + std::string(33, 'z') + "\n",
         {std::string(40, 'x'), std::string(33, 'z')}},
    };
    for (const auto& c : cases) {
        const std::string_view chunk = c.input;
        std::vector<std::string> texts;
        for (std::size_t pos = 0; pos < chunk.size();) {
            const auto line = dostext::line_around(chunk, pos);
            texts.emplace_back(line.text(chunk));
            pos = line.next();
        }
        EXPECT_EQ(texts, c.texts) << support::hex(c.input);
    }
}

// Every line start of every text of up to 7 bytes over the bytes that end
// or cut a line, against the line's own text.
TEST(LineAround, TextReachesAgreesWithTheLinesText) {
    constexpr char alphabet[] = {'a', '\r', '\n', '\0'};
    for (std::size_t length = 0; length <= 7; ++length) {
        std::string s(length, 'a');
        for (std::size_t code = 0; code < (std::size_t{1} << (2 * length)); ++code) {
            for (std::size_t k = 0; k < length; ++k) s[k] = alphabet[(code >> (2 * k)) & 3];
            for (std::size_t start = 0; start < length; start = dostext::line_around(s, start).next()) {
                const std::size_t size = dostext::line_around(s, start).text(s).size();
                for (std::size_t n = 0; n <= length + 1; ++n)
                    ASSERT_EQ(dostext::text_reaches(s, start, n), size >= n)
                        << support::hex(s) << " from " << start << " n " << n;
            }
        }
    }
}

// Every chunk the reader hands out for input, its bytes copied.
struct HandedOut {
    std::string bytes;
    bool starts_line, ends_line;
    std::optional<std::uint64_t> offset;
};

// scan_sees_ctrl_z: the reader leaves Ctrl-Z within whole lines to the
// scan, which here looks for it in each chunk that may hold one.
std::vector<HandedOut> chunks_of(std::string_view input, std::size_t block, std::size_t read, bool rereadable,
                                 bool scan_sees_ctrl_z = false) {
    support::MemorySource source(input, read, rereadable);
    dostext::LineReader reader(source, block);
    if (scan_sees_ctrl_z) reader.leave_ctrl_z();
    std::vector<HandedOut> chunks;
    for (auto c = reader.next_chunk(); !c.bytes.empty(); c = reader.next_chunk()) {
        if (!scan_sees_ctrl_z && c.ctrl_z_unseen) std::abort();
        c = reader.see_ctrl_z(c);
        if (!c.bytes.empty()) chunks.push_back({std::string(c.bytes), c.starts_line, c.ends_line, c.offset});
    }
    return chunks;
}

// What the pieces promise, on lines of every length around the buffer's,
// with CR LF, a lone CR, a run of CRs and a NUL on every piece boundary: the
// chunks give back the input up to its Ctrl-Z; a line that fits the buffer
// comes whole, a longer one in pieces of which only the last ends it; no
// piece holds an LF or ends in the CR of a CR LF; and the offsets are where
// the bytes lie.
TEST(LineReader, HandsOutALineLongerThanItsBufferInPieces) {
    using namespace std::string_literals;
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}}) {
        const std::size_t max = block * dostext::LineReader::max_blocks;
        std::vector<std::string> inputs;
        for (std::size_t length = max - 3; length <= 3 * max + 2; ++length) {
            for (const std::string& end : {"\r\n"s, "\n"s, "\r\r\n"s, "\r"s, ""s}) {
                inputs.push_back(std::string(length, 'x') + end + "next\r\n");
                inputs.push_back(std::string(length, 'x') + end);  // the last line
                std::string nul(length, '\r');                     // CRs all through, one a NUL
                nul[length / 2] = '\0';
                inputs.push_back(nul + end + "\x1a" + "after");
            }
        }
        for (const std::string& input : inputs) {
            for (const std::size_t read : {std::size_t{1}, std::size_t{7}, SIZE_MAX}) {
                for (const bool rereadable : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "block " << block << ", read " << read << (rereadable ? ", again" : "") << ": "
                                 << support::hex(input.substr(0, 80)) << " (" << input.size() << " bytes)");
                    // At one read size, the reader leaves Ctrl-Z to the scan.
                    const auto chunks = chunks_of(input, block, read, rereadable, read == 7);
                    const std::string_view kept = std::string_view(input).substr(0, input.find('\x1a'));
                    std::string joined;
                    bool in_line = false;
                    for (const auto& c : chunks) {
                        ASSERT_FALSE(c.bytes.empty());
                        ASSERT_LE(c.bytes.size(), max);
                        ASSERT_EQ(c.starts_line, !in_line);
                        ASSERT_EQ(c.offset.has_value(), rereadable);
                        if (rereadable) {
                            ASSERT_EQ(*c.offset, joined.size());
                        }
                        if (in_line && joined.back() == '\r') {
                            ASSERT_NE(c.bytes[0], '\n');
                        }
                        if (!c.ends_line) {
                            ASSERT_EQ(c.bytes.find('\n'), std::string::npos);
                        }
                        // A line is cut only where it fills the whole buffer.
                        if (c.starts_line && !c.ends_line) {
                            ASSERT_GE(c.bytes.size(), max - 1);
                        }
                        joined += c.bytes;
                        in_line = !c.ends_line;
                    }
                    EXPECT_FALSE(in_line);
                    EXPECT_EQ(joined, kept);
                }
            }
        }
    }
}

// A block is searched for its last LF and for Ctrl-Z together from its end,
// and before its last LF for Ctrl-Z alone, or by the scan where the reader
// leaves that to it: a Ctrl-Z at every place of a few lines, with lines and
// lone LFs behind it, in blocks that hold them all or end anywhere, ends the
// input there.
TEST(LineReader, CtrlZAnywhereAmongTheLinesOfABlock) {
    const std::string lines = "ab\r\n\ncd\r\nefgh\n\r\nij";
    for (std::size_t at = 0; at <= lines.size(); ++at) {
        const std::string input = lines.substr(0, at) + "\x1a" + lines.substr(at) + "\nkl\r\n\n";
        for (const std::size_t block : {std::size_t{3}, std::size_t{8}, dostext::LineReader::default_block}) {
            for (const bool scan_sees_ctrl_z : {false, true}) {
                std::string joined;
                for (const auto& c : chunks_of(input, block, SIZE_MAX, false, scan_sees_ctrl_z)) {
                    EXPECT_TRUE(c.ends_line);
                    joined += c.bytes;
                }
                EXPECT_EQ(joined, lines.substr(0, at))
                    << "Ctrl-Z at " << at << ", block " << block << (scan_sees_ctrl_z ? ", seen by the scan" : "");
            }
        }
    }
}

// The system copies what is read fastest to an aligned place, so the reader
// keeps what it has not handed out where the next block lands aligned,
// whatever the lines: short, around a block, or many buffers long.
class AlignmentRecorder final : public dostext::ByteSource {
public:
    explicit AlignmentRecorder(std::string_view data) : rest_(data) {}
    std::size_t read(char* dst, std::size_t n) override {
        n = std::min(n, rest_.size());
        if (n > 0 && reinterpret_cast<std::uintptr_t>(dst) % dostext::Buffer::alignment != 0) ++unaligned;
        std::copy_n(rest_.data(), n, dst);
        rest_.remove_prefix(n);
        return n;
    }
    bool failed() const override { return false; }
    int unaligned = 0;

private:
    std::string_view rest_;
};

TEST(LineReader, ReadsEveryBlockToAnAlignedPlace) {
    const std::size_t block = 4 * dostext::Buffer::alignment;
    const std::size_t max = block * dostext::LineReader::max_blocks;
    for (const std::size_t length :
         {std::size_t{1}, std::size_t{19}, block - 1, block + 3, max - 1, max, 5 * max + 7}) {
        std::string input;
        for (std::size_t k = 0; input.size() < 4 * max; ++k) input += std::string(length + k % 3, 'x') + "\r\n";
        AlignmentRecorder source(input);
        dostext::LineReader reader(source, block);
        std::string joined;
        for (auto c = reader.next_chunk(); !c.bytes.empty(); c = reader.next_chunk()) joined += c.bytes;
        EXPECT_EQ(joined, input) << length;
        EXPECT_EQ(source.unaligned, 0) << length;
    }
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
    support::LineCursor cursor(reader);
    support::Line line;
    ASSERT_TRUE(cursor.next(line));
    EXPECT_EQ(line.raw, "a");
    ASSERT_TRUE(cursor.next(line));
    EXPECT_EQ(line.raw, "b");
    EXPECT_FALSE(cursor.next(line));
    EXPECT_TRUE(reader.failed());

    support::MemorySource fine("a\r\n");
    dostext::LineReader ok(fine);
    support::LineCursor ok_cursor(ok);
    while (ok_cursor.next(line)) {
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

// The digest that a long line read again is held to: the same however the
// bytes come, and another for a byte changed anywhere, for the same bytes in
// another order, and for zeros added at the end.
TEST(Digest, TellsBytesApartWhateverTheirPieces) {
    std::string bytes(1000, '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 37 % 251);
    const auto of = [](std::string_view b, std::size_t piece) {
        dostext::Digest d;
        for (std::size_t at = 0; at < b.size(); at += piece) d.add(b.substr(at, piece));
        return d.value();
    };
    const std::uint64_t whole = of(bytes, bytes.size());
    for (const std::size_t piece : {1, 7, 63, 64, 65, 200}) EXPECT_EQ(of(bytes, piece), whole) << piece;
    std::vector<std::uint64_t> seen{whole, of(bytes + '\0', 1000), of(std::string(1000, '\0'), 1000),
                                    of(std::string(1001, '\0'), 1000)};
    std::string swapped = bytes;
    std::swap_ranges(swapped.begin(), swapped.begin() + 64, swapped.begin() + 128);
    seen.push_back(of(swapped, 1000));
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const char flipped = static_cast<char>(bytes[k] ^ 0x80);
        for (const char c : {'\0', '\n', flipped}) {
            if (c == bytes[k] || (c == flipped && (c == '\0' || c == '\n'))) continue;
            std::string changed = bytes;
            changed[k] = c;
            seen.push_back(of(changed, 100));
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST(Writer, WritesCrLfAndFormats) {
    support::StringSink sink;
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

// Bytes from large_span on go out from where they stand, in one write of
// their own after what the buffer held, and one byte fewer is copied; after
// a failed write nothing goes out, whatever the size.
TEST(Writer, WritesLargeBytesFromWhereTheyStand) {
    struct Writes final : dostext::ByteSink {
        bool write(const char* src, std::size_t n) override {
            froms.push_back(src);
            data.emplace_back(src, n);
            return true;
        }
        std::vector<const char*> froms;
        std::vector<std::string> data;
    };
    const std::string large(dostext::Writer::large_span, 'L');
    const std::string_view less = std::string_view(large).substr(1);
    Writes sink;
    {
        dostext::Writer w(sink);
        w.put("ab");
        w.put(large);
        w.put("cd");
        w.put(less);
    }
    ASSERT_EQ(sink.data.size(), 3u);
    EXPECT_EQ(sink.data[0], "ab");
    EXPECT_EQ(sink.froms[1], large.data());
    EXPECT_EQ(sink.data[1], large);
    EXPECT_EQ(sink.data[2], "cd" + std::string(less));

    FailAfter failing(2);
    dostext::Writer w(failing);
    w.put("ab");
    w.put(large);
    EXPECT_FALSE(w.ok());
    w.put(large);
    w.put("cd");
    EXPECT_FALSE(w.flush());
    EXPECT_EQ(failing.data, "ab");
}

// The clock's local date: past the 32-bit limit, in a zone where the local
// date is not the UTC one, and in years that four digits cannot hold; and no
// date at all where the system has none.
TEST(LocalDate, IsTheLocalDateWhereverTheSystemGivesOne) {
    const char* saved = std::getenv("TZ");
    const std::string old = saved ? saved : "";
    struct Case {
        const char* tz;
        std::time_t when;
        long long year;
        int month, day;
    } const cases[] = {
        {"JST-9", 0, 1970, 1, 1},
        {"JST-9", 2147527800, 2038, 1, 20},    // 2038-01-19 15:30 UTC, 44152 s after 2^31
        {"JST-9", 4107510000, 2100, 3, 1},     // no 29 February in 2100
        {"UTC0", 253402300799, 9999, 12, 31},  // the last second of 9999
        {"UTC0", 253402300800, 10000, 1, 1},
        {"UTC0", -60589296000, 50, 1, 1},
    };
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        tzset();
        dostext::CalendarDate date{};
        ASSERT_TRUE(dostext::local_date(c.when, date)) << c.when;
        EXPECT_EQ(date.year, c.year) << c.when;
        EXPECT_EQ(date.month, c.month) << c.when;
        EXPECT_EQ(date.day, c.day) << c.when;
    }
    dostext::CalendarDate none{};
    EXPECT_FALSE(dostext::local_date(std::numeric_limits<std::time_t>::max(), none));
    if (saved)
        setenv("TZ", old.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace

// A set of searches shows by its name, not its address, in the names of the
// tests over each; gtest looks for it in the set's own namespace.
namespace dostext {
void PrintTo(const ByteSearches* set, std::ostream* os) {
    *os << set->name;
}
}  // namespace dostext

namespace {

// Texts over a few bytes, with the searched ones at every distance from the
// ends of the 16- and 64-byte steps.
std::string patterned(std::size_t length, std::size_t seed) {
    static constexpr char alphabet[] = {'\n', '*', 'x', '\0', 'y', 'x', 'x'};
    std::string s(length, 'x');
    std::size_t state = seed * 2654435761u + 1;
    for (auto& c : s) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        c = alphabet[(state >> 33) % sizeof alphabet];
    }
    return s;
}

// Every set of searches this processor runs, against the plain one, over
// lengths and starting points around each step width (16, 32, 64, and the
// four blocks of 64 that the spaced pairs are passed over in, a gap beyond),
// and over runs long enough to fill the byte lanes of the counts (255 steps).
class ByteSearchesTest : public testing::TestWithParam<const dostext::ByteSearches*> {};

std::vector<std::size_t> lengths_about_the_steps() {
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 70; ++length) lengths.push_back(length);
    for (const std::size_t length :
         {95, 96, 97, 127, 128, 129, 200, 255, 256, 257, 273, 274, 275, 1023, 1024, 1025, 1100})
        lengths.push_back(length);
    return lengths;
}

std::vector<std::size_t> starts(std::size_t length) {
    std::vector<std::size_t> from;
    for (std::size_t f = 0; f <= length + 1; f += f < 40 || f + 40 > length ? 1 : 37) from.push_back(f);
    return from;
}

// The first of the last few positions a pair of the gap can start at.
std::size_t edge_room(std::size_t length, std::size_t gap, std::size_t few) {
    return length - gap > few ? length - gap - few : 0;
}

TEST_P(ByteSearchesTest, FindEitherBothWays) {
    const auto& plain = dostext::searches::plain;
    const auto& wide = *GetParam();
    for (const std::size_t length : lengths_about_the_steps()) {
        for (const std::string& s : {patterned(length, length), std::string(length, 'x')}) {
            for (const std::size_t from : starts(length)) {
                ASSERT_EQ(wide.find_either(s, from, '\n', '\0'), plain.find_either(s, from, '\n', '\0'))
                    << length << " " << from;
                for (const std::size_t end : starts(length))
                    ASSERT_EQ(wide.rfind_either(s, from, end, '\n', '\0'), plain.rfind_either(s, from, end, '\n', '\0'))
                        << length << " " << from << " " << end;
            }
        }
    }
}

// Two bytes that differ in one bit are looked for with one comparison: LF
// and Ctrl-Z as the reader looks for them, '\n' and '*', 'x' and 'y', over
// texts that hold the bytes one bit away from them too ('*' from 'x' and
// the like: 0x2A and 0x78 differ from 0x3A and 0x68 by 0x10).
TEST_P(ByteSearchesTest, FindEitherOfBytesOneBitApart) {
    const auto& plain = dostext::searches::plain;
    const auto& wide = *GetParam();
    for (const std::size_t length : lengths_about_the_steps()) {
        std::string s = patterned(length, length + 3);
        for (std::size_t k = 5; k < length; k += 11) s[k] = "\x1a:h\x0b"[k % 4];
        for (const auto& [a, b] : {std::pair{'\n', '\x1a'}, std::pair{'\n', '*'}, std::pair{'x', 'y'}}) {
            for (const std::size_t from : starts(length)) {
                ASSERT_EQ(wide.find_either(s, from, a, b), plain.find_either(s, from, a, b))
                    << length << " " << from << " " << a;
                for (const std::size_t end : starts(length))
                    ASSERT_EQ(wide.rfind_either(s, from, end, a, b), plain.rfind_either(s, from, end, a, b))
                        << length << " " << from << " " << end << " " << a;
            }
        }
    }
}

// One byte looked for in a text of 'x', at every place of texts several
// steps of four blocks long, found from either end: the far one found past
// the steps that hold nothing.
TEST_P(ByteSearchesTest, FindEitherOneByteFarAway) {
    const auto& plain = dostext::searches::plain;
    const auto& wide = *GetParam();
    for (const std::size_t length : {300, 1100}) {
        for (std::size_t p = 0; p < length; ++p) {
            std::string s(length, 'x');
            s[p] = p % 3 == 0 ? '\n' : p % 3 == 1 ? '\0' : '\x1a';
            for (const char b : {'\0', '\x1a'}) {
                for (const std::size_t from : {std::size_t{0}, std::size_t{1}, p, p + 1}) {
                    ASSERT_EQ(wide.find_either(s, from, '\n', b), plain.find_either(s, from, '\n', b))
                        << length << " at " << p << " from " << from;
                    for (const std::size_t end : {length, length - 1, p + 1, p})
                        ASSERT_EQ(wide.rfind_either(s, from, end, '\n', b), plain.rfind_either(s, from, end, '\n', b))
                            << length << " at " << p << " from " << from << " end " << end;
                }
            }
        }
    }
}

// Every spaced pair from from on, taken k at a time as the deadline report
// takes them, resuming after the last one each time. The room for them lies
// in a longer buffer, whose slots after it must stay as they were; the count
// of LFs must stand after each batch at those from the first from up to and
// with the batch's last pair, and after the last batch at those up to the
// end. A Ctrl-Z ends the text: the search tells where, by the last batch at
// the latest, and no pair nor LF past it counts.
std::vector<std::size_t> spaced_pairs(const dostext::ByteSearches& set, std::string_view s, std::size_t from, char b,
                                      std::size_t gap, std::size_t k) {
    constexpr std::size_t untouched = 0x5EB7;
    const std::size_t first = std::min(from, s.size());
    const std::size_t ctrl_z = s.find('\x1a', first);
    const auto lfs_up_to = [&](std::size_t end) {
        return static_cast<std::size_t>(std::count(s.begin() + static_cast<std::ptrdiff_t>(first),
                                                   s.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    };
    std::vector<std::size_t> all, buffer(k + 8, untouched);
    const std::span<std::size_t> hits(buffer.data(), k);
    std::size_t count = 0;
    for (;;) {
        std::size_t stopped = std::string_view::npos;
        const std::size_t found = set.count_spaced_pairs(s, from, '\n', b, gap, '\x1a', hits, count, stopped);
        if (stopped != std::string_view::npos) {
            EXPECT_EQ(stopped, ctrl_z);
            s = s.substr(0, stopped);
        }
        EXPECT_LE(found, k);
        EXPECT_EQ(std::count(buffer.begin() + static_cast<std::ptrdiff_t>(k), buffer.end(), untouched), 8)
            << "past the room of " << k;
        all.insert(all.end(), hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(found));
        if (found < k) {
            EXPECT_EQ(s.size(), std::min(ctrl_z, s.size())) << "the Ctrl-Z told";
            EXPECT_EQ(count, lfs_up_to(s.size())) << "at the end";
            return all;
        }
        from = hits[found - 1] + 1;
        EXPECT_EQ(count, lfs_up_to(from)) << "after the pair at " << from - 1;
    }
}

// The spaced pairs of the same texts are held to the plain ones in
// CountSpacedPairs.
TEST_P(ByteSearchesTest, FindPair) {
    const auto& plain = dostext::searches::plain;
    const auto& wide = *GetParam();
    for (const std::size_t length : lengths_about_the_steps())
        for (const std::string& s : {patterned(length, length), std::string(length, '\n')})
            for (const std::size_t from : starts(length))
                ASSERT_EQ(wide.find_pair(s, from, '\n', '*'), plain.find_pair(s, from, '\n', '*'))
                    << length << " " << from;
}

// Texts of Shift_JIS bytes where runs of lead bytes of every length cross
// the steps: the ends of both lead ranges and the bytes just outside them,
// and 89 EF, whose both bytes are lead bytes, often; some of the texts are
// all lead bytes but for one, at any place, which turns the characters
// after it around.
std::vector<std::string> sjis_texts(std::size_t length) {
    static constexpr unsigned char alphabet[] = {0x89, 0xEF, 0x89, 0xEF, 0x81, 0x9F, 0xE0, 0xFC,
                                                 0x80, 0xA0, 0xDF, 0xFD, 0x40, 'x',  0x89, 0xEF};
    std::vector<std::string> texts;
    for (std::size_t seed = 0; seed < 3; ++seed) {
        std::string t(length, 'x');
        std::size_t state = (seed + 1) * 2654435761u + length;
        for (auto& c : t) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            // Now and then a stretch of lead bytes alone.
            const std::size_t pick = (state >> 33) % sizeof alphabet;
            c = static_cast<char>(alphabet[(state >> 60) < 3 + seed * 4 ? pick : pick % 8]);
        }
        texts.push_back(t);
    }
    std::string hostile;
    while (hostile.size() < length) hostile += "\x89\xEF";
    hostile.resize(length);
    texts.push_back(hostile);
    for (std::size_t at = 0; at < length; at += length < 80 ? 1 : 29) {
        std::string t = hostile;
        t[at] = 'x';
        texts.push_back(t);
    }
    return texts;
}

TEST_P(ByteSearchesTest, FindPairAtCharacterAndLeadRuns) {
    const auto& plain = dostext::searches::plain;
    const auto& wide = *GetParam();
    for (const std::size_t length : lengths_about_the_steps()) {
        for (const std::string& s : sjis_texts(length)) {
            for (const std::size_t from : starts(length)) {
                ASSERT_EQ(wide.find_pair_at_character(s, from, '\x89', '\xEF'),
                          plain.find_pair_at_character(s, from, '\x89', '\xEF'))
                    << length << " " << from << ": " << support::hex(s.substr(0, 80));
                for (const std::size_t end : starts(length))
                    ASSERT_EQ(wide.rfind_not_lead(s, from, end), plain.rfind_not_lead(s, from, end))
                        << length << " " << from << " " << end << ": " << support::hex(s.substr(0, 80));
            }
        }
    }
}

// Schedule-like texts for the lines that hold a pair: Shift_JIS bytes as
// above, with line ends as often as every few bytes or as seldom as every
// few hundred (lines within one block, across two, or longer), now and then
// a NUL or a CR, each text at every alignment of a block; and the lines
// that would cost a search a pair if each pair went back to its line's start:
// a NUL before a long run of pairs, lead bytes that put them all off the
// characters. Then the same with a Ctrl-Z, which ends the text where it
// stands, about the blocks' edges, within a line with a pair and past it.
TEST_P(ByteSearchesTest, FindLinesWithPair) {
    using namespace std::string_literals;
    const auto& plain = dostext::searches::plain;
    const auto& wide = *GetParam();
    static constexpr unsigned char alphabet[] = {0x89, 0xEF, 0x89, 0xEF, 0x81, 0x9F, 0xE0, 0xFC, 0x40, 'x', 0xA0, 0xDF};
    std::vector<std::string> texts;
    for (const std::size_t line : {4, 40, 100, 300}) {
        for (const std::size_t length : {std::size_t{70}, std::size_t{200}, std::size_t{1100}, std::size_t{9000}}) {
            std::string t(length, 'x');
            std::size_t state = line * 7919 + length;
            for (auto& c : t) {
                state = state * 6364136223846793005u + 1442695040888963407u;
                const std::size_t pick = state >> 33;
                c = pick % line == 0         ? '\n'
                    : pick % (line * 7) == 1 ? '\0'
                    : pick % 23 == 2         ? '\r'
                                             : static_cast<char>(alphabet[(pick >> 8) % sizeof alphabet]);
            }
            texts.push_back(t);
        }
    }
    // A pair just before its line's end, a NUL or CR LF, at every place of
    // the first blocks, after other bytes or after a run of lead bytes.
    for (std::size_t at = 0; at < 140; ++at) {
        for (const std::string& end : {"\n"s, "\0\n"s, "\r\n"s})
            texts.push_back(std::string(at, 'x') + "\x89\xEF" + end + std::string(70, 'x'));
        texts.push_back("x\n"s + std::string(at % 5, 'x') + std::string(at, '\x81') + "\x89\xEF\n");
    }
    std::string pairs;
    while (pairs.size() < 300000) pairs += "\x89\xEF";
    texts.push_back("x\n\0"s + pairs + "\nend \x89\xEF\r\n");
    texts.push_back("x\n\x81"s + pairs + "\nend \x89\xEF");
    texts.push_back(std::string(200000, '\x81') + "\x89\xEF\n" + std::string(200001, '\x81') + "\x89\xEF\x89\xEF\n");
    const std::size_t generated = 16;
    for (std::size_t k = 0; k < generated; ++k) {
        for (const std::size_t at : {0, 1, 2, 62, 63, 64, 65, 66, 127, 128, 129, 130, 191, 300, 1000, 4200, 8000}) {
            if (at >= texts[k].size()) continue;
            std::string t = texts[k];
            t[at] = '\x1a';
            texts.push_back(t);
        }
    }
    for (std::size_t at = 0; at < 140; ++at) {
        texts.push_back(std::string(at, 'x') + "\x89\xEF" + std::string(at % 70, 'y') + "\x1a\nx \x89\xEF\n");
        texts.push_back("\x89\xEF\n"s + std::string(at, 'x') + "\x1a" + std::string(70, 'x') + "\x89\xEF\n");
    }
    texts.push_back("x\n\x89\xEF"s + std::string(100000, 'y') + "\x1a\n\x89\xEF\n");
    texts.push_back("x\n\0"s + pairs.substr(0, 1000) + "\x1a" + pairs.substr(0, 1000) + "\n");
    // Long stretches with no pair (now and then a second byte EF that
    // makes none), after which the search knows where the lines' LFs and
    // NULs are: an LF, a NUL, both, a CR or a Ctrl-Z past them, at either
    // half of a step and at some distance before a pair, or none, or one
    // just before an odd run of lead bytes.
    std::string quiet;
    while (quiet.size() < 5000) quiet += quiet.size() % 700 == 0 ? "\x82\xEF" : "ab\x81\x40";
    for (const std::size_t gap : {2100, 2163, 2229, 4000}) {
        for (const std::string& mark : {"\n"s, "\0"s, "\n\0"s, "\0 \n"s, "\r"s, "\x1a"s, ""s}) {
            for (const std::size_t near : {0, 1, 62, 63, 64, 65, 127, 128, 129, 130, 700})
                texts.push_back(quiet.substr(0, gap) + mark + quiet.substr(0, near) + "\x89\xEF" + quiet.substr(0, 90) +
                                "\n" + quiet.substr(0, gap) + "\x81\x81\x81\x89\xEF\r\n");
        }
    }
    // Text dense in pairs, which the search takes a batch of blocks at a
    // time: lines about a block long, their pairs at every place, after a
    // NUL, or an odd or even run of lead bytes, with a NUL or CR past them,
    // two pairs in a line, lines that begin or end more than a block from
    // the pair; and the same with a Ctrl-Z within a batch or past it.
    std::string dense;
    for (std::size_t k = 0; dense.size() < 14000; ++k) {
        dense += (k % 13 == 6 ? "\0"s : ""s) + std::string(k * 7 % 67, 'x') + std::string(k % 3, '\x81') + "\x89\xEF";
        if (k % 5 == 0) dense += "y\x89\xEF";
        dense += std::string(k * 13 % 71, 'y');
        dense += k % 7 == 3 ? "\0\n"s : k % 7 == 5 ? "\r\n"s : k % 11 == 4 ? "\0x\x89\xEF\n"s : "\n"s;
    }
    texts.push_back(dense);
    for (const std::size_t at : {100, 4150, 4200, 6000, 8191, 13000}) {
        std::string t = dense;
        t[at] = '\x1a';
        texts.push_back(t);
    }
    std::string room(1100 + 64 + 63, 'x');
    for (const std::string& t : texts) {
        room.resize(std::max(room.size(), t.size() + 64));
        const auto at = static_cast<std::size_t>(64 - reinterpret_cast<std::uintptr_t>(room.data()) % 64);
        for (const std::size_t shift : {0, 1, 31, 63}) {
            if (t.size() > 2000 && shift > 0 && t.size() != dense.size()) break;
            std::copy(t.begin(), t.end(), room.begin() + static_cast<std::ptrdiff_t>(at + shift));
            const std::string_view s(room.data() + at + shift, t.size());
            // From every line's start, in batches of one, a few, or many.
            for (std::size_t from = 0; from < s.size(); from = s.find('\n', from) + 1) {
                for (const std::size_t room : {1, 3, 64}) {
                    dostext::LineSpan p[64], w[64];
                    constexpr std::size_t npos = std::string_view::npos;
                    std::size_t wide_stop = npos, plain_stop = npos;
                    const std::size_t got =
                        wide.find_lines_with_pair(s, from, '\x89', '\xEF', '\x1a', std::span(w, room), wide_stop);
                    ASSERT_EQ(got, plain.find_lines_with_pair(s, from, '\x89', '\xEF', '\x1a', std::span(p, room),
                                                              plain_stop))
                        << shift << " " << from << " " << room << ": " << support::hex(s.substr(0, 80));
                    // The Ctrl-Z is told where it is met, and it is met
                    // wherever it would cut what the batch handed out.
                    const std::size_t ctrl_z = s.find('\x1a', from);
                    if (wide_stop != npos || (ctrl_z != npos && (got < room || ctrl_z < w[got - 1].end))) {
                        ASSERT_EQ(wide_stop, ctrl_z) << shift << " " << from << " " << room;
                    }
                    ASSERT_EQ(plain_stop, ctrl_z);
                    for (std::size_t k = 0; k < got; ++k) {
                        ASSERT_EQ(w[k].start, p[k].start) << shift << " " << from << " " << room << " " << k;
                        ASSERT_EQ(w[k].content_end, p[k].content_end)
                            << shift << " " << from << " " << room << " " << k;
                        ASSERT_EQ(w[k].end, p[k].end) << shift << " " << from << " " << room << " " << k;
                        ASSERT_EQ(w[k].has_lf, p[k].has_lf) << shift << " " << from << " " << room << " " << k;
                    }
                }
                if (s.find('\n', from) == std::string_view::npos) break;
            }
        }
    }
}

// One pair in a text of 'x': its LF on either side of a block's edge (and of
// four blocks'), its '*' a gap of up to two blocks away, in the next block
// or the one after, at the far end of the text or one short of it, searched
// for from before it, at it and after it, at no particular alignment.
TEST_P(ByteSearchesTest, SpacedPairAcrossTheBlocks) {
    const auto& plain = dostext::searches::plain;
    const auto& wide = *GetParam();
    for (const std::size_t length : {83, 200, 400, 1100, 4300}) {
        for (const std::size_t gap : {1, 18, 63, 64, 65, 130}) {
            if (gap >= length) continue;
            std::vector<std::size_t> at;
            for (const std::size_t edge : {64, 128, 192, 256, 320, 4032, 4096, 4160})
                for (std::size_t p = edge - 3; p <= edge + 2; ++p) at.push_back(p);
            for (std::size_t p = edge_room(length, gap, 3); p < length - gap; ++p) at.push_back(p);
            for (const std::size_t p : at) {
                if (p + gap >= length) continue;
                std::string s(length, 'x');
                s[p] = '\n';
                s[p + gap] = '*';
                for (const std::size_t from : {std::size_t{0}, std::size_t{1}, p - 1, p, p + 1, p + 7})
                    ASSERT_EQ(spaced_pairs(wide, s, from, '*', gap, 4), spaced_pairs(plain, s, from, '*', gap, 4))
                        << length << " gap " << gap << " at " << p << " from " << from;
            }
        }
    }
}

// Five pairs in one block, then six in the next, and so on: more than the
// four that are written before they are counted, taken by batches that fill
// up before, in and after them.
TEST_P(ByteSearchesTest, SpacedPairsMoreThanFourABlock) {
    const auto& plain = dostext::searches::plain;
    const auto& wide = *GetParam();
    std::string s(2000, 'x');
    for (std::size_t block = 0; block + 1 < s.size() / 64; ++block)
        for (std::size_t k = 0; k < 5 + block % 4; ++k) {
            s[block * 64 + k * 7] = '\n';
            s[block * 64 + k * 7 + 18] = '*';
        }
    const auto every = spaced_pairs(plain, s, 0, '*', 18, 256);
    ASSERT_GT(every.size(), 150u);
    for (std::size_t k = 1; k <= 12; ++k) ASSERT_EQ(spaced_pairs(wide, s, 0, '*', 18, k), every) << "by " << k;
}

// The pairs in texts with pairs at random, at every position and at more
// than four a block, in batches that fill up anywhere; the LFs counted as
// they go. The all-LF texts, searched for LF and LF, hit at every position;
// a full batch ends anywhere in a step: one at a time, three, the four
// written before they are counted and one either side, as many as a step of
// any width can hold.
TEST_P(ByteSearchesTest, CountSpacedPairs) {
    const auto& plain = dostext::searches::plain;
    const auto& wide = *GetParam();
    std::string dense(2000, 'x');
    for (std::size_t block = 0; block + 1 < dense.size() / 64; ++block)
        for (std::size_t k = 0; k < 5 + block % 4; ++k) {
            dense[block * 64 + k * 7] = '\n';
            dense[block * 64 + k * 7 + 18] = '*';
        }
    std::vector<std::string> texts{dense};
    for (const std::size_t length : lengths_about_the_steps()) {
        texts.push_back(patterned(length, length));
        texts.push_back(std::string(length, '\n'));
    }
    // A Ctrl-Z at the blocks' edges, between a pair's two bytes and at the
    // far end.
    for (const std::size_t at : {0, 1, 17, 18, 63, 64, 65, 255, 256, 257, 700, 1981, 1999}) {
        std::string s = dense;
        s[at] = '\x1a';
        texts.push_back(s);
    }
    // A Ctrl-Z in the gap of a batch's last pair, a step of four blocks
    // past the pair's LF or within it: the pair's second byte lies past the
    // end, so that the text ends before it.
    std::string sparse(2000, 'x');
    for (std::size_t lf = 250; lf + 18 < sparse.size(); lf += 251) {
        sparse[lf] = '\n';
        sparse[lf + 18] = '*';
    }
    for (const std::size_t after : {1, 6, 12, 17}) {
        std::string s = sparse;
        s[250 + 2 * 251 + after] = '\x1a';
        texts.push_back(s);
    }
    // Texts of several batches of 64 blocks: records of 20 to 29 bytes in
    // some stretches and of about 250 in others, half of them marked; a
    // Ctrl-Z at a batch's edges, in a pair's gap there, and far in.
    std::string mixed(9000, 'x');
    std::uint32_t state = 29;
    for (std::size_t lf = 0; lf + 18 < mixed.size();) {
        state = state * 1664525 + 1013904223;
        mixed[lf] = '\n';
        if (state >> 31) mixed[lf + 18] = '*';
        lf += (lf / 1500) % 2 ? 20 + (state >> 8) % 10 : 200 + (state >> 8) % 100;
    }
    texts.push_back(mixed);
    const std::size_t lf_near_edge = mixed.rfind('\n', 4090);
    for (const std::size_t at :
         {lf_near_edge + 9, std::size_t{4095}, std::size_t{4096}, std::size_t{8191}, std::size_t{8500}}) {
        std::string s = mixed;
        s[at] = '\x1a';
        texts.push_back(s);
    }
    for (const std::string& s : texts) {
        const std::size_t length = s.size();
        const char b = s.find('*') == std::string::npos ? '\n' : '*';
        for (const std::size_t from : starts(length))
            for (const std::size_t gap : {1, 18, 40})
                ASSERT_EQ(spaced_pairs(wide, s, from, b, gap, 256), spaced_pairs(plain, s, from, b, gap, 256))
                    << length << " " << from << " gap " << gap;
        const auto every = spaced_pairs(plain, s, 0, b, 18, 256);
        for (const std::size_t k : {1, 3, 4, 5, 7, 8, 9, 16, 64, 100})
            ASSERT_EQ(spaced_pairs(wide, s, 0, b, 18, k), every) << length << " by " << k;
    }
    std::size_t none[1], count = 0;
    std::size_t stopped = std::string_view::npos;
    EXPECT_EQ(
        wide.count_spaced_pairs(std::string(2000, '\n'), 0, '\n', '\n', 1, '\x1a', std::span(none, 0), count, stopped),
        0u);
    EXPECT_EQ(count, 0u);
}

TEST_P(ByteSearchesTest, CountByte) {
    const auto& plain = dostext::searches::plain;
    const auto& wide = *GetParam();
    for (const std::size_t length : lengths_about_the_steps()) {
        const std::string s = patterned(length, length);
        for (const std::size_t from : starts(length))
            for (const std::size_t end : {from, from + 1, from + 17, from + 64, length, length + 1})
                ASSERT_EQ(wide.count_byte(s, from, end, '\n'), plain.count_byte(s, from, end, '\n'))
                    << length << " " << from << " " << end;
    }
    // Past 255 steps of one byte each lane: 16-, 32- and 64-byte steps, off
    // by one either way.
    for (const std::size_t length : {255 * 16 - 1, 255 * 16, 255 * 16 + 1, 256 * 16, 255 * 32, 255 * 32 + 1,
                                     255 * 64 - 1, 255 * 64, 255 * 64 + 1, 40000}) {
        const std::string run(length, '\n');
        for (const std::size_t from : {0, 1, 15})
            ASSERT_EQ(wide.count_byte(run, from, length, '\n'), length - from) << length << " " << from;
    }
}

// The digest's steps give the plain set's lanes, for bytes of every value
// with the high bits of words and halves set, and for keys that wrap.
TEST_P(ByteSearchesTest, DigestBlocks) {
    std::string bytes(64 * 9, '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(255 - k * 29 % 256);
    std::uint64_t acc[2][8], keys[2][8];
    for (std::size_t k = 0; k < 8; ++k) {
        acc[0][k] = acc[1][k] = 0xFFFFFFFF00000000 + k;
        keys[0][k] = keys[1][k] = ~std::uint64_t{0} - k * 0x80000001;
    }
    dostext::searches::plain.digest_blocks(acc[0], keys[0], bytes.data(), bytes.size());
    GetParam()->digest_blocks(acc[1], keys[1], bytes.data(), bytes.size());
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(acc[1][k], acc[0][k]) << k;
        EXPECT_EQ(keys[1][k], keys[0][k]) << k;
    }
}

// Texts for the boundary bytes: each byte alone in runs of every length
// across the steps, and once, twice or three times before 89 EF (whose both
// halves are lead bytes), just after an LF or not, at every place of the
// first steps and around the 64-byte ones.
std::vector<std::string> boundary_texts(char x) {
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= 140; length += length < 70 ? 1 : 7) texts.emplace_back(length, x);
    for (const std::size_t k : {1, 2, 3})
        for (const bool after_lf : {false, true})
            for (std::size_t at = 0; at < 140; at += at < 70 || (at > 120 && at < 134) ? 1 : 5) {
                std::string t(at, 'y');
                if (after_lf && at > 0) t.back() = '\n';
                t.append(k, x);
                t += "\x89\xEF";
                t.append(t.size() % 3 == 0 ? 1 : 70, 'y');
                texts.push_back(t);
            }
    return texts;
}

// What each search must find, as the model walks the text: characters read
// from s's first byte by the model's own lead ranges.
std::size_t model_pair_at_character(std::string_view s, char a, char b) {
    for (std::size_t i = 0; i + 1 < s.size(); i += support::plain_is_lead(s[i]) ? 2 : 1)
        if (s[i] == a && s[i + 1] == b) return i;
    return std::string_view::npos;
}

std::size_t model_rfind_not_lead(std::string_view s) {
    for (std::size_t i = s.size(); i > 0; --i)
        if (!support::plain_is_lead(s[i - 1])) return i - 1;
    return std::string_view::npos;
}

// The lines of a text without CR or NUL that hold a followed by b where a
// character starts, read from the line's start.
std::vector<dostext::LineSpan> model_lines_with_pair(std::string_view s, char a, char b) {
    std::vector<dostext::LineSpan> lines;
    for (std::size_t start = 0; start < s.size();) {
        const std::size_t lf = s.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? s.size() : lf;
        if (model_pair_at_character(s.substr(start, end - start), a, b) != std::string_view::npos)
            lines.push_back({start, end, end, end < s.size()});
        start = end + 1;
    }
    return lines;
}

// Every search of every set, the plain one included, over the bytes at the
// edges of Shift_JIS's byte classes, against the model, which spells the
// lead ranges itself: a lead range one off, or a comparison of signed bytes,
// shows here whatever the sets agree on among themselves.
TEST_P(ByteSearchesTest, BoundaryBytesAgainstTheModel) {
    const auto& set = *GetParam();
    for (const auto& boundary : support::boundary_bytes) {
        const char x = boundary.byte;
        for (const std::string& s : boundary_texts(x)) {
            SCOPED_TRACE(support::hex(s));
            const std::size_t n = s.size();
            const std::string either{x, '\n'};
            ASSERT_EQ(set.find_either(s, 0, x, '\n'), s.find_first_of(either));
            ASSERT_EQ(set.rfind_either(s, 0, n, x, '\n'), s.find_last_of(either));
            ASSERT_EQ(set.count_byte(s, 0, n, x), static_cast<std::size_t>(std::count(s.begin(), s.end(), x)));
            ASSERT_EQ(set.find_pair(s, 0, x, '\x89'), s.find(std::string{x, '\x89'}));
            ASSERT_EQ(set.find_pair_at_character(s, 0, '\x89', '\xEF'), model_pair_at_character(s, '\x89', '\xEF'));
            ASSERT_EQ(set.rfind_not_lead(s, 0, n), model_rfind_not_lead(s));
            dostext::LineSpan found[256];
            std::size_t stopped = std::string_view::npos;  // the texts hold no Ctrl-Z
            const std::size_t count = set.find_lines_with_pair(s, 0, '\x89', '\xEF', dostext::ctrl_z,
                                                               std::span<dostext::LineSpan>(found), stopped);
            ASSERT_EQ(std::vector<dostext::LineSpan>(found, found + count), model_lines_with_pair(s, '\x89', '\xEF'));
            ASSERT_EQ(stopped, std::string_view::npos);
            std::size_t hits[256];
            std::size_t xs = 0;
            std::vector<std::size_t> spaced;
            for (std::size_t p = 0; p + 2 < n; ++p)
                if (s[p] == x && s[p + 2] == '\xEF') spaced.push_back(p);
            std::size_t no_stop = std::string_view::npos;
            const std::size_t got =
                set.count_spaced_pairs(s, 0, x, '\xEF', 2, dostext::ctrl_z, std::span<std::size_t>(hits), xs, no_stop);
            ASSERT_EQ(std::vector<std::size_t>(hits, hits + got), spaced);
            ASSERT_EQ(xs, static_cast<std::size_t>(std::count(s.begin(), s.end(), x)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySetThisProcessorRuns, ByteSearchesTest,
                         testing::ValuesIn(dostext::runnable_searches().begin(), dostext::runnable_searches().end()),
                         [](const testing::TestParamInfo<const dostext::ByteSearches*>& info) {
                             return std::string(info.param->name);
                         });

// The widest set this build has that the processor runs, as the compiler's
// own test of the processor says, apart from how the searches choose: AVX2
// and AVX-512BW each with the BMI steps they use.
std::string_view widest_set_this_processor_runs() {
#if DOSTEXT_HAVE_AVX2
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
#endif
#if DOSTEXT_HAVE_AVX512
    if (avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("bmi2"))
        return "avx512";
#endif
#if DOSTEXT_HAVE_AVX2
    if (avx2) return "avx2";
#endif
#if defined(__x86_64__) || defined(__SSE2__)
    return "sse2";
#else
    return "plain";
#endif
}

TEST(ByteSearches, TheChosenSetIsTheWidestThisProcessorRuns) {
    // The choice is made at the first search, whichever it is.
    EXPECT_EQ(dostext::count_byte("a\nb\n", 0, 4, '\n'), 2u);
    EXPECT_EQ(dostext::chosen_searches().name, widest_set_this_processor_runs());
    EXPECT_EQ(dostext::runnable_searches().front(), &dostext::searches::plain);
}

TEST(RfindByte, TheLastBeforeEnd) {
    const std::string s = "a\nbc\nd";
    EXPECT_EQ(dostext::rfind_byte(s, s.size(), '\n'), 4u);
    EXPECT_EQ(dostext::rfind_byte(s, 4, '\n'), 1u);
    EXPECT_EQ(dostext::rfind_byte(s, 1, '\n'), std::string_view::npos);
    EXPECT_EQ(dostext::rfind_byte(s, 99, 'd'), 5u);
    EXPECT_EQ(dostext::rfind_byte("", 0, '\n'), std::string_view::npos);
}

TEST(LineAround, GivesTheWholeLineAroundAByte) {
    using namespace std::string_literals;
    const std::string chunk = "first\r\nsecond\r\nx\nlast\r\nab\0cd\0e\r\n"s + std::string(50, 'q') + "\0z"s;
    struct Case {
        std::size_t at;
        std::string raw, text;
        bool has_lf;
        std::size_t next;
    } const cases[] = {
        {0, "first", "first", true, 7},
        {4, "first", "first", true, 7},
        {6, "first", "first", true, 7},  // its LF
        {7, "second", "second", true, 15},
        {9, "second", "second", true, 15},
        {15, "x", "x", true, 17},
        {20, "last", "last", true, 23},
        // NULs after, between and before the byte asked about
        {23, "ab\0cd\0e"s, "ab", true, 32},
        {25, "ab\0cd\0e"s, "ab", true, 32},
        {27, "ab\0cd\0e"s, "ab", true, 32},
        {29, "ab\0cd\0e"s, "ab", true, 32},
        {32, std::string(50, 'q') + "\0z"s, std::string(50, 'q'), false, 84},
        {83, std::string(50, 'q') + "\0z"s, std::string(50, 'q'), false, 84},
    };
    for (const auto& c : cases) {
        const auto line = dostext::line_around(chunk, c.at);
        EXPECT_EQ(support::raw(chunk, line), c.raw) << c.at;
        EXPECT_EQ(line.text(chunk), c.text) << c.at;
        EXPECT_EQ(line.has_lf, c.has_lf) << c.at;
        EXPECT_EQ(line.next(), c.next) << c.at;
    }
}

TEST(LooksLikeUtf8, OnlyValidUtf8WithMultiByteCharacters) {
    struct Case {
        std::string_view bytes;
        bool utf8;
    } const cases[] = {
        {"", false},
        {"plain ASCII\r\n", false},
        {"\xEF\xBB\xBF", true},                             // a byte order mark alone
        {"1993/05/12 \xE4\xBC\x9A\xE8\xAD\xB0\r\n", true},  // 会議
        {"\xF0\x9F\x98\x80", true},                         // four bytes
        {"ab \xE4\xBC", true},                              // cut off by the end of the block
        {"ab \xE4", false},                                 // a lone lead byte proves nothing
        {"\x89\xEF\x8B\x63\r\n", false},                    // 会議 in Shift_JIS
        {"\xB6\xB2\xB7\xDE", false},                        // ｶｲｷﾞ
        {"\xE4\xBC\x9A \x89\xEF", false},                   // UTF-8, then Shift_JIS
        {"\xC0\x80", false},                                // overlong NUL
        {"\xE0\x80\xAF", false},                            // overlong '/'
        {"\xED\xA0\x80", false},                            // a surrogate
        {"\xF4\x90\x80\x80", false},                        // beyond U+10FFFF
        {"\xE4\x41\x9A", false},                            // a continuation missing
    };
    for (const auto& c : cases) EXPECT_EQ(dostext::looks_like_utf8(c.bytes), c.utf8) << support::hex(c.bytes);
}

TEST(ShellWord, QuotesANameOnlyWhereTheShellWouldTakeItApart) {
    struct Case {
        std::string_view name, posix, windows;
    } const cases[] = {
        {"AD_SCHED.DAT", "AD_SCHED.DAT", "AD_SCHED.DAT"},
        {"-", "-", "-"},
        {"../data/s.dat", "../data/s.dat", "../data/s.dat"},
        {"", "''", "\"\""},
        {"my file.dat", "'my file.dat'", "\"my file.dat\""},
        {"it's.dat", "'it'\\''s.dat'", "\"it's.dat\""},
        {"a&b;c", "'a&b;c'", "\"a&b;c\""},
        {"$HOME/*.dat", "'$HOME/*.dat'", "\"$HOME/*.dat\""},
        {"x=1,2", "x=1,2", "\"x=1,2\""},
        {"C:\\ad\\s.dat", "'C:\\ad\\s.dat'", "C:\\ad\\s.dat"},
        // ソ and 表 end in '\\' and '|', which are their second bytes only.
        {"\x83\x5C\x95\x7C.dat", "\x83\x5C\x95\x7C.dat", "\x83\x5C\x95\x7C.dat"},
        {"\xB6\xB2 \xB7", "'\xB6\xB2 \xB7'", "\"\xB6\xB2 \xB7\""},  // ｶｲ ｷ
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        EXPECT_EQ(dostext::shell_word(c.name), c.windows) << support::hex(c.name);
#else
        EXPECT_EQ(dostext::shell_word(c.name), c.posix) << support::hex(c.name);
#endif
    }
}

}  // namespace
