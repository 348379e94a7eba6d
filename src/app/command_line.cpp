/*
 * Turns the program's arguments into one CommandLine request and builds the texts that answer the
 * help and version requests.
 */
#include "app/command_line.hpp"

#include <cstdio>
#include <string_view>

namespace korvalen {

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine line;
    if (argc > 2) {
        std::fprintf(stderr, "Usage: %s [path/to/GAME.LAB]\n", argv[0]);
        // ok is still false here, which tells the caller to stop.
        return line;
    }
    if (argc == 2) {
        const std::string_view argument = argv[1];
        if (argument == "--help") {
            line.request = CommandLineRequest::Help;
        } else if (argument == "--version") {
            line.request = CommandLineRequest::Version;
        } else {
            // Anything else counts as a path, even a mistyped option: "-help" becomes the lab_path
            // "-help".
            line.lab_path = argv[1];
        }
    }
    // Also reached without arguments; lab_path is then empty and the request stays Play.
    line.ok = true;
    return line;
}

std::string help_text(const char* program) {
    return std::string("Usage: ") + program +
           " [path/to/GAME.LAB]\n"
           "Plays In Korvalen from your own copy of the original files: GAME.LAB and "
           "KORVALEN.EXE,\n"
           "with the original DATA folder beside them. Without a path, they are looked for "
           "beside\n"
           "the executable and in its subfolders.\n"
           "\n"
           "  --help     print this text and exit\n"
           "  --version  print the version and exit\n";
}

std::string version_text() {
    return "Korvalen RE " KORVALEN_VERSION "\n";
}

} // namespace korvalen
