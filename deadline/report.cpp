#include "deadline/report.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "deadline/texts.hpp"
#include "dostext/bytes.hpp"
#include "dostext/fields.hpp"
#include "dostext/reader.hpp"
#include "dostext/run.hpp"
#include "dostext/scan.hpp"
#include "dostext/writer.hpp"

namespace tarvosk {

namespace {

using dostext::say;
using dostext::Writer;

constexpr char marker = '*';
constexpr std::size_t marker_offset = 17;

static_assert(texts::zen_digits.sjis.size() == 20 && texts::zen_space.sjis.size() == 2);

// The full-width digit d, two bytes.
const char* zen(int d) {
    return texts::zen_digits.sjis.data() + d * 2;
}

// Two full-width digits for each number below 100, and a full-width space
// and a digit for each below 10.
using ZenPair = std::array<char, 4>;
constexpr std::array<ZenPair, 100> digit_pairs = [] {
    std::array<ZenPair, 100> pairs{};
    for (std::size_t k = 0; k < pairs.size(); ++k)
        for (std::size_t b = 0; b < 2; ++b) {
            pairs[k][b] = texts::zen_digits.sjis[k / 10 * 2 + b];
            pairs[k][2 + b] = texts::zen_digits.sjis[k % 10 * 2 + b];
        }
    return pairs;
}();
constexpr std::array<ZenPair, 10> spaced_digits = [] {
    std::array<ZenPair, 10> pairs{};
    for (std::size_t k = 0; k < pairs.size(); ++k)
        for (std::size_t b = 0; b < 2; ++b) {
            pairs[k][b] = texts::zen_space.sjis[b];
            pairs[k][2 + b] = texts::zen_digits.sjis[k * 2 + b];
        }
    return pairs;
}();

// A count of days as num_to_zen() gives it, written at o; returns its end. A
// count below 100000, as every count within a century is, takes no loop
// whose length the processor has to guess: its five digits are written
// back from the end, two at a time, whatever its length, up to 5 bytes
// before o, which the caller writes after it.
char* put_count(char* o, std::uint32_t n) {
    if (n >= 100000) {
        // From the last digit back, so that each goes where it stays.
        std::size_t digits = 0;
        for (std::uint32_t m = n; m != 0; m /= 10) ++digits;
        char* const end = o + 1 + 2 * digits;
        char* p = end;
        for (; n != 0; n /= 10) {
            p -= 2;
            std::memcpy(p, zen(static_cast<int>(n % 10)), 2);
        }
        *o = ' ';
        return end;
    }
    // The tens place of a one-digit count shows as a full-width space, so
    // that counts of one and two digits line up; other leading zeros go.
    const std::size_t shown = 2 + (n >= 100) + (n >= 1000) + (n >= 10000);
    char* const end = o + 1 + 2 * shown;
    const std::uint32_t hundreds = n / 100, last_two = n - hundreds * 100;
    std::memcpy(end - 4, n < 10 ? spaced_digits[n].data() : digit_pairs[last_two].data(), 4);
    std::memcpy(end - 8, digit_pairs[hundreds % 100].data(), 4);
    std::memcpy(end - 10, zen(static_cast<int>(hundreds / 100)), 2);
    *o = ' ';
    return end;
}

// The words of a report line's format around its last conversion: the
// format is "%2s/%2s %s", before_last, "%s" (the label or the count),
// after_last and an LF. Cut at compile time, so that writing a line copies
// pieces of known length.
struct LineWords {
    std::string_view before_last, after_last;
};

constexpr std::string_view line_head = "%2s/%2s %s";

constexpr LineWords words_of(std::string_view fmt) {
    const std::size_t last = fmt.rfind("%s");
    return {fmt.substr(line_head.size(), last - line_head.size()), fmt.substr(last + 2, fmt.size() - last - 3)};
}

constexpr bool has_line_shape(std::string_view fmt) {
    return fmt.starts_with(line_head) && fmt.ends_with("\n") && fmt.rfind("%s") > line_head.size();
}
static_assert(has_line_shape(texts::label_line.sjis) && has_line_shape(texts::countdown_line.sjis));

constexpr LineWords label_words = words_of(texts::label_line.sjis);
constexpr LineWords countdown_words = words_of(texts::countdown_line.sjis);

// The end of a report line kept while its text comes in pieces: the words
// and the label or the count, at most a ZenBuffer's worth.
constexpr std::size_t tail_room = 64;
static_assert(label_words.before_last.size() + label_words.after_last.size() + sizeof(ZenBuffer) <= tail_room);
static_assert(countdown_words.before_last.size() + countdown_words.after_last.size() + sizeof(ZenBuffer) <= tail_room);

// The marked records looked for at a time.
constexpr std::size_t batch = 256;

// What a marked record's first 18 bytes say of it.
enum class Verdict { passed, bad_month, due };

// The fields of a due record's report line, all but its text: the month and
// day, and the label or the count of days with the words around it.
struct Due {
    std::string_view sm, sd, last;
    bool label;
    ZenBuffer dnum;  // the count's digits, which last may point into
};

// Goes through the chunks of a schedule file and reports its marked records.
class Countdown {
public:
    Countdown(Date today, std::int32_t within, Writer& out, Writer& err)
        : today_(nissuu(today.year, today.month, today.day)), within_(within), out_(out), err_(err) {}

