/*
 * The lookups under test turn a wall hit into a texture, a texel column and a flat colour, and the
 * animation code pastes overlays into the wall textures according to a tick. Lookup tests fill a
 * set with synthetic textures, pass it hits from hit_of and compare texture pointers, since a
 * material refers to the set's own textures. Animation tests change a set's textures in place, so
 * a later call paints over what an earlier one left. Sets that cannot be animated raise a
 * runtime_error whose text tells the two kinds of refusal apart.
 */
#include "render/render_scene.hpp"
#include "render/wall_materials.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using render_test::distinct_overlays;
using render_test::pasted;
using render_test::pattern_texture;
using render_test::wall_textures;

// The distance is fixed at 10 because the cases vary only the type, the position along the wall
// and the repeat.
WallHit hit_of(std::uint16_t type, double u = 0.5, double u_scale = 1.0) {
    return {10.0, type, u, u_scale};
}

TEST(WallMaterial, TextureByTheLowByteOfDrawableClasses) {
    WallMaterialSet set;
    set.textures = wall_textures(54);
    struct Case {
        std::uint16_t type;
        int texture; // -1: none
        Rgb flat;
    };
    const Rgb grey{170, 170, 170};
    // The low byte is the texture index and the top digit the class: 0x3012 gives 0x12 = 18 and a
    // pink flat colour. The rows with top digit 1, 4 and F have low bytes within the bank, so it
    // is their class alone that leaves them without a texture.
    const Case cases[] = {
        {0x0005, 5, grey},           {0x0034, 52, grey},
        {0x0140, -1, grey}, // texture 64 is beyond every bank
        {0x0036, -1, grey}, // 54 is one past the last texture
        {0x2004, 4, {255, 220, 60}}, {0x3012, 18, {255, 100, 190}},
        {0x1005, -1, grey},          {0x4005, -1, grey},
        {0xF001, -1, grey},
    };
    for (const Case& c : cases) {
        const WallMaterial m = wall_material(set, nullptr, hit_of(c.type));
        if (c.texture < 0) {
            EXPECT_EQ(m.texture, nullptr) << std::hex << c.type;
        } else {
            EXPECT_EQ(m.texture, &set.textures[static_cast<std::size_t>(c.texture)])
                << std::hex << c.type;
        }
        EXPECT_EQ(m.flat_color, c.flat) << std::hex << c.type;
    }
    // The index is checked against the bank's real size, so 0x34 = 52 finds nothing among 35
    // textures. A texture one texel short is refused too, as a column read could run past its end.
    WallMaterialSet short_bank;
    short_bank.textures = wall_textures(35);
    EXPECT_EQ(wall_material(short_bank, nullptr, hit_of(0x0034)).texture, nullptr);
    short_bank.textures[5].texels.pop_back();
    EXPECT_EQ(wall_material(short_bank, nullptr, hit_of(0x0005)).texture, nullptr);
    EXPECT_EQ(wall_material(WallMaterialSet{}, nullptr, hit_of(0x0005)).texture, nullptr);
}

TEST(WallMaterial, ColumnFromPositionAndRepeat) {
    WallMaterialSet set;
    set.textures = wall_textures(54);
    struct Case {
        std::uint16_t type;
        double u;
        double u_scale;
        int column;
    };
    // The column is u times the repeat, cut to a whole number and held below the repeat's end.
    // With 60 texels and a scale of 0.5 the repeat is 30, so u 0.7 gives 21 and u 1.0 gives 29
    // instead of 30.
    const Case cases[] = {
        {0x0001, 1.0, 1.0, 59}, // never 60
        {0x0001, 0.0, 1.0, 0},    {0x0001, 0.5, 1.0, 30},
        {0x0001, 0.999, 1.0, 59}, {0x2001, 1.0, 1.0, 29}, // the left half only
        {0x2001, 0.5, 1.0, 15},   {0x0001, 1.0, 0.5, 29}, // a half-open door leaf
        {0x0001, 0.7, 0.5, 21},   {0x0001, 1.0, 0.01, 0}, // less than two texels of repeat
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wall_material(set, nullptr, hit_of(c.type, c.u, c.u_scale)).column, c.column)
            << std::hex << c.type << std::dec << " u " << c.u << " s " << c.u_scale;
    }
    // The preview texture replaces any texture, but the class still picks the half.
    const Texture narrow = pattern_texture(3, 74, 1);
    EXPECT_EQ(wall_material(set, &narrow, hit_of(0x4005, 1.0)).texture, &narrow);
    // Three columns end at 2. For class 2, half of 3 is cut to a single column, so even u 1.0
    // gives 0.
    EXPECT_EQ(wall_material(set, &narrow, hit_of(0x4005, 1.0)).column, 2);
    EXPECT_EQ(wall_material(set, &narrow, hit_of(0x2005, 1.0)).column, 0);
    EXPECT_EQ(wall_material(set, &set.textures[3], hit_of(0x2005, 1.0)).column, 29);
}

