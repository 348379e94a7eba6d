#pragma once

#include <cstdint>

namespace korvalen {

// The original timer: 1193182 Hz divided by 7457, about 160.008 ticks per second.
inline constexpr std::uint64_t timer_input_hz = 1193182;
inline constexpr std::uint64_t timer_divisor = 7457;
// One tick in nanosecond-hertz units: elapsed ns x 1193182 counts ticks of this size.
inline constexpr std::uint64_t nanoseconds_per_tick_scaled = timer_divisor * 1000000000ull;

// Counts ticks exactly: the fraction of a tick is carried, so none is lost or counted twice.
struct GameClock {
    std::uint64_t last_ns = 0;
    std::uint64_t remainder = 0; // below nanoseconds_per_tick_scaled
    std::uint16_t ticks = 1;     // wraps at 65536
    bool paused = false;
};

void clock_init(GameClock& clock, std::uint64_t now_ns);
// Time that does not move forward adds nothing.
void clock_advance(GameClock& clock, std::uint64_t now_ns);
// Time up to now is counted (or not) under the old setting first.
void clock_set_paused(GameClock& clock, std::uint64_t now_ns, bool paused);
// Counting starts again from 1, not 0.
void clock_reset(GameClock& clock);

} // namespace korvalen
