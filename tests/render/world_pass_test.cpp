/*
 * These tests check the drawn world frame, its depth and the fisheye lens applied to it. Frame
 * feeds hand-made or level-built wall segments to the world pass and then resolves the depth of
 * every pixel, while expected values come from the projection and shading functions or from a slow
 * per-pixel reference. The threading test instead goes through Scene and compares hashes of whole
 * frames. Fisheye tests fill the pixels with their own indices, so that after the lens each value
 * tells which source pixel was sampled.
 */
#include "render/render_scene.hpp"
#include "render/scene_frame.hpp"
#include "render/world_pass.hpp"
#include "synth/levels.hpp"
#include "world/initial_camera.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace korvalen {
namespace {

using namespace render_test;

// The depth of a column that meets no wall.
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(WallSpan, ProjectsTheWallAndClampsTheLinePair) {
    // Focal length and distance are both 100, so the scale is 1 and the horizon lies at 75. The
    // wall rises 256 - 165 = 91 above the eye and falls 165 below it, giving -16 to 240. Top and
    // bottom stay unclamped because texture rows are measured from them; only the line pair is
    // held to 0..150.
    const WallSpan s = wall_span(150, 100, 165, 256, 100);
    EXPECT_EQ(s.top, 75 - 91);
    EXPECT_EQ(s.bottom, 75 + 165);
    EXPECT_EQ(s.line_top, 0.0f);
    EXPECT_EQ(s.line_bottom, 150.0f);
    // At ten times the distance the scale is 0.1, and the odd height puts the horizon at 75.5. The
    // top, 66.4, is inside the frame, so the line keeps it.
    const WallSpan far = wall_span(151, 100, 165, 256, 1000);
    EXPECT_EQ(far.top, 75.5 - 9.1);
    EXPECT_EQ(far.line_top, static_cast<float>(75.5 - 9.1));
    // Nearer than 0.01 projects as 0.01.
    EXPECT_EQ(wall_span(150, 100, 165, 256, 0.005).bottom,
              wall_span(150, 100, 165, 256, 0.01).bottom);
}

TEST(Shade, FallsOffWithDistanceAndTruncatesChannels) {
    EXPECT_EQ(shade(0), 1.0);
    // Both products fit a factor of about 0.6 at distance 700. However far the wall, the factor
    // does not fall to zero but levels out at 0.2.
    EXPECT_EQ(static_cast<int>(255 * shade(700)), 153);
    EXPECT_EQ(static_cast<int>(170 * shade(700)), 102);
    EXPECT_NEAR(shade(1e12), 0.2, 1e-9);
}

// A frame with hand-made wall segments and no grid.
struct Frame {
    // The walls are kept here and handed to params at each render, so a test sets this member and
    // leaves params.walls alone.
    std::vector<WallSegment> walls;
    WorldRenderParams params;
    std::vector<std::uint32_t> pixels;
    DepthSet depth;

    // Depth is resolved whether or not the pass succeeded, and the pass's own result is returned.
    bool render(const WorldView& view, RenderWorkers* workers = nullptr) {
        params.walls = walls;
        const bool ok = render_world(view, params, pixels, depth, workers);
        resolve_pixel_depth(depth, view.width); // the whole depth, for checking
        return ok;
    }
    // Pixels are stored row by row from the top, with no padding between rows.
    std::uint32_t at(const WorldView& view, int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * view.width + x];
    }
};

// A wall across the view at `distance` in front of a camera at the origin facing +x.
WallSegment wall_ahead(double distance, std::uint16_t type = 0x0001) {
    // The ends lie a million units to either side, so every column of the view crosses the wall.
    // Running from +y to -y puts the origin on its right, the side from which a wall faces the
    // camera.
    return make_wall_segment({distance, 1e6}, {distance, -1e6}, {0, 0}, type, 1.0);
}

TEST(WorldPass, EmptyViewsAreRefused) {
    Frame f;
    // A zero width and a negative height each make the pass return false; neither may reach the
    // buffer sizing as a valid size.
    EXPECT_FALSE(f.render(make_world_view(camera_at(0, 0, 0), 0, 10, 0)));
    EXPECT_FALSE(f.render(make_world_view(camera_at(0, 0, 0), 10, -1, 0)));
}

