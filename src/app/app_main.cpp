#include "app/app_main.hpp"

#include "app/command_line.hpp"

namespace korvalen {

int app_main(int argc, char** argv) {
    const CommandLine command_line = parse_command_line(argc, argv);
    if (!command_line.ok) {
        return 1;
    }
    return 0;
}

} // namespace korvalen
