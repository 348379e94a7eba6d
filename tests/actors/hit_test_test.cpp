/*
 * Checks the ray test that decides which enemy picture a shot meets, down to single mask cells.
 * Each test builds a bank with three tiny pictures, places them straight into the scene and casts
 * a ray with hit_test_enemies. No enemy records are needed: the scene gives the position and the
 * picture, and scene_enemy the number that is reported. The ray's origin and direction are passed
 * apart from the camera, which supplies the view direction and the eye height that select the mask
 * column and row.
 */
#include "actors/hit_test.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// The values double as image numbers, so their order has to match the mask rows that mask_bank
// writes.
enum Mask : std::uint64_t { Solid = 0, Clear = 1, LeftColumnSolid = 2 };

// Three 8 x 8 pictures anchored at column 2 of their bottom row, drawn 80 units high (10 units
// per pixel), with the masks named above.
EnemySystem mask_bank() {
    EnemySystem bank;
    for (int i = 0; i < 3; ++i) {
        Sprite s;
        s.width = 8;
        s.height = 8;
        s.anchor_x = 2;
        s.anchor_y = 8;
        s.indices.assign(64, 1);
        s.colors.assign(64, {});
        bank.sprites.push_back(s);
    }
    // One byte covers a row of 8 cells, and a clear bit means solid. Bit 0 is the leftmost column,
    // so 0xFE leaves only that column solid.
    for (const std::uint8_t row : {0x00, 0xFF, 0xFE}) {
        bank.masks.insert(bank.masks.end(), 8, row);
    }
    return bank;
}

struct Placed {
    double x, y;
    Mask image;
    std::uint16_t enemy;
    bool mirrored = false;
    double z = 125; // the camera's eye (165) meets mask row 4
};

// Fills `scene` and `scene_enemy` side by side, as entry i of one belongs to entry i of the other.
// The enemy numbers differ from the scene indexes, so returning an index by mistake would show.
EnemySystem with_scene(const std::vector<Placed>& placed) {
    EnemySystem bank = mask_bank();
    for (const Placed& p : placed) {
        SceneSprite s;
        s.x = p.x;
        s.y = p.y;
        s.z = p.z;
        s.scale = 80;
        s.image = p.image;
        s.mirrored = p.mirrored;
        bank.scene.push_back(s);
        bank.scene_enemy.push_back(p.enemy);
    }
    return bank;
}

