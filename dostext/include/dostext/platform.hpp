#pragma once
// Everything that differs between DOS-like and Unix-like systems stays behind
// these three calls.

#include <ctime>
#include <string>

#include "dostext/io.hpp"

namespace dostext {

// The tools write CR LF themselves. Where the C library would turn every LF
// into CR LF on its own (Windows), the standard streams are switched to
// binary, so that no CR is doubled. Both are left unbuffered: the tools
// buffer their output themselves, and stdio's own buffer would cost a copy
// and, for a pipe, the system calls that choose its size.
void prepare_stdio();

// Opens a file for reading its bytes, unbuffered: the reader asks for large
// blocks, so stdio's own buffer would only add a copy. A directory counts as
// a file that cannot be opened. Returns null on failure.
File open_for_reading(const char* path);

// The current local time rendered like ctime(): "Sat Feb 27 09:15:00 1993\n".
// The clock is read as 64-bit seconds, so this holds beyond January 2038.
std::string local_date_text();

// The same rendering for a given moment.
std::string local_date_text(std::time_t when);

}  // namespace dostext
