/*
 * Checks render_floor_ceiling against a slow reference that recomputes the image pixel by pixel
 * with texel_index. The mapping tests first pin down texel_index, because reference_floor relies
 * on it for its texel choice. The image tests then draw the same view and wall spans through both
 * paths and demand identical 32-bit pixels. Buffers start out filled with a marker colour, so
 * pixels that were left alone can be told from textured ones. The last tests cover inputs that
 * draw nothing, the reuse of packed textures and the floor inside the full world pass.
 */
#include "render/floor_ceiling.hpp"
#include "render/render_scene.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace korvalen {
namespace {

using render_test::camera_at;

// The factor 0.32 is 128 / 400, texels per world unit for a 128-texel texture. With period 100
// both the factor and the fast range are 0, which leaves the exact rule alone. The margin for 100
// is 3.90625e-10; the same product for 400 would be 1.5625e-9, yet 1e-9 is expected there.
TEST(FloorMapping, FastRuleOnlyForLongPeriods) {
    const FloorMapping m = make_floor_mapping(400);
    EXPECT_EQ(m.period, 400);
    EXPECT_EQ(m.edge_margin, 1e-9);
    EXPECT_EQ(m.texels_per_unit, 0.32);
    EXPECT_EQ(m.fast_range, 1'000'000);
    const FloorMapping short_period = make_floor_mapping(100);
    EXPECT_EQ(short_period.edge_margin, 100 * 3.90625e-12);
    EXPECT_EQ(short_period.texels_per_unit, 0);
    EXPECT_EQ(short_period.fast_range, 0);
}

// The exact rule wraps the coordinate into one period, scales it by size / period and rounds down.
// For example, -1 wraps to 399, and 399 * 0.32 = 127.68 gives texel 127. A value within the edge
// margin of the period's end counts as 0, so rounding noise cannot jump to the last texel.
// Infinity, NaN and size 0 give 0 rather than an index outside the texture.
TEST(TexelIndex, EdgesWrapAndMargins) {
    const FloorMapping m = make_floor_mapping(400);
    struct Case {
        double v;
        int size;
        int expected;
    };
    const Case cases[] = {
        {0, 128, 0},
        {200, 128, 64},
        {400, 128, 0},            // one period: the edge margin
        {399.9999999995, 128, 0}, // within the margin of the period's end
        {399.99, 128, 127},
        {-1, 128, 127}, // negative coordinates wrap
        {-400, 128, 0},
        {-1e-10, 128, 0}, // wraps to just below 400
        {3.125, 128, 1},  // exactly on a texel boundary
        {3.1249, 128, 0},
        {999'999.9, 128, 127}, // last coordinate of the fast rule
        {1'000'000, 128, 0},   // beyond it the exact rule
        {1'000'200, 128, 64},
        {200, 60, 30}, // other sizes use the exact rule
        {-1, 60, 59},
        {std::numeric_limits<double>::infinity(), 128, 0},
        {std::nan(""), 128, 0},
        {200, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texel_index(c.v, c.size, m), c.expected) << c.v << " size " << c.size;
    }
    // Here 50 is half a period, so it gives 64 of 128, and -25 wraps to 75, which gives 96.
    const FloorMapping short_period = make_floor_mapping(100);
    EXPECT_EQ(texel_index(50, 128, short_period), 64);
    EXPECT_EQ(texel_index(-25, 128, short_period), 96);
}

// The low byte is 0 while a textured pixel ends in 0xFF, so no texel colour can be mistaken for
// this marker.
constexpr std::uint32_t untouched = 0x01020300;

// The floor rules pixel by pixel with the exact texel rule only, as the reference.
std::vector<std::uint32_t> reference_floor(const WorldView& v, const std::vector<ColumnSpan>& spans,
                                           const Texture& floor, const Texture& ceiling) {
    const FloorMapping m = make_floor_mapping(400);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(v.width) * v.height, untouched);
    for (int y = 0; y < v.height; ++y) {
        // Signed distance from the pixel row's centre to the horizon: negative above it, positive
        // below. With an odd height the middle row gives 0, for example 10.5 - 10.5 in row 10 of
        // 21, and must be skipped because the distance below divides by it.
        const double g = y + 0.5 - v.height / 2.0;
        if (std::abs(g) < 1e-9) {
            continue;
        }
        // Distance from the eye to the plane that this row looks at. It is zero or negative when
        // the eye is level with the plane or beyond it; such a plane cannot be seen, and its rows
        // keep the marker.
        const double h = g < 0 ? v.wall_height - v.eye_z : v.eye_z;
        if (h <= 0) {
            continue;
        }
        // Similar triangles give one distance for the whole row, so the world position changes
        // linearly from column to column. The start point belongs to the centre of column 0, and
        // dx and dy are the change per column.
        const double l = v.focal * h / std::abs(g);
        const double s = (0.5 - v.width / 2.0) / v.focal;
        const double sx = v.x + l * (v.cos_a + s * v.sin_a);
        const double sy = v.y + l * (v.sin_a - s * v.cos_a);
        const double dx = l * v.sin_a / v.focal;
        const double dy = -l * v.cos_a / v.focal;
        const Texture& t = g < 0 ? ceiling : floor;
        for (int x = 0; x < v.width; ++x) {
            const ColumnSpan span = spans[static_cast<std::size_t>(x)];
            // Spans are half-open: the row `bottom` already belongs to the floor. A span with top
            // = height and bottom = 0 therefore hides nothing.
            if (y >= span.top && y < span.bottom) {
                continue;
            }
            // Multiplying by x, instead of adding dx repeatedly, keeps rounding errors from
            // building up along a wide row.
            const int tx = texel_index(sx + x * dx, 128, m);
            const int ty = texel_index(sy + x * dy, 128, m);
            const Rgb c = t.texels[static_cast<std::size_t>(ty) * 128 + tx];
            out[static_cast<std::size_t>(y) * v.width + x] = std::uint32_t{c.r} << 24 |
                                                             std::uint32_t{c.g} << 16 |
                                                             std::uint32_t{c.b} << 8 | 0xFF;
        }
    }
    return out;
}

// Wall spans of every kind: none, the full height, and random ranges with runs of equal ones.
std::vector<ColumnSpan> random_spans(int width, int height, std::mt19937_64& rng) {
    std::vector<ColumnSpan> spans;
    while (static_cast<int>(spans.size()) < width) {
        const int kind = static_cast<int>(rng() % 4);
        // Runs of 1 to 70 equal spans give both short and long stretches of columns with the same
        // limits; the last run is cut off at the width.
        const int run = 1 + static_cast<int>(rng() % 70);
        int top = static_cast<int>(rng() % (height + 1));
        // The divisor is at least 1 because top is at most height, and bottom stays between top
        // and height. Equal values make an empty span.
        int bottom = top + static_cast<int>(rng() % (height + 1 - top));
        ColumnSpan span{top, bottom};
        // The random range is drawn before the kind replaces it, so a run takes the same four
        // numbers from the generator whatever its kind. Kinds 2 and 3 keep the range.
        if (kind == 0) {
            span = {height, 0};
        } else if (kind == 1) {
            span = {0, height};
        }
        for (int i = 0; i < run && static_cast<int>(spans.size()) < width; ++i) {
            spans.push_back(span);
        }
    }
    return spans;
}

TEST(FloorCeiling, EveryPixelOutsideTheWallsIsTheExactTexel) {
    const FloorBank bank = render_test::floor_textures();
    // The fixed seed makes a failure repeatable. The cases share this generator, so adding one
    // changes the random views and spans drawn after it.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Case {
        Camera camera;
        int width;
        int height;
    };
    std::vector<Case> cases{
        {camera_at(0, 0, 0), 320, 151}, // axis-aligned: one step is exactly 0
        {camera_at(1000, 1000, 90), 321, 150},
        {camera_at(400, -400, 180), 64, 40},
        {camera_at(3.125, 6.25, 270, 128), 200, 100},   // on texel boundaries
        {camera_at(1234.5, 987.25, 33, 260), 200, 101}, // eye above the ceiling
        {camera_at(50, 60, 12, -5), 150, 80},           // eye below the floor
        {camera_at(999'000, 5, 1), 640, 300},           // near the end of the fast range
        {camera_at(70'000, 130'000, 211), 8200, 6},     // too wide for the fixed-point steps
    };
    // Random views have eye heights from 100 to 170, widths from 33 to 932 and heights from 2 to
    // 401.
    for (int i = 0; i < 12; ++i) {
        cases.push_back({camera_at(unit(rng) * 131'070, unit(rng) * 131'070, unit(rng) * 360,
                                   100 + unit(rng) * 70),
                         33 + static_cast<int>(rng() % 900), 2 + static_cast<int>(rng() % 400)});
    }
    for (const Case& c : cases) {
        const WorldView view = make_world_view(c.camera, c.width, c.height, 0);
        const std::vector<ColumnSpan> spans = random_spans(c.width, c.height, rng);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width) * c.height, untouched);
        render_floor_ceiling(view, pixels, spans, bank.floor, bank.ceiling, 400, nullptr);
        const std::vector<std::uint32_t> expected =
            reference_floor(view, spans, bank.floor, bank.ceiling);
        for (std::size_t p = 0; p < pixels.size(); ++p) {
            // Stops at the first difference, since one wrong step would otherwise report thousands
            // of pixels. The index is turned back into column and row for the message.
            ASSERT_EQ(pixels[p], expected[p])
                << c.width << "x" << c.height << " pixel " << p % c.width << "," << p / c.width;
        }
    }
}

