// The deadline report on any file with a fixed today: the heading, then one
// CR LF line for each marked record with a real month that is not past, as
// the standard library's calendar counts it, and a message with the line
// number of each marked record without a real month. The reader's buffer is
// a few bytes for two inputs in three, so that lines come in pieces, a
// record's first 18 bytes among them, and of the full size for the others,
// so that whole lines come many a chunk; the report's writer holds 64 bytes
// for half the inputs, so that no line fits whole, and a full buffer for the
// others, where a due record's line is written in one pass.

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "deadline/countdown.hpp"
#include "dostext/writer.hpp"
#include "fakes.hpp"
#include "reference.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    support::MemorySource source(input, 1 + size / 3);
    support::StringSink out_sink, err_sink;
    int status;
    const std::size_t block = size % 3 == 0 ? dostext::LineReader::default_block : 1 + size % 5;
    {
        dostext::Writer out(out_sink, size % 2 ? 64 : dostext::Writer::default_capacity);
        dostext::Writer err(err_sink);
        status = tarvosk::write_report(source, tarvosk::Date{1993, 5, 12}, out, err,
                                       std::numeric_limits<std::int32_t>::max(), tarvosk::texts::failures, block);
    }
    const auto expected = support::plain_report(input, 1993, 5, 12);
    if (status != 0 || out_sink.data != expected.out || err_sink.data != expected.err) std::abort();
    return 0;
}
