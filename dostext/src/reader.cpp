#include "dostext/reader.hpp"

#include <algorithm>
#include <cstring>

#include "dostext/bytes.hpp"

namespace dostext {

namespace {

constexpr char ctrl_z = '\x1a';

// raw ends just before an LF when has_lf; the CR of a CR LF pair is not part
// of the line.
Line make_line(std::string_view raw, bool has_lf) {
    if (has_lf && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    return {raw, has_lf};
}

}  // namespace

// LF, CR and Ctrl-Z are below 0x40, the smallest Shift_JIS trail byte, so
// searching for them byte by byte never hits the second half of a character.
Line take_line(std::string_view& chunk) {
    const auto lf = chunk.find('\n');
    if (lf == std::string_view::npos) {
        const Line line = make_line(chunk, false);
        chunk = {};
        return line;
    }
    const Line line = make_line(chunk.substr(0, lf), true);
    chunk.remove_prefix(lf + 1);
    return line;
}

Line line_at(std::string_view chunk, std::size_t from, std::size_t at, std::size_t& next) {
    const std::size_t before = rfind_byte(chunk.substr(from), '\n', at - from);
    const std::size_t start = before == std::string_view::npos ? from : from + before + 1;
    const std::size_t lf = chunk.find('\n', at);
    if (lf == std::string_view::npos) {
        next = chunk.size();
        return make_line(chunk.substr(start), false);
    }
    next = lf + 1;
    return make_line(chunk.substr(start, lf - start), true);
}

LineReader::LineReader(ByteSource& source, std::size_t block)
    : source_(source), block_(std::max<std::size_t>(block, 1)) {}

bool LineReader::next(Line& line) {
    if (chunk_.empty()) chunk_ = next_chunk();
    if (chunk_.empty()) return false;
    line = take_line(chunk_);
    return true;
}

std::string_view LineReader::next_chunk() {
    for (;;) {
        const std::string_view fresh(buf_.data() + scanned_, end_ - scanned_);
        if (const auto lf = rfind_byte(fresh, '\n', fresh.size()); lf != std::string_view::npos) {
            const std::size_t stop = scanned_ + lf + 1;
            const std::string_view chunk(buf_.data() + pos_, stop - pos_);
            pos_ = scanned_ = stop;
            return chunk;
        }
        scanned_ = end_;
        if (done_) {
            const std::string_view tail(buf_.data() + pos_, end_ - pos_);
            pos_ = scanned_ = end_;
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
        scanned_ -= pos_;
        pos_ = 0;
    }
    // Grows only while one line fills the buffer, so memory follows the
    // longest line, never the file.
    if (buf_.size() - end_ < block_) buf_.grow(std::max(buf_.size() * 2, end_ + block_), end_);
    char* fresh = buf_.data() + end_;
    std::size_t n = source_.read(fresh, buf_.size() - end_);
    if (n == 0) {
        done_ = true;
        return;
    }
    if (const void* z = std::memchr(fresh, ctrl_z, n)) {
        n = static_cast<std::size_t>(static_cast<const char*>(z) - fresh);
        done_ = true;
    }
    end_ += n;
}

}  // namespace dostext
