#pragma once
// What both tools tell the user, and how a run ends.

#include <new>
#include <span>

#include "dostext/reader.hpp"
#include "dostext/text.hpp"
#include "dostext/writer.hpp"

namespace dostext {

// Messages go out at once, so that on a terminal they stand in order with
// what standard output shows.
void say(Writer& err, std::span<const Text> texts);
inline void say(Writer& err, const Text& text) {
    say(err, {&text, 1});
}

// The exit status after a scan: 1 when the input could not be read to its end
// or the output could not be written, each told on err; else 0.
int finish(const LineReader& reader, Writer& out, Writer& err, const Text& cannot_read, const Text& cannot_write);

// Runs scan and returns its status. A line longer than the memory left ends
// the scan instead of the program: what was written before still goes out,
// no_memory is told on err, and the status is 1.
template <class Scan>
int within_memory(Scan&& scan, Writer& out, Writer& err, const Text& no_memory, const Text& cannot_write) {
    try {
        return scan();
    } catch (const std::bad_alloc&) {
        const bool written = out.flush();
        say(err, no_memory);
        if (!written) say(err, cannot_write);
        return 1;
    }
}

}  // namespace dostext
