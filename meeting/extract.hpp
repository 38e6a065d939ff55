#pragma once
// The meeting extract: every line of the schedule that mentions 会.

#include <span>
#include <string_view>

#include "dostext/io.hpp"
#include "dostext/writer.hpp"
#include "meeting/texts.hpp"

namespace qoriven {

// Copies from chunk, a run of whole lines as the reader hands them out, every
// line that holds the key on a character boundary: up to a NUL, then CR LF
// if the line had a line end.
void extract(std::string_view chunk, std::string_view key, dostext::Writer& out);

// The whole run of QORIVEN: args as main() got them. Returns the exit status.
int run(std::span<const char* const> args, dostext::ByteSink& out, dostext::ByteSink& err);

// What run() does once the file is open: the meeting lines on out, messages
// on err. Returns the exit status.
// failures: what is told when the scan fails.
int extract_all(dostext::ByteSource& source, dostext::Writer& out, dostext::Writer& err,
                const dostext::FailureTexts& failures = texts::failures);

}  // namespace qoriven
