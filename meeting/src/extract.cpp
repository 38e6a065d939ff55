#include "meeting/extract.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <span>

#include "dostext/bytes.hpp"
#include "dostext/reader.hpp"
#include "dostext/run.hpp"
#include "dostext/scan.hpp"
#include "dostext/sjis.hpp"
#include "meeting/search.hpp"
#include "meeting/texts.hpp"

namespace qoriven {

namespace {

// A meeting line's text and its CR LF. Most are short: where the chunk
// goes on far enough, such a text is copied as 64 bytes in one step, past its
// end (the bytes past it are written over next), as one copy of a known
// size takes no call and no branch on the size.
void put_line(std::string_view chunk, const dostext::LineSpan& line, dostext::Writer& out) {
    constexpr std::size_t step = 64;
    const std::size_t size = line.content_end - line.start;
    char* const o = size <= step && line.start + step <= chunk.size() ? out.room(step + 2) : nullptr;
    if (!o) {
        out.put(line.text(chunk));
        if (line.has_lf) out.crlf();
        return;
    }
    std::memcpy(o, chunk.data() + line.start, step);
    o[size] = '\r';
    o[size + 1] = '\n';
    out.advance(line.has_lf ? size + 2 : size);
}

// As many of lines as are short, from the first on, as put_line() writes
// them, into one room of the writer taken for them all, with no call for
// each: how many went out, none where the room could not be had.
std::size_t put_short_lines(std::string_view chunk, std::span<const dostext::LineSpan> lines, dostext::Writer& out) {
    constexpr std::size_t step = 64, most = 64;
    const std::size_t count = std::min(lines.size(), most);
    char* const room = out.room(count * (step + 2));
    if (!room) return 0;
    char* o = room;
    std::size_t k = 0;
    for (; k < count; ++k) {
        const dostext::LineSpan& line = lines[k];
        const std::size_t size = line.content_end - line.start;
        if (size > step || line.start + step > chunk.size()) break;
        std::memcpy(o, chunk.data() + line.start, step);
        o[size] = '\r';
        o[size + 1] = '\n';
        o += line.has_lf ? size + 2 : size;
    }
    out.advance(static_cast<std::size_t>(o - room));
    return k;
}

// Meeting lines longer than put_line's step that end in CR LF with nothing
// cut, as they stand in the chunk, line end and all, and those that follow
// one another as one run: where every line is a meeting, a chunk's lines go
// out in one write from the chunk, with no copy (Writer::large_span).
class Verbatim {
public:
    Verbatim(std::string_view chunk, dostext::Writer& out) : chunk_(chunk), out_(out) {}

