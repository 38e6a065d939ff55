#include "meeting/extract.hpp"

#include "dostext/reader.hpp"
#include "dostext/run.hpp"
#include "dostext/scan.hpp"
#include "meeting/search.hpp"
#include "meeting/texts.hpp"

namespace qoriven {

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

int run(std::span<const char* const> args, dostext::ByteSink& out, dostext::ByteSink& err) {
    dostext::Run run(texts::command, out, err);
    const auto line = dostext::parse_command_line(args, {}, [](int, std::string_view) {});
    if (const auto status = run.answer(line)) return *status;
    if (!run.open(line)) return 1;
    while (const auto chunk = run.next_chunk()) extract(*chunk, texts::key.sjis, run.out());
    return run.finish();
}

int extract_all(dostext::ByteSource& source, dostext::Writer& out, dostext::Writer& err,
                const dostext::FailureTexts& failures) {
    dostext::Scan scan(source);
    while (const auto chunk = scan.next_chunk(out)) extract(*chunk, texts::key.sjis, out);
    return scan.finish(out, err, failures);
}

}  // namespace qoriven
