#pragma once

#include <string>

namespace korvalen {

struct CommandLine {
    // UTF-8 path of GAME.LAB; empty until given or found by the data search.
    std::string lab_path;
    bool ok = false;
};

// More than one argument prints the usage line on standard error and gives ok == false.
CommandLine parse_command_line(int argc, char** argv);

} // namespace korvalen