TEST(WorldPass, ColumnsWithoutWallsKeepCeilingAndFloorColours) {
    // Height 9 has a middle row and height 10 has none. Both give five ceiling rows, so the middle
    // row of an odd frame belongs to the ceiling.
    for (const int height : {9, 10}) {
        Frame f;
        f.params.sprite_layers.resize(sprite_layer_count);
        f.params.floor_textures = nullptr;
        const WorldView view = make_world_view(camera_at(0, 0, 0), 70, height, 0);
        ASSERT_TRUE(f.render(view));
        ASSERT_EQ(f.pixels.size(), 70u * height);
        const int ceiling_rows = (height + 1) / 2;
        for (int y = 0; y < height; ++y) {
            // Colours are packed as red, green, blue and an opaque alpha in the lowest byte: 0x14,
            // 0x17, 0x20 is 20, 23, 32.
            EXPECT_EQ(f.at(view, 69, y), y < ceiling_rows ? 0x141720FFu : 0x2D2722FFu)
                << "height " << height << " row " << y;
        }
        for (const double d : f.depth.pixel_depth) {
            ASSERT_EQ(d, inf);
        }
        EXPECT_EQ(f.depth.column_depth, std::vector<double>(70, inf));
    }
}

TEST(WorldPass, AWallCloserThanAHundredthIsDrawnAsAtAHundredth) {
    Frame f;
    // No material callback is set, so the wall takes the flat colour of class 2, 255/220/60. At a
    // hundredth the wall reaches far beyond both frame edges, and so every pixel must have that
    // one colour.
    f.walls = {wall_ahead(0.005, 0x2001)};
    f.params.sprite_layers.resize(sprite_layer_count);
    f.params.floor_textures = nullptr;
    const WorldView view = make_world_view(camera_at(0, 0, 0), 8, 6, 0);
    ASSERT_TRUE(f.render(view));
    const double s = shade(0.01);
    const std::uint32_t expected =
        pack_rgb({static_cast<std::uint8_t>(int(255 * s)), static_cast<std::uint8_t>(int(220 * s)),
                  static_cast<std::uint8_t>(int(60 * s))});
    for (const std::uint32_t p : f.pixels) {
        // Row 5, column 3. Shading and projection use 0.01 here, but the depth must not be raised
        // with them.
        ASSERT_EQ(p, expected);
    }
    // The depth keeps the true distance.
    EXPECT_EQ(f.depth.pixel_depth[5 * 8 + 3], 0.005);
}

// The wall-column rules, one pixel at a time, as the reference for the drawn frame.
std::uint32_t reference_wall_pixel(const WorldView& view, const WallHit& hit, const WallMaterial& m,
                                   int y) {
    // Works from the hit and material alone, sharing no stepping with the drawn frame, so an error
    // in the stepped rows cannot hide in both.
    const WallSpan span =
        wall_span(view.height, view.focal, view.eye_z, view.wall_height, hit.distance);
    const double s = shade(std::max(hit.distance, 0.01));
    Rgb c = m.flat_color;
    if (m.texture != nullptr) {
        const int th = m.texture->height;
        // The pixel centre is measured from the unclamped top. With a span from -16 to 240 and 64
        // texture rows, y = 0 gives 16.5 / 256 * 64 = 4.1, so row 4: a wall cut off by the frame
        // starts mid-texture. The clamp catches centres that rounding pushes past an end.
        const int row = std::clamp(
            static_cast<int>((y + 0.5 - span.top) / (span.bottom - span.top) * th), 0, th - 1);
        c = m.texture->texels[static_cast<std::size_t>(row) * m.texture->width + m.column];
    }
    return pack_rgb({static_cast<std::uint8_t>(int(c.r * s)),
                     static_cast<std::uint8_t>(int(c.g * s)),
                     static_cast<std::uint8_t>(int(c.b * s))});
}

