/*
 * Plays short stretches in an arena session and checks what they leave in hud_status and in the
 * tint of the view. The session and player are prepared first, then Frames steps them, with some
 * tests changing the player or the enemies between frames. The status is read after a frame has
 * run, whereas frame_tint answers from the session as it stands, without a further frame.
 */
#include "game/arena_session.hpp"
#include "game/hud_status.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace korvalen {
namespace {

using test::arena_session;
using test::Frames;

// Armed: the pictures need not hold anything for what the helmet shows.
void arm(GameSession& session) {
    session.shots = ShotSystem{};
    session.hud = HudAssets{};
}

// Matches an alert's entire text, not a part of it.
bool shows(const HudStatus& status, std::string_view text) {
    return std::find(status.alerts.begin(), status.alerts.end(), text) != status.alerts.end();
}

TEST(HudInPlay, TheWeaponIsShownOnlyWhileArmedAndAlive) {
    const struct {
        const char* name;
        bool shots;
        int health;
        bool shown;
    } cases[] = {
        {"armed and alive", true, max_health, true},
        {"the shots' pictures missing", false, max_health, false},
        {"dead", true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameSession session;
        arena_session(session, {}, 100, 500);
        arm(session);
        // Takes away only the shots that arm put in; the HUD pictures stay, so the shots alone
        // decide this case.
        if (!c.shots) {
            session.shots.reset();
        }
        session.player.health = c.health;
        // Health is written directly instead of being taken off by damage, so the cause of death
        // has to be set by hand as well.
        if (c.health == 0) {
            session.player.death_cause = DeathCause::Killed;
        }
        Frames frames{session};
        frames.next();
        EXPECT_EQ(session.hud_status.weapon_shown, c.shown);
        EXPECT_EQ(session.hud_status.health, c.health);
    }
}

TEST(HudInPlay, FiringFlashesAndCountsTheRoundDown) {
    GameSession session;
    arena_session(session, {}, 100, 500);
    arm(session);
    session.player.ammo = 12;
    Frames frames{session};
    frames.next();
    EXPECT_FALSE(session.hud_status.flash);
    frames.next(MovementIntent{}, {}, {}, FireInput{true, true});
    EXPECT_TRUE(session.hud_status.flash);
    EXPECT_EQ(session.hud_status.ammo, 11);
    // Compared with the shots' own state, so the test does not depend on which barrel fires first.
    EXPECT_EQ(session.hud_status.barrel, session.shots->barrel);
}

TEST(HudInPlay, TheRadarSweepsWithTheEnemyTicksWhileTheBatteryServesIt) {
    GameSession session;
    arena_session(session, {test::enemy_at(0, 700, 500, Activation::Dormant)}, 100, 500);
    arm(session);
    session.player.battery = 1000;
    Frames frames{session};
    frames.next();
    EXPECT_FALSE(session.hud_status.radar_on);
    ASSERT_TRUE(set_battery_use(session.player, BatteryUse::Radar));
    bool seen = false;
    for (int f = 0; f < 60; ++f) {
        frames.next();
        const HudStatus& status = session.hud_status;
        ASSERT_TRUE(status.radar_on);
        ASSERT_TRUE(status.battery_in_use);
        // The phase runs from 0 to 7 and starts over: tick 7 gives 7, tick 8 gives 0, tick 9 gives
        // 1.
        ASSERT_EQ(status.radar_phase, session.enemies->tick_count % 8);
        // The blip need not be there on each frame, so its position is checked when it appears,
        // and seen makes sure that this happened at least once.
        if (status.blip_count == 1) {
            seen = true;
            // 600 units straight ahead: the middle column, 9 pixels up from the radar's foot.
            EXPECT_EQ(status.blips[0].x, 24);
            EXPECT_EQ(status.blips[0].y, 198 - 9);
        }
    }
    EXPECT_TRUE(seen) << "the sweep passes the enemy within a second";
}

TEST(HudInPlay, AnEnemysHitLowersTheGaugeAndReddensTheView) {
    GameSession session;
    arena_session(session, {test::enemy_at(0, 250, 500, Activation::Awake, 540)}, 100, 500);
    arm(session);
    Frames frames{session};
    // Stops at the first hurt; 600 frames is only a limit, so that an enemy that does not hit ends
    // in a failed check and not an endless loop.
    for (int f = 0; f < 600 && !hurt_active(*session.enemies); ++f) {
        frames.next();
    }
    ASSERT_TRUE(hurt_active(*session.enemies));
    frames.next();
    EXPECT_LT(session.hud_status.health, max_health);
    EXPECT_EQ(session.hud_status.health, session.player.health);
    EXPECT_EQ(frame_tint(session), (Tint{hurt_tint_percent, 63, 0, 0, false}));

    // Through the optics the red still shows; without the hurt the view is as it was.
    session.player.battery = 1000;
    ASSERT_TRUE(set_battery_use(session.player, BatteryUse::Optics));
    EXPECT_EQ(frame_tint(session), (Tint{hurt_tint_percent, 63, 0, 0, true}));
    clear_hurt(*session.enemies);
    // The last field follows the optics alone: it stays true when the hurt is cleared and the
    // percentage and red return to 0.
    EXPECT_EQ(frame_tint(session), (Tint{0, 0, 0, 0, true}));

    // Killed in the middle of a hurt: the enemies stop with their timer still running.
    session.enemies->hurt_timer = 5;
    // Health is already below max_health after the hit, so this is more than the player has left.
    damage(session.player, max_health);
    EXPECT_EQ(frame_tint(session), (Tint{0, 0, 0, 0, true}));
}

TEST(HudInPlay, WarningsReachTheHelmetAndASurgeDarkensTheView) {
    GameSession session;
    arena_session(session, {}, 940, 100, test::narrow_rooms());
    arm(session);
    Frames frames{session};
    for (int f = 0; f < 10; ++f) {
        frames.next(MovementIntent{.forward = 1.0});
    }
    EXPECT_TRUE(shows(session.hud_status, alert_builtin_text(AlertType::PortalLocked)));

    // Standing still past the first minute until the lights surge.
    bool alarm = false;
    // At 60 frames a second this allows 80 seconds, 20 more than the minute that has to pass
    // first.
    for (int f = 0; f < 80 * 60 && !session.surge.active; ++f) {
        const FrameReport report = frames.next();
        // Overwritten on each pass, not accumulated: the loop ends once the surge is active, so
        // alarm tells whether the request came on the very frame that started it.
        alarm = std::any_of(report.sound_requests.begin(), report.sound_requests.end(),
                            [](const SoundRequest& r) { return r.effect == 14 && !r.stop; });
    }
    ASSERT_TRUE(session.surge.active);
    // Measured from the start of the session's clock, so the ten frames at the door count towards
    // the minute.
    EXPECT_GE(frames.ms - test::start_ms, 60'000u);
    EXPECT_TRUE(alarm);
    EXPECT_TRUE(shows(session.hud_status, alert_builtin_text(AlertType::PowerSurge)));
    EXPECT_FALSE(shows(session.hud_status, alert_builtin_text(AlertType::PortalLocked)))
        << "gone after its 5 seconds";
    const Tint tint = frame_tint(session);
    // The strength is checked by its bounds, both included, and not against one exact value.
    EXPECT_GE(tint.percent, 30);
    EXPECT_LE(tint.percent, 93);
}

} // namespace
} // namespace korvalen