    // Reports the marked records of a chunk.
    void scan(const dostext::Chunk& chunk);

private:
    // Judges the line of chunk that starts at start, whose byte at the
    // marker's offset is the marker.
    void judge_line(std::string_view chunk, std::size_t start);

    // Judges the lines of chunk that start just after lfs, as judge_line().
    void judge_lines(std::string_view chunk, std::span<const std::size_t> lfs);

    // What the first 18 bytes of the record at p say of it, where its year,
    // month and day are all digits and its month is real: the days until it,
    // past days and a text that ends before the marker more than any within
    // (the record is due where days <= within_). False for any other record,
    // which judge_line() takes. Read eight bytes at a time, with no branch
    // on the answer.
    bool judge_digits(const char* p, std::uint32_t& days) const;

    // judge_line() for a record that judge_digits() does not take.
    void judge_other(std::string_view chunk, std::size_t start);

    // Writes the report line of a due record whose fields are all digits,
    // da days ahead.
    void report_due(std::string_view chunk, std::size_t start, std::uint32_t da);

    // Writes the report line of the marked record that starts at start, if
    // it is due; its text is at least 18 bytes long. False for a record
    // whose month is not 1 to 12, which is passed over with a message.
    bool report_record(std::string_view chunk, std::size_t start);

    // The verdict on a marked record from its first 18 bytes, and for a due
    // one the fields of its report line.
    Verdict judge(std::string_view head, Due& due) const;

    // Tells that the record whose line starts at start of chunk has no real month.
    void tell_bad_month(std::string_view chunk, std::size_t start);

    // Writes a report line of the format whose words are W.
    template <const struct LineWords& W>
    void write_line(const dostext::Format& format, std::string_view sm, std::string_view sd, std::string_view ch,
                    std::string_view last);

    // A line that comes in pieces: the bytes of chunk that belong to the line
    // in progress, up to its LF or the chunk's end, read on from where the
    // chunks before stopped. Returns where the chunk's own lines begin.
    std::size_t go_on(const dostext::Chunk& chunk);
    // The record of a line in pieces whose first 18 bytes are head: its
    // report line begun when it is due.
    void open_record(std::string_view head);

    std::int32_t today_;
    std::int32_t within_;
    std::uint64_t lines_ = 0;  // LFs before counted_ in this chunk and in the chunks before it
    std::size_t counted_ = 0;  // where in this chunk the count of lines stands
    const dostext::Format label_line_{texts::label_line.sjis};
    const dostext::Format countdown_line_{texts::countdown_line.sjis};
    Writer& out_;
    Writer& err_;

