/*
 * Hands the command line to tarvosk::run through dostext::main_of, with the out-of-memory text.
 */
#include "deadline/command.hpp"
#include "deadline/texts.hpp"
#include "dostext/run.hpp"

int main(int argc, char** argv) {
    return dostext::main_of(argc, argv, tarvosk::run, tarvosk::texts::no_memory);
}
