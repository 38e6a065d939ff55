// The line reader on any bytes, at a block and read size taken from the
// input: the lines joined with their ends give back the input up to its
// Ctrl-Z, with only the CR of each CR LF gone, whether the reader looks for
// the Ctrl-Z itself or leaves it to the scan.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "dostext/reader.hpp"
#include "fakes.hpp"
#include "lines.hpp"
#include "reference.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t block = 1u + data[0] % 67u;
    const std::size_t chunk = data[1] == 0 ? SIZE_MAX : data[1];
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

    support::MemorySource source(input, chunk);
    dostext::LineReader reader(source, block);
    support::LineCursor cursor(reader, data[0] >= 128);
    std::string joined;
    bool ended = false;  // a line without LF can only be the last
    support::Line line;
    while (cursor.next(line)) {
        if (ended || line.raw.find('\n') != std::string_view::npos) std::abort();
        joined += line.raw;
        if (line.has_lf)
            joined += '\n';
        else
            ended = true;
    }
    if (reader.failed() || joined != support::dos_text_mode(input)) std::abort();
    return 0;
}