TEST(WorldPass, WallColumnsFollowTheTexelAndShadingRulesAtEveryHeight) {
    WallMaterialSet set;
    set.textures = wall_textures();
    const Level level = showroom_level();
    // Near and far walls, so columns run from a few rows to far more than 74.
    const Camera cameras[] = {camera_at(1100, 1100, 45), camera_at(1200, 2900, -10),
                              camera_at(2500, 2000, 180), camera_at(3900, 1500, 3, 120, 70)};
    for (const Camera& camera : cameras) {
        // No doors are passed, so the reference below can cast against the plain walls only and
        // still see what the frame shows.
        const WallSegments segments = build_wall_segments(level, {camera.x, camera.y}, {});
        Frame f;
        f.walls = segments.walls;
        f.params.material = [&](const WallHit& hit) { return wall_material(set, nullptr, hit); };
        f.params.floor_textures = nullptr;
        const WorldView view = make_world_view(camera, 97, 300, 0);
        ASSERT_TRUE(f.render(view));
        for (int x = 0; x < view.width; ++x) {
            const WallHit hit =
                cast_ray(segments.walls, {}, nullptr, {camera.x, camera.y}, column_ray(view, x));
            ASSERT_TRUE(std::isfinite(hit.distance));
            const WallMaterial m = wall_material(set, nullptr, hit);
            const WallSpan span =
                wall_span(view.height, view.focal, view.eye_z, view.wall_height, hit.distance);
            // A row belongs to the wall when its centre lies within the span, from y0 up to but
            // not including y1. A top of 66.4 gives ceil(65.9) = 66, whose centre 66.5 is the
            // first one inside.
            const int y0 = static_cast<int>(std::ceil(std::clamp(span.top, 0.0, 300.0) - 0.5));
            const int y1 = static_cast<int>(std::ceil(std::clamp(span.bottom, 0.0, 300.0) - 0.5));
            for (int y = 0; y < view.height; ++y) {
                // Rows outside the span keep the background, split at half of the 300 rows.
                const std::uint32_t expected =
                    y < y0 || y >= y1 ? (y < 150 ? default_ceiling_color : default_floor_color)
                                      : reference_wall_pixel(view, hit, m, y);
                ASSERT_EQ(f.at(view, x, y), expected) << "column " << x << " row " << y;
            }
        }
    }
}

TEST(WorldPass, DepthAndSpansDescribeTheWallOfEachColumn) {
    Frame f;
    // At distance 100 the view reaches about 70 units to each side, but this wall only 50. The
    // outer columns therefore miss it, and one frame covers both kinds of column.
    f.walls = {make_wall_segment({100, 50}, {100, -50}, {0, 0}, 1, 1.0)};
    f.params.sprite_layers.resize(sprite_layer_count);
    FloorBank floor = floor_textures();
    f.params.floor_textures = &floor;
    const WorldView view = make_world_view(camera_at(0, 0, 0), 300, 200, 0);
    ASSERT_TRUE(f.render(view));
    ASSERT_EQ(f.depth.column_spans.size(), 300u);
    ASSERT_EQ(f.depth.pixel_depth.size(), 300u * 200u);
    for (int x = 0; x < 300; ++x) {
        const ColumnSpan span = f.depth.column_spans[static_cast<std::size_t>(x)];
        const double d = f.depth.column_depth[static_cast<std::size_t>(x)];
        if (std::isfinite(d)) {
            // The ray has a forward part of 1, so the depth is measured straight ahead and is the
            // same 100 in the outer columns of the wall as in the middle.
            EXPECT_EQ(d, 100.0);
            const WallSpan s = wall_span(200, view.focal, 165, 256, 100);
            EXPECT_EQ(span.top, static_cast<int>(std::ceil(std::max(s.top, 0.0) - 0.5)));
            EXPECT_EQ(span.bottom, static_cast<int>(std::ceil(std::min(s.bottom, 200.0) - 0.5)));
        } else {
            // A column without a wall has its top at the frame height and its bottom at 0, so a
            // loop from top to bottom runs over nothing.
            EXPECT_EQ(span.top, 200);
            EXPECT_EQ(span.bottom, 0);
        }
        for (int y = 0; y < 200; ++y) {
            // The column's depth holds for all its rows, not just for those the wall covers.
            ASSERT_EQ(f.depth.pixel_depth[static_cast<std::size_t>(y) * 300 + x], d);
        }
    }
    // Makes sure that both branches above were really taken.
    EXPECT_TRUE(std::isfinite(f.depth.column_depth[150]));
    EXPECT_FALSE(std::isfinite(f.depth.column_depth[0]));
}

