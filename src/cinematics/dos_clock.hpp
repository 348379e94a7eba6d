#pragma once

#include <cstdint>

namespace korvalen {

// The DOS game's timer interrupt: 1193182 Hz divided by 7457.
inline constexpr double pit_ticks_per_second = 1193182.0 / 7457.0;
// 65536 ticks: the 16-bit tick counter wraps after this many seconds.
inline constexpr double pit_wrap_seconds = 409.57871640705275;
inline constexpr double retraces_per_second = 70.0;

struct DosClockStep {
    std::uint16_t ticks = 0; // to be added to the scene's own 16-bit counters
    bool retrace = false;    // work the DOS code did once per vertical retrace runs now
};

// Turns host time into PIT ticks and 70 Hz retraces, carrying both fractions between steps.
struct NominalDosClock {
    double tick_fraction = 0.0; // 0 to below 1
    double retrace_phase = 0.0; // 0 to below 1

    // Time that is not finite or is negative gives nothing. A host that falls behind loses
    // retraces rather than queueing them: at most one per step, however long the stall.
    DosClockStep advance(double seconds);
};

} // namespace korvalen
