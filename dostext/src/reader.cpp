// The line reader of both tools: blocks in, chunks of whole lines out.
#include "dostext/reader.hpp"

#include <algorithm>
#include <cstring>

#include "dostext/bytes.hpp"

namespace dostext {

namespace {

constexpr char ctrl_z = '\x1a';
constexpr auto npos = std::string_view::npos;

}  // namespace

// LF, CR, NUL and Ctrl-Z are below 0x40, the smallest Shift_JIS trail byte,
// so searching for them byte by byte never hits the second half of a
// character.
LineSpan line_around(std::string_view chunk, std::size_t pos) {
    LineSpan line;
    // Back to the line's start, or to a NUL on the way, which ends its content;
    // no way back from a byte that starts its line, as a marked record's does.
    const bool starts_line = pos == 0 || chunk[pos - 1] == '\n';
    const std::size_t back = starts_line ? (pos == 0 ? npos : pos - 1) : rfind_either(chunk, 0, pos, '\n', '\0');
    std::size_t stop;  // the first LF or NUL of the line at or after the content's end
    if (back == npos || chunk[back] == '\n') {
        line.start = back == npos ? 0 : back + 1;
        stop = find_either(chunk, pos, '\n', '\0');
    } else {
        const std::size_t lf = rfind_byte(chunk, back, '\n');
        line.start = lf == npos ? 0 : lf + 1;
        stop = find_either(chunk, line.start, '\n', '\0');  // the line's first NUL
    }
    if (stop != npos && chunk[stop] == '\n') {
        line.end = stop;
    } else {
        line.end = stop == npos ? npos : chunk.find('\n', stop);
        if (line.end == npos) line.end = chunk.size();
    }
    line.has_lf = line.end < chunk.size();
    const std::size_t raw_end = line.raw_end(chunk);
    line.content_end = stop != npos && chunk[stop] == '\0' ? std::min(stop, raw_end) : raw_end;
    return line;
}

LineReader::LineReader(ByteSource& source, std::size_t block)
    : source_(source),
      block_(std::max<std::size_t>(block, 1)),
      piece_(std::max<std::size_t>(block_ / pieces_per_block, 1)) {}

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
        if (const auto lf = rfind_byte(fresh, fresh.size(), '\n'); lf != std::string_view::npos) {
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
    if (buf_.size() == 0) buf_.grow(block_ * blocks_per_buffer);
    // Only the unfinished line is kept; it moves to the front while it is
    // short next to the buffer. A longer one makes the buffer grow instead,
    // to four times the longest line or so, so that a long line is moved
    // about once for every three read, not once for every block.
    if (buf_.size() - end_ < block_ && pos_ > 0 && end_ - pos_ <= buf_.size() / 4) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        checked_ -= pos_;
        scanned_ -= pos_;
        pos_ = 0;
    }
    // Grows only while one line fills much of the buffer, so memory follows
    // the longest line, never the file; by half at a time.
    if (buf_.size() - end_ < block_) buf_.grow(std::max(buf_.size() + buf_.size() / 2, end_ + block_));
    // A block at a time, however much is free: from a pipe, the bytes that
    // have come are looked at without waiting for a whole buffer of them.
    const std::size_t n = source_.read(buf_.data() + end_, std::min(buf_.size() - end_, block_));
    if (n == 0) done_ = true;
    end_ += n;
}

}  // namespace dostext
