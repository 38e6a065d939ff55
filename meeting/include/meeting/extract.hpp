#pragma once
// The meeting extract: every line of the schedule that mentions 会.

#include <cstdint>
#include <span>
#include <string_view>

#include "dostext/digest.hpp"
#include "dostext/io.hpp"
#include "dostext/reader.hpp"
#include "dostext/scan.hpp"
#include "dostext/writer.hpp"
#include "meeting/texts.hpp"

namespace qoriven {

// Copies from chunk, a run of whole lines as the reader hands them out, every
// line that holds the key on a character boundary: up to a NUL, then CR LF
// if the line had a line end. A Ctrl-Z ends chunk, as it ends the input:
// returns where chunk holds its first, or npos.
std::size_t extract(std::string_view chunk, std::string_view key, dostext::Writer& out);

// The meeting lines of a scan, chunk by chunk, a line longer than the
// reader's buffer included. Of such a line only one bit is kept while it is
// looked at (whether the next piece starts a character), and the key's
// first byte when a piece ends in it; once the key is found, the line is
// written from its start: read again where the input can be, else from what
// was held of it. What is read again must be what passed the first time, or
// the memo would get a line that the file never held: a digest of the line
// is taken as it passes, and of its start at marks a reader's block apart
// (farther apart for a line too long for the marks), and each stretch
// between two marks is read again and held to its digest before any of it
// is written, as is the key where it was found; the scan fails with
// texts::changed at the first that differs.
class Meetings {
public:
    static constexpr std::size_t max_key = 2;
    // key: one or two bytes, neither LF nor CR.
    Meetings(dostext::Scan& scan, std::string_view key, dostext::Writer& out);
    void scan(const dostext::Chunk& chunk);

private:
    // A line in pieces begins.
    void begin(const dostext::Chunk& chunk);
    // The line in progress, on through the first line of chunk; returns where
    // the chunk's own lines begin.
    std::size_t continue_line(const dostext::Chunk& chunk);
    // Looks for the key in the text of this chunk's part of the line.
    void look(const dostext::Chunk& chunk, std::string_view text, bool cut, bool ends);
    void hold(std::string_view text);
    // A piece of a line that can be read again has passed: its text goes
    // into the digest, but for its last byte, which may be the key's first.
    void pass(std::string_view text);
    // Bytes of the line into the digest, and at every mark its value.
    void digest(std::string_view bytes);
    // The line from its start up to key_end, its key's end, read again.
    bool write_again(std::uint64_t key_end);
    // The line's bytes [from, to) read again and written, once digest, which
    // has taken the bytes before them, takes them to wanted.
    bool again_stretch(dostext::Digest& digest, std::uint64_t from, std::uint64_t to, std::uint64_t wanted);
    // Reads n bytes of the input from at into dst, or fails the scan.
    bool read_again(std::uint64_t at, char* dst, std::size_t n);
    bool fail(const dostext::Text& why);

    // As many marks for a line of any length: a constant of memory.
    static constexpr std::size_t max_marks = 2048;
    enum class State {
        looking,  // no key yet
        writing,  // a meeting: its text is written as it comes
        ended,    // a meeting whose text a NUL has ended: only its line end to come
        passed,   // no meeting, or the line has ended
        failed,   // the line could not be read again
    };

    dostext::Scan& scan_;
    std::string_view key_;
    dostext::Writer& out_;
    State state_ = State::passed;
    bool starts_character_ = true;  // the next piece's first byte starts a character
    bool lead_half_ = false;        // the last piece ended in the key's first byte, where a character starts
    std::uint64_t line_offset_ = 0;
    dostext::Buffer held_;  // for an input that cannot be read again: the line's text so far
    std::size_t held_size_ = 0;
    dostext::Buffer again_;  // what is read again, a block at a time
    // Of a line that can be read again: the digest of its text so far but
    // for the last byte, which waits in last_; and the digest of its first
    // (k + 1) * stride_ bytes in marks_[k].
    dostext::Digest passed_;
    std::uint64_t passed_size_ = 0;
    bool has_last_ = false;
    char last_ = 0;
    std::uint64_t stride_ = 0;
    std::size_t mark_count_ = 0;
    std::uint64_t marks_[max_marks];
};

// The whole run of QORIVEN: args as main() got them. Returns the exit status.
int run(std::span<const char* const> args, dostext::ByteSink& out, dostext::ByteSink& err);

// What run() does once the file is open: the meeting lines on out, messages
// on err. Returns the exit status.
// failures: what is told when the scan fails; block: the reader's, for
// tests that make lines come in pieces.
int extract_all(dostext::ByteSource& source, dostext::Writer& out, dostext::Writer& err,
                const dostext::FailureTexts& failures = texts::failures,
                std::size_t block = dostext::LineReader::default_block);

}  // namespace qoriven
