#pragma once
// A scan of the input as chunks of whole lines, and how it ends: the exit
// status after it, with what went wrong told on standard error.

#include <optional>
#include <string_view>

#include "dostext/io.hpp"
#include "dostext/reader.hpp"
#include "dostext/text.hpp"
#include "dostext/writer.hpp"

namespace dostext {

class Scan {
public:
    explicit Scan(ByteSource& source, std::size_t block = LineReader::default_block) : reader_(source, block) {}

    // The next chunk of whole lines, or nothing once the input has ended or
    // out can no longer be written (reading on would only waste time). A
    // line longer than the memory left ends the scan, not the program.
    std::optional<std::string_view> next_chunk(const Writer& out);

    // Flushes out and returns the exit status: 1 when the input could not be
    // read to its end, memory ran out or out could not be written, each told
    // on err; else 0. What was written before a failure still goes out.
    int finish(Writer& out, Writer& err, const FailureTexts& texts);

private:
    LineReader reader_;
    bool out_of_memory_ = false;
};

}  // namespace dostext
