/*
 * Splits elapsed host time into whole timer ticks and at most one retrace, keeping the remainders
 * for the next call.
 */
#include "cinematics/dos_clock.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen {

static_assert(pit_wrap_seconds * pit_ticks_per_second > 65535.999 &&
              pit_wrap_seconds * pit_ticks_per_second < 65536.001);

DosClockStep NominalDosClock::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        return {};
    }
    // Dropping whole 65536-tick wraps changes nothing for 16-bit counters and keeps the integer
    // cast below in range.
    const double ticks_real =
        std::fmod(seconds, pit_wrap_seconds) * pit_ticks_per_second + tick_fraction;
    const double whole = std::floor(ticks_real);
    tick_fraction = ticks_real - whole;

    DosClockStep step;
    step.ticks = static_cast<std::uint16_t>(static_cast<std::uint32_t>(whole) & 0xFFFFu);
    // From phase 0, 1/60 s gives 1.17: one retrace, 0.17 carried.
    const double phase = std::min(seconds, 1.0) * retraces_per_second + retrace_phase;
    step.retrace = phase >= 1.0;
    retrace_phase = step.retrace ? std::fmod(phase, 1.0) : phase;
    return step;
}

} // namespace korvalen
