#include "dostext/reader.hpp"

#include <algorithm>
#include <cstring>

#include "dostext/bytes.hpp"

namespace dostext {

namespace {

constexpr char ctrl_z = '\x1a';
constexpr auto npos = std::string_view::npos;

// The line of chunk from start to lf (npos: to the end of chunk), whose
// content ends at text_end (<= lf); next is set to where the line after it
// starts. The CR of a CR LF pair is not part of the line.
Line make_line(std::string_view chunk, std::size_t start, std::size_t lf, std::size_t text_end, std::size_t& next) {
    Line line;
    line.has_lf = lf != npos;
    line.raw = chunk.substr(start, line.has_lf ? lf - start : npos);
    if (line.has_lf && !line.raw.empty() && line.raw.back() == '\r') line.raw.remove_suffix(1);
    line.text_size = std::min(text_end - start, line.raw.size());
    next = line.has_lf ? lf + 1 : chunk.size();
    return line;
}

// The line of chunk that starts at start and holds at, when [start, at)
// holds neither LF nor NUL: one pass finds both its end and its content's.
Line line_on(std::string_view chunk, std::size_t start, std::size_t at, std::size_t& next) {
    const std::size_t stop = find_either(chunk, at, '\n', '\0');
    if (stop == npos) return make_line(chunk, start, npos, chunk.size(), next);
    if (chunk[stop] == '\n') return make_line(chunk, start, stop, stop, next);
    return make_line(chunk, start, chunk.find('\n', stop), stop, next);
}

}  // namespace

// LF, CR, NUL and Ctrl-Z are below 0x40, the smallest Shift_JIS trail byte,
// so searching for them byte by byte never hits the second half of a
// character.
Line take_line(std::string_view& chunk) {
    std::size_t next = 0;
    const Line line = line_on(chunk, 0, 0, next);
    chunk.remove_prefix(next);
    return line;
}

Line line_at(std::string_view chunk, std::size_t from, std::size_t at, std::size_t& next) {
    const std::size_t back = rfind_either(chunk, from, at, '\n', '\0');
    if (back == npos || chunk[back] == '\n') return line_on(chunk, back == npos ? from : back + 1, at, next);
    // A NUL before at: the content ends at the line's first NUL.
    const std::size_t lf = rfind_byte(chunk.substr(from), '\n', back - from);
    const std::size_t start = lf == npos ? from : from + lf + 1;
    return make_line(chunk, start, chunk.find('\n', at), chunk.find('\0', start), next);
}

LineReader::LineReader(ByteSource& source, std::size_t block)
    : source_(source),
      block_(std::max<std::size_t>(block, 1)),
      piece_(std::max<std::size_t>(block_ / pieces_per_block, 1)) {}

bool LineReader::next(Line& line) {
    if (chunk_.empty()) chunk_ = next_chunk();
    if (chunk_.empty()) return false;
    line = take_line(chunk_);
    return true;
}

std::string_view LineReader::next_chunk() {
    for (;;) {
        // A block is handed out a piece at a time, each searched for Ctrl-Z
        // just before: the caller's own search of it then finds it still in
        // the processor's nearest cache.
        if (checked_ < end_) {
            const std::size_t n = std::min(end_ - checked_, piece_);
            if (const void* z = std::memchr(buf_.data() + checked_, ctrl_z, n)) {
                end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buf_.data());
                done_ = true;
            }
            checked_ = std::min(checked_ + n, end_);
        }
        const std::string_view fresh(buf_.data() + scanned_, checked_ - scanned_);
        if (const auto lf = rfind_byte(fresh, '\n', fresh.size()); lf != std::string_view::npos) {
            const std::size_t stop = scanned_ + lf + 1;
            const std::string_view chunk(buf_.data() + pos_, stop - pos_);
            pos_ = scanned_ = stop;
            return chunk;
        }
        scanned_ = checked_;
        if (checked_ < end_) continue;
        if (done_) {
            const std::string_view tail(buf_.data() + pos_, end_ - pos_);
            pos_ = scanned_ = checked_ = end_;
            return tail;
        }
        fill();
    }
}

void LineReader::fill() {
    if (pos_ > 0) {
        // Only the unfinished line is kept; it moves to the front.
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        checked_ -= pos_;
        scanned_ -= pos_;
        pos_ = 0;
    }
    // Grows only while one line fills the buffer, so memory follows the
    // longest line, never the file.
    if (buf_.size() - end_ < block_) buf_.grow(std::max(buf_.size() * 2, end_ + block_), end_);
    const std::size_t n = source_.read(buf_.data() + end_, buf_.size() - end_);
    if (n == 0) done_ = true;
    end_ += n;
}

}  // namespace dostext
