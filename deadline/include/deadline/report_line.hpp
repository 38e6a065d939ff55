#pragma once
// A due record's report line: its month and day, its text, and the label of
// one of the next three days or the count of the days left, then CR LF.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "dostext/writer.hpp"

namespace tarvosk {

// Where a record keeps its fields: the date as "YYYY/MM/DD" from its first
// byte, seven bytes of its own, and the marker at offset 17; the record's
// text follows the marker.
constexpr char marker = '*';
constexpr std::size_t marker_offset = 17;
constexpr std::size_t head_size = marker_offset + 1;

// The fields of a due record's report line, all but its text: the month and
// the day as the record writes them (at most two bytes each, each shown in
// two), and the days until the record.
struct LineFields {
    std::string_view month, day;
    std::uint32_t days;
};

// The end of a report line kept while its text comes in pieces.
constexpr std::size_t tail_room = 64;

// A record whose month and day are two digits each and whose text reaches
// past the marker, due days ahead: its line starts at start of its chunk.
struct DueRecord {
    std::size_t start;
    std::uint32_t days;
};

class LineWriter {
public:
    explicit LineWriter(dostext::Writer& out);

    // The report lines of the records of due, in order, up to the first
    // that does not fit in the writer's buffer, which write() then takes;
    // returns how many were written. The lines go in with one look at the
    // buffer's room for many, and no call a line.
    std::size_t write_lines(std::string_view chunk, std::span<const DueRecord> due);

    // The report line of a record whose text is text.
    void write(const LineFields& fields, std::string_view text);

    // A line whose text comes in pieces: begin() writes what stands before
    // the text, each piece then goes out as it comes, and end() writes what
    // stands after it.
    void begin(const LineFields& fields);
    void put_text(std::string_view piece) { out_.put(piece); }
    void end();

private:
    // One line of write_lines(), whose first `clear` bytes of text hold no
    // end: false, with nothing written, where it does not fit in the buffer.
    bool write_line_alone(std::string_view chunk, const DueRecord& record, std::size_t clear);

    dostext::Writer& out_;
    const dostext::Format label_line_, countdown_line_;
    std::array<char, tail_room> tail_;
    std::size_t tail_size_ = 0;  // of tail_, the bytes that end() writes
};

}  // namespace tarvosk
