#pragma once
// One run of a tool, as both drive it from top to bottom:
//
//     Run run(texts::command, out, err);
//     const CommandLine line = parse_command_line(args, own_options, on_own);
//     if (const auto status = run.answer(line)) return *status;
//     if (!run.open(line)) return 1;
//     while (const auto chunk = run.next_chunk()) tool.scan(*chunk);
//     return run.finish();
//
// A run that ends early by any way, a failure or an exception, leaves the
// memo file of -o as it was: the destructor removes the unfinished one.

#include <cassert>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "dostext/command_line.hpp"
#include "dostext/io.hpp"
#include "dostext/memo_file.hpp"
#include "dostext/platform.hpp"
#include "dostext/scan.hpp"
#include "dostext/text.hpp"
#include "dostext/writer.hpp"

namespace dostext {

class Run {
public:
    // out_sink: standard output; err_sink: standard error.
    Run(const CommandTexts& texts, ByteSink& out_sink, ByteSink& err_sink);
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run();

    // How both streams show the text, the banner unless quiet, then
    // whatever ends the run before any input is read: the usage for a
    // problem (status 1), a refused --encoding (status 1), the help or the
    // version (status 0), the usage when no file is named (status 1).
    // Nothing when the run goes on.
    std::optional<int> answer(const CommandLine& line);

    // Tells why the value of an option is refused; status 1.
    int refuse(const Text& why, std::string_view value);

    // Opens the input and where the memo goes: standard output, or the
    // memo file of -o. False, told on err, when it cannot: the input cannot
    // be opened, standard output is the input, or the memo file is refused.
    bool open(const CommandLine& line);

    // Of a run that was opened: out(), next_chunk(), scan() and finish().
    Writer& out() {
        assert(out_);
        return *out_;
    }
    Writer& err() { return err_; }
    // The input of an opened run as a message names it: as typed, or the
    // word for standard input.
    std::string_view input_name() const { return input_name_; }

    std::optional<Chunk> next_chunk() {
        assert(scan_ && out_);
        return scan_->next_chunk(*out_);
    }
    // The scan of an opened run, for a tool that reads a line again.
    Scan& scan() {
        assert(scan_);
        return *scan_;
    }

    // The exit status of a run that was opened: the scan's, and the memo file
    // put in its place only when that is 0.
    int finish();

private:
    // The message format with name shown as the user's screen can show it
    // and, for a format with a second %s, the cause of the errno value error.
    void tell(const Text& format, std::string_view name, int error = 0);
    // A cause in the tool's words where it has them, else the system's.
    std::string_view cause(int error) const;
    // Whether out shows where standard error does.
    bool shows_with_err(const ByteSink& out) const;
    // Why the input named on line could not be opened, where the user looks.
    void tell_not_opened(const CommandLine& line);
    // The new file of -o beside the memo at path; false, told, where it is
    // refused.
    bool open_memo(const char* path);

    const CommandTexts& texts_;
    ByteSink& out_sink_;
    Writer err_;
    // Declared in the order they are made, so that they end in reverse:
    // the memo's last bytes written before the unfinished file goes.
    Opened opened_;
    std::FILE* input_ = nullptr;
    std::string input_name_;
    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<MemoFile> memo_;
    std::optional<Writer> out_;
    std::optional<Scan> scan_;
};

// The whole of main() for a tool whose run takes the arguments and the two
// standard streams: the streams prepared, the arguments read as the system
// gives them, the text's end shown, and memory that runs out at any point
// told as no_memory. Returns the exit status.
using ToolRun = int (*)(std::span<const char* const> args, ByteSink& out, ByteSink& err);
int main_of(int argc, char** argv, ToolRun run, const Text& no_memory) noexcept;

// True when the first block of an input looks like UTF-8 rather than
// Shift_JIS: a byte order mark, or valid UTF-8 with at least one multi-byte
// sequence (one cut off at the end of the block counts as valid). Shift_JIS
// text is almost never valid UTF-8: its lead bytes 0x81-0x9F are UTF-8
// continuation bytes, and so are most half-width katakana.
bool looks_like_utf8(std::string_view block);

}  // namespace dostext
