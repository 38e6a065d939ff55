#pragma once
// What both tools tell the user, and how a run ends.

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

}  // namespace dostext
