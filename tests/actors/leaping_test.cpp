/*
 * Checks the behaviour of the enemies of bank 5, which leap at the player, lunge, idle, get thrown
 * back and die. A test places the player and the camera in an Arena, sets up one enemy in the
 * middle of some action and runs ticks, with damage_enemy called first where a shot is needed.
 * Much of the state shares one `phase` word, whose meaning and step depend on what the enemy is
 * doing, and `lift` packs two values into one word. Sounds and door pushes pile up in the system
 * until they are taken or cleared.
 */
#include "actors/enemy_arena.hpp"
#include "actors/enemy_behaviour.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace korvalen {
namespace {

using test::Arena;
using test::enemy_at;
using test::enemy_system;

constexpr double pi = std::numbers::pi;
constexpr unsigned leaping_bank = 5;

// Phases are stored in an unsigned 16-bit field, so a negative one is kept modulo 65536: -20
// becomes 65516. Expected values go through the same conversion.
std::uint16_t phase_word(int phase) {
    return static_cast<std::uint16_t>(phase);
}

// The low byte is the height above the floor. The high byte counts ticks spent outside the sectors
// and has to be masked off.
unsigned lift_height(const EnemyRecord& e) {
    return e.lift & 0xFFu;
}

EnemySystem leapers(const Arena& arena, std::vector<EnemyRecord> enemies) {
    return enemy_system(arena.level, leaping_bank, std::move(enemies));
}

TEST(Leaping, TheLeapCycleByPhase) {
    // The enemy at (200, 300) faces +x towards the player at (800, 300) and leaps at it.
    const struct {
        const char* name;
        int phase;
        double camera_angle; // pi: the camera faces the enemy; 0: it looks the enemy's way
        int phase_after;
        unsigned image;
        unsigned height;
        int x_after;
        bool flipped;
    } cases[] = {
        {"rising", 0, pi, 40, 3, 30, 250, false},
        {"half height at 60", 20, pi, 60, 3, 45, 250, false},
        {"the top at 180", 140, pi, 180, 4, 90, 250, false},
        {"coming down", 260, pi, 300, 3, 45, 250, false},
        {"crawling at half speed", 360, pi, 400, 1, 0, 225, false},
        {"the wrap lands on the other side", 420, pi, -100, 0, 0, 225, true},
        {"backwards while facing like the camera", 100, 0.0, 60, 3, 45, 250, false},
        {"backwards past the start wraps", -100, 0.0, 420, 1, 0, 225, true},
        {"negative phases crawl too", -40, pi, 0, 3, 0, 225, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        arena.place_player(800, 300, c.camera_angle);
        EnemyRecord e = enemy_at(0, 200, 300, Activation::Awake);
        e.state = static_cast<std::uint16_t>(EnemyState::Walk);
        e.phase = phase_word(c.phase);
        EnemySystem system = leapers(arena, {e});
        arena.tick(system);
        const EnemyRecord& after = system.enemies[0];
        EXPECT_EQ(after.phase, phase_word(c.phase_after));
        EXPECT_EQ(enemy_image(after), c.image);
        EXPECT_EQ(lift_height(after), c.height);
        EXPECT_EQ(after.x, c.x_after);
        EXPECT_EQ(enemy_mirrored(after), c.flipped);
        EXPECT_EQ(after.state, static_cast<std::uint16_t>(EnemyState::Walk));
    }
}

TEST(Leaping, ALungeHurtsOnEveryTickPastSixtyAndStartsAgain) {
    Arena arena;
    arena.place_player(560, 300);
    // Never written by the behaviour (bit 15 clear): it lunges all the same.
    EnemyRecord e = enemy_at(0, 500, 300, Activation::Awake);
    e.sprite = 0;
    EnemySystem system = leapers(arena, {e});
    // The harm starts above 60, not at it: 80 and 100 hurt, 60 does not. The first lunge starts
    // from 0 and hurts on its second tick, while the next one starts from -60 and needs four ticks
    // to get there.
    const struct {
        int phase;
        unsigned image;
        bool hurts;
    } ticks[] = {
        {40, 6, false},
        {80, 7, true},
        {120, 8, true},
        {160, 8, true},
        {200, 8, true},
        {240, 8, true},
        {280, 8, true},
        {320, 8, true},
        {-20, 2, false}, // over at 360: the next
                         // one starts from -60 in
                         // the same tick
        {20, 6, false},
        {60, 7, false},
        {100, 7, true},
    };
    int tick = 0;
    for (const auto& t : ticks) {
        SCOPED_TRACE(++tick);
        arena.tick(system);
        const EnemyRecord& at = system.enemies[0];
        EXPECT_EQ(at.state, static_cast<std::uint16_t>(EnemyState::Attack));
        EXPECT_EQ(at.phase, phase_word(t.phase));
        EXPECT_EQ(enemy_image(at), t.image);
        // Taking the sounds also empties the list, so each tick is judged by its own sounds alone.
        EXPECT_EQ(!take_sound_events(system).empty(), t.hurts);
        if (tick == 1) {
            EXPECT_TRUE(enemy_mirrored(at)) << "it turns its picture to lunge";
        }
    }
    EXPECT_EQ(system.enemies[0].x, 500) << "a lunge does not move";
}

TEST(Leaping, ALungeHurtsOnlyAPlayerInItsSector) {
    Arena arena;
    arena.open_door();
    arena.place_player(1100, 300);
    EnemyRecord e = enemy_at(0, 900, 300, Activation::Alerted);
    e.state = static_cast<std::uint16_t>(EnemyState::Attack);
    // Puts the lunge in its hurting part, since 100 + 40 = 140 is past 60. What spares the player
    // is standing at x 1100, beyond the open door at 1000; the lunge itself runs on.
    e.phase = 100;
    EnemySystem system = leapers(arena, {e});
    arena.tick(system);
    EXPECT_EQ(system.enemies[0].phase, 140);
    EXPECT_TRUE(take_sound_events(system).empty());
    EXPECT_EQ(system.hurt_timer, 0);
}

TEST(Leaping, OutsideEverySectorItIsGoneAfterAHundredTicks) {
    Arena arena;
    // Off the floor: below the rooms, which end at y = 600.
    EnemySystem system = leapers(arena, {enemy_at(0, 500, 700, Activation::Dormant)});
    for (int t = 0; t < 99; ++t) {
        arena.tick(system);
    }
    EXPECT_NE(system.enemies[0].hit_points, enemy_empty_slot);
    // The count sits in the high byte of `lift`: 99 after 99 ticks, and the hundredth empties the
    // slot.
    EXPECT_EQ(system.enemies[0].lift >> 8, 99);
    EXPECT_EQ(system.enemies[0].polygon, enemy_polygon_unknown);
    arena.tick(system);
    EXPECT_EQ(system.enemies[0].hit_points, enemy_empty_slot);
    EXPECT_FALSE(system.death_effect.active) << "nobody sees it fall";
    EXPECT_TRUE(take_sound_events(system).empty());

    EnemyRecord back = enemy_at(0, 500, 300, Activation::Dormant);
    // 0x63 in the high byte is 99, one tick short of vanishing, so a count that was merely paused
    // on the floor would be caught here.
    back.lift = 0x6300;
    system = leapers(arena, {back});
    arena.tick(system);
    EXPECT_EQ(system.enemies[0].lift >> 8, 0) << "on a floor again the count starts over";
}

TEST(Leaping, HeavyShotsThrowItBack) {
    // The rows fit 10 units of push for each point of damage above 2: damage 4 gives 20, damage 5
    // gives 30. The push is recorded for a dormant enemy too, but the tick does not move it.
    const struct {
        const char* name;
        int weapon;
        Activation activation;
        std::uint32_t knockback;
        int x_after;
    } cases[] = {
        {"weapon 0", 0, Activation::Awake, 0, 500},
        {"weapon 3, damage 2", 3, Activation::Awake, 0, 500},
        {"weapon 5, damage 4", 5, Activation::Awake, 20, 520},
        {"weapon 4, damage 5", 4, Activation::Awake, 30, 530},
        {"a dormant one stands", 4, Activation::Dormant, 30, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        arena.place_player(200, 500, pi);
        // With 20 hit points it survives each of these shots, which keeps the test on the hurt
        // state and off the dying one.
        EnemyRecord e = enemy_at(0, 500, 300, c.activation, 0, 20);
        e.lift = 80;
        EnemySystem system = leapers(arena, {e});
        damage_enemy(system, 0, c.weapon, 0.0); // the shot flew along +x
        EXPECT_EQ(system.knockback[0], c.knockback);
        arena.tick(system);
        const EnemyRecord& hit = system.enemies[0];
        EXPECT_EQ(hit.x, c.x_after);
        EXPECT_EQ(enemy_image(hit), 9u);
        EXPECT_EQ(lift_height(hit), 40u) << "it sinks";
        EXPECT_EQ(hit.state, static_cast<std::uint16_t>(EnemyState::Hit));
        arena.tick(system);
        EXPECT_NE(system.enemies[0].state, static_cast<std::uint16_t>(EnemyState::Hit))
            << "one tick of hurt, then it goes on";
    }
}

TEST(Leaping, ADyingLeaperIsThrownBackOnEveryTickAndLeavesABurst) {
    Arena arena;
    arena.place_player(200, 500, pi);
    // Five hit points against a damage of 5 leave exactly 0. From a shot that is death, unlike
    // from a blast.
    EnemySystem system = leapers(arena, {enemy_at(0, 300, 300, Activation::Awake, 0, 5)});
    damage_enemy(system, 0, 4, 0.0);
    // Drops whatever the shot itself sounded, so that the check below sees only what the dying
    // ticks add.
    take_sound_events(system);
    for (int t = 0; t < 8; ++t) {
        arena.tick(system);
    }
    EXPECT_EQ(system.enemies[0].hit_points, enemy_empty_slot);
    // The push of 30 is applied again on each of the 8 ticks instead of being used up by the
    // first: 300 + 240 = 540, which is also where the burst appears.
    EXPECT_EQ(system.enemies[0].x, 300 + 8 * 30);
    EXPECT_EQ(take_sound_events(system), std::vector<std::uint32_t>{17});
    const DeathEffect& effect = system.death_effect;
    EXPECT_TRUE(effect.active);
    EXPECT_EQ(effect.bank, leaping_bank);
    EXPECT_DOUBLE_EQ(effect.x, 540);
    for (const DeathFragment& f : effect.fragments) {
        EXPECT_EQ(f.image, -1) << "bank 5 has no fragments";
    }
}

TEST(Leaping, CrossesIntoAnotherSectorOnlyOnAnAlertedChase) {
    // The doorway is at x 1000, and ten ticks at 25 units or more are enough to reach it from 900.
    // In the last row the player at y 900 is below the rooms and so in no sector; the enemy still
    // crosses towards its own target but pushes no door.
    const struct {
        const char* name;
        Activation activation;
        Vec2 player;
        std::uint16_t sector_after;
        bool pushes_door;
    } cases[] = {
        {"awake, on its beat into the next room", Activation::Awake, {1900, 500}, 0, false},
        {"alerted, after the player in the next room", Activation::Alerted, {1900, 500}, 1, true},
        {"alerted, on its beat while the player is nowhere",
         Activation::Alerted,
         {500, 900},
         1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        arena.open_door();
        arena.place_player(c.player.x, c.player.y);
        EnemyRecord e = enemy_at(0, 900, 300, c.activation);
        e.target_x = 1300; // in the next room
        e.target_y = 300;
        EnemySystem system = leapers(arena, {e});
        bool pushed = false;
        for (int t = 0; t < 10; ++t) {
            system.door_pushes.clear();
            arena.tick(system);
            // A push may come on one tick and not on the next, so it is gathered over the whole
            // run.
            pushed = pushed || !system.door_pushes.empty();
        }
        EXPECT_EQ(system.enemies[0].sector, c.sector_after);
        EXPECT_EQ(pushed, c.pushes_door);
    }
}

TEST(Leaping, IdlesOnTheFloorButLandsFirst) {
    // Idling uses the same phase field but steps by 1 and wraps at 32: 31 becomes 0 and flips the
    // picture. An enemy still in the air keeps the leap's step instead, 60 to 100, because
    // switching to the idle at height 45 would leave it hanging there. In all rows it stays at x
    // 200.
    const struct {
        const char* name;
        Activation activation;
        Vec2 player;
        int phase;
        unsigned height;
        std::uint16_t state_after;
        int phase_after;
        unsigned image;
        bool flipped;
    } cases[] = {
        {"idle", Activation::Dormant, {1500, 300}, 23, 0, 6, 24, 6, false},
        {"the idle wraps with the other side",
         Activation::Dormant,
         {1500, 300},
         31,
         0,
         6,
         0,
         0,
         true},
        {"in the air it finishes the leap",
         Activation::Dormant,
         {1500, 300},
         60,
         45,
         0,
         100,
         3,
         false},
        {"a dormant one does not leap at a player in its room",
         Activation::Dormant,
         {800, 300},
         3,
         0,
         6,
         4,
         5,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        arena.place_player(c.player.x, c.player.y, pi);
        EnemyRecord e = enemy_at(0, 200, 300, c.activation);
        e.phase = phase_word(c.phase);
        e.lift = static_cast<std::uint16_t>(c.height);
        EnemySystem system = leapers(arena, {e});
        arena.tick(system);
        const EnemyRecord& after = system.enemies[0];
        EXPECT_EQ(after.state, c.state_after);
        EXPECT_EQ(after.phase, phase_word(c.phase_after));
        EXPECT_EQ(enemy_image(after), c.image);
        EXPECT_EQ(enemy_mirrored(after), c.flipped);
        EXPECT_EQ(after.x, 200);
    }
}

} // namespace
} // namespace korvalen
