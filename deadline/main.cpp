#include <cstdio>

#include "deadline/report.hpp"
#include "dostext/platform.hpp"

int main(int argc, char** argv) {
    dostext::prepare_stdio();
    dostext::FileSink out(stdout);
    dostext::FileSink err(stderr);
    return tarvosk::run({argv, static_cast<std::size_t>(argc)}, tarvosk::get_date(), out, err);
}
