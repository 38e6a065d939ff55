#pragma once
// How a scan of the input runs and ends, and how both tools tell what went
// wrong: the scan loop, the exit status after it, and say().

#include <new>
#include <span>
#include <string_view>

#include "dostext/io.hpp"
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

// The whole of main() for a tool whose run takes the arguments and the two
// standard streams: the streams prepared, the arguments read as the system
// gives them, the text's end shown, and memory that runs out at any point
// told as no_memory. Returns the exit status.
using ToolRun = int (*)(std::span<const char* const> args, ByteSink& out, ByteSink& err);
int main_of(int argc, char** argv, ToolRun run, const Text& no_memory) noexcept;

// The exit status after a scan: 1 when the input could not be read to its end
// or the output could not be written, each told on err; else 0.
int finish(const LineReader& reader, Writer& out, Writer& err, const FailureTexts& texts);

// Reads source as chunks of whole lines and hands each to each_chunk, until
// the input ends or the memo cannot be written (reading on would only waste
// time); returns the exit status. A line longer than the memory left ends
// the scan instead of the program: what was written before still goes out,
// the failure is told on err, and the status is 1.
template <class EachChunk>
int scan_chunks(ByteSource& source, Writer& out, Writer& err, const FailureTexts& texts, EachChunk&& each_chunk) {
    try {
        LineReader reader(source);
        while (out.ok()) {
            const std::string_view chunk = reader.next_chunk();
            if (chunk.empty()) break;
            each_chunk(chunk);
        }
        return finish(reader, out, err, texts);
    } catch (const std::bad_alloc&) {
        const bool written = out.flush();
        say(err, texts.no_memory);
        if (!written) say(err, texts.cannot_write);
        return 1;
    }
}

}  // namespace dostext
