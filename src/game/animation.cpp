/*
 * Turns frame time into whole steps of three separate clocks and passes those steps to the wall
 * and object code. Each advance function ignores an elapsed time that is not finite and positive,
 * and normally keeps the part short of a full step for the next call, so the pace does not depend
 * on the frame rate.
 */
#include "game/animation.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen {
namespace {

// More ticks than this in one call (a stalled clock) are not caught up: the tick counter would
// wrap anyway.
constexpr double max_ticks_per_call = 65'536;

bool usable_elapsed(double elapsed) {
    return std::isfinite(elapsed) && elapsed > 0.0;
}

} // namespace

std::uint16_t wall_animation_tick(double clock) {
    // The small addition saves a tick that rounding leaves just under its boundary: 0.3 / 0.1
    // comes out slightly below 3.
    const double tick = std::floor(clock / wall_animation_period + 1e-9);
    if (!std::isfinite(tick)) {
        return 0;
    }
    return static_cast<std::uint16_t>(static_cast<long long>(tick));
}

void advance_wall_animation(WallMaterialSet& set, WallClock& clock, double elapsed_seconds) {
    if (set.overlays.empty() || !usable_elapsed(elapsed_seconds)) {
        return;
    }
    const std::uint16_t old_tick = wall_animation_tick(clock.seconds);
    // The elapsed time is reduced first, so a huge value cannot swallow the clock's small one in
    // the sum.
    clock.seconds =
        std::fmod(std::fmod(elapsed_seconds, wall_clock_wrap) + clock.seconds, wall_clock_wrap);
    const std::uint16_t new_tick = wall_animation_tick(clock.seconds);
    // Several ticks in one frame cause a single update, with the newest tick.
    if (new_tick != old_tick) {
        apply_wall_animation(set, new_tick);
    }
}

void advance_object_animation(ObjectSet& set, ObjectClocks& clocks, double elapsed) {
    if (!usable_elapsed(elapsed)) {
        return;
    }
    const double total = elapsed + clocks.fast_accumulator;
    double ticks = std::floor(total / (1.0 / 18.0) + 1e-9);
    if (ticks > max_ticks_per_call) {
        ticks = max_ticks_per_call;
        clocks.fast_accumulator = 0.0;
    } else {
        // The addition above can round a tick up early, which would leave a remainder just below
        // zero.
        clocks.fast_accumulator = std::max(0.0, total - ticks / 18.0);
    }
    for (auto n = static_cast<long>(ticks); n > 0; --n) {
        ++clocks.tick;
        animate_objects(set, clocks.tick);
    }
}

void advance_object_drops(ObjectSet& set, ObjectClocks& clocks, double elapsed) {
    if (!usable_elapsed(elapsed)) {
        return;
    }
    // Whole loops of 6.4 seconds, 64 ticks, are dropped here. A stall of exactly 12.8 seconds
    // would then leave no tick, so 64 are run below instead.
    const double e = std::fmod(elapsed, 6.4);
    double ticks = std::floor((e + clocks.drop_accumulator) / 0.1 + 1e-9);
    clocks.drop_accumulator = std::max(0.0, e + clocks.drop_accumulator - ticks * 0.1);
    if (ticks == 0.0) {
        if (elapsed < 6.4) {
            return;
        }
        ticks = 64; // a stall of a whole loop or more
    }
    lower_drops(set, static_cast<unsigned>(ticks));
}

} // namespace korvalen
