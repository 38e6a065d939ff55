#pragma once
// The deadline report: every marked record that is due today or later.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "deadline/calendar.hpp"
#include "deadline/report_line.hpp"
#include "deadline/texts.hpp"
#include "dostext/io.hpp"
#include "dostext/reader.hpp"
#include "dostext/writer.hpp"

namespace tarvosk {

// Goes through the chunks of a schedule file and reports its marked records
// due within `within` days of today on out; a record without a real month
// is told on err, with file, the file's name as a message shows it, and
// its line.
class Countdown {
public:
    Countdown(Date today, std::int32_t within, dostext::Writer& out, dostext::Writer& err, std::string_view file);

    // Reports the marked records of a chunk. A Ctrl-Z ends the chunk, as it
    // ends the input: returns where the chunk holds its first, if it may
    // hold one not yet looked for (Chunk::ctrl_z_unseen), or else npos.
    std::size_t scan(const dostext::Chunk& chunk);

private:
    // What a marked record's first 18 bytes say of it.
    enum class Verdict { not_due, bad_month, due };

    // Judges the line of chunk that starts at start, whose byte at the
    // marker's offset is the marker.
    void judge_line(std::string_view chunk, std::size_t start);

    // Judges the lines of chunk that start just after lfs, as judge_line().
    void judge_lines(std::string_view chunk, std::span<const std::size_t> lfs);

    // judge_line() for a record that judge_digits() does not take, or whose
    // line is too long for the writer's buffer.
    void judge_in_general(std::string_view chunk, std::size_t start);

    // The verdict on a marked record from its first 18 bytes, and for a due
    // one the fields of its report line.
    Verdict judge_head(std::string_view head, LineFields& fields) const;

    // Tells that the record whose line starts at start of chunk has no real month.
    void tell_bad_month(std::string_view chunk, std::size_t start);

    // A line that comes in pieces: the bytes of chunk that belong to the line
    // in progress, up to its LF or the chunk's end, read on from where the
    // chunks before stopped. Returns where the chunk's own lines begin.
    std::size_t continue_line(const dostext::Chunk& chunk);
    // The record of a line in pieces once its first 18 bytes, head, have
    // come: its report line begun when it is due.
    void begin_line_in_pieces(std::string_view head);

    std::int32_t today_;
    std::int32_t within_;
    std::uint64_t lines_ = 0;  // LFs before counted_ in this chunk and in the chunks before it
    std::size_t counted_ = 0;  // where in this chunk the count of lines stands
    dostext::Writer& out_;
    dostext::Writer& err_;
    std::string_view file_;
    LineWriter report_;
    // The key of the year before today's: a date of a year before it, of a
    // real month, is past whatever its day.
    std::uint32_t long_past_;
    // Batches still to judge without passing over those that come to nothing.
    unsigned sifting_paused_ = 0;

    // The line in pieces: its first bytes while fewer than 18 have come,
    // then whether it is reported, with its text written as it comes and
    // the end of its report line written when the line ends.
    enum class Open { head, skipped, reported };
    Open open_ = Open::skipped;
    std::array<char, head_size> head_;
    std::size_t head_size_ = 0;  // of head_, the bytes that have come
    bool copying_text_ = false;  // no NUL yet in the reported line's text
};

// The report of one source, as run() writes it once the file is open: the
// heading and the report lines on out, messages on err; only records due
// within `within` days of today are reported. Returns the exit status.
// failures: what is told when the scan fails; block: the reader's, for
// tests that make lines come in pieces. A message names the input as
// standard input.
int write_report(dostext::ByteSource& source, Date today, dostext::Writer& out, dostext::Writer& err,
                 std::int32_t within = std::numeric_limits<std::int32_t>::max(),
                 const dostext::FailureTexts& failures = texts::failures,
                 std::size_t block = dostext::LineReader::default_block);

}  // namespace tarvosk
