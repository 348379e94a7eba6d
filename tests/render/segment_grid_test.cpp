/*
 * Checks when a segment grid is built, which rays it accepts, and that casting through it changes
 * no answer. The first two tests probe the limits with rows of parallel walls. The others build
 * one grid per level, then cast many seeded random rays twice, through the grid and by the full
 * scan, and demand equal distance, type and u. Counters of served rays and of hits keep that
 * comparison from passing on rays that tested nothing.
 */
#include "render/render_scene.hpp"
#include "render/segment_grid.hpp"
#include "render/world_view.hpp"
#include "synth/levels.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// Wall i owns vertices 2i and 2i + 1, so no two walls share a corner. The last x must fit 16 bits:
// 64 walls at spacing 600 end at 37800.
Level walls_in_a_row(std::size_t count, double spacing = 600) {
    Level level;
    Sector s;
    for (std::size_t i = 0; i < count; ++i) {
        const auto x = static_cast<std::uint16_t>(i * spacing);
        s.vertices.push_back({x, 0});
        s.vertices.push_back({x, 100});
        s.walls.push_back(
            {static_cast<std::uint16_t>(2 * i), static_cast<std::uint16_t>(2 * i + 1), 1, 0});
    }
    level.sectors.push_back(s);
    return level;
}

TEST(SegmentGrid, BuiltOnlyWhereItCanHelp) {
    EXPECT_FALSE(build_segment_grid(Level{}, true));
    // Without the second argument 63 walls are too few and 64 are enough; passing true lifts that
    // minimum, though an empty level still gets no grid.
    EXPECT_FALSE(build_segment_grid(walls_in_a_row(63)));
    EXPECT_TRUE(build_segment_grid(walls_in_a_row(63), true));
    const auto grid = build_segment_grid(walls_in_a_row(64, 100));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->wall_count, 64u);
    EXPECT_EQ(grid->origin_x, -512);
    EXPECT_EQ(grid->origin_y, -512);
    // The last wall stands at x = 6300, and 6812.01 / 512 is about 13.3, which gives 14 columns.
    // In y the walls end at 100, so two rows are enough.
    EXPECT_EQ(grid->columns, 1 + static_cast<int>(std::floor((6300.01 + 512) / 512)));
    EXPECT_EQ(grid->rows, 2);
    // Walls from one corner of the coordinate range to the other need far more than 16384
    // cells.
    Level spread = walls_in_a_row(64, 100);
    // Origin and vertex add up, so this wall lies near (130000, 130000). At 512 units a cell that
    // takes about 255 by 255 cells, some 65000.
    Sector corner;
    corner.origin_x = 65'000;
    corner.origin_y = 65'000;
    corner.vertices = {{65'000, 65'000}, {65'000, 65'010}};
    corner.walls = {{0, 1, 1, 0}};
    spread.sectors.push_back(corner);
    // The same row without the far corner gets its grid, so the refusal below comes from the
    // extent and not from the wall count.
    EXPECT_TRUE(build_segment_grid(walls_in_a_row(64, 100)));
    EXPECT_FALSE(build_segment_grid(spread));
}

