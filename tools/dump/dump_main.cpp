/*
 * Hands the arguments after the program name to run_dump and returns its exit code.
 */
#include "dump/dump_command.hpp"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return korvalen::dump::run_dump(args, std::cout, std::cerr);
}
