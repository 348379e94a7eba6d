/*
 * Checks the death effect at two levels: directly, by starting, advancing and rebuilding a
 * DeathEffect, and through the enemy tick that starts it for a killed enemy. An effect runs from
 * two flashes into a burst, while up to four fragments fly, fade and vanish beside it. Ticks
 * change only the effect's state, so a test must rebuild the sprites before it looks at them. The
 * expected pictures are bank image numbers: 10 and 11 for the flashes, 12 to 15 for puffs and
 * fading fragments, 16 and up for fragments in flight.
 */
#include "actors/death_effect.hpp"
#include "actors/enemy_arena.hpp"
#include "actors/enemy_behaviour.hpp"

#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace korvalen {
namespace {

using test::Arena;
using test::enemy_at;
using test::enemy_system;

constexpr double pi = std::numbers::pi;

// Plain pictures of one size, as many as the bank holds.
std::vector<Sprite> bank_images(unsigned count) {
    Sprite picture;
    picture.width = 48;
    picture.height = 64;
    return std::vector<Sprite>(count, picture);
}

// Keeps the drawing order, so comparisons with this list check the order of the sprites as well as
// their pictures.
std::vector<std::uint64_t> images_of(const DeathEffect& effect) {
    std::vector<std::uint64_t> images;
    for (const SceneSprite& s : effect.sprites) {
        images.push_back(s.image);
    }
    return images;
}

// Returns one entry per slot, including the unused ones: -1 marks a slot with no fragment, either
// from the start or after it has faded.
std::vector<int> fragment_images(const DeathEffect& effect) {
    std::vector<int> images;
    for (const DeathFragment& f : effect.fragments) {
        images.push_back(f.image);
    }
    return images;
}

// The enemy dies at (500, 300) with the player 1000 units east: the fragments fly east.
struct Death {
    // Supplies the solid segments that stop fragments, among them the closed door at x = 1000.
    Arena arena;
    DeathEffect effect;
    // Set before the constructor body runs, which passes it to the effect. Later ticks read it
    // again, but a test that moves the player must restart the effect for the start to see the new
    // position.
    Vec2 player{1500, 300};

