// The physical floor of a run over a file, to set the tools beside: the file
// read in the blocks the tools' reader takes, into a buffer of the same
// alignment, and nothing else; or that and its LFs counted with the widest
// count this processor runs, the least that any filter of lines does.
//   floor read FILE
//   floor lines FILE    also writes the count of LFs
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "dostext/bytes.hpp"
#include "dostext/io.hpp"
#include "dostext/reader.hpp"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "read") != 0 && std::strcmp(argv[1], "lines") != 0)) {
        std::fputs("usage: floor read|lines FILE\n", stderr);
        return 2;
    }
    const bool lines = argv[1][0] == 'l';
    const int fd = open(argv[2], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[2]);
        return 1;
    }
    constexpr std::size_t block = dostext::LineReader::default_block;
    dostext::Buffer buf(block);
    std::size_t count = 0;
    for (;;) {
        const ssize_t got = read(fd, buf.data(), block);
        if (got < 0) {
            std::perror(argv[2]);
            return 1;
        }
        if (got == 0) break;
        if (lines) count += dostext::count_byte({buf.data(), static_cast<std::size_t>(got)}, 0, block, '\n');
    }
    if (lines) std::printf("%zu\n", count);
    return 0;
}
