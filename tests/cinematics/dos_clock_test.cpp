/*
 * Checks how elapsed seconds turn into whole timer ticks and a yes-or-no retrace. The tests
 * compare each returned step with the fractions the clock carries into its next call, since the
 * two together must account for the time passed. Cases cover single steps, a long stall, unusable
 * times and a long run of short steps.
 */
#include "cinematics/dos_clock.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace korvalen {
namespace {

TEST(NominalDosClock, OneStepFromAFreshClock) {
    struct Case {
        double seconds;
        std::uint16_t ticks;
        bool retrace;
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.0, 0, false},
        {0.01, 1, false}, // 1.6 ticks, 0.7 of a retrace
        {0.5, 80, true},
        {5.0, 800, true}, // a stall: one retrace, all of its ticks
        // 80004 ticks wrap to 14468: the wrap is taken in seconds and again in ticks.
        {500.0, 14468, true},
        {pit_wrap_seconds + 1.0, 160, true},
        {nan, 0, false},
        {-0.5, 0, false},
        {infinity, 0, false},
        {-infinity, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        NominalDosClock clock;
        const DosClockStep step = clock.advance(c.seconds);
        EXPECT_EQ(step.ticks, c.ticks);
        EXPECT_EQ(step.retrace, c.retrace);
        // Both carries must stay in [0, 1), even after NaN or infinity; a carry of 1 or more would
        // be a tick or retrace not delivered.
        EXPECT_GE(clock.tick_fraction, 0.0);
        EXPECT_LT(clock.tick_fraction, 1.0);
        EXPECT_GE(clock.retrace_phase, 0.0);
        EXPECT_LT(clock.retrace_phase, 1.0);
    }
}

TEST(NominalDosClock, StallDeliversOneRetraceAndKeepsThePhase) {
    NominalDosClock clock;
    EXPECT_FALSE(clock.advance(0.01).retrace);
    const double phase = clock.retrace_phase;
    const double fraction = clock.tick_fraction;
    const DosClockStep stall = clock.advance(5.0);
    EXPECT_TRUE(stall.retrace);
    // 800.04 ticks plus the carried 0.60.
    EXPECT_EQ(stall.ticks, 800);
    // 0.60 carried plus 800.04 gives 800.64, so 800 ticks go out and 0.64 stays. At 70 Hz, 5 s
    // holds exactly 350 retraces, so the phase comes back to 0.7.
    EXPECT_NEAR(clock.tick_fraction, fraction + 5.0 * pit_ticks_per_second - 800.0, 1e-9);
    EXPECT_NEAR(clock.retrace_phase, phase, 1e-9);
    // The next short step is not owed the retraces the stall skipped.
    EXPECT_FALSE(clock.advance(0.001).retrace);
}

TEST(NominalDosClock, InvalidTimeLeavesTheCarriesAlone) {
    NominalDosClock clock;
    clock.advance(0.01);
    // The 0.01 s step leaves both carries non-zero, so a reset to zero would show up too.
    const NominalDosClock before = clock;
    for (const double seconds : {std::numeric_limits<double>::quiet_NaN(), -1.0}) {
        clock.advance(seconds);
        EXPECT_EQ(clock.tick_fraction, before.tick_fraction);
        EXPECT_EQ(clock.retrace_phase, before.retrace_phase);
    }
}

TEST(NominalDosClock, SmallStepsCarryFractionsExactlyOverASecond) {
    NominalDosClock clock;
    unsigned ticks = 0;
    unsigned retraces = 0;
    // One step more than a second keeps both sums clear of a whole number, where rounding could
    // tip the last count.
    for (int i = 0; i < 1001; ++i) { // 1.001 s: 160.17 ticks, 70.07 retraces
        const DosClockStep step = clock.advance(0.001);
        ticks += step.ticks;
        retraces += step.retrace ? 1 : 0;
    }
    EXPECT_EQ(ticks, 160u);
    EXPECT_EQ(retraces, 70u);
}

} // namespace
} // namespace korvalen
