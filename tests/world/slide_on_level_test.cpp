/*
 * Walks a mover at random through a generated level and checks each move against all solid walls.
 * A move may not cross a wall, and its end must keep a distance of 30 from every wall. Each end is
 * the start of the next move, so the walker stays pressed against whatever it has run into. A
 * final count makes sure that such contacts really happened.
 */
#include "synth/levels.hpp"
#include "world/collision_lists.hpp"
#include "world/doors.hpp"
#include "world/geometry.hpp"
#include "world/movement.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

namespace korvalen {
namespace {

// Whether the open segments p..q and a..b cross (touching does not count).
bool crosses(Vec2 p, Vec2 q, Vec2 a, Vec2 b) {
    // Each pair tells on which sides of one line the other segment's ends lie. For p (0, 0), q
    // (10, 0), a (5, -5) and b (5, 5) both pairs have opposite signs, so the segments cross. An
    // end on the other line gives 0, which fails the strict comparisons.
    const double d1 = cross(q - p, a - p);
    const double d2 = cross(q - p, b - p);
    const double d3 = cross(b - a, p - a);
    const double d4 = cross(b - a, q - a);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Gives the middle of the box around the sector's vertices in world coordinates. The walk starts
// here, so in a tested room this point has to be clear of the walls.
Vec2 room_centre(const Sector& sector) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (std::size_t i = 0; i < sector.vertices.size(); ++i) {
        const Vec2 v = *world_vertex(sector, i);
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    return {(x0 + x1) / 2, (y0 + y1) / 2};
}

// Walkers that mostly run along the room axes, so they spend their time pressed against walls,
// into corners and onto closed doors.
TEST(SlideMoveOnLevel, NeverCrossesOrEntersAWall) {
    const Level level = synth::make_levels(1).at(0);
    CollisionLists lists;
    rebuild_collision_lists(lists, level, build_collision_segments(level), build_doors(level));
    const auto& walls = lists.solid_segments;
    // The fixed seed lets a failing walk be repeated.
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int contacts = 0;
    for (const Sector& sector : level.sectors) {
        Vec2 p = room_centre(sector);
        for (int move = 0; move < 500; ++move) {
            // One of four quarter turns, then up to 0.3 rad to either side, so most moves meet a
            // wall at a slant and have to slide.
            const double axis = std::floor(unit(rng) * 4) * std::numbers::pi / 2;
            const double angle = axis + (unit(rng) - 0.5) * 0.6;
            const double length = 20 + unit(rng) * 180;
            const Vec2 d{std::cos(angle) * length, std::sin(angle) * length};
            const Vec2 end = slide_move(walls, p, d, {});
            double nearest = 1e9;
            for (const CollisionSegment& w : walls) {
                const Vec2 a{w.x0, w.y0};
                const Vec2 b{w.x1, w.y1};
                // ASSERT ends the whole test here, since moves from a bad position would prove
                // nothing.
                ASSERT_FALSE(crosses(p, end, a, b)) << "move " << move;
                nearest = std::min(nearest, distance_to_segment(end, a, b));
            }
            // The 1e-9 allows for rounding only.
            ASSERT_GE(nearest, 30.0 - 1e-9) << "move " << move;
            contacts += nearest < 30.001 ? 1 : 0;
            p = end;
        }
    }
    EXPECT_GT(contacts, 1000); // the walk really did hug the walls
}

} // namespace
} // namespace korvalen
