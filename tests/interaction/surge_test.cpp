/*
 * Drives advance_surge, the once-a-frame step of a random darkening of the view, through plain
 * SurgeState values. Elapsed seconds become clock ticks that lower state.countdown: at zero or
 * above all is quiet, from -1 to -640 a surge runs, and one tick further it ends and a new
 * countdown is drawn from state.seed. The countdown, the leftover tick fraction, the seed and the
 * last reported frame stay in the state, so calls on one state depend on their order. The returned
 * SurgeStep tells whether the frame is dark, how dark, and whether that differs from the frame
 * before.
 */
#include "interaction/surge.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace korvalen {
namespace {

// About 6.25 ms, or 160.008 ticks a second. Multiplying by it lets a test ask for an exact number
// of ticks instead of a time.
constexpr double seconds_per_tick = 7457.0 / 1193182.0;

TEST(PowerSurge, NoneInTheFirstMinuteThenOneRightAfter) {
    for (const double dt : {1.0 / 60, 1.0 / 144, 1.0 / 30, 0.1, 0.25}) {
        SCOPED_TRACE(dt);
        SurgeState state;
        // Rounded, because 60.0 / dt can come out just under the whole number and a plain cast
        // would then drop the minute's last frame.
        const int frames = static_cast<int>(std::lround(60.0 / dt));
        for (int frame = 0; frame < frames; ++frame) {
            const SurgeStep step = advance_surge(state, dt, false);
            ASSERT_FALSE(step.active) << "frame " << frame;
            ASSERT_EQ(step.darkness, 0);
        }
        // The clock runs a little faster than 160 Hz, so the minute ends on the last quiet tick.
        EXPECT_EQ(state.countdown, 0);
        // Sixty seconds are about 9600.5 ticks, which leaves the countdown at 0 with half a tick
        // carried. Even the shortest frame here, 1/144 s, adds 1.1 ticks and so crosses into the
        // surge.
        EXPECT_TRUE(advance_surge(state, dt, false).active);
    }
}

// Over many surges at 20 frames a second: each lasts four seconds and darkens every frame of it
// by a fresh 30..93, the pause before the next is 60 to about 470 seconds, and every change of
// state is reported once.
TEST(PowerSurge, SurgesFlickerForFourSecondsAndComeBackLater) {
    constexpr double dt = 0.05;
    SurgeState state;
    bool was_active = false;
    double started = 0.0;
    double ended = 0.0;
    int surges = 0;
    std::set<int> darkness_seen;
    for (int frame = 1; surges < 12; ++frame) {
        const double now = frame * dt;
        const SurgeStep step = advance_surge(state, dt, false);
        ASSERT_EQ(step.changed, step.active != was_active) << "at " << now;
        ASSERT_EQ(step.darkness, state.darkness);
        if (step.active) {
            ASSERT_GE(step.darkness, 30);
            ASSERT_LE(step.darkness, 93);
            darkness_seen.insert(step.darkness);
        }
        if (step.active && !was_active) {
            const double pause = now - ended;
            EXPECT_GE(pause, 60.0) << "surge " << surges;
            EXPECT_LE(pause, 470.0) << "surge " << surges;
            started = now;
        }
        if (!step.active && was_active) {
            EXPECT_NEAR(now - started, 4.0, 2 * dt) << "surge " << surges;
            ended = now;
            ++surges;
        }
        // The frame on which a surge ends is left out: it is no longer active but still carries
        // the darkness drawn on that call. Only from the next quiet frame on must it be 0.
        if (!step.active && !was_active) {
            ASSERT_EQ(step.darkness, 0) << "at " << now;
        }
        was_active = step.active;
    }
    // Twelve surges of about 80 frames make some 960 draws from 64 possible values, so more than
    // 40 different ones must turn up unless the draw is stuck or narrow.
    EXPECT_GT(darkness_seen.size(), 40u);
}

TEST(PowerSurge, TheFirstDarknessAndNextCountdownComeFromTheSeed) {
    SurgeState state;
    state.countdown = 0;
    // Half a tick of slack keeps rounding in the seconds-to-ticks conversion from losing the
    // single tick asked for: 0.5 + 1 gives one whole tick and leaves 0.5.
    state.fraction = 0.5;
    const SurgeStep first = advance_surge(state, seconds_per_tick, false);
    EXPECT_EQ(state.countdown, -1);
    // The low six bits plus 30 give the darkness: 0x0E is 14, so 44. Below, 0x6B keeps 0x2B, which
    // is 43, so 73.
    EXPECT_EQ(first.darkness, 44); // xorshift of the start seed: 0xCB4BFA0E
    EXPECT_EQ(state.seed, 0xCB4BFA0Eu);

    // -640 is still inside the surge, so one more tick ends it.
    state.countdown = -640;
    // The surge's last call still draws its darkness, then the next countdown.
    const SurgeStep last = advance_surge(state, seconds_per_tick, false);
    EXPECT_FALSE(last.active);
    EXPECT_TRUE(last.changed);
    EXPECT_EQ(last.darkness, 73);      // 0x3546616B
    EXPECT_EQ(state.countdown, 60318); // 0xD404C61E: 0xC61E + 9600
}

TEST(PowerSurge, TicksCarryTheirFractionAndWrapAtTheClockCounter) {
    const struct {
        const char* name;
        int countdown;
        double fraction;
        double ticks; // the call's time in ticks
        int countdown_after;
        double fraction_after;
    } cases[] = {
        {"a part of a tick is kept", 100, 0.25, 0.5, 100, 0.75},
        {"and completes a tick later", 100, 0.75, 0.5, 99, 0.25},
        {"whole and part", 100, 0.25, 10.5, 90, 0.75},
        {"no time", 100, 0.25, 0.0, 100, 0.25},
        {"65536 ticks are none", 100, 0.25, 65536.0, 100, 0.25},
        {"65546 ticks are 10", 100, 0.25, 65546.0, 90, 0.25},
        {"the surge's last tick", -639, 0.25, 1.0, -640, 0.25},
    };
    // Whole ticks are taken modulo 65536 before they are subtracted: 65546 leaves 10, so 100
    // becomes 90. The tolerance on the fraction covers the conversion to seconds and back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurgeState state;
        state.countdown = c.countdown;
        state.fraction = c.fraction;
        advance_surge(state, c.ticks * seconds_per_tick, false);
        EXPECT_EQ(state.countdown, c.countdown_after);
        EXPECT_NEAR(state.fraction, c.fraction_after, 1e-6);
    }
}

