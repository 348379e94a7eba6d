#pragma once

// The "SHOT" trace channel: timing lines on standard error for following a click through
// input, update, drawing and presentation. Switched on by KORVALEN_SHOT_TRACE, read once.

#include <cstdint>
#include <string_view>

#if defined(__GNUC__)
#define KORVALEN_SHOT_FORMAT(format_index, first_arg)                                              \
    __attribute__((format(printf, format_index, first_arg)))
#else
#define KORVALEN_SHOT_FORMAT(format_index, first_arg)
#endif

namespace korvalen::platform {

struct ShotTraceSwitch {
    bool enabled = false;
    bool pixels = false; // the value begins with 'p': also count the shot layer's pixels
};

// Parses a value of KORVALEN_SHOT_TRACE (null when unset); any value, even empty, enables it.
ShotTraceSwitch parse_shot_trace(const char* value);

// The process's switch, from the environment on first use.
const ShotTraceSwitch& shot_trace();

// Frames of the game loop so far; the loop counts them while the trace is on.
std::uint64_t& shot_trace_frame();

// Writes one line: "SHOT <steady ns> <frame> <tag> " followed by the details and a newline.
void shot_line(const char* tag, const char* format, ...) KORVALEN_SHOT_FORMAT(2, 3);
// The same at a given steady time, for lines that belong to a frame of the simulation.
void shot_line_at(std::uint64_t ns, const char* tag, std::string_view details);

} // namespace korvalen::platform
