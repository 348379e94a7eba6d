/*
 * Checks the bomb in two layers: the bare tick machine, stepped with advance_bomb, and the bomb
 * acting on a level, player and enemies, stepped with update_bomb. A placed Detonation goes from
 * Counting through Exploding and Fading to Idle and carries its phase, counter, shake and random
 * seed from frame to frame. The expected frames and damage are worked out by hand, mostly for
 * 16-tick frames, so a changed phase length moves many of the numbers at once.
 */
#include "actors/enemy_arena.hpp"
#include "actors/generators.hpp"
#include "formats/palette.hpp"
#include "game/bomb.hpp"
#include "support/temp_dir.hpp"
#include "synth/spr_writer.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace korvalen {
namespace {

// Repeats the bomb's random step, so that the shake can be predicted from the seed. The shift
// widths and their order both matter: another order gives another sequence.
std::uint32_t xorshift(std::uint32_t s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

Detonation placed() {
    Detonation bomb;
    place_bomb(bomb, 0, 500, 300);
    return bomb;
}

// Runs the machine from placement in frames of `ticks` until `frames` have passed.
Detonation after(unsigned frames, unsigned ticks) {
    Detonation bomb = placed();
    for (unsigned i = 0; i < frames; ++i) {
        advance_bomb(bomb, ticks);
    }
    return bomb;
}

TEST(Bomb, PhasesHandTheirLastFramesTicksOnToTheNextPhase) {
    struct Case {
        const char* name;
        BombPhase phase;
        std::uint32_t counter;
        unsigned ticks;
        BombPhase phase_after;
        std::uint32_t counter_after;
        BombEffects effects;
    };
    // The effects follow from the counter after the frame. In the blast the size is 50 + 4 *
    // counter and the flash 30 + counter, at most 100: counter 16 gives 114 and 46, counter 95
    // gives 430 and 125 cut to 100. In the fade the flash is 160 - counter with the same limit, so
    // 110 gives 50. A phase change restarts the counter at the whole frame's ticks, not at the
    // overshoot: 790 + 16 passes 800 and leaves 16, not 6.
    const Case cases[] = {
        {"counting",
         BombPhase::Counting,
         0,
         16,
         BombPhase::Counting,
         16,
         {.phase_byte = 1, .image = 0, .size = 50}},
        {"the countdown ends inside the frame",
         BombPhase::Counting,
         790,
         16,
         BombPhase::Exploding,
         16,
         {.detonated = true, .image = 1, .size = 114, .flash = 46}},
        {"bit 2 of the counter shows the second blast picture",
         BombPhase::Exploding,
         0,
         4,
         BombPhase::Exploding,
         4,
         {.image = 2, .size = 66, .flash = 34}},
        {"the flash saturates",
         BombPhase::Exploding,
         80,
         15,
         BombPhase::Exploding,
         95,
         {.image = 2, .size = 430, .flash = 100}},
        {"the explosion ends inside the frame",
         BombPhase::Exploding,
         90,
         16,
         BombPhase::Fading,
         16,
         {.burnt_out = true, .flash = 100}},
        {"the fade", BombPhase::Fading, 100, 10, BombPhase::Fading, 110, {.flash = 50}},
        {"the fade ends", BombPhase::Fading, 150, 10, BombPhase::Idle, 160, {}},
        {"idle", BombPhase::Idle, 0, 16, BombPhase::Idle, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Detonation bomb;
        bomb.phase = c.phase;
        bomb.counter = c.counter;
        // A blast already under way has its shake running; the other cases start with none, so the
        // frame that begins the blast does not shake yet.
        bomb.shake = c.phase == BombPhase::Exploding && c.counter > 0 ? -1 : 0;
        const int shake_before = bomb.shake;
        BombEffects effects = advance_bomb(bomb, c.ticks);
        EXPECT_EQ(bomb.phase, c.phase_after);
        EXPECT_EQ(bomb.counter, c.counter_after);
        EXPECT_EQ(effects.shaking, shake_before != 0);
        // The offsets depend on the seed and have a test of their own, so they are cleared before
        // the whole struct is compared.
        effects.shaking = false;
        effects.shake_dx = effects.shake_dy = effects.shake_dz = 0;
        EXPECT_EQ(effects, c.effects);
        EXPECT_EQ(bomb.effects.image, c.effects.image) << "the machine keeps what it produced";
    }
}

TEST(Bomb, TheShakeStartsWithTheBlastAndDrawsThreeNumbersATick) {
    Detonation bomb = after(50, 16); // 800 ticks: the blast starts on the 50th frame
    ASSERT_EQ(bomb.phase, BombPhase::Exploding);
    EXPECT_EQ(bomb.shake, -1) << "it starts on the next tick";
    EXPECT_EQ(bomb.seed, initial_bomb_seed);

    const std::uint32_t a = xorshift(initial_bomb_seed);
    const std::uint32_t b = xorshift(a);
    const std::uint32_t c = xorshift(b);
    // One call draws three numbers however many ticks it covers: after 3 ticks the seed has moved
    // three steps, not nine.
    const BombEffects e = advance_bomb(bomb, 3);
    EXPECT_TRUE(e.shaking);
    EXPECT_EQ(e.shake_dx, static_cast<int>(a & 31) - 16);
    EXPECT_EQ(e.shake_dy, static_cast<int>(b & 31) - 16);
    // The mask 31 gives offsets from -16 to 15, while 0x2F leaves out bit 4 and gives -32 to -17
    // or 0 to 15.
    EXPECT_EQ(e.shake_dz, static_cast<int>(c & 0x2F) - 32);
    EXPECT_EQ(bomb.seed, c) << "the third number is the next seed";
    EXPECT_EQ(bomb.shake, -4);

    int shaking_ticks = 3;
    // From -4 each call takes 10 off. The 32nd starts at -314, still shakes, reaches -324 and
    // resets the shake to 0, which makes 3 + 320. Blast and fade are over before that; the shake
    // runs on without them.
    while (advance_bomb(bomb, 10).shaking) {
        shaking_ticks += 10;
    }
    EXPECT_EQ(bomb.shake, 0);
    EXPECT_EQ(shaking_ticks, 323) << "over once it passes -320";
}

// A row of three closed rooms, 1000 x 600 each; the bomb in the first.
struct BombRoom {
    Level level = test::row_of_rooms(3);
    Camera camera;
    PlayerState player;
    BombImages images;
    Detonation bomb;

    BombRoom() {
        // The middle of room 0, from which the tests measure the bomb's distance.
        camera.x = 500;
        camera.y = 300;
        camera.has_sector = true;
        camera.sector = 0;
        // Three empty pictures satisfy the count that is checked when the bomb is shown.
        images.sprites.resize(3);
    }
    BombWorld world(EnemySystem* enemies = nullptr, ObjectSet* objects = nullptr) {
        return {level, camera, player, enemies, objects, &images};
    }
};

TEST(Bomb, TheBlastHurtsOnceWhenTheExplosionEnds) {
    BombRoom room;
    place_bomb(room.bomb, 0, 540, 300); // 40 away: strength 95
    int hurt_at = -1;
    int frames_with_sprite = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const int before = room.player.health;
        update_bomb(room.bomb, room.world(), 16);
        if (room.player.health != before) {
            EXPECT_EQ(hurt_at, -1) << "hurt a second time on frame " << frame;
            // Five points of health for each point of strength.
            EXPECT_EQ(before - room.player.health, 475);
            EXPECT_TRUE(room.bomb.effects.burnt_out);
            hurt_at = frame;
        }
        frames_with_sprite += room.bomb.sprites.empty() ? 0 : 1;
    }
    // The countdown's last 16 ticks count into the explosion as well.
    EXPECT_EQ(hurt_at, 55);
    // Frame 49 reaches 800 and leaves 16 in the blast, frame 54 stands at 96, and frame 55 ends it
    // at 112 without a sprite. Frames 0 to 54 show the bomb.
    EXPECT_EQ(frames_with_sprite, 55);
    EXPECT_EQ(room.bomb.phase, BombPhase::Idle);
}

TEST(Bomb, ShakingRaisesTheShockAlertEveryFrame) {
    BombRoom room;
    // The 50th frame starts the blast and the 51st is the first to shake, so the update below
    // falls within the shake.
    room.bomb = after(51, 16);
    room.player.alerts.entries.clear();
    update_bomb(room.bomb, room.world(), 16);
    ASSERT_FALSE(room.player.alerts.entries.empty());
    EXPECT_EQ(room.player.alerts.entries.back().type, AlertType::Shock);
}

TEST(Bomb, PositionsOfThisAndOtherLevels) {
    Level level = test::row_of_rooms(2); // origins (0, 0) and (1000, 0)
    level.bomb_coordinates = {{60000, 60000}, {7, 9}};
    // Sectors past the level's own two take their base from bomb_coordinates at sector - 2: sector
    // 3 uses {7, 9} and gives (17, 29). Sector 4 is past the table and has no position.
    struct Case {
        std::uint32_t sector;
        std::optional<Point16> at;
    } cases[] = {
        {1, Point16{1010, 20}}, {2, Point16{60010, 60020}}, {3, Point16{17, 29}},
        {4, std::nullopt},      {65535, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        EXPECT_EQ(bomb_world_position(level, c.sector, 10, 20), c.at);
    }
}

TEST(Bomb, IsShownOnlyInAReachableSectorOfThisLevel) {
    struct Case {
        const char* name;
        std::uint16_t sector;
        bool camera_has_sector;
        bool shown;
    } cases[] = {
        {"the player's room", 0, true, true},
        {"behind a closed door", 1, true, false},
        {"another level's sector with a stand-in position", 3, true, false},
        {"the camera in no sector", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BombRoom room;
        // Sector 3 is the first past the three rooms, so its bomb lands at (540, 300), within the
        // player's room, and must stay hidden all the same.
        room.level.bomb_coordinates = {{520, 300}};
        room.camera.has_sector = c.camera_has_sector;
        place_bomb(room.bomb, c.sector, 20, 0);
        update_bomb(room.bomb, room.world(), 16);
        ASSERT_EQ(room.bomb.sprites.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(room.bomb.sprites[0].x, 20.0);
            EXPECT_EQ(room.bomb.sprites[0].scale, 50.0);
            EXPECT_EQ(room.bomb.sprites[0].image, 0u);
        }
    }
}

TEST(Bomb, ABombOnAnotherLevelHurtsThroughItsStandInPosition) {
    BombRoom room;
    room.level.bomb_coordinates = {{500, 308}}; // 8 away: strength 99
    place_bomb(room.bomb, 3, 0, 0);
    room.images.sprites.clear(); // never needed: it is not shown
    // Enough frames to pass frame 55, when the blast hurts.
    for (int frame = 0; frame < 57; ++frame) {
        update_bomb(room.bomb, room.world(), 16);
    }
    EXPECT_EQ(room.player.health, 1000 - 495);
}

TEST(Bomb, TheBlastTakesEnemiesAndGeneratorsWithIt) {
    BombRoom room;
    Sector& s = room.level.sectors[0];
    // The entity names its vertex by index, so the vertex goes in first and size() - 1 finds it.
    s.vertices.push_back({707, 300}); // 207 from the bomb: still destroyed
    s.entities.insert(s.entities.begin(),
                      Entity{static_cast<std::uint16_t>(s.vertices.size() - 1), 0x4015, 0, 0});
    room.level.generator_sectors = {0};
    EnemySystem enemies =
        test::enemy_system(room.level, 2,
                           {test::enemy_at(0, 500, 300, Activation::Awake, 0, 19),
                            test::enemy_at(0, 500, 300, Activation::Awake, 0, 20)});
    enemies.generators = find_generators(room.level);
    place_bomb(room.bomb, 0, 500, 300);
    std::vector<std::uint16_t> destroyed;
    for (int frame = 0; frame < 57; ++frame) {
        const auto d = update_bomb(room.bomb, room.world(&enemies), 16);
        // Gathering what each frame returns also shows that nothing is reported twice.
        destroyed.insert(destroyed.end(), d.begin(), d.end());
    }
    EXPECT_EQ(destroyed, std::vector<std::uint16_t>{0});
    EXPECT_TRUE(enemies.generators[0].destroyed);
    EXPECT_EQ(enemies.enemies[0].hit_points, enemy_empty_slot) << "19 points vanish";
    EXPECT_EQ(enemies.enemies[1].hit_points, 0) << "20 points survive with none";
    // The player stands on the bomb, and full strength 100 costs 500.
    EXPECT_EQ(room.player.health, 500);
}

// Too few and too many pictures both fail. Loading only records the text; the exception comes from
// update_bomb, once the bomb has to be shown.
TEST(Bomb, ShowingItWithoutThreePicturesFails) {
    for (const int count : {2, 4}) {
        SCOPED_TRACE(count);
        const testing_support::TempDir dir;
        std::vector<SprImage> images(static_cast<std::size_t>(count),
                                     SprImage{2, 2, 0, 0, {1, 1, 1, 1}});
        const auto spr = synth::write_spr(images);
        std::ofstream(dir.path() / "BOMBE.SPR", std::ios::binary)
            .write(reinterpret_cast<const char*>(spr.data()),
                   static_cast<std::streamsize>(spr.size()));
        std::ofstream pal(dir.path() / "PAL3.PAL", std::ios::binary);
        pal << std::string(768, '\0');
        // The palette must be written out before it is loaded. The picture's stream is a temporary
        // and has already closed itself.
        pal.close();
        BombRoom room;
        room.images = load_bomb_images(dir.path(), 3);
        EXPECT_EQ(room.images.failure, "Expected three bomb sprites");
        place_bomb(room.bomb, 0, 0, 0);
        try {
            update_bomb(room.bomb, room.world(), 16);
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "Expected three bomb sprites");
        }
    }
}

} // namespace
} // namespace korvalen
