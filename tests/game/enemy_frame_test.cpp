/*
 * Runs whole frames of a session with enemies in it and checks what reaches the player and the
 * host: walking, death, shots, sounds, alerts and air. Each test builds its session with
 * arena_session and steps it through Frames, which keeps the clock. The session carries over
 * between frames, so the tests read both the reports and the state left behind.
 */
#include "game/arena_session.hpp"
#include "game/frame_step.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"

#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace korvalen {
namespace {

using test::arena_session;
using test::Frames;

constexpr double pi = std::numbers::pi;
TEST(EnemyFrame, ThePlayerWalksEachSecondOnceWhetherOrNotEnemiesTakeTheWalk) {
    const MovementIntent forward{.forward = 1.0};
    // Indexed by with_enemies: 0 is the walk without enemies, 1 the walk with them.
    Vec2 end[2];
    for (const bool with_enemies : {false, true}) {
        SCOPED_TRACE(with_enemies);
        GameSession session;
        // Room 1's enemy chases the player to the locked door and waits there.
        arena_session(session, {test::enemy_at(1, 900, 500, Activation::Alerted)}, 100, 100);
        if (!with_enemies) {
            session.enemies.reset();
        }
        Frames frames{session};
        // The steps of 17, 17 and 16 ms add up to 50 ms, so 120 frames make exactly 2 seconds.
        for (int f = 0; f < 120; ++f) {
            frames.next(forward);
        }
        end[with_enemies] = {session.camera.x, session.camera.y};
        if (with_enemies) {
            EXPECT_GT(session.enemies->tick_count, 30);
            EXPECT_LT(session.enemies->enemies[0].x, 900) << "it chased";
        }
    }
    // The two walks must agree almost to the last digit; moving the player a second time, or not
    // at all, for the enemies' sake would show here.
    EXPECT_NEAR(end[1].x, end[0].x, 1e-9);
    EXPECT_NEAR(end[1].y, end[0].y, 1e-9);
    EXPECT_NEAR(end[0].x, 100 + 300 * 2.0, 30.0) << "two seconds at walking speed";
}

TEST(EnemyFrame, StandingInFrontOfAnEnemyIsDeadly) {
    GameSession session;
    arena_session(session, {test::enemy_at(0, 560, 300, Activation::Awake, 360)}, 500, 300);
    // Taken while the player lives, since the dead player's title is this one with a suffix.
    const std::string title = session_window_title(session);
    Frames frames{session};
    std::vector<std::uint32_t> sounds;
    int deaths_reported = 0;
    FrameReport death;
    // Stops at the death, or after 2400 frames, 40 seconds, if the enemy never manages it.
    for (int f = 0; f < 40 * 60 && alive(session.player); ++f) {
        const FrameReport report = frames.next();
        sounds.insert(sounds.end(), report.sounds.begin(), report.sounds.end());
        if (report.vitals.death_changed) {
            ++deaths_reported;
            death = report;
        }
    }
    ASSERT_FALSE(alive(session.player));
    EXPECT_EQ(session.player.death_cause, DeathCause::Killed);
    EXPECT_EQ(deaths_reported, 1);
    EXPECT_EQ(death.vitals.start_death_sound, 25);
    EXPECT_EQ(death.vitals.log_line, "Player death: health; movement/use disabled.");
    EXPECT_EQ(session_window_title(session), title + " | DEAD");
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 9u), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 10u), sounds.end());
    EXPECT_TRUE(session.enemies->sound_events.empty()) << "drained every frame";

    // The dead neither walk nor make the enemies think.
    const Camera body = session.camera;
    // The body and the tick count are noted after the death, and 30 frames of pushing forward must
    // change neither.
    const int ticks = session.enemies->tick_count;
    for (int f = 0; f < 30; ++f) {
        const FrameReport report = frames.next(MovementIntent{.forward = 1.0});
        EXPECT_FALSE(report.active);
        EXPECT_FALSE(report.vitals.death_changed);
    }
    EXPECT_EQ(session.camera.x, body.x);
    EXPECT_EQ(session.camera.y, body.y);
    EXPECT_EQ(session.enemies->tick_count, ticks);
    EXPECT_FALSE(gameplay_active(session));
}

TEST(EnemyFrame, ShotHitsKillAndTheirSoundsReachTheHost) {
    GameSession session;
    arena_session(session, {test::enemy_at(0, 900, 100, Activation::Dormant, 0, 3)}, 200, 500);
    Frames frames{session};
    frames.next();
    frames.next();
    // The empty braces for the movement give an empty optional, not the idle intent that next()
    // uses by default. The hit is handled in this same frame, so its sound 16 is already in the
    // report.
    const FrameReport hit = frames.next({}, {}, {{0, 4, pi}});
    EXPECT_EQ(hit.sounds, std::vector<std::uint32_t>{16});
    std::vector<std::uint32_t> later;
    for (int f = 0; f < 40; ++f) {
        const FrameReport report = frames.next();
        later.insert(later.end(), report.sounds.begin(), report.sounds.end());
    }
    // Exactly one further sound in about two thirds of a second, so the death is not announced
    // again while the slot empties.
    EXPECT_EQ(later, std::vector<std::uint32_t>{17});
    EXPECT_EQ(session.enemies->enemies[0].hit_points, enemy_empty_slot);
}

TEST(EnemyFrame, ALockedDoorWarnsAndAFocusChangePausesTheAir) {
    GameSession session;
    arena_session(session, {}, 940, 100, test::narrow_rooms());
    Frames frames{session};
    // Ten frames last 167 ms, enough for about 50 units at 300 a second, from 940 towards the door
    // at 1000.
    for (int f = 0; f < 10; ++f) {
        frames.next(MovementIntent{.forward = 1.0});
    }
    ASSERT_FALSE(session.player.alerts.entries.empty());
    EXPECT_EQ(session.player.alerts.entries.front().type, AlertType::PortalLocked);

    const int air = session.player.oxygen;
    // The event holds back the air for this one frame only; the next frame uses it again.
    frames.next({}, {GameEvent::FocusChanged});
    EXPECT_EQ(session.player.oxygen, air) << "no air used in the frame of the focus change";
    frames.next();
    EXPECT_LT(session.player.oxygen, air);
}

} // namespace
} // namespace korvalen
