#pragma once

#include "game/game_session.hpp"

#include <filesystem>
#include <ostream>

namespace korvalen {

// Loads level 1 of `lab_path` into the session with its derived lists and initial camera, and
// writes the start-up summary to `out`. Load problems go to `err`; a level that cannot be read
// gives false, a level whose camera cannot be placed goes on without a camera.
bool initialize_world(GameSession& session, const std::filesystem::path& lab_path,
                      std::ostream& out, std::ostream& err);

} // namespace korvalen
