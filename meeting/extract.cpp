#include "meeting/extract.hpp"

#include "dostext/command_line.hpp"
#include "dostext/platform.hpp"
#include "dostext/reader.hpp"
#include "dostext/scan.hpp"
#include "meeting/search.hpp"
#include "meeting/texts.hpp"

namespace qoriven {

using dostext::say;

// Most lines hold no candidate at all, so the chunk is searched as a whole
// and only the line around a candidate is looked at. The key holds no LF or
// CR, so a candidate never straddles a line end.
void extract(std::string_view chunk, std::string_view key, dostext::Writer& out) {
    for (std::size_t pos = 0;;) {
        const std::size_t candidate = find_bytes(chunk, key, pos);
        if (candidate == std::string_view::npos) return;
        const dostext::LineSpan line = dostext::line_around(chunk, candidate);
        pos = line.next();
        // A match counts only if no NUL ends the line's content before it;
        // and the line holds no occurrence before the candidate, so the
        // search starts there.
        if (candidate + key.size() > line.content_end) continue;
        const std::string_view text = line.text(chunk);
        if (jstrstr_from_candidate(text, key, candidate - line.start) == std::string_view::npos) continue;
        out.put(text);
        if (line.has_lf) out.crlf();
    }
}

int run(std::span<const char* const> args, dostext::ByteSink& out_sink, dostext::ByteSink& err_sink) {
    dostext::Writer err(err_sink, 1024);
    const auto line = dostext::parse_command_line(args, {}, [](int, std::string_view) {});
    if (const auto status = dostext::answer(line, texts::command, out_sink, err)) return *status;
    const dostext::Input input = dostext::open_input(line.file);
    if (!input.stream) {
        // The memo says so, as the host's users know it; standard error
        // says so too, for whoever watches the run with the memo redirected.
        // A memo file of -o keeps what it held.
        if (!line.output) {
            dostext::Writer out(out_sink);
            out.text(texts::not_found.sjis);
            if (!out.flush()) say(err, texts::cannot_write);
        }
        say(err, texts::not_found);
        dostext::say_why_not_opened(err, texts::command, line.file, input.opened);
        return 1;
    }
    return dostext::write_memo(
        line, input, out_sink, err, texts::command, texts::failures, texts::memo_failures,
        [&](dostext::ByteSource& source, dostext::Writer& out, const dostext::FailureTexts& failures) {
            return extract_all(source, out, err, failures);
        });
}

int extract_all(dostext::ByteSource& source, dostext::Writer& out, dostext::Writer& err,
                const dostext::FailureTexts& failures) {
    return dostext::scan_chunks(source, out, err, failures,
                                [&](std::string_view chunk) { extract(chunk, texts::key.sjis, out); });
}

}  // namespace qoriven
