/*
 * Runs update_shots frame by frame in a small arena and checks firing, flight, bursts and hits,
 * then checks how the shot pictures are loaded. Range keeps what has to last from one frame to the
 * next: the shot slots, the gun, the camera and, in one test, an enemy. Its frame method puts
 * these together for a single call, so a test is a series of frames with a look at the slots or
 * the drawn sprites in between. The loading tests read the shared installation and work on a copy
 * when they need to replace a file.
 */
#include "actors/enemy_arena.hpp"
#include "actors/shots.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "synth/spr_writer.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using test::Arena;

constexpr double pi = std::numbers::pi;

// The weapons of a player with `ammo` rounds, counting the rounds it gives.
struct Gun {
    int weapon = 0;
    int ammo = 500;
    int rounds_taken = 0;

    // The callback changes this Gun through the captured pointer, so the Gun must outlive the
    // returned weapon. False means that no round was taken, and both counters then stay as they
    // are.
    ShotWeapon state() {
        return {weapon, ammo, [this] {
                    if (ammo <= 0) {
                        return false;
                    }
                    --ammo;
                    ++rounds_taken;
                    return true;
                }};
    }
};

struct Range {
    Arena arena;
    ShotSystem shots;
    Gun gun;
    // Empty unless a test sets it. world() then passes a null pointer, and the shots have only
    // walls and doors to meet.
    std::optional<EnemySystem> enemies;

    // Put together anew for each frame, so that door faces and the enemy pointer fit the present
    // state.
    ShotWorld world() {
        return {arena.walls, arena.mover.door_faces(), enemies ? &*enemies : nullptr};
    }
    // Held is the state of the trigger, pressed marks the frame in which it went down. The fixed
    // true says that the game is active; the test of inactive frames calls update_shots directly
    // to pass false.
    FireResult frame(double seconds, bool held, bool pressed = false) {
        return update_shots(shots, arena.camera, world(), gun.state(), {held, pressed}, true,
                            seconds);
    }
    // A bursting shot still occupies its slot and is counted.
    int in_use() const {
        return static_cast<int>(
            std::count_if(shots.slots.begin(), shots.slots.end(),
                          [](const Shot& s) { return s.state != ShotState::Free; }));
    }
};

TEST(Shots, ASingleShotWeaponFiresOncePerPress) {
    Range range;
    range.arena.place_player(100, 300);
    std::vector<FireResult> results;
    // The trigger goes down in frames 0 and 6 and is released in frame 5. The frames in which it
    // is merely held must not fire.
    const struct {
        bool held;
        bool pressed;
    } frames[] = {{true, true},  {true, false},  {true, false}, {true, false},
                  {true, false}, {false, false}, {true, true},  {true, false}};
    for (const auto& f : frames) {
        results.push_back(range.frame(1.0 / 60, f.held, f.pressed));
    }
    const std::vector<FireResult> expected{
        FireResult::Fired,   FireResult::Nothing, FireResult::Nothing, FireResult::Nothing,
        FireResult::Nothing, FireResult::Nothing, FireResult::Fired,   FireResult::Nothing};
    EXPECT_EQ(results, expected);
    EXPECT_EQ(range.gun.rounds_taken, 2);
}

