// The meeting extract on any file: exactly the lines that hold 会 on a
// character boundary, in order, as the plain scan from the start finds them.
// The reader's buffer is mostly a few bytes, so that lines come in pieces,
// and now and then a full one, so that whole lines come many a chunk; the
// input stands for a regular file (read again) or a pipe (held) by turns.

#include <cstdint>
#include <cstdlib>

#include "dostext/reader.hpp"
#include "dostext/writer.hpp"
#include "fakes.hpp"
#include "meeting/extract.hpp"
#include "reference.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    support::MemorySource source(input, 1 + size / 3, size % 2 == 0);
    support::StringSink out_sink, err_sink;
    int status;
    {
        dostext::Writer out(out_sink, 64);  // small, so that output crosses flushes
        dostext::Writer err(err_sink);
        const std::size_t block = size % 3 == 0 ? dostext::LineReader::default_block : 1 + size / 2 % 5;
        status = qoriven::extract_all(source, out, err, qoriven::texts::failures, block);
    }
    if (status != 0 || !err_sink.data.empty() || out_sink.data != support::plain_extract(input)) std::abort();
    return 0;
}
