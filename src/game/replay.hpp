#pragma once

// Playing a recorded game through the frame step, and the dump of the state it ends in.

#include "game/game_session.hpp"
#include "game/replay_format.hpp"

#include <string>

namespace korvalen {

// Starts play as the recording did and steps through its frames.
void play_recording(GameSession& session, const Recording& recording);

// The session's simulated state as text: camera, clock, connection states, collision lists,
// objects and enemies.
std::string end_state_dump(const GameSession& session);

} // namespace korvalen