TEST(FloorCeiling, HorizonAndUnusableInputsKeepTheFlatFill) {
    const FloorBank bank = render_test::floor_textures();
    const WorldView view = make_world_view(camera_at(10, 10, 10), 40, 21, 0);
    const std::vector<ColumnSpan> empty(40, ColumnSpan{21, 0});
    std::vector<std::uint32_t> pixels(40 * 21, untouched);
    render_floor_ceiling(view, pixels, empty, bank.floor, bank.ceiling, 400, nullptr);
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(pixels[10 * 40 + x], untouched); // the row centred on the horizon
        EXPECT_NE(pixels[9 * 40 + x], untouched);
        EXPECT_NE(pixels[11 * 40 + x], untouched);
    }
    // Draws into a fresh frame and counts the pixels left alone; 840 = 40 * 21 means that nothing
    // was drawn.
    const auto unchanged = [&](std::vector<ColumnSpan> spans, double period, const Texture& floor) {
        std::vector<std::uint32_t> frame(40 * 21, untouched);
        render_floor_ceiling(view, frame, spans, floor, bank.ceiling, period, nullptr);
        return std::count(frame.begin(), frame.end(), untouched);
    };
    // One span fewer than there are columns refuses the whole picture, as do a zero and an
    // infinite period.
    EXPECT_EQ(unchanged(std::vector<ColumnSpan>(39, ColumnSpan{21, 0}), 400, bank.floor), 840);
    EXPECT_EQ(unchanged(empty, 0, bank.floor), 840);
    EXPECT_EQ(unchanged(empty, std::numeric_limits<double>::infinity(), bank.floor), 840);
    Texture broken = bank.floor;
    broken.texels.pop_back();
    // A texture with a missing texel disables its own plane alone: rows 11 to 20 stay flat, while
    // the ceiling rows 0 to 9 are still drawn.
    EXPECT_EQ(unchanged(empty, 400, broken), 40 + 10 * 40); // horizon and every floor row
}

