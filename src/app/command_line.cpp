#include "app/command_line.hpp"

#include <cstdio>

namespace korvalen {

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine line;
    if (argc > 2) {
        std::fprintf(stderr, "Usage: %s [path/to/GAME.LAB]\n", argv[0]);
        return line;
    }
    if (argc == 2) {
        line.lab_path = argv[1];
    }
    line.ok = true;
    return line;
}

} // namespace korvalen
