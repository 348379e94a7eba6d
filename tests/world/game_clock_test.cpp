/*
 * Tests a clock that turns nanoseconds into 16-bit ticks at 1193182 per 7457 seconds, about
 * 160.0083 a second, and the player mover that runs on it. The part of a tick left over is carried
 * along, so the count does not depend on how the time is cut into frames. The mover pauses the
 * clock while play is stopped and restarts the count when play resumes.
 */
#include "door_world_fixture.hpp"
#include "world/game_clock.hpp"
#include "world/player_mover.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace korvalen {
namespace {

constexpr std::uint64_t second = 1'000'000'000;

GameClock started_at(std::uint64_t now) {
    GameClock clock;
    clock_init(clock, now);
    return clock;
}

TEST(GameClock, OneSecondIs160TicksAndAFraction) {
    GameClock clock = started_at(5 * second);
    // The count starts at 1, so one second later it reads 161.
    EXPECT_EQ(clock.ticks, 1);
    clock_advance(clock, 6 * second);
    EXPECT_EQ(clock.ticks, 161);
    // 0.0083 of a tick left over: 62e9 of 7457e9.
    EXPECT_EQ(clock.remainder, 62'000'000'000u);
}

TEST(GameClock, Time7457SecondsIsExactlyTheTimerRateInAnySteps) {
    const std::uint64_t total = 7457 * second;
    // A fixed seed, so that a failing set of cuts comes back on the next run.
    std::mt19937_64 rng(17);
    for (const std::size_t steps : {1u, 2u, 7u, 1000u, 100000u}) {
        // Both ends are in the list from the start; n steps need n + 1 cuts, so one step adds no
        // random cut.
        std::vector<std::uint64_t> cuts{0, total};
        std::uniform_int_distribution<std::uint64_t> pick(0, total);
        while (cuts.size() < steps + 1) {
            cuts.push_back(pick(rng));
        }
        // The clock ignores a time earlier than its last one, so unsorted cuts would not test the
        // steps.
        std::sort(cuts.begin(), cuts.end());
        GameClock clock = started_at(0);
        for (const std::uint64_t t : cuts) {
            clock_advance(clock, t);
        }
        // The count wraps at 16 bits: 1193183 leaves 13535. The total is a whole number of ticks,
        // so no remainder may be left.
        EXPECT_EQ(clock.ticks, (1 + 1193182) % 65536) << steps << " steps";
        EXPECT_EQ(clock.remainder, 0u) << steps << " steps";
    }
}

TEST(GameClock, HugeGapsSplitAnywhereGiveTheSameCount) {
    // The largest time there is: multiplied by the tick rate it no longer fits 64 bits, and the
    // tick count wraps many times.
    const std::uint64_t end = std::numeric_limits<std::uint64_t>::max();
    GameClock whole = started_at(0);
    clock_advance(whole, end);
    GameClock halves = started_at(0);
    clock_advance(halves, end / 3);
    clock_advance(halves, end);
    EXPECT_EQ(whole.ticks, halves.ticks);
    EXPECT_EQ(whole.remainder, halves.remainder);
}

TEST(GameClock, PausedTimeCountsNoTicksButKeepsTheFraction) {
    GameClock clock = started_at(0);
    clock_advance(clock, second);
    clock_advance(clock, second / 2); // going back in time does nothing
    EXPECT_EQ(clock.ticks, 161);
    // Two leftovers of 62e9 make 124e9, still far below the 7457e9 of a whole tick, so exactly 160
    // are added.
    clock_set_paused(clock, 2 * second, true); // the second before the pause still counts
    EXPECT_EQ(clock.ticks, 321);
    clock_advance(clock, 10 * second);
    EXPECT_EQ(clock.ticks, 321);
    clock_set_paused(clock, 10 * second, false);
    clock_reset(clock);
    EXPECT_EQ(clock.ticks, 1);
}

TEST(PlayerMover, FirstFrameAfterAPauseNeverSimulates) {
    test::DoorWorld world;
    PlayerMover& mover = world.mover;
    EXPECT_FALSE(mover.active());
    EXPECT_TRUE(mover.clock().paused);
    // The result tells whether this frame may simulate. The first running frame just starts the
    // clock, so time spent stopped is not played back in one jump.
    EXPECT_FALSE(mover.set_running(true, 1 * second)); // first frame after the start
    EXPECT_EQ(mover.clock().ticks, 1);
    EXPECT_TRUE(mover.set_running(true, 2 * second));
    EXPECT_EQ(mover.advance_and_read(2 * second), 161);
    mover.advance_and_reset(2 * second);
    EXPECT_EQ(mover.advance_and_read(2 * second), 1);

    EXPECT_FALSE(mover.set_running(false, 3 * second)); // a modal screen opens
    EXPECT_FALSE(mover.set_running(false, 60 * second));
    EXPECT_FALSE(mover.set_running(true, 61 * second)); // and closes: the pause is lost
    EXPECT_EQ(mover.clock().ticks, 1);
    EXPECT_TRUE(mover.set_running(true, 62 * second));
    EXPECT_EQ(mover.clock().ticks, 161);
}

TEST(PlayerMover, DoorsMoveOnlyWhileActive) {
    test::DoorWorld world(0x100);
    world.mover.advance_doors(10 * second);
    EXPECT_EQ(world.state(), 0x100);
    world.mover.set_running(true, 10 * second);
    world.mover.set_running(true, 10 * second + second / 8); // 20 ticks after the reset to 1
    world.mover.advance_doors(10 * second + second / 8);
    // 20 ticks move the door by 10 positions.
    EXPECT_EQ(world.state(), 0x100 | 10);
    world.mover.stop(11 * second);
    EXPECT_FALSE(world.mover.active());
    world.mover.advance_doors(12 * second);
    EXPECT_EQ(world.state(), 0x100 | 10);
}

} // namespace
} // namespace korvalen
