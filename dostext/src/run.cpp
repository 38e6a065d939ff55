// One run of either tool, and the process around it.
#include "dostext/run.hpp"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "dostext/display.hpp"
#include "dostext/texts_table.hpp"

namespace dostext {

namespace {

// The usage, as the tools have always written it on standard error.
void say_usage(Writer& err, const CommandTexts& tool) {
    say(err, tool.usage);
    say(err, texts::usage_memo_lines);
}

// Passes reads through, and warns once on err if the first block looks like
// UTF-8. Only the first block is looked at, so the scan costs nothing more:
// at most its first 64 KB, the block the tools have always judged by, on
// every system, whatever the reader reads at a time.
class Utf8Sniffer final : public ByteSource {
public:
    static constexpr std::size_t sniffed = 64 * 1024;

    // The warning names the input twice: as shown, and as iconv takes it.
    Utf8Sniffer(std::FILE* input, Writer& err, const Text& warning, std::string name, std::string iconv_name)
        : file_(input), err_(err), warning_(warning), name_(std::move(name)), iconv_name_(std::move(iconv_name)) {}
    std::size_t read(char* dst, std::size_t n) override {
        const std::size_t got = file_.read(dst, n);
        if (first_) {
            first_ = false;
            if (looks_like_utf8({dst, std::min(got, sniffed)})) {
                err_.format(warning_.sjis, {name_, iconv_name_});
                err_.flush();
            }
        }
        return got;
    }
    bool failed() const override { return file_.failed(); }
    bool rereadable() const override { return file_.rereadable(); }
    std::optional<std::size_t> read_again(std::uint64_t offset, char* dst, std::size_t n) override {
        return file_.read_again(offset, dst, n);
    }

private:
    FileSource file_;
    Writer& err_;
    const Text& warning_;
    std::string name_, iconv_name_;
    bool first_ = true;
};

// The no-memory message in the form of standard error, made while there is
// memory: fixed storage, written with none.
char no_memory_shown[256];
std::size_t no_memory_size = 0;

void prepare_no_memory(const std::string& text) {
    if (text.size() > sizeof no_memory_shown) return;
    std::memcpy(no_memory_shown, text.data(), text.size());
    no_memory_size = text.size();
}

}  // namespace

bool Run::shows_with_err(const ByteSink& out) const {
    std::FILE* const a = out.stream();
    std::FILE* const b = err_.sink().stream();
    return a && b && same_place(a, b);
}

Run::Run(const CommandTexts& texts, ByteSink& out_sink, ByteSink& err_sink)
    : texts_(texts), out_sink_(out_sink), err_(err_sink, 1024) {}

// Members end in reverse: the scan, the memo's last bytes, then the memo
// file, which removes what did not take the memo's place.
Run::~Run() = default;

std::optional<int> Run::answer(const CommandLine& line) {
    const auto encoding = line.encoding ? parse_encoding(*line.encoding) : Encoding::automatic;
    out_sink_.set_encoding(encoding.value_or(Encoding::automatic), line.help ? Audience::people : Audience::host);
    err_.sink().set_encoding(encoding.value_or(Encoding::automatic), Audience::people);
    prepare_no_memory(err_.sink().shown(texts_.failures.no_memory.sjis));
    // Who asks for the help or the version wants that alone.
    if (!line.quiet && !line.help && !line.version) say(err_, texts_.banner);
    if (line.problem) {
        tell(line.problem->kind == Arg::unknown ? texts_.unknown_option : texts_.missing_value, line.problem->name);
        say(err_, texts_.see_help);
        return 1;
    }
    if (!encoding) return refuse(texts_.bad_encoding, *line.encoding);
    if (line.help || line.version) {
        Writer out(out_sink_, 4096);
        if (line.help) {
            const Text& help_line = slash_question_is_help ? texts::opt_help_slash : texts::opt_help;
            for (const auto& part : {texts_.help, std::span<const Text>(texts::options_first), texts_.own_options,
                                     std::span<const Text>(texts::options_last), std::span<const Text>(&help_line, 1),
                                     std::span<const Text>(texts::options_end)})
                for (const Text& text : part) out.text(text.sjis);
        } else {
            // For scripts: one line as the system ends its lines.
            out.put(texts_.version);
            out.put(line_end);
        }
        if (out.flush()) return 0;
        say_write_failure(err_, texts_.failures, out);
        return 1;
    }
    if (!line.file) {
        say_usage(err_, texts_);
        return 1;
    }
    if (!line.ignored.empty()) {
        std::string names;
        for (const auto name : line.ignored) {
            if (!names.empty()) names += ' ';
            names += display_name(name);
        }
        err_.format(texts_.ignored.sjis, {names});
        err_.flush();
    }
    return std::nullopt;
}

int Run::refuse(const Text& why, std::string_view value) {
    tell(why, value);
    return 1;
}

void Run::tell(const Text& format, std::string_view name, int error) {
    err_.format(format.sjis, {display_name(name), error != 0 ? cause(error) : std::string_view()});
    err_.flush();
}

std::string_view Run::cause(int error) const {
    return cause_words(texts_.failures.causes, error);
}

bool Run::open(const CommandLine& line) {
    const bool from_stdin = std::strcmp(line.file, "-") == 0;
    if (from_stdin) {
        input_ = standard_input();
    } else {
        opened_ = open_for_reading(line.file);
        input_ = opened_.file.get();
    }
    if (!input_) {
        tell_not_opened(line);
        return false;
    }
    // As in `tarvosk F >> F`: the tool would read what it writes.
    if (!line.output && out_sink_.stream() && same_regular_file(out_sink_.stream(), input_)) {
        refuse(texts_.same_as_output, line.file);
        return false;
    }
    if (line.output && !open_memo(line.output)) return false;
    input_name_ = from_stdin ? std::string(texts::stdin_name.sjis) : display_name(line.file);
    source_ = std::make_unique<Utf8Sniffer>(input_, err_, texts_.looks_like_utf8, input_name_,
                                            from_stdin ? std::string("-") : shell_word(input_name_));
    out_.emplace(memo_ ? *memo_ : out_sink_);
    // On one terminal, a warning shows after the report lines before it.
    if (!memo_ && shows_with_err(out_sink_)) err_.tie(*out_);
    scan_.emplace(*source_);
    return true;
}

void Run::tell_not_opened(const CommandLine& line) {
    // For QORIVEN the memo says so, as the host's users know it; standard
    // error says so too, for whoever watches the run with the memo
    // redirected. A memo file of -o keeps what it held.
    bool told = false;
    if (texts_.not_found_in_memo && !line.output) {
        Writer out(out_sink_);
        out.text(texts_.not_found.sjis);
        if (!out.flush()) say_write_failure(err_, texts_.failures, out);
        // Once on a screen that shows both streams.
        told = out.ok() && shows_with_err(out_sink_);
    }
    if (!told) say(err_, texts_.not_found);
    switch (opened_.failure) {
        case OpenFailure::none:
            break;
        case OpenFailure::not_found:
            tell(texts_.cause_not_found, line.file);
            break;
        case OpenFailure::no_permission:
            tell(texts_.cause_no_permission, line.file);
            break;
        case OpenFailure::folder:
            tell(texts_.cause_folder, line.file);
            break;
        case OpenFailure::other:
            tell(texts_.cause_other, line.file, opened_.error);
            break;
    }
}

bool Run::open_memo(const char* path) {
    // What the handler of a signal writes, in the form of every message.
    auto opening = MemoFile::create(path, input_, err_.sink().shown(texts_.interrupted.sjis));
    switch (opening.refusal) {
        case MemoFile::Refusal::none:
            memo_ = std::move(opening.file);
            break;
        case MemoFile::Refusal::is_input:
            tell(texts_.output_is_input, path);
            break;
        case MemoFile::Refusal::is_folder:
            tell(texts_.output_is_folder, path);
            break;
        case MemoFile::Refusal::cannot_create:
            tell(texts_.cannot_create, path, opening.error);
            break;
        case MemoFile::Refusal::cannot_replace:
            tell(texts_.cannot_replace, path, opening.error);
            break;
        case MemoFile::Refusal::read_only:
            err_.format(texts_.cannot_replace.sjis,
                        {display_name(path), texts_.failures.causes[static_cast<std::size_t>(Cause::read_only)].sjis});
            err_.flush();
            break;
    }
    return memo_ != nullptr;
}

int Run::finish() {
    assert(scan_ && out_);
    const int status = memo_ ? scan_->finish(*out_, err_, texts_.memo_failures, display_name(memo_->path()))
                             : scan_->finish(*out_, err_, texts_.failures);
    if (!memo_ || status != 0) return status;  // the old memo stays; the destructor removes the new file
    int error = 0;
    if (memo_->commit(error)) return 0;
    tell(texts_.cannot_replace, memo_->path(), error);
    return 1;
}

namespace {

// The text straight to standard error, which needs no memory, CR LF and all;
// status 1.
int out_of_memory(const Text& no_memory) noexcept {
    if (no_memory_size > 0) {
        std::fwrite(no_memory_shown, 1, no_memory_size, stderr);
        return 1;
    }
    crlf_pieces(no_memory.sjis, [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stderr); });
    return 1;
}

// With so little memory that not even the exception can be made, the C++
// runtime ends the program through std::terminate: that, too, removes an
// unfinished memo file, tells it and ends with status 1.
const Text* terminate_text = nullptr;

[[noreturn]] void on_terminate() {
    MemoFile::remove_unfinished();
    if (terminate_text) out_of_memory(*terminate_text);
    std::_Exit(1);
}

}  // namespace

