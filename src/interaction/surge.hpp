#pragma once

// layer: pure

#include "render/tint.hpp"

#include <cstdint>
#include <string>

namespace korvalen {

// The first surge comes after 60 seconds of the 160 Hz game clock.
inline constexpr int surge_first_countdown = 9600;
inline constexpr std::uint32_t surge_first_seed = 0x7481C5D3u;

// Power surges: a countdown to the next one, then about four seconds of flickering darkness.
// Everything random comes from `seed`, so a replay repeats the same surges.
struct SurgeState {
    int countdown = surge_first_countdown; // game-clock ticks; negative while a surge runs
    std::uint32_t seed = surge_first_seed; // xorshift state
    int darkness = 0;                      // percent of the frame darkened: 0, or 30..93
    double fraction = 0.0;                 // part of a tick carried to the next call
    bool active = false;                   // what the last call reported
};

// What the game does with one frame of surges.
struct SurgeStep {
    bool active = false;  // raise the power alert and keep its alarm looping
    bool changed = false; // `active` differs from the call before: a trace line is due
    int darkness = 0;
};

// Advances the countdown by `seconds` of game time; time that is negative or not a number
// changes nothing. `suppress` hides a surge without stopping the countdown: no darkness is
// drawn and the surge does not count as active.
SurgeStep advance_surge(SurgeState& state, double seconds, bool suppress);

// The darkening of the frame: black at the state's darkness.
Tint surge_tint(const SurgeState& state);

// "SURGE TRACE: active=... ticks_ns=... frame_ms=... shared_ticks=... darkness=..." for a
// change of state; `ticks_ns` is the frame's steady-clock stamp, `shared_ticks` the game
// clock's ticks of the frame.
std::string surge_trace_line(const SurgeStep& step, std::uint64_t ticks_ns, double frame_ms,
                             std::uint16_t shared_ticks);

} // namespace korvalen
