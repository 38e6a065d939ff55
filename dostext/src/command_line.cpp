/*
 * Carries the steps a command takes around its real work: it settles what the command line alone
 * can decide, opens the input and the memo file, words each failure, and commits the memo at the
 * end. Functions that can end the run report the reason to err themselves, so a caller has only to
 * act on the result. The input's stream is needed again after opening, to compare it with the
 * output and to create the memo. A separate part guesses from the first block read whether the
 * input is UTF-8.
 */
#include "dostext/command_line.hpp"

#include <cstring>

#include "dostext/display.hpp"
#include "dostext/scan.hpp"

namespace dostext {

void say_usage(Writer& err, const CommandTexts& texts) {
    say(err, texts.usage);
    say(err, usage_memo_lines);
}

// Gives the exit status when the run ends here, or nullopt when there is a file to work on. The
// order decides which answer wins: a malformed option comes before a bad encoding, and both before
// help or version.
std::optional<int> answer(const CommandLine& line, const CommandTexts& texts, ByteSink& out_sink, Writer& err) {
    const auto encoding = line.encoding ? parse_encoding(*line.encoding) : Encoding::automatic;
    // An encoding that didn't parse falls back to automatic here, since the sinks need a setting
    // before the banner and the complaint about it are written.
    out_sink.set_encoding(encoding.value_or(Encoding::automatic));
    err.sink().set_encoding(encoding.value_or(Encoding::automatic));
    if (!line.quiet) say(err, texts.banner);
    if (line.problem.kind != Arg::end) {
        const Text& what = line.problem.kind == Arg::unknown ? texts.unknown_option : texts.missing_value;
        err.format(what.sjis, {display_name(line.problem.text)});
        say_usage(err, texts);
        return 1;
    }
    // Empty only when an encoding was given and failed to parse, so line.encoding holds a value
    // below.
    if (!encoding) {
        err.format(texts.bad_encoding.sjis, {display_name(*line.encoding)});
        err.flush();
        return 1;
    }
    if (line.help || line.version) {
        Writer out(out_sink, 4096);
        if (line.help) {
            for (const auto& part :
                 {texts.usage, std::span<const Text>(usage_memo_lines), std::span<const Text>(options_first),
                  texts.own_options, std::span<const Text>(options_last)})
                for (const Text& text : part) out.text(text.sjis);
        } else {
            out.text(texts.version);
        }
        // Output that can't be written turns even a help request into status 1.
        if (out.flush()) return 0;
        say(err, texts.cannot_write);
        return 1;
    }
    if (!line.file) {
        say_usage(err, texts);
        return 1;
    }
    return std::nullopt;
}

Input open_input(const char* name) {
    Input input;
    if (std::strcmp(name, "-") == 0) {
        input.stream = standard_input();
        return input;
    }
    input.opened = open_for_reading(name);
    // The stream is only borrowed from opened, which keeps ownership, so it must not be used after
    // the Input is gone.
    input.stream = input.opened.file.get();
    return input;
}

void say_why_not_opened(Writer& err, const CommandTexts& texts, std::string_view path, const Opened& opened) {
    const std::string name = display_name(path);
    switch (opened.failure) {
        case OpenFailure::none:
            return;
        case OpenFailure::not_found:
            err.format(texts.not_found.sjis, {name});
            break;
        case OpenFailure::no_permission:
            err.format(texts.no_permission.sjis, {name});
            break;
        case OpenFailure::folder:
            err.format(texts.folder.sjis, {name});
            break;
        case OpenFailure::other:
            err.format(texts.other.sjis, {name, std::strerror(opened.error)});
            break;
    }
    err.flush();
}

bool refuse_own_output(const Input& input, const char* name, const ByteSink& out, const CommandTexts& texts,
                       Writer& err) {
    if (!out.writes_into(input.stream)) return false;
    err.format(texts.same_as_output.sjis, {display_name(name)});
    err.flush();
    return true;
}

std::unique_ptr<MemoFile> open_memo(const char* path, const Input& input, const CommandTexts& texts, Writer& err) {
    // What the handler of a signal writes, with CR LF as every message.
    StringSink interrupted;
    {
        // Twice the text's size is room enough even if each byte were a line feed growing to CR
        // LF. The inner block ends the writer before interrupted.data is read.
        Writer w(interrupted, texts.interrupted.sjis.size() * 2);
        w.text(texts.interrupted.sjis);
    }
    auto opening = MemoFile::create(path, input.stream, interrupted.data);
    const std::string name = display_name(path);
    switch (opening.refusal) {
        case MemoFile::Refusal::none:
            return std::move(opening.file);
        case MemoFile::Refusal::is_input:
            err.format(texts.output_is_input.sjis, {name});
            break;
        case MemoFile::Refusal::is_folder:
            err.format(texts.output_is_folder.sjis, {name});
            break;
        case MemoFile::Refusal::cannot_create:
            err.format(texts.cannot_create.sjis, {name, std::strerror(opening.error)});
            break;
        case MemoFile::Refusal::cannot_replace:
            err.format(texts.cannot_replace.sjis, {name, std::strerror(opening.error)});
            break;
    }
    err.flush();
    return nullptr;
}

// Commits only after a run with status 0; a failed commit turns that success into 1.
int close_memo(MemoFile& memo, int status, const CommandTexts& texts, Writer& err) {
    if (status != 0) return status;  // the old memo stays; the destructor removes the new file
    int error = 0;
    if (memo.commit(error)) return 0;
    err.format(texts.cannot_replace.sjis, {display_name(memo.path()), std::strerror(error)});
    err.flush();
    return 1;
}

namespace {

// The length of the UTF-8 sequence that starts with b and whose second byte
// must lie in [lo, hi]; 0 for a byte that starts none.
struct Lead {
    int length;
    unsigned char lo, hi;
};
// The narrowed second-byte ranges shut out overlong forms (E0 80, F0 80), surrogates (ED A0) and
// values above U+10FFFF (F4 90). C0 and C1 could only start overlong forms, so they give 0.
constexpr Lead utf8_lead(unsigned char b) {
    if (b < 0x80) return {1, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

// Plain ASCII and an empty block give false, as nothing in them tells the encodings apart; one
// malformed sequence also gives false.
bool looks_like_utf8(std::string_view block) {
    if (block.starts_with("\xEF\xBB\xBF")) return true;
    bool multibyte = false;
    for (std::size_t i = 0; i < block.size();) {
        const Lead lead = utf8_lead(static_cast<unsigned char>(block[i]));
        if (lead.length == 0) return false;
        for (int k = 1; k < lead.length; ++k) {
            // A block ending in E3 81 counts, its second byte having passed; a lone E3 at the end
            // counts only if a whole multibyte sequence came before.
            if (i + k == block.size()) return multibyte || k > 1;  // cut off by the end of the block
            const auto c = static_cast<unsigned char>(block[i + k]);
            if (k == 1 ? (c < lead.lo || c > lead.hi) : (c < 0x80 || c > 0xBF)) return false;
        }
        multibyte = multibyte || lead.length > 1;
        i += static_cast<std::size_t>(lead.length);
    }
    return multibyte;
}

// Passes the bytes on unchanged and judges just the first read, so the warning comes at most once.
std::size_t Utf8Sniffer::read(char* dst, std::size_t n) {
    const std::size_t got = inner_.read(dst, n);
    if (first_) {
        first_ = false;
        if (looks_like_utf8({dst, got})) say(err_, warning_);
    }
    return got;
}

}  // namespace dostext
