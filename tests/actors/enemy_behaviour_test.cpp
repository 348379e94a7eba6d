/*
 * Checks the enemy simulation by its visible results: records, images, queued sounds, the player's
 * health and door pushes. Each test builds an Arena and an EnemySystem, then either runs single
 * ticks, which ignore time, or whole frames, which turn seconds into ticks and need one frame to
 * prime first. Sounds and the hurt timer collect in the system across ticks, so tests drain the
 * sounds before they look for new ones. Directions use 720 units for a full turn, two per degree,
 * with 0 along +X and 180 along +Y.
 */
#include "actors/enemy_arena.hpp"
#include "actors/enemy_behaviour.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace korvalen {
namespace {

using test::Arena;
using test::enemy_at;
using test::enemy_system;

constexpr double pi = std::numbers::pi;

// The image is decoded from the record's sprite word, which also carries the mirror flag and the
// written bit.
unsigned image_of(const EnemySystem& system, std::size_t i) {
    return enemy_image(system.enemies[i]);
}

// Records hold whole-number positions relative to their sector's origin, so these are not world
// coordinates in sector 1.
Vec2 local_position(const EnemySystem& system, std::size_t i) {
    return {static_cast<double>(system.enemies[i].x), static_cast<double>(system.enemies[i].y)};
}

// All frames go through one system, and the order of the table matters: each row depends on the
// time carried over, and on whether the row before it left the clock primed.
TEST(EnemyFrames, TicksFollowTheCappedFrameTimeAndPausesRestartThem) {
    Arena arena;
    EnemySystem system = enemy_system(arena.level, 2, {});
    const struct {
        const char* name;
        double seconds;
        bool active;
        // A tick lasts about 0.056 s. A frame capped at 0.25 s holds four and leaves about 0.028
        // s; with the next 0.25 s that makes five.
        int ticks; // run by this frame
    } frames[] = {
        {"the first active frame only primes", 0.5, true, 0},
        {"a second counts as a quarter", 1.0, true, 4},
        {"the fraction left over completes a fifth", 1.0, true, 5},
        {"paused", 0.5, false, 0},
        {"the first frame after the pause primes again", 0.1, true, 0},
        {"then 0.1 s holds one tick", 0.1, true, 1},
        {"and the carried 0.044 s a second", 0.02, true, 1},
        {"a frame time that is no time", -1.0, true, 0},
        {"primes again after it", 0.1, true, 0},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        // The system's counter runs on over all rows, so only the difference belongs to this
        // frame.
        const int before = system.tick_count;
        arena.frame(system, f.seconds, f.active);
        EXPECT_EQ(system.tick_count - before, f.ticks);
    }
}

TEST(EnemyFrames, TheSubStepsCoverTheCappedFrameExactly) {
    Arena arena;
    EnemySystem system = enemy_system(arena.level, 2, {});
    // Primes the clock; without it the 0.2 s frame would run no ticks.
    arena.frame(system, 0.01);
    std::vector<double> slices;
    update_enemies(system, arena.world(), arena.target(), 0.2, true,
                   [&slices](double seconds) { slices.push_back(seconds); });
    double total = 0.0;
    for (const double s : slices) {
        total += s;
    }
    // The slices must add up to the frame time, including the part of a tick at the end, or
    // whatever the callback moves would drift from real time.
    EXPECT_NEAR(total, 0.2, 1e-12);
    EXPECT_EQ(slices.size(), 4u) << "three whole ticks and the start of a fourth";
}

TEST(EnemyFrames, ThePlayersDeathEndsTheFrame) {
    Arena arena;
    arena.health = 4;
    EnemySystem system = enemy_system(arena.level, 2, {});
    // Setting the timer stands for a hit already taken, so no enemy is needed to drain the health.
    system.hurt_timer = enemy_hurt_ticks;
    arena.frame(system, 0.01);
    int sub_steps = 0;
    // The frame has time for four ticks. At two points a tick, four health are gone after the
    // second, and the callback gets no further slice either.
    update_enemies(system, arena.world(), arena.target(), 0.25, true,
                   [&sub_steps](double) { ++sub_steps; });
    EXPECT_EQ(arena.health, 0);
    EXPECT_EQ(system.tick_count, 2) << "the other two ticks of the frame never ran";
    EXPECT_EQ(sub_steps, 2);
}

TEST(EnemyHurt, OneHitCostsSixteenPointsOverEightTicks) {
    Arena arena;
    EnemySystem system = enemy_system(arena.level, 2, {});
    system.hurt_timer = enemy_hurt_ticks;
    int hook_calls = 0;
    // Two ticks more than the hurt lasts, to show that the damage and the hook both stop after
    // eight.
    for (int t = 0; t < 10; ++t) {
        run_enemy_tick(system, arena.world(), arena.target(), [&hook_calls] { ++hook_calls; });
    }
    EXPECT_EQ(arena.health, 1000 - 16);
    EXPECT_EQ(hook_calls, 8);
    EXPECT_FALSE(hurt_active(system));
}

TEST(EnemyHurt, TwoHitsInOneTickResetTheTimerAndRaiseBothSounds) {
    Arena arena;
    arena.place_player(500, 300);
    // The enemies stand 50 units on either side of the player and face inwards: direction 0 is
    // east, 360 is west.
    std::vector<EnemyRecord> enemies{enemy_at(0, 450, 300, Activation::Alerted),
                                     enemy_at(0, 550, 300, Activation::Alerted, 360)};
    for (EnemyRecord& e : enemies) {
        e.state = static_cast<std::uint16_t>(EnemyState::Attack);
        // In phase 1 the next tick moves an attack to phase 2, the one that hits, so both hits
        // fall in the same tick.
        e.phase = 1;
    }
    EnemySystem system = enemy_system(arena.level, 2, enemies);
    arena.tick(system);
    EXPECT_EQ(take_sound_events(system), (std::vector<std::uint32_t>{9, 10}));
    // The second hit sets the timer to its full length again instead of adding to it. The same
    // tick then takes one step of hurt, so the timer is one short and the health has dropped by
    // two points, not four.
    EXPECT_EQ(system.hurt_timer, enemy_hurt_ticks - 1);
    EXPECT_EQ(arena.health, 1000 - enemy_hurt_points);
    EXPECT_EQ(system.shot_sound_toggle, 2);
}

// Bank 2 needs a clear line to the player and hits even while the hurt timer runs. Bank 6 is the
// reverse: walls do not stop it, but a running timer does.
TEST(EnemyAttack, TheSecondPhaseHitsByTheBanksRule) {
    const struct {
        const char* name;
        unsigned bank;
        int hurt_timer;
        bool wall_between;
        bool player_elsewhere;
        bool hits;
    } cases[] = {
        {"in sight", 2, 0, false, false, true},
        {"while the player is still hurt", 2, 3, false, false, true},
        {"behind a wall", 2, 0, true, false, false},
        {"the player in another sector", 2, 0, false, true, false},
        {"stationary, in sight", 6, 0, false, false, true},
        {"stationary, through a wall", 6, 0, true, false, true},
        {"stationary, while the player is hurt", 6, 3, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        // Either 60 units east of the enemy or in the other room, beyond the closed door.
        arena.place_player(c.player_elsewhere ? 1500 : 560, 300);
        EnemyRecord e = enemy_at(0, 500, 300, Activation::Alerted);
        e.state = static_cast<std::uint16_t>(EnemyState::Attack);
        e.phase = 1;
        EnemySystem system = enemy_system(arena.level, c.bank, {e});
        system.hurt_timer = c.hurt_timer;
        // A copy, so that a wall can be added for this tick without changing the mover's own
        // segments.
        std::vector<CollisionSegment> segments(arena.mover.solid_segments().begin(),
                                               arena.mover.solid_segments().end());
        if (c.wall_between) {
            // Stands between the enemy at x = 500 and the player at 560 and spans the full depth
            // of the room.
            segments.push_back({530, 0, 530, 600});
        }
        const EnemyWorld world{arena.level, arena.doors, segments, nullptr};
        run_enemy_tick(system, world, arena.target());
        // A hit is read from its sound, not from the health, because a hurt timer that is already
        // running costs health even when the attack misses.
        EXPECT_EQ(!take_sound_events(system).empty(), c.hits);
        // The attack goes on to its next phase whether it hits or misses.
        EXPECT_EQ(system.enemies[0].phase, 2);
        EXPECT_EQ(image_of(system, 0), c.bank == 6 ? 7u : 8u) << "the bank's second attack image";
    }
}

TEST(EnemyDamage, WeaponsHitByTheirDamage) {
    const struct {
        const char* name;
        std::uint16_t hit_points;
        int weapon;
        std::uint16_t left;
        EnemyState state;
    } cases[] = {
        {"weapon 0 takes one point", 8, 0, 7, EnemyState::Hit},
        {"weapon 3 takes two", 8, 3, 6, EnemyState::Hit},
        {"weapon 5 takes four", 8, 5, 4, EnemyState::Hit},
        {"weapon 4 on three points kills outright", 3, 4, 0, EnemyState::Dying},
        {"exactly the last point", 1, 1, 0, EnemyState::Dying},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        EnemySystem system = enemy_system(
            arena.level, 2, {enemy_at(0, 200, 300, Activation::Awake, 0, c.hit_points)});
        damage_enemy(system, 0, c.weapon, pi / 2);
        const EnemyRecord& e = system.enemies[0];
        EXPECT_EQ(e.hit_points, c.left);
        EXPECT_EQ(e.state, static_cast<std::uint16_t>(c.state));
        EXPECT_EQ(e.phase, 0);
        // Being hit and dying both begin with the same image, so the state is what tells them
        // apart.
        EXPECT_EQ(image_of(system, 0), 5u);
        // The shot flies along +Y, 90 degrees, so it came from 270 degrees, which is 540 in
        // direction units.
        EXPECT_EQ(e.direction, 540) << "it turns to where the shot came from";
        EXPECT_EQ(take_sound_events(system), std::vector<std::uint32_t>{16});
    }
}

TEST(EnemyDamage, AKilledEnemyDiesOverEightTicksAndOnlyBankNineEndsTheLevel) {
    for (const unsigned bank : {2u, 9u}) {
        SCOPED_TRACE(bank);
        Arena arena;
        arena.place_player(900, 500);
        EnemySystem system =
            enemy_system(arena.level, bank, {enemy_at(0, 200, 300, Activation::Alerted, 0, 3)});
        // Weapon 4 takes all three hit points at once and puts the enemy in its dying state.
        damage_enemy(system, 0, 4, 0.0);
        // Drops the sound of the hit, so that the later check sees only what the death itself
        // raises.
        take_sound_events(system);
        std::vector<unsigned> images;
        for (int t = 0; t < 7; ++t) {
            arena.tick(system);
            images.push_back(image_of(system, 0));
        }
        // The two dying images alternate tick by tick, starting again from the one the hit had
        // set.
        EXPECT_EQ(images, (std::vector<unsigned>{5, 9, 5, 9, 5, 9, 5}));
        EXPECT_EQ(system.enemies[0].hit_points, 0) << "0 hit points is still alive while dying";
        // The eighth tick frees the slot. In bank 9 it also sets the final-death flag and raises
        // no sound, where bank 2 raises sound 17.
        arena.tick(system);
        EXPECT_EQ(system.enemies[0].hit_points, enemy_empty_slot);
        EXPECT_EQ(system.final_enemy_dead, bank == 9);
        EXPECT_EQ(take_sound_events(system),
                  bank == 9 ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{17});
        const int ticks = system.tick_count;
        // Primes the clock, so that the next frame's 0.2 s would hold three ticks if the system
        // still ran them.
        arena.frame(system, 0.01);
        arena.frame(system, 0.2);
        EXPECT_EQ(system.tick_count - ticks, bank == 9 ? 0 : 3) << "a bank-9 death stops ticks";
    }
}

TEST(EnemyDamage, ShotsWakeOnlyWaitingEnemiesAndADyingOneOnlyMakesItsSound) {
    const struct {
        Activation before;
        Activation after;
    } cases[] = {
        {Activation::Dormant, Activation::Dormant},
        {Activation::Awake, Activation::Awake},
        {Activation::Waiting, Activation::Alerted},
    };
    for (const auto& c : cases) {
        Arena arena;
        EnemySystem system = enemy_system(arena.level, 2, {enemy_at(0, 200, 300, c.before)});
        // Weapon 0 takes one of eight hit points, so the enemy survives and its activation can be
        // compared. Only a waiting one changes.
        damage_enemy(system, 0, 0, 0.0);
        EXPECT_EQ(system.enemies[0].activation, static_cast<std::uint16_t>(c.after));
    }
    Arena arena;
    EnemyRecord dying = enemy_at(0, 200, 300, Activation::Awake, 90, 0);
    dying.state = static_cast<std::uint16_t>(EnemyState::Dying);
    dying.phase = 3;
    EnemySystem system = enemy_system(arena.level, 2, {dying});
    damage_enemy(system, 0, 5, 1.0);
    // Compares the whole record: a further shot must not turn the enemy, restart its dying phase
    // or take hit points from 0.
    EXPECT_EQ(system.enemies[0], dying);
    EXPECT_EQ(take_sound_events(system), std::vector<std::uint32_t>{16});
    // The queue was emptied just above, so any event left after these three calls would come from
    // one of them.
    damage_enemy(system, 1, 0, 0.0);
    damage_enemy(system, 0, 6, 0.0);
    damage_enemy(system, 0, 0, std::nan(""));
    EXPECT_TRUE(system.sound_events.empty()) << "no such enemy, weapon or angle";
}

TEST(EnemyWalk, TurnsInPlaceUntilWithinNinetyDegrees) {
    Arena arena;
    // The player is due east, so the wanted direction is 0 and the enemy starts facing exactly
    // away from it.
    arena.place_player(800, 300, pi);
    EnemySystem system =
        enemy_system(arena.level, 2, {enemy_at(0, 200, 300, Activation::Awake, 360)});
    const struct {
        int direction;
        double x;
    } after_tick[] = {{180, 200}, {90, 200}, {45, 200 + 30 * std::cos(pi / 8)}};
    for (const auto& expected : after_tick) {
        arena.tick(system);
        EXPECT_EQ(system.enemies[0].direction, expected.direction);
        EXPECT_EQ(system.enemies[0].x, std::lround(expected.x));
    }
    EXPECT_EQ(system.enemies[0].state, static_cast<std::uint16_t>(EnemyState::Walk));
}

// The walk has five images, 0 to 4. From image 0 a forward step shows 1 and a backward step wraps
// to 4. The order depends on whether the camera looks towards the walking enemy or the same way it
// walks.
TEST(EnemyWalk, StepsPlayTheCycleForwardsOrBackwardsByTheViewer) {
    const struct {
        const char* name;
        unsigned bank;
        double camera_angle; // the player at (800, 300) looks along it
        unsigned image;
        bool mirror_flipped;
    } cases[] = {
        {"facing the viewer: forwards", 2, pi, 1, false},
        {"walking away: backwards", 2, 0.0, 4, false},
        {"bank 1 never walks backwards", 1, 0.0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        arena.place_player(800, 300, c.camera_angle);
        EnemySystem system =
            enemy_system(arena.level, c.bank, {enemy_at(0, 200, 300, Activation::Awake)});
        arena.tick(system);
        // One step of 30 in either case: playing the images backwards does not change the way the
        // enemy moves.
        EXPECT_EQ(local_position(system, 0).x, 230);
        EXPECT_EQ(image_of(system, 0), c.image);
        EXPECT_EQ(enemy_mirrored(system.enemies[0]), c.mirror_flipped);
        EXPECT_NE(system.enemies[0].sprite & enemy_sprite_written_bit, 0);
    }
    Arena arena;
    arena.place_player(800, 300, pi);
    EnemySystem system = enemy_system(arena.level, 2, {enemy_at(0, 200, 300, Activation::Awake)});
    // Five steps go once round the cycle. They end at x = 350, still far from the player, so no
    // attack interrupts the walk.
    for (int t = 0; t < 5; ++t) {
        arena.tick(system);
    }
    EXPECT_EQ(image_of(system, 0), 0u);
    EXPECT_TRUE(enemy_mirrored(system.enemies[0])) << "the cycle wraps with the other foot";
}

// Activation decides who moves: dormant enemies stay, awake ones chase only within their own
// sector, alerted ones follow into the next, and waiting ones act once a way is open.
TEST(EnemyDecision, WhoChasesWhom) {
    const struct {
        const char* name;
        Activation activation;
        Vec2 player;
        bool door_open;
        bool moves;
        bool pushes_door;
    } cases[] = {
        {"dormant never walks", Activation::Dormant, {600, 300}, false, false, false},
        {"awake chases in its sector", Activation::Awake, {600, 300}, false, true, false},
        {"awake without a patrol beat stands when the player is elsewhere",
         Activation::Awake,
         {1500, 300},
         true,
         false,
         false},
        {"alerted chases anywhere and pushes the door",
         Activation::Alerted,
         {1500, 300},
         false,
         true,
         true},
        {"waiting stays behind a closed door",
         Activation::Waiting,
         {1500, 300},
         false,
         false,
         false},
        {"waiting wakes when its sector is reachable",
         Activation::Waiting,
         {1500, 300},
         true,
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        if (c.door_open) {
            arena.open_door();
        }
        arena.place_player(c.player.x, c.player.y);
        EnemyRecord e = enemy_at(0, 200, 300, c.activation);
        // With the beat on its own position a patrol has nowhere to go, so any movement must come
        // from a chase.
        e.target_x = 200; // its beat is where it stands
        e.target_y = 300;
        EnemySystem system = enemy_system(arena.level, 2, {e});
        // Three steps of 30 reach x = 290 at most, so a push is recorded while the enemy is still
        // far from the door at x = 1000.
        for (int t = 0; t < 3; ++t) {
            arena.tick(system);
        }
        // The player stands to the east in each case, so a chase shows as a change of x.
        EXPECT_EQ(local_position(system, 0).x != 200, c.moves);
        EXPECT_EQ(!system.door_pushes.empty(), c.pushes_door);
    }
}

TEST(EnemyDecision, APatrolWalksToItsBeatAndTurnsThere) {
    Arena arena;
    // The player is behind the closed door, which leaves an awake enemy to its patrol.
    arena.place_player(1500, 300);
    EnemyRecord e = enemy_at(0, 200, 300, Activation::Awake);
    e.target_x = 500;
    e.target_y = 300;
    EnemySystem system = enemy_system(arena.level, 2, {e});
    // The beat is 300 units away, ten steps of 30; the other ticks cover the arrival and the turn.
    for (int t = 0; t < 20; ++t) {
        arena.tick(system);
    }
    const EnemyRecord& at = system.enemies[0];
    EXPECT_GT(at.x, 450);
    EXPECT_LT(at.x, 550);
    EXPECT_EQ(at.state, static_cast<std::uint16_t>(EnemyState::Idle));
    // The record starts with its polygon unknown, and the first room's polygon has to be written
    // back to it.
    EXPECT_EQ(at.polygon, 0) << "the located polygon is kept";
}

TEST(EnemyDecision, StandingNextToTheEnemyStartsAnAttackFacingThePlayer) {
    Arena arena;
    arena.place_player(560, 300);
    EnemySystem system = enemy_system(arena.level, 2, {enemy_at(0, 500, 300, Activation::Awake)});
    // At 60 units the enemy attacks on its first tick instead of taking a step, and goes straight
    // to phase 1.
    arena.tick(system);
    const EnemyRecord& e = system.enemies[0];
    EXPECT_EQ(e.state, static_cast<std::uint16_t>(EnemyState::Attack));
    EXPECT_EQ(e.phase, 1);
    EXPECT_EQ(image_of(system, 0), 6u);
    EXPECT_TRUE(enemy_mirrored(e)) << "the attack flips the picture";
    for (int t = 0; t < 6; ++t) {
        arena.tick(system);
    }
    // The first of these six ticks makes the hit and already costs two points, so six ticks cost
    // 12.
    EXPECT_EQ(arena.health, 1000 - 12) << "hit on phase 2, six ticks of hurt so far";
}

// The enemy blocks a square reaching 100 units from its centre on each axis, even while dormant.
// The player is left 0.0001 outside the edge, so the next move does not start on it.
TEST(EnemyBlocking, ThePlayerStopsAtAnEnemysSquare) {
    const struct {
        const char* name;
        Vec2 from;
        Vec2 to;
        Vec2 end;
    } cases[] = {
        {"from the west", {300, 300}, {450, 300}, {400 - 1e-4, 300}},
        {"from the north", {500, 500}, {500, 350}, {500, 400 + 1e-4}},
        {"passing beside it", {300, 450}, {450, 450}, {450, 450}},
    };
    Arena arena;
    const EnemySystem system =
        enemy_system(arena.level, 2, {enemy_at(0, 500, 300, Activation::Dormant)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The wanted end goes in and is changed in place to where the player may stand, so each
        // case needs its own copy.
        Vec2 end = c.to;
        block_player(system, arena.level, c.from, end, arena.mover.solid_segments());
        EXPECT_NEAR(end.x, c.end.x, 1e-9);
        EXPECT_NEAR(end.y, c.end.y, 1e-9);
    }
}

TEST(EnemyQueries, NearMeansReachableAndSoundsAreDistinct) {
    Arena arena;
    // The enemy is in the second room, at x = 1200 in the world; the camera is in the first.
    EnemySystem system = enemy_system(arena.level, 2, {enemy_at(1, 200, 300, Activation::Dormant)});
    EXPECT_FALSE(enemy_near(system, arena.level, arena.camera)) << "behind a closed door";
    arena.open_door();
    EXPECT_TRUE(enemy_near(system, arena.level, arena.camera));
    // The door stays open here, so the freed slot alone accounts for the change.
    system.enemies[0].hit_points = enemy_empty_slot;
    EXPECT_FALSE(enemy_near(system, arena.level, arena.camera)) << "the dead are not near";

    system.sound_events = {16, 9, 16, 17, 9};
    // Repeats are dropped and the order of first appearance is kept. Taking the events also clears
    // the queue, so the second call finds none.
    EXPECT_EQ(take_sound_events(system), (std::vector<std::uint32_t>{16, 9, 17}));
    EXPECT_TRUE(take_sound_events(system).empty());
}

} // namespace
} // namespace korvalen
