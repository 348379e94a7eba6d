#pragma once

namespace korvalen {

// The whole program: start-up, game loop, shutdown. Returns the process exit code.
int app_main(int argc, char** argv);

} // namespace korvalen
