#pragma once
// Everything that differs between DOS-like and Unix-like systems stays behind
// these calls.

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

// Why a file could not be opened, in the terms a user acts on.
enum class OpenFailure { none, not_found, no_permission, folder, other };

struct Opened {
    File file;  // null on failure
    OpenFailure failure = OpenFailure::none;
    int error = 0;  // errno of the failure, for the system's own words
};

// Opens a file for reading its bytes, unbuffered: the reader asks for large
// blocks, so stdio's own buffer would only add a copy. A directory counts as
// a file that cannot be opened.
Opened open_for_reading(const char* path);

// Standard input for reading bytes: binary on Windows, so that CR LF and
// Ctrl-Z reach the reader as they are in a file, and unbuffered.
std::FILE* standard_input();

// The current local time rendered like ctime(): "Sat Feb 27 09:15:00 1993\n".
// The clock is read as 64-bit seconds, so this holds beyond January 2038.
std::string local_date_text();

// The same rendering for a given moment.
std::string local_date_text(std::time_t when);

}  // namespace dostext