    // Whether the line is one, which is then written with the run.
    bool take(const dostext::LineSpan& line) {
        // What is looked at ends at a NUL, the CR of a CR LF or the line's end.
        if (line.content_end - line.start <= 64 || !line.has_lf || chunk_[line.content_end] != '\r') return false;
        if (line.start != to_) {
            put();
            from_ = line.start;
        }
        to_ = line.end + 1;
        return true;
    }
    // The run so far goes out: before any other line, and at the chunk's end.
    void put() {
        if (to_ > from_) out_.put(chunk_.substr(from_, to_ - from_));
        from_ = to_;
    }

private:
    const std::string_view chunk_;
    dostext::Writer& out_;
    std::size_t from_ = 0, to_ = 0;
};

}  // namespace

// Most lines hold no candidate at all, so the chunk is searched as a whole
// and only the line around a candidate is looked at. The key holds no LF or
// CR, so a candidate never straddles a line end.
std::size_t extract(std::string_view chunk, std::string_view key, dostext::Writer& out) {
    assert(!key.empty() && key.find_first_of("\r\n") == std::string_view::npos);
    std::size_t ctrl_z = std::string_view::npos;
    if (key.size() == 2) {
        // The lines are found in the same search as the key, many a call,
        // and so is a Ctrl-Z, which then ends the chunk.
        dostext::LineSpan found[256];
        Verbatim run(chunk, out);
        for (std::size_t pos = 0;;) {
            const std::size_t count =
                dostext::find_lines_with_pair(chunk, pos, key[0], key[1], dostext::ctrl_z, found, ctrl_z);
            if (ctrl_z != std::string_view::npos) chunk = chunk.substr(0, ctrl_z);
            for (std::size_t k = 0; k < count;) {
                if (run.take(found[k])) {
                    ++k;
                    continue;
                }
                run.put();
                if (const std::size_t shorts = put_short_lines(chunk, std::span(found + k, count - k), out)) {
                    k += shorts;
                    continue;
                }
                put_line(chunk, found[k++], out);
            }
            if (count > 0) pos = found[count - 1].next();
            if (count < std::size(found)) {
                run.put();
                return ctrl_z;
            }
        }
    }
    if (const void* z = std::memchr(chunk.data(), dostext::ctrl_z, chunk.size())) {
        ctrl_z = static_cast<std::size_t>(static_cast<const char*>(z) - chunk.data());
        chunk = chunk.substr(0, ctrl_z);
    }
    for (std::size_t pos = 0;;) {
        const std::size_t candidate = find_bytes(chunk, key, pos);
        if (candidate == std::string_view::npos) return ctrl_z;
        const dostext::LineSpan line = dostext::line_around(chunk, candidate);
        pos = line.next();
        // A match counts only if no NUL ends the line's content before it;
        // and the line holds no occurrence before the candidate, so the
        // search starts there.
        if (candidate + key.size() > line.content_end) continue;
        const std::string_view text = line.text(chunk);
        if (jstrstr_from_candidate(text, key, candidate - line.start) == std::string_view::npos) continue;
        out.put(text);
        if (line.has_lf) out.crlf();
    }
}

Meetings::Meetings(dostext::Scan& scan, std::string_view key, dostext::Writer& out)
    : scan_(scan), key_(key), out_(out) {
    assert((key.size() == 1 || key.size() == 2) && key.find_first_of("\r\n") == std::string_view::npos);
    scan_.leave_ctrl_z();
}

void Meetings::scan(const dostext::Chunk& given) {
    // The extract looks for a Ctrl-Z as it goes; a line that goes on from
    // the chunk before is looked at first, for which it is looked for here.
    const dostext::Chunk chunk = given.starts_line ? given : scan_.see_ctrl_z(given);
    if (chunk.bytes.empty()) return;
    std::size_t from = 0;
    if (!chunk.starts_line || !chunk.ends_line) {
        if (chunk.starts_line) begin(chunk);
        from = continue_line(chunk);
        if (from == chunk.bytes.size()) return;
    }
    if (const std::size_t ctrl_z = extract(chunk.bytes.substr(from), key_, out_); ctrl_z != std::string_view::npos)
        scan_.end_at(chunk, from + ctrl_z);
}

void Meetings::begin(const dostext::Chunk& chunk) {
    state_ = State::looking;
    starts_character_ = true;
    lead_half_ = false;
    line_offset_ = chunk.offset.value_or(0);
    held_size_ = 0;
    passed_ = {};
    passed_size_ = 0;
    has_last_ = false;
    stride_ = scan_.block();
    mark_count_ = 0;
}

std::size_t Meetings::continue_line(const dostext::Chunk& chunk) {
    const std::string_view bytes = chunk.bytes;
    // A line passed over has nothing to look at but its end.
    if (state_ == State::passed && !chunk.ends_line) return bytes.size();
    const dostext::LinePart line = dostext::first_line(chunk);
    if (state_ == State::looking) {
        look(chunk, line.text, line.cut, line.ends);
    } else if (state_ == State::writing) {
        out_.put(line.text);
        if (line.cut) state_ = State::ended;
    }
    if (state_ == State::failed) return bytes.size();
    if ((state_ == State::writing || state_ == State::ended) && line.has_lf) out_.crlf();
    if (line.ends) state_ = State::passed;
    return line.next;
}

void Meetings::look(const dostext::Chunk& chunk, std::string_view text, bool cut, bool ends) {
    // Where the key begins, counted from text's first byte: -1 for a key
    // whose first byte ended the piece before.
    std::ptrdiff_t at = -1;
    if (!(lead_half_ && !text.empty() && text[0] == key_[1])) {
        // A piece that begins inside a character begins to be looked at
        // from the next byte, which starts one.
        const std::size_t boundary = starts_character_ || text.empty() ? 0 : 1;
        const std::size_t found = jstrstr_from_candidate(text, key_, find_bytes(text, key_, boundary), boundary);
        if (found == std::string_view::npos) {
            if (cut) state_ = State::passed;  // no match after a NUL counts
            if (cut || ends) return;
            if (chunk.offset)
                pass(text);
            else
                hold(text);
            const std::size_t last = text.size() - 1;
            const bool last_starts = !(boundary > last) && starts_character(text, last, boundary);
            lead_half_ = key_.size() == 2 && text[last] == key_[0] && last_starts;
            starts_character_ = last_starts ? !dostext::is_lead(text[last]) : true;
            return;
        }
        at = static_cast<std::ptrdiff_t>(found);
    }
    // The line is a meeting: what came before this chunk goes out first,
    // then the rest as it comes.
    std::size_t written = 0;
    if (chunk.offset) {
        // The bytes before the key: a key that began in the piece before
        // began with the byte that waits.
        if (at >= 0) {
            if (has_last_) digest({&last_, 1});
            digest(text.substr(0, static_cast<std::size_t>(at)));
        }
        const std::uint64_t key_end = *chunk.offset + static_cast<std::uint64_t>(at + std::ptrdiff_t(key_.size()));
        if (!write_again(key_end)) return;
        written = static_cast<std::size_t>(at) + key_.size();
    } else if (held_size_ > 0) {
        out_.put({held_.data(), held_size_});
    }
    out_.put(text.substr(written));
    state_ = cut ? State::ended : State::writing;
}

void Meetings::hold(std::string_view text) {
    if (held_.size() - held_size_ < text.size())
        held_.grow(std::max(held_size_ + text.size(), held_.size() + held_.size() / 2));
    std::memcpy(held_.data() + held_size_, text.data(), text.size());
    held_size_ += text.size();
}

void Meetings::pass(std::string_view text) {
    assert(!text.empty());
    if (has_last_) digest({&last_, 1});
    digest(text.substr(0, text.size() - 1));
    last_ = text.back();
    has_last_ = true;
}

void Meetings::digest(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), stride_ - passed_size_ % stride_));
        passed_.add(bytes.substr(0, n));
        passed_size_ += n;
        bytes.remove_prefix(n);
        if (passed_size_ % stride_ != 0) continue;
        if (mark_count_ == max_marks) {
            // Every other mark, twice as far apart.
            for (std::size_t k = 0; k < max_marks / 2; ++k) marks_[k] = marks_[2 * k + 1];
            mark_count_ = max_marks / 2;
            stride_ *= 2;
            if (passed_size_ % stride_ != 0) continue;
        }
        marks_[mark_count_++] = passed_.value();
    }
}