int main_of(int argc, char** argv, ToolRun run, const Text& no_memory) noexcept {
    terminate_text = &no_memory;
    std::set_terminate(on_terminate);
    // Memory can run out before the run can tell it itself: at the start,
    // for the buffers, or in the streams.
    try {
        prepare_stdio();
        const Arguments args(argc, argv);
        StandardSink out(stdout);
        StandardSink err(stderr);
        return run(args.view(), out, err);
    } catch (const std::bad_alloc&) {
        return out_of_memory(no_memory);
    }
}

namespace {

// The run of utf8_leads that b is in, or null for a byte that starts no
// UTF-8 sequence.
constexpr const Utf8Lead* utf8_lead(unsigned char b) {
    for (const Utf8Lead& lead : utf8_leads)
        if (b >= lead.first && b <= lead.last) return &lead;
    return nullptr;
}

}  // namespace

bool looks_like_utf8(std::string_view block) {
    if (block.starts_with("\xEF\xBB\xBF")) return true;
    bool multibyte = false;
    for (std::size_t i = 0; i < block.size();) {
        const Utf8Lead* lead = utf8_lead(static_cast<unsigned char>(block[i]));
        if (!lead) return false;
        for (int k = 1; k < lead->length; ++k) {
            if (i + k == block.size()) return multibyte || k > 1;  // cut off by the end of the block
            const auto c = static_cast<unsigned char>(block[i + k]);
            if (k == 1 ? (c < lead->lo || c > lead->hi) : (c < 0x80 || c > 0xBF)) return false;
        }
        multibyte = multibyte || lead->length > 1;
        i += static_cast<std::size_t>(lead->length);
    }
    return multibyte;
}

}  // namespace dostext
