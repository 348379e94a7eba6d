#pragma once

// Recorded games: the frame inputs of a run, written as versioned text (docs/REPLAY.md), and
// the dump of the session's state at the end of a replay.

#include "game/frame_step.hpp"
#include "game/game_session.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

inline constexpr int replay_format_version = 1;

struct Recording {
    std::uint64_t start_ms = 0; // when play started (the mover's start, the first frame's base)
    std::uint64_t start_ns = 0;
    bool colored_lights = true;
    std::vector<FrameInput> frames;
};

// The whole recording as text, header first.
std::string replay_header_text(const Recording& recording);
std::string replay_frame_line(const FrameInput& frame);

// Throws "Replay line <n>: <what>" for text that is not a recording of this version.
Recording parse_recording(std::string_view text);

// Throws "Cannot open <path>" or the parser's error.
Recording load_recording(const std::filesystem::path& path);

// Starts play as the recording did and steps through its frames.
void play_recording(GameSession& session, const Recording& recording);

// The session's simulated state as text: camera, clock, connection states, collision lists,
// objects and enemies.
std::string end_state_dump(const GameSession& session);

} // namespace korvalen
