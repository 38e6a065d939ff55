#include <cstdio>

#include "deadline/report.hpp"
#include "dostext/display.hpp"
#include "dostext/platform.hpp"

int main(int argc, char** argv) {
    dostext::prepare_stdio();
    const dostext::Arguments args(argc, argv);
    dostext::StandardSink out(stdout);
    dostext::StandardSink err(stderr);
    const int status = tarvosk::run(args.view(), tarvosk::get_date(), out, err);
    // What the end of the text decides on a terminal (a lead byte or a CR held
    // back) goes out before the streams close.
    out.finish();
    err.finish();
    return status;
}