TEST(Shots, ARepeatWeaponFiresAtItsCadenceForTheMeasuredFrameRate) {
    // At 60 frames a second, half a second holds 30 frames; counted from 1 that is 31, which
    // doubles to 62. The cadence is 62 * 3 / 18 = 10 in whole frames, plus one gives 11. At 30 the
    // count is 16, the rate 32, and 32 * 3 / 18 = 5 plus one gives 6.
    const struct {
        int fps;
        int measured;       // frames counted over half a second, the count starting at 1
        int frames_between; // cadence 3/18 s at the measured rate, plus one
    } cases[] = {{60, 62, 11}, {30, 32, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        Range range;
        range.gun.weapon = 1;
        range.arena.place_player(100, 300);
        std::vector<int> fired_at;
        for (int f = 0; f < 3 * c.fps; ++f) {
            if (range.frame(1.0 / c.fps, true, f == 0) == FireResult::Fired) {
                fired_at.push_back(f);
            }
        }
        ASSERT_GE(fired_at.size(), 4u);
        // Once a half second has been measured the gaps settle at the cadence.
        const std::size_t last = fired_at.size() - 1;
        // With 11 frames between two shots their frame numbers differ by 12, hence the added one.
        // The last pair is used because the first gaps come before the rate has been measured.
        EXPECT_EQ(fired_at[last] - fired_at[last - 1], c.frames_between + 1);
        EXPECT_EQ(range.shots.frame_rate, c.measured);
    }
}

TEST(Shots, FiringRefusalsTakeNoRoundOrLatchTheTrigger) {
    Range full;
    full.arena.place_player(100, 300);
    // Every slot is taken by a shot in flight inside the arena, so a new one has nowhere to go.
    for (Shot& slot : full.shots.slots) {
        slot.state = ShotState::Flying;
        slot.x = 150;
        slot.y = 300;
    }
    full.frame(0.0, false);
    EXPECT_EQ(full.frame(0.0, true, true), FireResult::NoFreeSlot);
    // A free slot has to be found before the gun is asked for a round. The other order would cost
    // the player a round without a shot.
    EXPECT_EQ(full.gun.rounds_taken, 0);

    Range empty;
    empty.gun.ammo = 0;
    EXPECT_EQ(empty.frame(1.0 / 60, true, true), FireResult::NoAmmunition);
    EXPECT_TRUE(empty.shots.trigger_latched) << "a single-shot weapon needs a new press";
    // Rounds that arrive while the trigger is still down must not set off a shot.
    empty.gun.ammo = 5;
    EXPECT_EQ(empty.frame(1.0 / 60, true), FireResult::Nothing);
}

TEST(Shots, APointBlankShotBurstsOnTheWallOnItsLine) {
    Range range;
    range.arena.place_player(500, 590, pi / 2); // 10 units from the north wall
    // A shot moves 80 units in the frame that fires it. The wall is 10 away, so it already bursts
    // in this frame.
    ASSERT_EQ(range.frame(1.0 / 60, true, true), FireResult::Fired);
    const Shot& shot = range.shots.slots[0];
    EXPECT_EQ(shot.state, ShotState::Bursting);
    EXPECT_TRUE(shot.hit_wall);
    ASSERT_EQ(range.shots.sprites.size(), 1u);
    const SceneSprite& sprite = range.shots.sprites[0];
    // The burst is drawn 1e-4 in front of the wall at y = 600, not in its plane.
    EXPECT_NEAR(sprite.y, 600 - 1e-4, 1e-9);
    EXPECT_NEAR(sprite.x, 500, 1e-9);
    EXPECT_EQ(sprite.z, standing_eye_height) << "drawn with no convergence offset";
    EXPECT_TRUE(sprite.wall_mounted);
    EXPECT_EQ(sprite.image, 1u);
    for (int f = 0; f < 5; ++f) {
        range.frame(1.0 / 60, false);
    }
    EXPECT_EQ(range.in_use(), 0) << "freed after the sprite of phase 5";
}

TEST(Shots, ShotsHitEnemiesUnlessTheyLeaveTheViewFirst) {
    for (const bool turn_away : {false, true}) {
        SCOPED_TRACE(turn_away);
        Range range;
        range.arena.place_player(100, 300);
        // The enemy is 700 units ahead, which is less than nine steps of 80. It has 8 hit points,
        // and a hit by this weapon takes one.
        range.enemies = test::enemy_system(range.arena.level, 2,
                                           {test::enemy_at(0, 800, 300, Activation::Dormant)});
        range.frame(0.0, true, true);
        if (turn_away) {
            // The shot is already in flight when the camera turns round. It then lies outside the
            // view and gives up its slot without reaching the enemy.
            range.arena.camera.angle = pi;
        }
        for (int f = 0; f < 20; ++f) {
            range.frame(1.0 / 60, false);
        }
        EXPECT_EQ(range.enemies->enemies[0].hit_points, turn_away ? 8 : 7);
        EXPECT_EQ(range.in_use(), 0);
    }
}

TEST(Shots, ALongFrameMovesShotsEightStepsAtMost) {
    Range range;
    range.arena.place_player(100, 300);
    range.frame(0.0, true, true);
    ASSERT_EQ(range.shots.slots[0].traveled, 80) << "the step right after firing";
    // Two seconds would be worth far more steps than the eight allowed. The shot ends at 80 + 640
    // = 720 units, and the remaining time is dropped.
    range.frame(2.0, false);
    EXPECT_EQ(range.shots.slots[0].traveled, 80 + 8 * 80);
}

TEST(Shots, ChangingWeaponsResetsBarrelAndCooldown) {
    Range range;
    range.gun.weapon = 2;
    range.arena.place_player(100, 300);
    range.frame(0.0, true, true);
    EXPECT_EQ(range.shots.barrel, 1);
    EXPECT_GT(range.shots.cooldown, 0);
    range.gun.weapon = 3;
    // The change is noticed in the next frame even though the trigger is up, and the muzzle flash
    // of the old weapon ends with it.
    range.frame(1.0 / 60, false);
    EXPECT_EQ(range.shots.barrel, 0);
    EXPECT_EQ(range.shots.cooldown, 0);
    EXPECT_FALSE(flash_active(range.shots));
}

TEST(Shots, TheTripleBarrelGoesMiddleRightMiddleLeft) {
    Range range;
    range.gun.weapon = 2;
    range.arena.place_player(100, 300);
    std::vector<double> laterals;
    // The limit of 200 frames ends the loop if the gun stops firing; the size check below then
    // reports it.
    for (int f = 0; f < 200 && laterals.size() < 4; ++f) {
        if (range.frame(1.0 / 60, true, f == 0) == FireResult::Fired) {
            // Slots are reused, so their order says nothing about age. The shot that has travelled
            // least is the one just fired, since the older ones have moved on since.
            const Shot* newest = nullptr;
            for (const Shot& shot : range.shots.slots) {
                if (shot.state != ShotState::Free &&
                    (!newest || shot.traveled < newest->traveled)) {
                    newest = &shot;
                }
            }
            laterals.push_back(newest->lateral);
        }
    }
    ASSERT_EQ(laterals.size(), 4u);
    // The middle barrel comes up every second shot with exactly the same offset, so equality is
    // the right test.
    EXPECT_EQ(laterals[0], laterals[2]);
    EXPECT_GT(laterals[1], laterals[0]) << "right of the middle barrel";
    EXPECT_LT(laterals[3], laterals[0]) << "left of it";
}

TEST(Shots, InactiveFramesLatchTheTrigger) {
    Range range;
    range.arena.place_player(100, 300);
    // The trigger goes down while the game is inactive. That press is used up, and the shot must
    // not follow when play goes on.
    update_shots(range.shots, range.arena.camera, range.world(), range.gun.state(), {true, true},
                 false, 1.0 / 60);
    EXPECT_TRUE(range.shots.trigger_latched);
    EXPECT_EQ(range.frame(1.0 / 60, true), FireResult::Nothing) << "held through the pause";
}

TEST(ShotBanks, LoadResampledToTheirDrawnSizesAndRefuseOtherCounts) {
    namespace fs = std::filesystem;
    const fs::path data = testing_support::shared_installation() / "DATA";
    const ShotSystem loaded = load_shot_banks(data, 1);
    ASSERT_EQ(loaded.images.size(), 26u);
    // Picked from different places among the 26 pictures. The sizes are those after resampling,
    // and the anchor row is given for the new height.
    const struct {
        std::size_t image;
        int width;
        int height;
        int anchor_y;
    } sizes[] = {{0, 5, 9, 3}, {17, 61, 61, 34}, {12, 15, 14, 7}, {25, 28, 21, 10}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.image);
        const Sprite& sprite = loaded.images[s.image];
        EXPECT_EQ(sprite.width, s.width);
        EXPECT_EQ(sprite.height, s.height);
        EXPECT_EQ(sprite.anchor_y, s.anchor_y);
        // One palette index for each pixel: the first picture has 5 * 9 = 45.
        EXPECT_EQ(sprite.indices.size(), static_cast<std::size_t>(s.width * s.height));
    }

    testing_support::TempDir dir;
    fs::copy(data, dir.path(), fs::copy_options::recursive);
    // The file is a readable bank with the wrong number of pictures, so the count is what it is
    // refused for and not its format.
    const std::vector<SprImage> three(3, synth::counting_image(4, 4, 1));
    synth::save_spr(dir.path() / "BALLE5.SPR", three);
    std::string message;
    try {
        load_shot_banks(dir.path(), 1);
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    EXPECT_EQ(message, "Unexpected original BALLE bank");
}

// Nearest neighbour: the target's column c takes the source's column c * source / target.
TEST(ShotBanks, ResamplingPicksTheNearestSourcePixelDownwards) {
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    fs::copy(testing_support::shared_installation() / "DATA", dir.path(),
             fs::copy_options::recursive);
    // A 2 x 1 picture of indices 7 and 9 becomes weapon 0's 5 x 9 flying shot.
    SprImage two;
    two.width = 2;
    two.height = 1;
    two.pixels = {7, 9};
    // Four pictures satisfy the count check for this file, so the load gets as far as resampling.
    // The test looks at the first one.
    std::vector<SprImage> bank(4, two);
    synth::save_spr(dir.path() / "BALLE0.SPR", bank);
    // Taken as a copy, because the loaded system is a temporary that is gone after this statement.
    const Sprite shot = load_shot_banks(dir.path(), 1).images[0];
    const std::vector<std::uint8_t> row(shot.indices.begin(), shot.indices.begin() + 5);
    // Columns 0 to 4 read source columns c * 2 / 5, rounded down: 0, 0, 0, 1, 1. Rounding to the
    // nearest would give 7, 7, 9, 9, 9 or similar.
    EXPECT_EQ(row, (std::vector<std::uint8_t>{7, 7, 7, 9, 9}));
}

} // namespace
} // namespace korvalen
