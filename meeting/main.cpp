#include <cstdio>
#include <new>

#include "dostext/display.hpp"
#include "dostext/platform.hpp"
#include "dostext/scan.hpp"
#include "meeting/extract.hpp"

int main(int argc, char** argv) {
    // Memory can run out before the run can tell it itself: at the start,
    // for the buffers, or in the streams.
    dostext::end_on_terminate_as_out_of_memory(qoriven::texts::no_memory);
    try {
        dostext::prepare_stdio();
        const dostext::Arguments args(argc, argv);
        dostext::StandardSink out(stdout);
        dostext::StandardSink err(stderr);
        const int status = qoriven::run(args.view(), out, err);
        // What the end of the text decides on a terminal (a lead byte or a CR held
        // back) goes out before the streams close.
        out.finish();
        err.finish();
        return status;
    } catch (const std::bad_alloc&) {
        return dostext::out_of_memory(qoriven::texts::no_memory);
    }
}