    explicit Death(unsigned bank, Vec2 at = {500, 300}) {
        start_death_effect(effect, at, 20, player, 270, true, bank);
    }
    void advance(int ticks = 1) {
        for (int t = 0; t < ticks; ++t) {
            // The segments are fetched on each tick, so a door opened between two calls lets
            // fragments through at once.
            advance_death_effect(effect, player, arena.mover.solid_segments());
        }
    }
};

TEST(DeathEffect, FlashesThenABurstSpreadAcrossTheView) {
    Camera camera;
    camera.angle = pi / 2; // looking along +y: sideways is +x
    const struct {
        const char* name;
        unsigned bank;
        int count;
        std::vector<std::uint64_t> images;
        Vec2 first; // position of the first sprite
        // The heights are relative to the start height of 20: the burst begins 200 above it, at
        // 220, and for the floating bank 200 below it, at -180.
        double first_z;
    } cases[] = {
        {"first flash", 3, 0, {10}, {500, 300}, 20},
        {"second flash", 3, 1, {11}, {500, 300}, 20},
        {"the burst starts with the late rows",
         3,
         2,
         {12, 12, 13, 14, 15, 15, 13},
         {550, 300},
         220},
        {"its last puffs", 3, 8, {15, 15}, {530, 300}, 100},
        {"a floating bank's burst falls below it",
         4,
         2,
         {12, 12, 13, 14, 15, 15, 13},
         {550, 300},
         -180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeathEffect effect;
        start_death_effect(effect, {500, 300}, 20, {1500, 300}, 270, true, c.bank);
        // Setting the count directly picks a stage of the burst without running the ticks before
        // it.
        effect.count = c.count;
        // Sixteen pictures are just enough here, as the highest image drawn is 15 and these banks
        // have no fragments.
        rebuild_death_sprites(effect, camera, bank_images(16));
        // Must stop the test on a mismatch, because the lines below index the first sprite.
        ASSERT_EQ(images_of(effect), c.images);
        // With the camera looking along +y the burst spreads along x only: its first puff lies 50
        // to the side, at 550, and y stays 300.
        EXPECT_NEAR(effect.sprites[0].x, c.first.x, 1e-9);
        EXPECT_NEAR(effect.sprites[0].y, c.first.y, 1e-9);
        EXPECT_NEAR(effect.sprites[0].z, c.first_z, 1e-9);
        EXPECT_DOUBLE_EQ(effect.sprites[0].scale, 270);
    }
}

TEST(DeathEffect, ABankWithoutFragmentsEndsAfterNineTicks) {
    Death death(3);
    EXPECT_EQ(fragment_images(death.effect), (std::vector<int>{-1, -1, -1, -1}));
    // Count 8 still shows the last puffs; the ninth tick ends the effect, since no fragment is
    // left to keep it going.
    death.advance(8);
    EXPECT_TRUE(death.effect.active);
    death.advance();
    EXPECT_FALSE(death.effect.active);
    // Rebuilding an ended effect has to empty the sprite list, or the last puffs would stay on
    // screen.
    rebuild_death_sprites(death.effect, Camera{}, bank_images(16));
    EXPECT_TRUE(death.effect.sprites.empty());
}

TEST(DeathEffect, FragmentsFlyTowardsThePlayerOnceThenFade) {
    const struct {
        unsigned bank;
        std::vector<int> images;
    } cases[] = {
        {1, {16, 17, 18, 19}}, {7, {16, 17, 18, 19}}, {2, {-1, -1, 16, 17}},
        {8, {-1, -1, 16, 17}}, {5, {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        Death death(c.bank);
        EXPECT_EQ(fragment_images(death.effect), c.images);
        // Slot 3 is filled for each bank in the table that has fragments. The reference follows
        // that slot through the ticks below.
        const DeathFragment& last = death.effect.fragments[3];
        EXPECT_NEAR(last.x, 500, 1e-9) << "set sideways to the line towards the player";
        // The player is due east, so sideways means along y: 300 + 60. The height is the start
        // height of 20 plus 40.
        EXPECT_NEAR(last.y, 360, 1e-9);
        EXPECT_DOUBLE_EQ(last.z, 60);
        death.advance();
        // An empty slot is not moved, so the flight is checked only for banks that fill this one.
        if (c.images[3] >= 0) {
            EXPECT_NEAR(last.x, 600, 1e-9) << "100 units towards the player";
            EXPECT_EQ(last.image, 12);
        }
        death.advance(3);
        // The landing tick shows image 12 and three more ticks lead to 15; the fifth tick clears
        // the slot.
        EXPECT_EQ(last.image, c.images[3] >= 0 ? 15 : -1);
        death.advance();
        EXPECT_EQ(fragment_images(death.effect), (std::vector<int>{-1, -1, -1, -1}));
    }
}

TEST(DeathEffect, AFragmentStuckAgainstAWallKeepsTheEffectAlive) {
    // Right in front of the closed door at x = 1000, flying into it.
    Death death(1, {980, 300});
    // Thirty ticks are far past the nine of the burst, so only the waiting fragments can keep the
    // effect active. A step of 100 from x = 980 would cross the door at 1000 and is refused as a
    // whole, not shortened.
    death.advance(30);
    EXPECT_TRUE(death.effect.active);
    EXPECT_EQ(fragment_images(death.effect), (std::vector<int>{16, 17, 18, 19}));
    EXPECT_DOUBLE_EQ(death.effect.fragments[0].x, 980) << "not moved at all";
    death.arena.open_door();
    death.advance();
    // One tick after the door opens all four have made their single flight and begun to fade.
    EXPECT_EQ(fragment_images(death.effect), (std::vector<int>{12, 12, 12, 12}));
    death.advance(3);
    EXPECT_TRUE(death.effect.active);
    // The burst ended long ago, so the effect ends on the tick that clears the last fragments.
    death.advance();
    EXPECT_FALSE(death.effect.active);
}

TEST(DeathEffect, FragmentsAreDrawnFromTheFirstTickOn) {
    Death death(2);
    rebuild_death_sprites(death.effect, Camera{}, bank_images(18));
    // Before the first tick the two fragments exist but are not drawn; only the first flash is.
    EXPECT_EQ(images_of(death.effect), (std::vector<std::uint64_t>{10}));
    death.advance();
    rebuild_death_sprites(death.effect, Camera{}, bank_images(18));
    EXPECT_EQ(images_of(death.effect), (std::vector<std::uint64_t>{11, 12, 12}));
    // Bank 2 needs images up to 17, so 18 pictures. With 17 nothing is drawn, although the images
    // due now, 11 and 12, are both present: the whole set is required.
    rebuild_death_sprites(death.effect, Camera{}, bank_images(17));
    EXPECT_TRUE(death.effect.sprites.empty()) << "a bank short of its images draws nothing";
}

TEST(DeathEffect, ASecondDeathRestartsTheEffectWhereItHappened) {
    Death death(1);
    // Three ticks bring the fragments to image 14, so a restart that kept old state would show in
    // the checks below.
    death.advance(3);
    start_death_effect(death.effect, {200, 100}, 0, death.player, 270, true, 1);
    EXPECT_EQ(death.effect.count, 0);
    EXPECT_DOUBLE_EQ(death.effect.x, 200);
    EXPECT_EQ(fragment_images(death.effect), (std::vector<int>{16, 17, 18, 19}));
    rebuild_death_sprites(death.effect, Camera{}, bank_images(20));
    ASSERT_EQ(images_of(death.effect), (std::vector<std::uint64_t>{10}));
    EXPECT_DOUBLE_EQ(death.effect.sprites[0].x, 200);
}

TEST(DeathEffect, OnlyBanksOneToEightHaveAnEffect) {
    for (const unsigned bank : {0u, 9u, 10u}) {
        SCOPED_TRACE(bank);
        DeathEffect effect;
        try {
            // The call has to throw before it marks the effect active. The enemy tick test kills
            // an enemy of bank 9 and expects neither an effect nor an exception.
            start_death_effect(effect, {0, 0}, 0, {0, 0}, 270, true, bank);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Missing native monster death descriptor");
        }
        EXPECT_FALSE(effect.active);
    }
}

TEST(DeathEffect, TheProximityIndicator) {
    const struct {
        const char* name;
        Vec2 death;
        Vec2 player;
        // The limit is strict and applies to each axis: offsets of 399 and 300 are near, an offset
        // of exactly 400 is not.
        bool near;
    } cases[] = {
        {"within 400 on both axes", {500, 300}, {899, 0}, true},
        {"400 away on one axis", {500, 300}, {900, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeathEffect effect;
        start_death_effect(effect, c.death, 0, c.player, 270, false, 3);
        EXPECT_EQ(near_indicator(effect).near, c.near);
    }
    Death death(3, {500, 300});
    death.player = {600, 300};
    // The constructor started the effect with the player 1000 away, so it is started again with
    // the player 100 away.
    start_death_effect(death.effect, {500, 300}, 0, death.player, 270, false, 3);
    // The indicator outlasts the effect: bank 3 is done after nine ticks, yet the player stays
    // near for 29 and the thirtieth clears it.
    death.advance(29);
    EXPECT_TRUE(near_indicator(death.effect).near);
    EXPECT_EQ(near_indicator(death.effect).near_count, 29);
    death.advance();
    EXPECT_FALSE(near_indicator(death.effect).near);

    // A fragment landing close to the player raises it again.
    Death far(1, {100, 300});
    far.player = {550, 300};
    start_death_effect(far.effect, {100, 300}, 0, far.player, 270, true, 1);
    // The death is 450 from the player, too far. One flight of 100 takes the fragments to x = 200,
    // 350 away, which raises the indicator and starts its count at 0.
    EXPECT_FALSE(far.effect.near);
    far.advance();
    EXPECT_TRUE(far.effect.near);
    EXPECT_EQ(far.effect.near_count, 0);
}

TEST(DeathEffect, TheEnemyTickStartsAndAdvancesIt) {
    const struct {
        unsigned bank;
        bool effect;
        // The low byte of the lift gives 7; bank 4 starts 256 higher, at 263.
        double z;
    } cases[] = {{1, true, 7}, {4, true, 263}, {9, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        Arena arena;
        arena.place_player(500, 500);
        EnemyRecord e = enemy_at(0, 200, 300, Activation::Dormant, 0, 1);
        e.lift = 0x0307; // only the low byte is height
        EnemySystem system = enemy_system(arena.level, c.bank, {e});
        // Weapon 0 takes the enemy's single hit point. The eight ticks that follow play its dying
        // state, and the last of them starts the effect.
        damage_enemy(system, 0, 0, 0.0);
        for (int t = 0; t < 8; ++t) {
            arena.tick(system);
        }
        const DeathEffect& effect = system.death_effect;
        // Stops here on a mismatch, as the checks below make sense only for an effect in the
        // expected state.
        ASSERT_EQ(effect.active, c.effect);
        if (!c.effect) {
            continue;
        }
        EXPECT_EQ(effect.count, 0) << "started on the tick the enemy went";
        EXPECT_DOUBLE_EQ(effect.x, 200);
        EXPECT_DOUBLE_EQ(effect.y, 300);
        EXPECT_DOUBLE_EQ(effect.z, c.z);
        EXPECT_DOUBLE_EQ(effect.scale, system.scale_reference);
        // The player is 300 and 200 away on the two axes, both under 400.
        EXPECT_TRUE(effect.near);
        arena.tick(system);
        EXPECT_EQ(effect.count, 1) << "advanced at the start of the next tick";
        arena.frame(system, 0.01);
        arena.frame(system, 0.01);
        EXPECT_FALSE(effect.sprites.empty()) << "the frame rebuilds its sprites";
    }
}

} // namespace
} // namespace korvalen