TEST(WorldPass, SpriteLayersAreHookedOnlyWithBankAndList) {
    // Both are empty on purpose: a layer counts as present when its two pointers are set, whatever
    // they hold.
    const std::vector<Sprite> bank;
    const std::vector<SceneSprite> sprites;
    Frame f;
    f.params.sprite_layers = {
        {&bank, &sprites}, {&bank, nullptr}, {nullptr, &sprites}, {}, {&bank, &sprites}};
    std::vector<std::pair<std::size_t, int>> calls;
    // Each present layer is reported twice, as phase 0 and then phase 1, before the next layer.
    // Layers 1, 2 and 3 lack at least one pointer and stay silent. The buffer must already have
    // its full size of 40 by 30 when the hook runs.
    f.params.layer_hook = [&](std::size_t layer, int phase, std::vector<std::uint32_t>& fb) {
        EXPECT_EQ(fb.size(), 40u * 30u);
        calls.emplace_back(layer, phase);
    };
    ASSERT_TRUE(f.render(make_world_view(camera_at(0, 0, 0), 40, 30, 0)));
    EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, int>>{{0, 0}, {0, 1}, {4, 0}, {4, 1}}));
}

// The frame and its depth must not depend on how many threads drew it.
TEST(WorldPass, SameFrameWithOneTwoAndEightThreads) {
    WallMaterialSet set;
    set.textures = wall_textures();
    std::vector<Level> levels = synth::make_levels(3);
    struct Case {
        Level level;
        Camera camera;
    };
    std::vector<Case> cases{{showroom_level(), camera_at(2000, 2200, -20)},
                            {showroom_level(), camera_at(1100, 2900, -45, 100, 72)}};
    for (const std::size_t i : {std::size_t{0}, std::size_t{5}}) {
        cases.push_back({levels[i], initial_camera(levels[i])});
    }
    // The worker groups live through all cases, so they are also tested for reuse across scenes
    // and frame sizes.
    RenderWorkers two(2);
    RenderWorkers eight(8);
    // Of these widths only 320 is a multiple of eight; 130, 63 and 701 leave a remainder, and two
    // heights are odd.
    const int sizes[][2] = {{320, 150}, {130, 61}, {63, 40}, {701, 333}};
    for (Case& c : cases) {
        // One scene draws all sizes with and without the lens, so anything it keeps from an
        // earlier frame must not show in a later one.
        Scene scene(c.level, set, floor_textures());
        for (const auto& size : sizes) {
            for (const bool fisheye : {false, true}) {
                SceneOptions options;
                options.fisheye = fisheye;
                options.sprite_layers = true;
                const SceneFrame serial =
                    scene.render(c.camera, size[0], size[1], options, nullptr);
                ASSERT_TRUE(serial.ok);
                // The hash takes in the depth as well as the colours, since a depth error may
                // leave the picture unchanged.
                const std::uint64_t expected = frame_hash(serial.pixels, &serial.depth.pixel_depth);
                for (RenderWorkers* workers : {&two, &eight}) {
                    const SceneFrame f = scene.render(c.camera, size[0], size[1], options, workers);
                    EXPECT_EQ(frame_hash(f.pixels, &f.depth.pixel_depth), expected)
                        << size[0] << "x" << size[1] << " fisheye " << fisheye << " threads "
                        << workers->thread_count();
                }
            }
        }
    }
}

TEST(Fisheye, CentreAndCornersSampleThemselves) {
    // 9x7 is the one size with a single centre pixel, and 31x2 has the smallest height the lens
    // accepts.
    for (const auto& [w, h] : {std::pair{9, 7}, std::pair{320, 151}, std::pair{31, 2}}) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Each pixel holds its own index, so the result shows where it was read from.
            pixels[i] = static_cast<std::uint32_t>(i);
        }
        Fisheye fisheye;
        ASSERT_TRUE(apply_fisheye(fisheye, w, h, pixels, nullptr));
        const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x]; };
        const auto index = [&](int x, int y) { return static_cast<std::uint32_t>(y * w + x); };
        EXPECT_EQ(at(0, 0), index(0, 0));
        EXPECT_EQ(at(w - 1, 0), index(w - 1, 0));
        EXPECT_EQ(at(0, h - 1), index(0, h - 1));
        EXPECT_EQ(at(w - 1, h - 1), index(w - 1, h - 1));
        if (w % 2 == 1 && h % 2 == 1) {
            // For 9x7 this is column 4 of row 3, index 31.
            EXPECT_EQ(at(w / 2, h / 2), index(w / 2, h / 2));
        }
    }
}

