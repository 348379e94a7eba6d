/*
 * Pins down how generator machines fill empty enemy slots, and what an explosion does to machines
 * and enemies. The tests on built levels wrap a small level in an EnemySystem, call one function
 * such as run_generators or explode_at, and read the result back from the system's enemies, scene
 * and generator sites. The level has to be finished before the system is made, since
 * find_generators reads the machines' places at that moment. From then on a machine's destruction
 * is a flag in the system, while the spawn timer belongs to the caller and is handed in on each
 * call. The last test loads a generated level instead.
 */
#include "actors/enemy_arena.hpp"
#include "actors/generators.hpp"
#include "actors/monster_bank.hpp"
#include "formats/level_file.hpp"
#include "support/installation.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace korvalen {
namespace {

using test::Arena;
using test::enemy_at;
using test::enemy_system;

constexpr std::uint16_t generator_slot_activation =
    static_cast<std::uint16_t>(Activation::Generator);

// Leaves state Dying and phase 8 on the slot, so a test can tell a full reset from one that only
// gives back hit points: a spawned enemy has to read Idle and phase 0.
EnemyRecord empty_slot(Activation activation) {
    EnemyRecord e = enemy_at(0, 0, 0, activation);
    e.hit_points = enemy_empty_slot;
    e.state = static_cast<std::uint16_t>(EnemyState::Dying);
    e.phase = 8;
    return e;
}

// Gives `sector` a machine (entity 0) standing on a vertex of its own at (x, y).
void add_machine(Level& level, std::uint16_t sector, std::uint16_t x, std::uint16_t y) {
    Sector& s = level.sectors[sector];
    // Appending keeps the vertex indexes of other entities right. In a room with four vertices the
    // machine's vertex gets index 4.
    s.vertices.push_back({x, y});
    // The machine has to come first, because find_generators takes the first entity of a sector as
    // its generator.
    s.entities.insert(s.entities.begin(),
                      Entity{static_cast<std::uint16_t>(s.vertices.size() - 1), 0x4015, 0, 0});
}

// Three rooms in a row behind closed doors, generators in the two far ones, the player in the
// first.
struct GeneratorRow {
    Level level = test::row_of_rooms(3);
    Camera camera;

