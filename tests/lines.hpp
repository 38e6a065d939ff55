#pragma once
// A line at a time out of the reader, for tests, fuzzers and the benchmark;
// the tools themselves take whole chunks.

#include <string_view>

#include "dostext/reader.hpp"

namespace support {

// The bytes of a line before its line end, NULs included.
inline std::string_view raw(std::string_view chunk, const dostext::LineSpan& line) {
    return chunk.substr(line.start, line.raw_end(chunk) - line.start);
}

struct Line {
    std::string_view raw;  // the bytes before the LF, without the CR of a CR LF
    bool has_lf = false;
    std::string_view text;  // what the tools look at: up to a NUL
};

class LineCursor {
public:
    explicit LineCursor(dostext::LineReader& reader) : reader_(reader) {}

    // The next line, or false once the input is used up.
    bool next(Line& line) {
        if (pos_ >= chunk_.size()) {
            chunk_ = reader_.next_chunk();
            pos_ = 0;
            if (chunk_.empty()) return false;
        }
        const dostext::LineSpan span = dostext::line_around(chunk_, pos_);
        line = {raw(chunk_, span), span.has_lf, span.text(chunk_)};
        pos_ = span.next();
        return true;
    }

private:
    dostext::LineReader& reader_;
    std::string_view chunk_;
    std::size_t pos_ = 0;
};

}  // namespace support
