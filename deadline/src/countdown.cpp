#include "deadline/countdown.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>
#include <limits>

#include "dostext/bytes.hpp"
#include "dostext/fields.hpp"
#include "dostext/scan.hpp"
#include "dostext/texts_table.hpp"
#include "dostext/words.hpp"
#include "sift.hpp"

namespace tarvosk {

namespace {

using dostext::each_byte;
using dostext::load8;

// The marked records looked for at a time.
constexpr std::size_t batch = 256;

bool is_marked(std::string_view chunk, std::size_t start) {
    return start + marker_offset < chunk.size() && chunk[start + marker_offset] == marker;
}

// What the first 18 bytes of the record at p say of it, where its year,
// month and day are all digits and its month is real: the days from today
// until it, past days and a text that ends before the marker more than any
// within (the record is due where days <= within). False for any other
// record, which judge_in_general() takes. Read sixteen bytes at a time,
// with no branch on the answer.
[[gnu::always_inline]] inline bool judge_digits(const char* p, std::int32_t today, std::uint32_t& days) {
    if constexpr (std::endian::native != std::endian::little) return false;
    // The year (bytes 0 to 3), the month (5, 6) and the day (8, 9), all
    // tested in one step.
    constexpr unsigned date_digits = 0b11'0110'1111;
    if ((dostext::digit_bits16(p) & date_digits) != date_digits) return false;
    // Each digit next to the one after it, ten times the one plus the other,
    // in one multiplication: bytes 0 and 2 of pairs hold the year's two
    // halves and byte 5 the month. No byte carries into the next.
    const std::uint64_t a = load8(p), b = load8(p + 8);
    const std::uint64_t nibbles = a & each_byte(0x0F);
    const std::uint64_t pairs = nibbles * 10 + (nibbles >> 8);
    const auto month = static_cast<std::uint32_t>((pairs >> 40) & 0xFF);
    // Byte 0 is a digit, so the 16 bytes after it hold whatever LF or NUL
    // there is before the marker; the marker is neither, nor CR, so no CR LF
    // ends the text before it.
    const bool short_text = dostext::text_end_bits16(p + 1) != 0;
    // A short text has no month to tell of.
    if (static_cast<unsigned>(month - 1 > 11) & static_cast<unsigned>(!short_text)) return false;
    const auto year = static_cast<std::uint32_t>((pairs & 0xFF) * 100 + ((pairs >> 16) & 0xFF));
    const auto day = static_cast<std::uint32_t>((b & 0x0F) * 10 + ((b >> 8) & 0x0F));
    // Past days wrap around to more than any within; for a short text's
    // month, which may be none, the count means nothing.
    days = static_cast<std::uint32_t>(nissuu_of_digits(year, month, day) - today) |
           (0u - static_cast<std::uint32_t>(short_text));
    return true;
}

// The first four bytes of a record as one number, the first byte highest:
// for four digits, the smaller number is the earlier year.
constexpr std::uint32_t year_key(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3]));
}

// year_key() of the year's four digits, for a year from 0 to 9999.
constexpr std::uint32_t year_key_of(std::int32_t year) {
    assert(year >= 0 && year <= 9999);
    const char digits[4] = {static_cast<char>('0' + year / 1000), static_cast<char>('0' + year / 100 % 10),
                            static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10)};
    return year_key(digits);
}

static_assert(year_key_of(1999) < year_key_of(2000) && year_key_of(0) == 0x30303030);

// The key that the years before today's last year are below: none for a
// today in the year 1 or before, all four-digit ones past the year 10000.
constexpr std::uint32_t long_past_key(std::int32_t today_year) {
    if (today_year - 1 <= 0) return 0;
    if (today_year - 1 > 9999) return std::numeric_limits<std::uint32_t>::max();
    return year_key_of(today_year - 1);
}

// Whether the record at p comes to nothing, as judge_digits() or
// judge_in_general() would find at more cost: its text ends before the
// marker, or its date, all digits and of a real month, lies in a year
// before `before`, the key of two years before today's or less, so that not
// even a day of 99 brings it up to today. Looked at with no branch;
// keep_live_records() tells the same of eight records at a time.
[[gnu::always_inline]] inline bool comes_to_nothing(const char* p, std::uint32_t before) {
    constexpr unsigned date_digits = 0b11'0110'1111;
    const bool dated = (dostext::digit_bits16(p) & date_digits) == date_digits;
    const bool short_text = dostext::text_end_bits16(p + 1) != 0;
    // "01" to "12" as the year's key takes its digits; for two digits the
    // smaller number is the smaller month.
    const auto month = static_cast<std::uint32_t>(static_cast<unsigned char>(p[5])) << 8 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(p[6]));
    const bool real_month = month - 0x3031u <= 0x3132u - 0x3031u;
    const bool long_past = year_key(p) < before;
    return short_text | (dated & real_month & long_past);
}

}  // namespace