bool Meetings::fail(const dostext::Text& why) {
    scan_.fail(why);
    state_ = State::failed;
    return false;
}

bool Meetings::read_again(std::uint64_t at, char* dst, std::size_t n) {
    const auto got = scan_.read_again(at, dst, n);
    if (!got) return fail(texts::cannot_read);
    if (*got != n) return fail(texts::changed);
    return true;
}

bool Meetings::write_again(std::uint64_t key_end) {
    // The key is checked where it was found before anything is written: a
    // file that changed since then would give a line that it never held.
    const std::uint64_t key_start = key_end - key_.size();
    assert(key_start == line_offset_ + passed_size_);
    char found[max_key];
    if (!read_again(key_start, found, key_.size())) return false;
    if (std::string_view(found, key_.size()) != key_) return fail(texts::changed);
    if (again_.size() == 0) again_.grow(scan_.block());
    dostext::Digest digest;
    std::uint64_t at = line_offset_;
    for (std::size_t k = 0; k < mark_count_; ++k, at += stride_)
        if (!again_stretch(digest, at, at + stride_, marks_[k])) return false;
    if (at < key_start && !again_stretch(digest, at, key_start, passed_.value())) return false;
    out_.put(key_);
    return true;
}

bool Meetings::again_stretch(dostext::Digest& digest, std::uint64_t from, std::uint64_t to, std::uint64_t wanted) {
    if (to - from <= again_.size()) {
        const auto n = static_cast<std::size_t>(to - from);
        if (!read_again(from, again_.data(), n)) return false;
        digest.add({again_.data(), n});
        if (digest.value() != wanted) return fail(texts::changed);
        out_.put({again_.data(), n});
        return true;
    }
    // Longer than the buffer (marks spread out over a very long line): read
    // through once to be checked, then again to be written, and checked
    // again; a change between the two fails the run after part of the
    // stretch went out, which a memo file of -o never takes.
    for (const bool write : {false, true}) {
        dostext::Digest through = digest;
        for (std::uint64_t at = from; at < to;) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(again_.size(), to - at));
            if (!read_again(at, again_.data(), n)) return false;
            through.add({again_.data(), n});
            if (write) out_.put({again_.data(), n});
            at += n;
        }
        if (through.value() != wanted) return fail(texts::changed);
        if (write) digest = through;
    }
    return true;
}

int run(std::span<const char* const> args, dostext::ByteSink& out, dostext::ByteSink& err) {
    dostext::Run run(texts::command, out, err);
    const auto line = dostext::parse_command_line(args, {}, [](int, std::string_view) {});
    if (const auto status = run.answer(line)) return *status;
    if (!run.open(line)) return 1;
    Meetings meetings(run.scan(), texts::key.sjis, run.out());
    while (const auto chunk = run.next_chunk()) meetings.scan(*chunk);
    return run.finish();
}

int extract_all(dostext::ByteSource& source, dostext::Writer& out, dostext::Writer& err,
                const dostext::FailureTexts& failures, std::size_t block) {
    dostext::Scan scan(source, block);
    Meetings meetings(scan, texts::key.sjis, out);
    while (const auto chunk = scan.next_chunk(out)) meetings.scan(*chunk);
    return scan.finish(out, err, failures);
}

}  // namespace qoriven
