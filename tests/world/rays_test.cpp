/*
 * Checks where a ray meets wall segments: one segment alone, the nearest of a list, and the
 * nearest among those seen from their front. Distances are counted in lengths of the direction
 * vector, not in world units. All inputs give exact doubles, so the results are compared without a
 * tolerance.
 */
#include "world/rays.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace korvalen {
namespace {

struct SegmentCase {
    const char* name;
    CollisionSegment segment;
    Vec2 origin;
    Vec2 direction;
    // Uses the same unit as the result and is inclusive: a hit at exactly this value counts.
    double limit;
    std::optional<double> expected;
};

TEST(RayHitSegment, CrossingAndCollinearCases) {
    const CollisionSegment wall_at_10{10, -5, 10, 5};
    const CollisionSegment on_axis{4, 0, 8, 0};
    // With direction (2, 0) the wall at x = 10 is met at 5, as 5 * 2 = 10. A segment on the ray's
    // own line is met at its nearer end, 4 for x 4 to 8, in whichever order its ends are given, or
    // at 0 when the origin is within it. A zero direction meets nothing, even from a point on the
    // segment.
    const SegmentCase cases[] = {
        {"straight on", wall_at_10, {0, 0}, {1, 0}, 100, 10.0},
        {"longer direction scales t", wall_at_10, {0, 0}, {2, 0}, 100, 5.0},
        {"exactly at the limit", wall_at_10, {0, 0}, {1, 0}, 10, 10.0},
        {"beyond the limit", wall_at_10, {0, 0}, {1, 0}, 9.5, std::nullopt},
        {"behind the origin", wall_at_10, {20, 0}, {1, 0}, 100, std::nullopt},
        {"through the end vertex", wall_at_10, {0, 5}, {1, 0}, 100, 10.0},
        {"past the end vertex", wall_at_10, {0, 5.001}, {1, 0}, 100, std::nullopt},
        {"origin on the segment", wall_at_10, {10, 0}, {1, 0}, 100, 0.0},
        {"parallel apart", on_axis, {0, 1}, {1, 0}, 100, std::nullopt},
        {"collinear ahead", on_axis, {0, 0}, {1, 0}, 100, 4.0},
        {"collinear ahead, reversed segment", {8, 0, 4, 0}, {0, 0}, {1, 0}, 100, 4.0},
        {"collinear, pointing away", on_axis, {0, 0}, {-0.5, 0}, 100, std::nullopt},
        {"collinear with the origin inside", on_axis, {6, 0}, {1, 0}, 100, 0.0},
        {"collinear behind", on_axis, {9, 0}, {1, 0}, 100, std::nullopt},
        {"collinear beyond the limit", on_axis, {0, 0}, {1, 0}, 3.9, std::nullopt},
        {"collinear reaching the limit", on_axis, {0, 0}, {1, 0}, 4.0, 4.0},
        {"zero direction", on_axis, {6, 0}, {0, 0}, 100, std::nullopt},
    };
    for (const SegmentCase& c : cases) {
        EXPECT_EQ(ray_hit_segment(c.segment, c.origin, c.direction, c.limit), c.expected) << c.name;
    }
}

TEST(RayHit, NearestWithLaterSegmentWinningTies) {
    const std::vector<CollisionSegment> segments{
        {30, -5, 30, 5}, // 0: far
        {10, -5, 10, 5}, // 1: near
        {10, 5, 10, -5}, // 2: same place as 1, later
        {20, -5, 20, 5}, // 3: between
    };
    // Segments 1 and 2 are both met at 10, and the higher index wins. Cutting the list to its
    // first two segments in the next check removes the tie and leaves index 1.
    EXPECT_EQ(ray_hit(segments, {0, 0}, {1, 0}, 100), (RayHit{10, true, 2}));
    EXPECT_EQ(ray_hit(std::span(segments).first(2), {0, 0}, {1, 0}, 100), (RayHit{10, true, 1}));
    // A miss returns the limit as its distance and index 0, so the index means something only when
    // the hit flag is set.
    EXPECT_EQ(ray_hit(segments, {0, 0}, {1, 0}, 5), (RayHit{5, false, 0}));
    EXPECT_EQ(ray_hit(segments, {0, 0}, {-1, 0}, 100), (RayHit{100, false, 0}));
    // The shared end vertex of two walls is met by both; the later one is reported.
    const std::vector<CollisionSegment> corner{{10, -5, 10, 0}, {10, 0, 15, 5}};
    EXPECT_EQ(ray_hit(corner, {0, 0}, {1, 0}, 100), (RayHit{10, true, 1}));
}

TEST(RayHitFacing, OnlySegmentsSeenFromTheirFront) {
    // Seen from the origin, a segment running towards -y shows its front.
    const CollisionSegment front_at_20{20, 5, 20, -5};
    // The same kind of wall run towards +y, so it shows its back to the origin. It is nearer, and
    // ray_hit stops at it, while ray_hit_facing must look past it to the wall at 20.
    const CollisionSegment back_at_10{10, -5, 10, 5};
    const std::vector<CollisionSegment> segments{back_at_10, front_at_20};
    EXPECT_EQ(ray_hit(segments, {0, 0}, {1, 0}, 100), (RayHit{10, true, 0}));
    EXPECT_EQ(ray_hit_facing(segments, {0, 0}, {1, 0}, 100), (RayHit{20, true, 1}));
    // An origin on the segment's line counts as behind it.
    const std::vector<CollisionSegment> collinear{{4, 0, 8, 0}};
    EXPECT_EQ(ray_hit_facing(collinear, {0, 0}, {1, 0}, 100).hit, false);
    // The plain test does accept the same segment, at its near end.
    EXPECT_EQ(ray_hit(collinear, {0, 0}, {1, 0}, 100).hit, true);
}

} // namespace
} // namespace korvalen