TEST(FloorCeiling, TexturesKeptPackedFollowEveryChangeOfTheirTexels) {
    const FloorBank bank = render_test::floor_textures();
    Texture recoloured = bank.floor;
    // Flipping a bit changes the texel whatever its value was, so one differing texel must be
    // enough to cause repacking.
    recoloured.texels[5'000].r ^= 0x40;
    Texture small = bank.floor;
    small.width = 64;
    small.height = 64;
    small.texels.resize(64 * 64);
    Texture broken = bank.floor;
    broken.texels.pop_back();
    Texture reshaped = bank.floor; // same texels, another shape
    // 256 * 64 equals 128 * 128, so comparing texel data without the dimensions would miss this
    // change.
    reshaped.width = 256;
    reshaped.height = 64;
    struct Case {
        const char* name;
        const Texture* floor;
        bool repacked;
    };
    const Case cases[] = {
        {"first", &bank.floor, true},     {"same", &bank.floor, false},
        {"one texel", &recoloured, true}, {"smaller", &small, true},
        {"unusable", &broken, true},      {"reshaped", &reshaped, true},
        {"back", &bank.floor, true},      {"same again", &bank.floor, false},
    };
    const WorldView view = make_world_view(camera_at(1234.5, 987.25, 33), 200, 101, 0);
    // The wall covers rows 40 to 59, including the horizon row 50, and leaves both ceiling and
    // floor visible.
    const std::vector<ColumnSpan> spans(200, ColumnSpan{40, 60});
    PackedFloor packed;
    Texture floor; // changed in place, as a caller's own bank would be
    for (const Case& c : cases) {
        // The texture object is the same in each round, so its address cannot reveal that the
        // contents changed.
        floor = *c.floor;
        // The question is put to a copy, so `packed` still holds the previous round's state and
        // the render call below has to notice the change by itself.
        PackedFloor probe = packed;
        EXPECT_EQ(probe.update(floor, bank.ceiling), c.repacked) << c.name;
        std::vector<std::uint32_t> kept(200 * 101, untouched);
        render_floor_ceiling(view, kept, spans, floor, bank.ceiling, 400, packed, nullptr);
        std::vector<std::uint32_t> fresh(200 * 101, untouched);
        render_floor_ceiling(view, fresh, spans, *c.floor, bank.ceiling, 400, nullptr);
        EXPECT_EQ(kept, fresh) << c.name;
    }
}

TEST(FloorCeiling, WorldPassKeepsTheFlatCeilingWhenTheEyeIsAtTheCeiling) {
    const FloorBank bank = render_test::floor_textures();
    WorldRenderParams params;
    params.floor_textures = &bank;
    std::vector<std::uint32_t> pixels;
    DepthSet depth;
    // Eye height 256 puts the eye level with the ceiling. Of the 20 rows, 0 to 9 look up and 10 to
    // 19 look down, so the checks take the first and last ceiling rows and the first floor row.
    const WorldView view = make_world_view(camera_at(10, 10, 10, 256), 40, 20, 0);
    ASSERT_TRUE(render_world(view, params, pixels, depth, nullptr));
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(pixels[static_cast<std::size_t>(x)], default_ceiling_color);
        EXPECT_EQ(pixels[9 * 40 + x], default_ceiling_color);
        EXPECT_NE(pixels[10 * 40 + x], default_floor_color);
    }
}

} // namespace
} // namespace korvalen