TEST(SegmentGrid, ServesOnlyMatchingFramesAndRaysOfUsualLength) {
    const auto grid = build_segment_grid(walls_in_a_row(64));
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid_can_serve(*grid, 64, {0, 0}, {1, 0.3}));
    EXPECT_FALSE(grid_can_serve(*grid, 65, {0, 0}, {1, 0.3}));
    EXPECT_TRUE(grid_can_serve(*grid, 64, {-262'144, 262'144}, {0.25, 0}));
    EXPECT_FALSE(grid_can_serve(*grid, 64, {-262'145, 0}, {1, 0}));
    EXPECT_FALSE(grid_can_serve(*grid, 64, {0, 262'144.5}, {1, 0}));
    // The ray {-4, 1} is about 4.12 long and still accepted, so the limit is not on the length.
    // The cases fit a larger component between 0.25 and 4 in size, both ends included.
    EXPECT_FALSE(grid_can_serve(*grid, 64, {0, 0}, {0.2, 0.1}));
    EXPECT_FALSE(grid_can_serve(*grid, 64, {0, 0}, {-4.01, 1}));
    EXPECT_TRUE(grid_can_serve(*grid, 64, {0, 0}, {-4, 1}));
}

// Starts inside out so that the first vertex sets all four sides; a level without vertices would
// keep it that way.
struct Bounds {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

Bounds bounds_of(const Level& level) {
    Bounds b;
    for (const Sector& s : level.sectors) {
        for (const Point16& v : s.vertices) {
            b.x0 = std::min(b.x0, double(s.origin_x) + v.x);
            b.y0 = std::min(b.y0, double(s.origin_y) + v.y);
            b.x1 = std::max(b.x1, double(s.origin_x) + v.x);
            b.y1 = std::max(b.y1, double(s.origin_y) + v.y);
        }
    }
    return b;
}

// Casts `rays` random rays with and without the grid and expects the very same answers. Some
// rays aim exactly at vertices, where walls meet and ties are decided.
void expect_grid_matches_scan(const Level& level, int rays, std::uint64_t seed,
                              const std::string& name) {
    // Forced, so that levels with few walls are compared too.
    const auto grid = build_segment_grid(level, true);
    ASSERT_TRUE(grid) << name;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const Bounds b = bounds_of(level);
    std::vector<Vec2> vertices;
    for (const Sector& s : level.sectors) {
        for (const Point16& v : s.vertices) {
            vertices.push_back({double(s.origin_x) + v.x, double(s.origin_y) + v.y});
        }
    }
    int served = 0;
    int hits = 0;
    for (int i = 0; i < rays; ++i) {
        // Every tenth camera is drawn from a box widened by 3000 units on each side, so it may
        // still land inside the level.
        const double margin = i % 10 == 0 ? 3000.0 : 0.0; // some cameras outside the walls
        const Vec2 camera{b.x0 - margin + unit(rng) * (b.x1 - b.x0 + 2 * margin),
                          b.y0 - margin + unit(rng) * (b.y1 - b.y0 + 2 * margin)};
        // The segments depend on the camera and are rebuilt for each ray, while the one grid
        // serves all cameras.
        const WallSegments segments = build_wall_segments(level, camera, {});
        Vec2 ray;
        if (i % 3 == 0 && !vertices.empty()) {
            const Vec2 target = vertices[rng() % vertices.size()];
            const Vec2 d = target - camera;
            const double length = std::sqrt(dot(d, d));
            // A camera exactly on the vertex has no direction to it, and dividing by the length
            // would give NaN.
            if (length == 0.0) {
                continue;
            }
            ray = {d.x / length, d.y / length};
        } else {
            // The remaining rays come from real view columns, with widths from 64 to 2063 and any
            // heading.
            Camera c;
            c.x = camera.x;
            c.y = camera.y;
            c.angle = (unit(rng) * 2 - 1) * std::numbers::pi;
            const int width = 64 + static_cast<int>(rng() % 2000);
            const WorldView view = make_world_view(c, width, 100, 320);
            ray = column_ray(view, static_cast<int>(rng() % static_cast<unsigned>(width)));
        }
        served += grid_can_serve(*grid, segments.walls.size(), camera, ray) ? 1 : 0;
        const WallHit with_grid = cast_ray(segments.walls, {}, &*grid, camera, ray);
        const WallHit scan = cast_ray_exhaustive(segments.walls, {}, ray);
        hits += std::isfinite(scan.distance) ? 1 : 0;
        // Exact equality is intended, with no tolerance; two misses also agree, since infinity
        // equals infinity.
        ASSERT_EQ(with_grid.distance, scan.distance) << name << " ray " << i;
        ASSERT_EQ(with_grid.type, scan.type) << name << " ray " << i;
        ASSERT_EQ(with_grid.u, scan.u) << name << " ray " << i;
    }
    // The comparison means something only if the grid answered and walls were met.
    EXPECT_GT(served, rays * 8 / 10) << name;
    EXPECT_GT(hits, rays / 2) << name;
}

TEST(SegmentGrid, SameAnswersAsTheFullScanOnRandomLevels) {
    expect_grid_matches_scan(render_test::random_level(1, 300, 5000), 6000, 11, "300 walls");
    expect_grid_matches_scan(render_test::random_level(2, 2000), 3000, 12, "2000 walls");
    expect_grid_matches_scan(render_test::showroom_level(), 3000, 13, "showroom");
}

TEST(SegmentGrid, SameAnswersAsTheFullScanOnTheSyntheticLevels) {
    const std::vector<Level> levels = synth::make_levels(7);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The first level gets ten times the rays, and each level has its own fixed seed, so a
        // failing ray number can be found again.
        expect_grid_matches_scan(levels[i], i == 0 ? 3000 : 300, 100 + i,
                                 "level " + std::to_string(i + 1));
    }
}

} // namespace
} // namespace korvalen
