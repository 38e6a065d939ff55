/*
 * Pulls chunks until the input ends or memory, output or the scan itself fails, and keeps the
 * reason, so that finish() can turn it into messages and an exit status.
 */
#include "dostext/scan.hpp"

#include <new>

namespace dostext {

std::optional<Chunk> Scan::next_chunk(const Writer& out) {
    if (out_of_memory_ || failure_ || !out.ok()) return std::nullopt;
    try {
        const Chunk chunk = reader_.next_chunk();
        if (!chunk.bytes.empty()) return chunk;
    } catch (const std::bad_alloc&) {
        out_of_memory_ = true;
    }
    // An empty chunk ends the scan too; whether reading failed is asked only in finish().
    return std::nullopt;
}

void say_write_failure(Writer& err, const FailureTexts& texts, const Writer& out, std::string_view memo) {
    const std::string_view cause = cause_words(texts.causes, out.error());
    if (memo.empty())
        err.format(texts.cannot_write.sjis, {cause});
    else
        err.format(texts.cannot_write.sjis, {memo, cause});
    err.flush();
}

int Scan::finish(Writer& out, Writer& err, const FailureTexts& texts, std::string_view memo) {
    // Flushed before any message, so that an error in the last bytes still counts.
    const bool written = out.flush();
    int status = 0;
    if (out_of_memory_) {
        say(err, texts.no_memory);
        status = 1;
    } else if (failure_) {
        say(err, *failure_);
        status = 1;
    } else if (reader_.failed()) {
        say(err, texts.cannot_read);
        status = 1;
    }
    // Told besides the cause above: out of memory and a failed flush give two messages, status 1.
    if (!written) {
        say_write_failure(err, texts, out, memo);
        status = 1;
    }
    return status;
}

}  // namespace dostext
