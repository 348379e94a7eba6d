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
// locker-code option; older recordings still play.
inline constexpr int replay_format_version = 3;

struct Recording {
    std::uint64_t start_ms = 0; // when play started (the mover's start, the first frame's base)
    std::uint64_t start_ns = 0;
    bool colored_lights = true;
    bool ignore_locker_codes = false;
    std::vector<FrameInput> frames;
};

// The whole recording as text, header first.
std::string replay_header_text(const Recording& recording);
std::string replay_frame_line(const FrameInput& frame);

// A real with 17 significant digits, which reads back to the same double; a flag as 0 or 1.
std::string exact_text(double value);
std::string flag_text(bool value);

// Throws "Replay line <n>: <what>" for text that is not a recording of this version.
Recording parse_recording(std::string_view text);

// Throws "Cannot open <path>" or the parser's error.
Recording load_recording(const std::filesystem::path& path);

} // namespace korvalen
