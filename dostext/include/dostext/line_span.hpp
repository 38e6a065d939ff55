#pragma once
// A line of a chunk, as the reader's line_around() and the search for the
// lines that hold a pair give it.

#include <cassert>
#include <cstddef>
#include <string_view>

namespace dostext {

// A line of a chunk, as offsets into it.
struct LineSpan {
    std::size_t start = 0;  // its first byte
    std::size_t end = 0;    // its LF, or the end of the chunk for a last line without one
    // Where what the tools look at ends: at a NUL, as it ended the C string
    // that the host's programs read, or else at the CR of a CR LF, or at end.
    std::size_t content_end = 0;
    bool has_lf = false;  // false only for a last line that ended at the end of the input

    std::size_t next() const { return has_lf ? end + 1 : end; }
    std::string_view text(std::string_view chunk) const { return chunk.substr(start, content_end - start); }
    // Where the bytes before the line end stop: the CR of a CR LF is none of them.
    std::size_t raw_end(std::string_view chunk) const {
        return has_lf && end > start && chunk[end - 1] == '\r' ? end - 1 : end;
    }
    bool operator==(const LineSpan&) const = default;
};

// The line of chunk from start to end (its LF, or chunk's size), whose first
// LF or NUL at or past what is looked at is stop: a NUL before end ends its
// content there.
constexpr LineSpan line_of(std::string_view chunk, std::size_t start, std::size_t stop, std::size_t end) {
    assert(start <= stop && stop <= end && end <= chunk.size());
    LineSpan line{start, end, stop, end < chunk.size()};
    if (stop == end) line.content_end = line.raw_end(chunk);
    return line;
}

}  // namespace dostext