Countdown::Countdown(Date today, std::int32_t within, dostext::Writer& out, dostext::Writer& err, std::string_view file)
    : today_(nissuu(today.year, today.month, today.day)),
      within_(within),
      out_(out),
      err_(err),
      file_(file),
      report_(out),
      long_past_(long_past_key(today.year)) {
    assert(within >= 0);
}

std::size_t Countdown::scan(const dostext::Chunk& given) {
    // The search for the marked records looks for a Ctrl-Z as it goes; the
    // first line, which is looked at before it, is looked at for one here.
    dostext::Chunk piece = given;
    std::size_t ctrl_z = std::string_view::npos;
    if (piece.ctrl_z_unseen) {
        const std::size_t first = dostext::find_either(piece.bytes, 0, '\n', dostext::ctrl_z);
        if (first != std::string_view::npos && piece.bytes[first] == dostext::ctrl_z) {
            ctrl_z = first;
            piece.bytes = piece.bytes.substr(0, first);
            if (piece.bytes.empty()) return ctrl_z;
        }
    }
    std::string_view chunk = piece.bytes;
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
        from = continue_line(piece);
        if (from == chunk.size()) {
            // A piece that ends no line holds no LF to count.
            if (piece.ends_line) lines_ += dostext::count_byte(chunk, counted_, chunk.size(), '\n');
            counted_ = 0;
            return ctrl_z;
        }
        --from;  // the LF that ended the line, which the first line of the rest follows
        assert(chunk[from] == '\n');
    } else if (is_marked(chunk, 0)) {
        judge_line(chunk, 0);
    }
    // The lines are counted as the marked records are looked for; none lie
    // between the count's place and from.
    std::array<std::size_t, batch> lfs;
    while (out_.ok()) {
        std::size_t lines = 0;
        const std::size_t counted = counted_;
        const std::size_t found =
            dostext::count_spaced_pairs(chunk, from, '\n', marker, head_size, dostext::ctrl_z, lfs, lines, ctrl_z);
        if (ctrl_z != std::string_view::npos) chunk = chunk.substr(0, ctrl_z);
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
    return ctrl_z;
}

std::size_t Countdown::continue_line(const dostext::Chunk& piece) {
    const std::string_view chunk = piece.bytes;
    // A line passed over has nothing to look at but its end.
    if (open_ == Open::skipped && !piece.ends_line) return chunk.size();
    // The line's part in this chunk: its text, up to a NUL or the CR of its
    // CR LF, which the reader never leaves apart from its LF.
    const dostext::LinePart line = dostext::first_line(piece);
    std::string_view text = line.text;
    if (open_ == Open::head) {
        assert(head_size_ < head_.size());
        const std::size_t copied = std::min(head_.size() - head_size_, text.size());
        std::memcpy(head_.data() + head_size_, text.data(), copied);
        head_size_ += copied;
        text.remove_prefix(copied);
        if (head_size_ == head_.size())
            begin_line_in_pieces({head_.data(), head_.size()});
        else if (line.cut || line.ends)
            open_ = Open::skipped;  // the text ends before the marker
    }
    if (open_ == Open::reported) {
        if (copying_text_) report_.put_text(text);
        copying_text_ = copying_text_ && !line.cut;
        if (line.ends) report_.end();
    }
    if (line.ends) open_ = Open::skipped;
    return line.next;
}

void Countdown::begin_line_in_pieces(std::string_view head) {
    open_ = Open::skipped;
    if (head[marker_offset] != marker) return;
    LineFields fields;
    const Verdict verdict = judge_head(head, fields);
    // Nothing of the line's own lies before it in this chunk.
    if (verdict == Verdict::bad_month) tell_bad_month(head, 0);
    if (verdict != Verdict::due) return;
    report_.begin(fields);
    open_ = Open::reported;
    copying_text_ = true;
}

