#pragma once
// Reading a file by the DOS text rules: CR LF is one line end, a CR on its
// own is an ordinary byte, and Ctrl-Z ends the file. The reader hands out
// chunks of whole lines, and a line longer than its buffer in pieces;
// line_around() finds one line in a chunk.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dostext/io.hpp"
#include "dostext/line_span.hpp"

namespace dostext {

// The byte that ends a DOS text file where it stands.
inline constexpr char ctrl_z = '\x1a';

// The line of chunk that holds the byte at pos (pos < chunk.size()). Only the
// bytes of that line are looked at, never the lines before it.
LineSpan line_around(std::string_view chunk, std::size_t pos);

// Whether the text of the line of chunk that starts at start (0, or just
// after an LF) is at least n bytes long: the same as
// line_around(chunk, start).text(chunk).size() >= n, from its first n + 1
// bytes only, so that a record judged by its first fields costs no search
// for its line's end.
constexpr bool text_reaches(std::string_view chunk, std::size_t start, std::size_t n) {
    if (start > chunk.size() || chunk.size() - start < n) return false;
    // Every one of the n bytes looked at, with no way out of the loop: for a
    // span known when the program is built, that is a few wide steps.
    unsigned char ended = 0;
    for (std::size_t k = start; k < start + n; ++k) {
        const auto c = static_cast<unsigned char>(chunk[k]);
        ended |= static_cast<unsigned char>((c == '\n') | (c == '\0'));
    }
    // Nor is the CR of a CR LF part of the text.
    const bool cr_lf = n > 0 && start + n < chunk.size() && chunk[start + n - 1] == '\r' && chunk[start + n] == '\n';
    return ended == 0 && !cr_lf;
}

// What the reader hands out: whole lines, or a piece of a line too long for
// its buffer. A long line comes as a first piece, any number of middle
// pieces and a last piece, which ends the line and may go on with whole
// lines. A piece keeps its last byte back for the next, so a line's end is
// always seen in a chunk that holds some of the line: the CR of a CR LF is
// never apart from its LF, nor the end of the input from the line.
struct Chunk {
    std::string_view bytes;  // never empty
    // Whether bytes[0] starts a line; if not, the bytes up to the first LF
    // go on with the last line of the chunk before.
    bool starts_line = true;
    // Whether bytes end just after an LF or at the end of the input; if not,
    // the chunk is one piece of a line and holds no LF.
    bool ends_line = true;
    // For a source that can be read again: where bytes[0] lies in it.
    std::optional<std::uint64_t> offset;
    // Whether bytes may hold a Ctrl-Z that was not looked for: only from a
    // reader that leaves it to the scan (LineReader::leave_ctrl_z()), and
    // only in a chunk that ends just after an LF.
    bool ctrl_z_unseen = false;
};

// The part of a line that a chunk begins with, as both tools go on with a
// line that comes in pieces.
struct LinePart {
    std::string_view text;  // what the tools look at of it in this chunk
    bool cut = false;       // a NUL ended the text here
    bool ends = false;      // the line ends in this chunk
    bool has_lf = false;    // and it ends with an LF
    std::size_t next = 0;   // where the chunk's own lines begin
};

// The first line of chunk, or the part of a line that it holds: a chunk
// that ends no line holds no LF, so only a NUL is looked for in it.
LinePart first_line(const Chunk& chunk);

class LineReader {
public:
    // Reads of half a megabyte cost the system's copy of a file's bytes up
    // to a tenth less than reads of a quarter.
    static constexpr std::size_t default_block = 512 * 1024;
    // The buffer holds this many blocks, so that a line that spans them is
    // moved seldom and little: what is left of a long line goes to the
    // buffer's front only once the buffer is all but full. A longer line is
    // handed out in pieces, so memory stays the same whatever the lines (a
    // megabyte with the default block).
    static constexpr std::size_t max_blocks = 2;

    explicit LineReader(ByteSource& source, std::size_t block = default_block);

    // The next run of whole lines, or the next piece of a line longer than
    // the buffer. Empty bytes at the end. The view stays valid until the
    // next call.
    Chunk next_chunk();

    // True when the input ended by a read error rather than by its end.
    bool failed() const { return source_.failed(); }

    // The bytes of one read.
    std::size_t block() const { return block_; }

    // From now on the bytes before a block's last LF are not searched for
    // Ctrl-Z as they come: the scan that takes the chunk looks for it in the
    // same pass as for its own bytes, which costs less than a pass of its
    // own, and where it finds one it calls end_at(). A chunk that may hold
    // one says so (Chunk::ctrl_z_unseen).
    void leave_ctrl_z() { leave_ctrl_z_ = true; }
    // Ends the input at byte at of chunk, the one handed out last, where its
    // first Ctrl-Z is: nothing from there on counts, and next_chunk() gives
    // no more. Returns chunk cut there, which may then be empty.
    Chunk end_at(const Chunk& chunk, std::size_t at);
    // chunk, or, where it holds a Ctrl-Z not yet looked for, chunk cut at the
    // first one and the input ended there: for the scans that do not look
    // for it themselves.
    Chunk see_ctrl_z(const Chunk& chunk);

private:
    // Reads one more block behind what is held, or sets done_.
    void fill();
    // Where what has not been handed out begins once it is moved to the
    // front: so far in that it ends on a multiple of align_, where the next
    // block is read to.
    std::size_t front() const;
    // Moves what has not been handed out to the front of the buffer.
    void compact();
    // Hands out [pos_, stop) and moves on past it.
    Chunk hand_out(std::size_t stop, bool ends_line);

    ByteSource& source_;
    std::size_t block_;
    std::size_t max_;
    // Blocks are read to places that are multiples of this: as a buffer's
    // own start, they are copied to fastest (less for a tiny block, so
    // that the tests' tiny buffers go through the same steps).
    std::size_t align_;
    Buffer buf_;
    // Invariant: pos_ <= end_ <= buf_.size(), and a line that fills the
    // buffer starts before align_. [pos_, end_) holds the bytes read but not
    // handed out, cut at a Ctrl-Z (unless unseen_); its last LF is at lf_, and npos means it
    // holds none: each block is searched for it once, as it is read, so that
    // a long line is searched once, not once per block.
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t lf_ = std::string_view::npos;
    std::uint64_t base_ = 0;  // how many bytes of the input lie before buf_'s first
    bool in_line_ = false;    // the last chunk handed out was a piece that did not end its line
    bool leave_ctrl_z_ = false;
    // Bytes before lf_ were not searched for Ctrl-Z: only ever those of the
    // last block read, as a block with an LF is handed out up to it at once.
    bool unseen_ = false;
    // No byte will be read any more: end of file, Ctrl-Z or a read error.
    bool done_ = false;
};

}  // namespace dostext