    // The line in pieces: its first bytes while fewer than 18 have come,
    // then whether it is reported, with its text written as it comes and
    // the end of its report line kept until the line ends.
    enum class Open { head, passed, reported };
    Open open_ = Open::passed;
    std::array<char, marker_offset + 1> head_;
    std::size_t head_size_ = 0;
    bool text_open_ = false;  // no NUL yet in the reported line's text
    std::array<char, tail_room> tail_;
    std::size_t tail_size_ = 0;
};

void Countdown::scan(const dostext::Chunk& piece) {
    const std::string_view chunk = piece.bytes;
    // A record is marked by the byte at offset 17 of its line, so a marked
    // record other than the chunk's first is an LF followed 18 bytes later
    // by '*'. '*', LF and NUL are below the smallest Shift_JIS trail byte, so
    // none of them is ever half of a character.
    std::size_t from = 0;
    if (!piece.starts_line || !piece.ends_line) {
        if (piece.starts_line) {
            open_ = Open::head;
            head_size_ = 0;
        }
        from = go_on(piece);
        if (from == chunk.size()) {
            // A piece that ends no line holds no LF to count.
            if (piece.ends_line) lines_ += dostext::count_byte(chunk, counted_, chunk.size(), '\n');
            counted_ = 0;
            return;
        }
        --from;  // the LF that ended the line, which the first line of the rest follows
    } else if (chunk.size() > marker_offset && chunk[marker_offset] == marker) {
        judge_line(chunk, 0);
    }
    // The lines are counted as the marked records are looked for; none lie
    // between the count's place and from.
    std::array<std::size_t, batch> lfs;
    while (out_.ok()) {
        std::size_t lines = 0;
        const std::size_t counted = counted_;
        const std::size_t found = dostext::count_spaced_pairs(chunk, from, '\n', marker, marker_offset + 1, lfs, lines);
        judge_lines(chunk, {lfs.data(), found});
        const std::size_t stop = found < lfs.size() ? chunk.size() : lfs[found - 1] + 1;
        // A bad month counted the lines up to its own, and the rest are
        // counted from there.
        lines_ += counted_ == counted ? lines : dostext::count_byte(chunk, counted_, stop, '\n');
        counted_ = stop;
        if (found < lfs.size()) break;
        from = stop;
    }
    lines_ += dostext::count_byte(chunk, counted_, chunk.size(), '\n');
    counted_ = 0;
}

std::size_t Countdown::go_on(const dostext::Chunk& piece) {
    const std::string_view chunk = piece.bytes;
    // A line passed over has nothing to look at but its end.
    if (open_ == Open::passed && !piece.ends_line) return chunk.size();
    // The line's part in this chunk: its text, up to a NUL or the CR of its
    // CR LF, which the reader never leaves apart from its LF.
    const dostext::LinePart line = dostext::first_line(piece);
    std::string_view text = line.text;
    if (open_ == Open::head) {
        const std::size_t need = head_.size() - head_size_;
        const std::size_t take = std::min(need, text.size());
        std::memcpy(head_.data() + head_size_, text.data(), take);
        head_size_ += take;
        text.remove_prefix(take);
        if (head_size_ == head_.size())
            open_record({head_.data(), head_.size()});
        else if (line.cut || line.ends)
            open_ = Open::passed;  // the text ends before the marker
    }
    if (open_ == Open::reported) {
        if (text_open_) out_.put(text);
        text_open_ = text_open_ && !line.cut;
        if (line.ends) {
            out_.put({tail_.data(), tail_size_});
            out_.crlf();
        }
    }
    if (line.ends) open_ = Open::passed;
    return line.next;
}

void Countdown::open_record(std::string_view head) {
    open_ = Open::passed;
    if (head[marker_offset] != marker) return;
    Due due;
    const Verdict verdict = judge(head, due);
    // Nothing of the line's own lies before it in this chunk.
    if (verdict == Verdict::bad_month) tell_bad_month(head, 0);
    if (verdict != Verdict::due) return;
    char start[2 + 1 + 2 + 1];
    std::size_t n = 0;
    const auto two = [&](std::string_view field) {  // %2s
        for (std::size_t k = field.size(); k < 2; ++k) start[n++] = ' ';
        for (const char c : field) start[n++] = c;
    };
    two(due.sm);
    start[n++] = '/';
    two(due.sd);
    start[n++] = ' ';
    out_.put({start, n});
    const LineWords& w = due.label ? label_words : countdown_words;
    tail_size_ = 0;
    for (const std::string_view part : {w.before_last, due.last, w.after_last}) {
        std::memcpy(tail_.data() + tail_size_, part.data(), part.size());
        tail_size_ += part.size();
    }
    open_ = Open::reported;
    text_open_ = true;
}

// Eight bytes as one number, the first byte lowest.
std::uint64_t load8(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

constexpr std::uint64_t each_byte(unsigned char c) {
    return 0x0101010101010101u * c;
}

// The high bit of each zero byte of x, and maybe of some bytes above the
// first: whether there is one, and where the first is, are exact.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    return (x - each_byte(1)) & ~x & each_byte(0x80);
}

// The same for the bytes of x below ' ', LF and NUL among them.
constexpr std::uint64_t controls(std::uint64_t x) {
    return (x - each_byte(' ')) & ~x & each_byte(0x80);
}

// Whether the bytes of x that m's high nibbles pick are all digits: their
// high nibble is 3, and adding 6 leaves it so (nothing carries out of a
// byte that passes the first test).
constexpr bool digits_at(std::uint64_t x, std::uint64_t m) {
    const std::uint64_t zeros = each_byte('0') & m;
    return ((x & m) == zeros) & (((x + (each_byte(6) & (m >> 4))) & m) == zeros);
}

// The days from 1 March to the first of each month, 1 to 12. The month is
// looked up, not tested: Januaries and Februaries are random among the
// records, and a branch on them was guessed wrong one time in six.
constexpr std::array<std::uint32_t, 16> days_from_march = [] {
    std::array<std::uint32_t, 16> days{};
    for (std::uint32_t m = 1; m <= 12; ++m) days[m] = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    return days;
}();

// nissuu() for a year of four digits, 0 to 9999, and a month from 1 to 12
// (any other month gives some number): an era on, no year is negative,
// and every division is by a constant and unsigned.
constexpr std::int32_t nissuu_of_digits(std::uint32_t y, std::uint32_t m, std::uint32_t d) {
    m &= 15;
    y += 400 - ((0b110u >> m) & 1);  // January and February count with the year before
    const std::uint32_t days = y * 365 + y / 4 - y / 100 + y / 400 + days_from_march[m] + d;
    return static_cast<std::int32_t>(days) - (146097 + 719468 + 1 + days_from_civil(1988, 12, 31));
}

constexpr bool same_as_nissuu(std::int16_t y) {
    for (std::int16_t m = 1; m <= 12; ++m)
        for (const std::int16_t d : {0, 1, 28, 31, 99})
            if (nissuu_of_digits(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(m),
                                 static_cast<std::uint32_t>(d)) != nissuu(y, m, d))
                return false;
    return true;
}
static_assert(same_as_nissuu(0) && same_as_nissuu(1) && same_as_nissuu(1600) && same_as_nissuu(1900) &&
              same_as_nissuu(1992) && same_as_nissuu(2000) && same_as_nissuu(2100) && same_as_nissuu(9999));

// In a record's first eight bytes the year (0 to 3) and the month (5, 6),
// in the next eight the day (8, 9).
constexpr std::uint64_t year_month_nibbles = 0x00F0F000F0F0F0F0, day_nibbles = 0xF0F0;

bool Countdown::judge_digits(const char* p, std::uint32_t& days) const {
    if constexpr (std::endian::native != std::endian::little) return false;
    // The 18 bytes up to the marker are at p: bytes 0 to 7 in a, 8 to 15 in
    // b, 9 to 16 in c.
    const std::uint64_t a = load8(p), b = load8(p + 8), c = load8(p + 9);
    if (!digits_at(a, year_month_nibbles) || !digits_at(b, day_nibbles)) return false;
    // Each digit next to the one after it, ten times the one plus the other,
    // in one multiplication: bytes 0 and 2 of pairs hold the year's two
    // halves and byte 5 the month. No byte carries into the next.
    const std::uint64_t nibbles = a & each_byte(0x0F);
    const std::uint64_t pairs = nibbles * 10 + (nibbles >> 8);
    const auto month = static_cast<std::uint32_t>((pairs >> 40) & 0xFF);
    // Digits are neither LF nor NUL, so any in a or c is one of the others;
    // the marker is neither, nor CR, so no CR LF ends the text before it.
    // Most records hold no control byte there at all, which one test a word
    // tells.
    const std::uint64_t lfs = each_byte('\n');
    const bool short_text = (controls(a) | controls(c)) != 0 &&
                            (zero_bytes(a) | zero_bytes(a ^ lfs) | zero_bytes(c) | zero_bytes(c ^ lfs)) != 0;
    // A short text has no month to tell of.
    if (!short_text && !(month >= 1 && month <= 12)) return false;
    const auto year = static_cast<std::uint32_t>((pairs & 0xFF) * 100 + ((pairs >> 16) & 0xFF));
    const auto day = static_cast<std::uint32_t>((b & 0x0F) * 10 + ((b >> 8) & 0x0F));
    // Past days wrap around to more than any within; for a short text's
    // month, which may be none, the count means nothing.
    days = static_cast<std::uint32_t>(nissuu_of_digits(year, month, day) - today_) |
           (0u - static_cast<std::uint32_t>(short_text));
    return true;
}

// The label lines' ends, whole: before_last, the label, after_last, CR LF.
struct LabelTail {
    std::array<char, 32> bytes{};
    std::size_t size = 0;
};

constexpr LabelTail label_tail(std::string_view label) {
    LabelTail t;
    for (const std::string_view part :
         {label_words.before_last, label, label_words.after_last, std::string_view("\r\n")})
        for (const char c : part) t.bytes[t.size++] = c;
    return t;
}

constexpr std::array<LabelTail, 3> label_tails{label_tail(texts::mes[0].sjis), label_tail(texts::mes[1].sjis),
                                               label_tail(texts::mes[2].sjis)};
static_assert(label_words.before_last.size() + label_words.after_last.size() + 2 + 14 <= 32);

// The end of a count's line after the count: after_last and CR LF.
constexpr std::array<char, 4> count_end{countdown_words.after_last[0], countdown_words.after_last[1], '\r', '\n'};
static_assert(countdown_words.after_last.size() == 2);

// Where the text that starts at from ends, at a NUL, or at the line's CR LF
// or LF, or at the end of the input; the byte before from is no CR. Most
// texts are short, and their end is looked for eight bytes at a time before
// the wide search takes over.
std::size_t text_end(std::string_view chunk, std::size_t from) {
    std::size_t stop = std::string_view::npos;
    std::size_t i = from;
    for (int k = 0; k < 4 && i + 8 <= chunk.size(); ++k, i += 8)
        if (const std::uint64_t m =
                zero_bytes(load8(chunk.data() + i)) | zero_bytes(load8(chunk.data() + i) ^ each_byte('\n'))) {
            stop = i + static_cast<std::size_t>(std::countr_zero(m)) / 8;
            break;
        }
    if (stop == std::string_view::npos) stop = dostext::find_either(chunk, i, '\n', '\0');
    if (stop == std::string_view::npos) return chunk.size();
    return chunk[stop] == '\n' && chunk[stop - 1] == '\r' ? stop - 1 : stop;
}

void Countdown::report_due(std::string_view chunk, std::size_t start, std::uint32_t da) {
    const std::size_t from = start + marker_offset + 1;
    const std::size_t end = text_end(chunk, from);
    const std::size_t size = end - from;
    // Room to copy the text 16 bytes at a time, and for the longest end.
    char* const o = out_.room(2 + 1 + 2 + 1 + size + 16 + tail_room);
    if (!o) {
        // A line longer than the buffer goes the general way.
        report_record(chunk, start);
        return;
    }
    const char* const p = chunk.data() + start;
    o[0] = p[5];
    o[1] = p[6];
    o[2] = '/';
    o[3] = p[8];
    o[4] = p[9];
    o[5] = ' ';
    char* q = o + 6;
    if (from + ((size + 15) & ~std::size_t{15}) <= chunk.size()) {
        for (std::size_t k = 0; k < size; k += 16) std::memcpy(q + k, chunk.data() + from + k, 16);
    } else {
        std::memcpy(q, chunk.data() + from, size);
    }
    q += size;
    if (da <= 2) {
        const LabelTail& t = label_tails[da];
        std::memcpy(q, t.bytes.data(), t.bytes.size());
        q += t.size;
    } else {
        constexpr std::size_t before = countdown_words.before_last.size();
        static_assert(before >= 5);  // where put_count() may write before the count
        char* const end = put_count(q + before, da);
        std::memcpy(q, countdown_words.before_last.data(), before);
        q = end;
        std::memcpy(q, count_end.data(), count_end.size());
        q += count_end.size();
    }
    out_.advance(static_cast<std::size_t>(q - o));
}

void Countdown::judge_lines(std::string_view chunk, std::span<const std::size_t> lfs) {
    // Where half the records are due, whether the next one is would be
    // guessed wrong as often as right: the records are judged first, the
    // due ones kept, and their lines written after. A record judged the
    // general way waits until the lines of those before it are written.
    struct Due {
        std::size_t start;
        std::uint32_t days;
    };
    std::array<Due, batch> due;
    const auto within = static_cast<std::uint32_t>(within_);
    std::size_t k = 0;
    while (k < lfs.size()) {
        std::size_t n = 0;
        const std::size_t end = std::min(lfs.size(), k + due.size());
        for (; k < end; ++k) {
            const std::size_t start = lfs[k] + 1;
            std::uint32_t days;
            if (!judge_digits(chunk.data() + start, days)) break;
            due[n] = {start, days};
            n += days <= within;
        }
        for (std::size_t i = 0; i < n; ++i) report_due(chunk, due[i].start, due[i].days);
        if (k < end) judge_other(chunk, lfs[k++] + 1);
    }
}

void Countdown::judge_line(std::string_view chunk, std::size_t start) {
    if (std::uint32_t days; judge_digits(chunk.data() + start, days)) {
        if (days <= static_cast<std::uint32_t>(within_)) report_due(chunk, start, days);
        return;
    }
    judge_other(chunk, start);
}

void Countdown::judge_other(std::string_view chunk, std::size_t start) {
    // A short line leaves the '*' to a later line, and a NUL before it
    // takes the marker away.
    if (!dostext::text_reaches(chunk, start, marker_offset + 1)) return;
    if (!report_record(chunk, start)) tell_bad_month(chunk, start);
}

void Countdown::tell_bad_month(std::string_view chunk, std::size_t start) {
    // Lines are counted only for a bad month, which is rare, and each time
    // only from where the count last stopped.
    lines_ += dostext::count_byte(chunk, counted_, start, '\n');
    counted_ = start;
    const std::uint64_t line = lines_ + 1;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
    err_.format(texts::bad_month.sjis, {std::string_view(digits, static_cast<std::size_t>(end - digits))});
    err_.flush();
}

Verdict Countdown::judge(std::string_view head, Due& due) const {
    using dostext::mid;
    using dostext::to_int16;
    due.sm = mid(head, 6, 2);
    due.sd = mid(head, 9, 2);
    const std::int16_t syear = to_int16(mid(head, 1, 4));
    const std::int16_t smonth = to_int16(due.sm);
    const std::int16_t sday = to_int16(due.sd);
    if (!valid_month(smonth)) return Verdict::bad_month;
    const std::int32_t da = nissuu(syear, smonth, sday) - today_;
    if (da < 0 || da > within_) return Verdict::passed;
    due.label = da <= 2;
    due.last = due.label ? texts::mes[da].sjis : num_to_zen(due.dnum, da);
    return Verdict::due;
}

bool Countdown::report_record(std::string_view chunk, std::size_t start) {
    using dostext::mid;
    using dostext::to_int16;
    // The fields lie in the record's first 18 bytes, which are all its own:
    // the end of its line is looked for only when it is reported. judge()
    // says the same for a line in pieces; written out here again, the fields
    // stay in registers: a dense report took a tenth longer through judge().
    const std::string_view head = chunk.substr(start, marker_offset + 1);
    const std::string_view sm = mid(head, 6, 2);
    const std::string_view sd = mid(head, 9, 2);
    const std::int16_t syear = to_int16(mid(head, 1, 4));
    const std::int16_t smonth = to_int16(sm);
    const std::int16_t sday = to_int16(sd);
    if (!valid_month(smonth)) return false;
    const std::int32_t da = nissuu(syear, smonth, sday) - today_;
    if (da < 0 || da > within_) return true;
    const std::string_view ch = dostext::line_around(chunk, start).text(chunk).substr(marker_offset + 1);
    if (da <= 2) {
        write_line<label_words>(label_line_, sm, sd, ch, texts::mes[da].sjis);
    } else {
        ZenBuffer dnum;
        write_line<countdown_words>(countdown_line_, sm, sd, ch, num_to_zen(dnum, da));
    }
    return true;
}

// Most report lines are short: each goes into the writer's buffer in one
// pass, its fixed pieces of known length; a line too long for the buffer
// takes the general way.
template <const LineWords& W>
void Countdown::write_line(const dostext::Format& format, std::string_view sm, std::string_view sd, std::string_view ch,
                           std::string_view last) {
    // Besides the pieces: up to two spaces for each %2s field, '/', ' ' and CR LF.
    constexpr std::size_t fixed = 2 + 2 + 1 + 1 + 2;
    char* const start =
        out_.room(sm.size() + sd.size() + ch.size() + last.size() + fixed + W.before_last.size() + W.after_last.size());
    if (!start) {
        out_.format(format, {sm, sd, ch, last});
        return;
    }
    char* p = start;
    const auto two = [&p](std::string_view field) {  // %2s
        if (field.size() < 2) *p++ = ' ';
        if (field.size() < 1) *p++ = ' ';
        for (const char c : field) *p++ = c;
    };
    two(sm);
    *p++ = '/';
    two(sd);
    *p++ = ' ';
    std::memcpy(p, ch.data(), ch.size());
    p += ch.size();
    std::memcpy(p, W.before_last.data(), W.before_last.size());
    p += W.before_last.size();
    std::memcpy(p, last.data(), last.size());
    p += last.size();
    std::memcpy(p, W.after_last.data(), W.after_last.size());
    p += W.after_last.size();
    *p++ = '\r';
    *p++ = '\n';
    out_.advance(static_cast<std::size_t>(p - start));
}

}  // namespace

std::string_view num_to_zen(ZenBuffer& dnum, std::int32_t num) {
    // Past the 5 bytes that put_count() may write before a short count.
    char* const start = dnum.data() + (num < 100000 ? 5 : 0);
    static_assert(sizeof(ZenBuffer) >= 5 + 1 + 2 * 5 && sizeof(ZenBuffer) >= 1 + 2 * 10);
    const char* const end = put_count(start, static_cast<std::uint32_t>(num));
    return {start, static_cast<std::size_t>(end - start)};
}

namespace {

enum OwnOption { today_option = dostext::own_ids, within_option };
constexpr dostext::Option own_options[] = {
    {today_option, '\0', "today", true},
    {within_option, '\0', "within", true},
};

constexpr std::int32_t max_within = 99999;

// A whole number of days from 0 to max_within, digits only.
std::optional<std::int32_t> parse_within(std::string_view text) {
    std::int32_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || text[0] == '-' || ec != std::errc() || end != text.data() + text.size() || n > max_within)
        return std::nullopt;
    return n;
}

// The date that the report counts from: --today's, or else the clock's.
std::optional<Date> today_of(dostext::Run& run, std::optional<std::string_view> text) {
    if (!text) {
        // Never a report from a date that was not read.
        const auto today = get_date();
        if (!today) say(run.err(), texts::no_clock);
        return today;
    }
    const auto date = parse_iso_date(*text);
    if (!date) run.refuse(texts::bad_today, *text);
    return date;
}

// The days within which a record is reported: --within's, or all of them.
std::optional<std::int32_t> within_of(dostext::Run& run, std::optional<std::string_view> text) {
    if (!text) return std::numeric_limits<std::int32_t>::max();
    const auto days = parse_within(*text);
    if (!days) run.refuse(texts::bad_within, *text);
    return days;
}

}  // namespace

int run(std::span<const char* const> args, dostext::ByteSink& out, dostext::ByteSink& err) {
    dostext::Run run(texts::command, out, err);
    std::optional<std::string_view> today_text, within_text;
    const auto line = dostext::parse_command_line(args, own_options, [&](int id, std::string_view value) {
        (id == today_option ? today_text : within_text) = value;
    });
    if (const auto status = run.answer(line)) return *status;
    const auto today = today_of(run, today_text);
    if (!today) return 1;
    const auto within = within_of(run, within_text);
    if (!within || !run.open(line)) return 1;
    run.out().text(texts::heading.sjis);
    Countdown countdown(*today, *within, run.out(), run.err());
    while (const auto chunk = run.next_chunk()) countdown.scan(*chunk);
    return run.finish();
}

int write_report(dostext::ByteSource& source, Date today, Writer& out, Writer& err, std::int32_t within,
                 const dostext::FailureTexts& failures, std::size_t block) {
    out.text(texts::heading.sjis);
    Countdown countdown(today, within, out, err);
    dostext::Scan scan(source, block);
    while (const auto chunk = scan.next_chunk(out)) countdown.scan(*chunk);
    return scan.finish(out, err, failures);
}

}  // namespace tarvosk
