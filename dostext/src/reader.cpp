// The line reader of both tools: blocks in, chunks of whole lines or pieces
// of a long line out.
#include "dostext/reader.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "dostext/bytes.hpp"

namespace dostext {

namespace {

constexpr auto npos = std::string_view::npos;

}  // namespace

// LF, CR, NUL and Ctrl-Z are below 0x40, the smallest Shift_JIS trail byte,
// so searching for them byte by byte never hits the second half of a
// character.
LineSpan line_around(std::string_view chunk, std::size_t pos) {
    assert(pos < chunk.size());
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

LinePart first_line(const Chunk& chunk) {
    const std::string_view bytes = chunk.bytes;
    assert(!bytes.empty() && (chunk.ends_line || std::memchr(bytes.data(), '\n', bytes.size()) == nullptr));
    LineSpan line;
    if (chunk.ends_line) {
        line = line_around(bytes, 0);
    } else {
        const void* const nul = std::memchr(bytes.data(), '\0', bytes.size());
        const std::size_t end = bytes.size();
        line = {0, end, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()) : end, false};
    }
    return {line.text(bytes), line.content_end < line.raw_end(bytes), line.has_lf || chunk.ends_line, line.has_lf,
            line.next()};
}

LineReader::LineReader(ByteSource& source, std::size_t block)
    : source_(source),
      block_(std::max<std::size_t>(block, 1)),
      max_(block_ * max_blocks),
      align_(std::min(Buffer::alignment, std::bit_floor(std::max<std::size_t>(block_ / 2, 1)))) {}

Chunk LineReader::next_chunk() {
    for (;;) {
        assert(pos_ <= end_ && end_ <= buf_.size());
        assert(lf_ == npos || (lf_ >= pos_ && lf_ < end_ && buf_.data()[lf_] == '\n'));
        if (lf_ != npos) return hand_out(lf_ + 1, true);
        if (done_) return pos_ < end_ ? hand_out(end_, true) : Chunk{{}, true, true, std::nullopt};
        // A line that fills the whole buffer goes out as a piece, and once it
        // has, the rest of it as it comes, a block at a time: all but the last
        // byte, which goes with the next piece, so that the line's end, a CR
        // LF or the input's, always comes with a byte of the line.
        if ((pos_ < align_ && end_ == max_) || (in_line_ && end_ - pos_ > 1)) return hand_out(end_ - 1, false);
        fill();
    }
}

Chunk LineReader::hand_out(std::size_t stop, bool ends_line) {
    assert(pos_ < stop && stop <= end_);  // a chunk is never empty
    Chunk chunk{{buf_.data() + pos_, stop - pos_}, !in_line_, ends_line, std::nullopt, unseen_};
    if (source_.rereadable()) chunk.offset = base_ + pos_;
    unseen_ = false;
    in_line_ = !ends_line;
    pos_ = stop;
    lf_ = npos;  // no chunk stops before the last LF
    return chunk;
}

Chunk LineReader::end_at(const Chunk& chunk, std::size_t at) {
    assert(at <= chunk.bytes.size() && chunk.ends_line);
    done_ = true;
    pos_ = end_;
    lf_ = npos;
    in_line_ = false;
    unseen_ = false;
    Chunk cut = chunk;
    cut.bytes = chunk.bytes.substr(0, at);
    cut.ctrl_z_unseen = false;
    return cut;
}

Chunk LineReader::see_ctrl_z(const Chunk& chunk) {
    if (!chunk.ctrl_z_unseen) return chunk;
    const void* z = std::memchr(chunk.bytes.data(), ctrl_z, chunk.bytes.size());
    if (!z) {
        Chunk seen = chunk;
        seen.ctrl_z_unseen = false;
        return seen;
    }
    return end_at(chunk, static_cast<std::size_t>(static_cast<const char*>(z) - chunk.bytes.data()));
}

std::size_t LineReader::front() const {
    return (align_ - (end_ - pos_) % align_) % align_;
}

void LineReader::compact() {
    const std::size_t to = front();
    std::memmove(buf_.data() + to, buf_.data() + pos_, end_ - pos_);
    const std::size_t by = pos_ - to;
    base_ += by;
    end_ -= by;
    if (lf_ != npos) lf_ -= by;
    pos_ = to;
}

void LineReader::fill() {
    if (buf_.size() == 0) buf_.grow(max_);
    // Only the unfinished line is kept. A short one goes to the front at
    // once, so that a text of short lines is read block after block to the
    // same place, which the processor still has. A longer one stays until
    // the buffer is all but full, the last read taking what room is left,
    // so that what is moved is the end of a short read: on 100 KB lines a
    // twentieth of the text, where moving it whenever less than a block was
    // free moved a fifth (the buffer's second half is touched only once
    // lines are that long). Within a long line nothing is kept but a CR,
    // and each block is read to the front.
    // What is kept ends on an aligned place, where the next block is read to.
    //
    // A pipe is read half a block at a time, and what is kept of a line
    // goes to the front once half a block lies before the room and it is
    // not longer than a quarter: the program that writes it goes on while
    // these bytes are looked at, to a place that the processor still has
    // (a megabyte a turn and whole blocks made 100 KB lines through a pipe
    // a tenth slower).
    const bool pipe = !source_.rereadable();
    const std::size_t rest = end_ - pos_;
    if (pos_ > front() && (in_line_ || 16 * rest <= block_ || 8 * (buf_.size() - end_) < block_ ||
                           (pipe && 2 * end_ > block_ && 4 * rest <= block_)))
        compact();
    // A block at a time at most (half of one from a pipe), however much is
    // free.
    std::size_t n = source_.read(buf_.data() + end_, std::min(buf_.size() - end_, pipe ? (block_ + 1) / 2 : block_));
    if (n == 0) done_ = true;
    // The bytes are searched for Ctrl-Z and for their last LF as they come
    // in, while the processor still has them at hand; nothing behind a
    // Ctrl-Z counts. The bytes behind the last LF, all of a block within a
    // long line, are searched once for both, backwards; those before it for
    // Ctrl-Z alone, unless that is left to the scan.
    const std::string_view got(buf_.data() + end_, n);
    std::size_t last = rfind_either(got, 0, n, '\n', ctrl_z);
    std::size_t head = last == npos ? 0 : got[last] == ctrl_z ? last + 1 : last;
    if (leave_ctrl_z_ && head > 0 && got[last] == '\n') {
        unseen_ = true;
        head = 0;
    }
    if (const void* z = head > 0 ? std::memchr(got.data(), ctrl_z, head) : nullptr) {
        n = static_cast<std::size_t>(static_cast<const char*>(z) - got.data());
        last = rfind_byte(got, n, '\n');
        done_ = true;
    }
    if (last != npos) lf_ = end_ + last;
    end_ += n;
}

}  // namespace dostext
