#pragma once
// The command TARVOSK: its options, today's date, and the report of the file.

#include <span>

#include "dostext/io.hpp"

namespace tarvosk {

// The whole run of TARVOSK: args as main() got them. The clock is read once
// the command line is known to need it (--today takes its place). Returns
// the exit status.
int run(std::span<const char* const> args, dostext::ByteSink& out, dostext::ByteSink& err);

}  // namespace tarvosk