void Countdown::judge_lines(std::string_view chunk, std::span<const std::size_t> lfs) {
    // Where half the records are due, whether the next one is would be
    // guessed wrong as often as right: the records are judged first, the
    // due ones kept, and their lines written after. A record judged the
    // general way waits until the lines of those before it are written.
    std::array<DueRecord, batch> due;
    const auto within = static_cast<std::uint32_t>(within_);
    // Where most marked records are long past, those that come to nothing
    // are passed over first, in fewer steps than judging takes, with no
    // branch on which they are: the rest are judged in order. Where fewer
    // than half come to nothing, the look costs more than it spares, and
    // it pauses for some batches; looked at eight at a time, it still pays
    // where a quarter do.
    std::array<std::size_t, batch> judged;
    if (sifting_paused_ > 0) {
        --sifting_paused_;
    } else {
        assert(lfs.size() <= judged.size());
        std::size_t done;
        std::size_t left = detail::keep_live_records(chunk.data(), lfs, judged.data(), long_past_, done);
        for (const std::size_t lf : lfs.subspan(done)) {
            assert(is_marked(chunk, lf + 1));
            judged[left] = lf;
            left += !comes_to_nothing(chunk.data() + lf + 1, long_past_);
        }
        if (done > 0 ? 4 * left > 3 * lfs.size() : 2 * left > lfs.size()) sifting_paused_ = 16;
        lfs = {judged.data(), left};
    }
    std::size_t k = 0;
    while (k < lfs.size()) {
        std::size_t n = 0;
        const std::size_t end = std::min(lfs.size(), k + due.size());
        for (; k < end; ++k) {
            const std::size_t start = lfs[k] + 1;
            assert(is_marked(chunk, start));
            std::uint32_t days;
            if (!judge_digits(chunk.data() + start, today_, days)) break;
            due[n] = {start, days};
            n += days <= within;
        }
        for (std::size_t i = 0; i < n;) {
            i += report_.write_lines(chunk, {due.data() + i, n - i});
            if (i < n) judge_in_general(chunk, due[i++].start);
        }
        if (k < end) judge_in_general(chunk, lfs[k++] + 1);
    }
}

void Countdown::judge_line(std::string_view chunk, std::size_t start) {
    assert(is_marked(chunk, start));
    if (std::uint32_t days; judge_digits(chunk.data() + start, today_, days)) {
        const DueRecord record{start, days};
        if (days <= static_cast<std::uint32_t>(within_) && report_.write_lines(chunk, {&record, 1}) == 0)
            judge_in_general(chunk, start);
        return;
    }
    judge_in_general(chunk, start);
}

void Countdown::judge_in_general(std::string_view chunk, std::size_t start) {
    // A short line leaves the '*' to a later line, and a NUL before it
    // takes the marker away.
    if (!dostext::text_reaches(chunk, start, head_size)) return;
    // The fields lie in the record's first 18 bytes, which are all its own:
    // the end of its line is looked for only when it is reported.
    LineFields fields;
    switch (judge_head(chunk.substr(start, head_size), fields)) {
        case Verdict::bad_month:
            tell_bad_month(chunk, start);
            break;
        case Verdict::not_due:
            break;
        case Verdict::due:
            report_.write(fields, dostext::line_around(chunk, start).text(chunk).substr(head_size));
            break;
    }
}

void Countdown::tell_bad_month(std::string_view chunk, std::size_t start) {
    // Lines are counted only for a bad month, which is rare, and each time
    // only from where the count last stopped.
    assert(counted_ <= start);
    lines_ += dostext::count_byte(chunk, counted_, start, '\n');
    counted_ = start;
    const std::uint64_t line = lines_ + 1;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
    err_.format(texts::bad_month.sjis, {file_, std::string_view(digits, static_cast<std::size_t>(end - digits))});
    err_.flush();
}

Countdown::Verdict Countdown::judge_head(std::string_view head, LineFields& fields) const {
    assert(head.size() == head_size && head[marker_offset] == marker);
    using dostext::mid;
    using dostext::to_int16;
    fields.month = mid(head, 6, 2);
    fields.day = mid(head, 9, 2);
    const std::int16_t syear = to_int16(mid(head, 1, 4));
    const std::int16_t smonth = to_int16(fields.month);
    const std::int16_t sday = to_int16(fields.day);
    if (!valid_month(smonth)) return Verdict::bad_month;
    const std::int32_t da = nissuu(syear, smonth, sday) - today_;
    if (da < 0 || da > within_) return Verdict::not_due;
    fields.days = static_cast<std::uint32_t>(da);
    return Verdict::due;
}

int write_report(dostext::ByteSource& source, Date today, dostext::Writer& out, dostext::Writer& err,
                 std::int32_t within, const dostext::FailureTexts& failures, std::size_t block) {
    out.text(texts::heading.sjis);
    Countdown countdown(today, within, out, err, dostext::texts::stdin_name.sjis);
    dostext::Scan scan(source, block);
    scan.leave_ctrl_z();
    while (const auto chunk = scan.next_chunk(out))
        if (const std::size_t ctrl_z = countdown.scan(*chunk); ctrl_z != std::string_view::npos)
            scan.end_at(*chunk, ctrl_z);
    return scan.finish(out, err, failures);
}

}  // namespace tarvosk
