#pragma once

#include <ostream>

namespace korvalen {

// korvalen-replay GAME.LAB RECORDING: loads the installation as start-up does, plays the
// recorded frames through the frame step without a window or audio, and writes the end-state
// dump to `out`. Returns the process exit code; problems go to `err`.
int run_replay_tool(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace korvalen