TEST(WallMaterialSet, PreviewAndPresence) {
    WallMaterialSet set;
    EXPECT_EQ(wall_materials_or_none(set), nullptr);
    set.preview_enabled = true;
    // Enabling the preview is not enough: with an empty bank there is nothing to point at, so the
    // result is null.
    EXPECT_EQ(preview_texture(set), nullptr);
    set.textures = wall_textures(54);
    set.preview_index = 7;
    EXPECT_EQ(preview_texture(set), &set.textures[7]);
    EXPECT_EQ(wall_materials_or_none(set), &set);
    set.preview_enabled = false;
    EXPECT_EQ(preview_texture(set), nullptr);
}

TEST(WallAnimation, BarPattern) {
    // Bar 0 is the leftmost character of the string.
    const auto lit = [](std::uint16_t tick) {
        std::string bars;
        for (int k = 0; k < 7; ++k) {
            bars += wall_bar_lit(tick, k) ? '#' : '.';
        }
        return bars;
    };
    // The strings fit a cycle of 64 ticks. In the first 32, bar k shows bit k of the pattern; in
    // the next 32 the order is reversed, so pattern 31 lights the first five bars at tick 19 and
    // the last five at 19 + 32 = 51.
    EXPECT_EQ(lit(0), ".......");
    EXPECT_EQ(lit(1), "#......");
    EXPECT_EQ(lit(7), "......#");  // pattern 64
    EXPECT_EQ(lit(39), "#......"); // the same pattern on the upward pass
    EXPECT_EQ(lit(4), "...#...");
    EXPECT_EQ(lit(36), "...#...");
    EXPECT_EQ(lit(19), "#####.."); // pattern 31
    EXPECT_EQ(lit(51), "..#####");
    EXPECT_EQ(lit(29), "#######");
    EXPECT_EQ(lit(64 + 29), "#######");
}

TEST(WallAnimation, PastesTheOverlaysOfTheTick) {
    WallMaterialSet set;
    set.textures = wall_textures(35);
    set.overlays = distinct_overlays();
    // The same set is used for all ticks, so each paste must cover the one before it. Tick 101,
    // for example, picks overlays 4 + 5 = 9, 12 + 5 = 17 and 3.
    for (const std::uint16_t tick : {0, 13, 39, 101, 65535}) {
        apply_wall_animation(set, tick);
        const auto& o = set.overlays;
        EXPECT_TRUE(pasted(set.textures[12], o[4 + tick % 8], 10, 25)) << tick;
        EXPECT_TRUE(pasted(set.textures[12], o[12 + tick % 6], 36, 25)) << tick;
        EXPECT_TRUE(pasted(set.textures[13], o[(tick / 32) % 4], 11, 17)) << tick;
        for (int k = 0; k < 7; ++k) {
            EXPECT_TRUE(
                pasted(set.textures[11], o[wall_bar_lit(tick, k) ? 19 : 18], 12, 14 + 7 * k))
                << tick << " bar " << k;
        }
    }
    // Nothing else is touched.
    EXPECT_EQ(set.textures[10].texels, wall_textures(35)[10].texels);
}

TEST(WallAnimation, RefusesSetsThatCannotAnimate) {
    // The set is taken by value, so pastes made before an exception do not reach the caller's set.
    const auto message = [](WallMaterialSet set) {
        try {
            apply_wall_animation(set, 1);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    WallMaterialSet set;
    set.textures = wall_textures(13);
    set.overlays = distinct_overlays();
    EXPECT_EQ(message(set), "Wall animation requires DALLE1 and ADALLE");
    set.textures = wall_textures(14);
    set.overlays.pop_back();
    EXPECT_EQ(message(set), "Wall animation requires DALLE1 and ADALLE");
    set.overlays = distinct_overlays();
    // Tick 1 selects overlay 12 + 1 = 13 for the second paste, which is why this one is spoilt.
    set.overlays[13] = pattern_texture(30, 17, 1); // 36 + 30 > 60
    EXPECT_EQ(message(set), "Wall animation overlay outside texture");
    set.overlays[13] = pattern_texture(0, 0, 1);
    EXPECT_EQ(message(set), "Wall animation overlay outside texture");
    set.overlays[13] = pattern_texture(15, 17, 1);
    set.overlays[13].texels.pop_back();
    EXPECT_EQ(message(set), "Wall animation overlay outside texture");
    // Pastes made before the failing one stay.
    try {
        // Called directly and not through message, because the partly changed set itself is
        // inspected. Overlay 4 + 1 = 5 goes in before overlay 13 fails.
        apply_wall_animation(set, 1);
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(pasted(set.textures[12], set.overlays[5], 10, 25));
}

} // namespace
} // namespace korvalen
