#include <optional>

#include "deadline/report.hpp"
#include "deadline/texts.hpp"
#include "dostext/scan.hpp"

int main(int argc, char** argv) {
    return dostext::main_of(
        argc, argv,
        [](std::span<const char* const> args, dostext::ByteSink& out, dostext::ByteSink& err) {
            return tarvosk::run(args, std::nullopt, out, err);
        },
        tarvosk::texts::no_memory);
}
