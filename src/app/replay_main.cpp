/*
 * Runs the replay tool on the process's standard output and error streams.
 */
#include "app/replay_tool.hpp"

#include <iostream>

int main(int argc, char** argv) {
    return korvalen::run_replay_tool(argc, argv, std::cout, std::cerr);
}
