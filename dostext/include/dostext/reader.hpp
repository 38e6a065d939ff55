#pragma once
// Reading a file by the DOS text rules: CR LF is one line end, a CR on its
// own is an ordinary byte, and Ctrl-Z ends the file.

#include <cstddef>
#include <string_view>

#include "dostext/io.hpp"

namespace dostext {

struct Line {
    // The bytes before the LF, without the CR of a CR LF pair.
    std::string_view raw;
    // False only for a last line that ends at the end of the file or at a
    // Ctrl-Z.
    bool has_lf = false;
    // What the tools look at: a NUL ends the content of its line, as it
    // ended the C string that the host's programs read. Found in the same
    // pass as the line's end.
    std::size_t text_size = 0;

    std::string_view text() const { return raw.substr(0, text_size); }
};

// Splits the first line off a chunk of whole lines (see LineReader::next_chunk)
// and advances the chunk past it.
Line take_line(std::string_view& chunk);

// The line of chunk that holds the byte at offset at, for a search that found
// that byte: from (<= at) is known to start a line, and next is set to where
// the line after it starts. Only the bytes between the line's ends are looked
// at, not the lines before.
Line line_at(std::string_view chunk, std::size_t from, std::size_t at, std::size_t& next);

class LineReader {
public:
    static constexpr std::size_t default_block = 64 * 1024;
    static constexpr std::size_t pieces_per_block = 4;

    explicit LineReader(ByteSource& source, std::size_t block = default_block);

    // The next line, or false once the input is used up.
    bool next(Line& line);

    // The next run of whole lines: it ends just after an LF, or, once the
    // input is used up, with the unterminated last line. Empty at the end.
    // The view stays valid until the next call.
    std::string_view next_chunk();

    // True when the input ended by a read error rather than by its end.
    bool failed() const { return source_.failed(); }

private:
    // Reads one more block behind what is held, or sets done_.
    void fill();

    ByteSource& source_;
    std::size_t block_;
    std::size_t piece_;
    Buffer buf_;
    // Invariant: pos_ <= scanned_ <= checked_ <= end_ <= buf_.size().
    // [pos_, end_) holds the bytes read but not handed out; [pos_, checked_)
    // is known to hold no Ctrl-Z, and [pos_, scanned_) no LF, so that a long
    // line is searched once, not once per block.
    std::size_t pos_ = 0;
    std::size_t scanned_ = 0;
    std::size_t checked_ = 0;
    std::size_t end_ = 0;
    // No byte will be read any more: end of file, Ctrl-Z or a read error.
    bool done_ = false;
    std::string_view chunk_;  // lines handed out by next() come from here
};

}  // namespace dostext
