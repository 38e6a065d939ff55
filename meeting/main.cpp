#include <cstdio>

#include "dostext/platform.hpp"
#include "meeting/extract.hpp"

int main(int argc, char** argv) {
    dostext::prepare_stdio();
    dostext::FileSink out(stdout);
    dostext::FileSink err(stderr);
    return qoriven::run({argv, static_cast<std::size_t>(argc)}, out, err);
}
