#include "world/game_clock.hpp"

namespace korvalen {

namespace {
// 1193182 modulo 65536: whole multiples of the scaled tick add this to a 16-bit counter.
constexpr std::uint64_t ticks_per_whole_period_mod_16 = timer_input_hz % 65536;
} // namespace

void clock_init(GameClock& clock, std::uint64_t now_ns) {
    clock = GameClock{now_ns, 0, 1, false};
}

void clock_advance(GameClock& clock, std::uint64_t now_ns) {
    if (now_ns <= clock.last_ns) {
        return;
    }
    const std::uint64_t elapsed = now_ns - clock.last_ns;
    clock.last_ns = now_ns;
    // Split so that the product stays inside 64 bits whatever the gap.
    const std::uint64_t whole = elapsed / nanoseconds_per_tick_scaled;
    const std::uint64_t scaled =
        (elapsed % nanoseconds_per_tick_scaled) * timer_input_hz + clock.remainder;
    clock.remainder = scaled % nanoseconds_per_tick_scaled;
    if (!clock.paused) {
        const std::uint64_t added =
            whole * ticks_per_whole_period_mod_16 + scaled / nanoseconds_per_tick_scaled;
        clock.ticks = static_cast<std::uint16_t>(clock.ticks + added);
    }
}

void clock_set_paused(GameClock& clock, std::uint64_t now_ns, bool paused) {
    clock_advance(clock, now_ns);
    clock.paused = paused;
}

void clock_reset(GameClock& clock) {
    clock.ticks = 1;
}

} // namespace korvalen