    GeneratorRow() {
        // Positions are local to the sector and rooms are 1000 units wide, so this machine stands
        // at (1500, 300) in the world and the next one at (2250, 100).
        add_machine(level, 1, 500, 300);
        add_machine(level, 2, 250, 100);
        level.generator_sectors = {1, 2};
        level.generator_hit_points = 6;
        camera.x = 500;
        camera.y = 300;
    }
    // Looks up the generators in `level` as it stands at the call. A test therefore edits the
    // level first, and sets `destroyed` on the returned system afterwards.
    EnemySystem system(std::vector<EnemyRecord> enemies) const {
        EnemySystem s = enemy_system(level, 2, std::move(enemies));
        s.generators = find_generators(level);
        return s;
    }
};

TEST(Generators, StandAtTheFirstEntityOfTheirSectors) {
    GeneratorRow row;
    // Sites come in the order in which the sectors are first named: 2, then 1. Sector 0 got no
    // machine and drops out, and the second 2 adds nothing.
    row.level.generator_sectors = {2, 0, 1, 2};
    const std::vector<GeneratorSite> sites = find_generators(row.level);
    ASSERT_EQ(sites.size(), 2u) << "a sector without entities has none, a repeated one has one";
    EXPECT_EQ(sites[0].sector, 2);
    EXPECT_EQ(sites[0].point, 4);
    EXPECT_EQ(sites[1].sector, 1);
    EXPECT_FALSE(sites[1].destroyed);
}

TEST(Generators, ARoundFallsDueEveryEightHundredTicksOfASixteenBitTimer) {
    // The elapsed ticks are added to the timer in 16 bits, and a sum of 800 or more spawns and
    // sets it to 0. The excess is dropped: 100 + 5000 gives one round and 0, not a remainder.
    // 65000 + 1000 = 66000 wraps to 464, which is below 800, so that round is missed.
    const struct {
        const char* name;
        std::uint16_t timer;
        unsigned elapsed;
        bool spawns;
        std::uint16_t timer_after;
    } cases[] = {
        {"one tick short", 0, 799, false, 799},
        {"the 800th tick", 799, 1, true, 0},
        {"a long frame", 100, 5000, true, 0},
        {"the count wraps past 65535", 65000, 1000, false, 464},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorRow row;
        EnemySystem system = row.system({empty_slot(Activation::Generator)});
        std::uint16_t timer = c.timer;
        run_generators(system, row.level, row.camera, c.elapsed, timer);
        EXPECT_EQ(system.enemies[0].hit_points != enemy_empty_slot, c.spawns);
        EXPECT_EQ(timer, c.timer_after);
    }
    GeneratorRow row;
    // Cleared before the system is made, so that it has no sites either. With generators 799 + 5
    // would be due; here the timer must not even advance.
    row.level.generator_sectors.clear();
    EnemySystem system = row.system({empty_slot(Activation::Generator)});
    std::uint16_t timer = 799;
    run_generators(system, row.level, row.camera, 5, timer);
    EXPECT_EQ(timer, 799) << "a level without generators keeps no time";
}

TEST(Generators, FillOnlyEmptyGeneratorSlotsOutOfThePlayersReach) {
    GeneratorRow row;
    EnemyRecord live = enemy_at(0, 100, 100, Activation::Generator);
    // A slot is filled only if it is both empty and marked Generator. Slot 0 fails the first
    // condition and slot 1 the second, which leaves slots 2 and 3 for the two machines, one enemy
    // each.
    EnemySystem system =
        row.system({live, empty_slot(Activation::Alerted), empty_slot(Activation::Generator),
                    empty_slot(Activation::Generator)});
    std::uint16_t timer = 799;
    run_generators(system, row.level, row.camera, 1, timer);
    EXPECT_EQ(system.enemies[0], live);
    EXPECT_EQ(system.enemies[1].hit_points, enemy_empty_slot) << "not a generator slot";
    const struct {
        std::size_t slot;
        std::uint16_t sector;
        std::uint16_t x;
        std::uint16_t y;
    } filled[] = {{2, 1, 500, 300}, {3, 2, 250, 100}};
    for (const auto& f : filled) {
        SCOPED_TRACE(f.slot);
        const EnemyRecord& e = system.enemies[f.slot];
        EXPECT_EQ(e.hit_points, 6);
        // The slot keeps its Generator mark when filled, so it qualifies again once this enemy is
        // gone.
        EXPECT_EQ(e.activation, generator_slot_activation);
        EXPECT_EQ(e.state, static_cast<std::uint16_t>(EnemyState::Idle));
        EXPECT_EQ(e.phase, 0);
        EXPECT_EQ(e.sector, f.sector);
        EXPECT_EQ(e.x, f.x);
        EXPECT_EQ(e.y, f.y);
        // The spawn gives sector and position but no polygon; that stays marked as unknown.
        EXPECT_EQ(e.polygon, enemy_polygon_unknown);
        // The enemy's x and y stay local, so the origin has to move to the new sector: 1000 for
        // sector 1, 2000 for sector 2.
        EXPECT_DOUBLE_EQ(system.enemy_origin[f.slot].x, 1000.0 * f.sector);
    }
    EXPECT_EQ(system.scene.size(), 3u) << "the scene shows them at once";

    // A machine that is skipped uses up no slot. With the first one reachable, sector 2 fills slot
    // 0 and slot 1 stays empty, so slots are not tied to particular machines.
    const struct {
        const char* name;
        bool open_first_door;
        bool destroy_second;
        std::vector<std::uint16_t> sectors; // of the slots filled, in slot order
    } cases[] = {
        {"both out of reach", false, false, {1, 2}},
        {"the first reachable through an open door", true, false, {2}},
        {"the second destroyed", false, true, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorRow again;
        if (c.open_first_door) {
            // Opens only the door between rooms 0 and 1. The one to room 2 stays closed, which
            // keeps the second machine out of reach.
            again.level.connection_states[0] = connection_open_position;
        }
        EnemySystem s =
            again.system({empty_slot(Activation::Generator), empty_slot(Activation::Generator)});
        s.generators[1].destroyed = c.destroy_second;
        // A timer that already stands at 800 is due even when no time has passed.
        std::uint16_t t = 800;
        run_generators(s, again.level, again.camera, 0, t);
        std::vector<std::uint16_t> sectors;
        for (const EnemyRecord& e : s.enemies) {
            if (e.hit_points != enemy_empty_slot) {
                sectors.push_back(e.sector);
            }
        }
        EXPECT_EQ(sectors, c.sectors);
        EXPECT_NE(s.enemies[0].hit_points, enemy_empty_slot) << "the first slot first";
    }
}

TEST(Explosions, StrengthFallsByOneEveryEightUnits) {
    // Strength is 100 less one for each full 8 units along the longer axis, and never below 0. For
    // (1100, 1008) the axes differ by 100 and 8; 100 / 8 is 12 in whole numbers, which leaves 88.
    const struct {
        const char* name;
        Point16 point;
        int strength;
    } cases[] = {
        {"at the blast", {1000, 1000}, 100},
        {"7 away", {1007, 1000}, 100},
        {"8 away", {1000, 992}, 99},
        {"Chebyshev: the longer axis counts", {1100, 1008}, 88},
        {"799 away", {1799, 1000}, 1},
        {"800 away", {200, 1000}, 0},
        {"far beyond", {30000, 1000}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blast_strength({1000, 1000}, c.point), c.strength);
    }
    // From 65530 to 10 is 16 units across the wrap, not 65520, so the strength is 100 - 2 = 98.
    EXPECT_EQ(blast_strength({65530, 10}, {10, 65530}), 98) << "differences wrap at 16 bits";
}

TEST(Explosions, DestroyGeneratorsUpTo207UnitsAway) {
    // The limit follows from the strength: 207 / 8 = 25 leaves 75, which still destroys, while 208
    // / 8 = 26 leaves 74, which does not. The machine in room 2 is 750 units from the blast along
    // x, where only 7 is left, so it is never in the result.
    const struct {
        int offset; // from the machine at (1500, 300), on one axis
        bool destroyed;
    } cases[] = {{0, true}, {199, true}, {207, true}, {208, false}, {-208, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        GeneratorRow row;
        EnemySystem system = row.system({});
        const Point16 blast{1500, static_cast<std::uint16_t>(300 + c.offset)};
        const std::vector<std::uint16_t> sectors = explode_at(system, row.level, blast);
        EXPECT_EQ(sectors,
                  c.destroyed ? std::vector<std::uint16_t>{1} : std::vector<std::uint16_t>{});
        EXPECT_EQ(system.generators[0].destroyed, c.destroyed);
        EXPECT_TRUE(explode_at(system, row.level, blast).empty()) << "destroyed only once";
    }
}

TEST(Explosions, EnemiesLoseAFifthOfTheStrengthOrVanish) {
    // The loss is the strength divided by 5 in whole numbers: 100 gives 20, and 99 gives 19, so
    // 100 hit points become 81. A slot is emptied only when the loss exceeds the hit points;
    // exactly 0 is still a living enemy.
    const struct {
        const char* name;
        std::uint16_t hit_points;
        std::uint16_t x; // the blast is at (500, 300) of room 0
        std::uint16_t left;
    } cases[] = {
        {"19 at full strength vanish", 19, 500, enemy_empty_slot},
        {"20 at full strength survive with none", 20, 500, 0},
        {"8 away the loss is 19", 100, 508, 81},
        {"800 away nothing", 5, 1300, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        // Turns the world x of the table into a sector and a local x: 1300 becomes x 300 in room
        // 1. The second slot is empty from the start and must stay so, with no loss taken from its
        // marker value.
        EnemySystem system =
            enemy_system(arena.level, 2,
                         {enemy_at(c.x >= 1000 ? 1 : 0, c.x >= 1000 ? c.x - 1000 : c.x, 300,
                                   Activation::Awake, 0, c.hit_points),
                          empty_slot(Activation::Generator)});
        explode_at(system, arena.level, {500, 300});
        EXPECT_EQ(system.enemies[0].hit_points, c.left);
        EXPECT_EQ(system.enemies[1].hit_points, enemy_empty_slot);
        EXPECT_FALSE(system.death_effect.active) << "torn apart, no death to see";
        EXPECT_TRUE(system.sound_events.empty());
        EXPECT_EQ(system.scene.size(), c.left == enemy_empty_slot ? 0u : 1u);
    }
    // An enemy left with 0 hit points must not be taken for an empty slot by the next tick. The
    // player stands at x 800, so a chase shows as x growing beyond 500.
    Arena arena;
    arena.place_player(800, 300);
    EnemySystem system =
        enemy_system(arena.level, 2, {enemy_at(0, 500, 300, Activation::Awake, 0, 20)});
    explode_at(system, arena.level, {500, 300});
    arena.tick(system);
    EXPECT_EQ(system.enemies[0].hit_points, 0);
    EXPECT_GT(system.enemies[0].x, 500) << "with no hit points left it still chases";
}

TEST(Generators, ADestroyedMachineLeavesTheObjects) {
    ObjectSet objects;
    objects.instances.resize(3);
    // Sources are matched by sector and entity 0. Entity 1 of sector 1 shares the destroyed
    // machine's sector and entity 0 of sector 2 is a machine still standing, so both stay.
    objects.sources = {{1, 0, 0x4015, 0}, {1, 1, 0x4002, 0}, {2, 0, 0x4015, 0}};
    EnemySystem system;
    system.generators = {{1, 4, true}, {2, 4, false}};
    remove_destroyed_generators(objects, system);
    ASSERT_EQ(objects.sources.size(), 2u);
    EXPECT_EQ(objects.sources[0].entity, 1u);
    EXPECT_EQ(objects.sources[1].sector, 2u);
    remove_destroyed_generators(objects, system);
    EXPECT_EQ(objects.sources.size(), 2u) << "a second call finds nothing more to remove";
}

TEST(Generators, GeneratedLevelOneHasOneInItsGeneratorRoom) {
    const auto& installation = testing_support::shared_installation();
    const Level level = load_level(installation / "GAME.LAB", 0).level;
    EnemySystem system;
    load_monster_bank(system, level, installation / "DATA");
    ASSERT_EQ(level.generator_sectors.size(), 1u);
    ASSERT_EQ(system.generators.size(), 1u);
    const GeneratorSite& site = system.generators[0];
    EXPECT_EQ(site.sector, level.generator_sectors[0]);
    EXPECT_EQ(site.point, level.sectors[site.sector].entities[0].vertex);
    EXPECT_FALSE(site.destroyed);
    // Counts with the two conditions a spawn asks for, empty and marked Generator, so this is the
    // number of enemies the machine can have alive at once.
    const auto slots =
        std::count_if(system.enemies.begin(), system.enemies.end(), [](const EnemyRecord& e) {
            return e.hit_points == enemy_empty_slot && e.activation == generator_slot_activation;
        });
    EXPECT_EQ(slots, 2);
}

} // namespace
} // namespace korvalen
