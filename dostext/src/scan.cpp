#include "dostext/scan.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "dostext/display.hpp"
#include "dostext/memo_file.hpp"
#include "dostext/platform.hpp"

namespace dostext {

void say(Writer& err, std::span<const Text> texts) {
    for (const auto& text : texts) err.text(text.sjis);
    err.flush();
}

namespace {

// The text straight to standard error, which needs no memory, CR LF and all;
// status 1.
int out_of_memory(const Text& no_memory) noexcept {
    for (const char c : no_memory.sjis) {
        if (c == '\n') std::fputc('\r', stderr);
        std::fputc(c, stderr);
    }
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