TEST(HitTest, FindsTheNearestSolidCell) {
    const double limit = 1000;
    struct Case {
        const char* name;
        std::vector<Placed> scene;
        Vec2 origin;
        Vec2 direction;
        double limit;
        bool hit;
        std::uint16_t enemy;
        double distance;
    };
    // Looking along +x, screen right is -y. A ray from y = 15 passes 15 units left of the anchor,
    // at column 2 - 1.5 = 0.5, the solid one; from y = -15 it meets column 3.5, which is clear.
    // Mirroring turns the picture about its anchor and swaps the two. With the feet at 300 the row
    // is 8 + (300 - 165) / 10 = 21.5, outside the picture. Distances count in lengths of the
    // direction vector, so {2, 0} reaches x = 100 at 50.
    const Case cases[] = {
        {"solid cell ahead", {{100, 0, Solid, 5}}, {0, 0}, {1, 0}, limit, true, 5, 100},
        {"nearer wins though listed later",
         {{200, 0, Solid, 3}, {100, 0, Solid, 7}},
         {0, 0},
         {1, 0},
         limit,
         true,
         7,
         100},
        {"nearer listed first",
         {{100, 0, Solid, 7}, {200, 0, Solid, 3}},
         {0, 0},
         {1, 0},
         limit,
         true,
         7,
         100},
        {"a clear cell lets the ray through",
         {{100, 0, Clear, 7}, {200, 0, Solid, 3}},
         {0, 0},
         {1, 0},
         limit,
         true,
         3,
         200},
        {"distance is the ray parameter", {{100, 0, Solid, 5}}, {0, 0}, {2, 0}, limit, true, 5, 50},
        {"the limit itself is out of reach",
         {{100, 0, Solid, 5}},
         {0, 0},
         {1, 0},
         100,
         false,
         0,
         0},
        {"behind the origin", {{-50, 0, Solid, 5}}, {0, 0}, {1, 0}, limit, false, 0, 0},
        {"beside the picture", {{100, 0, Solid, 5}}, {0, -100}, {1, 0}, limit, false, 0, 0},
        {"above the eye", {{100, 0, Solid, 5, false, 300}}, {0, 0}, {1, 0}, limit, false, 0, 0},
        {"sideways", {{100, 0, Solid, 5}}, {0, 0}, {0, 1}, limit, false, 0, 0},
        {"backwards", {{-100, 0, Solid, 5}}, {0, 0}, {-1, 0}, limit, false, 0, 0},
        {"forward part 1e-10", {{100, 0, Solid, 5}}, {0, 0}, {1e-10, 1e-3}, 1e12, false, 0, 0},
        {"left column, left of the anchor",
         {{100, 0, LeftColumnSolid, 5}},
         {0, 15},
         {1, 0},
         limit,
         true,
         5,
         100},
        {"left column, right of the anchor",
         {{100, 0, LeftColumnSolid, 5}},
         {0, -15},
         {1, 0},
         limit,
         false,
         0,
         0},
        {"mirrored: the left column shows on the right",
         {{100, 0, LeftColumnSolid, 5, true}},
         {0, -15},
         {1, 0},
         limit,
         true,
         5,
         100},
        {"mirrored: nothing left of the anchor",
         {{100, 0, LeftColumnSolid, 5, true}},
         {0, 15},
         {1, 0},
         limit,
         false,
         0,
         0},
    };
    Camera camera;
    for (const Case& c : cases) {
        const EnemyHit hit =
            hit_test_enemies(with_scene(c.scene), camera, c.origin, c.direction, c.limit);
        EXPECT_EQ(hit.hit, c.hit) << c.name;
        // For an expected miss the enemy and distance in the table are not compared.
        if (c.hit && hit.hit) {
            EXPECT_EQ(hit.enemy, c.enemy) << c.name;
            EXPECT_DOUBLE_EQ(hit.distance, c.distance) << c.name;
        }
    }
}

TEST(HitTest, FollowsTheViewDirection) {
    Camera camera;
    camera.angle = std::numbers::pi / 2; // looking along +y; screen right is +x
    const EnemySystem bank = with_scene({{0, 100, LeftColumnSolid, 4}});
    // The ray starts 15 units left of the anchor on the screen, at column 0.5; the next one, 15 to
    // the right, meets the clear column 3.5.
    EXPECT_TRUE(hit_test_enemies(bank, camera, {-15, 0}, {0, 1}, 1000).hit);
    EXPECT_FALSE(hit_test_enemies(bank, camera, {15, 0}, {0, 1}, 1000).hit);
    camera.eye_height = 100; // now the ray meets mask row 8 + (125 - 100) / 10: below the feet
    EXPECT_FALSE(hit_test_enemies(bank, camera, {-15, 0}, {0, 1}, 1000).hit);
}

TEST(HitTest, SceneImagesWithoutMaskAreAnError) {
    EnemySystem bank = with_scene({{100, 0, Solid, 5}});
    // A picture needs 8 mask bytes, so with 7 even image 0 has no complete mask.
    bank.masks.resize(7);
    try {
        hit_test_enemies(bank, Camera{}, {0, 0}, {1, 0}, 1000);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid monster mask index");
    }
    // The two counts have different sources: there are no enemy records although one stands in the
    // scene, and the images are counted by the three sprites, not by the shortened masks.
    EXPECT_EQ(enemy_count(bank), 0u);
    EXPECT_EQ(scene_image_count(bank), 3u);
}

} // namespace
} // namespace korvalen
