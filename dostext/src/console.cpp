/*
 * Turns a failed read or a failed last flush into a message on err and exit status 1; both are
 * checked, whichever fails first.
 */
#include "dostext/console.hpp"

namespace dostext {

void say(Writer& err, std::span<const Text> texts) {
    for (const auto& text : texts) err.text(text.sjis);
    err.flush();
}

int finish(const LineReader& reader, Writer& out, Writer& err, const FailureTexts& texts) {
    int status = 0;
    if (reader.failed()) {
        say(err, texts.cannot_read);
        status = 1;
    }
    if (!out.flush()) {
        say(err, texts.cannot_write);
        status = 1;
    }
    return status;
}

}  // namespace dostext
