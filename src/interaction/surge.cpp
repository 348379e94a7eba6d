// layer: pure
#include "interaction/surge.hpp"

#include "world/game_clock.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace korvalen {
namespace {

constexpr int surge_length = 640; // four seconds of ticks
constexpr int darkness_base = 30;
constexpr double tick_counter_span = 65536.0;

// The seed must not be zero: shifts and exclusive ors would leave it at zero for good.
std::uint32_t next_random(std::uint32_t& seed) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

} // namespace

SurgeStep advance_surge(SurgeState& state, double seconds, bool suppress) {
    const double ticks =
        seconds * static_cast<double>(timer_input_hz) / static_cast<double>(timer_divisor) +
        state.fraction;
    // Tested before anything is written, so a bad time leaves the state alone and repeats the last
    // answer with no change reported.
    if (!(seconds >= 0.0) || !std::isfinite(ticks)) {
        return {state.active, false, state.darkness};
    }
    const double whole = std::floor(ticks);
    state.fraction = ticks - whole;
    // The ticks are taken from the clock's 16-bit counter, so a longer step wraps.
    state.countdown -= static_cast<int>(std::fmod(whole, tick_counter_span));
    state.darkness = 0;
    if (state.countdown < 0 && !suppress) {
        // The low six bits give 0..63, hence 30..93. A new value is drawn on each call during a
        // surge, which makes the flicker.
        state.darkness = static_cast<int>(next_random(state.seed) & 63u) + darkness_base;
    }
    // Past -640 the surge is over and the next one is set 9600 to 75135 ticks away, 60 to about
    // 470 seconds.
    if (state.countdown < -surge_length) {
        state.countdown =
            static_cast<int>(next_random(state.seed) & 0xFFFFu) + surge_first_countdown;
    }
    // Taken after the reload above, so the call that ends a surge already reports it as inactive.
    const bool active = state.countdown < 0 && !suppress;
    const bool changed = active != state.active;
    state.active = active;
    return {active, changed, state.darkness};
}

Tint surge_tint(const SurgeState& state) {
    return {state.darkness, 0, 0, 0, false};
}

std::string surge_trace_line(const SurgeStep& step, std::uint64_t ticks_ns, double frame_ms,
                             std::uint16_t shared_ticks) {
    constexpr const char* pattern =
        "SURGE TRACE: active=%d ticks_ns=%llu frame_ms=%.3f shared_ticks=%u darkness=%u";
    const auto print = [&](char* into, std::size_t size) {
        return std::snprintf(
            into, size, pattern, step.active ? 1 : 0, static_cast<unsigned long long>(ticks_ns),
            frame_ms, static_cast<unsigned>(shared_ticks), static_cast<unsigned>(step.darkness));
    };
    // The first pass only measures, and an error's negative result counts as 0. The second is
    // given one byte more for the terminator, which lands on the string's own.
    std::string line(static_cast<std::size_t>(std::max(print(nullptr, 0), 0)), '\0');
    print(line.data(), line.size() + 1);
    return line;
}

} // namespace korvalen
