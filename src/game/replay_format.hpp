#pragma once

// Recorded games as versioned text (docs/REPLAY.md): the frame inputs of a run.

#include "game/frame_input.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// Version 2 added focus changes and shot hits, version 3 the interface requests and the
// locker-code option, version 4 continuation codes, restarts, the keyboard as the death
// presentation hears it and the cinematics' results; older recordings still play.
inline constexpr int replay_format_version = 4;

// A new game or a continuation code chosen in the menu before frame `before_frame`, with the
// time play started again.
struct Restart {
    std::size_t before_frame = 0;
    std::uint64_t ms = 0;
    std::uint64_t ns = 0;
    std::string code; // empty for a new game
    friend bool operator==(const Restart&, const Restart&) = default;
};

struct Recording {
    std::uint64_t start_ms = 0; // when play started (the mover's start, the first frame's base)
    std::uint64_t start_ns = 0;
    bool colored_lights = true;
    bool ignore_locker_codes = false;
    std::string code; // the continuation code play started from, or empty
    std::vector<FrameInput> frames;
    std::vector<Restart> restarts; // in order
};

// The whole recording as text, header first.
std::string replay_header_text(const Recording& recording);
std::string replay_frame_line(const FrameInput& frame);
std::string replay_restart_line(const Restart& restart);

// A real with 17 significant digits, which reads back to the same double; a flag as 0 or 1.
std::string exact_text(double value);
std::string flag_text(bool value);

// Throws "Replay line <n>: <what>" for text that is not a recording of this version.
Recording parse_recording(std::string_view text);

// Throws "Cannot open <path>" or the parser's error.
Recording load_recording(const std::filesystem::path& path);

} // namespace korvalen
