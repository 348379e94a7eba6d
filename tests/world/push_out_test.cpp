/*
 * Checks how a move that ends inside a blocking object's square is put back on the side it came
 * from. Nearly all tests move against the crate of crate_level, whose square spans 300 to 700 on
 * both axes. They cover the corrected position, the turn of an optional heading, and image
 * overrides that change the square's size. The size table behind it is checked on its own at the
 * end.
 */
#include "world/push_out.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

// One sector at (100, 100) with a bank-1 object at world (500, 500): a solid crate (image 0,
// half-size 200), and a plain and a wrongly classed entity on the same spot that never block.
Level crate_level(std::uint16_t bank = 1) {
    Level level;
    level.objet_bank = bank;
    Sector s;
    // The origin is not zero, so the crate reaches (500, 500) only if origin and vertex are added:
    // 100 + 400.
    s.origin_x = 100;
    s.origin_y = 100;
    s.vertices = {{400, 400}};
    // The crate is entity 2, an index the image test below relies on. The last entity is of the
    // solid class but names vertex 5, and the sector has one vertex, so it has no place to block.
    s.entities = {{0, 0x0000, 0, 0}, {0, 0x3000, 0, 0}, {0, 0x1000, 0, 0}, {5, 0x1000, 0, 0}};
    level.sectors = {s};
    return level;
}

TEST(PushOutOfObjects, PushesBackToTheSideItCameFrom) {
    // Only the coordinate of the crossed side changes: coming from y = 750 to (520, 650), y
    // becomes 700 and x stays 520. The square is half open, so y = 700 is outside while y = 300 is
    // inside and reports a push although the position stays the same. A previous point already
    // inside has no side to go back to, so the move stands.
    const struct {
        const char* name;
        Vec2 previous;
        Vec2 proposed;
        Vec2 expected;
        bool pushed;
    } cases[] = {
        {"from the north", {500, 750}, {520, 650}, {520, 700}, true},
        {"from the south", {500, 250}, {480, 350}, {480, 300}, true},
        {"from the east", {750, 500}, {650, 480}, {700, 480}, true},
        {"from the west", {250, 500}, {350, 520}, {300, 520}, true},
        {"north-east corner: north wins", {750, 750}, {650, 650}, {650, 700}, true},
        {"already inside stays", {500, 500}, {510, 500}, {510, 500}, false},
        {"upper edge is outside", {500, 750}, {500, 700}, {500, 700}, false},
        {"lower edge is inside", {500, 250}, {500, 300}, {500, 300}, true},
        {"clear of the square", {900, 900}, {800, 800}, {800, 800}, false},
    };
    const Level level = crate_level();
    for (const auto& c : cases) {
        const PushOut out = push_out_of_objects(level, 0, c.previous, c.proposed);
        EXPECT_EQ(out.position, c.expected) << c.name;
        EXPECT_EQ(out.pushed, c.pushed) << c.name;
        // No heading was passed in, so none may come back.
        EXPECT_FALSE(out.angle) << c.name;
    }
    // The level has one sector, so index 1 must give no push.
    EXPECT_FALSE(push_out_of_objects(level, 1, {500, 750}, {500, 650}).pushed);
}

TEST(PushOutOfObjects, EnemiesTurnAwayFromTheSide) {
    // A full turn is 720 units, as 700 stands for -20. The heading turns 80 units away from the
    // side's own direction, which is 540 for the north side and 0 for the west side. A tie turns
    // upwards: 540 gives 620. Without a push the heading comes back unchanged.
    const struct {
        Vec2 previous;
        Vec2 proposed;
        int angle;
        int expected;
    } cases[] = {
        {{500, 750}, {500, 650}, 540, 620}, // straight at the north side: turns +80
        {{500, 750}, {500, 650}, 500, 420}, // left of it: turns -80
        {{250, 500}, {350, 500}, 10, 90},   // west side is 0
        {{250, 500}, {350, 500}, 700, 620}, // -20 against 0, wrapping below 0
        {{900, 900}, {800, 800}, 700, 700}, // no push, no turn
    };
    const Level level = crate_level();
    for (const auto& c : cases) {
        const PushOut out = push_out_of_objects(level, 0, c.previous, c.proposed, nullptr, c.angle);
        EXPECT_EQ(out.angle, c.expected) << c.angle;
    }
}

TEST(PushOutOfObjects, AnimatedImagesChangeTheSize) {
    // Overrides the image of the crate alone, and any other entity gets no answer. The inner
    // lambda copies the image number because it outlives this call.
    const auto images = [](std::uint16_t bank, unsigned image) {
        return ObjectImages{bank, [image](std::uint64_t sector, std::uint64_t entity) {
                                return sector == 0 && entity == 2 ? std::optional(image)
                                                                  : std::nullopt;
                            }};
    };
    const Level level = crate_level();
    const Vec2 previous{500, 750};
    const Vec2 proposed{500, 660};              // inside the 200 square, outside a 150 one
    const ObjectImages broken = images(1, 7);   // half-size 0
    const ObjectImages smaller = images(1, 21); // half-size 150
    // The level uses bank 1, so images meant for bank 2 are ignored and the crate keeps its
    // half-size of 200.
    const ObjectImages other_bank = images(2, 7);
    EXPECT_FALSE(push_out_of_objects(level, 0, previous, proposed, &broken).pushed);
    EXPECT_FALSE(push_out_of_objects(level, 0, previous, proposed, &smaller).pushed);
    EXPECT_TRUE(push_out_of_objects(level, 0, previous, proposed, &other_bank).pushed);
}

// The pairs 21/22 in bank 1 and 30/31 in bank 6 sit on both sides of a row's end, so an index off
// by one shows up. Banks 0 and 11 lie outside the table.
TEST(ObjectHalfSize, OutsideTheTableIsZero) {
    EXPECT_EQ(object_half_size(0, 0), 0);
    EXPECT_EQ(object_half_size(11, 0), 0);
    EXPECT_EQ(object_half_size(1, 21), 150);
    EXPECT_EQ(object_half_size(1, 22), 0);
    EXPECT_EQ(object_half_size(6, 30), 100);
    EXPECT_EQ(object_half_size(6, 31), 0);
    EXPECT_EQ(object_half_size(10, 18), 120);
}

} // namespace
} // namespace korvalen
