#pragma once
// A line at a time out of the reader, for tests, fuzzers and the benchmark;
// the tools themselves take whole chunks and pieces.

#include <cstdlib>
#include <string>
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
    // scan_sees_ctrl_z: the reader leaves Ctrl-Z within whole lines to the
    // cursor, which looks for it in each chunk that may hold one.
    explicit LineCursor(dostext::LineReader& reader, bool scan_sees_ctrl_z = false)
        : reader_(reader), scan_sees_ctrl_z_(scan_sees_ctrl_z) {
        if (scan_sees_ctrl_z) reader.leave_ctrl_z();
    }

    // The next line, or false once the input is used up. A line that comes
    // in pieces is joined, and each piece checked to keep to the reader's
    // promises: a chunk that ends no line holds no LF nor the CR of a CR LF, and
    // only the chunk after one goes on with its line.
    bool next(Line& line) {
        if (pos_ >= chunk_.bytes.size()) {
            if (!take()) return false;
            joined_.clear();
            while (!chunk_.ends_line) {
                joined_ += chunk_.bytes;
                if (!take() || chunk_.starts_line) std::abort();
            }
            if (!joined_.empty()) {
                const std::size_t lf = chunk_.bytes.find('\n');
                const std::size_t end = lf == std::string_view::npos ? chunk_.bytes.size() : lf + 1;
                joined_ += chunk_.bytes.substr(0, end);
                pos_ = end;
                const dostext::LineSpan span = dostext::line_around(joined_, 0);
                line = {raw(joined_, span), span.has_lf, span.text(joined_)};
                return true;
            }
        }
        const std::string_view bytes = chunk_.bytes;
        const dostext::LineSpan span = dostext::line_around(bytes, pos_);
        line = {raw(bytes, span), span.has_lf, span.text(bytes)};
        pos_ = span.next();
        return true;
    }

private:
    bool take() {
        chunk_ = reader_.next_chunk();
        if (chunk_.ctrl_z_unseen && !scan_sees_ctrl_z_) std::abort();
        chunk_ = reader_.see_ctrl_z(chunk_);
        pos_ = 0;
        if (chunk_.bytes.empty()) return false;
        if (starts_next_ != chunk_.starts_line || (cr_before_ && chunk_.bytes[0] == '\n')) std::abort();
        if (!chunk_.ends_line && chunk_.bytes.find('\n') != std::string_view::npos) std::abort();
        starts_next_ = chunk_.ends_line;
        cr_before_ = !chunk_.ends_line && chunk_.bytes.back() == '\r';
        return true;
    }

    dostext::LineReader& reader_;
    bool scan_sees_ctrl_z_;
    dostext::Chunk chunk_;
    std::size_t pos_ = 0;
    std::string joined_;  // a line that came in pieces
    bool starts_next_ = true;
    bool cr_before_ = false;  // the last piece ended in a CR
};

}  // namespace support
