/*
 * Runs the meeting extract through dostext::main_of, whose result becomes the exit status.
 */
#include "dostext/run.hpp"
#include "meeting/extract.hpp"
#include "meeting/texts.hpp"

int main(int argc, char** argv) {
    return dostext::main_of(argc, argv, qoriven::run, qoriven::texts::no_memory);
}
