#pragma once

#include <string>

namespace korvalen {

enum class CommandLineRequest { Play, Help, Version };

struct CommandLine {
    // UTF-8 path of GAME.LAB; empty until given or found by the data search.
    std::string lab_path;
    CommandLineRequest request = CommandLineRequest::Play;
    bool ok = false;
};

// More than one argument prints the usage line on standard error and gives ok == false. A lone
// "--help" or "--version" is a request, never a path: no installation can be named so.
CommandLine parse_command_line(int argc, char** argv);

// What "--help" and "--version" print on standard output, each ending in a newline.
std::string help_text(const char* program);
std::string version_text();

} // namespace korvalen
