#include "deadline/report_line.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "deadline/full_width.hpp"
#include "deadline/texts.hpp"
#include "dostext/bytes.hpp"
#include "dostext/words.hpp"

namespace tarvosk {

namespace {

using dostext::each_byte;
using dostext::load8;
using dostext::zero_bytes;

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

// The words and the label or the count fit in the end kept of a line in pieces.
static_assert(label_words.before_last.size() + label_words.after_last.size() + sizeof(ZenBuffer) <= tail_room);
static_assert(countdown_words.before_last.size() + countdown_words.after_last.size() + sizeof(ZenBuffer) <= tail_room);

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

// The bytes of a short text copied in one step.
constexpr std::size_t one_step = 64;

// Where the text that starts at from ends, at a NUL, or at the line's CR LF
// or LF, or at the end of the input; the byte before from is no CR, and the
// `clear` bytes from it hold neither LF nor NUL. Most texts are short, and
// their end is looked for eight bytes at a time before the wide search takes
// over.
std::size_t text_end(std::string_view chunk, std::size_t from, std::size_t clear) {
    assert(from > 0 && from + clear <= chunk.size() && chunk[from - 1] != '\r');
    std::size_t stop = std::string_view::npos;
    std::size_t i = from + clear;
    for (int k = 0; k < 4 && clear == 0 && i + 8 <= chunk.size(); ++k, i += 8)
        if (const std::uint64_t m =
                zero_bytes(load8(chunk.data() + i)) | zero_bytes(load8(chunk.data() + i) ^ each_byte('\n'))) {
            stop = i + static_cast<std::size_t>(std::countr_zero(m)) / 8;
            break;
        }
    if (stop == std::string_view::npos) stop = dostext::find_either(chunk, i, '\n', '\0');
    if (stop == std::string_view::npos) return chunk.size();
    return chunk[stop] == '\n' && chunk[stop - 1] == '\r' ? stop - 1 : stop;
}

// A %2s field: right-aligned in two bytes.
char* put_field(char* p, std::string_view field) {
    assert(field.size() <= 2);
    p[0] = field.size() == 2 ? field[0] : ' ';
    p[1] = field.empty() ? ' ' : field.back();
    return p + 2;
}

// Most report lines are short: each goes into the writer's buffer in one
// pass, its fixed pieces of known length; a line too long for the buffer
// takes the general way.
template <const LineWords& W>
void write_line(dostext::Writer& out, const dostext::Format& format, const LineFields& fields, std::string_view text,
                std::string_view last) {
    // Besides the pieces: up to two spaces for each %2s field, '/', ' ' and CR LF.
    constexpr std::size_t fixed = 2 + 2 + 1 + 1 + 2;
    char* const start = out.room(fields.month.size() + fields.day.size() + text.size() + last.size() + fixed +
                                 W.before_last.size() + W.after_last.size());
    if (!start) {
        out.format(format, {fields.month, fields.day, text, last});
        return;
    }
    char* p = put_field(start, fields.month);
    *p++ = '/';
    p = put_field(p, fields.day);
    *p++ = ' ';
    for (const std::string_view part : {text, W.before_last, last, W.after_last}) {
        std::memcpy(p, part.data(), part.size());
        p += part.size();
    }
    *p++ = '\r';
    *p++ = '\n';
    out.advance(static_cast<std::size_t>(p - start));
}

// What a line written from digits ends with: the label, or the count of
// days with the words around it, and CR LF; written at q, returns its end.
[[gnu::always_inline]] inline char* put_end(char* q, std::uint32_t days) {
    if (days <= 2) {
        const LabelTail& t = label_tails[days];
        std::memcpy(q, t.bytes.data(), t.bytes.size());
        return q + t.size;
    }
    constexpr std::size_t before = countdown_words.before_last.size();
    static_assert(before >= full_width::room_before);
    char* const count_stop = put_count(q + before, days);
    std::memcpy(q, countdown_words.before_last.data(), before);
    std::memcpy(count_stop, count_end.data(), count_end.size());
    return count_stop + count_end.size();
}

// The month and day of the record at p, two digits each, as a line begins
// with them; written at o, returns their end.
[[gnu::always_inline]] inline char* put_digit_fields(char* o, const char* p) {
    o[0] = p[5];
    o[1] = p[6];
    o[2] = '/';
    o[3] = p[8];
    o[4] = p[9];
    o[5] = ' ';
    return o + 6;
}

// The text of size bytes from `from` written at o, in the `copied` bytes
// (size rounded up to 16) that the room holds: 16 bytes at a time where the
// chunk goes on that far.
void copy_text(char* o, std::string_view chunk, std::size_t from, std::size_t size, std::size_t copied) {
    if (from + copied <= chunk.size()) {
        for (std::size_t k = 0; k < size; k += 16) std::memcpy(o + k, chunk.data() + from + k, 16);
    } else {
        std::memcpy(o, chunk.data() + from, size);
    }
}

// The longest line whose text ends within one step, and how many of them
// write_lines() makes room for at a time: enough that a look at the room is
// rare, few enough that the buffer still goes out nearly full.
constexpr std::size_t longest_short_line = 2 + 1 + 2 + 1 + one_step + tail_room;
constexpr std::size_t short_lines_at_a_time = 64;

}  // namespace

LineWriter::LineWriter(dostext::Writer& out)
    : out_(out), label_line_(texts::label_line.sjis), countdown_line_(texts::countdown_line.sjis) {}

std::size_t LineWriter::write_lines(std::string_view chunk, std::span<const DueRecord> due) {
    std::size_t i = 0;
    while (i < due.size()) {
        const std::size_t group = std::min(due.size() - i, short_lines_at_a_time);
        char* const o = out_.room(group * longest_short_line);
        char* const room_end = o ? o + group * longest_short_line : nullptr;
        char* q = o;
        std::size_t clear = 0;  // of the text that stopped the group, the bytes known to hold no end
        for (; o && i < due.size(); ++i) {
            // A text that ends within 64 bytes, with the chunk going on
            // that far, is measured and copied in one step each, whatever
            // its length: where the lengths vary, a loop over them is
            // guessed wrong for every line.
            const std::size_t from = due[i].start + head_size;
            const bool step = from + one_step <= chunk.size();
            const std::uint64_t ends = step ? dostext::text_end_bits(chunk.data() + from) : 0;
            const char* const record = chunk.data() + due[i].start;
            clear = 0;
            if (ends != 0) {
                if (room_end - q < static_cast<std::ptrdiff_t>(longest_short_line)) break;
                const std::size_t stop = from + static_cast<std::size_t>(std::countr_zero(ends));
                // The CR of a CR LF is no part of the text; the byte before
                // the text is the marker.
                const std::size_t size =
                    stop - from -
                    (static_cast<unsigned>(chunk[stop] == '\n') & static_cast<unsigned>(chunk[stop - 1] == '\r'));
                char* const text = put_digit_fields(q, record);
                std::memcpy(text, chunk.data() + from, one_step);
                q = put_end(text + size, due[i].days);
                continue;
            }
            // A longer text, or one near the chunk's end, goes in 16 bytes
            // at a time while the group's room holds it.
            clear = step ? one_step : 0;
            const std::size_t size = text_end(chunk, from, clear) - from;
            const std::size_t copied = (size + 15) & ~std::size_t{15};
            if (room_end - q < static_cast<std::ptrdiff_t>(2 + 1 + 2 + 1 + copied + tail_room)) break;
            char* const text = put_digit_fields(q, record);
            copy_text(text, chunk, from, size, copied);
            q = put_end(text + size, due[i].days);
        }
        out_.advance(static_cast<std::size_t>(q - o));
        if (i == due.size()) break;
        // A buffer too small for the group, or a line too long for the room
        // left in it: the line alone.
        if (!write_line_alone(chunk, due[i], clear)) break;
        ++i;
    }
    return i;
}

bool LineWriter::write_line_alone(std::string_view chunk, const DueRecord& record, std::size_t clear) {
    const std::size_t from = record.start + head_size;
    const std::size_t size = text_end(chunk, from, clear) - from;
    const std::size_t copied = (size + 15) & ~std::size_t{15};
    char* const o = out_.room(2 + 1 + 2 + 1 + copied + tail_room);
    if (!o) return false;
    char* const text = put_digit_fields(o, chunk.data() + record.start);
    copy_text(text, chunk, from, size, copied);
    out_.advance(static_cast<std::size_t>(put_end(text + size, record.days) - o));
    return true;
}

void LineWriter::write(const LineFields& fields, std::string_view text) {
    if (fields.days <= 2) {
        write_line<label_words>(out_, label_line_, fields, text, texts::mes[fields.days].sjis);
    } else {
        ZenBuffer dnum;
        write_line<countdown_words>(out_, countdown_line_, fields, text,
                                    num_to_zen(dnum, static_cast<std::int32_t>(fields.days)));
    }
}

void LineWriter::begin(const LineFields& fields) {
    char start[2 + 1 + 2 + 1];
    char* p = put_field(start, fields.month);
    *p++ = '/';
    p = put_field(p, fields.day);
    *p++ = ' ';
    out_.put({start, static_cast<std::size_t>(p - start)});
    ZenBuffer dnum;
    const bool label = fields.days <= 2;
    const LineWords& w = label ? label_words : countdown_words;
    const std::string_view last =
        label ? texts::mes[fields.days].sjis : num_to_zen(dnum, static_cast<std::int32_t>(fields.days));
    tail_size_ = 0;
    for (const std::string_view part : {w.before_last, last, w.after_last}) {
        assert(tail_size_ + part.size() <= tail_.size());
        std::memcpy(tail_.data() + tail_size_, part.data(), part.size());
        tail_size_ += part.size();
    }
}

void LineWriter::end() {
    out_.put({tail_.data(), tail_size_});
    out_.crlf();
}

}  // namespace tarvosk
