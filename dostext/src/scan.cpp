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

int out_of_memory(const Text& no_memory) noexcept {
    for (const char c : no_memory.sjis) {
        if (c == '\n') std::fputc('\r', stderr);
        std::fputc(c, stderr);
    }
    return 1;
}

namespace {

const Text* terminate_text = nullptr;

[[noreturn]] void on_terminate() {
    MemoFile::remove_unfinished();
    if (terminate_text) out_of_memory(*terminate_text);
    std::_Exit(1);
}

}  // namespace

void end_on_terminate_as_out_of_memory(const Text& no_memory) noexcept {
    terminate_text = &no_memory;
    std::set_terminate(on_terminate);
}

int main_of(int argc, char** argv, ToolRun run, const Text& no_memory) noexcept {
    end_on_terminate_as_out_of_memory(no_memory);
    // Memory can run out before the run can tell it itself: at the start,
    // for the buffers, or in the streams.
    try {
        prepare_stdio();
        const Arguments args(argc, argv);
        StandardSink out(stdout);
        StandardSink err(stderr);
        const int status = run(args.view(), out, err);
        // What the end of the text decides on a terminal (a lead byte or a
        // CR held back) goes out before the streams close.
        out.finish();
        err.finish();
        return status;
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
