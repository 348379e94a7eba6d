#pragma once

// Playing a recorded game through the frame step, and the dump of the state it ends in.

#include "game/game_session.hpp"
#include "game/replay_format.hpp"

#include <filesystem>
#include <string>

namespace korvalen {

// Play as a recording starts it: its options, its continuation code and its start time.
void begin_playback(GameSession& session, const Recording& recording,
                    const std::filesystem::path& lab_path = {});

// One recorded frame and what the game did after it (a story door, a ride, the ending, a death);
// false when the game ended there.
bool play_frame(GameSession& session, const FrameInput& frame,
                const std::filesystem::path& lab_path = {});

// Starts play as the recording did and steps through its frames; with the GAME.LAB the game
// was played from, lift rides are served as the game served them.
void play_recording(GameSession& session, const Recording& recording,
                    const std::filesystem::path& lab_path = {});

// The session's simulated state as text: camera, clock, connection states, collision lists,
// objects and enemies.
std::string end_state_dump(const GameSession& session);

} // namespace korvalen
