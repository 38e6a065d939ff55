#include "dostext/console.hpp"

namespace dostext {

void say(Writer& err, std::span<const Text> texts) {
    for (const auto& text : texts) err.text(text.sjis);
    err.flush();
}

int finish(const LineReader& reader, Writer& out, Writer& err, const Text& cannot_read, const Text& cannot_write) {
    int status = 0;
    if (reader.failed()) {
        say(err, cannot_read);
        status = 1;
    }
    if (!out.flush()) {
        say(err, cannot_write);
        status = 1;
    }
    return status;
}

}  // namespace dostext