TEST(Fisheye, MagnifiesTheMiddleByAQuarter) {
    // Pixel dx from the centre on the middle row samples round(k dx) with k about 0.8 there.
    std::vector<std::uint32_t> pixels(101 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint32_t>(i);
    }
    Fisheye fisheye;
    ASSERT_TRUE(apply_fisheye(fisheye, 101, 3, pixels, nullptr));
    // The middle row starts at 101 and its centre is column 50. Ten pixels out, the lens reads
    // eight pixels out, and 10 / 8 = 1.25 is the magnification.
    EXPECT_EQ(pixels[101 + 50 + 10], 101u + 50 + 8);
    EXPECT_EQ(pixels[101 + 50 - 10], 101u + 50 - 8);
}

TEST(Fisheye, RefusesBadFramesAndSettings) {
    std::vector<std::uint32_t> one_row(10, 1);
    Fisheye fisheye;
    EXPECT_FALSE(apply_fisheye(fisheye, 10, 1, one_row, nullptr));
    std::vector<std::uint32_t> pixels(20, 1);
    // A 5x5 frame needs 25 pixels and gets 20. The calls below use 5x4, which fits, so only the
    // setting can be the cause of their refusal.
    EXPECT_FALSE(apply_fisheye(fisheye, 5, 5, pixels, nullptr));
    // Strength must lie in 0..1. NaN has to be refused as well, although every ordering comparison
    // with it is false.
    for (const double strength : {-0.1, 1.01, std::nan("")}) {
        Fisheye f;
        f.strength = strength;
        EXPECT_FALSE(apply_fisheye(f, 5, 4, pixels, nullptr)) << strength;
    }
    Fisheye flat_weight;
    flat_weight.aspect_weight = 0;
    EXPECT_FALSE(apply_fisheye(flat_weight, 5, 4, pixels, nullptr));
    // Strength 0 leaves the frame as it was.
    std::vector<std::uint32_t> ramp(20);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<std::uint32_t>(i);
    }
    const std::vector<std::uint32_t> before = ramp;
    Fisheye none;
    none.strength = 0;
    // Zero is a valid strength at the end of the range, so the call succeeds.
    EXPECT_TRUE(apply_fisheye(none, 5, 4, ramp, nullptr));
    EXPECT_EQ(ramp, before);
    // A world pass whose frame is one pixel high fails in the fisheye stage.
    Frame f;
    Fisheye lens;
    f.params.fisheye = &lens;
    EXPECT_FALSE(f.render(make_world_view(camera_at(0, 0, 0), 20, 1, 0)));
    // Two rows are enough for the same lens, so the failure above comes from the height alone.
    EXPECT_TRUE(f.render(make_world_view(camera_at(0, 0, 0), 20, 2, 0)));
}

TEST(Fisheye, TableIsRebuiltOnlyForANewSizeOrLens) {
    Fisheye fisheye;
    std::vector<std::uint32_t> pixels(40 * 30);
    ASSERT_TRUE(apply_fisheye(fisheye, 40, 30, pixels, nullptr));
    const std::vector<std::uint32_t> table = fisheye.table;
    const std::uint32_t* storage = fisheye.table.data();
    // The true entry is 0, because the top left corner samples itself.
    fisheye.table[0] = 7; // a rebuild would undo this
    ASSERT_TRUE(apply_fisheye(fisheye, 40, 30, pixels, nullptr));
    EXPECT_EQ(fisheye.table.data(), storage);
    EXPECT_EQ(fisheye.table[0], 7u);
    // The pixel count stays 1200 and only the shape changes, so a table matched by its length
    // alone would wrongly be kept.
    pixels.resize(30 * 40);
    ASSERT_TRUE(apply_fisheye(fisheye, 30, 40, pixels, nullptr));
    EXPECT_EQ(fisheye.table[0], 0u);
    EXPECT_NE(fisheye.table, table);
    const std::vector<std::uint32_t> mild = fisheye.table;
    // The size stays the same here, so the lens setting alone must cause the rebuild.
    fisheye.strength = 0.5;
    ASSERT_TRUE(apply_fisheye(fisheye, 30, 40, pixels, nullptr));
    EXPECT_NE(fisheye.table, mild);
}

} // namespace
} // namespace korvalen