TEST(PowerSurge, TimeThatIsNotValidLeavesTheFrameAsItWas) {
    SurgeState state;
    state.countdown = -10;
    state.active = true;
    state.darkness = 50;
    const SurgeState before = state;
    for (const double seconds : {-0.016, std::nan(""), static_cast<double>(INFINITY)}) {
        const SurgeStep step = advance_surge(state, seconds, false);
        EXPECT_TRUE(step.active);
        EXPECT_FALSE(step.changed);
        EXPECT_EQ(step.darkness, 50);
        EXPECT_EQ(state.seed, before.seed);
        EXPECT_EQ(state.countdown, before.countdown);
    }
}

TEST(PowerSurge, AStillFrameDuringASurgeStillFlickers) {
    SurgeState state;
    state.countdown = -10;
    std::set<int> seen;
    for (int frame = 0; frame < 20; ++frame) {
        // The darkness is drawn per call, not per tick, so a frame of no time still draws.
        const SurgeStep step = advance_surge(state, 0.0, false);
        EXPECT_TRUE(step.active);
        seen.insert(step.darkness);
    }
    EXPECT_EQ(state.countdown, -10);
    EXPECT_GT(seen.size(), 5u);
}

TEST(PowerSurge, SuppressHidesTheSurgeWhileItsTimeRunsOn) {
    SurgeState state;
    state.countdown = -100;
    // A call of zero seconds makes the surge the reported state without moving the countdown, so
    // hiding it next counts as a change.
    ASSERT_TRUE(advance_surge(state, 0.0, false).active);
    const std::uint32_t seed = state.seed;

    const SurgeStep hidden = advance_surge(state, 10 * seconds_per_tick, true);
    EXPECT_FALSE(hidden.active);
    EXPECT_TRUE(hidden.changed);
    EXPECT_EQ(hidden.darkness, 0);
    EXPECT_EQ(surge_tint(state), Tint{});
    EXPECT_EQ(state.countdown, -110);
    EXPECT_EQ(state.seed, seed); // nothing drawn for a hidden frame

    const SurgeStep shown = advance_surge(state, 0.0, false);
    EXPECT_TRUE(shown.active);
    EXPECT_TRUE(shown.changed);
    EXPECT_EQ(surge_tint(state), (Tint{shown.darkness, 0, 0, 0, false}));

    // A surge that ends while hidden still sets the next countdown.
    advance_surge(state, 600 * seconds_per_tick, true);
    // 600 ticks take the countdown from -110 past -640. The new one is 9600 plus sixteen random
    // bits, hence the lower bound.
    EXPECT_GE(state.countdown, 9600);
    EXPECT_FALSE(state.active);
}

TEST(PowerSurge, TraceLine) {
    EXPECT_EQ(surge_trace_line({true, true, 57}, 123456789012ull, 16.6667, 5),
              "SURGE TRACE: active=1 ticks_ns=123456789012 frame_ms=16.667 shared_ticks=5 "
              "darkness=57");
    EXPECT_EQ(surge_trace_line({false, true, 0}, 0, 0.0, 65535),
              "SURGE TRACE: active=0 ticks_ns=0 frame_ms=0.000 shared_ticks=65535 darkness=0");
}

} // namespace
} // namespace korvalen
