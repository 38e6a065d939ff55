#include "deadline/report.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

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
    std::array<std::size_t, 256> lfs;
    while (out_.ok()) {
        const std::size_t found = dostext::find_spaced_pairs(chunk, from, '\n', marker, marker_offset + 1, lfs);
        for (std::size_t k = 0; k < found; ++k) judge_line(chunk, lfs[k] + 1);
        if (found < lfs.size()) break;
        from = lfs[found - 1] + 1;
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

void Countdown::judge_line(std::string_view chunk, std::size_t start) {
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
    // From the last digit back, so that each goes where it stays.
    char* const end = dnum.data() + dnum.size();
    char* p = end;
    auto n = static_cast<std::uint32_t>(num);
    do {
        p -= 2;
        std::memcpy(p, zen(static_cast<int>(n % 10)), 2);
        n /= 10;
    } while (n != 0);
    // The tens place of a one-digit count shows as a full-width space, so
    // that counts of one and two digits line up; other leading zeros go.
    if (end - p == 2) {
        p -= 2;
        std::memcpy(p, texts::zen_space.sjis.data(), 2);
    }
    *--p = ' ';
    return {p, static_cast<std::size_t>(end - p)};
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
