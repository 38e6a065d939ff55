#pragma once
// The deadline report: every marked record that is due today or later.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "deadline/calendar.hpp"
#include "deadline/texts.hpp"
#include "dostext/io.hpp"
#include "dostext/reader.hpp"
#include "dostext/writer.hpp"

namespace tarvosk {

// One ASCII space and the count in full-width digits: leading zeros are
// dropped, but the tens place of a one-digit count shows a full-width space,
// so that counts of one and two digits line up. num must not be negative.
using ZenBuffer = std::array<char, 24>;
std::string_view num_to_zen(ZenBuffer& dnum, std::int32_t num);

// The whole run of TARVOSK: args as main() got them. The clock is read once
// the command line is known to need it (--today takes its place). Returns
// the exit status.
int run(std::span<const char* const> args, dostext::ByteSink& out, dostext::ByteSink& err);

// The report of one source, as run() writes it once the file is open: the
// heading and the report lines on out, messages on err; only records due
// within `within` days of today are reported. Returns the exit status.
// failures: what is told when the scan fails; block: the reader's, for
// tests that make lines come in pieces.
int write_report(dostext::ByteSource& source, Date today, dostext::Writer& out, dostext::Writer& err,
                 std::int32_t within = std::numeric_limits<std::int32_t>::max(),
                 const dostext::FailureTexts& failures = texts::failures,
                 std::size_t block = dostext::LineReader::default_block);

}  // namespace tarvosk
