#pragma once
// A scan of the input as chunks of whole lines and pieces of long ones, and
// how it ends: the exit status after it, with what went wrong told on
// standard error.

#include <cstdint>
#include <optional>
#include <string_view>

#include "dostext/io.hpp"
#include "dostext/reader.hpp"
#include "dostext/text.hpp"
#include "dostext/writer.hpp"

namespace dostext {

// Tells on err that out failed, with the cause; memo as for Scan::finish.
void say_write_failure(Writer& err, const FailureTexts& texts, const Writer& out, std::string_view memo = {});

class Scan {
public:
    explicit Scan(ByteSource& source, std::size_t block = LineReader::default_block)
        : source_(source), reader_(source, block) {}

    // The next chunk, or nothing once the input has ended, the scan has
    // failed or out can no longer be written (reading on would only waste
    // time). A line longer than the memory left ends the scan, not the
    // program.
    std::optional<Chunk> next_chunk(const Writer& out);

    // For a chunk with an offset: up to n bytes of the input again from
    // offset, as ByteSource::read_again.
    std::optional<std::size_t> read_again(std::uint64_t offset, char* dst, std::size_t n) {
        return source_.read_again(offset, dst, n);
    }

    // The reader's block: what a piece of a long line is a few of.
    std::size_t block() const { return reader_.block(); }

    // As LineReader's: the search for Ctrl-Z within whole lines left to the
    // tool's scan, and the input ended where that finds one.
    void leave_ctrl_z() { reader_.leave_ctrl_z(); }
    Chunk end_at(const Chunk& chunk, std::size_t at) { return reader_.end_at(chunk, at); }
    Chunk see_ctrl_z(const Chunk& chunk) { return reader_.see_ctrl_z(chunk); }

    // Ends the scan for why, which finish() tells; the status is then 1.
    void fail(const Text& why) { failure_ = &why; }

    // Flushes out and returns the exit status: 1 when the input could not be
    // read to its end, memory ran out, the scan failed or out could not be
    // written, each told on err; else 0. What was written before a failure
    // still goes out. memo: the memo file's name as shown, empty for
    // standard output.
    int finish(Writer& out, Writer& err, const FailureTexts& texts, std::string_view memo = {});

private:
    ByteSource& source_;
    LineReader reader_;
    bool out_of_memory_ = false;
    const Text* failure_ = nullptr;
};

}  // namespace dostext
